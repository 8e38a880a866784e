// The substance file read whole, the title and the scenario code.
#include <gtest/gtest.h>

#include <string>

#include "input/substance.h"
#include "input/substance_parts.h"
#include "io/numeric.h"
#include "substance_fixture.h"

namespace tarno {
namespace {

using testing::SubstanceTest;

class SubstanceFile : public SubstanceTest {};

// The file name's characters after the ninth, "P_C" under the SOIL kind, give the scenario code
// that picks the application block coded P_C.
TEST_F(SubstanceFile, ReadsTheWholeFileWithTwoProducts) {
    ctx->CHAR.SCENARIO_KIND = "SOIL";
    ctx->CHAR.SCENARIO_FILE_NAME = "scenario_P_C.sce";
    // Forty 4-character title pieces "Sc1 " to "Sc0 "; k % 10 makes the digits cycle, so the
    // console check (15 pieces) and the plot-file check (all 40) below can tell how many pieces
    // were written.
    for (int k = 1; k <= 40; ++k) ctx->CHAR.SCENARIO_TITLE(k) = "Sc" + std::to_string(k % 10) + " ";
    fixture("full.sub");
    // Status 0 means read_substance returned without the frame ending the reading.
    ASSERT_EQ(status_of([&] { read_substance(*ctx); }), 0);
    const auto& P = ctx->PEST;
    const auto& C = ctx->CHAR;

    // Title, name and scenario code.
    EXPECT_EQ(C.COMPOUND_NAME(1).trimmed(), "Testazol");
    // The name between the angle brackets left the title, and the scenario code in parentheses was
    // put in front of what remained.
    EXPECT_EQ(C.SUBSTANCE_TITLE.trimmed(), "(P_C) Reader test substance");
    EXPECT_EQ(P.NUM_KD_HORIZONS, 2);

    // The block coded P_C replaces the default list; the T_N block is passed over.
    ASSERT_EQ(P.NAPS, 1);
    EXPECT_EQ(P.APP_JULIAN_DAY(1), 20 + 151);
    EXPECT_EQ(P.APP_YEAR(1), 3);
    EXPECT_EQ(P.APP_AMOUNT(1), 0.75);
    EXPECT_EQ(P.APP_DEPTH(1), 2.5);
    EXPECT_EQ(P.APP_INTERCEPTION(1), 0.01 * 40);
    EXPECT_EQ(P.APP_FRACTION_POOR(1), 0.25);
    EXPECT_EQ(P.APP_HOUR(1), 12);

    // Crop surface (model 4) and volatilisation at two temperatures.
    EXPECT_EQ(P.PLANT_MODEL, 4);
    EXPECT_EQ(P.DAILY_DEPOSITION, 0.001);
    EXPECT_EQ(P.FOLIAR_DECAY_RATE, 0.1);
    EXPECT_EQ(P.WASHOFF_COEFF, 0.05);
    // Model 4, like model 2 in the volatilisation tests, leaves the filtration parameter at -999.
    EXPECT_EQ(P.FILTRATION_PARAM, -999.0);
    EXPECT_EQ(P.PENETRATION_RATE, 0.02);
    EXPECT_EQ(P.PHOTODEG_RATE_REF, 0.3);
    EXPECT_EQ(P.IRRADIATION_REF, 550.0);
    EXPECT_EQ(P.LAMINAR_LAYER, 0.04);
    EXPECT_EQ(ctx->MISC.KD_FLAG(1), 0);
    EXPECT_EQ(P.HENRY_CONST(1, 1), 0.020000000000000004);  // 200 × 1.0E-3 × (1/10)
    EXPECT_EQ(P.HENRY_TEMP(2), 30.0);                      // equal temperatures: T1 + 10
    // As in TwoTemperatureLayout, where constants 1.0 and 2.0 at 20 and 30 degrees give 2.0, the
    // factor is computed from two Henry constants, so it is compared within 1e-12.
    EXPECT_NEAR(P.HENRY_Q10, 2.0, 1e-12);
    EXPECT_EQ(P.DIFF_COEFF_AIR, 4320.000000000001);  // 0.05 × 24 × 3600
    // The expected value is 0.1 held in single precision and widened to double.
    EXPECT_EQ(P.VOLAT_LAYER_DEPTH, 0.10000000149011612);
    EXPECT_EQ(P.PLANT_UPTAKE_FACTOR(1), 0.5);

    // Applied substance: option digit 4, quoted end marker, sorption defaults.
    EXPECT_EQ(P.TRANSF_OPTION(1), 1);
    EXPECT_EQ(P.TRANSF_OPTION(0), 1);
    EXPECT_EQ(P.SORBED_PHASE_DEGRADATION(1), 0.0);
    EXPECT_EQ(P.PHOTOLYSIS_RADIATION(1), 0.0);
    EXPECT_EQ(P.PH_REF(1), 7.0);
    EXPECT_EQ(P.PKA(1), 20.0);
    EXPECT_EQ(P.FREUNDLICH_MIN_CONC(1), SP_1E_20);
    EXPECT_EQ(P.NEQ_DESORPTION_RATE(1, 1), 0.01);
    // The exponent of the sorption record is kept in ctx->input, apart from the per-horizon
    // FREUNDLICH_EXP, which takes SP_0_9 when its horizon record holds 0.
    EXPECT_EQ(ctx->input.SORPTION_FREUNDLICH_EXP(1), 0.9);
    EXPECT_EQ(ctx->input.BASE_TRANSF_RATE(1, 1), 0.1);
    EXPECT_EQ(P.TRANSF_RATE_EQ(1, 5), 0.01);
    EXPECT_EQ(P.TRANSF_RATE(1, 1, 1), 0.1);
    // Horizon 2 scales each pathway's base rate by a factor from its horizon record: 0.1 × 0.5 =
    // 0.05 for pathway 1 and 0.01 × 0.5 = 0.005 for pathway 5.
    EXPECT_EQ(P.TRANSF_RATE(1, 1, 2), 0.05);
    EXPECT_EQ(P.TRANSF_RATE(1, 5, 2), 0.005);
    EXPECT_EQ(P.KD(1, 2), 0.6);
    EXPECT_EQ(P.FREUNDLICH_EXP(1, 2), SP_0_9);  // 0 in the horizon record

    // Products: A2 given before A1; the others stay absent.
    EXPECT_EQ(C.COMPOUND_NAME(6).trimmed(), "Testazol-amide");
    EXPECT_EQ(C.COMPOUND_NAME(2).trimmed(), "Testazol-acid");
    EXPECT_EQ(ctx->MISC.KD_FLAG(6), 0);
    EXPECT_EQ(ctx->MISC.KD_FLAG(2), 1);
    // -999 marks each compound for which the file gives no product block.
    for (int c : {3, 4, 5, 7, 8, 9}) EXPECT_EQ(ctx->MISC.KD_FLAG(c), -999) << c;
    EXPECT_EQ(P.MOLAR_MASS(2), 250.0);
    EXPECT_EQ(P.MOLAR_MASS(6), 180.0);
    EXPECT_EQ(P.PLANT_UPTAKE_FACTOR(2), 0.2);
    EXPECT_EQ(P.TRANSF_RATE(2, 2, 2), 0.002);  // four pathways, factor 0.5
    EXPECT_EQ(P.TRANSF_RATE(6, 1, 2), 0.025);  // two pathways
    EXPECT_EQ(P.KD(6, 2), 1.5);
    EXPECT_EQ(P.FREUNDLICH_EXP(6, 2), 0.8);
    EXPECT_EQ(P.TRANSF_OPTION(6), 0);  // a word: option 0
    EXPECT_EQ(P.SORBED_PHASE_DEGRADATION(6), 0.0);
    EXPECT_EQ(P.TRANSF_OPTION(2), 0);  // digit 3
    EXPECT_EQ(P.SORBED_PHASE_DEGRADATION(2), 0.0);
    EXPECT_EQ(P.PH_REF(6), 7.0);
    EXPECT_EQ(P.PKA(6), 20.0);
    EXPECT_EQ(P.PH_REF(2), 0.0);  // pKa given: no defaults
    EXPECT_EQ(P.PKA(2), 4.5);
    EXPECT_EQ(P.FREUNDLICH_MIN_CONC(2), SP_1E_20);  // -1 is taken as not given
    // After the products are read, the current compound and pathway are back at 1.
    EXPECT_EQ(P.CUR_COMPOUND, 1);
    EXPECT_EQ(P.CUR_PATHWAY, 1);

    // Console lines and the records of the time-series file.
    std::string scen60;
    // Fifteen pieces make 60 characters, the width of the console's scenario line; the title line
    // is 60 wide too: 27 characters of title and 33 blanks.
    for (int k = 1; k <= 15; ++k) scen60 += C.SCENARIO_TITLE(k).str();
    // (10X,A) and (10X,15A4), the first column being carriage control.
    EXPECT_EQ(console.str(), std::string(9, ' ') + "(P_C) Reader test substance" +
                                 std::string(33, ' ') + "\n" + std::string(9, ' ') + scen60);
    std::string scen160;
    for (int k = 1; k <= 40; ++k) scen160 += C.SCENARIO_TITLE(k).str();
    // The plot file gets all 40 pieces (160 characters), the whole title and a record holding one
    // blank.
    EXPECT_EQ(file("PLOT.TRN"), scen160 + "\n" + C.SUBSTANCE_TITLE.str() + "\n \n");

    // Only the products present get a CHEM and a KONZC file, each holding this banner and a
    // one-blank record; B1 and D2 were not given.
    const std::string banner = " *** TARNO VERSION 4.01  Mar 2012 ***\n \n";
    for (const char* name : {"CHEM_A1.TRN", "KONZC_A1.TRN", "CHEM_A2.TRN", "KONZC_A2.TRN"})
        EXPECT_EQ(file(name), banner) << name;
    for (const char* name : {"CHEM_B1.TRN", "KONZC_B1.TRN", "CHEM_D2.TRN", "KONZC_D2.TRN"})
        EXPECT_FALSE(exists(name)) << name;
}

TEST_F(SubstanceFile, CompoundNameFromTheTitle) {
    // Each case gives the title, the expected name and the expected rest; the rest keeps only what
    // stands before "<", so text after ">" and any characters beyond the 40 are dropped.
    struct Case {
        std::string title, name, rest;
    } cases[] = {
        {"Title <Name> after", "Name", "Title"},
        {"No bracket here", "", "No bracket here"},
        {"<>", "", ""},
        // No ">" among the 40 characters after "<": those 40 characters.
        {"T <" + std::string(38, 'x') + "yz>", std::string(38, 'x') + "yz", "T"},
        {"T <" + std::string(45, 'x') + ">", std::string(40, 'x'), "T"},
        {"T <short name", "short name", "T"},
    };
    for (const auto& c : cases) {
        // A fresh context for each case, so a name left by one case cannot carry into the next.
        auto fresh = make_context();
        fresh->CHAR.SUBSTANCE_TITLE = c.title;
        input::split_substance_title(*fresh);
        EXPECT_EQ(fresh->CHAR.COMPOUND_NAME(1).trimmed(), c.name) << c.title;
        EXPECT_EQ(fresh->CHAR.SUBSTANCE_TITLE.trimmed(), c.rest) << c.title;
    }
}

TEST_F(SubstanceFile, ScenarioCodeFromTheFileName) {
    // The code comes from the tenth to twelfth characters of the file name: under SOIL all three,
    // upper-cased (p_c gives P_C); under GRWT only the tenth, upper-cased and padded with two
    // blanks; other kinds, names too short and the remaining combinations give three blanks.
    struct Case {
        const char *kind, *name, *code;
    } cases[] = {
        {"GRWT", "123456789h_x.sce", "H  "}, {"SOIL", "123456789h_x.sce", "   "},
        {"SOIL", "123456789p_c.sce", "P_C"}, {"SOIL", "123456789T_S.sce", "T_S"},
        {"SOIL", "123456789p_C.sce", "   "}, {"GRWT", "123456789O_N.sce", "O  "},
        {"GRWT", "123456789A_N.sce", "   "}, {"XXXX", "123456789T_N.sce", "   "},
        {"GRWT", "short", "   "},
    };
    for (const auto& c : cases) {
        ctx->CHAR.SCENARIO_KIND = c.kind;
        ctx->CHAR.SCENARIO_FILE_NAME = c.name;
        // Compared untrimmed, so the padding blanks count.
        EXPECT_EQ(input::scenario_code(*ctx).str(), c.code) << c.kind << " " << c.name;
    }
}

TEST_F(SubstanceFile, OneLetterCodeKeepsItsBlanksInTheTitle) {
    ctx->CHAR.SCENARIO_FILE_NAME = "123456789h_x.sce";
    substance("*\nTitle\n*\n*\n0\n*\n*\n1 0 0\n0\n");
    // The file ends before the plant-model record: status 1 after the title.
    EXPECT_EQ(status_of([&] { read_substance(*ctx); }), input::kInputEarlyEnd);
    // The code is put in front of the title before the reading ends early, so the title is already
    // set when the status comes back.
    EXPECT_EQ(ctx->CHAR.SUBSTANCE_TITLE.trimmed(), "(H  ) Title");
}

TEST_F(SubstanceFile, FaultsOfTheHeadRecords) {
    // A word where a number is read gives kInputUnreadable; the file ending before a record the
    // reader needs gives kInputEarlyEnd.
    struct Case {
        std::string text;
        int status;
    } cases[] = {
        {"", input::kInputEarlyEnd},
        {"*\nTitle\n*\n*\nmany\n", input::kInputUnreadable},
        {"*\nTitle\n*\n*\n0\n*\n*\n1 0 0\nthree\n", input::kInputUnreadable},
        {"*\nTitle\n*\n*\n0\n*\n*\n2 0 0\n0\n  x         P_C\n", input::kInputUnreadable},
        {"*\nTitle\n*\n*\n0\n*\n*\n2 0 0\n0\n", input::kInputEarlyEnd},
    };
    for (const auto& c : cases) {
        // SetUp's settings apply only to the first context, so the input version is set again on
        // each new one.
        ctx = make_context(console);
        ctx->MISC.INPUT_VERSION = "TARNO400";
        substance(c.text);
        EXPECT_EQ(status_of([&] { read_substance(*ctx); }), c.status) << c.text;
    }
}

TEST_F(SubstanceFile, TooManyHorizonRecordsStopWithALimitBox) {
    substance("*\nTitle\n*\n*\n403\n");
    // A horizon count above 402 is not returned as a reading status; it stops the run and writes
    // the limit message to the echo file.
    EXPECT_EQ(stop_of([&] { read_substance(*ctx); }), kExitErrorBox);
    const std::string echo = file("ECHO.TRN");
    EXPECT_NE(echo.find("E R R O R"), std::string::npos);
    EXPECT_NE(echo.find("\n           NUMBER OF KD-VALUES OF   403 IS GREATER THAN NCMPTS VALUE OF   402"),
              std::string::npos)
        << echo;
}

}  // namespace
}  // namespace tarno

namespace tarno {
namespace {

TEST_F(SubstanceFile, ReadsTheExampleSubstanceFile) {
    // The example file is read under input version TARNO401, unlike the TARNO400 set in SetUp.
    ctx->MISC.INPUT_VERSION = "TARNO401";
    ctx->CHAR.SCENARIO_FILE_NAME = "EXAMPLE.SCN";
    ctx->files.open_read(11, std::string(TARNO_EXAMPLES) + "/EXAMPLE.PSM");
    ASSERT_EQ(status_of([&] { read_substance(*ctx); }), 0);
    const auto& P = ctx->PEST;
    EXPECT_EQ(ctx->CHAR.COMPOUND_NAME(1).trimmed(), "EXAMPLAZOL");
    ASSERT_EQ(P.NAPS, 26);
    EXPECT_EQ(P.APP_JULIAN_DAY(26), 25 + 120);
    EXPECT_EQ(P.APP_YEAR(26), 26);
    EXPECT_EQ(P.PLANT_MODEL, 2);
    EXPECT_EQ(P.HENRY_TEMP(2), 30.0);
    EXPECT_EQ(P.NEQ_DESORPTION_RATE(1, 1), 0.01);
    EXPECT_EQ(ctx->MISC.KD_FLAG(2), 1);
    EXPECT_EQ(ctx->CHAR.COMPOUND_NAME(2).trimmed(), "EXAMPLAZOL-ACID");
    EXPECT_EQ(P.KOC_REF(2), 15.0);
    // Product files are made only for products present in the example file: A1 gets its CHEM file
    // and B1 none.
    EXPECT_TRUE(exists("CHEM_A1.TRN"));
    EXPECT_FALSE(exists("CHEM_B1.TRN"));
}

}  // namespace
}  // namespace tarno
