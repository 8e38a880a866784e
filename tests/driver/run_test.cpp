// A fault of the program itself (never an input error) ends the run in order
// with exit status 4 and one line on standard error.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "driver/run.h"
#include "driver_fixture.h"
#include "io/format.h"
#include "io/stop.h"

namespace tarno::testing_driver {
namespace {

TEST(RunProgram, AFaultOfTheProgramEndsWithStatusFour) {
    struct Case {
        const char* what;
        std::function<void(RunContext&)> fault;
        const char* err;
    };
    const Case cases[] = {
        {"index out of range", [](RunContext& c) { c.PEST.APP_HOUR(0) = 1; },
         "tarno: index 0 outside 1 to 10000\n"},
        {"an item that does not suit its edit descriptor",
         [](RunContext&) {
             const io::Layout integer{"(I5)"};
             io::format(integer, {1.5});
         },
         "tarno: internal error: layout \"(I5)\": item 1 does not suit edit descriptor I\n"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        ScratchDir dir;
        Scenario s;
        s.weather = {weather_year(1, 365)};
        s.write(dir);
        Recorder rec;
        rec.on_hydrol = k.fault;
        RunResult r = run_in(dir, &rec);
        EXPECT_EQ(r.status, kExitInternal);
        EXPECT_EQ(r.err, k.err);
        // The fault struck in the first step, after the first day's crop growth.
        EXPECT_EQ(rec.plgrow_days.size(), 1u);
        EXPECT_EQ(rec.count("HYDROL"), 1);
    }
}

}  // namespace
}  // namespace tarno::testing_driver
