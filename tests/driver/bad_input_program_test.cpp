// Bad values through the built program: each gives its box or message naming
// file, record and field, a non-zero status, and no output with NaN,
// Infinity or an overflowed (asterisk) field.
#include <gtest/gtest.h>

#include <vector>

#include "driver/example_copy.h"
#include "io/stop.h"

namespace tarno::testing {
namespace {

struct Edit {
    const char* file;
    const char* from;
    const char* to;
};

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
        {"macropore fraction 1.5", {{"EXAMPLE.SCN", "0.0  1.0  0.0\n52", "0.0  1.0  1.5\n52"}},
         "MACROPORE_FRACTION"},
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
        {"temperature shifted below absolute zero",
         {{"TARNO.INP", "GRWT       0.0", "GRWT      -9.0"},
          {"weather/Y1975.MET", "       1.3       0.2", "       1.3    -265.0"}},
         "AIR_TEMP in RECORD 2 OF FILE weather/Y1975.MET"},
        {"negative precipitation", {{"weather/Y1975.MET", "  1 175     0.154", "  1 175    -1.000"}},
         "PRECIPITATION in RECORD 2 OF FILE weather/Y1975.MET"},
        {"radiation beyond the top of the atmosphere", {{"weather/Y1975.MET", "98.0      1506", "98.0     99999"}},
         "RADIATION in RECORD 2"},
        {"humidity above 100", {{"weather/Y1975.MET", "2.6      98.0", "2.6     120.0"}}, "REL_HUMIDITY"},
        {"day 32 of January", {{"weather/Y1975.MET", "  1 175", "  13275"}}, "DAY in RECORD 2"},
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

}  // namespace
}  // namespace tarno::testing
