// Drainage water flow: water above field capacity drains with a first-order
// rate per compartment on a step without infiltration, and infiltration
// fills the compartments from the top up to porosity on a step with it.
#include <array>
#include <cmath>

#include "state/context.h"
#include "water/flow.h"
#include "water/water.h"

namespace tarno {

namespace {

// Water pushed above porosity in a compartment below the top one moves up
// into the room (porosity - water content) x thickness of the compartments
// above it, nearest first. The flux across each boundary it passes is
// reduced by the water placed above that boundary. Water that finds no room
// stays where it is; then nothing above it can take water either, and the
// redistribution ends. Compartment 1 keeps its excess until it drains.
void redistribute_upwards(HydrRecord& H) {
    std::array<double, NCMPTS + 1> placed{};
    for (;;) {
        int j = 0;
        for (int i = H.NCOM2; i >= 1; --i) {
            if (H.SOIL_WATER_CONTENT(i) > H.POROSITY(i)) {
                j = i;
                break;
            }
        }
        if (j <= 1) return;

        double excess = (H.SOIL_WATER_CONTENT(j) - H.POROSITY(j)) * H.COMP_THICKNESS(j);
        H.SOIL_WATER_CONTENT(j) = H.POROSITY(j);
        int top = j;
        for (int k = j - 1; k >= 1 && excess > 0.0; --k) {
            double room = (H.POROSITY(k) - H.SOIL_WATER_CONTENT(k)) * H.COMP_THICKNESS(k);
            if (room < 0.0) room = 0.0;
            placed[k] = 0.0;
            if (room > 0.0) {
                if (excess >= room) {
                    placed[k] = room;
                    H.SOIL_WATER_CONTENT(k) = H.POROSITY(k);
                } else {
                    placed[k] = excess;
                    H.SOIL_WATER_CONTENT(k) = H.SOIL_WATER_CONTENT(k) + excess / H.COMP_THICKNESS(k);
                }
                excess = excess - placed[k];
            }
            top = k;
        }
        // Boundary below compartment k carries what went into 1..k.
        double above = 0.0;
        for (int k = top; k <= j - 1; ++k) {
            above = above + placed[k];
            H.WATER_INFLOW(k + 1) = H.WATER_INFLOW(k + 1) - above;
        }

        if (excess > 0.0) {
            H.SOIL_WATER_CONTENT(j) = H.SOIL_WATER_CONTENT(j) + excess / H.COMP_THICKNESS(j);
            return;
        }
    }
}

}  // namespace

void HYDR2(RunContext& ctx) {
    check_column_size(ctx);
    HydrRecord& H = ctx.HYDR;
    const int ncom = H.NCOM2;
    const double dt = ctx.MISC.TIME_STEP;
    std::array<double, NCMPTS + 1> ts{};

    for (int i = 1; i <= ncom; ++i) {
        H.SOIL_WATER_CONTENT_OLD(i) = H.SOIL_WATER_STORAGE(i) / H.COMP_THICKNESS(i);
        ts[i] = H.SOIL_WATER_CONTENT_OLD(i) - H.ET_EXTRACTION(i) / H.COMP_THICKNESS(i);
    }

    if (H.WATER_INFLOW(1) <= 0.0) {
        H.WATER_INFLOW(1) = 0.0;
        for (int i = 1; i <= ncom; ++i) {
            const double dx = H.COMP_THICKNESS(i);
            ts[i] = ts[i] + H.WATER_INFLOW(i) / dx;
            H.SOIL_WATER_CONTENT(i) = ts[i];
            if (ts[i] > H.FIELD_CAPACITY(i))
                H.SOIL_WATER_CONTENT(i) =
                    H.FIELD_CAPACITY(i) +
                    std::exp(-dt * H.DRAINAGE_PARAMETER(i)) * (ts[i] - H.FIELD_CAPACITY(i));
            H.WATER_INFLOW(i + 1) = (ts[i] - H.SOIL_WATER_CONTENT(i)) * dx;
        }
        redistribute_upwards(H);
    } else {
        for (int i = 1; i <= ncom; ++i) {
            const double dx = H.COMP_THICKNESS(i);
            const double room = (H.POROSITY(i) - ts[i]) * dx;
            const double taken = H.WATER_INFLOW(i) < room ? H.WATER_INFLOW(i) : room;
            H.SOIL_WATER_CONTENT(i) = ts[i] + taken / dx;
            H.WATER_INFLOW(i + 1) = H.WATER_INFLOW(i) - (H.SOIL_WATER_CONTENT(i) - ts[i]) * dx;
            if (H.WATER_INFLOW(i + 1) <= 0.0) H.WATER_INFLOW(i + 1) = 0.0;
        }
    }

    for (int i = 1; i <= ncom; ++i) {
        // A dry compartment that passes nothing on has no velocity (not 0/0).
        if (H.WATER_INFLOW(i + 1) == 0.0 && H.SOIL_WATER_CONTENT(i) == 0.0)
            H.PORE_WATER_VELOCITY(i) = 0.0;
        else
            H.PORE_WATER_VELOCITY(i) = H.WATER_INFLOW(i + 1) / H.SOIL_WATER_CONTENT(i) / dt;
        H.SOIL_WATER_STORAGE(i) = H.COMP_THICKNESS(i) * H.SOIL_WATER_CONTENT(i);
    }
}

}  // namespace tarno
