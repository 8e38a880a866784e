// Surface water of a step: snow, interception by the crop canopy,
// curve-number runoff and the infiltration handed to the water-flow scheme.
#include <string>

#include "io/error_box.h"
#include "io/numeric.h"
#include "io/stop.h"
#include "state/channels.h"
#include "state/context.h"
#include "state/input_stop.h"
#include "water/flow.h"
#include "water/water.h"

namespace tarno {

namespace {

const double SP_0_508 = static_cast<double>(0.508f);  // 0.5080000162124634

// The curve number reads the crop-table row of the crop in force; before
// the first emergence that is the initial crop's row, which the start looked
// up by its catalogue number. Without one the fault lies in the scenario
// file's evapotranspiration record, not in a crop row, and the box says so.
[[noreturn]] void initial_crop_without_row(RunContext& ctx) {
    const CropRecord& c = ctx.CROP;
    const int k = c.INITIAL_CROP_NUMBER;
    std::string crop = "CATALOGUE CROP " + std::to_string(k);
    if (k >= 0 && k < ctx.HYDR.HAUDE_CROP_COUNT && k <= 49 && !c.CROP_CATALOG_NAME(k).blank())
        crop += " (" + std::string(c.CROP_CATALOG_NAME(k).trimmed()) + ")";
    input_stop(ctx, {"INITIAL CROP: " + crop + " HAS NO ROW IN THE CROP TABLE,",
                     "BUT THE RUNOFF READS ITS CURVE NUMBERS UNTIL THE FIRST EMERGENCE - CHECK THE INITIAL CROP,",
                     "VALUE 5 OF THE EVAPOTRANSPIRATION RECORD (RECORD " + std::to_string(c.INITIAL_CROP_RECORD) +
                         " OF FILE " + std::string(ctx.CHAR.SCENARIO_FILE_NAME.trimmed()) + ")"});
}

}  // namespace

void water_limit_stop(RunContext& ctx, const std::string& message) {
    if (ctx.files.is_open(kWaterUnit))
        ctx.files.write(kWaterUnit, io::error_box({message}));
    stop(kExitErrorBox, message);
}

void check_column_size(RunContext& ctx) {
    const int n = ctx.HYDR.NCOM2;
    if (n < 1 || n + 1 > NCMPTS)
        water_limit_stop(ctx, "THE SOIL COLUMN HOLDS " + std::to_string(n) +
                                  " COMPARTMENTS; THE WATER FLOW NEEDS 1 TO " +
                                  std::to_string(NCMPTS - 1));
}

void HYDROL(RunContext& ctx) {
    HydrRecord& H = ctx.HYDR;
    MetRecord& M = ctx.MET;
    const double dt = ctx.MISC.TIME_STEP;

    M.SNOWFALL = 0.0;
    H.SNOW_MELT = 0.0;
    H.RUNOFF_DEPTH = 0.0;
    H.CANOPY_STORAGE_START = H.CANOPY_STORAGE;
    H.SNOW_PACK_START = H.SNOW_PACK;

    // Snow: a frost step stores the whole input, irrigation included, in the
    // pack; any other step melts at most the pack.
    if (M.SNOW_MELT_COEFF != 0.0) {
        if (M.TEMP_HAUDE <= 0.0) {
            H.SNOW_PACK = H.SNOW_PACK + M.STEP_WATER_INPUT;
            M.SNOWFALL = M.STEP_WATER_INPUT;
            M.PRECIPITATION = 0.0;
        } else {
            const double potential = M.TEMP_HAUDE * M.SNOW_MELT_COEFF * dt;
            H.SNOW_MELT = potential < H.SNOW_PACK ? potential : H.SNOW_PACK;
            H.SNOW_PACK = H.SNOW_PACK - H.SNOW_MELT;
        }
    }

    // Interception: the canopy fills up to its capacity; a capacity that
    // shrank below the storage lets the surplus fall through.
    const double rain = M.PRECIPITATION;
    const double room = H.CANOPY_CAPACITY - H.CANOPY_STORAGE;
    M.THROUGHFALL = rain - room > 0.0 ? rain - room : 0.0;
    if (rain > room)
        H.CANOPY_STORAGE = H.CANOPY_CAPACITY;
    else
        H.CANOPY_STORAGE = H.CANOPY_STORAGE + rain;

    if (H.RUNOFF_FLAG != 0) {
        const int crop = ctx.CROP.CURRENT_CROP;
        const int condition = H.SURFACE_CONDITION;
        if (crop < 1 || crop > NC) {
            // Row 0 before any emergence, with crop periods or without: the
            // start found no row of the initial crop (an emerging period
            // without its row stops the run at once).
            if (crop == 0 && ctx.CROP.CROP_SEASON == 0) initial_crop_without_row(ctx);
            water_limit_stop(ctx, "RUNOFF CURVE NUMBER: CROP " + std::to_string(crop) +
                                      " IS OUTSIDE 1 TO " + std::to_string(NC));
        }
        if (condition < 1 || condition > 3)
            water_limit_stop(ctx, "RUNOFF CURVE NUMBER: SURFACE CONDITION " +
                                      std::to_string(condition) + " IS OUTSIDE 1 TO 3");

        // Antecedent moisture of the surface layer, over at least two
        // compartments (the surface compartment alone has no thickness to
        // average over once it is taken out of the count).
        const double horizon = ctx.MISC.HORIZON_THICKNESS(1);
        const double depth = horizon > 10.0 ? horizon : 10.0;
        const double z = H.COMP_THICKNESS(1) + H.COMP_THICKNESS(2);
        int n = trunc_int(depth / z + 1.5, "the antecedent layer of the runoff curve number");
        if (n < 2) n = 2;
        if (n > NCMPTS)
            water_limit_stop(ctx, "THE ANTECEDENT MOISTURE LAYER OF THE RUNOFF CURVE NUMBER NEEDS " +
                                      std::to_string(n) + " COMPARTMENTS; AT MOST " +
                                      std::to_string(NCMPTS) + " ARE AVAILABLE");
        double stored = 0.0;
        for (int i = 1; i <= n; ++i) stored = stored + H.SOIL_WATER_STORAGE(i);
        const double theta_a = stored / (static_cast<double>(n - 1) * z);

        // Curve number of the step, between the dry, average and wet classes.
        const int cn1 = H.CURVE_NUMBER(crop, condition, 1);
        const int cn2 = H.CURVE_NUMBER(crop, condition, 2);
        const int cn3 = H.CURVE_NUMBER(crop, condition, 3);
        const double theta_r = H.CN_REFERENCE_THETA;
        double cn;
        if (theta_r <= 0.0) {
            cn = cn2;  // no reference water content: no moisture adjustment
        } else if (theta_a >= theta_r) {
            cn = cn2 + static_cast<double>(cn3 - cn2) * (theta_a - theta_r) / theta_r;
            if (cn > cn3) cn = cn3;
        } else {
            cn = cn1 + static_cast<double>(cn2 - cn1) * theta_a / theta_r;
        }

        // Initial abstraction per day, never below the rate the canopy took in.
        const double ia0 = SP_0_508 * (1000.0 / cn - 10.0);
        const double intercepted = (M.PRECIPITATION - M.THROUGHFALL) / dt;
        H.INITIAL_ABSTRACTION = ia0 > intercepted ? ia0 : intercepted;

        // Runoff of rain and melt; irrigation never runs off.
        const double pr = (M.PRECIPITATION - M.IRRIGATION + H.SNOW_MELT) / dt;
        const double ia = H.INITIAL_ABSTRACTION;
        if (pr > 0.0 && pr > ia) {
            H.RUNOFF_DEPTH = dt * ((pr - ia) * (pr - ia)) / (pr + 4.0 * ia);
            const double ground = H.SNOW_MELT + M.THROUGHFALL;
            if (H.RUNOFF_DEPTH > ground) {
                H.RUNOFF_DEPTH = ground - M.IRRIGATION;
                if (ctx.files.is_open(kWaterUnit))
                    ctx.files.write(
                        kWaterUnit,
                        io::error_box({"YOU ARE FORCING MORE RUNOFF TO OCCUR THAN THE AMOUNT OF "
                                       "THROUGHFALL AVAILABLE - THE",
                                       "CANOPY COVERAGE AND THE RUNOFF CURVE NUMBER INPUT VALUES "
                                       "ARE PROBABLY INCONSISTENT"}));
            }
            // A negative initial abstraction (curve numbers outside their
            // range) can make the expression negative or unbounded: the
            // runoff stays within the water that reaches the ground.
            if (H.RUNOFF_DEPTH > ground) H.RUNOFF_DEPTH = ground;
            if (!(H.RUNOFF_DEPTH >= 0.0)) H.RUNOFF_DEPTH = 0.0;
        }
    }

    // Infiltration; the capacity schemes take a fifth into compartment 1 and
    // put the other four fifths straight into compartment 2.
    H.WATER_INFLOW(1) = H.SNOW_MELT + M.THROUGHFALL - H.RUNOFF_DEPTH;
    if (H.SOIL_HYDRAULICS_MODULE == 0 || H.SOIL_HYDRAULICS_MODULE == 2)
        H.WATER_INFLOW(1) = H.WATER_INFLOW(1) * 0.2;
}

}  // namespace tarno
