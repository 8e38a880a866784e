// The water balance of every step of whole program runs: the example
// scenario for three years under each water-flow scheme, with erosion, with
// macropores on the capacity scheme, with an irrigated crop, on a field
// without crop periods, and with days of hourly weather records among the
// daily ones. The driver cuts the days
// into steps, adds the weekly irrigation and grows the crops; the residual of
// each step (input less runoff, evaporation, percolation and the change of
// the stores) must be zero to rounding.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "driver/driver_fixture.h"
#include "driver/example_fixture.h"
#include "water/water_balance.h"

namespace tarno {
namespace {

using namespace tarno::testing_driver;

struct Variant {
    const char* name;
    int scheme;
    bool erosion;
    const char* macropores;  // depth, threshold and fraction, or null
    bool hourly;
    bool bare = false;  // no crop periods: the field stays under its initial crop
};

struct Tally {
    double worst = 0.0;
    int steps = 0, sub_daily = 0, hourly = 0, snowfall = 0, melt = 0, runoff = 0, bypass = 0,
        irrigation = 0, sediment = 0;
};

void prepare_example(const ScratchDir& dir, const Variant& v) {
    fs::copy(TARNO_EXAMPLES, dir.run(), fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    keep_years(dir.run(), 3);
    if (v.hourly) hourly_days(dir.run());
    auto lines = split_lines(read_file(dir.run() / "EXAMPLE.SCN"));
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (lines[i].rfind("150.0  1.0  30", 0) == 0)
            lines[i] = "150.0  1.0  30  0  0  " + std::to_string(v.scheme);
        else if (lines[i].rfind("2  0.25  120.0", 0) == 0)
            lines[i].replace(lines[i].find("0  0  1  1.05"), 1, "1");  // the maize is irrigated
        else if (v.macropores && lines[i].rfind("1  2.0  0.0  0.0", 0) == 0)
            lines[i] = std::string("1  2.0  0.0  0.0  ") + v.macropores;
    }
    if (v.bare) {
        // The count of crop periods and their rotation records.
        const auto count = std::find(lines.begin(), lines.end(), "26");
        ASSERT_NE(count, lines.end());
        count->assign("0");
        lines.erase(count + 1, count + 27);
    }
    // Erosion on with the variant's parameters, or off: the erosion record
    // follows the erosion flag only when the flag is 1.
    if (lines[2] == "1") lines.erase(lines.begin() + 3);
    lines[2] = v.erosion ? "1" : "0";
    if (v.erosion) lines.insert(lines.begin() + 3, "0.3  1.0  1.0  1.0  2.0");
    write_file(dir.run() / "EXAMPLE.SCN", join_lines(lines));
}

// Wraps the surface-water routine and the water-flow schemes of the run so
// that every step's residual is taken.
void watch_the_water(RunContext& ctx, const std::shared_ptr<Tally>& tally) {
    auto& procs = ctx.driver.procs;
    auto snapshot = std::make_shared<test::WaterSnapshot>();
    auto hydrol = procs.HYDROL;
    procs.HYDROL = [=](RunContext& c) {
        *snapshot = test::water_snapshot(c);
        hydrol(c);
    };
    auto after_flow = [=](DriverProcs::Proc flow) {
        return [=](RunContext& c) {
            flow(c);
            Tally& t = *tally;
            t.worst = std::max(t.worst, std::fabs(test::water_residual(c, *snapshot)));
            ++t.steps;
            if (c.MISC.TIME_STEP < 0.9) ++t.sub_daily;
            if (c.MISC.HOURLY_WEATHER != 0) ++t.hourly;
            if (c.MET.SNOWFALL > 0.0) ++t.snowfall;
            if (c.HYDR.SNOW_MELT > 0.0) ++t.melt;
            if (c.HYDR.RUNOFF_DEPTH > 0.0) ++t.runoff;
            if (c.HYDR.MACROPORE_FLOW_TOTAL > 0.0) ++t.bypass;
            if (c.MET.IRRIGATION > 0.0) ++t.irrigation;
        };
    };
    procs.HYDR1 = after_flow(procs.HYDR1);
    procs.HYDR2 = after_flow(procs.HYDR2);
    procs.HYDR3 = after_flow(procs.HYDR3);
    auto erosion = procs.EROSN;
    procs.EROSN = [=](RunContext& c) {
        erosion(c);
        if (c.HYDR.SEDIMENT_YIELD > 0.0) ++tally->sediment;
    };
}

TEST(WaterBalanceOfTheRun, EveryStepClosesUnderEachScheme) {
    const Variant variants[] = {
        {"capacity flow", 0, false, nullptr, false},
        {"drainage flow, erosion, hourly days", 1, true, nullptr, true},
        {"capacity flow with macropores, hourly days", 2, false, "30.0  0.5  0.3", true},
        {"macropores below the column", 2, true, "400.0  0.2  0.5", false},
        {"no crop periods, runoff by the erosion", 0, true, nullptr, false, true},
    };
    for (const Variant& v : variants) {
        ScratchDir dir;
        prepare_example(dir, v);
        auto tally = std::make_shared<Tally>();
        RunResult r = run_in(dir, nullptr, [&](RunContext& ctx) { watch_the_water(ctx, tally); });
        ASSERT_EQ(r.status, kExitNormal) << v.name << "\n" << r.err;
        const Tally& t = *tally;
        EXPECT_LT(t.worst, 1e-12) << v.name;
        // The runs really went through what the balance is to cover.
        EXPECT_GT(t.steps, 3 * 365) << v.name;
        EXPECT_GT(t.sub_daily, 0) << v.name;
        EXPECT_GT(t.snowfall, 0) << v.name;
        EXPECT_GT(t.melt, 0) << v.name;
        EXPECT_GT(t.runoff, 0) << v.name;
        // The drainage scheme keeps water above field capacity, so its root
        // zone never lacks the 1.5 cm that starts an irrigation; the initial
        // crop is not irrigated.
        if (v.scheme != 1 && !v.bare) {
            EXPECT_GT(t.irrigation, 0) << v.name;
        }
        EXPECT_EQ(t.hourly > 0, v.hourly) << v.name;
        EXPECT_EQ(t.bypass > 0, v.scheme == 2) << v.name;
        EXPECT_EQ(t.sediment > 0, v.erosion) << v.name;
    }
}

}  // namespace
}  // namespace tarno
