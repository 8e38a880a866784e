#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>


#include "driver/grid.h"
#include "driver/initl.h"
#include "fate/sorption.h"
#include "scratch.h"
#include "state/context.h"
#include "state/depth_walk.h"

namespace tarno {
namespace {

namespace fs = std::filesystem;

struct Horizon {
    double thickness;
    double bulk_density = 1.5;
    double water = 0.3;
    double kd = 1.0;
    double biodeg = 1.0;
};

// A scenario as the reader and the echo listing leave it: a core of
// `core` cm in `ncom` compartments with the given horizons, compound 1
// present without initial levels, no crops and no applications.
class Initl : public ::testing::Test {
protected:
    void SetUp() override {
        ctx = make_context();
        scenario(100.0, 20, {{28.0}, {72.0}});
    }
    void TearDown() override {
        ctx.reset();
    }

    void scenario(double core, int ncom, const std::vector<Horizon>& horizons) {
        ctx = make_context();
        auto& P = ctx->PEST;
        auto& W = ctx->HYDR;
        auto& M = ctx->MISC;
        W.CORE_DEPTH = core;
        W.NCOM2 = ncom;
        M.NHORIZ = static_cast<int>(horizons.size());
        for (int h = 1; h <= M.NHORIZ; ++h) {
            const Horizon& z = horizons[h - 1];
            M.HORIZON_THICKNESS(h) = z.thickness;
            M.HORIZON_NUMBER(h) = h;
            W.BULK_DENSITY(h) = z.bulk_density;
            W.SOIL_WATER_CONTENT_OLD(h) = z.water;
            W.FIELD_CAPACITY(h) = 0.3;
            W.WILTING_POINT(h) = 0.1;
            W.SAND_PERCENT(h) = 10.0 * h;
            W.CLAY_PERCENT(h) = 5.0 * h;
            W.DRAINAGE_PARAMETER(h) = 0.1 * h;
            W.DISPERSION_LENGTH(h) = 5.0;
            P.DISPERSION_COEFF(h) = 2.0;
            P.ORGANIC_CARBON(h) = 1.0;
            P.BIODEG_FACTOR(h) = z.biodeg;
            for (int c = 1; c <= 9; ++c) {
                P.KD(c, h) = z.kd;
                for (int j = 1; j <= 5; ++j) P.TRANSF_RATE(c, j, h) = 0.01 * h;
            }
        }
        for (int c = 1; c <= 9; ++c) {
            P.DOC_FACTOR(c) = 1.0;
            for (int k = 1; k <= ncom + 1 && k <= 402; ++k) P.CONC_TOTAL_PER_WATER(c, k) = 0.0;
        }
        M.KD_FLAG(1) = 0;
        P.HENRY_Q10 = 1.0;
        P.NAPS = 0;
        ctx->CROP.NDC = 0;
        ctx->CROP.NCPDS = 0;
        ctx->CROP.ET_DEPTH = 20.0;
        ctx->CHAR.WEATHER_FILE_NAME(1) = std::string(TARNO_TEST_DATA) + "/driver/initl/weather4.dat";
        ctx->files.open_replace(15, (dir_ / "ECHO.TRN").string());
    }

    void add_plot(const char* name, double depth) {
        auto& M = ctx->MISC;
        ++M.NPLOTS;
        ctx->CHAR.PLOT_NAME(M.NPLOTS) = name;
        ctx->CHAR.PLOT_MODE(M.NPLOTS) = "TSER";
        ctx->CHAR.PLOT_DEPTH(M.NPLOTS) = depth;
        ctx->CHAR.PLOT_COMPOUND(M.NPLOTS) = 1;
    }

    // Runs INITL; the status of the stop, or 0. The stop's line for
    // standard error is kept.
    int run() {
        try {
            INITL(*ctx);
        } catch (const Stop& s) {
            stop_line = s.message();
            return s.status();
        }
        return 0;
    }

    std::string echo() {
        ctx->files.close(15);
        return ::tarno::testing::read_file(dir_ / "ECHO.TRN");
    }

    std::unique_ptr<RunContext> ctx;
    std::string stop_line;
    ::tarno::testing::TempDir dir_{"tarno-initl"};
};

std::string stars() { return " " + std::string(110, '*') + "\n"; }
std::string box(const std::vector<std::string>& lines) {
    std::string s = stars() + stars() + "\n" + std::string(50, ' ') + "E R R O R\n\n";
    for (const auto& l : lines) s += std::string(10, ' ') + l + "\n";
    return s + "\n\n" + stars();
}

const std::string kLayerLine21 = "\n\n Total number of layers in the top meter:                   21\n";

TEST_F(Initl, UniformGridWithSurfaceCompartment) {
    ctx->HYDR.MACROPORE_DEPTH = 30.0;
    for (double d : {0.0, 0.1, 0.11, 5.0, 5.1, 100.0, 150.0}) add_plot("LEAC", d);
    add_plot("INFL", 100.0);
    ASSERT_EQ(run(), 0);
    const auto& W = ctx->HYDR;
    EXPECT_EQ(W.NCOM2, 21);
    EXPECT_EQ(W.NUM_COMPARTMENTS_MINUS_1, 20);
    EXPECT_EQ(W.COMP_THICKNESS(1), 0.10000000149011612);
    EXPECT_EQ(W.COMP_THICKNESS(2), 4.899999998509884);
    for (int k = 3; k <= 21; ++k) EXPECT_EQ(W.COMP_THICKNESS(k), 5.0) << k;
    EXPECT_EQ(ctx->MISC.EVAL_DEPTH_COMPARTMENT, 21);
    EXPECT_EQ(W.MACROPORE_BOTTOM_COMP, 7);
    const int expected[] = {1, 1, 2, 2, 3, 21, 21, 22};
    for (int j = 1; j <= 8; ++j) EXPECT_EQ(ctx->MISC.PLOT_COMPARTMENT(j), expected[j - 1]) << j;
    EXPECT_EQ(ctx->CHAR.PLOT_DEPTH(7), 100.0);  // lowered to the core depth
    EXPECT_EQ(W.ET_DEPTH_COMPARTMENTS, 5);
    EXPECT_EQ(W.RUNOFF_INFILTRATION_DEPTH, W.COMP_THICKNESS(1));
}

TEST_F(Initl, MacroporeBottomRoundsHalfUp) {
    ctx->HYDR.MACROPORE_DEPTH = 32.5;
    ASSERT_EQ(run(), 0);
    EXPECT_EQ(ctx->HYDR.MACROPORE_BOTTOM_COMP, 8);
}

TEST_F(Initl, EvaluationCompartmentOfTwentyTwoCompartments) {
    scenario(100.0, 22, {{28.0}, {72.0}});
    ASSERT_EQ(run(), 0);
    EXPECT_EQ(ctx->MISC.EVAL_DEPTH_COMPARTMENT, 22);
}

TEST_F(Initl, HorizonWiseGrid) {
    scenario(120.0, 0, {{30.0, 1.5, 0.3, 1.0, 0.6}, {40.0, 1.5, 0.3, 1.0, 0.4}, {50.0, 1.5, 0.3, 1.0, 0.1}});
    ctx->PEST.HORIZON_COMPARTMENTS_FLAG = 1;
    ctx->CROP.ET_DEPTH = 35.0;
    ctx->CROP.NDC = 1;
    ctx->CROP.CROP_MAX_ROOT_DEPTH(1) = 71.0;
    ASSERT_EQ(run(), 0);
    const auto& W = ctx->HYDR;
    EXPECT_EQ(W.NCOM2, 57);  // 30 + 16 + 10 compartments and the surface one
    EXPECT_EQ(ctx->MISC.EVAL_DEPTH_COMPARTMENT, 53);
    EXPECT_EQ(W.COMP_THICKNESS(2), 1.0 - 0.10000000149011612);
    EXPECT_EQ(W.COMP_THICKNESS(31), 1.0);
    EXPECT_EQ(W.COMP_THICKNESS(32), 2.5);
    EXPECT_EQ(W.COMP_THICKNESS(48), 5.0);
    EXPECT_EQ(W.HORIZON_COMP_THICKNESS(2), 2.5);
    // 30 one-cm compartments, 5 / 2.5 of horizon 2, the surface compartment.
    EXPECT_EQ(W.ET_DEPTH_COMPARTMENTS, 33);
    EXPECT_EQ(ctx->CROP.ROOT_ZONE_COMPARTMENT, 48);  // 70 cm reached at 47, 75 at 48
    EXPECT_EQ(ctx->MISC.HORIZON_NUMBER(31), 1);
    EXPECT_EQ(ctx->MISC.HORIZON_NUMBER(32), 2);
    EXPECT_EQ(ctx->MISC.HORIZON_NUMBER(57), 3);
}

TEST_F(Initl, BiodegradationFactorSetsTheCompartmentThickness) {
    struct Case {
        double factor, thickness;
    };
    for (const Case& t : {Case{0.3, 5.0}, Case{0.31, 2.5}, Case{0.5, 2.5}, Case{0.51, 1.0}}) {
        scenario(20.0, 0, {{20.0, 1.5, 0.3, 1.0, t.factor}});
        ctx->PEST.HORIZON_COMPARTMENTS_FLAG = 1;
        ASSERT_EQ(run(), 0) << t.factor;
        EXPECT_EQ(ctx->HYDR.HORIZON_COMP_THICKNESS(1), t.thickness) << t.factor;
        EXPECT_EQ(ctx->HYDR.NCOM2, static_cast<int>(20.0 / t.thickness) + 1) << t.factor;
    }
}

TEST_F(Initl, HorizonsMappedFromTheDeepestUp) {
    ctx->PEST.NEQ_SITE_FACTOR(2) = 3.0;
    ctx->PEST.DOC_FACTOR(1) = 2.0;
    ctx->HYDR.BULK_DENSITY(2) = 1.2;
    ctx->PEST.NEQ_DESORPTION_RATE(1, 1) = 0.05;
    ASSERT_EQ(run(), 0);
    const auto& W = ctx->HYDR;
    const auto& P = ctx->PEST;
    const double w = 0.4000000059604645;
    for (int k = 1; k <= 6; ++k) EXPECT_EQ(W.BULK_DENSITY(k), 1.5) << k;
    for (int k = 8; k <= 21; ++k) EXPECT_EQ(W.BULK_DENSITY(k), 1.2) << k;
    EXPECT_EQ(W.BULK_DENSITY(7), (1.0 - w) * 1.5 + w * 1.2);
    EXPECT_EQ(W.SAND_PERCENT(7), (1.0 - w) * 10.0 + w * 20.0);
    EXPECT_EQ(P.TRANSF_RATE(3, 5, 7), (1.0 - w) * 0.01 + w * 0.02);
    EXPECT_EQ(ctx->MISC.HORIZON_NUMBER(7), 1);
    EXPECT_EQ(ctx->MISC.HORIZON_NUMBER(8), 2);
    EXPECT_EQ(ctx->MISC.HORIZON_NUMBER(21), 2);
    // Horizon-independent values in every compartment.
    for (int k : {1, 7, 21}) {
        EXPECT_EQ(P.KD(1, k), 0.5) << k;
        EXPECT_EQ(P.KD(2, k), 1.0) << k;
        EXPECT_EQ(P.EQ_SITE_FRACTION(2, k), 0.25) << k;
        EXPECT_EQ(P.NEQ_DESORPTION_RATE(1, k), 0.05) << k;
        EXPECT_EQ(P.KD_START(1, k), P.KD(1, k)) << k;
    }
    EXPECT_EQ(P.CUR_COMPOUND, 1);
    EXPECT_EQ(P.CUR_PATHWAY, 1);
}

TEST_F(Initl, ThinHorizonGivesNoNegativeMixingWeight) {
    scenario(100.0, 20, {{27.0, 1.5}, {1.0, 1.2}, {72.0, 1.0}});
    ASSERT_EQ(run(), 0);
    const auto& W = ctx->HYDR;
    const double w = 0.4000000059604645;
    EXPECT_EQ(W.BULK_DENSITY(7), (1.0 - w) * 1.2 + w * 1.0);
    for (int k = 1; k <= 6; ++k) EXPECT_EQ(W.BULK_DENSITY(k), 1.5) << k;
    for (int k = 1; k <= 21; ++k) {
        EXPECT_GE(W.BULK_DENSITY(k), 1.0) << k;
        EXPECT_LE(W.BULK_DENSITY(k), 1.5) << k;
    }
}

TEST_F(Initl, HorizonsThickerThanTheCore) {
    // 5 cm too many: taken from the top horizon (the warning is the test's
    // below).
    scenario(100.0, 20, {{28.0, 1.5}, {77.0, 1.2}});
    ::testing::internal::CaptureStderr();
    ASSERT_EQ(run(), 0);
    ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(ctx->HYDR.BULK_DENSITY(5), 1.5);
    const double w = 0.4000000059604645;
    EXPECT_EQ(ctx->HYDR.BULK_DENSITY(6), (1.0 - w) * 1.5 + w * 1.2);
    EXPECT_EQ(ctx->HYDR.BULK_DENSITY(7), 1.2);

    // Horizons too thick stop the run; standard error says what the box's
    // number counts.
    struct TooThick {
        double core;
        int ncom;
        std::vector<Horizon> horizons;
        int flag;
        const char* count;
        const char* counted;
    };
    const TooThick cases[] = {
        // 110 cm are 22 compartments of 5 cm, one more than the 21 of the grid.
        {100.0, 20, {{28.0}, {82.0}}, 0, "  22",
         "the horizons from the deepest (2) up to horizon 1 add up to 110 cm, 22 compartments of 5 cm, and the grid "
         "has 21"},
        // Horizon-wise grid: 5.1 cm in two compartments of 5 cm, 4.8 cm in one
        // of 1 cm (the grid 0.1, 4.9, 5 and 1 cm); counted in compartments of
        // their own thickness, the horizons fill INT(4.8 / 1) + INT(5.1 / 5) = 5.
        {0.0, 0, {{5.1, 1.5, 0.3, 1.0, 0.1}, {4.8, 1.5, 0.3, 1.0, 0.6}}, 1, "   5",
         "the horizons from the deepest (2) up to horizon 1 fill 5 compartments, each horizon of its own thickness, "
         "and the grid has 4"},
    };
    for (const TooThick& t : cases) {
        SCOPED_TRACE(t.count);
        scenario(t.core, t.ncom, t.horizons);
        ctx->PEST.HORIZON_COMPARTMENTS_FLAG = t.flag;
        EXPECT_EQ(run(), kExitErrorBox);
        const std::string line = std::string("FATAL ERROR: SUM OF HORIZON THICKNESSES (") + t.count +
                                 ") EXCEEDS CORE DEPTH";
        EXPECT_NE(echo().find(box({line})), std::string::npos);
        EXPECT_EQ(stop_line, line + "; see ECHO.TRN (the number counts compartments: " + t.counted +
                                 ", the surface compartment included)");
    }
}

TEST_F(Initl, HorizonsThatDoNotFillTheCoreAreNamedOnStandardError) {
    struct Case {
        const char* what;
        double core;
        int ncom;
        std::vector<Horizon> horizons;
        int flag;
        const char* sum_core_top;  // the three values of the warning; null: none
    };
    const Case cases[] = {
        {"horizons that fill the core", 100.0, 20, {{28.0}, {72.0}}, 0, nullptr},
        // In double the thicknesses add up to 100.00000000000001.
        {"a sum that differs by rounding alone", 100.0, 20, {{45.6}, {40.7}, {13.7}}, 0, nullptr},
        // Horizon 2 from 100 cm up to 38 cm, 2/5 of compartment 9 (35 to 40
        // cm): the top horizon takes compartments 1 to 8 and 3/5 of 9.
        {"10 cm too few", 100.0, 20, {{28.0}, {62.0}}, 0,
         "90 cm, not to the core depth of 100 cm: the top horizon is taken as 38"},
        {"5 cm too many", 100.0, 20, {{28.0}, {77.0}}, 0,
         "105 cm, not to the core depth of 100 cm: the top horizon is taken as 23"},
        {"one horizon", 100.0, 20, {{90.0}}, 0,
         "90 cm, not to the core depth of 100 cm: the top horizon is taken as 100"},
        // Horizon 2 alone fills every compartment: none is left for horizon 1.
        {"a top horizon cut away", 100.0, 20, {{1.0}, {108.0}}, 0,
         "109 cm, not to the core depth of 100 cm: the top horizon is taken as 0"},
        // The horizon-wise grid is laid out from the horizons themselves.
        {"horizon-wise grid", 40.0, 0, {{20.0, 1.5, 0.3, 1.0, 0.1}, {10.0, 1.5, 0.3, 1.0, 0.6}}, 1, nullptr},
    };
    for (const Case& t : cases) {
        SCOPED_TRACE(t.what);
        scenario(t.core, t.ncom, t.horizons);
        ctx->PEST.HORIZON_COMPARTMENTS_FLAG = t.flag;
        ctx->CHAR.SCENARIO_FILE_NAME = "S.SCN";
        ::testing::internal::CaptureStderr();
        const int status = run();
        const std::string err = ::testing::internal::GetCapturedStderr();
        ASSERT_EQ(status, 0);
        const std::string warning = "tarno: warning: the horizons of file \"S.SCN\" add up to ";
        EXPECT_EQ(err, t.sum_core_top ? warning + t.sum_core_top + " cm thick\n" : std::string());
    }
}

TEST_F(Initl, GridsThatCannotBeBuiltStopWithABox) {
    struct Case {
        const char* what;
        double core;
        int ncom;
        std::vector<Horizon> horizons;
        int flag;
    };
    const Case cases[] = {
        {"401 compartments from the scenario", 401.0, 401, {{401.0}}, 0},
        {"horizon-wise grid beyond the arrays", 0.0, 0, {{300.0}, {150.0}}, 1},
        {"two compartments", 100.0, 2, {{100.0}}, 0},
        {"two horizon-wise compartments", 0.0, 0, {{5.0, 1.5, 0.3, 1.0, 0.1}, {5.0, 1.5, 0.3, 1.0, 0.1}}, 1},
        {"zero core depth", 0.0, 20, {{100.0}}, 0},
        {"more horizons than compartments", 15.0, 3, {{5.0}, {5.0}, {3.0}, {2.0}}, 0},
        {"no horizon", 100.0, 20, {}, 0},
        {"grid flag 2", 100.0, 20, {{100.0}}, 2},
    };
    for (const auto& t : cases) {
        scenario(t.core, t.ncom, t.horizons);
        ctx->PEST.HORIZON_COMPARTMENTS_FLAG = t.flag;
        EXPECT_EQ(run(), kExitErrorBox) << t.what;
        const std::string e = echo();
        EXPECT_EQ(e.rfind(stars() + stars(), 0), 0u) << t.what << "\n" << e;
        EXPECT_NE(e.find("E R R O R"), std::string::npos) << t.what;
    }
    // The largest grid that fits: 400 compartments and the surface one.
    scenario(400.0, 400, {{400.0}});
    EXPECT_EQ(run(), 0);
    EXPECT_EQ(ctx->HYDR.NCOM2, 401);
}

TEST_F(Initl, ShallowProfileIsEvaluatedAtItsLastCompartment) {
    const std::string warning = box({"THE SOIL PROFILE DOES NOT REACH THE EVALUATION DEPTH OF 100 CM:",
                                     "THE LAST COMPARTMENT (  11) IS TAKEN AS EVALUATION COMPARTMENT"});
    const std::string line = "\n\n Total number of layers in the top meter:                   11\n";
    scenario(50.0, 10, {{50.0}});
    ASSERT_EQ(run(), 0);
    EXPECT_EQ(ctx->MISC.EVAL_DEPTH_COMPARTMENT, 11);
    EXPECT_EQ(echo().rfind(warning + line, 0), 0u);

    scenario(0.0, 0, {{50.0, 1.5, 0.3, 1.0, 0.1}});
    ctx->PEST.HORIZON_COMPARTMENTS_FLAG = 1;
    ASSERT_EQ(run(), 0);
    EXPECT_EQ(ctx->MISC.EVAL_DEPTH_COMPARTMENT, 11);
    EXPECT_EQ(echo().rfind(warning + line, 0), 0u);
}

TEST_F(Initl, DepthWalksStopAtTheBottomOfTheProfile) {
    // The horizons hold 30 cm of a 40 cm core.
    scenario(40.0, 0, {{20.0, 1.5, 0.3, 1.0, 0.1}, {10.0, 1.5, 0.3, 1.0, 0.6}});
    ctx->PEST.HORIZON_COMPARTMENTS_FLAG = 1;
    ctx->CROP.ET_DEPTH = 80.0;
    ctx->CROP.NDC = 1;
    ctx->CROP.CROP_MAX_ROOT_DEPTH(1) = 90.0;
    add_plot("LEAC", 35.0);
    add_plot("INFL", 35.0);
    ASSERT_EQ(run(), 0);
    const int n = ctx->HYDR.NCOM2;
    EXPECT_EQ(n, 15);  // 4 + 10 and the surface compartment
    EXPECT_EQ(ctx->HYDR.ET_DEPTH_COMPARTMENTS, n);
    EXPECT_EQ(ctx->CROP.ROOT_ZONE_COMPARTMENT, n);
    EXPECT_EQ(ctx->MISC.PLOT_COMPARTMENT(1), n);
    EXPECT_EQ(ctx->MISC.PLOT_COMPARTMENT(2), n + 1);
    // Within the profile the walk counts whole horizons, then the share.
    EXPECT_EQ(horizon_depth_walk(*ctx, 22.0), 4 + 2 + 1);
    EXPECT_EQ(horizon_depth_walk(*ctx, 0.0), 1);
}

TEST_F(Initl, CurveNumberReferenceAndRootZoneOnTheUniformGrid) {
    struct Case {
        double first_horizon;
        int nref;
    };
    for (const Case& t : {Case{30.0, 7}, Case{8.0, 3}}) {
        scenario(100.0, 20, {{t.first_horizon}, {100.0 - t.first_horizon}});
        ctx->HYDR.WILTING_POINT(1) = 0.1;
        ctx->HYDR.FIELD_CAPACITY(1) = 0.3;
        ctx->HYDR.WILTING_POINT(2) = 0.2;
        ctx->HYDR.FIELD_CAPACITY(2) = 0.4;
        ctx->CROP.NDC = 2;
        ctx->CROP.CROP_MAX_ROOT_DEPTH(1) = 42.0;
        ctx->CROP.CROP_MAX_ROOT_DEPTH(2) = 12.0;
        ASSERT_EQ(run(), 0);
        double sum = 0.0;
        for (int i = 1; i <= t.nref; ++i)
            sum += (ctx->HYDR.WILTING_POINT(i) + ctx->HYDR.FIELD_CAPACITY(i)) * 0.5;
        EXPECT_EQ(ctx->HYDR.CN_REFERENCE_THETA, sum * (1.0 / t.nref)) << t.first_horizon;
        EXPECT_EQ(ctx->CROP.ROOT_ZONE_COMPARTMENT, 9);
        EXPECT_EQ(ctx->HYDR.SOIL_WATER_STORAGE(4), 5.0 * ctx->HYDR.SOIL_WATER_CONTENT_OLD(4));
        EXPECT_EQ(ctx->ACCUM.WATER_STOR_PREV_YEAR(2), ctx->HYDR.COMP_THICKNESS(2) * 0.3);
    }
}

// The depth indices of the uniform grid divide the depth by the nominal
// thickness, as the crop growth does for its root zone: on 22 compartments
// of a 120 cm core a depth of 60 cm gives 11 (just below 11 thicknesses).
TEST_F(Initl, DepthIndicesDivideByTheNominalThickness) {
    scenario(120.0, 22, {{28.0}, {92.0}});
    ctx->CROP.ET_DEPTH = 60.0;
    ctx->CROP.NDC = 1;
    ctx->CROP.CROP_MAX_ROOT_DEPTH(1) = 60.0;
    ASSERT_EQ(run(), 0);
    EXPECT_EQ(ctx->HYDR.ET_DEPTH_COMPARTMENTS, 11);
    EXPECT_EQ(ctx->CROP.ROOT_ZONE_COMPARTMENT, 11);
}

TEST_F(Initl, PorosityAndBulkDensity) {
    ctx->HYDR.FIELD_CAPACITY(2) = 0.45;  // above the porosity of horizon 2
    ASSERT_EQ(run(), 0);
    EXPECT_EQ(ctx->HYDR.POROSITY(1), 0.43396228452134455);
    EXPECT_EQ(ctx->HYDR.POROSITY(21), 0.43396228452134455);
    const std::string e = echo();
    EXPECT_EQ(e.rfind(kLayerLine21, 0), 0u);
    EXPECT_NE(e.find(box({"THE CALCULATED VALUE OF THE SOIL MOISTURE AT FIELD CAPACITY EXCEEDS THE SATURATION",
                          "VALUE IN HORIZON  2 - CHECK SAND, CLAY, OC, AND BD VALUES"})),
              std::string::npos);
    EXPECT_EQ(e.find("VALUE IN HORIZON  1"), std::string::npos);

    // Organic-matter correction: the terms with the organic matter are formed
    // in single precision.
    scenario(100.0, 20, {{100.0, 1.4}});
    ctx->MISC.BULK_DENSITY_FLAG = 1;
    ctx->PEST.ORGANIC_CARBON(1) = 2.3;
    ASSERT_EQ(run(), 0);
    const float om = static_cast<float>(static_cast<double>(1.724f) * 2.3);
    const double single_terms =
        100.0 / ((1.0 / 1.4) * static_cast<double>(100.0f - om) + static_cast<double>(4.4642854f * om));
    const double double_terms = 100.0 / ((1.0 / 1.4) * (100.0 - static_cast<double>(om)) +
                                         static_cast<double>(4.4642854f) * static_cast<double>(om));
    ASSERT_NE(single_terms, double_terms);
    EXPECT_EQ(ctx->HYDR.BULK_DENSITY(10), single_terms);
}

// A porosity at or below 0 stops the run before the first day, naming the
// horizon and its bulk density as the porosity takes it, before the warning
// about field capacity for that horizon; a small porosity above 0 stays that
// warning. Porosity 1 - 0.3773584769857703 x bulk density: 2.6 gives
// 0.01886796, 2.65 gives 3.6e-8, 2.65 in single precision exactly 0, 3
// gives -0.1320754. With the correction for organic matter (flag 1, organic
// carbon 1 %: organic matter 1.724 in single precision) a bulk density of 4
// as read becomes 100 / (98.276 / 4 + 4.4642854 x 1.724) = 3.099293 and 2.7
// becomes 2.267834 (porosity 0.1442138).
TEST_F(Initl, BulkDensityThatLeavesNoPoreSpaceStops) {
    const std::string check = "- CHECK BULK_DENSITY(1) OF FILE SOIL.SCN";
    struct Case {
        double bulk_density;
        int flag;
        std::vector<std::string> box;  // empty: the run goes on with the warning box
        double organic_carbon = 1.0;
    };
    const Case cases[] = {
        {2.6, 0, {}},
        {2.65, 0, {}},
        {static_cast<double>(2.65f), 0,
         {"HORIZON 1: BULK DENSITY 2.65 LEAVES NO PORE SPACE:",
          "THE POROSITY 1 - BULK DENSITY / 2.65 IS 0 " + check}},
        {3.0, 0,
         {"HORIZON 1: BULK DENSITY 3 LEAVES NO PORE SPACE:",
          "THE POROSITY 1 - BULK DENSITY / 2.65 IS -0.1320754 " + check}},
        {2.7, 1, {}},
        {4.0, 1,
         {"HORIZON 1: BULK DENSITY 3.099293 LEAVES NO PORE SPACE:",
          "THE POROSITY 1 - BULK DENSITY / 2.65 IS -0.1695443 - CHECK BULK_DENSITY(1) 4 OF FILE SOIL.SCN",
          "AND ORGANIC_CARBON(1) 1 (BULK DENSITY FLAG 1 CORRECTS THE BULK DENSITY FOR ORGANIC MATTER)"}},
        // Organic carbon 100 %: organic matter 172.4 (single precision), no
        // mineral soil; 0.05 as read becomes 100 / (-72.4 / 0.05 + 4.4642854
        // x 172.4) = 100 / (-1448.0 + 769.64) = -0.147415.
        {0.05, 1,
         {"HORIZON 1: THE ORGANIC-MATTER CORRECTION (BULK DENSITY FLAG 1) GIVES BULK DENSITY -0.147415",
          "FROM BULK_DENSITY(1) 0.05 AND ORGANIC_CARBON(1) 100 OF FILE SOIL.SCN:",
          "ORGANIC MATTER (1.724 X ORGANIC CARBON) ABOVE 100 % LEAVES NO MINERAL SOIL - CHECK BOTH"},
         100.0},
    };
    for (const Case& t : cases) {
        SCOPED_TRACE(t.bulk_density);
        scenario(100.0, 20, {{28.0, t.bulk_density}, {72.0}});
        ctx->MISC.BULK_DENSITY_FLAG = t.flag;
        ctx->PEST.ORGANIC_CARBON(1) = t.organic_carbon;
        ctx->CHAR.SCENARIO_FILE_NAME = "SOIL.SCN";
        int status = 0;
        std::string said;
        try {
            INITL(*ctx);
        } catch (const Stop& s) {
            status = s.status();
            said = s.message();
        }
        const std::string e = echo();
        if (t.box.empty()) {
            EXPECT_EQ(status, 0);
            EXPECT_GT(ctx->HYDR.POROSITY(1), 0.0);
            EXPECT_NE(e.find("VALUE IN HORIZON  1 - CHECK SAND, CLAY, OC, AND BD VALUES"), std::string::npos);
            continue;
        }
        EXPECT_EQ(status, kExitErrorBox);
        // The box closes the echo file; no warning about the horizon before it.
        const std::string expected = box(t.box);
        ASSERT_GE(e.size(), expected.size());
        EXPECT_EQ(e.substr(e.size() - expected.size()), expected);
        EXPECT_EQ(e.find("EXCEEDS THE SATURATION"), std::string::npos);
        std::string line;
        for (const std::string& l : t.box) line += (line.empty() ? "" : " ") + l;
        EXPECT_EQ(said, line + "; see ECHO.TRN");
    }
}

TEST_F(Initl, PlotInfoTable) {
    add_plot("LEAC", 100.0);
    add_plot("INFL", 100.0);
    ctx->CHAR.PLOT_MODE(2) = "TCUM";
    ctx->CHAR.PLOT_COMPOUND(2) = 2;
    ctx->MISC.PLOT_CONSTANT(2) = 1.0e5;
    ASSERT_EQ(run(), 0);
    const std::string table =
        "\n\n\n PLOT FILE INFORMATION\n ---------------------\n\n"
        " NUMBER OF PLOTTING VARIABLES             2\n\n\n"
        " TIMSER NAME        MODE                DEPTH(CM) ARGUMENT  CONSTANT  SUBSTANCE\n\n"
        " LEAC               TSER                 100.      21        1.000      PESTIC\n"
        " INFL               TCUM                 100.      22       0.1000E+06  MET A1\n";
    EXPECT_EQ(echo(), kLayerLine21 + table);
}

TEST_F(Initl, InitialConcentrationsInEquilibriumWithTheLevels) {
    auto& P = ctx->PEST;
    P.CONC_TOTAL_PER_WATER(1, 1) = 2.0;  // mg/kg, the surface compartment
    P.CONC_TOTAL_PER_WATER(1, 3) = 2.0;
    P.HENRY_CONST(1, 1) = 1.0e2;  // a gas phase worth noticing
    P.HENRY_TEMP(1) = 20.0;
    ASSERT_EQ(run(), 0);
    const auto& W = ctx->HYDR;
    EXPECT_EQ(P.CONC_TOTAL_PER_WATER(1, 1), 9.999999974752427e-06);
    EXPECT_EQ(P.CONC_TOTAL_PER_WATER(1, 2), 0.0);
    EXPECT_EQ(P.CONC_SOLUTION(1, 2), 0.0);
    for (int K : {1, 3}) {
        EXPECT_EQ(P.CONC_TOTAL_PER_WATER_OLD(1, K), P.CONC_TOTAL_PER_WATER(1, K));
        // The equilibrium storage of the solution concentration holds the level.
        const double theta = W.SOIL_WATER_CONTENT_OLD(K);
        const double C = P.CONC_SOLUTION(1, K);
        const double stored = (theta + W.BULK_DENSITY(K) * freundlich_coefficient(*ctx, 1, K) * P.EQ_SITE_FRACTION(1, K) +
                               (W.POROSITY(K) - theta) * P.HENRY_OLD(1, K)) * C / theta;
        EXPECT_NEAR(stored, P.CONC_TOTAL_PER_WATER(1, K), 1e-13 * P.CONC_TOTAL_PER_WATER(1, K)) << K;
        EXPECT_GT(P.HENRY_OLD(1, K), 0.0);
    }
}

TEST_F(Initl, StartTemperatureAndHenryCoefficients) {
    ctx->PEST.HENRY_CONST(1, 1) = 1.0e-3;
    ctx->PEST.HENRY_TEMP(1) = 20.0;
    ctx->PEST.STORE_SOIL_TEMP_FLAG = 1;
    ASSERT_EQ(run(), 0);
    for (int K : {1, 21}) EXPECT_EQ(ctx->HYDR.SOIL_TEMPERATURE(K), 1.6750000715255737) << K;
    const double t = 1.6750000715255737;
    EXPECT_EQ(ctx->PEST.HENRY_OLD(1, 5),
              1.0e-3 / ((t + static_cast<double>(273.15f)) * static_cast<double>(8.3143f)));
    for (int c = 2; c <= 9; ++c) EXPECT_EQ(ctx->PEST.HENRY_OLD(c, 5), 0.0) << c;
    EXPECT_EQ(ctx->PEST.STORE_SOIL_TEMP_FLAG, 0);
    EXPECT_FALSE(ctx->files.is_open(2));
    // The table of daily-cycle factors is built for the present compound.
    EXPECT_EQ(ctx->VAR.DIURNAL_FACTOR(0, 1, 1), 1.0f);
}

// A blank record inside the first weather file reads as a record of zeros
// and enters the mean with 0 degrees; the end of the file ends the read.
TEST_F(Initl, BlankWeatherRecordCountsAsZeroDegrees) {
    const std::string rec = "  1 190      0.12      0.05     -1.50";
    std::ofstream((dir_ / "blank.met").string(), std::ios::binary)
        << "TITLE\n" << rec << "      1.00      4.00\n\n" << rec << "      5.00      4.00\n";
    ctx->CHAR.WEATHER_FILE_NAME(1) = (dir_ / "blank.met").string();
    ASSERT_EQ(run(), 0);
    EXPECT_EQ(ctx->HYDR.SOIL_TEMPERATURE(7), static_cast<double>((1.0f / 3.0f) * 6.0f));
}

// Every record of the first weather file but a blank one is judged as it is
// read, naming the file and the record; the air temperature as the mean
// takes it, without the run's temperature shift.
TEST_F(Initl, RecordsOfTheFirstWeatherFileAreJudged) {
    const std::string rec = "  1 190      0.12      0.05     -1.50";
    struct Case {
        const char* what;
        std::string records;
        const char* names;  // empty: runs
    };
    const Case cases[] = {
        {"air temperature of -120000", rec + "      1.00      4.00\n" + rec + "   -120000      4.00\n",
         "value -120000 of AIR_TEMP in RECORD 3 OF FILE "},
        {"30 February", "  23090      0.12      0.05     -1.50      1.00      4.00\n", "value 30 of DAY in RECORD 2"},
        {"humidity 101", rec + "      1.00      4.00     101.0\n", "value 101 of REL_HUMIDITY in RECORD 2"},
        // -60 lies in the domain; shifted by -250 it would not.
        {"air temperature the shift would move out", rec + "     -60.0      4.00\n", ""},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        scenario(100.0, 20, {{28.0}, {72.0}});
        ctx->MET.TEMPERATURE_SHIFT = -250.0;
        std::ofstream((dir_ / "judged.met").string(), std::ios::binary) << "TITLE\n" << k.records;
        ctx->CHAR.WEATHER_FILE_NAME(1) = (dir_ / "judged.met").string();
        try {
            INITL(*ctx);
            EXPECT_STREQ(k.names, "");
            EXPECT_EQ(ctx->HYDR.SOIL_TEMPERATURE(7), -60.0);
        } catch (const Stop& s) {
            EXPECT_EQ(s.status(), kExitErrorBox);
            EXPECT_NE(*k.names, '\0') << s.message();
            EXPECT_NE(s.message().find(k.names), std::string::npos) << s.message();
            EXPECT_NE(echo().find("LIES OUTSIDE ITS DOMAIN"), std::string::npos);
        }
    }
}

TEST_F(Initl, MissingFirstWeatherFileEndsTheRun) {
    ctx->CHAR.WEATHER_FILE_NAME(1) = (dir_ / "NOWEATHER.DAT").string();
    EXPECT_EQ(run(), kExitIoMessage);
}

TEST_F(Initl, CropStateUnitsAndFirstApplication) {
    auto& C = ctx->CROP;
    C.NCPDS = 2;
    C.NDC = 3;
    C.EMERGENCE_YEAR(1) = 1;
    C.EMERGENCE_DAY(1) = 100;
    C.INITIAL_CROP_NUMBER = 7;
    for (int i = 1; i <= 3; ++i) {
        C.CROP_CATALOG_NO(i) = i == 2 ? 4 : 7;
        C.CROP_MAX_COVER(i) = 80.0;
        C.CROP_MAX_WEIGHT(i) = 2.0;
    }
    ctx->MISC.CROP_ON_FIELD = 1;
    auto& P = ctx->PEST;
    P.NAPS = 2;
    P.APP_AMOUNT(1) = 1.0;
    P.APP_AMOUNT(2) = 2.5;
    P.APP_AMOUNT(3) = 7.0;  // beyond the schedule
    P.APP_YEAR(1) = 1;
    P.APP_JULIAN_DAY(1) = 10;
    P.APP_YEAR(2) = 2;
    P.APP_JULIAN_DAY(2) = 10;
    ASSERT_EQ(run(), 0);
    EXPECT_EQ(C.CURRENT_CROP, 3);  // the last row of the initial crop
    EXPECT_EQ(C.CROP_SEASON, 0);
    EXPECT_EQ(ctx->MISC.CROP_ON_FIELD, 0);
    EXPECT_EQ(C.CROP_MAX_COVER(2), 0.8);
    EXPECT_EQ(C.CROP_MAX_WEIGHT(3), 0.2);
    EXPECT_EQ(P.APP_AMOUNT(1), 1.0e-5);
    EXPECT_EQ(P.APP_AMOUNT(2), 2.5e-5);
    EXPECT_EQ(P.APP_AMOUNT(3), 7.0);
    EXPECT_EQ(P.NEXT_APPLICATION, 1);
    EXPECT_EQ(ctx->MISC.LEAP_INDEX, 1);
}

// The initial crop's row is in force from the start whether crop periods
// follow or not: a field without any stays under it all through the run. An
// initial crop without a row leaves row 0.
TEST_F(Initl, InitialCropRowWithAndWithoutCropPeriods) {
    struct Case {
        int periods, initial_crop, row;
    };
    for (const Case& t : {Case{2, 7, 3}, Case{0, 7, 3}, Case{0, 4, 2}, Case{0, 5, 0}}) {
        scenario(100.0, 20, {{28.0}, {72.0}});
        auto& C = ctx->CROP;
        C.NCPDS = t.periods;
        C.EMERGENCE_YEAR(1) = 1;
        C.EMERGENCE_DAY(1) = 100;
        C.NDC = 3;
        for (int i = 1; i <= 3; ++i) C.CROP_CATALOG_NO(i) = i == 2 ? 4 : 7;
        C.INITIAL_CROP_NUMBER = t.initial_crop;
        ASSERT_EQ(run(), 0);
        EXPECT_EQ(C.CURRENT_CROP, t.row) << t.periods << " " << t.initial_crop;
        EXPECT_EQ(C.CROP_SEASON, 0);
        EXPECT_EQ(ctx->MISC.CROP_ON_FIELD, 0);
    }
}

TEST_F(Initl, ApplicationsBeforeTheStartAreSkippedWithALine) {
    // Start on 15 January of year 1 (day 15): an application of year 0 and
    // one on day 10 of year 1 could never be made; the pointer goes to the
    // first on or after the start, and each skipped one is named. The fourth,
    // on day 12, waits for the third, on day 15: it is named with it.
    ctx->MISC.START_DAY = 15;
    auto& P = ctx->PEST;
    P.NAPS = 4;
    const int years[] = {0, 1, 1, 1};
    const int days[] = {200, 10, 15, 12};
    for (int a = 1; a <= 4; ++a) {
        P.APP_YEAR(a) = years[a - 1];
        P.APP_JULIAN_DAY(a) = days[a - 1];
        P.APP_DAY_OF_MONTH(a) = days[a - 1];
        P.APP_MONTH(a) = 1;
        P.APP_AMOUNT(a) = 1.0;
    }
    P.APP_DAY_OF_MONTH(1) = 19;
    P.APP_MONTH(1) = 7;
    ::testing::internal::CaptureStderr();
    ASSERT_EQ(run(), 0);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(),
              "tarno: warning: application 1 (day 19, month 7, year 0, hour 0) is not made: it is dated before "
              "the start of the run\n"
              "tarno: warning: application 2 (day 10, month 1, year 1, hour 0) is not made: it is dated before "
              "the start of the run\n"
              "tarno: warning: application 4 (day 12, month 1, year 1, hour 0) is not made: application 3 (day 15, "
              "month 1, year 1, hour 0) comes before it in the list and is dated after it\n");
    EXPECT_EQ(P.NEXT_APPLICATION, 3);
}

TEST_F(Initl, WithoutApplicationsThePointerIsPastTheSchedule) {
    for (int naps : {0, -999}) {
        scenario(100.0, 20, {{100.0}});
        ctx->PEST.NAPS = naps;
        ASSERT_EQ(run(), 0);
        EXPECT_GT(ctx->PEST.NEXT_APPLICATION, ctx->PEST.NAPS) << naps;
        EXPECT_EQ(ctx->CROP.CURRENT_CROP, 0);
    }
}

// Scheme 3 moves no water: the water contents start, and stay, at the
// initial ones, and standard error says once before the first day what the
// water report's balance error then counts.
TEST_F(Initl, SchemeWithoutWaterFlowStartsWithTheInitialWaterContent) {
    struct Case {
        int scheme;
        double expected;
        const char* warning;
    };
    const Case cases[] = {
        {3, 0.3,
         "tarno: warning: water flow scheme 3 (SOIL_HYDRAULICS_MODULE of file \"SOIL.SCN\") moves no water in the "
         "soil: the water contents stay as they start, so the water report's balance error counts the infiltration "
         "and the evapotranspiration that the soil does not take up or give\n"},
        {1, 0.0, ""},
    };
    for (const Case& t : cases) {
        scenario(100.0, 20, {{100.0}});
        ctx->HYDR.SOIL_HYDRAULICS_MODULE = t.scheme;
        ctx->CHAR.SCENARIO_FILE_NAME = "SOIL.SCN";
        ::testing::internal::CaptureStderr();
        ASSERT_EQ(run(), 0);
        EXPECT_EQ(::testing::internal::GetCapturedStderr(), t.warning) << t.scheme;
        EXPECT_EQ(ctx->HYDR.SOIL_WATER_CONTENT(1), t.expected) << t.scheme;
        EXPECT_EQ(ctx->HYDR.SOIL_WATER_CONTENT(21), t.expected) << t.scheme;
    }
}

}  // namespace
}  // namespace tarno
