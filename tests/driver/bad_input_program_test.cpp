// Bad values through the built program: each gives its box or message naming
// file, record and field, a non-zero status, and no output with NaN,
// Infinity or an overflowed (asterisk) field.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "driver/example_copy.h"
#include "io/stop.h"

namespace tarno::testing {
namespace {

struct Case {
    const char* what;
    std::vector<Edit> edits;
    const char* names;  // text the message on standard error must hold
    int status = kExitErrorBox;
};

// Report files hold no NaN, no Infinity and no field of asterisks; the echo
// file's asterisks are those of its error box.
void expect_clean_outputs(const ExampleCopy& c) {
    for (const auto& name : report_files()) {
        EXPECT_EQ(first_bad_field(c.file(name)), "") << name;
    }
}

TEST(BadInputProgram, EachValueOutsideItsDomainStopsNamingFileRecordAndField) {
    const std::vector<Case> cases = {
        {"negative snow-melt coefficient", {{"EXAMPLE.SCN", "0.70  0.45  3", "0.70  -1.0  3"}},
         "SNOW_MELT_COEFF in RECORD 2 OF FILE EXAMPLE.SCN"},
        {"evapotranspiration method 7", {{"EXAMPLE.SCN", "0.45  3  30.0", "0.45  7  30.0"}}, "ET_METHOD_FLAG"},
        {"surface condition 0", {{"EXAMPLE.SCN", "30.0  1  3  1.00", "30.0  1  0  1.00"}}, "SURFACE_CONDITION"},
        {"surface condition after harvest missing", {{"EXAMPLE.SCN", "95.0  3  86", "95.0  0  86"}},
         "SURFACE_COND_AFTER_HARVEST(1) in RECORD 6"},
        {"curve number 186 with runoff on",
         {{"EXAMPLE.SCN", "95.0  3  86  78", "95.0  3  186  78"},
         },
         "CURVE_NUMBER(1,1) in CROP TABLE ROW 1"},
        {"hydraulics module 5", {{"EXAMPLE.SCN", "150.0  1.0  30  0  0  0", "150.0  1.0  30  0  0  5"}},
         "SOIL_HYDRAULICS_MODULE"},
        {"core depth 1e-300", {{"EXAMPLE.SCN", "150.0  1.0  30", "1e-300  1.0  30"}}, "CORE_DEPTH"},
        {"negative horizon thickness", {{"EXAMPLE.SCN", "1  30.0  1.45", "1  -30.0  1.45"}},
         "HORIZON_THICKNESS(1)"},
        {"horizon thickness 1e300", {{"EXAMPLE.SCN", "1  30.0  1.45", "1  1e300  1.45"}}, "HORIZON_THICKNESS(1)"},
        {"initial water content -999", {{"EXAMPLE.SCN", "5.0  0.28  0.50", "5.0  -999  0.50"}},
         "SOIL_WATER_CONTENT_OLD(1)"},
        {"field capacity below wilting point", {{"EXAMPLE.SCN", "0.30  0.10  1.50", "0.08  0.10  1.50"}},
         "FIELD_CAPACITY(1)"},
        // "0,30" reads as 0 and 30: every later value shifts.
        {"decimal comma", {{"EXAMPLE.SCN", "0.30  0.10  1.50  6.5", "0,30  0.10  1.50  6.5"}},
         "WILTING_POINT(1)"},
        // The runoff record is line 46; the latitude record after it is not
        // the one to blame.
        {"macropore fraction 1.5", {{"EXAMPLE.SCN", "0.0  1.0  0.0\n52", "0.0  1.0  1.5\n52"}},
         "MACROPORE_FRACTION in RECORD 46 OF FILE EXAMPLE.SCN"},
        {"negative infiltration depth, older short runoff record",
         {{"EXAMPLE.SCN", "1  2.0  0.0  0.0  0.0  1.0  0.0\n52.0\n", "1  -2.0  52.0\n"}},
         "RUNOFF_INFILTRATION_DEPTH in RECORD 46 OF FILE EXAMPLE.SCN"},
        {"negative Henry constant", {{"EXAMPLE.PSM", "1.0E-4  100.0", "-1.0E-4  100.0"}}, "HENRY_CONST(1,1)"},
        {"Koc of 1e300", {{"EXAMPLE.PSM", "60.0  0.90  7.0", "1e300  0.90  7.0"}}, "KOC_REF(1)"},
        {"non-equilibrium site factor -1", {{"EXAMPLE.PSM", "-99.0  0.30  0.01", "-99.0  -1.0  0.01"}},
         "NEQ_SITE_FACTOR(1)"},
        {"application hour 25",
         {{"EXAMPLE.PSM", "10   5   1  1.00  0.0  0.0  0.30  0", "10   5   1  1.00  0.0  0.0  0.30  25"}},
         "APP_HOUR(1) in RECORD 10 OF FILE EXAMPLE.PSM"},
        {"product molar mass 0", {{"EXAMPLE.PSM", "\n210.0\n", "\n0.0\n"}}, "MOLAR_MASS(2)"},
        {"moisture exponent without a moisture to divide by",
         {{"EXAMPLE.PSM", "0.0139  20.0  2.58  0.0  100.0", "0.0139  20.0  2.58  0.0  -1.0"}},
         "TRANSF_MOIST_ABS(1,1)"},
        {"Haude factor 1.0E40", {{"HAUDE.DAT", "BARE SOIL        0.20", "BARE SOIL      1.0E40"}},
         "HAUDE_FACTOR(0,1) in RECORD 3 OF FILE HAUDE.DAT"},
        {"negative Haude factor", {{"HAUDE.DAT", "BARE SOIL        0.20", "BARE SOIL       -0.20"}},
         "HAUDE_FACTOR(0,1)"},
        {"tillage depth beyond 10 km", {{"TARNO.INP", "      20.0       0\n", "     1e300       0\n"}},
         "TILLAGE_DEPTH in RECORD 5 OF FILE TARNO.INP"},
        // The box gives the value the file holds, the shift and where it is set.
        {"temperature shifted below absolute zero",
         {{"TARNO.INP", "GRWT       0.0", "GRWT      -9.0"},
          {"weather/Y1975.MET", "       1.3       0.2", "       1.3    -265.0"}},
         "value -265 of AIR_TEMP in RECORD 2 OF FILE weather/Y1975.MET, SHIFTED BY TEMPERATURE_SHIFT -9 OF FILE "
         "TARNO.INP TO -274 lies outside"},
        {"negative precipitation", {{"weather/Y1975.MET", "  1 175     0.154", "  1 175    -1.000"}},
         "PRECIPITATION in RECORD 2 OF FILE weather/Y1975.MET"},
        {"negative radiation", {{"weather/Y1975.MET", "98.0      1506", "98.0        -1"}}, "RADIATION in RECORD 2"},
        {"radiation beyond the bound of every value", {{"weather/Y1975.MET", "98.0      1506", "98.0    1.1E15"}},
         "RADIATION in RECORD 2"},
        {"humidity above 100", {{"weather/Y1975.MET", "2.6      98.0", "2.6     120.0"}}, "REL_HUMIDITY"},
        {"day 32 of January", {{"weather/Y1975.MET", "  1 175", "  13275"}}, "DAY in RECORD 2"},
        // A model outside 1 to 4 reads no crop-surface record.
        {"crop-surface model 5", {{"EXAMPLE.PSM", "\n2  0.0\n0.0  0.10  0.05  0.10  500.0  0.03\n", "\n5  0.0\n"}},
         "value 5 of PLANT_MODEL in RECORD 36 OF FILE EXAMPLE.PSM"},
        {"crop-surface model 0", {{"EXAMPLE.PSM", "\n2  0.0\n0.0  0.10  0.05  0.10  500.0  0.03\n", "\n0  0.0\n"}},
         "value 0 of PLANT_MODEL"},
        {"initial water content 0", {{"EXAMPLE.SCN", "5.0  0.28  0.50", "5.0  0.0  0.50"}},
         "value 0 of SOIL_WATER_CONTENT_OLD(1) in RECORD 38 OF FILE EXAMPLE.SCN"},
        // A run of January to March reads the June record (153) of its first
        // weather file only for the start temperature, unshifted.
        {"air temperature -120000 read only for the start temperature",
         {{"TARNO.INP", "  1  1 31 12", "  1  1 31  3"},
          {"TARNO.INP", "GRWT       0.0", "GRWT      50.0"},
          {"weather/Y1975.MET", "  6 175     0.738     0.130      14.5      12.3",
           "  6 175     0.738     0.130      14.5   -120000"}},
         "value -120000 of AIR_TEMP in RECORD 153 OF FILE weather/Y1975.MET lies outside"},
        {"air temperature 1E30 read only for the start temperature",
         {{"TARNO.INP", "  1  1 31 12", "  1  1 31  3"},
          {"weather/Y1975.MET", "  6 175     0.738     0.130      14.5      12.3",
           "  6 175     0.738     0.130      14.5      1E30"}},
         "value 1E+30 of AIR_TEMP in RECORD 153"},
        {"31 June read only for the start temperature",
         {{"TARNO.INP", "  1  1 31 12", "  1  1 31  3"}, {"weather/Y1975.MET", "  63075", "  63175"}},
         "value 31 of DAY in RECORD 182"},
        {"Haude temperature below absolute zero read only for the start temperature",
         {{"TARNO.INP", "  1  1 31 12", "  1  1 31  3"},
          {"weather/Y1975.MET", "  6 175     0.738     0.130      14.5", "  6 175     0.738     0.130    -300.0"}},
         "value -300 of TEMP_HAUDE in RECORD 153"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        const ExampleCopy c(1);
        for (const Edit& e : k.edits) ASSERT_TRUE(c.edit(e.file, e.from, e.to)) << e.file << ": " << e.from;
        const ProgramOutcome o = c.run();
        EXPECT_EQ(o.status, k.status) << o.err;
        EXPECT_NE(o.err.find(k.names), std::string::npos) << o.err;
        if (k.status == kExitErrorBox && o.out.find("LIES OUTSIDE") == std::string::npos) {
            const std::string echo = c.file("ECHO.TRN");
            EXPECT_NE(echo.find("E R R O R"), std::string::npos);
            EXPECT_NE(echo.find("LIES OUTSIDE ITS DOMAIN"), std::string::npos) << echo.substr(echo.size() / 2);
        }
        expect_clean_outputs(c);
    }
}

TEST(BadInputProgram, ValuesTheReadersGiveAMeaningStillRun) {
    // Markers, defaults and tolerated values: none is refused.
    const std::vector<Case> cases = {
        {"pH -99 and Koc2 -99", {{"EXAMPLE.SCN", "0.30  0.10  1.50  6.5", "0.30  0.10  1.50  -99"}}, ""},
        {"humidity 0", {{"weather/Y1975.MET", "2.6      98.0", "2.6       0.0"}}, ""},
        {"crop-row pan coefficient below 0", {{"EXAMPLE.SCN", "0  0  1  1.00  0.60", "0  0  1  -1.00  0.60"}}, ""},
        {"negative temperature shift", {{"TARNO.INP", "GRWT       0.0", "GRWT      -5.0"}}, ""},
        {"curve number 5 with runoff off", {{"EXAMPLE.SCN", "95.0  3  86  78", "95.0  3  5  78"},
          {"EXAMPLE.SCN", "\n1  2.0  0.0", "\n0  2.0  0.0"},
          // Erosion would switch runoff on again.
          {"EXAMPLE.SCN", "TARNO401\n1\n0.30  0.80  1.00  1.0  2.0\n", "TARNO401\n0\n"}},
         ""},
        {"Freundlich minimum concentration below 1e-22", {{"EXAMPLE.PSM", "1.0E-20  0.0", "1.0E-30  0.0"}}, ""},
        {"relative moisture 0 without exponent",
         {{"EXAMPLE.PSM", "0.0139  20.0  2.58  0.0  100.0  0.70", "0.0139  20.0  2.58  0.0  0.0  0.0"}}, ""},
        {"poorly exposed fraction above 1", {{"EXAMPLE.PSM", "1  1.00  0.0  0.0  0.30  0", "1  1.00  0.0  0.0  1.30  0"}}, ""},
        {"latitude beyond 66.5", {{"EXAMPLE.SCN", "\n52.0", "\n80.0"}}, ""},
        // Radiation is a daily rate as the photodegradation uses it: any
        // value of 0 or more within the bound of every value, here on the
        // application day.
        {"radiation 90000", {{"weather/Y1975.MET", "65.7     16993", "65.7     90000"}}, ""},
        {"radiation 1.0E15", {{"weather/Y1975.MET", "65.7     16993", "65.7    1.0E15"}}, ""},
        // Without the shift the record is in its domain, as the start
        // temperature takes it; the run ends before the shifted value is read.
        {"air temperature the shift alone moves out, read only for the start temperature",
         {{"TARNO.INP", "  1  1 31 12", "  1  1 31  3"},
          {"TARNO.INP", "GRWT       0.0", "GRWT      -9.0"},
          {"weather/Y1975.MET", "  6 175     0.738     0.130      14.5      12.3",
           "  6 175     0.738     0.130      14.5    -268.0"}},
         ""},
        // Tolerated, but said on standard error.
        {"application record with an unreadable hour",
         {{"EXAMPLE.PSM", "10   5   1  1.00  0.0  0.0  0.30  0", "10   5   1  1.00  0.0  0.0  0.30  x"}},
         "unreadable value \"x\" in record 10 of file \"EXAMPLE.PSM\""},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        const ExampleCopy c(1);
        for (const Edit& e : k.edits) ASSERT_TRUE(c.edit(e.file, e.from, e.to)) << e.file << ": " << e.from;
        const ProgramOutcome o = c.run();
        EXPECT_EQ(o.status, kExitNormal) << o.err;
        if (*k.names) {
            EXPECT_NE(o.err.find(k.names), std::string::npos) << o.err;
        } else {
            EXPECT_EQ(o.err, "");
        }
        expect_clean_outputs(c);
    }
}

TEST(BadInputProgram, ValuesNoRecordGaveAreNamedAsNotRead) {
    // A tolerated record that stops at an unreadable value leaves the values
    // after it as they were (the missing marker, mostly); a compound whose
    // sorption flag asks for horizon-wise sorption records gets no
    // coefficient when there are none. Each stops naming the value as not
    // read, with the file and the record or the compound and the horizon.
    const std::vector<Case> cases = {
        {"crop-surface model record missing", {{"EXAMPLE.PSM", "\n2  0.0\n", "\n"}},
         "PLANT_MODEL was not read: record 36 of file EXAMPLE.PSM is unreadable from value 1 (\"0.0\") on"},
        {"application amount unreadable",
         {{"EXAMPLE.PSM", "10   5   1  1.00  0.0", "10   5   1  x.00  0.0"}},
         "APP_AMOUNT(1) was not read: record 10 of file EXAMPLE.PSM is unreadable from value 4 (\"x.00\") on"},
        {"Freundlich exponent unreadable", {{"EXAMPLE.PSM", "60.0  0.90  7.0", "60.0  O.90  7.0"}},
         "FREUNDLICH_EXP(1) was not read: record 64 of file EXAMPLE.PSM is unreadable from value 2"},
        {"product A1 with sorption flag 0 and no horizon-wise records",
         {{"EXAMPLE.PSM", "\n1\nMolar mass", "\n0\nMolar mass"}},
         "KD(2,1) was not read: no record of file EXAMPLE.PSM gives the sorption coefficient of the product A1 "
         "(EXAMPLAZOL-ACID) in horizon 1"},
        {"applied substance with sorption flag 2 and no horizon-wise records",
         {{"EXAMPLE.PSM", "\n0  1\nVolatilisation", "\n0  2\nVolatilisation"}},
         "KD(1,1) was not read: no record of file EXAMPLE.PSM gives the sorption coefficient of the applied "
         "substance (EXAMPLAZOL) in horizon 1"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        const ExampleCopy c(1);
        for (const Edit& e : k.edits) ASSERT_TRUE(c.edit(e.file, e.from, e.to)) << e.file << ": " << e.from;
        const ProgramOutcome o = c.run();
        EXPECT_EQ(o.status, kExitErrorBox) << o.err;
        EXPECT_NE(o.err.find(k.names), std::string::npos) << o.err;
        EXPECT_EQ(o.err.find("-999"), std::string::npos) << o.err;
        const std::string echo = c.file("ECHO.TRN");
        EXPECT_NE(echo.find(" WAS NOT READ: "), std::string::npos) << echo.substr(echo.size() / 2);
        EXPECT_EQ(echo.find("-999"), std::string::npos);
        expect_clean_outputs(c);
    }
}

TEST(BadInputProgram, InputStatusBoxAndAMessageNamingFileRecordAndField) {
    // The box stands as the reader's status gives it; the line on standard
    // error says where the reading ended.
    struct StatusCase {
        const char* what;
        const char* file;
        const char* from;  // replaced by `to`; with `to` null, the file ends before `from`
        const char* to;
        const char* box;
        const char* names;
    };
    const char* format = "FORMAT ERROR IN THE INPUT SEQUENCE - RECHECK INPUT FILE";
    const char* early = "END OF INPUT FILE FOUND TOO SOON - RECHECK INPUT SEQUENCE";
    const StatusCase cases[] = {
        {"unreadable count of horizon-wise sorption records", "EXAMPLE.PSM", "\n0\nApplications", "\nx\nApplications",
         format, "(INPUT_ERROR 2): unreadable value \"x\" in record 5 of file \"EXAMPLE.PSM\" (value 1 of the read)"},
        {"unreadable horizon thickness", "EXAMPLE.SCN", "1  30.0  1.45", "1  30.O  1.45", format,
         "unreadable value \"30.O\" in record 38 of file \"EXAMPLE.SCN\" (value 2 of the read)"},
        {"substance file ending before the Henry flags", "EXAMPLE.PSM", "0  1\nVolatilisation", nullptr, early,
         "(INPUT_ERROR 1): end of file \"EXAMPLE.PSM\" reached reading record 40"},
    };
    const std::string stars = " " + std::string(110, '*') + "\n";
    for (const StatusCase& k : cases) {
        SCOPED_TRACE(k.what);
        const ExampleCopy c(1);
        if (k.to) {
            ASSERT_TRUE(c.edit(k.file, k.from, k.to));
        } else {
            const std::string text = c.file(k.file);
            const std::size_t at = text.find(k.from);
            ASSERT_NE(at, std::string::npos);
            ExampleCopy::write(c.dir() / k.file, text.substr(0, at));
        }
        const ProgramOutcome o = c.run();
        EXPECT_EQ(o.status, kExitErrorBox) << o.err;
        EXPECT_NE(o.err.find(k.names), std::string::npos) << o.err;
        EXPECT_NE(o.err.find("see ECHO.TRN"), std::string::npos) << o.err;
        const std::string box =
            stars + stars + "\n" + std::string(50, ' ') + "E R R O R\n\n" + std::string(10, ' ') + k.box + "\n\n\n" + stars;
        const std::string echo = c.file("ECHO.TRN");
        ASSERT_GE(echo.size(), box.size());
        EXPECT_EQ(echo.substr(echo.size() - box.size()), box);
    }
}

TEST(BadInputProgram, HourlyWeatherWithNoonRadiationAboveAnyDailySumRuns) {
    // May in hourly records whose radiation keeps the meaning of a daily
    // rate: each hour's energy as a rate per day, 90000 at a clear noon,
    // far above any daily sum. The substance is applied on 10 May.
    const ExampleCopy c(1);
    const std::filesystem::path weather = c.dir() / "weather" / "Y1975.MET";
    std::vector<std::string> out;
    for (const std::string& rec : ExampleCopy::split(c.file("weather/Y1975.MET"))) {
        if (rec.size() < 87 || rec.substr(1, 2) != " 5") {
            out.push_back(rec);
            continue;
        }
        const double rain = std::stod(rec.substr(7, 10));
        for (int h = 1; h <= 24; ++h) {
            const double sun = std::sin(3.141592653589793 * (h - 6) / 12.0);
            char fields[32];
            std::snprintf(fields, sizeof fields, "%10.4f", rain / 24.0);
            std::string r = rec.substr(0, 7) + fields + rec.substr(17, 50);
            std::snprintf(fields, sizeof fields, "%10.1f", h > 6 && h < 18 ? 90000.0 * sun : 0.0);
            out.push_back(r + fields + "         1");
        }
    }
    std::string text;
    for (const auto& r : out) text += r + "\n";
    ExampleCopy::write(weather, text);
    ASSERT_NE(text.find("   90000.0         1\n"), std::string::npos);

    const ProgramOutcome o = c.run();
    EXPECT_EQ(o.status, kExitNormal) << o.err;
    EXPECT_EQ(o.err, "");
    expect_clean_outputs(c);
}

}  // namespace
}  // namespace tarno::testing
