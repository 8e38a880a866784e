// The daily balance guard: the limits, the error mass as the sum of each
// step's residual times the step length, and what counts as having entered
// the soil.
#include <cmath>
#include <limits>
#include <string>

#include "driver/balance_guard.h"
#include "driver/driver_fixture.h"
#include "io/stop.h"

namespace tarno::testing_driver {
namespace {

TEST(BalanceGuard, StopsAboveBothLimitsOnly) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        double error, entered;  // kg/ha
        bool broken;
    };
    const Case cases[] = {
        {1.0e-3, 1.0, false},        // at the share: not above it
        {1.0000001e-3, 1.0, true},   // just above
        {-1.0000001e-3, 1.0, true},  // the sign does not matter
        {0.9e-3, 1.0, false},
        {1.0e-9, 0.0, false},        // nothing entered: the floor alone
        {1.1e-9, 0.0, true},
        {0.9e-9, 1.0e-7, false},     // 1.0E-3 of the input lies below the floor
        {2.0e-9, 1.0e-7, true},
        {nan, 1.0, true},
        {1.0e-12, nan, true},
    };
    for (const Case& k : cases)
        EXPECT_EQ(balance_broken(k.error, k.entered), k.broken) << k.error << " of " << k.entered;
}

// Runs of stand-in processes whose balance residual is fixed: every step
// books `rate` [g/cm2/d] for one compound. One entry of 1 kg/ha (1.0E-5
// g/cm2) reaches the soil: as the initial amount, a soil application or the
// wash-off of the first step, or as formation of product A1. A rate of
// -3.0E-10 creates 3.0E-5 kg/ha a day however many steps the day has: 33
// days make 9.9E-4 kg/ha, 34 make 1.02E-3 kg/ha, above 1.0E-3 of the
// 1 kg/ha, so the run stops at the end of 3 February. Days of 2.5 cm of rain
// (2.5 times the 1 cm compartment 2 holds) have three steps each; the
// report's running sum of rates would be three times as large on them.
TEST(BalanceGuard, ErrorMassIsTheResidualTimesTheStepAgainstWhatEntered) {
    enum class Entry { Initial, Applied, WashOff, Formed, None };
    struct Case {
        const char* what;
        Entry entry;
        double rate;
        bool wet;
        const char* stop_date;  // nullptr: the run ends normally
        const char* lines;      // the box's figures
    };
    const Case cases[] = {
        {"created, initial amount", Entry::Initial, -3.0e-10, false, "03.02.",
         "ERROR SINCE THE START OF THE RUN: -1.020E-03 KG/HA"},
        {"created, three steps a day", Entry::Initial, -3.0e-10, true, "03.02.",
         "ERROR SINCE THE START OF THE RUN: -1.020E-03 KG/HA"},
        {"lost, soil application", Entry::Applied, 3.0e-10, false, "03.02.",
         "ERROR SINCE THE START OF THE RUN:  1.020E-03 KG/HA"},
        {"wash-off from the crop", Entry::WashOff, -3.0e-10, true, "03.02.",
         "ENTERED THE SOIL SO FAR:           1.000E+00 KG/HA"},
        {"formation of a product", Entry::Formed, -3.0e-10, false, "03.02.",
         "THE MASS BALANCE OF PRODUCT A1 NO LONGER CLOSES"},
        // 59 days of 1.4E-5 kg/ha: 8.26E-4 kg/ha.
        {"below the share to the end", Entry::Initial, -1.4e-10, true, nullptr, ""},
        // Nothing entered: 1.5E-10 kg/ha a day passes 1.0E-9 kg/ha on day 7.
        {"the floor", Entry::None, -1.5e-15, false, "07.01.",
         "ENTERED THE SOIL SO FAR:           0.000E+00 KG/HA"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        ScratchDir dir;
        Scenario s;
        s.end_day = 28;
        s.end_month = 2;
        s.weather = {weather_year(1, 365, [&](int) { return k.wet ? 2.5 : 0.0; })};
        s.write(dir);
        Recorder rec;
        rec.record_soiltp = false;
        const int ic = k.entry == Entry::Formed ? 2 : 1;
        rec.init = [&](RunContext& c) {
            // As the initialisation leaves them: the totals start at 0.
            for (int K = 1; K <= 3; ++K) {
                c.HYDR.SOIL_WATER_CONTENT_OLD(K) = 0.25;
                for (int cc = 1; cc <= 9; ++cc) c.PEST.CONC_TOTAL_PER_WATER(cc, K) = 0.0;
            }
            // 0.25 x 1.0E-5 x 4 cm in compartment 2.
            if (k.entry == Entry::Initial) c.PEST.CONC_TOTAL_PER_WATER(1, 2) = 1.0e-5;
            if (k.entry == Entry::Formed) c.MISC.KD_FLAG(2) = 0;
        };
        auto first_step = [](const RunContext& c) {
            return c.MISC.DAY_OF_YEAR == 1 && c.MISC.STEP_END_HOUR == static_cast<int>(24 * c.MISC.TIME_STEP + 0.5);
        };
        const RunResult r = run_in(dir, &rec, [&](RunContext& ctx) {
            auto& p = ctx.driver.procs;
            p.apply_due_application = [&](RunContext& c) {
                if (k.entry == Entry::Applied && first_step(c)) {
                    c.PEST.APPLIED_TO_COMP(1) = 0.4e-5;
                    c.PEST.APPLIED_TO_COMP(3) = 0.6e-5;
                }
            };
            p.SLPEST = [&](RunContext& c) {
                const int now = c.PEST.CUR_COMPOUND;
                const bool first = first_step(c);
                c.PEST.SURF_INPUT(now) = k.entry == Entry::WashOff && now == 1 && first ? 1.0e-5 : 0.0;
                c.PEST.TOT_SOURCE(now) = k.entry == Entry::Formed && now == 2 && first ? 1.0e-5 / c.MISC.TIME_STEP : 0.0;
            };
            p.MASBAL = [&](RunContext& c) { c.PEST.PEST_BALANCE_ERROR = c.PEST.CUR_COMPOUND == ic ? k.rate : 0.0; };
        });
        if (!k.stop_date) {
            EXPECT_EQ(r.status, kExitNormal) << r.err;
            continue;
        }
        EXPECT_EQ(r.status, kExitErrorBox) << r.err;
        const std::string echo = dir.file("ECHO.TRN");
        EXPECT_NE(echo.find("AT THE END OF " + std::string(k.stop_date) + " OF SIMULATION YEAR 1:"), std::string::npos)
            << echo;
        EXPECT_NE(echo.find(k.lines), std::string::npos) << echo;
        EXPECT_NE(r.err.find(std::string("no longer closes at the end of ") + k.stop_date), std::string::npos) << r.err;
    }
}

}  // namespace
}  // namespace tarno::testing_driver
