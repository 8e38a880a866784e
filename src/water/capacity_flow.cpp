// Capacity water flow: one pass from the surface down fills each compartment
// to field capacity and passes the excess on. HYDR1 is the plain scheme,
// HYDR3 the same with a bypass of part of a large infiltration through the
// macropores to the bottom of the macropores. Both compute the soil
// evaporation of the surface compartment from the humidity of the air.
#include <cmath>

#include "io/numeric.h"
#include "state/context.h"
#include "water/flow.h"
#include "water/water.h"

namespace tarno {

namespace {

// 9.81 x 0.018 x 100 with 9.81 and 0.018 in single precision.
constexpr double SUCTION_PF2_TERM = 17.65799999517199;
// The reciprocal of the single-precision 0.17658.
constexpr double INV_SP_0_17658 = 5.663155608277174;
// 1/2.8 with 2.8 in single precision.
constexpr double INV_SP_2_8 = 0.35714286322496386;

// Soil evaporation of compartment 1, paid out of the transpiration share of
// the deepest compartment of the evapotranspiration zone.
void soil_evaporation(RunContext& ctx) {
    HydrRecord& H = ctx.HYDR;
    const MetRecord& M = ctx.MET;
    if (H.SOIL_WATER_CONTENT(1) == 0.0) H.SOIL_WATER_CONTENT(1) = H.SOIL_WATER_CONTENT_OLD(1);
    if (!(M.REL_HUMIDITY > 0.0)) return;
    // A zone deeper than the column has no compartment to pay the
    // evaporation (or to take a condensation) of compartment 1.
    const int nz = H.ET_COMPARTMENTS;
    if (nz < 1 || nz > H.NCOM2) return;

    const double tk = M.AIR_TEMP + SP_273_15;
    // Relative humidity in equilibrium with a suction of 100 cm (pF 2.0).
    const double rh_fc = 100.0 * std::exp(-SUCTION_PF2_TERM / (SP_8_3143 * tk * 100.0));
    const double rh = M.REL_HUMIDITY > rh_fc ? rh_fc : M.REL_HUMIDITY;
    const double h = -std::log(0.01 * rh) * SP_8_3143 * tk * 100.0 * INV_SP_0_17658;
    double pf = std::log(h) / std::log(10.0);
    if (pf > 4.5) pf = 4.5;

    const double wp = H.WILTING_POINT(1);
    double theta_e;
    if (pf > SP_4_2)
        theta_e = 2.5 * wp - pf * INV_SP_2_8 * wp;
    else if (pf > 2.0)
        theta_e = std::log(H.PF_CURVE_A / pf) / H.PF_CURVE_B;
    else
        theta_e = H.FIELD_CAPACITY(1);

    double drying = H.SOIL_WATER_CONTENT(1) - theta_e;
    if (ctx.MISC.TIME_STEP < SP_0_9) drying = drying * 0.5;

    H.ET_EXTRACTION(1) = H.COMP_THICKNESS(1) * drying;
    if (H.ET_EXTRACTION(1) > H.ET_EXTRACTION(nz)) H.ET_EXTRACTION(1) = H.ET_EXTRACTION(nz);
    H.ET_EXTRACTION(nz) = H.ET_EXTRACTION(nz) - H.ET_EXTRACTION(1);
}

void capacity_flow(RunContext& ctx, bool macropores) {
    check_column_size(ctx);
    HydrRecord& H = ctx.HYDR;
    const int ncom = H.NCOM2;
    const double dt = ctx.MISC.TIME_STEP;

    soil_evaporation(ctx);

    // Macropore bypass: of the infiltration above the threshold of the step,
    // the macropore fraction goes past the matrix to the bottom of the
    // macropores (at least compartment 3, at most the last one). A column of
    // fewer than 3 compartments has no bypass.
    double bypass = 0.0;
    int target = 0;
    if (macropores) {
        H.MACROPORE_FLOW_TOTAL = 0.0;
        if (ncom >= 3) {
            const double infiltration = 5.0 * H.WATER_INFLOW(1);
            const double threshold = dt * H.MACROPORE_THRESHOLD;
            if (infiltration > threshold) {
                const double x = infiltration - threshold;
                bypass = H.MACROPORE_FRACTION * x;
                const double matrix = (1.0 - H.MACROPORE_FRACTION) * x + threshold;
                H.WATER_INFLOW(1) = 0.2 * matrix;
            }
            H.MACROPORE_FLOW_TOTAL = bypass;
            target = H.MACROPORE_BOTTOM_COMP > 3 ? H.MACROPORE_BOTTOM_COMP : 3;
            if (target > ncom) target = ncom;
        }
    }

    for (int i = 1; i <= ncom; ++i) {
        const double dx = H.COMP_THICKNESS(i);
        if (macropores) H.MACROPORE_FLOW_TO_COMP(i) = 0.0;
        H.SOIL_WATER_CONTENT_OLD(i) = H.SOIL_WATER_STORAGE(i) / dx;
        H.SOIL_WATER_CONTENT(i) =
            (H.WATER_INFLOW(i) + H.SOIL_WATER_STORAGE(i) - H.ET_EXTRACTION(i)) / dx;
        if (bypass > 0.0 && i == target) {
            H.SOIL_WATER_CONTENT(i) = H.SOIL_WATER_CONTENT(i) + bypass / dx;
            H.WATER_INFLOW(i) = H.WATER_INFLOW(i) + bypass;
            H.MACROPORE_FLOW_TO_COMP(i) = bypass;
            bypass = 0.0;
        }
        H.WATER_INFLOW(i + 1) = 0.0;
        if (i == 1) H.WATER_INFLOW(2) = 4.0 * H.WATER_INFLOW(1);
        if (H.SOIL_WATER_CONTENT(i) > H.FIELD_CAPACITY(i)) {
            H.WATER_INFLOW(i + 1) =
                H.WATER_INFLOW(i + 1) + (H.SOIL_WATER_CONTENT(i) - H.FIELD_CAPACITY(i)) * dx;
            H.SOIL_WATER_CONTENT(i) = H.FIELD_CAPACITY(i);
        }
        // A dry compartment that passes nothing on has no velocity (not 0/0).
        if (H.WATER_INFLOW(i + 1) == 0.0 && H.SOIL_WATER_CONTENT(i) == 0.0)
            H.PORE_WATER_VELOCITY(i) = 0.0;
        else
            H.PORE_WATER_VELOCITY(i) = H.WATER_INFLOW(i + 1) / H.SOIL_WATER_CONTENT(i) / dt;
        H.SOIL_WATER_STORAGE(i) = dx * H.SOIL_WATER_CONTENT(i);
    }
}

}  // namespace

void HYDR1(RunContext& ctx) { capacity_flow(ctx, false); }

void HYDR3(RunContext& ctx) { capacity_flow(ctx, true); }

}  // namespace tarno
