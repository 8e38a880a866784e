// The summary record takes its percentiles partly in single precision: an
// annual concentration beyond that range would print as Infinity. The run
// stops with a box instead, appends nothing and writes no closing record of
// the time series.
#include <string>

#include "driver/driver_fixture.h"
#include "io/stop.h"

namespace tarno::testing_driver {
namespace {

TEST(SummaryRange, APercentileBeyondTheSinglePrecisionRangeIsNotAppended) {
    for (const double conc : {1.0e38, 1.0e39}) {
        SCOPED_TRACE(conc);
        ScratchDir dir;
        Scenario s;
        s.tag = "Version";
        s.end_day = 5;
        s.end_month = 1;
        s.weather = {weather_year(81, 365)};
        s.write(dir);
        write_file(dir.root() / "summary.TRN", "record of an earlier run\n");
        Recorder rec;
        rec.record_soiltp = false;
        // Four evaluated years of the concentration: it is the fourth largest,
        // which the percentile takes in single precision.
        rec.init = [&](RunContext& c) {
            for (int n = 1; n <= 4; ++n) c.driver.ANNUAL_LEACH_CONC(2, n) = conc;
        };
        const RunResult r = run_in(dir, &rec);
        const std::string summary = read_file(dir.root() / "summary.TRN");
        const std::string plot = dir.file("PLOT.TRN");
        if (conc < 3.0e38) {
            EXPECT_EQ(r.status, kExitNormal) << r.err;
            EXPECT_NE(summary.find("0.50000E+38"), std::string::npos) << summary;
            continue;
        }
        EXPECT_EQ(r.status, kExitErrorBox);
        EXPECT_EQ(summary, "record of an earlier run\n");
        EXPECT_NE(plot.substr(plot.size() - 3), "\n \n");
        const std::string echo = dir.file("ECHO.TRN");
        EXPECT_NE(echo.find("THE 80TH PERCENTILE OF THE ANNUAL LEACHATE CONCENTRATIONS OF COMPOUND 2 (UG/L)"),
                  std::string::npos)
            << echo;
        EXPECT_NE(echo.find("summary.TRN:"), std::string::npos) << echo;
        EXPECT_NE(r.err.find("compound 2 is not finite"), std::string::npos) << r.err;
    }
}

}  // namespace
}  // namespace tarno::testing_driver
