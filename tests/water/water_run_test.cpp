// Six years of synthetic weather through the surface water, the
// evapotranspiration and each water-flow scheme, stepped as the driver steps
// a day (the time step from the day's rain, hourly days, weekly irrigation,
// the crop update on the first step of the day): the water of every step
// must balance.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <string>

#include "io/numeric.h"
#include "state/context.h"
#include "water/water.h"
#include "water/water_balance.h"

namespace tarno {
namespace {

// A reproducible uniform generator on [0, 1).
struct Lcg {
    // The seed is set to 12345 in run_years, so every run draws the same weather and the coverage
    // counts are reproducible.
    std::uint64_t x;
    // A 64-bit linear congruential step; the unsigned product wraps modulo 2^64. The top 53 bits
    // times 2^-53 give a double in [0, 1).
    double next() {
        x = x * 6364136223846793005ULL + 1442695040888963407ULL;
        return static_cast<double>(x >> 11) * (1.0 / 9007199254740992.0);
    }
};

// Bottom depth [cm], field capacity, wilting point, porosity and drainage parameter of one
// horizon.
struct Horizon {
    double bottom, fc, wp, porosity, drainage;
};

// 0.1 + 4.9 cm and 5 cm compartments down to 1 m, except a 10 cm tight layer
// at 70 to 80 cm that hardly drains and has little room above field
// capacity.
std::unique_ptr<RunContext> scenario(int module) {
    auto ctx = make_context();
    HydrRecord& H = ctx->HYDR;
    // The third horizon's porosity of 0.32 leaves only 0.02 above its field capacity, and its
    // drainage parameter is 0.005.
    const Horizon horizons[] = {{30.0, 0.32, 0.12, 0.46, 0.6},
                                {70.0, 0.28, 0.10, 0.40, 0.3},
                                {80.0, 0.30, 0.12, 0.32, 0.005},
                                {100.0, 0.25, 0.08, 0.42, 0.8}};
    H.NCOM2 = 20;
    double depth = 0.0;
    for (int i = 1; i <= H.NCOM2; ++i) {
        // The thicknesses sum to 0.1 + 4.9 + 13 x 5 = 70 cm through compartment 15. Compartment 16
        // then spans exactly the 70 to 80 cm tight layer, and four 5 cm compartments reach 100 cm.
        const double dx = i == 1 ? 0.1 : i == 2 ? 4.9 : i == 16 ? 10.0 : 5.0;
        depth += dx;
        const Horizon* h = &horizons[0];
        while (depth > h->bottom + 1e-9) ++h;
        H.COMP_THICKNESS(i) = dx;
        H.FIELD_CAPACITY(i) = h->fc;
        H.WILTING_POINT(i) = h->wp;
        H.POROSITY(i) = h->porosity;
        H.DRAINAGE_PARAMETER(i) = h->drainage;
        H.SOIL_WATER_CONTENT_OLD(i) = h->fc;
        // weekly_irrigation reads this value, but no crop is on the field before day 110, so this
        // initial zero is never used.
        H.SOIL_WATER_CONTENT(i) = 0.0;  // no end-of-step value before the first step
        H.SOIL_WATER_STORAGE(i) = dx * h->fc;
        H.FIELD_CAPACITY_STORAGE(i) = dx * h->fc;
        H.WILTING_POINT_STORAGE(i) = dx * h->wp;
    }
    // The pF curve constants are taken from compartment 1's field capacity and wilting point,
    // which differ by 0.20.
    H.PF_CURVE_B = std::log(2.1) / (H.FIELD_CAPACITY(1) - H.WILTING_POINT(1));
    H.PF_CURVE_A = SP_4_2 * std::exp(H.WILTING_POINT(1) * H.PF_CURVE_B);
    ctx->MISC.HORIZON_THICKNESS(1) = 30.0;
    double ref = 0.0;
    // Compartments 1 to 7 fill the 30 cm first horizon, and each has (0.12 + 0.32) / 2 = 0.22, so
    // the reference is 0.22.
    for (int i = 1; i <= 7; ++i) ref += (H.WILTING_POINT(i) + H.FIELD_CAPACITY(i)) * 0.5;
    H.CN_REFERENCE_THETA = ref / 7.0;
    // Rows are the surface conditions 1 to 3 that crop_day sets (before emergence, crop on field,
    // after harvest); columns are the three antecedent classes.
    const int cn[3][3] = {{68, 82, 92}, {60, 75, 88}, {64, 78, 90}};
    for (int s = 1; s <= 3; ++s)
        for (int k = 1; k <= 3; ++k) H.CURVE_NUMBER(1, s, k) = cn[s - 1][k - 1];
    H.RUNOFF_FLAG = 1;
    H.SOIL_HYDRAULICS_MODULE = module;
    H.MACROPORE_THRESHOLD = 1.5;
    H.MACROPORE_FRACTION = 0.3;
    H.MACROPORE_BOTTOM_COMP = 9;
    H.ET_DEPTH_COMPARTMENTS = 4;
    H.ET_COMPARTMENTS = 4;
    H.ROOT_COMPARTMENTS = 1;

    ctx->MET.SNOW_MELT_COEFF = 0.3;
    for (int m = 1; m <= 12; ++m) {
        const double season = std::sin((m - 3.5) * 3.14159265358979 / 6.0);
        ctx->MET.DAYLIGHT_HOURS(m) = 12.0 + 4.0 * season;
        H.HAUDE_FACTOR(0, m) = 0.2 + 0.05 * season;
        // Row 3 matches CROP_CATALOG_NO(1) below.
        H.HAUDE_FACTOR(3, m) = 0.25 + 0.1 * season;
    }
    H.HAUDE_CROP_COUNT = 4;
    ctx->MET.PAN_COEFF(1, 0) = 0.6;
    ctx->MET.PAN_COEFF(1, 1) = 1.1;
    ctx->MET.PAN_COEFF(1, 2) = 0.8;
    ctx->CROP.CURRENT_CROP = 1;
    ctx->CROP.CROP_CATALOG_NO(1) = 3;
    ctx->CROP.IRRIGATION_FLAG(1) = 1;
    return ctx;
}

// The crop of every year, set by hand: emergence on day 110, maturation on
// 190, senescence on 220, harvest on 245 (the canopy capacity drops to 0
// under its storage).
void crop_day(RunContext& ctx, int day) {
    HydrRecord& H = ctx.HYDR;
    // Capacity and ET depth are reset on every call, so off-field days get the bare values.
    const bool on_field = day >= 110 && day < 245;
    ctx.MISC.CROP_ON_FIELD = on_field ? 1 : 0;
    ctx.CROP.CROP_STAGE = !on_field ? 0 : day < 190 ? 1 : day < 220 ? 2 : 3;
    H.SURFACE_CONDITION = on_field ? 2 : day >= 245 ? 3 : 1;
    H.CANOPY_CAPACITY = 0.0;
    H.ET_COMPARTMENTS = H.ET_DEPTH_COMPARTMENTS;
    if (!on_field) return;
    // Grows to day 190, withers from day 220.
    const double g = day < 220 ? std::min(1.0, (day - 110) / 80.0) : (245 - day) / 25.0;
    H.CANOPY_CAPACITY = 0.8 * g;
    // The roots keep their depth while the crop withers.
    if (day == 110) H.ROOT_COMPARTMENTS = 1;
    // Root depth is reset at emergence and otherwise only grows. At g = 1 it reaches int(13.0) =
    // 13 compartments, and ET reaches at least as deep.
    H.ROOT_COMPARTMENTS = std::max(H.ROOT_COMPARTMENTS, static_cast<int>(g * 60.0 / 5.0 + 1.0));
    H.ET_COMPARTMENTS = std::max(H.ROOT_COMPARTMENTS, H.ET_DEPTH_COMPARTMENTS);
}

// Weekly irrigation to field capacity over the root zone.
double weekly_irrigation(const RunContext& ctx) {
    // Irrigation happens only in stages 1 and 2, on days divisible by 7. It is the whole deficit,
    // from end-of-step contents, when that deficit is at least 1.5 cm. On an hourly day it is
    // recomputed and can be applied each hour.
    const int stage = ctx.CROP.CROP_STAGE;
    if ((stage != 1 && stage != 2) || ctx.MISC.DAY_OF_YEAR % 7 != 0) return 0.0;
    double deficit = 0.0;
    for (int i = 1; i <= ctx.HYDR.ROOT_COMPARTMENTS; ++i)
        deficit += (ctx.HYDR.FIELD_CAPACITY(i) - ctx.HYDR.SOIL_WATER_CONTENT(i)) * ctx.HYDR.COMP_THICKNESS(i);
    const int crop = ctx.MISC.CROP_ON_FIELD ? ctx.CROP.CURRENT_CROP : 0;
    if (ctx.CROP.IRRIGATION_FLAG(crop) == 0 || deficit < 1.5) return 0.0;
    return deficit;
}

struct Weather {
    double rain, et_input, temp, humidity;
};

Weather day_weather(Lcg& rng, int day) {
    Weather w{};
    // The season is -1 on day 15 and near +1 half a year later; the temperature is 8 ± 12 plus up
    // to ±4 of noise.
    const double season = -std::cos((day - 15) * 2.0 * 3.14159265358979 / 365.0);
    w.temp = 8.0 + 12.0 * season + 8.0 * (rng.next() - 0.5);
    w.humidity = 55.0 + 40.0 * rng.next();
    const double wet = rng.next();
    // About 0.5% of days are heavy, 3.5% are medium, and 41% draw an exponential amount with a
    // mean of 0.4 cm. The rest stay dry at the zero that Weather{} gives.
    if (wet < 0.005)
        w.rain = 20.0 + 5.0 * rng.next();  // 24 steps
    else if (wet < 0.04)
        w.rain = 1.6 + 7.0 * rng.next();  // 2 to 6 steps
    else if (wet < 0.45)
        w.rain = -0.4 * std::log(1.0 - rng.next());
    // -1 marks a day without an ET record (1 in 10); otherwise the value is at least 0.02.
    w.et_input = rng.next() < 0.1 ? -1.0 : std::max(0.02, 0.3 + 0.25 * season + 0.1 * (rng.next() - 0.5));
    return w;
}

// worst and sum judge the balance; the counters, each required to be positive at the end, show
// that every process actually occurred.
struct Tally {
    double worst = 0.0, sum = 0.0, percolation = 0.0;
    int frost = 0, melt = 0, runoff = 0, irrigated = 0, sub_daily = 0, hourly = 0, upward = 0,
        bypass = 0, shrunk_canopy = 0;
};

void water_step(RunContext& ctx, bool first_of_day, const Weather& w, double water, Tally& t,
                const std::string& where) {
    // A whole-day step is its day's first step anyway; on sub-daily days the crop updates only on
    // the first step.
    if (first_of_day || ctx.MISC.TIME_STEP > SP_0_9) crop_day(ctx, ctx.MISC.DAY_OF_YEAR);
    ctx.MET.PRECIPITATION = water;
    ctx.MET.STEP_WATER_INPUT = water;
    ctx.MET.TEMP_HAUDE = w.temp;
    ctx.MET.AIR_TEMP = w.temp;
    ctx.MET.REL_HUMIDITY = w.humidity;
    // Method 0 needs the pan evaporation of every record: its days without
    // one give 0.
    ctx.MET.ET_INPUT = ctx.MET.ET_METHOD_FLAG == 0 && w.et_input < 0.0 ? 0.0 : w.et_input;
    const double canopy_before = ctx.HYDR.CANOPY_STORAGE;

    const auto before = test::water_snapshot(ctx);
    // The scheme runs after interception, runoff and ET. dry_step is read before it, from the
    // infiltration into compartment 1.
    HYDROL(ctx);
    EVPOTR(ctx);
    const bool dry_step = ctx.HYDR.WATER_INFLOW(1) <= 0.0;
    switch (ctx.HYDR.SOIL_HYDRAULICS_MODULE) {
        case 0: HYDR1(ctx); break;
        case 1: HYDR2(ctx); break;
        case 2: HYDR3(ctx); break;
    }
    const double residual = test::water_residual(ctx, before);
    // Written as a negated comparison so that a NaN residual also fails.
    if (!(std::fabs(residual) <= 1e-10)) ADD_FAILURE() << where << ": residual " << residual;
    t.worst = std::max(t.worst, std::fabs(residual));
    t.sum += residual;

    const HydrRecord& H = ctx.HYDR;
    t.percolation += H.WATER_INFLOW(H.NCOM2 + 1);
    if (ctx.MET.SNOWFALL > 0.0) ++t.frost;
    if (H.SNOW_MELT > 0.0) ++t.melt;
    if (H.RUNOFF_DEPTH > 0.0) ++t.runoff;
    if (H.MACROPORE_FLOW_TOTAL > 0.0) ++t.bypass;
    // Counts steps that begin with canopy storage above the capacity crop_day just set.
    if (canopy_before > H.CANOPY_CAPACITY && canopy_before > 0.0) ++t.shrunk_canopy;
    // Water pushed above porosity on a dry step leaves its compartment at
    // exactly its porosity.
    if (dry_step && H.SOIL_HYDRAULICS_MODULE == 1) {
        for (int i = 2; i <= H.NCOM2; ++i) {
            if (H.SOIL_WATER_CONTENT(i) == H.POROSITY(i)) {
                ++t.upward;
                break;
            }
        }
    }
    // ASSERT_TRUE inside a helper returns only from water_step, so the run goes on to later steps.
    for (int i = 1; i <= H.NCOM2; ++i)
        ASSERT_TRUE(std::isfinite(H.SOIL_WATER_CONTENT(i)) && std::isfinite(H.PORE_WATER_VELOCITY(i)))
            << where << " compartment " << i;
}

Tally run_years(RunContext& ctx, int years) {
    // Cumulative day counts at month ends over a 365-day year; the month is the first whose end is
    // at least the day, so day 32 falls in month 2.
    static const int month_start[13] = {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334, 365};
    Lcg rng{12345};
    Tally t;
    for (int year = 1; year <= years; ++year) {
        // The ET method cycles through 0 to 4, so six years use each method, and method 0 twice.
        ctx.MET.ET_METHOD_FLAG = (year - 1) % 5;
        ctx.MISC.YEAR_INDEX = year;
        for (int day = 1; day <= 365; ++day) {
            ctx.MISC.DAY_OF_YEAR = day;
            int month = 1;
            while (day > month_start[month]) ++month;
            ctx.MISC.MONTH = month;
            const std::string where = "year " + std::to_string(year) + " day " + std::to_string(day);
            const Weather w = day_weather(rng, day);

            // Days divisible by 29 (12 per year) are hourly. Their rain falls in hours 14 to 17, a
            // quarter in each.
            if (day % 29 == 0) {
                // Hourly records: each hour its own rain and irrigation.
                ++t.hourly;
                ctx.MISC.TIME_STEP = 1.0 / 24.0;
                for (int hour = 1; hour <= 24; ++hour) {
                    ctx.MISC.STEP_END_HOUR = hour;
                    const double irrigation = weekly_irrigation(ctx);
                    if (irrigation > 0.0) ++t.irrigated;
                    ctx.MET.IRRIGATION = irrigation;
                    const double rain = (hour >= 14 && hour <= 17) ? w.rain * 0.25 : 0.0;
                    water_step(ctx, hour == 1, w, irrigation + rain, t, where);
                }
                continue;
            }

            double irrigation = weekly_irrigation(ctx);
            if (irrigation > 0.0) ++t.irrigated;
            // The rain is scaled by compartment 2's water at field capacity, 0.32 x 4.9 = 1.568
            // cm. For example, 3 cm gives r = 1.91 and 2 steps, and 20 cm gives 12.8 and 24 steps.
            const double r = w.rain * (1.0 / ctx.HYDR.FIELD_CAPACITY(2)) * (1.0 / ctx.HYDR.COMP_THICKNESS(2));
            const int steps = r < 1 ? 1 : r < 2 ? 2 : r < 3 ? 3 : r < 4 ? 4 : r < 6 ? 6 : r < 8 ? 8 : r < 12 ? 12 : 24;
            if (steps > 1) ++t.sub_daily;
            ctx.MISC.TIME_STEP = 1.0 / steps;
            // Daily irrigation is split evenly across the day's steps.
            ctx.MET.IRRIGATION = irrigation * ctx.MISC.TIME_STEP;
            const double share = sp(w.rain * ctx.MISC.TIME_STEP);
            for (int s = 1; s <= steps; ++s) {
                // Every step count divides 24, so the integer division is exact and the last step
                // ends at hour 24.
                ctx.MISC.STEP_END_HOUR = s * (24 / steps);
                water_step(ctx, s == 1, w, ctx.MET.IRRIGATION + share, t, where);
            }
        }
    }
    return t;
}

// Each scheme must keep every step's residual within 1e-10 and the six-year sum within 1e-9.
// Upward pushing is required only of scheme 1 and bypass flow only of scheme 2.
TEST(WaterBalance, SixYearsOfEverySchemeClose) {
    for (int module : {0, 1, 2}) {
        SCOPED_TRACE("scheme " + std::to_string(module));
        auto ctx = scenario(module);
        const Tally t = run_years(*ctx, 6);
        EXPECT_LE(t.worst, 1e-10);
        EXPECT_NEAR(t.sum, 0.0, 1e-9);
        // The weather and crop cover what the balance must hold through.
        EXPECT_GT(t.frost, 0);
        EXPECT_GT(t.melt, 0);
        EXPECT_GT(t.runoff, 0);
        EXPECT_GT(t.irrigated, 0);
        EXPECT_GT(t.sub_daily, 0);
        EXPECT_GT(t.hourly, 0);
        EXPECT_GT(t.shrunk_canopy, 0);
        EXPECT_GT(t.percolation, 0.0);
        if (module == 1) {
            EXPECT_GT(t.upward, 0);
        }
        if (module == 2) {
            EXPECT_GT(t.bypass, 0);
        }
    }
}

}  // namespace
}  // namespace tarno
