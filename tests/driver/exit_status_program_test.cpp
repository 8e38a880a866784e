// Rows of the exit-status table in README.md that the other program tests
// do not show: a run goes on after a warning and ends with 0, the warning
// left where the table says (or none, where the run has nothing to warn
// about), its reports showing what the run made of the input; a weather
// file without even its title line ends with the number reader's status 2,
// one that has it but ends early with 3. Runs of the example (one year
// unless the row says), changed one way each.
#include <gtest/gtest.h>

#include <filesystem>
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
    std::vector<Edit> more = {};  // further changes of the input files
    int years = 1;
};

// The application part of the example's substance file: the control
// record, the count and the 26 records.
std::string example_applications() {
    const std::string psm = read_file(std::filesystem::path(TARNO_EXAMPLES) / "EXAMPLE.PSM");
    const std::size_t from = psm.find("1  0  0\n26\n");
    return psm.substr(from, psm.find("\n2  0.0\n") + 1 - from);
}

// A record of the time series: the day counter right-aligned in columns 1-6.
bool data_record(const std::string& line) {
    if (line.size() < 9) return false;
    const std::size_t digit = line.find_first_not_of(' ');
    if (digit == std::string::npos || digit >= 6) return false;
    return line.find_first_not_of("0123456789", digit) == 6;
}

TEST(ExitStatusProgram, WarningsEndWithZeroAndWeatherFilesByWhatTheyHold) {
    const char* weather = "weather/Y1975.MET";
    const std::string applications = example_applications();
    // Date mode 9 with one application: its crop event does not happen
    // (nothing emerges in year 3); an offset that reaches two years past
    // the emergence on 25 April (day 115) of year 1; one that reaches before
    // 1 January of year 1.
    const std::string unmet = "1  9  9\n1\n0  0  3  1.00  0.0  0.0  0.30  0\n";
    const std::string far_ahead = "1  9  9\n1\n800  0  1  1.00  0.0  0.0  0.30  0\n";
    const std::string before_year_1 = "1  9  9\n1\n-120  0  1  1.00  0.0  0.0  0.30  0\n";
    // Date mode 9, a replacing list whose record gives no year: the year of
    // the default list's record as written, 1; offset 400 from the
    // emergence on day 115: day 150 of year 2, 30 May.
    const std::string replaced_year =
        "2  9  9\n1\n400  0  1  1.00  0.0  0.0  0.30  0\n  1\n400  0  /\n";
    // 10 May of year 29 before 25 May of year 2: the run waits for year 29.
    const std::string out_of_order = "1  0  0\n3\n10   5   1  1.00  0.0  0.0  0.30  0\n"
                                     "10   5  29  1.00  0.0  0.0  0.30  0\n25   5   2  1.00  0.0  0.0  0.30  0\n";
    // The default list's last record (line 35) on 25 June, and a replacing
    // list after it.
    const char* last_record = "25   5  26  1.00  0.0  0.0  0.30  0\n2  0.0\n";
    // The listing of a single application in ECHO.TRN.
    const std::string listed = "    DATE            [KG/HA]             [%]\n\n";
    const std::string on_20_may = listed + "    20 MAY ,  1      1.000              0.3000    \n\n";
    const std::string on_1_july = listed + "     1 JULY,  1      2.000              0.3000    \n\n";
    const std::string on_30_may_2 = listed + "    30 MAY ,  2      1.000              0.3000    \n\n";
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
         "tarno: warning: application 2 (day 10, month 5, year 1, hour 0) is not made: application 1 (day 20, month "
         "5, year 1, hour 0) comes before it in the list and is dated after it\n",
         nullptr, nullptr},
        // Start in June: the reader drops the first application (10 May of
        // year 1) and says so, naming its line.
        {"application dropped before the start month", "TARNO.INP", "  1  1  1 31 12", "  1  1  6 31 12",
         kExitNormal,
         "tarno: warning: application in record 10 of file \"EXAMPLE.PSM\" (day 10, month 5, year 1, hour 0) is not "
         "made: it is dated before the start of the run\n",
         nullptr, nullptr},
        // A replacing list whose record is cut short after its amount keeps
        // the values of the default list's record, the interception of 50 %
        // taken once: 0.5 kg/ha lands on the crop (crop-surface model 4).
        {"record cut short in a replacing list", "EXAMPLE.PSM", "1  0  0\n26\n10   5   1  1.00  0.0  0.0",
         "2  0  0\n26\n10   5   1  1.00  0.0  50.0", kExitNormal, "", "CHEM.TRN",
         "\n                         0.500         0.000            0.4853",
         {{"EXAMPLE.PSM", "26  1.00  0.0  0.0  0.30  0\n2  0.0\n",
           "26  1.00  0.0  0.0  0.30  0\n  1\n10   5   1  1.00 /\n4  0.0\n"}}},
        // Start in June: the record of 10 May of year 1 is dropped, and the
        // next one, cut short, goes into its slot as into a fresh one: share
        // 0 and hour 0 (the listing's day layout).
        {"record cut short in a freed slot", "EXAMPLE.PSM",
         "10   5   1  1.00  0.0  0.0  0.30  0\n25   5   2  1.00  0.0  0.0  0.30  0",
         "10   5   1  1.00  7.0  50.0  0.90  5\n25   5   2  1.00 /", kExitNormal,
         "tarno: warning: application in record 10 of file \"EXAMPLE.PSM\" (day 10, month 5, year 1, hour 5) is not "
         "made: it is dated before the start of the run\n",
         "ECHO.TRN", "    DATE            [KG/HA]             [%]\n\n    25 MAY ,  2      1.000               0.000",
         {{"TARNO.INP", "  1  1  1 31 12", "  1  1  6 31 12"}}},
        // Start in June with a replacing list in force: the default list's
        // record of May, which the reader would drop, is none of the run's.
        {"dropped record of a replaced list", "EXAMPLE.PSM", "1  0  0\n26", "2  0  0\n26", kExitNormal, "", nullptr,
         nullptr,
         {{"TARNO.INP", "  1  1  1 31 12", "  1  1  6 31 12"},
          {"EXAMPLE.PSM", "26  1.00  0.0  0.0  0.30  0\n2  0.0\n",
           "26  1.00  0.0  0.0  0.30  0\n  1\n10   7   1  1.00  0.0  0.0  0.30  0\n2  0.0\n"}}},
        // A replacing list's record cut after its day takes the month of
        // its slot, the default list's 10 May, not the June of line 35 read
        // just before it: 20 May as written out.
        {"replacing list cut after the day", "EXAMPLE.PSM", "1  0  0\n26", "2  0  0\n26", kExitNormal, "",
         "ECHO.TRN", on_20_may.c_str(),
         {{"EXAMPLE.PSM", last_record, "25   6  26  1.00  0.0  0.0  0.30  0\n  1\n20 /\n2  0.0\n"}}},
        // Start in June, 1 July of year 1 at 2 kg/ha in the default list: a
        // replacing list's record cut before its date, after a dropped one
        // (10 May), is its slot's 1 July as written, not the dropped date.
        {"replacing list cut after a dropped record", "EXAMPLE.PSM", "1  0  0\n26\n10   5   1  1.00",
         "2  0  0\n26\n1   7   1  2.00", kExitNormal,
         "tarno: warning: application in record 37 of file \"EXAMPLE.PSM\" (day 10, month 5, year 1, hour 0) is not "
         "made: it is dated before the start of the run\n",
         "ECHO.TRN", on_1_july.c_str(),
         {{"TARNO.INP", "  1  1  1 31 12", "  1  1  6 31 12"},
          {"EXAMPLE.PSM", last_record,
           "25   5  26  1.00  0.0  0.0  0.30  0\n  2\n10   5   1  1.00  0.0  0.0  0.30  0\n/\n2  0.0\n"}}},
        {"date mode 9, replacing list without its year", "EXAMPLE.PSM", applications.c_str(), replaced_year.c_str(),
         kExitNormal, "", "ECHO.TRN", on_30_may_2.c_str(), {}, 2},
        // The unreadable depth of the default list's record is none of the
        // run's when a list replaces it.
        {"unreadable value of a replaced list", "EXAMPLE.PSM", "1  0  0\n26\n10   5   1  1.00  0.0",
         "2  0  0\n26\n10   5   1  1.00  x", kExitNormal, "", "ECHO.TRN",
         on_20_may.c_str(),
         {{"EXAMPLE.PSM", last_record,
           "25   5  26  1.00  0.0  0.0  0.30  0\n  1\n20   5   1  1.00  0.0  0.0  0.30  0\n2  0.0\n"}}},
        {"application held back by one dated after it", "EXAMPLE.PSM", applications.c_str(), out_of_order.c_str(),
         kExitNormal,
         "tarno: warning: application 3 (day 25, month 5, year 2, hour 0) is not made: application 2 (day 10, month "
         "5, year 29, hour 0) comes before it in the list and is dated after it\n",
         nullptr, nullptr, {}, 2},
        {"crop event that does not happen", "EXAMPLE.PSM", applications.c_str(), unmet.c_str(), kExitNormal,
         "tarno: warning: application 1 (offset 0, event 0, year 3, hour 0) is not made: the emergence of the first "
         "crop does not happen in year 3\n",
         nullptr, nullptr, {}, 3},
        // Day 115 + 800 = 915 = 185 + 2 x 365: 4 July of year 3.
        {"crop-event offset two years ahead", "EXAMPLE.PSM", applications.c_str(), far_ahead.c_str(), kExitNormal, "",
         "ECHO.TRN", "\n     4 JULY,  3      1.000", {}, 3},
        {"crop-event offset before year 1", "EXAMPLE.PSM", applications.c_str(), before_year_1.c_str(), kExitNormal,
         "tarno: warning: application 1 in record 10 of file \"EXAMPLE.PSM\" (offset -120, event 0, year 1, hour 0) "
         "is made on 1 January of year 1 instead of its date, day -5 of year 1\n",
         "ECHO.TRN", "\n     1 JAN.,  1      1.000"},
        // Tolerated unreadable values: the run takes the defaults the record
        // names and says which, with the value as written and its place.
        // The crop-surface parameters' defaults replace a penetration rate
        // read before the value (0.05): the echo lists 0.
        {"unreadable crop-surface parameter", "EXAMPLE.PSM", "0.0  0.10  0.05  0.10  500.0  0.03",
         "0.0  0.10  0.05  0.10  500.0  x", kExitNormal,
         "tarno: warning: unreadable value \"x\" in record 37 of file \"EXAMPLE.PSM\" (value 6 of the crop-surface "
         "parameters, LAMINAR_LAYER): the penetration rate and the photodegradation rate are taken as 0, the "
         "reference irradiation as 500 and the laminar layer as 0.03, also where read before it\n",
         "ECHO.TRN", "PENETRATION RATE INTO THE LEAVES [1/DAY]              0.000"},
        // The photolysis record laid out for a tolerated value, one comment
        // line after it: the sink's rate, read as 0.05, is 0.
        {"unreadable photolysis value, one comment line after it", "EXAMPLE.PSM",
         "0.0  500.0  0.0  500.0\nPhotolysis on the soil surface forms product A1\n", "0.0  500.0  0.05  x\n",
         kExitNormal,
         "tarno: warning: unreadable value \"x\" in record 60 of file \"EXAMPLE.PSM\" (value 10 of the photolysis "
         "record, PHOTOLYSIS_RADIATION(5)): the values from it on keep their defaults (rate 0, radiation 500), the "
         "sink's rate is taken as 0 and its radiation as that of the pathway to A1 (500), and one comment line "
         "fewer is passed over after the record\n",
         "ECHO.TRN", "REFERENCE PHOTOLYSIS RATE [1/D]  0.1000     0.000     0.000     0.000     0.000"},
        // Numbers after the values a record reads are passed over: decimal
        // commas split each number in two (K 0, LS 30, P 0, area 80, storm
        // duration 1), values beyond the layout of the input version (a
        // TARNO400 crop row reads 18, a one-temperature volatilisation
        // record 6, after a header unlike the two-temperature one).
        {"decimal commas in the erosion record", "EXAMPLE.SCN", "0.30  0.80  1.00  1.0  2.0",
         "0,30  0,80  1,00  1,0  2,0", kExitNormal,
         "tarno: warning: record 4 of file \"EXAMPLE.SCN\" holds the number \"00\" after the 5 values read from it: "
         "the rest of the line is passed over; a comma between two digits in the record may be a decimal comma, "
         "which splits a number in two\n",
         "ECHO.TRN", " USLE \"LS\" PARAMETER                                  30.00"},
        {"decimal commas in a transformation record", "EXAMPLE.PSM", "0.0139  20.0  2.58  0.0  100.0  0.70  0.0",
         "0,0139  20,0  2,58  0,0  100,0  0,70  0,0", kExitNormal,
         "tarno: warning: record 52 of file \"EXAMPLE.PSM\" holds the number \"0\" after the 7 values read from it: "
         "the rest of the line is passed over; a comma between two digits in the record may be a decimal comma, "
         "which splits a number in two\n",
         nullptr, nullptr},
        {"crop rows of 21 values under TARNO400", "EXAMPLE.SCN", "TARNO401", "TARNO400", kExitNormal,
         "tarno: warning: record 6 of file \"EXAMPLE.SCN\" holds the number \"1\" after the 18 values read from it: "
         "the rest of the line is passed over\n"
         "tarno: warning: record 7 of file \"EXAMPLE.SCN\" holds the number \"1\" after the 18 values read from it: "
         "the rest of the line is passed over\n"
         "tarno: warning: record 8 of file \"EXAMPLE.SCN\" holds the number \"1\" after the 18 values read from it: "
         "the rest of the line is passed over\n",
         nullptr, nullptr},
        {"eight values in a one-temperature volatilisation record", "EXAMPLE.PSM",
         "<henry       solub.      molmass     vap.press   diff air    depth volat.  Hv        Temperature>\n"
         "1.0E-4  100.0  250.0  4.0E-5  0.05  0.1  98400.0  20.0\n"
         "2.2E-4  120.0  250.0  1.1E-4  0.05  0.1  98400.0  30.0\n",
         "Volatilisation at 20 C\n1.0E-4  100.0  250.0  4.0E-5  0.05  0.1  98400.0  20.0\n", kExitNormal,
         "tarno: warning: record 44 of file \"EXAMPLE.PSM\" holds the number \"98400.0\" after the 6 values read "
         "from it: the rest of the line is passed over\n",
         nullptr, nullptr},
        // A time-series code or mode the time series does not know: the
        // series holds 0 all year (the percolation and the leaching at 1 m
        // are not 0 by 31 December).
        {"time-series code and mode not known", "TARNO.INP", "    INFL    TCUM", "    Infl    TCUM", kExitNormal,
         "tarno: warning: time-series code \"Infl\" in columns 5-8 of record 6 of file \"TARNO.INP\" is not a code "
         "the time series knows: series 1 holds 0 in every record\n"
         "tarno: warning: time-series mode \"Tcum\" in columns 13-16 of record 7 of file \"TARNO.INP\" is none of "
         "TSER, TCUM and MSER: series 2 holds 0 in every record\n",
         "PLOT.TRN", "\n   365 24 0.000E+00 0.000E+00 ", {{"TARNO.INP", "    PFLX    TCUM", "    PFLX    Tcum"}}},
        {"empty weather file", weather, nullptr, "", kExitIoMessage,
         "tarno: end of file \"weather/Y1975.MET\" reached reading record 1\n", nullptr, nullptr},
        {"weather file of its title alone", weather, nullptr, "Year 1975\n", kExitEarlyEnd,
         "tarno: weather file weather/Y1975.MET ended before the simulated period (after record 1)\n", nullptr,
         nullptr},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        const ExampleCopy c(k.years);
        if (k.from) {
            ASSERT_TRUE(c.edit(k.file, k.from, k.to));
        } else {
            ExampleCopy::write(c.dir() / k.file, k.to);
        }
        for (const Edit& e : k.more) ASSERT_TRUE(c.edit(e.file, e.from, e.to)) << e.from;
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

// Input the reader takes as the example's values, with a warning where the
// user may have meant something else and none where a remark is plainly one:
// every report keeps the example's bytes.
TEST(ExitStatusProgram, InputThatMeansTheExampleLeavesItsReportsAsTheyAre) {
    const char* const rate_to_a1 = "0.0139  20.0  2.58  0.0  100.0  0.70  0.0\n";
    struct Same {
        const char* what;
        std::vector<Edit> edits;
        const char* err;
    };
    const Same cases[] = {
        // The example's deposition is 0, what an unreadable one takes.
        {"unreadable deposition", {{"EXAMPLE.PSM", "\n2  0.0\n", "\n2  0.x\n"}},
         "tarno: warning: unreadable value \"0.x\" in record 36 of file \"EXAMPLE.PSM\" (value 2 of the crop-surface "
         "record, DAILY_DEPOSITION): the deposition is taken as 0\n"},
        // The example's scenario file name gives no scenario code.
        {"scenario kind in lower case", {{"TARNO.INP", "1.GRWT", "1.Soil"}},
         "tarno: warning: scenario kind \"Soil\" in columns 36-39 of record 1 of file \"TARNO.INP\" is none of GRWT, "
         "SOIL and blank: no scenario code is taken from the scenario file name, as for a name that gives none\n"},
        {"a number after a record's values",
         {{"EXAMPLE.PSM", rate_to_a1, "0.0139  20.0  2.58  0.0  100.0  0.70  0.0  0.5\n"}},
         "tarno: warning: record 52 of file \"EXAMPLE.PSM\" holds the number \"0.5\" after the 7 values read from it: "
         "the rest of the line is passed over\n"},
        {"a remark without a number",
         {{"EXAMPLE.PSM", rate_to_a1, "0.0139  20.0  2.58  0.0  100.0  0.70  0.0  (to A1)\n"}},
         ""},
        {"a remark after a slash",
         {{"EXAMPLE.PSM", rate_to_a1, "0.0139  20.0  2.58  0.0  100.0  0.70  0.0 / at 20 C\n"}},
         ""},
        {"a heading with a number", {{"EXAMPLE.PSM", "\nSorption:\n", "\nSorption: 12 values\n"}}, ""},
        // A list of another scenario code is passed over unread.
        {"numbers too many in a list that does not replace",
         {{"EXAMPLE.PSM", "1  0  0\n26", "2  0  0\n26"},
          {"EXAMPLE.PSM", "\n2  0.0\n", "\n  1         T_N\n10  5  1  1,5  0.0  0.0  0.30  0  9  9\n2  0.0\n"}},
         ""},
    };
    const ExampleCopy example;
    ASSERT_EQ(example.run().status, kExitNormal);
    for (const Same& k : cases) {
        SCOPED_TRACE(k.what);
        const ExampleCopy c;
        for (const Edit& e : k.edits) ASSERT_TRUE(c.edit(e.file, e.from, e.to)) << e.from;
        const ProgramOutcome o = c.run();
        EXPECT_EQ(o.status, kExitNormal) << o.err;
        EXPECT_EQ(o.err, k.err);
        for (const std::string& name : report_files()) EXPECT_EQ(c.file(name), example.file(name)) << name;
    }
}

}  // namespace
}  // namespace tarno::testing
