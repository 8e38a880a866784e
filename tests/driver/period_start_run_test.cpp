// The storage a pesticide report period starts from, over three years of the
// example with a daily block every day, run in this process: the previous
// storage of every compartment of every block is the current storage the
// block of the day before showed, kinetic pool included, also on the
// tillage days, where the ploughing empties the kinetic pool of the
// substance (which has kinetic sites) before the day's first transport step.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "driver/driver_fixture.h"
#include "driver/example_fixture.h"
#include "io/stop.h"
#include "state/clock.h"

namespace tarno {
namespace {

using namespace tarno::testing_driver;

struct Watch {
    // Per compound, the current storages of the last block written [kg/ha].
    std::vector<double> current[NCOMPOUNDS + 1];
    double core[NCOMPOUNDS + 1] = {};
    int days = 0, tillage_days = 0, tillage_days_with_pool = 0;
    double worst = 0.0, worst_core = 0.0;  // largest relative differences
};

TEST(PeriodStartOfTheExample, EachDayStartsFromTheStorageTheDayBeforeEnded) {
    ScratchDir dir;
    fs::copy(TARNO_EXAMPLES, dir.run(), fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    keep_years(dir.run(), 3);
    auto scn = split_lines(read_file(dir.run() / "EXAMPLE.SCN"));
    int options = 0;
    for (auto& l : scn) {
        const auto at = l.find("PEST    MNTH");
        if (at == std::string::npos) continue;
        l.replace(at, 12, "PEST     DAY");
        ++options;
    }
    ASSERT_EQ(options, 1);
    write_file(dir.run() / "EXAMPLE.SCN", join_lines(scn));

    auto w = std::make_shared<Watch>();
    RunResult r = run_in(dir, nullptr, [&](RunContext& ctx) {
        auto outpst = ctx.driver.procs.OUTPST;
        ctx.driver.procs.OUTPST = [=](RunContext& c, Arr<double, 1, 9>& leached) {
            outpst(c, leached);
            const int ic = c.PEST.CUR_COMPOUND;
            const int n = c.HYDR.NCOM2;
            auto& before = w->current[ic];
            if (first_step_of_day_report(c) && !before.empty()) {
                double previous = 0.0;
                for (int i = 1; i <= n; ++i) {
                    const double p = c.ACCUM.PEST_STOR_PREV_DAY(ic, i);
                    previous += p;
                    // The two sides are formed from the same state in a
                    // different order (the equilibrium part per water times
                    // the water content, against the concentration times the
                    // storage factor): a few units of the last place.
                    const double scale = std::max(std::fabs(before[i]), 1e-6 * w->core[ic]);
                    if (scale > 0.0) w->worst = std::max(w->worst, std::fabs(p - before[i]) / scale);
                }
                if (w->core[ic] > 0.0)
                    w->worst_core = std::max(w->worst_core, std::fabs(previous - w->core[ic]) / w->core[ic]);
                if (ic == 1) {
                    ++w->days;
                    const int tilled = c.fate.TILLED_COMPARTMENTS;
                    w->tillage_days += tilled > 0;
                    bool pool = false;
                    for (int i = 1; i <= tilled; ++i) pool = pool || c.fate.POOL_BEFORE_TILLAGE(1, i) > 0.0;
                    w->tillage_days_with_pool += pool;
                }
            }
            if (c.MISC.STEP_END_HOUR == 24) {
                before.assign(n + 1, 0.0);
                w->core[ic] = 0.0;
                for (int i = 1; i <= n; ++i) {
                    before[i] = c.report.PEST_STORAGE_NOW(i);
                    w->core[ic] += before[i];
                }
            }
        };
    });
    ASSERT_EQ(r.status, kExitNormal) << r.err;
    EXPECT_EQ(w->days, 365 + 366 + 365 - 1);  // every day after the first
    // The ploughing before each sowing; after the first application the
    // substance's kinetic pool holds something when it comes.
    EXPECT_GE(w->tillage_days, 3);
    EXPECT_GE(w->tillage_days_with_pool, 2);
    EXPECT_LT(w->worst, 1e-12);
    EXPECT_LT(w->worst_core, 1e-12);
}

}  // namespace
}  // namespace tarno
