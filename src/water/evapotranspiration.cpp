// Potential evapotranspiration of a step, evaporation of the intercepted
// water, reduction in a drying root zone and the split of the transpiration
// over the compartments of the evapotranspiration zone.
#include <array>
#include <string>

#include "io/numeric.h"
#include "io/stop.h"
#include "state/context.h"
#include "state/input_stop.h"
#include "water/flow.h"
#include "water/water.h"

namespace tarno {

namespace {

// Saturation vapour pressure [mm Hg] at 1, 2, ..., 40 deg C; the last element
// is only ever reached with weight 0.
const float ES_TABLE[41] = {
    4.926f,  5.294f,  5.685f,  6.101f,  6.543f,  7.013f,  7.513f,  8.015f,  8.609f,  9.209f,
    9.844f,  10.518f, 11.231f, 11.987f, 12.788f, 13.634f, 14.530f, 15.477f, 16.477f, 17.535f,
    18.650f, 19.827f, 21.068f, 22.377f, 23.756f, 25.209f, 26.739f, 28.349f, 30.043f, 31.824f,
    33.695f, 35.663f, 37.729f, 39.898f, 42.175f, 44.453f, 47.067f, 49.692f, 52.442f, 55.324f,
    -99.99f};

const double SP_0_021 = static_cast<double>(0.021f);  // 0.020999999716877937
// The reciprocal of the single-precision 0.6, formed in double.
constexpr double INV_SP_0_6 = 1.6666666004392863;

double limit_1_40(double t) {
    if (!(t >= 1.0)) return 1.0;
    if (t > 40.0) return 40.0;
    return t;
}

// Temperature method [cm/d].
double temperature_method(RunContext& ctx) {
    const double th = limit_1_40(ctx.MET.AIR_TEMP);
    const double dl = ctx.MET.DAYLIGHT_HOURS(ctx.MISC.MONTH);
    return SP_0_021 * (dl * dl) * ES(ctx.MET.AIR_TEMP) * KC(ctx) / (th + 273.0);
}

// Haude method [cm/d] with catalogue crop k. A crop that HAUDE.DAT has no
// line for has no factors: its factors of 0 would give no evapotranspiration
// at all.
double haude_method(RunContext& ctx, int k) {
    if (k < 0 || k > 49)
        water_limit_stop(ctx, "EVAPOTRANSPIRATION: CATALOGUE CROP " + std::to_string(k) +
                                  " HAS NO HAUDE FACTORS (0 TO 49)");
    const int lines = ctx.HYDR.HAUDE_CROP_COUNT;
    if (k >= lines)
        input_stop(ctx, {"HAUDE METHOD: HAUDE.DAT HAS NO LINE FOR CATALOGUE CROP " + std::to_string(k) + " (" +
                         (lines > 0 ? "ITS LINES: CROPS 0 TO " + std::to_string(lines - 1) : "IT HAS NO CROP LINES") +
                         ")"});
    return (1.0 - 0.01 * ctx.MET.REL_HUMIDITY) * ctx.HYDR.HAUDE_FACTOR(k, ctx.MISC.MONTH) *
           ES(ctx.MET.TEMP_HAUDE) * 0.1;
}

}  // namespace

double ES(double T) {
    const double tc = limit_1_40(T);
    const int i = static_cast<int>(tc);
    const double lower = ES_TABLE[i - 1];
    const double upper = ES_TABLE[i];
    return lower + (upper - lower) * (tc - i);
}

double KC(RunContext& ctx) {
    const int c = ctx.CROP.CURRENT_CROP;
    if (c < 0 || c > NC)
        water_limit_stop(ctx, "CROP COEFFICIENT: CROP " + std::to_string(c) + " IS OUTSIDE 0 TO " +
                                  std::to_string(NC));
    const auto& pan = ctx.MET.PAN_COEFF;
    switch (ctx.CROP.CROP_STAGE) {
        case 0: return pan(c, 0);
        case 1: return (pan(c, 1) + pan(c, 0)) * 0.5;
        case 2: return pan(c, 1);
        default: return (pan(c, 2) + pan(c, 1)) * 0.5;
    }
}

void EVPOTR(RunContext& ctx) {
    HydrRecord& H = ctx.HYDR;
    MetRecord& M = ctx.MET;
    const int crop = ctx.CROP.CURRENT_CROP;
    const int month = ctx.MISC.MONTH;
    const int method = M.ET_METHOD_FLAG;

    if (month < 1 || month > 12)
        water_limit_stop(ctx, "EVAPOTRANSPIRATION: MONTH " + std::to_string(month) +
                                  " IS OUTSIDE 1 TO 12");
    if (crop < 0 || crop > NC)
        water_limit_stop(ctx, "EVAPOTRANSPIRATION: CROP " + std::to_string(crop) +
                                  " IS OUTSIDE 0 TO " + std::to_string(NC));
    if (method < 0 || method > 4)
        water_limit_stop(ctx, "EVAPOTRANSPIRATION METHOD " + std::to_string(method) +
                                  " IS NOT ONE OF 0 TO 4");
    check_column_size(ctx);

    int k = crop > 0 ? ctx.CROP.CROP_CATALOG_NO(crop) : 0;
    if (ctx.MISC.CROP_ON_FIELD == 0) k = 0;

    // Potential evapotranspiration [cm/d]; a value of -0 counts as given.
    double pet = 0.0;
    switch (method) {
        case 0:
            // The weather reader stops on a record without pan evaporation
            // (negative) that a step of method 0 takes; one reaching here
            // would give a negative evapotranspiration.
            if (M.ET_INPUT < 0.0)
                stop(kExitInternal, "ET method 0 reached a weather record without pan evaporation, which the "
                                    "weather reader lets pass only for records the run does not step on");
            pet = KC(ctx) * M.ET_INPUT;
            break;
        case 1: pet = temperature_method(ctx); break;
        case 2: pet = M.ET_INPUT >= 0.0 ? KC(ctx) * M.ET_INPUT : temperature_method(ctx); break;
        case 3: pet = haude_method(ctx, k); break;
        case 4: pet = M.ET_INPUT >= 0.0 ? M.ET_INPUT : haude_method(ctx, k); break;
    }
    // A negative pan value or a humidity above 100 % would make water.
    if (!(pet >= 0.0)) pet = 0.0;
    H.POTENTIAL_ET = ctx.MISC.TIME_STEP * pet;

    // The canopy evaporates its intercepted water first.
    double demand = H.POTENTIAL_ET - H.CANOPY_STORAGE;
    if (!(demand > 0.0)) demand = 0.0;
    H.CANOPY_EVAPORATION = H.POTENTIAL_ET < H.CANOPY_STORAGE ? H.POTENTIAL_ET : H.CANOPY_STORAGE;
    H.CANOPY_STORAGE = H.CANOPY_STORAGE - H.CANOPY_EVAPORATION;

    const int ncom = H.NCOM2;
    int nz = method <= 2 ? H.ET_COMPARTMENTS : ncom;
    // A zone deeper than the column extracts from the column only.
    if (nz > ncom) nz = ncom;

    // The compartment loops run over plain arrays (compartment i at i - 1):
    // check_column_size keeps ncom, and with it nz, within them.
    const double* water = H.SOIL_WATER_STORAGE.data();
    const double* wilting = H.WILTING_POINT_STORAGE.data();
    const double* field = H.FIELD_CAPACITY_STORAGE.data();
    double* extraction = H.ET_EXTRACTION.data();

    H.ET_SOIL_TOTAL = 0.0;
    for (int i = 0; i < ncom; ++i) extraction[i] = 0.0;

    // Reduction below 60 % of the available water capacity of the zone; in
    // the same pass (each sum in its own order) the sums of the split below.
    double available = 0.0;
    double capacity = 0.0;
    int s = 0;
    double sum_wp = 0.0;
    double sum_water = 0.0;
    for (int i = 0; i < nz; ++i) {
        const double aw = water[i] - wilting[i];
        const double fw = field[i] - wilting[i];
        if (aw > 0.0) available = available + aw;
        if (fw > 0.0) capacity = capacity + fw;
        s = s + (i + 1);
        sum_wp = sum_wp + wilting[i];
        sum_water = sum_water + water[i];
    }
    if (capacity != 0.0) {
        const double r = available / capacity;
        if (r < SP_0_6) demand = demand * r * INV_SP_0_6;
    }

    // Split over compartments 2 to nz, weighted by depth rank and by the
    // water above the wilting point; a compartment at or below its wilting
    // point gets no share.
    if (s > 0 && sum_wp < sum_water) {
        const double d = sum_water - sum_wp;
        // Elements 2 to nz are written before they are read.
        std::array<double, NCMPTS + 1> weight;
        double total_weight = 0.0;
        for (int i = 2; i <= nz; ++i) {
            double above = water[i - 1] - wilting[i - 1];
            if (above < 0.0) above = 0.0;
            weight[i] = above * static_cast<double>(nz - i + 1) / (d * static_cast<double>(s));
            total_weight = total_weight + weight[i];
        }
        // The total sums the extractions of compartments 2 to nz in order;
        // without weights they stay 0 and so does the total.
        if (total_weight > 0.0) {
            double total = H.ET_SOIL_TOTAL;
            for (int i = 2; i <= nz; ++i) {
                double e = weight[i] / total_weight * demand;
                const double most = water[i - 1] - wilting[i - 1];
                if (e > most) e = most;
                if (e <= 0.0) e = 0.0;
                extraction[i - 1] = e;
                total = total + e;
            }
            H.ET_SOIL_TOTAL = total;
        }
    }
}

}  // namespace tarno
