#include <gtest/gtest.h>

#include <thread>

#include "driver/annual.h"
#include "driver_fixture.h"
#include "io/stop.h"
#include "report/report.h"

namespace tarno {
namespace {

using namespace testing_driver;

TEST(Percentile, EightiethOfTwentyEvaluatedYears) {
    struct Case { const char* what; std::vector<double> years; double want; };
    std::vector<double> one_to_twenty, equal(20, 0.1);
    for (int i = 1; i <= 20; ++i) one_to_twenty.push_back(i);
    std::vector<double> shuffled = {5, 17, 1, 20, 9, 3, 16, 2, 14, 8, 11, 19, 4, 13, 7, 18, 6, 12, 10, 15};
    const Case cases[] = {
        {"years 7 to 26 of 1 to 20", one_to_twenty, 16.5},
        {"same, in any order", shuffled, 16.5},
        {"10 years", {1.1, 2.2, 3.3, 4.4}, 0.550000011920929},
        {"twenty equal values", equal, 0.10000000074505806},
        {"six years or fewer", {}, 0.0},
    };
    for (const auto& k : cases) {
        auto ctx = make_context();
        for (std::size_t n = 0; n < k.years.size(); ++n) ctx->driver.ANNUAL_LEACH_CONC(2, n + 1) = k.years[n];
        ctx->driver.ANNUAL_LEACH_CONC(2, 21) = 1000.0;  // year 27 and later do not count
        compute_percentiles(*ctx);
        EXPECT_EQ(ctx->driver.PERCENTILE_80_CONC(2), k.want) << k.what;
        EXPECT_EQ(ctx->driver.PERCENTILE_80_CONC(1), 0.0) << k.what;
    }
}

TEST(AnnualConcentration, LeachedOverPercolation) {
    auto ctx = make_context();
    auto& d = ctx->driver;
    ctx->MISC.KD_FLAG(1) = 0;
    ctx->MISC.KD_FLAG(2) = 1;
    d.ANNUAL_LEACHED(1) = 0.002;
    d.ANNUAL_LEACHED(2) = 0.5;
    d.ANNUAL_LEACHED(3) = 0.5;  // absent compound
    d.ANNUAL_PERCOLATION = 25.0;
    ctx->MISC.YEAR_INDEX = 9;
    annual_concentrations(*ctx);
    EXPECT_EQ(d.ANNUAL_LEACH_CONC(1, 3), 10000.0 * 0.002 * (1.0 / 25.0));
    EXPECT_EQ(d.ANNUAL_LEACH_CONC(2, 3), 200.0);
    EXPECT_EQ(d.ANNUAL_LEACH_CONC(3, 3), 0.0);
    d.ANNUAL_PERCOLATION = 0.0;
    ctx->MISC.YEAR_INDEX = 10;
    annual_concentrations(*ctx);
    EXPECT_EQ(d.ANNUAL_LEACH_CONC(1, 4), 0.0);
}

TEST(SummaryRecord, ExactBytes) {
    auto ctx = make_context();
    ctx->CHAR.SUBSTANCE_FILE_NAME = "subst.txt";
    ctx->CHAR.SCENARIO_FILE_NAME = "scen.txt";
    auto& a = ctx->ACCUM;
    a.POTENTIAL_ET_SUM_LONGTERM = 1.5;
    a.PRECIPITATION_SUM_LONGTERM = 3.0;
    a.IRRIGATION_SUM_LONGTERM = 4.5;
    a.RUNOFF_SUM_LONGTERM = 6.0;
    a.ET_SUM_LONGTERM = 7.5;
    a.PERC_EVAL_SUM_LONGTERM = 9.0;
    a.PERC_BOTTOM_SUM_LONGTERM = 10.5;
    const double p[9] = {16.5, 0.550000011920929, 0.10000000074505806, 0.0, 1234567.0, 0.05, 99999.9, 1e-3, 12.34567};
    for (int i = 1; i <= 9; ++i) ctx->driver.PERCENTILE_80_CONC(i) = p[i - 1];
    EXPECT_EQ(summary_record(*ctx),
              "subst.txt\tscen.txt     1.500\t     3.000\t     4.500\t     6.000\t     7.500\t     9.000\t"
              "    10.500\t  16.500    \t 0.55000    \t 0.10000    \t  0.0000    \t 0.12346E+07\t 0.50000E-01\t"
              " 0.10000E+06\t 0.10000E-02\t  12.346    \n");
}

TEST(SummaryRecord, AppendedAfterALineEndInOneLockedWrite) {
    ScratchDir dir;
    const std::string path = (dir.root() / "summary.TRN").string();
    write_file(path, "earlier record without line end");
    append_summary_record(path, "first\n");
    append_summary_record(path, "second\n");
    EXPECT_EQ(read_file(path), "earlier record without line end\nfirst\nsecond\n");

    // Runs in parallel neither tear nor lose records.
    const std::string other = (dir.root() / "parallel.TRN").string();
    std::vector<std::thread> runs;
    const std::string record = std::string(3000, 'x') + "\n";
    for (int t = 0; t < 8; ++t)
        runs.emplace_back([&] {
            for (int i = 0; i < 25; ++i) append_summary_record(other, record);
        });
    for (auto& t : runs) t.join();
    std::string all = read_file(other);
    std::string want;
    for (int i = 0; i < 200; ++i) want += record;
    EXPECT_EQ(all, want);

    EXPECT_THROW(append_summary_record((dir.root() / "no" / "such" / "dir").string(), "x\n"), Stop);
}

// Years 7 and later take the annual results the reports hand back on the
// last step of 31 December; the run ends with the percentile in the summary
// record and the closing record of the time series.
TEST(AnnualConcentration, TenYearRunWritesTheSummary) {
    ScratchDir dir;
    Scenario s;
    s.tag = "Version";
    s.num_years = 10;
    for (int y = 1; y <= 10; ++y) s.weather.push_back(weather_year(y + 80, (y + 80) % 4 == 0 ? 366 : 365));
    s.write(dir);
    write_file(dir.root() / "summary.TRN", "record of an earlier run");
    Recorder rec;
    rec.record_soiltp = false;
    rec.init = [](RunContext& c) { c.MISC.KD_FLAG(2) = 0; };
    rec.on_outpst = [](RunContext& c, Arr<double, 1, 9>& leached) {
        if (c.MISC.STEP_END_HOUR == 24 && c.MISC.MONTH == 12 && c.MISC.DAY_OF_MONTH == 31)
            leached(c.PEST.CUR_COMPOUND) = 0.001 * c.MISC.YEAR_INDEX * c.PEST.CUR_COMPOUND;
    };
    rec.on_outhyd = [](RunContext& c, double& perc) {
        if (c.MISC.STEP_END_HOUR == 24 && c.MISC.MONTH == 12 && c.MISC.DAY_OF_MONTH == 31) perc = 20.0;
    };
    RunResult r = run_in(dir, &rec);
    ASSERT_EQ(r.status, kExitNormal) << r.err;
    // Years 7 to 10: 3.5, 4, 4.5 and 5 ug/L of compound 1, twice that of
    // compound 2; the percentile is half the fourth largest of twenty, year 7's.
    const auto& d = r.ctx->driver;
    EXPECT_EQ(d.PERCENTILE_80_CONC(1),
              static_cast<double>(static_cast<float>(10000.0 * (0.001 * 7 * 1) * (1.0 / 20.0))) * 0.5);
    EXPECT_EQ(d.PERCENTILE_80_CONC(3), 0.0);
    const std::string summary = read_file(dir.root() / "summary.TRN");
    ASSERT_EQ(summary.substr(0, 25), "record of an earlier run\n");
    EXPECT_EQ(summary.substr(25, 19), "subst.dat\tscen.dat ");
    EXPECT_NE(summary.find("\t  1.7500    \t  3.5000    \t  0.0000    \t"), std::string::npos) << summary;
    const std::string plot = dir.file("PLOT.TRN");
    EXPECT_EQ(plot.substr(plot.size() - 3), "\n \n");
}

// A plain run of ten years that selects neither report: the pesticide and
// water reports still hand back the year's leaching (1e-7 g/cm2 per day out
// of the evaluation compartment, 365 or 366 x 0.01 kg/ha) and percolation
// (0.1 cm per day), so years 7 to 10 have 10000 x 3.65 / 36.5 = 1000 ug/L
// and the percentile is half the fourth largest of twenty: 500.
TEST(AnnualConcentration, ReportsHandBackTheYearWhateverTheOutputOptions) {
    ScratchDir dir;
    Scenario s;
    s.num_years = 10;
    for (int y = 1; y <= 10; ++y) s.weather.push_back(weather_year(y + 80, (y + 80) % 4 == 0 ? 366 : 365));
    s.write(dir);
    Recorder rec;
    rec.record_soiltp = false;
    rec.init = [](RunContext& c) {
        c.MISC.EVAL_DEPTH_COMPARTMENT = 2;
        c.HYDR.WATER_INFLOW(3) = 0.1;
        c.PEST.ADV_FLUX(1, 2) = 1e-7;
    };
    rec.on_outpst = [](RunContext& c, Arr<double, 1, 9>& leached) { OUTPST(c, leached); };
    rec.on_outhyd = [](RunContext& c, double& perc) { OUTHYD(c, perc); };
    RunResult r = run_in(dir, &rec);
    ASSERT_EQ(r.status, kExitNormal) << r.err;
    const auto& d = r.ctx->driver;
    EXPECT_NEAR(d.ANNUAL_LEACHED(1), 3.65, 1e-12);
    EXPECT_NEAR(d.ANNUAL_PERCOLATION, 36.5, 1e-12);
    EXPECT_NEAR(d.PERCENTILE_80_CONC(1), 500.0, 1e-4);
}

}  // namespace
}  // namespace tarno
