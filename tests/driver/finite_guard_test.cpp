// The end-of-day guard: a quantity that is not finite stops the run with the
// box naming date, quantity and compartment, and status 1.
#include <cmath>
#include <limits>

#include "driver/driver_fixture.h"
#include "driver/finite_guard.h"
#include "io/stop.h"

namespace tarno::testing_driver {
namespace {

// Each case runs ten January days and puts one non-finite value into the state during day 3. It
// checks the stop status, the last day plant growth saw, and the wording on ECHO.TRN and standard
// error.
TEST(FiniteGuard, TheFirstNonFiniteQuantityOfADayStopsTheRun) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    struct Case {
        const char* what;
        std::function<void(RunContext&)> spoil;
        // The phrase the echo box must hold to name the spoiled quantity and where it sits.
        const char* names;
    };
    const Case cases[] = {
        {"water content", [&](RunContext& c) { c.HYDR.SOIL_WATER_CONTENT(2) = nan; },
         "SOIL_WATER_CONTENT IN COMPARTMENT 2"},
        {"soil temperature", [&](RunContext& c) { c.HYDR.SOIL_TEMPERATURE(3) = -inf; },
         "SOIL_TEMPERATURE IN COMPARTMENT 3"},
        {"snow pack", [&](RunContext& c) { c.HYDR.SNOW_PACK = inf; }, "SNOW_PACK OF THE COLUMN"},
        {"concentration", [&](RunContext& c) { c.PEST.CONC_TOTAL_PER_WATER(1, 1) = nan; },
         "CONC_TOTAL_PER_WATER OF COMPOUND 1 IN COMPARTMENT 1"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        // Each case gets a fresh directory, so one case cannot read the ECHO.TRN left by another.
        ScratchDir dir;
        Scenario s;
        s.end_day = 10;
        s.end_month = 1;
        // A full year of weather covers the ten-day run, so the spoiled day 3 always lies inside
        // it.
        s.weather = {weather_year(1, 365)};
        s.write(dir);
        Recorder rec;
        // Spoiled during 3 January: days 1 and 2 end normally.
        rec.on_hydrol = [&](RunContext& c) {
            if (c.MISC.DAY_OF_YEAR == 3) k.spoil(c);
        };
        RunResult r = run_in(dir, &rec);
        EXPECT_EQ(r.status, kExitErrorBox) << r.err;
        // Day 3 is the last day plant growth recorded, so the run stops before day 4.
        EXPECT_EQ(rec.plgrow_days.back(), 3);
        const std::string echo = dir.file("ECHO.TRN");
        EXPECT_NE(echo.find(k.names), std::string::npos) << echo;
        EXPECT_NE(echo.find("AT THE END OF 03.01. OF SIMULATION YEAR 1"), std::string::npos) << echo;
        EXPECT_NE(r.err.find("is not finite at the end of 03.01."), std::string::npos) << r.err;
    }
}

TEST(FiniteGuard, AnAbsentCompoundIsNotJudged) {
    auto ctx = make_context();
    small_soil(*ctx);
    // With KD_FLAG(2) at -1, the NaN concentration of compound 2 must not throw.
    ctx->MISC.KD_FLAG(2) = -1;
    ctx->PEST.CONC_TOTAL_PER_WATER(2, 1) = std::numeric_limits<double>::quiet_NaN();
    EXPECT_NO_THROW(check_day_finite(*ctx));
}

}  // namespace
}  // namespace tarno::testing_driver
