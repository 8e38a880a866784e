#include <gtest/gtest.h>

#include <cmath>

#include "state/context.h"
#include "water/water.h"

namespace tarno {
namespace {

// A daily step of 5 cm rain on 1 ha at curve number 75 (initial abstraction
// 1.69333 cm per day, runoff 0.92871 cm), storm 2 h, K 0.3, LS 1, C 0.2, P 1,
// and a substance of KD 2 (linear sorption) in the 0.1 cm surface compartment.
std::unique_ptr<RunContext> storm_day() {
    auto ctx = make_context();
    HydrRecord& hy = ctx->HYDR;
    PestRecord& p = ctx->PEST;
    ctx->MISC.TIME_STEP = 1.0;
    ctx->MET.PRECIPITATION = 5.0;
    ctx->MET.STORM_DURATION = 2.0;
    hy.SNOW_MELT = 0.0;
    hy.INITIAL_ABSTRACTION = 1.6933333873748782;
    hy.RUNOFF_DEPTH = 0.92871267437373406;
    hy.FIELD_AREA = 1.0;
    hy.USLE_K = 0.3;
    hy.USLE_LS = 1.0;
    hy.USLE_P = 1.0;
    ctx->CROP.CURRENT_CROP = 1;
    hy.SURFACE_CONDITION = 2;
    hy.USLE_C(1, 2) = 0.2;
    hy.COMP_THICKNESS(1) = 0.1;
    p.CUR_COMPOUND = 1;
    p.KD(1, 1) = 2.0;
    p.FREUNDLICH_EXP(1, 1) = 1.0;
    p.EQ_SITE_FRACTION(1, 1) = 1.0;
    p.CONC_SOLUTION(1, 1) = 1.0e-6;
    return ctx;
}

TEST(Erosion, SedimentYieldEnrichmentAndExtraction) {
    auto ctx = storm_day();
    EROSN(*ctx);
    EXPECT_NEAR(ctx->HYDR.SEDIMENT_YIELD, 0.98790061901933945, 1e-15);
    EXPECT_NEAR(ctx->PEST.EROSION_EXTRACT_COEF, 0.3676118958222454, 1e-15);
    // enrichment ratio 1.860571 = coefficient x 100 x area x thickness / (KD x yield)
    EXPECT_NEAR(ctx->PEST.EROSION_EXTRACT_COEF * 10.0 / (2.0 * ctx->HYDR.SEDIMENT_YIELD),
                1.8605712393781226, 1e-13);
    EXPECT_EQ(ctx->MET.STORM_DURATION, 2.0);  // a daily step keeps the storm length
}

TEST(Erosion, StormDurationDropsToAnHourOnceStepsAreShorter) {
    auto ctx = storm_day();
    ctx->MISC.TIME_STEP = 1.0 / 24.0;
    ctx->MET.PRECIPITATION = 0.5;
    ctx->HYDR.RUNOFF_DEPTH = 0.01;
    EROSN(*ctx);
    EXPECT_EQ(ctx->MET.STORM_DURATION, 1.0);
    ctx->MISC.TIME_STEP = 1.0;  // and stays an hour on later daily steps
    EROSN(*ctx);
    EXPECT_EQ(ctx->MET.STORM_DURATION, 1.0);

    auto brief = storm_day();  // a storm shorter than an hour is never raised
    brief->MET.STORM_DURATION = 0.5;
    brief->MISC.TIME_STEP = 0.5;
    EROSN(*brief);
    EXPECT_EQ(brief->MET.STORM_DURATION, 0.5);
    EXPECT_GT(brief->HYDR.SEDIMENT_YIELD, 0.0);
}

TEST(Erosion, NoSedimentWhereTheEquationHasNothingToWorkOn) {
    struct Case { const char* what; double c_factor, storm, area; } cases[] = {
        {"cover-management factor 0", 0.0, 2.0, 1.0},
        {"storm duration 0", 0.2, 0.0, 1.0},
        {"negative storm duration", 0.2, -999.0, 1.0},
        {"field area 0", 0.2, 2.0, 0.0},
        {"negative field area", 0.2, 2.0, -999.0},
    };
    for (const Case& k : cases) {
        auto ctx = storm_day();
        ctx->HYDR.USLE_C(1, 2) = k.c_factor;
        ctx->MET.STORM_DURATION = k.storm;
        ctx->HYDR.FIELD_AREA = k.area;
        ctx->HYDR.SEDIMENT_YIELD = 7.0;  // whatever an earlier step left
        ctx->PEST.EROSION_EXTRACT_COEF = 7.0;
        EROSN(*ctx);
        EXPECT_EQ(ctx->HYDR.SEDIMENT_YIELD, 0.0) << k.what;
        EXPECT_EQ(ctx->PEST.EROSION_EXTRACT_COEF, 0.0) << k.what;
    }
}

}  // namespace
}  // namespace tarno
