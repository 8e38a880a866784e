#include <gtest/gtest.h>

#include <cmath>

#include "fate/fate.h"
#include "fate/fate_fixture.h"
#include "state/context.h"

namespace tarno {
namespace {

using test::amount;
using test::fate_column;
using test::recorded_amount;
using test::set_state;

// Six compartments (0.1, 4.9, 5, 5, 5, 5 cm); Freundlich exponent 0.9, a
// Henry coefficient for compound 1; compound 1 with a different solution
// concentration and kinetic pool in every compartment, product A1 only in
// compartment 3.
std::unique_ptr<RunContext> layered() {
    auto ctx = fate_column(6, 0.25, 2.0, static_cast<double>(0.9f), 0.01);
    for (int K = 1; K <= 6; ++K) set_state(*ctx, 1, K, 1.0e-6 * K, 1.0e-8 * (7 - K));
    set_state(*ctx, 2, 3, 4.0e-7);
    return ctx;
}

TEST(Tillage, MixesTheLayerAndConservesEveryCompound) {
    const double dx1 = static_cast<double>(0.1f);
    struct Case {
        double depth;
        int mixed;  // compartments mixed
    } cases[] = {
        {dx1, 1},          // inside the surface compartment: compartment 1 alone
        {3.0, 2},          // inside compartment 2: all of it
        {5.0, 2},          // the bottom of compartment 2 exactly
        {5.01, 3},         // just below it: compartment 3 whole
        {30.0, 6},         // the bottom of the column
        {80.0, 6},         // below the column: the whole column
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.depth);
        auto ctx = layered();
        auto& P = ctx->PEST;
        ctx->MISC.TILLAGE_DEPTH = c.depth;
        double before[3] = {};
        double layer_depth = 0.0;
        for (int K = 1; K <= c.mixed; ++K) {
            before[1] += amount(*ctx, 1, K);
            before[2] += amount(*ctx, 2, K);
            layer_depth += ctx->HYDR.COMP_THICKNESS(K);
        }
        const double below_total = c.mixed < 6 ? P.CONC_TOTAL_PER_WATER(1, c.mixed + 1) : 0.0;
        const double below_conc = c.mixed < 6 ? P.CONC_SOLUTION(1, c.mixed + 1) : 0.0;
        P.STORE_SOIL_TEMP_FLAG = 1;

        TILLAGE(*ctx);

        EXPECT_EQ(P.STORE_SOIL_TEMP_FLAG, 0);
        for (int ic = 1; ic <= 2; ++ic) {
            // To the re-solution's tolerance of 1.0E-6.
            EXPECT_NEAR(recorded_amount(*ctx, ic, c.mixed), before[ic], 1e-6 * before[ic]) << ic;
            double after = 0.0;
            for (int K = 1; K <= c.mixed; ++K) after += amount(*ctx, ic, K);
            EXPECT_NEAR(after, before[ic], 1e-6 * before[ic]) << ic;
        }
        // Even per cm of depth, kinetic pool emptied into the equilibrium
        // domain; the pool it held is kept for the step.
        EXPECT_EQ(ctx->fate.TILLED_COMPARTMENTS, c.mixed);
        for (int K = 1; K <= c.mixed; ++K) {
            const double per_cm = P.CONC_TOTAL_PER_WATER(1, K) * 0.25;
            EXPECT_NEAR(per_cm, before[1] / layer_depth, 1e-6 * per_cm) << K;
            EXPECT_EQ(P.SORBED_NEQ(1, K), 0.0);
            EXPECT_EQ(P.SORBED_NEQ_START(1, K), 0.0);
            EXPECT_EQ(ctx->fate.POOL_BEFORE_TILLAGE(1, K), 1.0e-8 * (7 - K)) << K;
        }
        // Below the layer nothing changes.
        if (c.mixed < 6) {
            EXPECT_EQ(P.CONC_TOTAL_PER_WATER(1, c.mixed + 1), below_total);
            EXPECT_EQ(P.CONC_SOLUTION(1, c.mixed + 1), below_conc);
            EXPECT_EQ(P.SORBED_NEQ(1, c.mixed + 1), 1.0e-8 * (6 - c.mixed));
        }
        // A compound without an amount stays at zero.
        EXPECT_EQ(P.CONC_TOTAL_PER_WATER(5, 1), 0.0);
        EXPECT_EQ(P.CONC_SOLUTION(5, 1), 0.0);
    }
}

TEST(Tillage, MixesTheCurrentStateNotTheLastSolverOutput) {
    // An application earlier in the step raised compartment 1 after the last
    // transport step: the mixed amount includes it.
    auto ctx = layered();
    auto& P = ctx->PEST;
    ctx->MISC.TILLAGE_DEPTH = 10.0;
    P.NAPS = 1;
    P.NEXT_APPLICATION = 1;
    P.APP_AMOUNT(1) = 1.0e-5;
    P.PLANT_MODEL = 1;
    P.CUR_COMPOUND = 1;
    const double before = amount(*ctx, 1, 1) + amount(*ctx, 1, 2) + amount(*ctx, 1, 3);
    PESTAP(*ctx);
    TILLAGE(*ctx);
    EXPECT_NEAR(recorded_amount(*ctx, 1, 3), before + 1.0e-5, 1e-6 * (before + 1.0e-5));
}

TEST(Tillage, NoDepthNoMixing) {
    for (double depth : {0.0, -5.0}) {
        auto ctx = layered();
        ctx->MISC.TILLAGE_DEPTH = depth;
        const double total = ctx->PEST.CONC_TOTAL_PER_WATER(1, 1);
        TILLAGE(*ctx);
        EXPECT_EQ(ctx->PEST.CONC_TOTAL_PER_WATER(1, 1), total);
        EXPECT_EQ(ctx->PEST.SORBED_NEQ(1, 1), 1.0e-8 * 6);
        EXPECT_EQ(ctx->fate.TILLED_COMPARTMENTS, 0);
    }
}

}  // namespace
}  // namespace tarno
