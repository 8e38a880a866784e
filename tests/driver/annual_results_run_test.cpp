// The long-term result of the whole 26-year example, run in this process in
// the plain mode: the annual leached amounts and percolations the reports
// hand back, the annual concentrations of years 7 to 26 and their 80th
// percentile, against the values the reports print.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "driver/driver_fixture.h"
#include "io/stop.h"
#include "report/printed_report.h"

namespace tarno {
namespace {

using namespace tarno::testing_driver;
using tarno::testing::PesticideBlock;
using tarno::testing::Printed;

// What the driver holds after the last step of each year.
struct YearEnd {
    Arr<double, 1, 9> leached{};
    double percolation = 0.0;
};

// The 80th percentile of twenty annual concentrations: the mean of the
// fourth largest, rounded to single precision, and the fifth largest.
double percentile_80(std::vector<double> c) {
    std::sort(c.begin(), c.end(), [](double a, double b) { return a > b; });
    return (c[4] + static_cast<double>(static_cast<float>(c[3]))) * 0.5;
}

TEST(AnnualResultsOfTheExample, HandedBackAsPrintedAndTheirPercentile) {
    ScratchDir dir;
    fs::copy(TARNO_EXAMPLES, dir.run(), fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    auto years = std::make_shared<std::vector<YearEnd>>();
    RunResult r = run_in(dir, nullptr, [&](RunContext& ctx) {
        auto outhyd = ctx.driver.procs.OUTHYD;
        ctx.driver.procs.OUTHYD = [=](RunContext& c, double& perc) {
            outhyd(c, perc);
            const auto& m = c.MISC;
            if (m.STEP_END_HOUR == 24 && m.DAY_OF_YEAR == m.CUM_DAYS(m.LEAP_INDEX, 13))
                years->push_back({c.driver.ANNUAL_LEACHED, c.driver.ANNUAL_PERCOLATION});
        };
    });
    ASSERT_EQ(r.status, kExitNormal) << r.err;
    const RunContext& ctx = *r.ctx;
    ASSERT_FALSE(ctx.MISC.SHELL_MODE_TAG == "Version");  // the plain mode
    ASSERT_EQ(years->size(), 26u);
    const int eval = ctx.MISC.EVAL_DEPTH_COMPARTMENT;
    ASSERT_EQ(eval, 21);

    // The percolation handed back is the water report's annual leaching
    // output of the evaluation compartment.
    const auto water = testing::annual_water_leaching(dir.file("WASSER.TRN"));
    ASSERT_EQ(water.size(), 26u);
    for (int y = 1; y <= 26; ++y) {
        const Printed& p = water[y - 1][eval - 1];
        EXPECT_NEAR((*years)[y - 1].percolation, p.value, p.half) << "year " << y;
    }

    const struct {
        int ic;
        const char* file;
    } compounds[] = {{1, "CHEM.TRN"}, {2, "CHEM_A1.TRN"}, {6, "CHEM_A2.TRN"}};
    for (const auto& k : compounds) {
        SCOPED_TRACE(k.file);
        ASSERT_GE(ctx.MISC.KD_FLAG(k.ic), 0);
        std::vector<PesticideBlock> annual;
        for (auto& b : testing::pesticide_blocks(dir.file(k.file)))
            if (b.kind == "ANNUAL") annual.push_back(b);
        ASSERT_EQ(annual.size(), 26u);

        // The leached amount handed back is the annual leaching output
        // printed for the evaluation compartment.
        std::vector<double> exact, from_print;
        double print_error = 0.0;  // the largest effect of the print precision on one concentration
        for (int y = 1; y <= 26; ++y) {
            const testing::SoilRow& row = annual[y - 1].rows[eval - 1];
            ASSERT_EQ(row.compartment, eval);
            const YearEnd& e = (*years)[y - 1];
            EXPECT_NEAR(e.leached(k.ic), row.leaching_output.value, row.leaching_output.half) << "year " << y;
            if (y < 7) continue;
            // Annual concentrations [ug/L]: 10000 x kg/ha over cm.
            exact.push_back(10000.0 * e.leached(k.ic) / e.percolation);
            const Printed& p = water[y - 1][eval - 1];
            const double c = 10000.0 * row.leaching_output.value / p.value;
            from_print.push_back(c);
            print_error = std::max(print_error, c * (row.leaching_output.half / row.leaching_output.value +
                                                     p.half / (p.value - p.half)) * 1.001);
        }
        ASSERT_EQ(exact.size(), 20u);
        // The driver's percentile from the values handed back, and from the
        // printed ones to their precision (the fifth largest of values each
        // off by at most e is off by at most e from the fifth largest).
        const double p80 = ctx.driver.PERCENTILE_80_CONC(k.ic);
        EXPECT_GT(p80, 0.0);
        EXPECT_NEAR(p80, percentile_80(exact), 1e-12 * p80);
        EXPECT_NEAR(p80, percentile_80(from_print), print_error + 1e-7 * p80);
    }
    // Compounds that are absent have no annual concentrations.
    for (int ic : {3, 4, 5, 7, 8, 9}) EXPECT_EQ(ctx.driver.PERCENTILE_80_CONC(ic), 0.0) << ic;
}

}  // namespace
}  // namespace tarno
