// Rows of the exit-status table in README.md that the other program tests
// do not show: a run goes on after a warning and ends with 0, the warning
// left where the table says; a weather file without even its title line
// ends with the number reader's status 2, one that has it but ends early
// with 3. One-year runs of the example, changed one way each.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "driver/example_copy.h"
#include "io/stop.h"

namespace tarno::testing {
namespace {

struct Case {
    const char* what;
    const char* file;  // input file to change
    const char* from;  // replaced by `to`; with `from` null the file becomes `to`
    const char* to;
    int status;
    const char* err;       // held by standard error; "" for an empty one
    const char* report;    // output file that holds `mark` (null: none)
    const char* mark;
};

// A record of the time series: the day counter right-aligned in columns 1-6.
bool data_record(const std::string& line) {
    if (line.size() < 9) return false;
    const std::size_t digit = line.find_first_not_of(' ');
    if (digit == std::string::npos || digit >= 6) return false;
    return line.find_first_not_of("0123456789", digit) == 6;
}

TEST(ExitStatusProgram, WarningsEndWithZeroAndWeatherFilesByWhatTheyHold) {
    const char* weather = "weather/Y1975.MET";
    const Case cases[] = {
        // Porosity 1 - 2.2/2.65 = 0.17 below field capacity 0.26.
        {"field capacity above saturation", "EXAMPLE.SCN", "2  30.0  1.55", "2  30.0  2.20", kExitNormal, "",
         "ECHO.TRN", "EXCEEDS THE SATURATION\n          VALUE IN HORIZON  2"},
        // Porosity 1 - 2.6/2.65 = 0.019 above 0 but below field capacity 0.30.
        {"bulk density 2.6", "EXAMPLE.SCN", "1  30.0  1.45", "1  30.0  2.60", kExitNormal, "", "ECHO.TRN",
         "EXCEEDS THE SATURATION\n          VALUE IN HORIZON  1"},
        // Water flow scheme 3 moves no water; the reports keep what they
        // show, the echo's name of the scheme included.
        {"water flow scheme 3", "EXAMPLE.SCN", "150.0  1.0  30  0  0  0", "150.0  1.0  30  0  0  3", kExitNormal,
         "tarno: warning: water flow scheme 3 (SOIL_HYDRAULICS_MODULE of file \"EXAMPLE.SCN\") moves no water in the "
         "soil: the water contents stay as they start, so the water report's balance error counts the infiltration "
         "and the evapotranspiration that the soil does not take up or give\n",
         "ECHO.TRN", "restricted drainage with macropores"},
        // A first application on 20 May passes the second one's 10 May.
        {"application whose date passed", "EXAMPLE.PSM", "1  0  0\n26\n10   5   1",
         "1  0  0\n27\n20   5   1  1.00  0.0  0.0  0.30  0\n10   5   1", kExitNormal,
         "tarno: warning: application 2 (day 10, month 5, year 1, hour 0) is not made: its date passed before it "
         "was due\n",
         nullptr, nullptr},
        // Start in June: the reader drops the first application (10 May of
        // year 1) and says so, naming its line.
        {"application dropped before the start month", "TARNO.INP", "  1  1  1 31 12", "  1  1  6 31 12",
         kExitNormal,
         "tarno: warning: application in record 10 of file \"EXAMPLE.PSM\" (day 10, month 5, year 1, hour 0) is not "
         "made: it is dated before the start of the run\n",
         nullptr, nullptr},
        {"empty weather file", weather, nullptr, "", kExitIoMessage,
         "tarno: end of file \"weather/Y1975.MET\" reached reading record 1\n", nullptr, nullptr},
        {"weather file of its title alone", weather, nullptr, "Year 1975\n", kExitEarlyEnd,
         "tarno: weather file weather/Y1975.MET ended before the simulated period (after record 1)\n", nullptr,
         nullptr},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        const ExampleCopy c(1);
        if (k.from) {
            ASSERT_TRUE(c.edit(k.file, k.from, k.to));
        } else {
            ExampleCopy::write(c.dir() / k.file, k.to);
        }
        const ProgramOutcome o = c.run();
        EXPECT_EQ(o.status, k.status) << o.err;
        EXPECT_EQ(o.err, k.err);
        if (k.report) {
            EXPECT_NE(c.file(k.report).find(k.mark), std::string::npos);
        }
        // Only a normal end closes the time series: an empty record after
        // its last data record.
        const std::vector<std::string> plot = ExampleCopy::split(c.file("PLOT.TRN"));
        EXPECT_EQ(plot.size() >= 2 && plot.back() == " " && data_record(plot[plot.size() - 2]),
                  k.status == kExitNormal);
    }
}

}  // namespace
}  // namespace tarno::testing
