// The ways a run of the built program ends, each with its exit status: a run
// that fails says why in exactly one line on standard error, beginning
// "tarno: ", so that a batch script that logs standard error loses none; a
// run that ends normally writes none. Lines of runs that go on are warnings
// ("tarno: warning: ...") and count for neither.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "driver/example_copy.h"
#include "io/stop.h"

namespace tarno::testing {
namespace {

struct Case {
    const char* what;
    std::vector<Edit> edits;
    int status;
    const char* says;  // text the line holds
    int years = 1;
    int weather_records = -1;  // >= 0: the first weather file cut to that many records
    const char* warning = nullptr;  // when given: the warning lines of standard error, exactly
    std::vector<std::string> echo{};  // texts ECHO.TRN holds
    std::pair<int, int> without_pan{};  // lines of the weather files that give no pan evaporation
};

// Every record of a weather file, its title line aside.
const std::pair<int, int> kEveryRecord{2, 1 << 20};

// The example's crop periods: their count and rotation records (lines 9 to
// 35 of its scenario file), which a field without crop periods replaces by
// the count 0.
std::string example_crop_periods() {
    const std::string scn = read_file(std::filesystem::path(TARNO_EXAMPLES) / "EXAMPLE.SCN");
    const std::size_t from = scn.find("\n26\n");
    const std::size_t to = scn.find("\n150.0  1.0  30");
    return from == std::string::npos || to == std::string::npos ? "" : scn.substr(from, to - from);
}

// Columns 18-27 of the lines `from` to `to` of the copy's weather files:
// -1.0, no pan evaporation.
void remove_pan_evaporation(const ExampleCopy& c, std::pair<int, int> lines) {
    for (const auto& entry : std::filesystem::directory_iterator(c.dir() / "weather")) {
        const std::vector<std::string> records = ExampleCopy::split(read_file(entry.path()));
        std::string text;
        for (std::size_t i = 0; i < records.size(); ++i) {
            const int line = static_cast<int>(i) + 1;
            std::string r = records[i];
            if (line >= lines.first && line <= lines.second) r.replace(17, 10, "      -1.0");
            text += r + "\n";
        }
        ExampleCopy::write(entry.path(), text);
    }
}

// The lines of the last error box in `text`, from its two opening lines of
// asterisks on (none when it holds no box).
std::vector<std::string> last_box(const std::string& text) {
    const std::string stars = " " + std::string(110, '*') + "\n";
    const std::size_t at = text.rfind(stars + stars);
    return at == std::string::npos ? std::vector<std::string>{} : ExampleCopy::split(text.substr(at));
}

// The lines of standard error that are not warnings.
std::vector<std::string> reasons(const std::string& err) {
    std::vector<std::string> lines;
    for (const std::string& l : ExampleCopy::split(err))
        if (l.rfind("tarno: warning:", 0) != 0) lines.push_back(l);
    return lines;
}

// The warning lines of standard error, each with its line end.
std::string warnings(const std::string& err) {
    std::string lines;
    for (const std::string& l : ExampleCopy::split(err))
        if (l.rfind("tarno: warning:", 0) == 0) lines += l + "\n";
    return lines;
}

// Theta flag 1: field capacity and wilting point from the regression on
// texture, with horizon 1 as `horizon_1` gives it (its record and the start
// of its water record: sand, clay, organic carbon) and sand with 10 % clay
// below.
std::vector<Edit> by_regression(const char* horizon_1) {
    return {{"EXAMPLE.SCN", "150.0  1.0  30  0  0  0", "150.0  1.0  30  0  1  0"},
            {"EXAMPLE.SCN", "1  30.0  1.45  5.0  0.28  0.50\n0.30  0.10  1.50", horizon_1},
            {"EXAMPLE.SCN", "\n0.26  0.09  0.60", "\n60  10  0.60"},
            {"EXAMPLE.SCN", "\n0.22  0.07  0.20", "\n60  10  0.20"}};
}

// Three horizon-wise sorption records per compound and sorption flag 0 for
// the applied substance: its rate factors 0.1 in every horizon, those of A1
// and A2 1; `a2_option` is A2's transformation record for pathway 2 and the
// option after it.
const std::string kRule(79, '-');
const std::string kNoRecords = "Horizon-wise sorption records (none)\n" + kRule + "\n";
const std::string kRecords = "Horizon-wise sorption records\n" + kRule + "\n";
const std::string kSubstanceRecords = kRecords + "2.0  0.9  0.1  0.1  0.1  0.1  0.1\n" +
                                      "1.0  0.9  0.1  0.1  0.1  0.1  0.1\n" + "0.3  0.9  0.1  0.1  0.1  0.1  0.1\n";
const std::string kA1Records =
    kRecords + "1.0  0.9  1.0  1.0  1.0  1.0\n1.0  0.9  1.0  1.0  1.0  1.0\n1.0  0.9  1.0  1.0  1.0  1.0\n";
const std::string kA2Records = kRecords + "1.0  0.9  1.0  1.0\n1.0  0.9  1.0  1.0\n1.0  0.9  1.0  1.0\n";
const std::string kA2Option0 = "0.0069  20.0  2.58  0.0  100.0  0.70  0.0\n0\n";
const std::string kA2Option1 = "0.0069  20.0  2.58  0.0  100.0  0.70  0.0\n1\n";

std::vector<Edit> horizon_records(const std::string& a2_option) {
    return {{"EXAMPLE.PSM", "\n0\nApplications", "\n3\nApplications"},
            {"EXAMPLE.PSM", "\n0  1\nVolatilisation", "\n0  0\nVolatilisation"},
            {"EXAMPLE.PSM", kNoRecords.c_str(), kSubstanceRecords.c_str()},
            {"EXAMPLE.PSM", kNoRecords.c_str(), kA1Records.c_str()},
            {"EXAMPLE.PSM", kNoRecords.c_str(), kA2Records.c_str()},
            {"EXAMPLE.PSM", kA2Option0.c_str(), a2_option.c_str()}};
}

// The rates in the echo listing: the applied substance's 0.0139 and 0.0208
// times the factor 0.1 in each horizon, whatever A2's option; A2's 0.0069 as
// read (its sorption coefficients from Koc 8 and the organic carbon).
const std::vector<std::string> kRatesByHorizon = {
    "  1      2.000    0.9000     0.1390E-02 0.2080E-02\n"
    "  2      1.000    0.9000     0.1390E-02 0.2080E-02\n"
    "  3     0.3000    0.9000     0.1390E-02 0.2080E-02\n",
    "  1     0.1200    0.9000     0.6900E-02\n"
    "  2     0.4800E-010.9000     0.6900E-02\n"
    "  3     0.1600E-010.9000     0.6900E-02\n"};

// The example's record of 10 April 1975 (line 101 of its weather file)
// and the same day as hourly records with flags 1 to `n`, the last one's
// flag `last`: the record with its flag (columns 84-87) replaced.
const char* const kApril10 =
    "  41075     0.000     0.163      13.5      11.1       6.1      69.6     12192         0\n";
std::string april_10_hourly(int n, int last) {
    std::string out;
    for (int h = 1; h <= n; ++h) {
        char flag[8];
        std::snprintf(flag, sizeof flag, "%4d\n", h == n ? last : h);
        out += std::string(kApril10).substr(0, 83) + flag;
    }
    return out;
}

TEST(RunEndProgram, EveryFailedRunSaysWhyInOneLine) {
    const std::string rotation = example_crop_periods();
    ASSERT_FALSE(rotation.empty());
    const Edit no_crop_periods{"EXAMPLE.SCN", rotation.c_str(), "\n0"};
    const Edit runoff_off{"EXAMPLE.SCN", "\n1  2.0  0.0  0.0", "\n0  2.0  0.0  0.0"};
    const Edit erosion_off{"EXAMPLE.SCN", "TARNO401\n1\n0.30  0.80  1.00  1.0  2.0\n", "TARNO401\n0\n"};
    const std::string hours_24 = april_10_hourly(24, 24), last_daily = april_10_hourly(24, 0),
                      hours_23 = april_10_hourly(23, 23);
    const char* const weather = "weather/Y1975.MET";
    const std::vector<std::string> hour_24_box = {
        "\n     RECORD 124 OF WEATHER FILE weather/Y1975.MET, HOUR 24 OF THE HOURLY DAY (10/ 4/75) FROM RECORD 101,\n",
        "\n     - A DAY WHOSE FIRST RECORD HAS AN HOURLY FLAG OTHER THAN 0 IS 24 RECORDS WITH ITS DATE AND SUCH A FLAG"
        "\n\n\n"};
    const Edit method_0{"EXAMPLE.SCN", "0.70  0.45  3", "0.70  0.45  0"};
    std::string long_name;
    for (int i = 0; i < 39; ++i) long_name += "./";
    long_name += "/EXAMPLE.PSM";  // 90 characters, the example's file
    const std::string long_said =
        "tarno: value -1 of APP_DEPTH(1) in RECORD 10 OF FILE " + long_name + " lies outside its domain (0 TO 1000000)";
    const Case cases[] = {
        {"normal end", {}, kExitNormal, ""},
        // Run control file: boxes on the console.
        {"number of years 0", {{"TARNO.INP", "  1  1  1 31 12", "  0  1  1 31 12"}}, kExitErrorBox,
         "NUMBER OF YEARS     0 IS OUTSIDE 1 TO 100 (error box on the console)"},
        {"start date 30 February", {{"TARNO.INP", "  1  1  1 31 12", "  1 30  2 31 12"}}, kExitErrorBox,
         "START DATE (   30.    2.) IS NOT A DATE OF THE CALENDAR"},
        {"end before the start of a one-year run", {{"TARNO.INP", "  1  1  1 31 12", "  1  2  1  1  1"}},
         kExitErrorBox,
         "record 1 of file \"TARNO.INP\": END DATE (    1.    1.) LIES BEFORE THE START DATE (    2.    1.) OF A "
         "ONE-YEAR RUN (error box on the console)"},
        {"181 time series", {{"TARNO.INP", "       5      20.0", "     181      20.0"}}, kExitErrorBox,
         "181 time series are more than 180"},
        {"time-series compound 12", {{"TARNO.INP", "1.0E9       1", "1.0E9      12"}}, kExitErrorBox,
         "COMPOUND       12 OF TIME SERIES   5 IS OUTSIDE 0 TO 9"},
        // Scenario and substance file: boxes in ECHO.TRN.
        {"unreadable value in the scenario file", {{"EXAMPLE.SCN", "0.70  0.45  3", "0.70  0.4x  3"}}, kExitErrorBox,
         "the input could not be read (INPUT_ERROR 2)"},
        // A value as written: in quotes, as some spreadsheets export it.
        {"value in quotes", {{"EXAMPLE.SCN", "0.70  0.45  3", "\"0.70\"  0.45  3"}}, kExitErrorBox,
         "tarno: the input could not be read (INPUT_ERROR 2): unreadable value \"\\\"0.70\\\"\" in record 2 of file "
         "\"EXAMPLE.SCN\" (value 1 of the read); see ECHO.TRN"},
        // A tab before a value of a fixed-column record (report requests,
        // columns 1-72) makes it unreadable.
        {"tab in the report-request record", {{"EXAMPLE.SCN", "    WATR    MNTH", "\tWATR    MNTH"}}, kExitErrorBox,
         "tarno: the input could not be read (INPUT_ERROR 2): unreadable record 45 of file \"EXAMPLE.SCN\": a tab in "
         "column 1 is followed by values within the columns the record is read from (columns 1-72); fixed-column "
         "records need blanks, not tabs; see ECHO.TRN"},
        {"value outside its domain", {{"EXAMPLE.SCN", "0.70  0.45  3", "0.70  -1.0  3"}}, kExitErrorBox,
         "SNOW_MELT_COEFF"},
        {"crop count beyond the limit", {{"EXAMPLE.SCN", "\n3\n1  0.20", "\n403\n1  0.20"}}, kExitErrorBox,
         "NDC VALUE OF   403 IS GREATER THAN NC VALUE OF   402; see ECHO.TRN"},
        {"two compartments", {{"EXAMPLE.SCN", "150.0  1.0  30", "150.0  1.0   2"}}, kExitErrorBox,
         "THE SOIL CORE IS DIVIDED INTO     2 COMPARTMENTS - AT LEAST 3 ARE NEEDED; see ECHO.TRN"},
        {"pKa and pH-dependent Koc values",
         {{"EXAMPLE.PSM", "60.0  0.90  7.0  20.0  1.0E-20  10.0  0.0  1.0  0.0  -99.0  0.30  0.01",
           "10.0  0.90  4.0  4.0  1.0E-20  10.0  0.0  1.0  100.0  6.0  0.30  0.01"}},
         kExitErrorBox,
         "the combination of the pKa and the pH-dependent Koc values of the applied substance (EXAMPLAZOL) is not "
         "reasonable; see ECHO.TRN"},
        // Crops: a period whose crop (4, POTATOES) has no crop row, though a
        // row was in force before it; a crop (3, MAIZE, in year 2) that
        // HAUDE.DAT has no line for under the Haude method; the same under
        // method 4 on weather records that all give their evapotranspiration,
        // which need no factors.
        {"crop period without its crop row",
         {{"EXAMPLE.SCN", "  250401  150801  101001       2", "  250401  150801  101001       4"}}, kExitErrorBox,
         "CROP PERIOD 1: CATALOGUE CROP 4 HAS NO ROW IN THE CROP TABLE - CHECK THE CROP ROTATION; see ECHO.TRN"},
        {"crop without a Haude line", {{"HAUDE.DAT", " 6\n", " 3\n"}}, kExitErrorBox,
         "HAUDE METHOD: HAUDE.DAT HAS NO LINE FOR CATALOGUE CROP 3 (ITS LINES: CROPS 0 TO 2); see ECHO.TRN",
         2},
        {"crop without a Haude line, evapotranspiration given",
         {{"HAUDE.DAT", " 6\n", " 3\n"}, {"EXAMPLE.SCN", "0.70  0.45  3", "0.70  0.45  4"}}, kExitNormal, "", 2},
        // An initial crop (4, POTATOES) without a crop row: the runoff,
        // switched on by the erosion, reads its row before the first
        // emergence; with both off nothing reads it.
        {"initial crop without its crop row",
         {{"EXAMPLE.SCN", "0.70  0.45  3  30.0  1  3", "0.70  0.45  3  30.0  4  3"}}, kExitErrorBox,
         "INITIAL CROP: CATALOGUE CROP 4 (POTATOES) HAS NO ROW IN THE CROP TABLE, BUT THE RUNOFF READS ITS CURVE "
         "NUMBERS UNTIL THE FIRST EMERGENCE - CHECK THE INITIAL CROP, VALUE 5 OF THE EVAPOTRANSPIRATION RECORD "
         "(RECORD 2 OF FILE EXAMPLE.SCN); see ECHO.TRN"},
        {"initial crop without its crop row, runoff and erosion off",
         {{"EXAMPLE.SCN", "0.70  0.45  3  30.0  1  3", "0.70  0.45  3  30.0  4  3"}, erosion_off, runoff_off},
         kExitNormal, ""},
        // A field without crop periods stays under its initial crop (1, row
        // 1) all through the run, with runoff (switched on by the erosion) or
        // without; an initial crop without a crop row stops as above.
        {"no crop periods", {no_crop_periods}, kExitNormal, ""},
        {"no crop periods, runoff and erosion off", {no_crop_periods, erosion_off, runoff_off}, kExitNormal, ""},
        {"no crop periods, initial crop without its crop row",
         {no_crop_periods, {"EXAMPLE.SCN", "0.70  0.45  3  30.0  1  3", "0.70  0.45  3  30.0  4  3"}}, kExitErrorBox,
         "INITIAL CROP: CATALOGUE CROP 4 (POTATOES) HAS NO ROW IN THE CROP TABLE"},
        // A bulk density that leaves no pore space (porosity 1 - 3 / 2.65).
        {"bulk density 3", {{"EXAMPLE.SCN", "1  30.0  1.45", "1  30.0  3.0"}}, kExitErrorBox,
         "HORIZON 1: BULK DENSITY 3 LEAVES NO PORE SPACE: THE POROSITY 1 - BULK DENSITY / 2.65 IS -0.1320754 - CHECK "
         "BULK_DENSITY(1) OF FILE EXAMPLE.SCN; see ECHO.TRN"},
        // ET method 0 on weather without pan evaporation stops at the first
        // step; method 2 takes the temperature method there, and method 0
        // runs on the example's weather, which gives it on every record.
        {"ET method 0 without pan evaporation", {{"EXAMPLE.SCN", "0.70  0.45  3", "0.70  0.45  0"}}, kExitErrorBox,
         "ET METHOD 0 (PAN EVAPORATION): RECORD 2 OF FILE weather/Y1975.MET GIVES NO PAN EVAPORATION (ET_INPUT -1) - "
         "USE ET METHOD 2, WHICH TAKES THE TEMPERATURE METHOD ON SUCH A RECORD (VALUE 3 OF THE EVAPOTRANSPIRATION "
         "RECORD, RECORD 2 OF FILE EXAMPLE.SCN); see ECHO.TRN",
         1, -1, nullptr, {}, kEveryRecord},
        {"ET method 2 without pan evaporation", {{"EXAMPLE.SCN", "0.70  0.45  3", "0.70  0.45  2"}}, kExitNormal, "",
         1, -1, nullptr, {}, kEveryRecord},
        {"ET method 0", {{"EXAMPLE.SCN", "0.70  0.45  3", "0.70  0.45  0"}}, kExitNormal, ""},
        // Method 0 needs the pan evaporation of the records the run steps on
        // alone: not of those before the start date (1 June: lines 2 to 152,
        // the first one read for the leap year too), nor of those that the
        // initialisation reads only for the start temperature (a run of
        // January to March: lines 92 on).
        {"ET method 0 without pan evaporation before the start date",
         {method_0, {"TARNO.INP", "  1  1  1 31 12", "  1  1  6 31 12"}}, kExitNormal, "", 1, -1, nullptr, {},
         {2, 152}},
        {"ET method 0 without pan evaporation on the start date",
         {method_0, {"TARNO.INP", "  1  1  1 31 12", "  1  1  6 31 12"}}, kExitErrorBox,
         "ET METHOD 0 (PAN EVAPORATION): RECORD 153 OF FILE weather/Y1975.MET GIVES NO PAN EVAPORATION", 1, -1,
         nullptr, {}, {153, 153}},
        {"ET method 0 without pan evaporation after the end date",
         {method_0, {"TARNO.INP", "  1  1  1 31 12", "  1  1  1 31  3"}}, kExitNormal, "", 1, -1, nullptr, {},
         {92, kEveryRecord.second}},
        // Field capacity and wilting point from the regression on texture
        // (theta flag 1): pure sand at bulk density 2.25 gives field capacity
        // below the wilting point; at 1.45 the run goes on.
        {"regression below the wilting point", by_regression("1  30.0  2.25  5.0  0.28  0.50\n100  0  0.0"),
         kExitErrorBox,
         "HORIZON 1: THE REGRESSION ON TEXTURE (THETA FLAG 1) GIVES FIELD CAPACITY 0.002550009 AND WILTING POINT "
         "0.00445 FROM SAND_PERCENT(1) 100, CLAY_PERCENT(1) 0, ORGANIC_CARBON(1) 0 AND BULK_DENSITY(1) 2.25 OF FILE "
         "EXAMPLE.SCN: FIELD CAPACITY MUST LIE ABOVE THE WILTING POINT - RECHECK SOIL INPUT; see ECHO.TRN"},
        {"regression of sand at bulk density 1.45", by_regression("1  30.0  1.45  5.0  0.28  0.50\n100  0  0.0"),
         kExitNormal, "", 2},
        // Inputs written with all their digits: the box keeps its frame, the
        // line on standard error is the box's message in one.
        {"regression with inputs of many digits",
         {{"EXAMPLE.SCN", "150.0  1.0  30  0  0  0", "150.0  1.0  30  0  1  0"},
          {"EXAMPLE.SCN", "3  90.0  1.60  5.0  0.20  0.50\n0.22  0.07  0.20",
           "3  90.0  2.7  5.0  0.20  0.50\n83.33333  3.333333  0.1234567"}},
         kExitErrorBox,
         "HORIZON 3: THE REGRESSION ON TEXTURE (THETA FLAG 1) GIVES FIELD CAPACITY 0.01719275 AND WILTING POINT "
         "0.02018997 FROM SAND_PERCENT(3) 83.33333, CLAY_PERCENT(3) 3.333333, ORGANIC_CARBON(3) 0.1234567 AND "
         "BULK_DENSITY(3) 2.7 OF FILE EXAMPLE.SCN: FIELD CAPACITY MUST LIE ABOVE THE WILTING POINT"},
        // Horizons that do not fill the core: the top horizon reaches down
        // to horizon 2, and the run says so. Horizons too thick: the number
        // of the box counts compartments of 5 cm.
        {"horizons of 140 cm in a core of 150 cm",
         {{"EXAMPLE.SCN", "3  90.0  1.60  5.0  0.20  0.50", "3  80.0  1.60  5.0  0.20  0.50"}}, kExitNormal, "", 2, -1,
         "tarno: warning: the horizons of file \"EXAMPLE.SCN\" add up to 140 cm, not to the core depth of 150 cm: "
         "the top horizon is taken as 40 cm thick\n"},
        {"horizons of 160 cm in a core of 150 cm",
         {{"EXAMPLE.SCN", "3  90.0  1.60  5.0  0.20  0.50", "3  100.0  1.60  5.0  0.20  0.50"}}, kExitErrorBox,
         "FATAL ERROR: SUM OF HORIZON THICKNESSES (  32) EXCEEDS CORE DEPTH; see ECHO.TRN (the number counts "
         "compartments: the horizons from the deepest (3) up to horizon 1 add up to 160 cm, 32 compartments of 5 cm, "
         "and the grid has 31, the surface compartment included)"},
        // Horizon-wise sorption records: the applied substance's rates follow
        // its records' factors, also when A2 has option 1.
        {"horizon-wise sorption records, every option 0", horizon_records(kA2Option0), kExitNormal, "", 2, -1, "",
         kRatesByHorizon},
        {"horizon-wise sorption records, A2's option 1", horizon_records(kA2Option1), kExitNormal, "", 2, -1, "",
         kRatesByHorizon},
        // Application dates: a month or day below 1 stops whatever the year,
        // also where a record of year 1 before the start month would be
        // dropped; the line names the file and the record's line.
        {"application month 0 in year 1", {{"EXAMPLE.PSM", "\n10   5   1", "\n10   0   1"}}, kExitErrorBox,
         "MONTH     0 OF APPLICATION RECORD     1 OF BLOCK   1 IS NOT A MONTH 1 TO 12 in record 10 of file "
         "\"EXAMPLE.PSM\"; see ECHO.TRN"},
        {"application day 0", {{"EXAMPLE.PSM", "\n10   5   1", "\n0   5   1"}}, kExitErrorBox,
         "DAY     0 OF APPLICATION RECORD     1 OF BLOCK   1 IS NOT A DAY 1 TO 31 in record 10 of file "
         "\"EXAMPLE.PSM\"; see ECHO.TRN"},
        {"application day 0 in year 2", {{"EXAMPLE.PSM", "\n25   5   2", "\n0   5   2"}}, kExitErrorBox,
         "DAY     0 OF APPLICATION RECORD     2 OF BLOCK   1 IS NOT A DAY 1 TO 31 in record 11 of file "
         "\"EXAMPLE.PSM\"; see ECHO.TRN"},
        {"application day -5 in year 2", {{"EXAMPLE.PSM", "\n25   5   2", "\n-5   5   2"}}, kExitErrorBox,
         "DAY    -5 OF APPLICATION RECORD     2 OF BLOCK   1 IS NOT A DAY 1 TO 31 in record 11 of file"},
        // A box line longer than the frame goes on in the next line: the
        // name of the substance file, a path of 90 characters.
        {"application depth -1 in a file of a long name",
         {{"TARNO.INP", "\nEXAMPLE.PSM\n", "\n" + long_name + "\n"},
          {"EXAMPLE.PSM", "\n10   5   1  1.00  0.0", "\n10   5   1  1.00  -1.0"}},
         kExitErrorBox, long_said.c_str(), 1, -1, nullptr,
         {"\n          VALUE -1 OF APP_DEPTH(1) IN RECORD 10 OF FILE\n          " + long_name +
          "\n          LIES OUTSIDE ITS DOMAIN: 0 TO 1000000\n\n\n"}},
        // A control byte of a value that a line quotes is shown escaped, on
        // standard error and in the box: a NUL byte in an amount.
        {"NUL byte in an application amount",
         {{"EXAMPLE.PSM", "\n10   5   1  1.00", std::string("\n10   5   1  1.") + '\0' + "00"}}, kExitErrorBox,
         "tarno: APP_AMOUNT(1) was not read: record 10 of file EXAMPLE.PSM is unreadable from value 4 (\"1.\\x0000\") "
         "on; it must be given within its domain (AT LEAST 0 (AND AT MOST 1.0E+15)); see ECHO.TRN",
         1, -1, nullptr, {"\n          APP_AMOUNT(1) WAS NOT READ: RECORD 10 OF FILE EXAMPLE.PSM IS UNREADABLE FROM "
                          "VALUE 4 (\"1.\\x0000\") ON\n"}},
        // An amount: one the record does not give, one it holds but that
        // cannot be read, also in a replacing list.
        {"application amount cut off by a slash", {{"EXAMPLE.PSM", "\n10   5   1  1.00  0.0", "\n10   5   1 /"}},
         kExitErrorBox,
         "tarno: APP_AMOUNT(1) was not read: record 10 of file EXAMPLE.PSM ends with a slash before value 4; it must "
         "be given within its domain (AT LEAST 0 (AND AT MOST 1.0E+15)); see ECHO.TRN"},
        {"unreadable application amount in a replacing list",
         {{"EXAMPLE.PSM", "1  0  0\n26", "2  0  0\n26"},
          {"EXAMPLE.PSM", "26  1.00  0.0  0.0  0.30  0\n2  0.0\n",
           "26  1.00  0.0  0.0  0.30  0\n  1\n10   5   1  abc  0.0  0.0  0.30  0\n2  0.0\n"}},
         kExitErrorBox,
         "tarno: APP_AMOUNT(1) was not read: record 37 of file EXAMPLE.PSM is unreadable from value 4 (\"abc\") on"},
        // A date value of the default list that its record does not give,
        // in both date modes; an amount hidden by an unreadable value before
        // it, also in a replacing list; a list of a negative count.
        {"application month left empty",
         {{"EXAMPLE.PSM", "\n25   5   2  1.00  0.0  0.0  0.30  0", "\n25,,2,1.00,0.0,0.0,0.30,0"}},
         kExitErrorBox,
         "tarno: APPLICATION MONTH(2) was not read: record 11 of file EXAMPLE.PSM leaves value 2 empty; it must be "
         "given within its domain (AT LEAST 1 (AND AT MOST 1.0E+15)); see ECHO.TRN"},
        {"application year left empty",
         {{"EXAMPLE.PSM", "\n25   5   2  1.00  0.0  0.0  0.30  0", "\n25,5,,1.00,0.0,0.0,0.30,0"}},
         kExitErrorBox,
         "tarno: APP_YEAR(2) was not read: record 11 of file EXAMPLE.PSM leaves value 3 empty; it must be given; "
         "see ECHO.TRN"},
        {"date mode 9, application cut after its offset",
         {{"EXAMPLE.PSM", "1  0  0\n26\n10   5   1  1.00  0.0  0.0  0.30  0\n25   5   2  1.00  0.0  0.0  0.30  0",
           "1  9  9\n26\n0  0  1  1.00  0.0  0.0  0.30  0\n10  /"}},
         kExitErrorBox,
         "tarno: APP_REF_EVENT(2) was not read: record 11 of file EXAMPLE.PSM ends with a slash before value 2"},
        {"unreadable value before the amount in a replacing list",
         {{"EXAMPLE.PSM", "1  0  0\n26", "2  0  0\n26"},
          {"EXAMPLE.PSM", "26  1.00  0.0  0.0  0.30  0\n2  0.0\n",
           "26  1.00  0.0  0.0  0.30  0\n  1\n15   4   x  2.00  0.0  0.0  0.30  0\n2  0.0\n"}},
         kExitErrorBox,
         "tarno: APP_AMOUNT(1) was not read: record 37 of file EXAMPLE.PSM is unreadable from value 3 (\"x\") on"},
        {"replacing list of count -1",
         {{"EXAMPLE.PSM", "1  0  0\n26", "2  0  0\n26"},
          {"EXAMPLE.PSM", "26  1.00  0.0  0.0  0.30  0\n2  0.0\n", "26  1.00  0.0  0.0  0.30  0\n -1\n2  0.0\n"}},
         kExitErrorBox,
         "tarno: value -1 of NAPS in RECORD 36 OF FILE EXAMPLE.PSM lies outside its domain (0 TO 10000); see "
         "ECHO.TRN"},
        // A tolerated unreadable value in a file laid out for the complete
        // record: one comment line fewer is passed over after it, so a
        // later record stops the run; the warning before it names the
        // value. A typo in the photolysis record (value 7) ...
        {"unreadable photolysis value",
         {{"EXAMPLE.PSM", "0.10  500.0  0.0  500.0  0.0  500.0  0.0", "0.10  500.0  0.0  500.0  0.0  500.0  abc"}},
         kExitErrorBox,
         "tarno: FREUNDLICH_EXP(1) was not read: record 63 of file EXAMPLE.PSM is unreadable from value 1 "
         "(\"Sorption:\") on",
         1, -1,
         "tarno: warning: unreadable value \"abc\" in record 60 of file \"EXAMPLE.PSM\" (value 7 of the photolysis "
         "record, PHOTOLYSIS_RATE(4)): the values from it on keep their defaults (rate 0, radiation 500), the sink's "
         "rate is taken as 0 and its radiation as that of the pathway to A1 (500), and one comment line fewer is "
         "passed over after the record\n"},
        // ... and in the sorption record (value 7): the comment line after
        // it is read as the first product's tag, so the header looked for is
        // the line of A1's name.
        {"unreadable sorption value",
         {{"EXAMPLE.PSM", "1.0E-20  10.0  0.0  1.0", "1.0E-20  10.0  x  1.0"}}, kExitErrorBox,
         "tarno: the input could not be read (INPUT_ERROR 2): unknown product header \"Product\" in record 70 of "
         "file \"EXAMPLE.PSM\"; see ECHO.TRN",
         1, -1,
         "tarno: warning: unreadable value \"x\" in record 64 of file \"EXAMPLE.PSM\" (value 7 of the sorption record "
         "of the applied substance, DOC_EQ_CONST(1)): the values from it on keep their initial values (0; the "
         "minimum concentration 1e-20, the relative change 1), the DOC constant is taken as 0 and a relative change "
         "below 1 as 1, and one comment line fewer is passed over after the record\n"},
        // A no-break space (UTF-8 C2 A0) after the input version: the file
        // is read as an older one, whose crop-row count the erosion flag's
        // line gives; its first crop row is the erosion record.
        {"input version followed by a no-break space", {{"EXAMPLE.SCN", "TARNO401", "TARNO401\xC2\xA0"}},
         kExitErrorBox,
         "tarno: the input could not be read (INPUT_ERROR 2): unreadable value \"0.30\" in record 4 of file "
         "\"EXAMPLE.SCN\" (value 1 of the read); see ECHO.TRN",
         1, -1,
         "tarno: warning: input version \"TARNO401\\xc2\\xa0\" in record 2 of file \"EXAMPLE.SCN\" (value 9 of the "
         "evapotranspiration record, INPUT_VERSION) is none of TARNO401, TARNO400TILLAGE and TARNO400, nor an "
         "older file's erosion flag 0 or 1: the file is read as an older file with erosion off (no erosion flag "
         "record, crop rows of 12 values, an application control record of one value)\n"},
        // The same after the transformation option: no comment line is
        // passed over, the comment is taken for the photolysis heading and
        // the heading line for the photolysis record.
        {"transformation option followed by a no-break space",
         {{"EXAMPLE.PSM", "0.0208  20.0  2.58  0.0  100.0  0.70  0.0\n0\n",
           "0.0208  20.0  2.58  0.0  100.0  0.70  0.0\n0\xC2\xA0\n"}},
         kExitErrorBox,
         "tarno: FREUNDLICH_EXP(1) was not read: record 62 of file EXAMPLE.PSM is unreadable from value 1 "
         "(\"-------------------------------------...\") on",
         1, -1,
         "tarno: warning: transformation option \"0\\xc2\\xa0\" of the applied substance in record 57 of file "
         "\"EXAMPLE.PSM\" is not a digit 0 to 5: the rates are taken as with option 0, in the solution phase only, "
         "and no comment line is passed over after it\n"
         "tarno: warning: unreadable value \"Soil-surface\" in record 59 of file \"EXAMPLE.PSM\" (value 1 of the "
         "photolysis record, PHOTOLYSIS_RATE(1)): the values from it on keep their defaults (rate 0, radiation 500), "
         "the sink's rate is taken as 0 and its radiation as that of the pathway to A1 (500), and one comment line "
         "fewer is passed over after the record\n"},
        {"solubility 0", {{"EXAMPLE.PSM", "\n0  1\n", "\n1  1\n"}, {"EXAMPLE.PSM", "1.0E-4  100.0", "1.0E-4  0.0"}},
         kExitErrorBox, "the water solubility of the applied substance is 0"},
        // Counts and codes no run can use: a horizon count of 0, a requested
        // report whose period is none of the three, a substance file
        // without its end marker.
        {"horizon count 0", {{"EXAMPLE.SCN", "\n 3           0\n", "\n 0           0\n"}}, kExitErrorBox,
         "value 0 of NHORIZ in RECORD 37 OF FILE EXAMPLE.SCN lies outside its domain (1 TO 99); see ECHO.TRN"},
        // Negative counts of crop rows and crop periods stop at their record
        // (a count of 0 runs: "no crop periods" above).
        {"crop-table count -1", {{"EXAMPLE.SCN", "\n3\n1  0.20", "\n-1\n1  0.20"}}, kExitErrorBox,
         "value -1 of NDC in RECORD 5 OF FILE EXAMPLE.SCN lies outside its domain (0 TO 402); see ECHO.TRN"},
        {"crop-period count -1, no rotation records", {{"EXAMPLE.SCN", rotation.c_str(), "\n-1"}}, kExitErrorBox,
         "value -1 of NCPDS in RECORD 9 OF FILE EXAMPLE.SCN lies outside its domain (0 TO 402); see ECHO.TRN"},
        // The runoff record (line 46): only a file that ends right after its
        // third value holds the older record of runoff flag, infiltration
        // depth and latitude; a value that record leaves out is named with
        // the record's own line.
        {"latitude on a line of its own after three runoff values",
         {{"EXAMPLE.SCN", "1  2.0  0.0  0.0  0.0  1.0  0.0\n52.0\n", "1  2.0  0.0\n52.0\n"}}, kExitErrorBox,
         "tarno: the input could not be read (INPUT_ERROR 1): end of file \"EXAMPLE.SCN\" reached in the runoff "
         "record (record 47) before its value 5 (MACROPORE_DEPTH): only an older file's runoff record of three "
         "values (runoff flag, infiltration depth, latitude) ends the file; see ECHO.TRN",
         1, -1, nullptr, {"END OF INPUT FILE FOUND TOO SOON"}},
        {"five runoff values, no latitude",
         {{"EXAMPLE.SCN", "1  2.0  0.0  0.0  0.0  1.0  0.0\n52.0\n", "1  2.0  0.0  0.0  0.0\n"}}, kExitErrorBox,
         "end of file \"EXAMPLE.SCN\" reached in the runoff record (record 46) before its value 6 "
         "(MACROPORE_THRESHOLD)"},
        {"older runoff record without its infiltration depth",
         {{"EXAMPLE.SCN", "1  2.0  0.0  0.0  0.0  1.0  0.0\n52.0\n", "1,,52.0\n"}}, kExitErrorBox,
         "tarno: RUNOFF_INFILTRATION_DEPTH was not read: record 46 of file EXAMPLE.SCN leaves value 2 empty; it must "
         "be given within its domain (0 TO 1000000); see ECHO.TRN"},
        // Empty lines after the record: its line is still the last that
        // holds one of its values.
        {"older runoff record without its infiltration depth, an empty line after it",
         {{"EXAMPLE.SCN", "1  2.0  0.0  0.0  0.0  1.0  0.0\n52.0\n", "1,,52.0\n\n"}}, kExitErrorBox,
         "tarno: RUNOFF_INFILTRATION_DEPTH was not read: record 46 of file EXAMPLE.SCN leaves value 2 empty"},
        {"two runoff values, an empty line after them",
         {{"EXAMPLE.SCN", "1  2.0  0.0  0.0  0.0  1.0  0.0\n52.0\n", "1  2.0\n\n"}}, kExitErrorBox,
         "end of file \"EXAMPLE.SCN\" reached in the runoff record (record 46) before its value 3"},
        {"older runoff record of a negative infiltration depth, an empty line after it",
         {{"EXAMPLE.SCN", "1  2.0  0.0  0.0  0.0  1.0  0.0\n52.0\n", "1 -2.0 52.0\n\n"}}, kExitErrorBox,
         "tarno: value -2 of RUNOFF_INFILTRATION_DEPTH in RECORD 46 OF FILE EXAMPLE.SCN lies outside its domain",
         1, -1, nullptr, {"VALUE -2 OF RUNOFF_INFILTRATION_DEPTH IN RECORD 46 OF FILE EXAMPLE.SCN"}},
        {"water report period one column left", {{"EXAMPLE.SCN", "    WATR    MNTH", "    WATR    DAY "}},
         kExitErrorBox,
         "PERIOD \"DAY \" OF REPORT WATR (COLUMNS 13-16 OF RECORD 45 OF FILE EXAMPLE.SCN) IS NONE OF \" DAY\" (WITH "
         "ITS LEADING BLANK), \"MNTH\" AND \"YEAR\"; see ECHO.TRN"},
        {"pesticide report period in lower case", {{"EXAMPLE.SCN", "    PEST    MNTH", "    PEST    Mnth"}},
         kExitErrorBox, "PERIOD \"Mnth\" OF REPORT PEST (COLUMNS 37-40 OF RECORD 45"},
        {"period of a report not requested", {{"EXAMPLE.SCN", "    WATR    MNTH", "    NONE    Mnth"}},
         kExitNormal, ""},
        {"substance file without its end marker", {{"EXAMPLE.PSM", "\n<END PSM>", ""}}, kExitIoMessage,
         "end of file \"EXAMPLE.PSM\" reached reading record 123 (a product section or the end marker <END PSM> was "
         "looked for)"},
        // Files and the number reader.
        {"missing substance file", {{"TARNO.INP", "EXAMPLE.PSM", "MISSING.PSM"}}, kExitIoMessage, "MISSING.PSM"},
        // A file saved as UTF-16 is refused as it is opened, by the mark its
        // first two bytes hold; a no-break space after a file name, which a
        // terminal shows as a blank, is shown escaped.
        {"run control file saved as UTF-16", {{"TARNO.INP", "", "\xff\xfe"}}, kExitIoMessage,
         "tarno: file \"TARNO.INP\" is saved as UTF-16 (it begins with a UTF-16 byte-order mark): save it as plain "
         "text (ASCII, Latin-1 or UTF-8)"},
        {"no-break space after the scenario file's name", {{"TARNO.INP", "EXAMPLE.SCN\n", "EXAMPLE.SCN\xc2\xa0\n"}},
         kExitIoMessage, "tarno: cannot open file \"EXAMPLE.SCN\\xc2\\xa0\": "},
        {"no-break space after a value", {{"EXAMPLE.SCN", "0.70  0.45  3", "0.70\xc2\xa0  0.45  3"}}, kExitErrorBox,
         "unreadable value \"0.70\\xc2\\xa0\" in record 2 of file \"EXAMPLE.SCN\" (value 1 of the read)"},
        {"unreadable weather value", {{"weather/Y1975.MET", "  1 175     0.154", "  1 175     0.1x4"}},
         kExitIoMessage, "Y1975.MET"},
        // Tabs: one before a value of a fixed-column record makes it
        // unreadable (the first record of TARNO.INP is read from columns
        // 1-49, a weather record from columns 1-87: after the humidity,
        // column 68); a title line keeps its tabs.
        {"tab in the run control record", {{"TARNO.INP", "31 12 Plain", "31 12\tPlain"}}, kExitIoMessage,
         "tarno: unreadable record 1 of file \"TARNO.INP\": a tab in column 16 is followed by values within the "
         "columns the record is read from (columns 1-49); fixed-column records need blanks, not tabs"},
        {"tab in a weather record", {{weather, "98.0      1506", "98.0\t1506"}}, kExitIoMessage,
         "tarno: unreadable record 2 of file \"weather/Y1975.MET\": a tab in column 68 is followed by values within "
         "the columns the record is read from (columns 1-87); fixed-column records need blanks, not tabs"},
        {"tabs in a weather title", {{weather, "Year 1975: synthetic", "Year\t1975:\tsynthetic"}}, kExitNormal, "",
         1, -1, nullptr, {"YEAR  1: Year\t1975:\tsynthetic daily weather"}},
        // The first weather file's records are read for the start
        // temperature before the first day, from fewer columns: the message
        // names the columns of the weather record all the same. A tab in
        // the skipped columns before the hourly flag is met by the day loop.
        {"tab in the first record of the first weather file", {{weather, "  1 175     0.154", "  1 175\t    0.154"}},
         kExitIoMessage,
         "tarno: unreadable record 2 of file \"weather/Y1975.MET\": a tab in column 8 is followed by values within "
         "the columns the record is read from (columns 1-87); fixed-column records need blanks, not tabs"},
        {"tab before the hourly flag", {{weather, "98.0      1506         0", "98.0      1506   \t     0"}},
         kExitIoMessage,
         "tarno: unreadable record 2 of file \"weather/Y1975.MET\": a tab in column 81 is followed by values within "
         "the columns the record is read from (columns 1-87)"},
        // Text fields: a tab that text follows before the product name moves
        // it; a volatilisation header written with tabs, or with a character
        // that shows as a blank, would be taken for the one-temperature
        // record's line.
        {"tab before a product name", {{"EXAMPLE.PSM", "METABOLITE A1     EXAMPLAZOL", "METABOLITE A1\t  EXAMPLAZOL"}},
         kExitIoMessage,
         "tarno: unreadable record 71 of file \"EXAMPLE.PSM\": a tab in column 14 is followed by values within the "
         "columns the record is read from (columns 1-18); fixed-column records need blanks, not tabs"},
        {"volatilisation header written with tabs",
         {{"EXAMPLE.PSM", "<henry       solub.      molmass     vap.press   diff air    depth volat.  Hv        Temperature>",
           "<henry\tsolub.\tmolmass\tvap.press\tdiff air\tdepth volat.\tHv\tTemperature>"}},
         kExitErrorBox,
         "tarno: the input could not be read (INPUT_ERROR 2): the volatilisation header in record 43 of file "
         "\"EXAMPLE.PSM\" holds a tab in column 7: the header of the two-temperature record must be written with "
         "blanks; as it stands it is taken for a line before the one-temperature record; see ECHO.TRN",
         1, -1, nullptr, {"FORMAT ERROR IN THE INPUT SEQUENCE"}},
        {"volatilisation header with a no-break space", {{"EXAMPLE.PSM", "diff air ", "diff\xc2\xa0" "air "}},
         kExitErrorBox, ", which shows as a blank, in column 54: the header of the two-temperature record"},
        // Fixed columns count bytes: a letter of two bytes (UTF-8) in a crop
        // name moves the factors after it.
        {"letter of two bytes in a crop name", {{"HAUDE.DAT", "SUGAR BEET ", "SUGAR B\xc3\x89" "ET"}}, kExitIoMessage,
         "tarno: unreadable record 5 of file \"HAUDE.DAT\": the character \"\xc3\x89\" in column 8 takes 2 bytes "
         "(UTF-8) and is followed by values within the columns the record is read from (columns 1-87); fixed-column "
         "records count bytes, not characters: write such names in ASCII or Latin-1"},
        {"no-break space after a crop name", {{"HAUDE.DAT", "SUGAR BEET ", "SUGAR BEET\xc2\xa0"}}, kExitIoMessage,
         "\" in column 11 takes 2 bytes (UTF-8)"},
        // Weather: a date that does not match, a file that ends early.
        {"weather date", {{"weather/Y1975.MET", "  1 275", "  1 375"}}, kExitErrorBox,
         "tarno: the date in record 3 of weather file weather/Y1975.MET does not match the simulation date; see "
         "ECHO.TRN"},
        // An hourly day is 24 hourly records of its date: one whose last record
        // is daily, or that has 23 and the next day follows, stops at the
        // record; one of 24 runs.
        {"hourly day whose 24th record is daily", {{weather, kApril10, last_daily.c_str()}}, kExitErrorBox,
         "tarno: RECORD 124 OF WEATHER FILE weather/Y1975.MET, HOUR 24 OF THE HOURLY DAY (10/ 4/75) FROM RECORD 101, "
         "LACKS THE HOURLY FLAG: COLUMNS 84-87 READ 0 - A DAY WHOSE FIRST RECORD HAS AN HOURLY FLAG OTHER THAN 0 IS "
         "24 RECORDS WITH ITS DATE AND SUCH A FLAG; see ECHO.TRN",
         1, -1, nullptr, hour_24_box},
        {"hourly day of 23 records", {{weather, kApril10, hours_23.c_str()}}, kExitErrorBox,
         "HOUR 24 OF THE HOURLY DAY (10/ 4/75) FROM RECORD 101, LACKS THE HOURLY FLAG AND THE DAY'S DATE: COLUMNS "
         "84-87 READ 0 AND IT IS DATED (11/ 4/75) - A DAY",
         1, -1, nullptr, hour_24_box},
        {"hourly day of 24 records", {{weather, kApril10, hours_24.c_str()}}, kExitNormal, ""},
        {"weather file ends early", {}, kExitEarlyEnd, "Y1975.MET", 1, 40},
        // The daily balance check.
        {"broken balance", {{"EXAMPLE.PSM", "1.0E-4  100.0", "1.0E+8  100.0"}}, kExitErrorBox,
         "no longer closes", 3},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        const ExampleCopy c(k.years);
        for (const Edit& e : k.edits) ASSERT_TRUE(c.edit(e.file, e.from, e.to)) << e.from;
        if (k.weather_records >= 0) {
            const std::vector<std::string> lines = ExampleCopy::split(c.file("weather/Y1975.MET"));
            std::string cut;
            for (int i = 0; i <= k.weather_records; ++i) cut += lines[static_cast<std::size_t>(i)] + "\n";
            ExampleCopy::write(c.dir() / "weather/Y1975.MET", cut);
        }
        if (k.without_pan.first > 0) remove_pan_evaporation(c, k.without_pan);
        const ProgramOutcome o = c.run();
        EXPECT_EQ(o.status, k.status) << o.err;
        if (k.warning) {
            EXPECT_EQ(warnings(o.err), k.warning);
        }
        for (const std::string& text : k.echo) EXPECT_NE(c.file("ECHO.TRN").find(text), std::string::npos) << text;
        // Every box keeps within its frame, its control bytes (tabs too)
        // escaped.
        const std::string echo = c.file("ECHO.TRN");
        for (const std::string* text : {&o.out, &echo}) {
            for (const std::string& line : last_box(*text)) {
                EXPECT_LE(line.size(), 111u) << line;
                for (char b : line) EXPECT_FALSE((b >= 0 && b < 32) || b == 127) << line;
            }
        }
        const std::vector<std::string> said = reasons(o.err);
        if (k.status == kExitNormal) {
            EXPECT_TRUE(said.empty()) << o.err;
            continue;
        }
        ASSERT_EQ(said.size(), 1u) << o.err;
        EXPECT_EQ(said[0].rfind("tarno: ", 0), 0u) << said[0];
        EXPECT_NE(said[0].find(k.says), std::string::npos) << said[0];
    }
}

// The older scenario file's runoff record (runoff flag, infiltration depth
// and latitude, ending the file) gives the run of the record and latitude
// record that hold the same: no DOC, no macropores.
TEST(RunEndProgram, OlderRunoffRecordRunsAsTheRecordAndLatitudeItStandsFor) {
    const ExampleCopy two;
    const ExampleCopy older;
    ASSERT_TRUE(older.edit("EXAMPLE.SCN", "1  2.0  0.0  0.0  0.0  1.0  0.0\n52.0\n", "1  2.0  52.0\n"));
    const ProgramOutcome a = two.run();
    const ProgramOutcome b = older.run();
    ASSERT_EQ(a.status, kExitNormal) << a.err;
    ASSERT_EQ(b.status, kExitNormal) << b.err;
    EXPECT_EQ(b.err, "");
    for (const auto& name : report_files()) EXPECT_EQ(older.file(name), two.file(name)) << name;
}

// The example as other editors save it runs as the plain example, to the
// byte of the console and of every report: lines ended by CR alone (old Mac
// editors) or by CR CR LF (a file converted twice), a UTF-8 byte-order mark
// before every input file, a Ctrl-Z (the DOS end-of-file mark) glued to the
// scenario's last value.
TEST(RunEndProgram, InputSavedByOtherEditorsRunsAsThePlainInput) {
    const std::vector<std::string> inputs{"TARNO.INP", "HAUDE.DAT", "EXAMPLE.SCN", "EXAMPLE.PSM", "weather/Y1975.MET"};
    const auto line_ends = [](std::string end) {
        return [end](const std::string& text) {
            std::string saved;
            for (char b : text) saved += b == '\n' ? end : std::string(1, b);
            return saved;
        };
    };
    // The scenario ends "52.0\n".
    const auto ctrl_z = [](std::string after) {
        return [after](const std::string& text) { return text.substr(0, text.size() - 1) + "\x1a" + after; };
    };
    struct Saved {
        const char* what;
        std::vector<std::string> files;
        std::function<std::string(const std::string&)> save;
    };
    const Saved saved[] = {
        {"CR line ends", inputs, line_ends("\r")},
        {"CR CR LF line ends", inputs, line_ends("\r\r\n")},
        {"UTF-8 byte-order mark", inputs, [](const std::string& text) { return "\xef\xbb\xbf" + text; }},
        {"Ctrl-Z after the scenario's last value, a line end after it", {"EXAMPLE.SCN"}, ctrl_z("\n")},
        {"Ctrl-Z after the scenario's last value, nothing after it", {"EXAMPLE.SCN"}, ctrl_z("")},
    };
    const ExampleCopy plain;
    ASSERT_TRUE(plain.file("EXAMPLE.SCN").ends_with("\n52.0\n"));
    const ProgramOutcome p = plain.run();
    ASSERT_EQ(p.status, kExitNormal) << p.err;
    for (const Saved& k : saved) {
        SCOPED_TRACE(k.what);
        const ExampleCopy c;
        for (const std::string& name : k.files) ExampleCopy::write(c.dir() / name, k.save(c.file(name)));
        const ProgramOutcome o = c.run();
        EXPECT_EQ(o.status, kExitNormal) << o.err;
        EXPECT_EQ(o.err, "");
        EXPECT_EQ(o.out, p.out);
        for (const auto& name : report_files()) EXPECT_EQ(c.file(name), plain.file(name)) << name;
    }
}

}  // namespace
}  // namespace tarno::testing
