// Reading a complete crop catalogue and scenario file of each input version.
#include <cstdio>

#include "reader_fixture.h"

namespace tarno::testing {
namespace {

// Values a substance file would have given: compound 1 sorbs by Koc without
// a pH dependence and has a DOC constant and base transformation rates.
void koc_substance(RunContext& ctx) {
    // Flag 1 selects Koc sorption, so Kd is derived per horizon from KOC_REF and each horizon's
    // organic carbon.
    ctx.MISC.KD_FLAG(1) = 1;
    ctx.PEST.KOC_REF(1) = 100.0;
    // Reference pH values of -99 stand for no pH dependence.
    ctx.PEST.PH_REF(1) = -99.0;
    ctx.PEST.PH_REF2(1) = -99.0;
    ctx.PEST.PKA(1) = 20.0;
    ctx.input.SORPTION_FREUNDLICH_EXP(1) = 0.85;
    ctx.PEST.DOC_EQ_CONST(1) = 1000.0;
    // The base rate of pathway p is 0.1·p, e.g. 0.3 for pathway 3, so each derived rate reveals
    // its pathway.
    for (int p = 1; p <= 5; ++p) ctx.input.BASE_TRANSF_RATE(1, p) = 0.1 * p;
    // Compound 2 gets only pathway 1, to check that products are scaled too.
    ctx.input.BASE_TRANSF_RATE(2, 1) = 0.05;
}

TEST(ScenarioRead, Tarno401FileFillsEveryRecordGroup) {
    Reader r;
    r.scenario("v401.scn");
    r.catalogue();
    // A return of 0 means INPUT_ERROR stayed clear through the whole read.
    ASSERT_EQ(r.read_all(koc_substance), 0);
    RunContext& c = r.ctx();

    // Title and catalogue (implied decimals and blanks inside a number).
    EXPECT_EQ(c.CHAR.SCENARIO_TITLE(1), "Test");
    // The title is held in four-character pieces: "Test sce…" gives "Test" and then " sce",
    // leading blank kept.
    EXPECT_EQ(c.CHAR.SCENARIO_TITLE(2), " sce");
    EXPECT_EQ(c.CROP.CROP_CATALOG_NAME(0), "BARE SOIL");
    EXPECT_EQ(c.CROP.CROP_CATALOG_NAME(2), "SUGAR BEET");
    // The catalogue names only two crops, so row 3 stays blank.
    EXPECT_TRUE(c.CROP.CROP_CATALOG_NAME(3).blank());
    EXPECT_DOUBLE_EQ(c.HYDR.HAUDE_FACTOR(1, 4), 0.29);
    EXPECT_DOUBLE_EQ(c.HYDR.HAUDE_FACTOR(2, 1), 0.20);
    EXPECT_DOUBLE_EQ(c.HYDR.HAUDE_FACTOR(2, 2), 0.25);
    EXPECT_DOUBLE_EQ(c.HYDR.HAUDE_FACTOR(2, 12), 1.5);
    // The catalogue channel is closed once its table is read.
    EXPECT_FALSE(c.files.is_open(input::kCatalogueUnit));

    // General settings, erosion.
    EXPECT_DOUBLE_EQ(c.MET.PAN_COEFF(0, 0), 0.70);
    EXPECT_DOUBLE_EQ(c.MET.SNOW_MELT_COEFF, 0.45);
    EXPECT_EQ(c.MET.ET_METHOD_FLAG, 3);
    EXPECT_DOUBLE_EQ(c.CROP.ET_DEPTH, 30.0);
    // 0 as initial crop is replaced by the first row's crop number.
    EXPECT_EQ(c.CROP.INITIAL_CROP_NUMBER, 1);  // 0 replaced by the first row's crop
    EXPECT_EQ(c.HYDR.SURFACE_CONDITION, 3);
    EXPECT_EQ(c.MISC.INPUT_VERSION, "TARNO401");
    EXPECT_EQ(c.HYDR.EROSION_FLAG, 1);
    EXPECT_DOUBLE_EQ(c.HYDR.USLE_K, 0.30);
    EXPECT_DOUBLE_EQ(c.HYDR.FIELD_AREA, 2.5);
    EXPECT_DOUBLE_EQ(c.MET.STORM_DURATION, 1.5);

    // Crop table: 21 values a row, general pan coefficients filling gaps,
    // root depth capped at the core depth.
    EXPECT_EQ(c.CROP.NDC, 2);
    // This row left its first pan coefficient blank, so the general value 0.70 fills it.
    EXPECT_DOUBLE_EQ(c.MET.PAN_COEFF(1, 0), 0.70);
    EXPECT_DOUBLE_EQ(c.MET.PAN_COEFF(1, 1), 1.00);
    EXPECT_DOUBLE_EQ(c.MET.PAN_COEFF(1, 2), 0.60);
    EXPECT_DOUBLE_EQ(c.MET.PAN_COEFF(2, 1), 1.05);
    EXPECT_DOUBLE_EQ(c.MET.PAN_COEFF(2, 2), 0.80);
    EXPECT_DOUBLE_EQ(c.CROP.REL_WASHOFF_POOR(1), 0.6);
    EXPECT_EQ(c.CROP.IRRIGATION_FLAG(1), 1);
    EXPECT_EQ(c.CROP.PERENNIAL_FLAG(2), 1);
    EXPECT_EQ(c.CROP.TILLAGE_FLAG(1), 1);
    EXPECT_DOUBLE_EQ(c.CROP.CROP_MAX_ROOT_DEPTH(1), 100.0);
    // A root depth larger than the core is capped at the core depth of 150.
    EXPECT_DOUBLE_EQ(c.CROP.CROP_MAX_ROOT_DEPTH(2), 150.0);
    EXPECT_EQ(c.HYDR.CURVE_NUMBER(1, 1, 1), 31);
    EXPECT_EQ(c.HYDR.CURVE_NUMBER(1, 1, 3), 69);
    // Unfilled curve number slots keep -999.
    EXPECT_EQ(c.HYDR.CURVE_NUMBER(2, 3, 1), -999);

    // Rotation: common-year days; the tillage fields of a version other than
    // TARNO400TILLAGE are never converted (month 99 is no fault there).
    EXPECT_EQ(c.CROP.NCPDS, 2);
    // Dates become day numbers of a common year; LEAP_INDEX is checked separately below.
    EXPECT_EQ(c.CROP.EMERGENCE_DAY(1), 115);
    EXPECT_EQ(c.CROP.MATURATION_DAY(1), 227);
    EXPECT_EQ(c.CROP.HARVEST_DAY(1), 283);
    EXPECT_EQ(c.CROP.SENESCENCE_DAY(1), 263);
    // With no converted tillage date, the tillage day equals the emergence day.
    EXPECT_EQ(c.CROP.TILLAGE_DAY(1), 115);
    EXPECT_EQ(c.CROP.PERIOD_CROP(1), 2);
    // A year field of 2 places harvest in the rotation's second year.
    EXPECT_EQ(c.CROP.HARVEST_YEAR(2), 2);
    EXPECT_EQ(c.CROP.TILLAGE_DAY(2), 130);
    EXPECT_EQ(c.CROP.TILLAGE_YEAR(2), 2);
    EXPECT_EQ(c.MISC.LEAP_INDEX, 1);

    // Soil core and horizons.
    EXPECT_DOUBLE_EQ(c.HYDR.CORE_DEPTH, 150.0);
    EXPECT_EQ(c.MISC.DPFLAG, 1);
    // With DPFLAG 1 the grid has 30 compartments; compartment 31 below still exists for the
    // initial levels.
    EXPECT_EQ(c.HYDR.NCOM2, 30);
    EXPECT_EQ(c.MISC.NHORIZ, 2);
    EXPECT_DOUBLE_EQ(c.MISC.HORIZON_THICKNESS(2), 120.0);
    // Dispersion lengths are only read when DPFLAG is set; compare -999 for the TARNO400 file.
    EXPECT_DOUBLE_EQ(c.HYDR.DISPERSION_LENGTH(1), 5.0);
    EXPECT_DOUBLE_EQ(c.HYDR.FIELD_CAPACITY(2), 0.26);
    EXPECT_DOUBLE_EQ(c.HYDR.HORIZON_PH(2), -99.0);

    // Values derived per horizon from the substance's values.
    EXPECT_DOUBLE_EQ(c.PEST.KD(1, 1), 1.2 * 100.0 * 0.01);
    EXPECT_DOUBLE_EQ(c.PEST.KD(1, 2), 0.6 * 100.0 * 0.01);
    EXPECT_DOUBLE_EQ(c.PEST.FREUNDLICH_EXP(1, 2), 0.85);
    // A rate is the base rate times the horizon's factor: 1.0 in horizon 1, 0.4 in horizon 2, so
    // pathway 3 there gives 0.3 × 0.4 = 0.12.
    EXPECT_DOUBLE_EQ(c.PEST.TRANSF_RATE(1, 5, 1), 0.5 * 1.0);
    EXPECT_DOUBLE_EQ(c.PEST.TRANSF_RATE(1, 3, 2), 0.1 * 3 * 0.4);
    EXPECT_DOUBLE_EQ(c.PEST.TRANSF_RATE(2, 1, 2), 0.05 * 0.4);
    // Products use pathways 1 to 4, so pathway 5 stays -999.
    EXPECT_DOUBLE_EQ(c.PEST.TRANSF_RATE(2, 5, 1), -999.0);  // products use pathways 1 to 4

    // Initial levels of compound 1, zero below and for the other compounds.
    EXPECT_DOUBLE_EQ(c.PEST.CONC_TOTAL_PER_WATER(1, 1), 0.5);
    EXPECT_DOUBLE_EQ(c.PEST.CONC_TOTAL_PER_WATER(1, 9), 4.5);
    EXPECT_DOUBLE_EQ(c.PEST.CONC_TOTAL_PER_WATER(1, 30), 15.0);
    // Compartment 31 lies below the grid and is zeroed, while 32 is never touched and keeps -999.
    EXPECT_DOUBLE_EQ(c.PEST.CONC_TOTAL_PER_WATER(1, 31), 0.0);
    EXPECT_DOUBLE_EQ(c.PEST.CONC_TOTAL_PER_WATER(2, 1), 0.0);
    EXPECT_DOUBLE_EQ(c.PEST.CONC_TOTAL_PER_WATER(1, 32), -999.0);

    // Report requests.
    EXPECT_EQ(c.CHAR.OUTPUT_NAME(1), "WATR");
    // A time step keeps its leading blank as read.
    EXPECT_EQ(c.CHAR.OUTPUT_TIME_STEP(2), " DAY");
    EXPECT_EQ(c.CHAR.OUTPUT_NAME(3), "CONC");
    EXPECT_EQ(c.MISC.OUTPUT_LAYER_FREQ_1, 1);
    EXPECT_EQ(c.MISC.OUTPUT_LAYER_FREQ_2, 2);
    EXPECT_EQ(c.MISC.OUTPUT_LAYER_FREQ_3, 3);

    // Runoff (switched on by erosion), DOC, macropores, latitude.
    EXPECT_EQ(c.HYDR.RUNOFF_FLAG, 1);
    EXPECT_DOUBLE_EQ(c.HYDR.RUNOFF_INFILTRATION_DEPTH, 2.0);
    // DOC is read in one unit and stored ×1e-6, so 5 becomes 5e-6. The factor is 1 + 1000 × 5e-6 =
    // 1.005 for compound 1, and 1 for compound 2, which has no constant.
    EXPECT_DOUBLE_EQ(c.PEST.DOC_SOIL_WATER, 5.0 * 1.0e-6);
    EXPECT_DOUBLE_EQ(c.PEST.DOC_FACTOR(1), 1.0 + 1000.0 * 5.0e-6);
    EXPECT_DOUBLE_EQ(c.PEST.DOC_FACTOR(2), 1.0);
    EXPECT_DOUBLE_EQ(c.HYDR.MACROPORE_DEPTH, 10.0);
    EXPECT_DOUBLE_EQ(c.HYDR.MACROPORE_THRESHOLD, 0.5);
    EXPECT_DOUBLE_EQ(c.HYDR.MACROPORE_FRACTION, 0.1);
    // A negative latitude is southern, so June daylight here is 24 h less 16.1236 h.
    EXPECT_DOUBLE_EQ(c.HYDR.LATITUDE, -50.0);
    EXPECT_NEAR(c.MET.DAYLIGHT_HOURS(6), 24.0 - 16.1236, 1e-4);
}

// What each input version reads: record counts seen through the fields that
// only some variants fill.
TEST(ScenarioRead, VersionVariants) {
    // The default is held as a float, so the comparison uses 0.2f widened to double rather than
    // the double 0.2.
    const double rel_default = static_cast<double>(0.2f);
    {
        SCOPED_TRACE("TARNO400: 18 values, tillage flag 0, seasonal pan coefficients general");
        Reader r;
        r.scenario("v400.scn");
        r.catalogue();
        ASSERT_EQ(r.read_all(), 0);
        RunContext& c = r.ctx();
        EXPECT_EQ(c.HYDR.EROSION_FLAG, 0);
        EXPECT_DOUBLE_EQ(c.HYDR.USLE_K, -999.0);
        EXPECT_EQ(c.CROP.PERENNIAL_FLAG(1), 1);
        EXPECT_EQ(c.CROP.TILLAGE_FLAG(1), 0);
        EXPECT_DOUBLE_EQ(c.MET.PAN_COEFF(1, 1), 1.00);
        EXPECT_DOUBLE_EQ(c.MET.PAN_COEFF(1, 2), 0.60);
        // Here the first row's crop is 2.
        EXPECT_EQ(c.CROP.INITIAL_CROP_NUMBER, 2);
        EXPECT_EQ(c.CROP.TILLAGE_DAY(1), c.CROP.EMERGENCE_DAY(1));
        EXPECT_EQ(c.CROP.PERIOD_CROP(1), 3);
        // Without DPFLAG the grid has 20 compartments.
        EXPECT_EQ(c.HYDR.NCOM2, 20);
        EXPECT_EQ(c.MISC.DPFLAG, 0);
        EXPECT_DOUBLE_EQ(c.HYDR.DISPERSION_LENGTH(1), -999.0);
        // DOC switch 0: no DOC whatever was read.
        EXPECT_DOUBLE_EQ(c.PEST.DOC_SOIL_WATER, 0.0);
        EXPECT_DOUBLE_EQ(c.PEST.DOC_FACTOR(1), 1.0);
        // Runoff is on here even though erosion is off.
        EXPECT_EQ(c.HYDR.RUNOFF_FLAG, 1);
        EXPECT_TRUE(c.CHAR.OUTPUT_NAME(3).blank());
        // Initial level flag 2: no level records, all levels 0.
        EXPECT_EQ(c.MISC.INITIAL_LEVEL_FLAG, 2);
        EXPECT_DOUBLE_EQ(c.PEST.CONC_TOTAL_PER_WATER(1, 1), 0.0);
        // Latitude 0 gives 12 daylight hours in every month.
        EXPECT_DOUBLE_EQ(c.HYDR.LATITUDE, 0.0);
        for (int m = 1; m <= 12; ++m) EXPECT_DOUBLE_EQ(c.MET.DAYLIGHT_HOURS(m), 12.0);
    }
    {
        SCOPED_TRACE("TARNO400TILLAGE with further letters: 21 values, tillage dates converted");
        Reader r;
        r.scenario("v400tillage.scn");
        r.catalogue();
        ASSERT_EQ(r.read_all(), 0);
        RunContext& c = r.ctx();
        EXPECT_EQ(c.MISC.INPUT_VERSION, "TARNO400TILLAGE");
        EXPECT_EQ(c.HYDR.EROSION_FLAG, 0);
        EXPECT_EQ(c.CROP.TILLAGE_FLAG(1), 1);
        EXPECT_DOUBLE_EQ(c.MET.PAN_COEFF(1, 1), 1.10);
        EXPECT_DOUBLE_EQ(c.MET.PAN_COEFF(1, 2), 0.90);
        EXPECT_EQ(c.CROP.EMERGENCE_DAY(1), 115);
        // Tillage dates are converted in this variant, landing one day before emergence.
        EXPECT_EQ(c.CROP.TILLAGE_DAY(1), 114);
        EXPECT_EQ(c.CROP.TILLAGE_YEAR(1), 1);
    }
    {
        SCOPED_TRACE("older file, erosion flag 1 in the version field, short runoff record");
        Reader r;
        r.scenario("old.scn");
        r.catalogue();
        ASSERT_EQ(r.read_all(), 0);
        RunContext& c = r.ctx();
        // The older layout carries the erosion flag in the version field.
        EXPECT_EQ(c.HYDR.EROSION_FLAG, 1);
        EXPECT_DOUBLE_EQ(c.HYDR.USLE_K, 0.30);
        EXPECT_DOUBLE_EQ(c.MET.STORM_DURATION, 1.5);
        EXPECT_EQ(c.CROP.NDC, 1);
        EXPECT_DOUBLE_EQ(c.CROP.CROP_MAX_WEIGHT(1), 1.5);
        // The relative penetration and wash-off values take the float default when the row is
        // short.
        EXPECT_DOUBLE_EQ(c.CROP.REL_PENETRATION_POOR(1), rel_default);
        EXPECT_DOUBLE_EQ(c.CROP.REL_WASHOFF_POOR(1), rel_default);
        EXPECT_EQ(c.CROP.IRRIGATION_FLAG(1), 0);
        EXPECT_EQ(c.CROP.PERENNIAL_FLAG(1), 0);
        EXPECT_EQ(c.CROP.TILLAGE_FLAG(1), 0);
        // The initial crop number 5 is kept as read, not replaced.
        EXPECT_EQ(c.CROP.INITIAL_CROP_NUMBER, 5);
        // 1 January, 31 December, month 13 and 31 February.
        EXPECT_EQ(c.CROP.EMERGENCE_DAY(1), 1);
        EXPECT_EQ(c.CROP.MATURATION_DAY(1), 365);
        EXPECT_EQ(c.CROP.HARVEST_DAY(1), 366);
        EXPECT_EQ(c.CROP.SENESCENCE_DAY(1), 62);
        EXPECT_EQ(c.CROP.TILLAGE_DAY(1), 1);
        // Year fields are kept as written, 0 and 99 alike.
        EXPECT_EQ(c.CROP.EMERGENCE_YEAR(1), 0);
        EXPECT_EQ(c.CROP.MATURATION_YEAR(1), 99);
        // THETA_FLAG -1: no second horizon record.
        EXPECT_DOUBLE_EQ(c.PEST.ORGANIC_CARBON(1), -999.0);
        EXPECT_DOUBLE_EQ(c.HYDR.HORIZON_PH(1), 0.0);
        // Horizon-wise grid: 30 cm in 5 cm compartments plus one.
        EXPECT_EQ(c.HYDR.NCOM2, 7);
        // The file ends inside the runoff record: its third value is the
        // latitude, defaults follow.
        EXPECT_DOUBLE_EQ(c.HYDR.LATITUDE, 52.5);
        EXPECT_DOUBLE_EQ(c.HYDR.MACROPORE_THRESHOLD, 1.0);
        EXPECT_DOUBLE_EQ(c.HYDR.MACROPORE_FRACTION, 0.0);
        EXPECT_DOUBLE_EQ(c.HYDR.MACROPORE_DEPTH, 0.0);
        EXPECT_DOUBLE_EQ(c.PEST.DOC_SOIL_WATER, 0.0);
        EXPECT_DOUBLE_EQ(c.PEST.DOC_FACTOR(3), 1.0);
        EXPECT_EQ(c.HYDR.RUNOFF_FLAG, 1);
        // At 52.5° north, June days are longer than 16 hours.
        EXPECT_GT(c.MET.DAYLIGHT_HOURS(6), 16.0);
    }
    {
        SCOPED_TRACE("lower-case tarno400: older file, erosion stays off");
        Reader r;
        r.scenario("lower.scn");
        r.catalogue();
        ASSERT_EQ(r.read_all(), 0);
        RunContext& c = r.ctx();
        // Lower-case "tarno400" is not recognised as a version, so the file is read as an older
        // one and the erosion flag stays unset.
        EXPECT_EQ(c.HYDR.EROSION_FLAG, -999);
        EXPECT_DOUBLE_EQ(c.HYDR.USLE_K, -999.0);
        EXPECT_DOUBLE_EQ(c.CROP.REL_PHOTODEG_POOR(1), rel_default);
        // No rotation periods are read from this file.
        EXPECT_EQ(c.CROP.NCPDS, 0);
        EXPECT_EQ(c.HYDR.NCOM2, 20);
    }
}

// Many fields of the records as text, to compare two reads.
std::string snapshot(RunContext& c) {
    std::string s;
    char buf[64];
    auto add = [&](double v) {
        // %.17g prints each double so that any two different values give different text.
        std::snprintf(buf, sizeof buf, "%.17g ", v);
        s += buf;
    };
    for (int i = 1; i <= 40; ++i) s += c.CHAR.SCENARIO_TITLE(i).str();
    // Unfilled rows and slots are included, so a stray write anywhere also shows up in the
    // comparison.
    for (int r = 0; r <= 50; ++r) s += c.CROP.CROP_CATALOG_NAME(r).str();
    for (int r = 0; r <= 49; ++r)
        for (int m = 1; m <= 12; ++m) add(c.HYDR.HAUDE_FACTOR(r, m));
    s += c.MISC.INPUT_VERSION.str();
    for (int i = 0; i <= 3; ++i)
        for (int k = 0; k <= 2; ++k) add(c.MET.PAN_COEFF(i, k));
    for (int i = 1; i <= 3; ++i) {
        add(c.CROP.CROP_CATALOG_NO(i));
        add(c.CROP.CROP_MAX_ROOT_DEPTH(i));
        add(c.CROP.REL_WASHOFF_POOR(i));
        add(c.CROP.EMERGENCE_DAY(i));
        add(c.CROP.TILLAGE_YEAR(i));
        for (int k = 1; k <= 3; ++k)
            for (int m = 1; m <= 3; ++m) add(c.HYDR.CURVE_NUMBER(i, k, m));
    }
    for (int h = 1; h <= 3; ++h) {
        add(c.MISC.HORIZON_THICKNESS(h));
        add(c.HYDR.BULK_DENSITY(h));
        add(c.HYDR.HORIZON_PH(h));
        add(c.PEST.BIODEG_FACTOR(h));
    }
    for (int k = 1; k <= 32; ++k) add(c.PEST.CONC_TOTAL_PER_WATER(1, k));
    for (int k = 1; k <= 3; ++k) s += c.CHAR.OUTPUT_NAME(k).str() + c.CHAR.OUTPUT_TIME_STEP(k).str();
    add(c.MISC.OUTPUT_LAYER_FREQ_3);
    add(c.HYDR.MACROPORE_FRACTION);
    add(c.HYDR.LATITUDE);
    for (int m = 1; m <= 12; ++m) add(c.MET.DAYLIGHT_HOURS(m));
    // The error status is compared too, so both reads must end the same way.
    add(c.MISC.INPUT_ERROR);
    return s;
}

TEST(ScenarioRead, WindowsLineEndsReadAsLineFeeds) {
    Reader lf, crlf;
    lf.scenario("v401.scn");
    lf.catalogue();
    crlf.scenario("v401_crlf.scn");
    crlf.catalogue();
    ASSERT_EQ(lf.read_all(), 0);
    ASSERT_EQ(crlf.read_all(), 0);
    // Identical snapshots show that CR LF line ends read exactly like LF ones.
    EXPECT_EQ(snapshot(lf.ctx()), snapshot(crlf.ctx()));
}

}  // namespace
}  // namespace tarno::testing
