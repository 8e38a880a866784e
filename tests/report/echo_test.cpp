// The echo listing: one golden file for a small scenario, and table tests of
// the variants the golden does not show.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "io/stop.h"
#include "report/report.h"
#include "report/report_fixture.h"
#include "state/context.h"

namespace tarno {
namespace {

using namespace tarno::testing;
namespace fs = std::filesystem;

// A record holding texts at given columns (1-based), blanks between.
std::string at_columns(std::initializer_list<std::pair<int, std::string>> parts) {
    // Builds the record part by part. The string is padded with blanks only while it is shorter
    // than the part's column, and the text is then written over whatever stands there. A later
    // part that starts inside earlier text overwrites it instead of shifting it right. For example
    // {{1, "AB"}, {5, "C"}} gives "AB  C".
    std::string s;
    for (const auto& [col, text] : parts) {
        if (s.size() < static_cast<std::size_t>(col - 1)) s.resize(col - 1, ' ');
        s.replace(col - 1, text.size(), text);
    }
    return s;
}

// Right-aligned integer in two columns, asterisks when too wide.
std::string i2(int v) {
    // Only -9 to 99 fit in two characters, so 5 gives " 5", -3 gives "-3", and both 100 and -10
    // give "**". The year-100 variant and the day-400 row rely on the asterisks.
    if (v < -9 || v > 99) return "**";
    std::string t = std::to_string(v);
    return t.size() < 2 ? " " + t : t;
}

// One event of a rotation row. The month text is pasted in as given, so it must already be padded
// to four characters, as in "MAY " or the blank "    " used for a day outside the year.
struct Date {
    int day;
    const char* month;  // four characters
    int year;
};

// A rotation row: the crop name in 15 columns from column 5, then the dates
// from `first_col`, 20 columns each.
std::string rotation_row(const std::string& name, int first_col, std::initializer_list<Date> dates) {
    // Resizing to first_col - 1 both pads a short name and cuts a long one. Each date group is i2
    // day, a blank, the month, ", " and i2 year, 11 characters in all. With the nine blanks this
    // makes 20 columns, so first_col 21 with five dates gives a 120-character row.
    std::string s = "    " + name;
    s.resize(first_col - 1, ' ');
    bool first = true;
    for (const Date& d : dates) {
        // The nine blanks come before every group but the first, and the return adds them once
        // more after the last. Every group therefore ends with the same 9X.
        if (!first) s += std::string(9, ' ');
        first = false;
        s += i2(d.day) + " " + d.month + ", " + i2(d.year);
    }
    return s + std::string(9, ' ');  // the blanks of the last group's 9X
}

// The text is padded or cut to 160 characters and stored as 40 pieces of four characters. Anything
// past character 160 is dropped.
void set_title(Arr<Text<4>, 1, 40>& title, std::string_view text) {
    std::string t(text);
    t.resize(160, ' ');
    for (int k = 1; k <= 40; ++k) title(k) = std::string_view(t).substr(4 * (k - 1), 4);
}

// A small scenario: two weather years, two crops, three crop periods, one
// application, the substance with one product, two horizons of 12
// compartments, initial levels and two report requests.
void small_scenario(RunContext& c, const fs::path& dir) {
    // Short aliases for the context's blocks. Every setting below is a value the golden file and
    // the variants were built around, so changing one changes the expected listing.
    auto& M = c.MISC;
    auto& H = c.HYDR;
    auto& CR = c.CROP;
    auto& ME = c.MET;
    auto& P = c.PEST;
    auto& CH = c.CHAR;

    M.NUM_YEARS = 2;
    M.SHELL_MODE_TAG = "Plain";
    CH.SCENARIO_KIND = "GRWT";
    // One weather file is written per year, each with a title over sixty characters and a single
    // data record. The stored path is what ECHO later opens, and the missing-file test replaces
    // the path for year 2.
    for (int y = 1; y <= 2; ++y) {
        const fs::path w = dir / ("W" + std::to_string(y) + ".MET");
        write_file(w, "Test weather year " + std::to_string(y) + ", a title longer than sixty characters is cut\n"
                      "  1 175     0.154     0.003       1.3       0.2       2.6      98.0      1506         0\n");
        CH.WEATHER_FILE_NAME(y) = w.string();
    }

    ME.ET_METHOD_FLAG = 3;
    const char* names[3] = {"BARE SOIL", "WINTER WHEAT", "SUGAR BEET"};
    for (int n = 0; n <= 2; ++n) {
        CR.CROP_CATALOG_NAME(n) = names[n];
        // The factor grows with the crop index and with the month modulo 4. For n = 1 and m = 3 it
        // is 0.20 + 0.03 = 0.23. Bare soil (n = 0) gets 0.20 in every month, which is the row
        // HaudeTableWithoutCropRows looks for.
        for (int m = 1; m <= 12; ++m) H.HAUDE_FACTOR(n, m) = 0.20 + 0.01 * n * (m % 4);
    }
    H.LATITUDE = 52.0;
    ME.TEMPERATURE_SHIFT = 1.5;

    // Two crops, with catalogue numbers 1 and 2, which name WINTER WHEAT and SUGAR BEET from the
    // names above. The eleven-crops variant points every crop at number 1.
    CR.NDC = 2;
    CR.CROP_CATALOG_NO(1) = 1;
    CR.CROP_CATALOG_NO(2) = 2;
    // Pan coefficients are filled for rows 0 to 2, one for bare soil and each crop. Only column 1
    // differs between rows.
    for (int i = 0; i <= 2; ++i) {
        ME.PAN_COEFF(i, 0) = 0.7;
        ME.PAN_COEFF(i, 1) = 1.0 + 0.05 * i;
        ME.PAN_COEFF(i, 2) = 0.6;
    }
    CR.ET_DEPTH = 30.0;
    H.CORE_DEPTH = 60.0;
    ME.SNOW_MELT_COEFF = 0.45;
    CR.INITIAL_CROP_NUMBER = 1;
    H.SURFACE_CONDITION = 3;
    H.EROSION_FLAG = 1;
    H.USLE_K = 0.3;
    H.USLE_LS = 0.5;
    H.USLE_P = 1.0;
    H.FIELD_AREA = 1.0;
    ME.STORM_DURATION = 3.5;
    H.RUNOFF_FLAG = 1;
    H.RUNOFF_INFILTRATION_DEPTH = 2.0;

    // Per-crop properties for crops 1 and 2. The irrigation flag is 0 for the first crop and 1 for
    // the second, and every crop has tillage.
    for (int i = 1; i <= 2; ++i) {
        CR.CROP_MAX_INTERCEPTION(i) = 0.2 + 0.05 * i;
        CR.CROP_MAX_ROOT_DEPTH(i) = 50.0 + 10.0 * i;
        CR.CROP_MAX_COVER(i) = 90.0 + i;
        CR.CROP_MAX_WEIGHT(i) = 1.5 - 0.3 * i;
        CR.IRRIGATION_FLAG(i) = i - 1;
        CR.PERENNIAL_FLAG(i) = 0;
        CR.TILLAGE_FLAG(i) = 1;
        H.SURFACE_COND_AFTER_HARVEST(i) = i == 1 ? 3 : 1;
        for (int k = 1; k <= 3; ++k) {
            // Three curve numbers per crop and condition k, for example 62, 80 and 92 for crop 1
            // with k = 1.
            H.CURVE_NUMBER(i, k, 1) = 60 + k + i;
            H.CURVE_NUMBER(i, k, 2) = 78 + k + i;
            H.CURVE_NUMBER(i, k, 3) = 90 + k + i;
            H.USLE_C(i, k) = 0.1 * k + 0.05 * i;
        }
        CR.REL_PENETRATION_POOR(i) = 0.2;
        CR.REL_PHOTODEG_POOR(i) = 0.2;
        CR.REL_VOLATILISATION_POOR(i) = 0.2;
        CR.REL_WASHOFF_POOR(i) = 0.2;
    }

    // Rotation: emergence on 1 January, 1 March and 15 October.
    M.INPUT_VERSION = "TARNO401";
    M.TILLAGE_DEPTH = 20.0;
    CR.NCPDS = 3;
    // The arrays are indexed from 1, and index 0 is a dummy. Period 3 emerges on day 288, 15
    // October of year 2. Its maturation, senescence and harvest fall 30, 40 and 50 days later, on
    // 318, 328 and 338, which print as 14 NOV, 24 NOV and 4 DEC.
    const int crop[4] = {0, 2, 1, 2};
    const int emerg[4] = {0, 1, 60, 288};
    const int years[4] = {0, 1, 1, 2};
    for (int i = 1; i <= 3; ++i) {
        CR.PERIOD_CROP(i) = crop[i];
        CR.EMERGENCE_DAY(i) = emerg[i];
        // The tillage day is stored equal to the emergence day, and the tillage date that gets
        // printed is derived from it during the echo.
        CR.TILLAGE_DAY(i) = emerg[i];
        CR.EMERGENCE_YEAR(i) = CR.MATURATION_YEAR(i) = CR.SENESCENCE_YEAR(i) = CR.HARVEST_YEAR(i) = years[i];
        CR.TILLAGE_YEAR(i) = years[i];
        CR.MATURATION_DAY(i) = emerg[i] + 30;
        CR.SENESCENCE_DAY(i) = emerg[i] + 40;
        CR.HARVEST_DAY(i) = emerg[i] + 50;
    }

    // Applications: day 130 of year 1 at the start of the day, day 32 of
    // year 2 at 10 o'clock.
    P.NAPS = 2;
    // Day 130 is 10 May and day 32 is 1 February. Application 2's nonzero hour (10) is what puts a
    // "10:00" time in its row.
    P.APP_JULIAN_DAY(1) = 130;
    P.APP_YEAR(1) = 1;
    P.APP_AMOUNT(1) = 1.0;
    P.APP_HOUR(1) = 0;
    P.APP_FRACTION_POOR(1) = 0.3;
    P.APP_JULIAN_DAY(2) = 32;
    P.APP_YEAR(2) = 2;
    P.APP_AMOUNT(2) = 0.75;
    P.APP_HOUR(2) = 10;
    P.APP_FRACTION_POOR(2) = 0.5;

    P.PLANT_MODEL = 2;
    P.FOLIAR_DECAY_RATE = 0.0;
    P.WASHOFF_COEFF = 0.1;
    P.LAMINAR_LAYER = 0.03;
    P.PHOTODEG_RATE_REF = 0.1;
    P.IRRADIATION_REF = 500.0;
    P.PENETRATION_RATE = 0.05;
    P.PHOTOLYSIS_RATE(1) = 0.1;
    for (int k = 1; k <= 5; ++k) P.PHOTOLYSIS_RADIATION(k) = 500.0;

    // The Henry constants are given at two different temperatures (20 and 30), which makes the
    // listing print a Q10 line. The one-temperature variant sets both to 20 and expects that line
    // to go.
    P.HENRY_CALC_FLAG = 0;
    P.HENRY_TEMP(1) = 20.0;
    P.HENRY_TEMP(2) = 30.0;
    P.HENRY_CONST(1, 1) = 1.0;
    P.HENRY_CONST(2, 1) = 2.0;
    P.HENRY_Q10 = 2.0;
    P.DIFF_COEFF_AIR = 4320.0;
    P.VOLAT_LAYER_DEPTH = 0.1;
    P.VAPOUR_PRESSURE(1) = 1.0e-3;
    P.ENTHALPY_VOLAT = 98400.0;
    P.MOLAR_MASS(1) = 250.0;
    P.PLANT_UPTAKE_FACTOR(1) = 0.5;

    // All five pathways get temperature and moisture settings, but only pathways 1 and 5 get a
    // rate. The pathway-without-rate variant clears pathway 5 and expects its BR/CO2 column to go.
    for (int k = 1; k <= 5; ++k) {
        P.TRANSF_TEMP(1, k) = 20.0;
        P.TRANSF_Q10(1, k) = 2.58;
        P.TRANSF_MOIST_REL(1, k) = 100.0;
        P.TRANSF_MOIST_EXP(1, k) = 0.7;
    }
    P.TRANSF_RATE_EQ(1, 1) = 0.0139;
    P.TRANSF_RATE_EQ(1, 5) = 0.0208;
    P.SORBED_PHASE_DEGRADATION(1) = 1.0;

    // With KD_FLAG 1 the sorption section is printed as Koc input. A pKa of 20 shows as not
    // dissociating, and PH_REF2 of -99 leaves out the second Koc.
    M.KD_FLAG(1) = 1;
    P.KOC_REF(1) = 60.0;
    P.PH_REF(1) = 7.0;
    P.PKA(1) = 20.0;
    P.PH_REF2(1) = -99.0;
    P.NEQ_SITE_FACTOR(1) = 0.3;
    P.NEQ_DESORPTION_RATE(1, 1) = 0.01;
    P.SORPTION_REL_CHANGE(1) = 1.2;

    // Two horizons of 30 cm each and 12 compartments. The values below change with the horizon
    // index so that the two rows of each table differ.
    M.NHORIZ = 2;
    H.NCOM2 = 12;
    M.DPFLAG = 1;
    M.THETA_FLAG = 0;
    M.BULK_DENSITY_FLAG = 0;
    H.SOIL_HYDRAULICS_MODULE = 2;
    H.MACROPORE_THRESHOLD = 1.0;
    H.MACROPORE_FRACTION = 0.2;
    H.MACROPORE_DEPTH = 40.0;
    // The organic carbon of horizon 2 is 0, so its KD (oc × 0.6) is 0 and prints as " 0.000".
    // Horizon 1 gets 1.5 × 0.6 = 0.9000. The rates are divided by h, so horizon 2 shows 0.0139 / 2
    // = 0.6950E-02.
    const double oc[3] = {0, 1.5, 0.0};
    for (int h = 1; h <= 2; ++h) {
        M.HORIZON_NUMBER(h) = h;
        M.HORIZON_THICKNESS(h) = 30.0;
        H.BULK_DENSITY(h) = 1.4 + 0.1 * h;
        H.DISPERSION_LENGTH(h) = 5.0;
        P.DISPERSION_COEFF(h) = 5.0;
        H.SOIL_WATER_CONTENT_OLD(h) = 0.3 - 0.02 * h;
        H.DRAINAGE_PARAMETER(h) = 0.5;
        H.FIELD_CAPACITY(h) = 0.32 - 0.02 * h;
        H.WILTING_POINT(h) = 0.1;
        P.ORGANIC_CARBON(h) = oc[h];
        H.HORIZON_PH(h) = 6.0 + 0.5 * h;
        P.BIODEG_FACTOR(h) = 1.0 / h;
        P.KD(1, h) = oc[h] * 0.6;
        P.FREUNDLICH_EXP(1, h) = 0.9;
        P.TRANSF_RATE(1, 1, h) = 0.0139 / h;
        P.TRANSF_RATE(1, 5, h) = 0.0208 / h;
    }

    // Product A1: only its pathway to the sink, only the solution phase
    // transforms, one Koc at one pH.
    M.KD_FLAG(2) = 1;
    // Compound 2 is printed as metabolite A1. It transforms only on pathway 4, and with a pKa of
    // 4.5 it carries neutral and anion Koc values.
    CH.COMPOUND_NAME(1) = "EXAMPLAZOL";
    CH.COMPOUND_NAME(2) = "EXAMPLAZOL-ACID";
    P.MOLAR_MASS(2) = 210.0;
    P.PLANT_UPTAKE_FACTOR(2) = 0.0;
    P.TRANSF_RATE_EQ(2, 4) = 0.0099;
    P.TRANSF_TEMP(2, 4) = 20.0;
    P.TRANSF_Q10(2, 4) = 2.58;
    P.TRANSF_MOIST_REL(2, 4) = 100.0;
    P.TRANSF_MOIST_EXP(2, 4) = 0.7;
    P.SORBED_PHASE_DEGRADATION(2) = 0.0;
    P.KOC_REF(2) = 15.0;
    P.PH_REF(2) = 6.0;
    P.PKA(2) = 4.5;
    P.PH_REF2(2) = -99.0;
    P.KOC_NEUTRAL(2) = 470.0;
    P.KOC_ANION(2) = 0.47;
    for (int h = 1; h <= 2; ++h) {
        P.KD(2, h) = 0.2 / h;
        P.FREUNDLICH_EXP(2, h) = 0.9;
        P.TRANSF_RATE(2, 4, h) = 0.0099 / h;
    }

    // The scenario title goes through set_title, so it fills the forty four-character pieces with
    // blanks after the text.
    CH.SUBSTANCE_TITLE = "Example substance file";
    set_title(CH.SCENARIO_TITLE, "Example scenario: two horizons, two crops");

    // Initial levels are 0.01 × k for compartments 1 to 12. The ten-compartments variant therefore
    // expects 6)0.6000E-01 through 10)0.1000.
    M.INITIAL_LEVEL_FLAG = 1;
    for (int k = 1; k <= 12; ++k) P.CONC_TOTAL_PER_WATER(1, k) = 0.01 * k;

    // Report requests sit in slots 1 and 3 and slot 2 is left as the fresh context has it. The
    // no-report-requests variant blanks both named slots.
    CH.OUTPUT_NAME(1) = "WATR";
    CH.OUTPUT_TIME_STEP(1) = "MNTH";
    M.OUTPUT_LAYER_FREQ_1 = 1;
    CH.OUTPUT_NAME(3) = "CONC";
    CH.OUTPUT_TIME_STEP(3) = "YEAR";
    M.OUTPUT_LAYER_FREQ_3 = 2;
}

// Each run owns a fresh context and a scratch directory named after the test or variant. The
// constructor loads the small scenario, and callers may change the context before run().
struct EchoRun {
    std::unique_ptr<RunContext> ctx = make_context();
    fs::path dir;

    explicit EchoRun(const std::string& name) : dir(scratch_dir(name)) { small_scenario(*ctx, dir); }

    std::string run() {
        const fs::path echo = dir / "ECHO.TRN";
        // The listing goes to unit 15, which is opened with replace and exclusive sharing. The
        // unit is closed before the file is read back. If ECHO throws, close and read are skipped
        // and the exception leaves run().
        ctx->files.open_replace(15, echo.string(), io::Share::Exclusive);
        ECHO(*ctx);
        ctx->files.close(15);
        return read_file(echo);
    }
};

// The listing of the small scenario, byte for byte. Set
// TARNO_UPDATE_GOLDEN=1 to rewrite the golden file after a deliberate change
// (and review the difference).
TEST(EchoListing, GoldenSmallScenario) {
    EchoRun r("golden");
    std::string listing = r.run();
    const fs::path golden = fs::path(TARNO_TEST_DATA) / "report" / "echo_small.golden";
    // Any set value of the variable, even an empty one, rewrites the golden file before the
    // comparison. In that run the comparison can only pass.
    if (std::getenv("TARNO_UPDATE_GOLDEN")) write_file(golden, listing);
    EXPECT_EQ(listing, read_file(golden));

    // Dates derived on the way: the application dates, the tillage years of
    // a file without its own tillage dates, and the common-year row.
    const auto& P = r.ctx->PEST;
    // Day 130 gives 10 May and day 32 gives 1 February, both counted in a common year.
    EXPECT_EQ(P.APP_DAY_OF_MONTH(1), 10);
    EXPECT_EQ(P.APP_MONTH(1), 5);
    EXPECT_EQ(P.APP_DAY_OF_MONTH(2), 1);
    EXPECT_EQ(P.APP_MONTH(2), 2);
    // Emergence on 1 January of year 1: printed as 15 December of year 0, while
    // the tillage day and year the run uses stay the emergence date.
    EXPECT_EQ(r.ctx->CROP.TILLAGE_YEAR(1), 1);
    // The input version has no tillage dates of its own, so each tillage year comes out as the
    // emergence year of its period (1, 1, 2).
    EXPECT_EQ(r.ctx->CROP.TILLAGE_YEAR(2), 1);
    EXPECT_EQ(r.ctx->CROP.TILLAGE_YEAR(3), 2);
    EXPECT_EQ(r.ctx->CROP.TILLAGE_DAY(1), 1);  // stays the emergence day
    // After the listing the run is expected to be back on LEAP_INDEX 1 and on the first compound,
    // even though both compounds were printed.
    EXPECT_EQ(r.ctx->MISC.LEAP_INDEX, 1);
    EXPECT_EQ(P.CUR_COMPOUND, 1);
}

// Changes of the small scenario and records the listing must then hold.
struct Variant {
    // A present entry must equal a whole line of the listing, while an absent entry must not occur
    // anywhere in it as a substring.
    const char* name;
    std::function<void(RunContext&)> change;
    std::vector<std::string> present;
    std::vector<std::string> absent;
};

// Each variant starts from its own fresh EchoRun, so no change leaks into the next variant.
// SCOPED_TRACE tags every failure with the variant's name.
void check_variants(const std::vector<Variant>& variants) {
    for (const auto& v : variants) {
        SCOPED_TRACE(v.name);
        EchoRun r(v.name);
        v.change(*r.ctx);
        const std::string listing = r.run();
        for (const auto& line : v.present) EXPECT_TRUE(has_line(listing, line)) << "missing: [" << line << "]";
        for (const auto& text : v.absent)
            EXPECT_EQ(listing.find(text), std::string::npos) << "unexpected: [" << text << "]";
    }
}

TEST(EchoListing, HeadAndWeatherVariants) {
    check_variants({
        {"version mode, soil kind",
         [](RunContext& c) {
             // The "Version" tag makes the head show the edition numbers, and the scenario kind
             // picks which label comes before them. The lower-case tag variant shows no edition at
             // all.
             c.MISC.SHELL_MODE_TAG = "Version";
             c.CHAR.SCENARIO_KIND = "SOIL";
             c.MISC.EDITION_MAJOR = 5;
             c.MISC.EDITION_MINOR = 1;
             c.MISC.EDITION_PATCH = 7;
         },
         {at_columns({{1, " *   IVRA TARNO 5.1.7"}, {36, "*"}})},
         {"MIRAXTARNO"}},
        {"version mode, blank kind",
         [](RunContext& c) {
             c.MISC.SHELL_MODE_TAG = "Version";
             c.CHAR.SCENARIO_KIND = "    ";
             // Only the major number is set, and minor and patch keep the fresh context's values,
             // which print as 5.0.0.
             c.MISC.EDITION_MAJOR = 5;
         },
         {at_columns({{1, " *   MIRAXTARNO 5.0.0"}, {36, "*"}})},
         {}},
        {"lower-case tag", [](RunContext& c) { c.MISC.SHELL_MODE_TAG = "version"; }, {}, {"TARNO 5."}},
        {"year 100 and a 160-character title",
         [](RunContext& c) {
             // Year 100 does not fit i2 and prints as "**". Years 3 to 100 reuse the first weather
             // file, and only the first 60 characters of its title may appear.
             c.MISC.NUM_YEARS = 100;
             for (int y = 3; y <= 100; ++y) c.CHAR.WEATHER_FILE_NAME(y) = c.CHAR.WEATHER_FILE_NAME(1);
         },
         {"          YEAR **: " + std::string("Test weather year 1, a title longer than sixty characters is cut").substr(0, 60)},
         {"characters is cut"}},
        // Evapotranspiration method 4: the two texts joined in one free-format
        // record, no Haude table, the depth line shows the core depth.
        {"ET method 4",
         [](RunContext& c) { c.MET.ET_METHOD_FLAG = 4; },
         {" IF AVAILABLE USER DATA ON EVAPOTRANSPIRATION ARE USED.",
          at_columns({{2, "DEPTH TO WHICH ET IS COMPUTED YEAR-ROUND [CM]"}, {50, "     60.00    "}})},
         {"HAUDE FACTORS"}},
        {"ET method 0",
         [](RunContext& c) { c.MET.ET_METHOD_FLAG = 0; },
         {" Pan Evaporation data are used.",
          at_columns({{2, "DEPTH TO WHICH ET IS COMPUTED YEAR-ROUND [CM]"}, {50, "     30.00    "}})},
         {"MONTHLY DAYLIGHT HOURS", "HAUDE FACTORS"}},
        {"ET method 1 with day lengths",
         [](RunContext& c) {
             // Day lengths run 7.9 + 0.5 × m, so January is 8.4 and December 13.9. The listing
             // holds three months per line.
             c.MET.ET_METHOD_FLAG = 1;
             for (int m = 1; m <= 12; ++m) c.MET.DAYLIGHT_HOURS(m) = 7.9 + 0.5 * m;
         },
         {" MONTHLY DAYLIGHT HOURS",
          at_columns({{5, "JAN."}, {15, " 8.400    "}, {30, "FEB."}, {40, " 8.900    "}, {55, "MAR."}, {65, " 9.400    "}}),
          at_columns({{5, "OCT."}, {15, " 12.90    "}, {30, "NOV."}, {40, " 13.40    "}, {55, "DEC."}, {65, " 13.90    "}})},
         {}},
        {"no temperature shift", [](RunContext& c) { c.MET.TEMPERATURE_SHIFT = 0.0; }, {},
         {"All temperature data"}},
        {"no runoff", [](RunContext& c) { c.HYDR.RUNOFF_FLAG = 0; }, {"NO CALCULATION OF RUNOFF EVENTS"},
         {"RUNOFF-CURVENUMBERS"}},
    });
}

TEST(EchoListing, CropVariants) {
    check_variants({
        // Eleven crops: the name line and the pan-coefficient lines go on in
        // a new record from the start of their layout.
        {"eleven crops",
         [](RunContext& c) {
             // With eleven crops the name line holds ten names and the eleventh starts a new
             // record. The pan coefficients for rows 0 to 11 split into ten values (0.5 to 9.5)
             // and then two (10.5 and 11.5).
             c.CROP.NDC = 11;
             for (int i = 1; i <= 11; ++i) c.CROP.CROP_CATALOG_NO(i) = 1;
             for (int i = 0; i <= 11; ++i) c.MET.PAN_COEFF(i, 0) = 0.5 + i;
         },
         {at_columns({{2, "CROPNAME"}, {50, "GENERAL"}, {64, [] {
                          // Ten copies of the name, each padded to 14 columns, make up the first
                          // crop-name record.
                          std::string names;
                          for (int k = 0; k < 10; ++k) names += "WINTER WHEAT  ";
                          return names;
                      }()}}),
          at_columns({{2, "CROPNAME"}, {50, "GENERAL"}, {64, "WINTER WHEAT  "}}),
          at_columns({{2, "PAN COEFFICIENT FOR EVAPORATION (NO CROP)"},
                      {50, "    0.5000         1.500         2.500         3.500         4.500    "
                           "     5.500         6.500         7.500         8.500         9.500    "}}),
          at_columns({{2, "PAN COEFFICIENT FOR EVAPORATION (NO CROP)"}, {50, "     10.50         11.50    "}})},
         {}},
        // A crop number outside the catalogue prints blanks for its name and
        // factors instead of reading outside the tables.
        {"crop outside the catalogue",
         [](RunContext& c) {
             // Catalogue number 60 and period crop -1 both lie outside the catalogue. The crop
             // line shows only the number, and period 3's rotation row has a blank name.
             c.CROP.CROP_CATALOG_NO(2) = 60;
             c.CROP.PERIOD_CROP(3) = -1;
         },
         {std::string(17, ' ') + " 60" + std::string(74, ' '),
          rotation_row("", 21, {{14, "OCT.", 2}, {15, "OCT.", 2}, {14, "NOV.", 2}, {24, "NOV.", 2}, {4, "DEC.", 2}})},
         {}},
        {"plant model 1: no plant-fate table", [](RunContext& c) { c.PEST.PLANT_MODEL = 1; }, {},
         {"POORLY EXPOSED"}},
        // Without tillage the rotation rows start at column 41 and no
        // tillage-depth line follows.
        {"no tillage",
         [](RunContext& c) { c.MISC.TILLAGE_DEPTH = 0.0; },
         {rotation_row("SUGAR BEET", 41, {{1, "JAN.", 1}, {31, "JAN.", 1}, {10, "FEB.", 1}, {20, "FEB.", 1}}),
          rotation_row("WINTER WHEAT", 41, {{1, "MAR.", 1}, {31, "MAR.", 1}, {10, "APR.", 1}, {20, "APR.", 1}})},
         {"TILLAGE DEPTH CONSIDERED"}},
        {"no crop periods",
         [](RunContext& c) { c.CROP.NCPDS = 0; },
         {"    CROP ROTATION INFORMATION"},
         {"TILLAGE DEPTH CONSIDERED", "SUGAR BEET     15"}},
        // A file with its own tillage dates: the tillage day as read, the
        // year unchanged.
        {"own tillage dates",
         [](RunContext& c) {
             // This version string marks a file with its own tillage dates. Day 125 of year 7 is
             // printed as 5 MAY, 7, while the other dates of period 3 stay as they were.
             c.MISC.INPUT_VERSION = "TARNO400TILLAGE";
             c.CROP.TILLAGE_DAY(3) = 125;
             c.CROP.TILLAGE_YEAR(3) = 7;
         },
         {rotation_row("SUGAR BEET", 21,
                       {{5, "MAY ", 7}, {15, "OCT.", 2}, {14, "NOV.", 2}, {24, "NOV.", 2}, {4, "DEC.", 2}})},
         {}},
        // Emergence on 5 May: tillage the day before.
        {"emergence on 5 May",
         [](RunContext& c) { c.CROP.EMERGENCE_DAY(3) = 125; },
         {rotation_row("SUGAR BEET", 21,
                       {{4, "MAY ", 2}, {5, "MAY ", 2}, {14, "NOV.", 2}, {24, "NOV.", 2}, {4, "DEC.", 2}})},
         {}},
        // An event day outside the year has no month: the day of the year
        // with a blank month name.
        {"harvest day outside the year",
         [](RunContext& c) { c.CROP.HARVEST_DAY(3) = 400; },
         {rotation_row("SUGAR BEET", 21,
                       {{14, "OCT.", 2}, {15, "OCT.", 2}, {14, "NOV.", 2}, {24, "NOV.", 2}, {400, "    ", 2}})},
         {}},
    });
}

TEST(EchoListing, ApplicationHeadingsAndRows) {
    // The heading layouts are chosen by application 1's hour. The "hour 0" variants expect the day
    // layout although application 2 is at 10 o'clock. The soil model (PLANT_MODEL 1) shows an
    // incorporation depth, and the crop models show a percentage column.
    const std::string day_soil_1 = at_columns({{21, "PESTICIDE"}, {41, "INCORPORATION"}});
    const std::string day_crop_3 = at_columns({{5, "DATE"}, {21, "[KG/HA]"}, {41, "[%]"}});
    const std::string hour_soil_2 = at_columns({{11, "APPLICATION"}, {41, "APPLIED"}, {61, "DEPTH"}});
    const std::string hour_crop_3 =
        at_columns({{5, "DATE"}, {21, "TIME"}, {41, "[KG/HA]"}, {61, "[%]             "}, {81, "EXPOSED"}});
    check_variants({
        {"hour 0, soil model",
         [](RunContext& c) {
             // In the soil model the depth 2.5 takes the column that the crop model fills with the
             // fraction 0.3000.
             c.PEST.PLANT_MODEL = 1;
             c.PEST.APP_DEPTH(1) = 2.5;
         },
         {day_soil_1, "    10 MAY ,  1      1.000               2.500    "},
         {"INTERCPT."}},
        {"hour 0, crop model", [](RunContext&) {}, {day_crop_3, "    10 MAY ,  1      1.000              0.3000    "},
         {"INCORPORATION"}},
        {"hour 6, soil model",
         [](RunContext& c) {
             c.PEST.PLANT_MODEL = 1;
             c.PEST.APP_HOUR(1) = 6;
         },
         {hour_soil_2}, {"EXPOSED"}},
        // Row 2 has its own hour: "10:00" in columns 21-25 and the amount from
        // column 41.
        {"hour 6, crop model",
         [](RunContext& c) { c.PEST.APP_HOUR(1) = 6; },
         {hour_crop_3, "     1 FEB.,  2     10:00               0.7500              0.5000    "},
         {}},
        // Model 4 shows the intercepted fraction in percent.
        {"plant model 4",
         [](RunContext& c) {
             // The fraction 0.8 prints as 80.00.
             c.PEST.PLANT_MODEL = 4;
             c.PEST.APP_INTERCEPTION(1) = 0.8;
         },
         {"    10 MAY ,  1      1.000               80.00    "},
         {}},
        {"application on day 365",
         [](RunContext& c) { c.PEST.APP_JULIAN_DAY(1) = 365; },
         {"    31 DEC.,  1      1.000              0.3000    "},
         {}},
    });
}

// Without crop rows the Haude table's rows still write one record: the
// blanks of the row layout's leading 2X, before the two empty records that
// open the latitude line.
TEST(EchoListing, HaudeTableWithoutCropRows) {
    // With no crop rows the Haude table holds only the bare-soil row: the name, catalogue number 0
    // and twelve values of 0.20, which come from the n = 0 factors set above.
    EchoRun r("no crop rows");
    r.ctx->CROP.NDC = 0;
    const std::string listing = r.run();
    std::string bare_soil = "  BARE SOIL        0  ";
    for (int m = 1; m <= 12; ++m) bare_soil += "  0.20";
    // The expected text pins the exact record sequence: the row, a record of two blanks, two empty
    // records, a third newline, and then the latitude line.
    EXPECT_NE(listing.find(bare_soil + "\n  \n\n\n  LATTITUDE OF THE LOCATION:  52.00\n"), std::string::npos)
        << listing;
}

// An application without a day in the year (no month): the row shows its
// day of the year and a blank month name.
TEST(EchoListing, ApplicationWithoutMonth) {
    EchoRun r("no month");
    // Day 400 lies outside the year, so the month stays 0 and the day prints through i2 as "**".
    r.ctx->PEST.APP_JULIAN_DAY(2) = 400;
    const std::string listing = r.run();
    EXPECT_EQ(r.ctx->PEST.APP_MONTH(2), 0);
    EXPECT_TRUE(has_line(listing, "    ** " + std::string("    ") + ",  2     10:00               0.7500              0.5000    "));
}

TEST(EchoListing, SubstanceVariants) {
    // The Q10 value 2.000 comes from HENRY_Q10 in the small scenario.
    const std::string q10 = at_columns({{11, "Q10-Factor for Henry's constant:"}, {60, "     2.000"}});
    check_variants({
        // Both temperatures 20: one Henry constant, no Q10 line.
        {"one temperature",
         [](RunContext& c) { c.PEST.HENRY_TEMP(2) = 20.0; },
         {at_columns({{11, "Henry-CONSTANT AT  20.0 deg C [Pa*m3/mole]"}, {60, " 1.000    "}}),
          at_columns({{11, "HENRY CONSTANT AT  20.0 deg C [-]"}, {60, "0.4103E-03"}})},
         {"HENRY-CONSTANT AT", "Q10-Factor", "HENRY CONSTANT AT  30.0"}},
        {"two temperatures, calculated",
         [](RunContext& c) {
             // With the calculated option, solubility and vapour pressure at both temperatures
             // appear, the Q10 line stays, and the molar-mass line is expected to be gone.
             c.PEST.HENRY_CALC_FLAG = 1;
             c.PEST.SOLUBILITY(1) = 10.0;
             c.PEST.SOLUBILITY(2) = 20.0;
             c.PEST.VAPOUR_PRESSURE(2) = 4.0e-3;
         },
         {at_columns({{11, "TEMPERATURE [deg C]"}, {60, " 30.00    "}}),
          at_columns({{11, "WATER SOLUBILITY [mg/l]"}, {60, " 20.00    "}}), q10},
         {"MOLMAS  [g/mol]      250"}},
        {"decay rate given",
         [](RunContext& c) { c.PEST.FOLIAR_DECAY_RATE = 0.05; },
         {at_columns({{11, "FOLIAR DECAY RATE OF ACTIVE SUBSTANCE [1/DAY]"}, {60, "    0.5000E-01"}})},
         {"PENETRATION RATE", "REFERENCE IRRADIATION"}},
        {"no photolysis", [](RunContext& c) { c.PEST.PHOTOLYSIS_RATE(1) = 0.0; }, {}, {"SOIL PHOTOLYSIS"}},
        {"pathway without rate",
         [](RunContext& c) { c.PEST.TRANSF_RATE_EQ(1, 5) = 0.0; },
         {std::string(40, ' ') + "MET. A1",
          at_columns({{1, "       [CM**3/G]  [CM**3/G]     [-] "}, {38, "    [/DAY] "}})},
         {" BR/CO2      0.2080E-01"}},
    });
}

TEST(EchoListing, SorptionVariants) {
    // The Koc value starts at column 72. In the not-dissociating case the line carries no pH.
    const std::string koc = at_columns({{11, "KOC [CM**3/G]"}, {72, " 60.00    "}});
    check_variants({
        // Direct input: the tail, then the non-equilibrium lines; the depth
        // table without a Koc column.
        {"direct input",
         [](RunContext& c) { c.MISC.KD_FLAG(1) = 0; },
         {"      --DIRECT INPUT OF KD_VALUES--",
          at_columns({{11, "[VESKA] FACTOR DESCRIBING NON-EQ-SITES TO EQ-SITES (-):"}, {72, "0.3000    "}}),
          "HORIZON   KD      FR-EXP      TRANSFORMATION RATE TO",
          at_columns({{2, " 1"}, {9, "0.9000    "}, {19, "0.9000    "}, {30, "0.1390E-01"}, {41, "0.2080E-01"}})},
         {"KOC [CM**3/G]                                                 60.00"}},
        {"not dissociating", [](RunContext&) {},
         {koc, at_columns({{11, "[VESKA] FACTOR DESCRIBING NON-EQ-SITES EQ-SITES (-):"}, {72, "0.3000    "}}),
          at_columns({{2, " 1"}, {9, " 60.00    "}, {19, "0.9000    "}, {30, "0.9000    "}, {41, "0.1390E-01"},
                      {52, "0.2080E-01"}}),
          at_columns({{2, " 2"}, {9, " 0.000    "}, {19, " 0.000    "}, {30, "0.9000    "}, {41, "0.6950E-02"},
                      {52, "0.1040E-01"}})},
         {"pKa                                                           20.00"}},
        {"one Koc with its pH",
         [](RunContext& c) {
             // A pKa of 4.5 makes compound 1 dissociating. The first Koc is then printed with its
             // pH of 7 and is followed by the pKa and the neutral Koc of 61.
             c.PEST.PKA(1) = 4.5;
             c.PEST.KOC_NEUTRAL(1) = 61.0;
         },
         {at_columns({{11, "KOC [CM**3/G]"}, {72, " 60.00     AT PH  7.000    "}}),
          at_columns({{11, "pKa"}, {72, " 4.500    "}}),
          at_columns({{11, "Extrapolated KOC of pure neutral compound [CM**3/G]"}, {70, " 61.00    "}})},
         {}},
        {"two Koc values",
         [](RunContext& c) {
             c.PEST.PKA(1) = 4.5;
             c.PEST.PH_REF2(1) = 5.0;
             c.PEST.KOC_REF2(1) = 120.0;
         },
         {at_columns({{11, "KOC [CM**3/G]"}, {72, " 60.00     AT PH  7.000    "}}),
          at_columns({{11, "KOC [CM**3/G]"}, {72, " 120.0     AT PH  5.000    "}})},
         {}},
        // A relative change of 1 shows neither the air-dry moisture nor the
        // change; DOC and a yearly increase show their lines.
        {"tail records",
         [](RunContext& c) {
             // A relative change of exactly 1 drops the air-dry line. The yearly increase and the
             // DOC values each bring their own line.
             c.PEST.SORPTION_REL_CHANGE(1) = 1.0;
             c.PEST.SORPTION_INCREASE_PER_YEAR(1) = 2.0;
             c.PEST.DOC_EQ_CONST(1) = 5.0;
             c.PEST.DOC_SOIL_WATER = 3.0e-6;
         },
         {at_columns({{11, "INCREASE OF SORPTION PER YEAR [%]: "}, {72, " 2.000    "}}),
          at_columns({{11, "DOC IN SOIL WATER [MG/L]: "}, {72, " 3.000    "}})},
         {"AIR DRIED SOIL"}},
        {"product absent", [](RunContext& c) { c.MISC.KD_FLAG(2) = -999; }, {}, {"METABOLITE A1"}},
    });
}

TEST(EchoListing, SoilVariants) {
    // dashes is the length of the rule under the header, and row_length is the length of each
    // horizon row: 99 for nine values and 109 when the pH column is present.
    struct Case {
        int dpflag;
        double ph1;
        int theta;
        std::string unit_line;  // the last title record of the header
        int dashes;
        std::size_t row_length;  // nine values, or ten with the pH
    };
    const std::pair<int, std::string> head[] = {{3, "HORIZON"}, {12, "[CM]"}, {22, "[G/CM**3]"}, {32, "[CM/CM]"},
                                                {42, "[/DAY]"}};
    // Unlike at_columns, each part is placed by resizing and appending. Parts must therefore come
    // left to right, and a column left of the current end cuts the text before it.
    auto units = [&head](std::initializer_list<std::pair<int, std::string>> rest) {
        std::string s = at_columns({head[0], head[1], head[2], head[3], head[4]});
        for (const auto& [col, text] : rest) {
            s.resize(col - 1, ' ');
            s += text;
        }
        return s;
    };
    const std::pair<int, std::string> fc[] = {{52, "[CM/CM]"}, {62, "[CM/CM]"}};
    const std::pair<int, std::string> sand[] = {{52, "   [%]   "}, {62, "   [%]   "}, {72, "   [%]   "}};
    // The eight horizon headers: dispersion coefficient or length, pH given
    // or not, field capacity and wilting point or sand and clay.
    const Case cases[] = {
        {0, -99.0, 0, units({fc[0], fc[1], {72, "[CM**2/DAY]"}, {83, "  [%]       [-]"}}), 97, 99},
        {0, 6.5, 0, units({fc[0], fc[1], {72, "[CM**2/DAY]"}, {83, "  [%]       [-]      [-]"}}), 109, 109},
        {0, -99.0, 1, units({sand[0], sand[1], sand[2], {82, "[CM**2/DAY]   [-]"}}), 107, 99},
        {0, 6.5, 2, units({sand[0], sand[1], sand[2], {82, "[CM**2/DAY]  [-]       [-]"}}), 107, 109},
        {1, -99.0, 0, units({fc[0], fc[1], {72, "[CM]"}, {83, "  [%]       [-]"}}), 97, 99},
        {1, 6.5, 0, units({fc[0], fc[1], {72, "[CM]       "}, {83, "  [%]       [-]      [-]"}}), 109, 109},
        {1, -99.0, 2, units({sand[0], sand[1], sand[2], {82, "[CM]         [-]"}}), 107, 99},
        {1, 6.5, 1, units({sand[0], sand[1], sand[2], {82, "[CM]       [-]       [-]"}}), 107, 109},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.unit_line);
        EchoRun r("horizons");
        r.ctx->MISC.DPFLAG = k.dpflag;
        // Horizon 2 always has no pH, so the cases with a pH in horizon 1 show how a missing later
        // value is printed.
        r.ctx->HYDR.HORIZON_PH(1) = k.ph1;
        r.ctx->HYDR.HORIZON_PH(2) = -99.0;
        r.ctx->MISC.THETA_FLAG = k.theta;
        r.ctx->HYDR.SAND_PERCENT(1) = r.ctx->HYDR.SAND_PERCENT(2) = 40.0;
        r.ctx->HYDR.CLAY_PERCENT(1) = r.ctx->HYDR.CLAY_PERCENT(2) = 20.0;
        const auto lines = lines_of(r.run());
        std::size_t at = 0;
        while (at < lines.size() && lines[at] != k.unit_line) ++at;
        // When the unit line is missing, at ends at lines.size() and the assertion stops this case
        // before any line is indexed.
        ASSERT_LT(at + 3, lines.size());
        EXPECT_EQ(lines[at + 1], "  " + std::string(k.dashes, '-'));
        EXPECT_EQ(lines[at + 2].size(), k.row_length);
        EXPECT_EQ(lines[at + 3].size(), k.row_length);
        // A later horizon without a pH shows the marker when the first has one.
        if (k.ph1 > 0) {
            // The pH takes the last ten characters of a 109-character row, from offset 99.
            EXPECT_EQ(lines[at + 2].substr(99), "    6.5000");
            EXPECT_EQ(lines[at + 3].substr(99), "  -99.0000");
        }
        if (k.theta > 0) {
            // With a texture flag above 0, sand and clay of 40 and 20 fill offsets 49 to 68, where
            // field capacity and wilting point stand otherwise.
            EXPECT_EQ(lines[at + 2].substr(49, 20), "   40.0000   20.0000");
        }
    }

    check_variants({
        {"texture flag below 0: title only",
         [](RunContext& c) { c.MISC.THETA_FLAG = -1; }, {" SOIL HORIZON INFORMATION"}, {"HORIZON  [CM]"}},
        // Ten compartments with initial levels: two rows of five pairs and an
        // empty record.
        {"ten compartments of initial levels",
         [](RunContext& c) { c.HYDR.NCOM2 = 10; },
         {" " + std::string("        6)0.6000E-01        7)0.7000E-01        8)0.8000E-01        9)0.9000E-01") +
          "       10)0.1000    "},
         {"11)"}},
        {"no initial levels", [](RunContext& c) { c.MISC.INITIAL_LEVEL_FLAG = 0; }, {}, {"INITIAL PESTICIDE"}},
        {"no report requests",
         [](RunContext& c) {
             // Blanking the names of both requests removes the whole output-parameter section.
             c.CHAR.OUTPUT_NAME(1) = "    ";
             c.CHAR.OUTPUT_NAME(3) = "    ";
         },
         {}, {"OUTPUT FILE PARAMETERS"}},
        {"capacity flow", [](RunContext& c) { c.HYDR.SOIL_HYDRAULICS_MODULE = 0; },
         {at_columns({{2, "SOIL HYDRAULICS MODULE"}, {59, "free drainage" + std::string(27, ' ')}})},
         {"MACRO PORES"}},
    });
}

TEST(EchoListing, MissingWeatherFileStopsWithTheFileSystemsMessage) {
    // ECHO is expected to stop on the missing weather file of year 2 with the I/O status. The
    // message must contain the file name.
    EchoRun r("missing weather");
    r.ctx->CHAR.WEATHER_FILE_NAME(2) = (r.dir / "NO_SUCH.MET").string();
    try {
        r.run();
        FAIL() << "no stop";
    } catch (const Stop& s) {
        EXPECT_EQ(s.status(), kExitIoMessage);
        EXPECT_NE(s.message().find("NO_SUCH.MET"), std::string::npos);
    }
}

}  // namespace
}  // namespace tarno
