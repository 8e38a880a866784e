// A fault of the program itself (never an input error) ends the run in order
// with exit status 4 and one line on standard error.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "driver/example_fixture.h"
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

// A whole run of the example (its first year) in this process, then a fresh
// context: the fresh context holds the stored initial values although the
// run changed them in its own context, and a second run in a fresh copy of
// the example writes the same files byte for byte.
TEST(RunProgram, TwoRunsInOneProcess) {
    const char* outputs[] = {"ECHO.TRN", "WASSER.TRN", "CHEM.TRN",    "CHEM_A1.TRN",  "CHEM_A2.TRN",
                             "KONZCHEM.TRN", "KONZC_A1.TRN", "KONZC_A2.TRN", "PLNTPEST.trn", "PLOT.TRN"};
    const auto before = make_context();
    std::vector<std::string> first;
    for (int run = 1; run <= 2; ++run) {
        SCOPED_TRACE("run " + std::to_string(run));
        ScratchDir dir;
        fs::copy(TARNO_EXAMPLES, dir.run(), fs::copy_options::recursive | fs::copy_options::overwrite_existing);
        keep_years(dir.run(), 1);
        RunResult r = run_in(dir, nullptr);
        ASSERT_EQ(r.status, kExitNormal) << r.err;
        // Fields the run moved away from their initial values, as a context
        // made before the run holds them; a context made after it holds them
        // too.
        const std::pair<const char*, std::function<double(const RunContext&)>> fields[] = {
            {"YEAR_INDEX", [](const RunContext& c) { return double(c.MISC.YEAR_INDEX); }},
            {"NCOM2", [](const RunContext& c) { return double(c.HYDR.NCOM2); }},
            {"KD(1,2)", [](const RunContext& c) { return c.PEST.KD(1, 2); }},
            {"APPLIED_FLAG", [](const RunContext& c) { return double(c.PEST.APPLIED_FLAG); }},
            {"CONC_SOLUTION(1,2)", [](const RunContext& c) { return c.PEST.CONC_SOLUTION(1, 2); }},
            {"SOIL_WATER_CONTENT(2)", [](const RunContext& c) { return c.HYDR.SOIL_WATER_CONTENT(2); }},
            {"LEACH_OUT_SUM_YEAR(1,5)", [](const RunContext& c) { return c.ACCUM.LEACH_OUT_SUM_YEAR(1, 5); }},
            {"PEST_BALANCE_ERROR_CUM(1)", [](const RunContext& c) { return c.PEST.PEST_BALANCE_ERROR_CUM(1); }},
        };
        const auto fresh = make_context();
        for (const auto& [name, get] : fields) {
            EXPECT_NE(get(*r.ctx), get(*before)) << name << " kept its initial value in the run";
            EXPECT_EQ(get(*fresh), get(*before)) << name;
        }
        for (std::size_t i = 0; i < std::size(outputs); ++i) {
            const std::string text = dir.file(outputs[i]);
            if (run == 1) {
                ASSERT_FALSE(text.empty()) << outputs[i];
                first.push_back(text);
            } else {
                EXPECT_TRUE(text == first[i]) << outputs[i] << " differs in the second run";
            }
        }
    }
}

}  // namespace
}  // namespace tarno::testing_driver
