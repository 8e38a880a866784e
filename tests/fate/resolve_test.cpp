#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "fate/fate.h"
#include "fate/resolve.h"
#include "fate/sorption.h"
#include "state/context.h"

namespace tarno {
namespace {

// One compartment K = 2: KD 1, all sites in equilibrium, water content 0.3,
// bulk density 1.5, no gas phase (porosity = water content, Henry 0).
std::unique_ptr<RunContext> column(double exponent, int c = 1) {
    auto ctx = make_context();
    auto& P = ctx->PEST;
    auto& W = ctx->HYDR;
    P.CUR_COMPOUND = c;
    P.KD(c, 2) = 1.0;
    P.FREUNDLICH_EXP(c, 2) = exponent;
    P.EQ_SITE_FRACTION(c, 2) = 1.0;
    P.CONC_SOLUTION(c, 2) = 0.0;
    P.CONC_TOTAL_PER_WATER(c, 2) = 1.0e-5;
    W.SOIL_WATER_CONTENT(2) = 0.3;
    W.SOIL_WATER_CONTENT_OLD(2) = 0.3;
    W.BULK_DENSITY(2) = 1.5;
    W.POROSITY(2) = 0.3;
    W.COMP_THICKNESS(2) = 5.0;
    return ctx;
}

double storage(RunContext& ctx, int c, int K, double theta, double henry) {
    const double kd = freundlich_coefficient(ctx, c, K);
    return theta + ctx.HYDR.BULK_DENSITY(K) * kd * ctx.PEST.EQ_SITE_FRACTION(c, K) +
           (ctx.HYDR.POROSITY(K) - theta) * henry;
}

TEST(Resolve, ConvergesToTheEquilibriumConcentration) {
    struct Case {
        double exponent, expected;
    };
    for (const Case& t : {Case{SP_0_9, 1.7454743455253814e-06}, Case{1.0, 1.6666666666666667e-06}}) {
        auto ctx = column(t.exponent);
        const auto r = resolve_equilibrium(*ctx, 1, 2, 0.3, 1.0e-5, HenrySource::Old, 1.0e-15f);
        EXPECT_EQ(ctx->PEST.CONC_SOLUTION(1, 2), t.expected) << t.exponent;
        EXPECT_LT(r.passes, kMaxResolvePasses);
        EXPECT_NEAR(r.total, 1.0e-5, 1e-18);
    }
}

TEST(Resolve, LinearSorptionEndsOnTheSecondPass) {
    auto ctx = column(1.0);
    EXPECT_EQ(resolve_equilibrium(*ctx, 1, 2, 0.3, 1.0e-5, HenrySource::Old, 1.0e-15f).passes, 2);
}

TEST(Resolve, ZeroTotalGivesZero) {
    auto ctx = column(SP_0_9);
    int K = 2;
    ctx->PEST.CONC_TOTAL_PER_WATER(1, 2) = 0.0;
    VERTEI2(*ctx, K);
    EXPECT_EQ(ctx->PEST.CONC_SOLUTION(1, 2), 0.0);
    EXPECT_EQ(ctx->PEST.CONC_TOTAL_PER_WATER(1, 2), 0.0);
}

TEST(Resolve, CyclingIterationStopsAtThePassCap) {
    // Exponent 1.95: the relative change keeps hovering about 1.0E-15.
    auto ctx = column(1.95);
    const auto r = resolve_equilibrium(*ctx, 1, 2, 0.3, 1.0e-4, HenrySource::Old, 1.0e-15f);
    EXPECT_EQ(r.passes, kMaxResolvePasses);
    // The total is rebuilt from the last iterate.
    const double C = ctx->PEST.CONC_SOLUTION(1, 2);
    EXPECT_TRUE(std::isfinite(C));
    EXPECT_EQ(r.total, storage(*ctx, 1, 2, 0.3, 0.0) * C / 0.3);
    EXPECT_NEAR(r.total, 1.0e-4, 1e-4 * 1e-14);
}

// The four variants: water content, Henry value, total and write-back.
TEST(Resolve, VariantsTakeTheirOwnStateAndWriteBack) {
    const double expected = 1.7454743455253814e-06;
    {
        // End of step: the water content of now; the Henry coefficient of now
        // (a product: 0); rewrites the total.
        auto ctx = column(SP_0_9, 3);
        ctx->HYDR.SOIL_WATER_CONTENT_OLD(2) = 0.2;
        ctx->PEST.HENRY_OLD(3, 2) = 5.0;
        ctx->PEST.STORE_SOIL_TEMP_FLAG = 1;
        int K = 2;
        FRNNEU(*ctx, K);
        EXPECT_EQ(ctx->PEST.CONC_SOLUTION(3, 2), expected);
        EXPECT_NEAR(ctx->PEST.CONC_TOTAL_PER_WATER(3, 2), 1.0e-5, 1e-18);
        EXPECT_EQ(ctx->PEST.STORE_SOIL_TEMP_FLAG, 0);
    }
    {
        // Macropore bypass: start-of-step water content and Henry value.
        auto ctx = column(SP_0_9);
        ctx->HYDR.SOIL_WATER_CONTENT(2) = 0.25;
        ctx->HYDR.POROSITY(2) = 0.4;
        ctx->PEST.HENRY_OLD(1, 2) = 0.01;
        int K = 2;
        VERTEI2(*ctx, K);
        const double C = ctx->PEST.CONC_SOLUTION(1, 2);
        EXPECT_NEAR(storage(*ctx, 1, 2, 0.3, 0.01) * C / 0.3, 1.0e-5, 1e-5 * 1e-5);
        EXPECT_EQ(ctx->PEST.CONC_TOTAL_PER_WATER(1, 2), storage(*ctx, 1, 2, 0.3, 0.01) * C / 0.3);
    }
    {
        // Tillage: the compound of the argument, whatever CUR_COMPOUND holds.
        auto ctx = column(SP_0_9, 5);
        ctx->PEST.CUR_COMPOUND = 1;
        int IC = 5, K = 2;
        VERTEI3(*ctx, IC, K);
        EXPECT_NEAR(ctx->PEST.CONC_SOLUTION(5, 2), expected, 1e-5 * expected);
        EXPECT_EQ(ctx->PEST.CONC_SOLUTION(1, 2), 0.0);
        EXPECT_EQ(ctx->PEST.CUR_COMPOUND, 1);
    }
}

TEST(Verteil, AddsTheAmountToTheTotalRebuiltFromTheSolution) {
    // Start in equilibrium with 1.0E-5 per water, add 1.0E-5: the total the
    // iteration works on is 2.0E-5 and the recorded total is not touched.
    auto ctx = column(SP_0_9);
    resolve_equilibrium(*ctx, 1, 2, 0.3, 1.0e-5, HenrySource::Old, 1.0e-15f);
    auto ref = column(SP_0_9);
    resolve_equilibrium(*ref, 1, 2, 0.3, 2.0e-5, HenrySource::Old, 1.0e-15f);
    ctx->PEST.CONC_TOTAL_PER_WATER(1, 2) = 123.0;
    int K = 2;
    double amount = 1.0e-5;
    VERTEIL(*ctx, K, amount);
    EXPECT_NEAR(ctx->PEST.CONC_SOLUTION(1, 2), ref->PEST.CONC_SOLUTION(1, 2), 1e-9 * ref->PEST.CONC_SOLUTION(1, 2));
    EXPECT_EQ(ctx->PEST.CONC_TOTAL_PER_WATER(1, 2), 123.0);
}

TEST(Verteil, ZeroSolutionAndAmountTakeTheRecordedTotal) {
    auto ctx = column(SP_0_9);
    int K = 2;
    double amount = 0.0;
    VERTEIL(*ctx, K, amount);
    EXPECT_NEAR(ctx->PEST.CONC_SOLUTION(1, 2), 1.7454743455253814e-06, 1e-10 * 1.75e-6);
}

TEST(Verteil, TheRecordedTotalsKineticPoolStaysOutOfTheRecomputedSolution) {
    // A compartment without solution but with 1.0E-5 per water in its
    // equilibrium domain and a kinetic pool of 5.0E-7 g/g (2.5E-6 per water):
    // only the equilibrium part is re-solved, as without the pool.
    auto ctx = column(SP_0_9);
    ctx->PEST.SORBED_NEQ(1, 2) = 5.0e-7;
    ctx->PEST.CONC_TOTAL_PER_WATER(1, 2) = 1.0e-5 + 1.5 * 5.0e-7 / 0.3;
    int K = 2;
    double amount = 0.0;
    VERTEIL(*ctx, K, amount);
    EXPECT_NEAR(ctx->PEST.CONC_SOLUTION(1, 2), 1.7454743455253814e-06, 1e-10 * 1.75e-6);
}

// The iteration with the storage factor formed in every pass and once more
// at the end: the re-solution forms it only when the concentration changed,
// and must end with the same bits.
struct PlainResult {
    int passes = 0;
    double total = 0.0, conc = 0.0;
};
PlainResult plain_resolve(RunContext& ctx, int c, int K, double theta, double total, float tolerance) {
    double& conc = ctx.PEST.CONC_SOLUTION(c, K);
    auto factor = [&] {
        int ic = c, k = K;
        return storage(ctx, c, K, theta, HENRYK(ctx, ic, k));
    };
    PlainResult res;
    for (;;) {
        const double prev = conc;
        const double next = theta * total / factor();
        conc = next;
        ++res.passes;
        if (!(static_cast<float>(std::fabs(prev - next) / next) >= tolerance)) break;
        if (res.passes >= kMaxResolvePasses) break;
    }
    const double s = factor();
    res.total = s * conc / theta;
    conc = theta * res.total / s;
    res.conc = conc;
    return res;
}

TEST(Resolve, StorageFactorFormedOnlyOnAChangeGivesThePlainIterationsBits) {
    struct Case {
        int c;
        double kd, exponent, start, total;
    };
    const Case cases[] = {
        {1, 1.0, SP_0_9, 0.0, 1.0e-5},        {1, 1.0, 1.0, 2.0e-6, 1.0e-5},  {2, 1.0, SP_0_9, 3.0e-6, 1.0e-5},
        {2, -999.0, 0.0, -0.0, 0.0},          {2, -999.0, 0.0, 0.0, 0.0},     {2, 0.12, 1.0, -0.0, 0.0},
        {1, 1.0, SP_0_9, 1.0e-6, -0.0},       {2, 1.0, SP_0_9, NAN, 1.0e-5},  {2, 1.0, 0.3, 1.0e-7, 1.0e-5},
    };
    for (const Case& t : cases) {
        SCOPED_TRACE(t.c * 1000 + (&t - cases));
        auto fast = column(t.exponent, t.c);
        auto plain = column(t.exponent, t.c);
        for (auto* ctx : {&fast, &plain}) {
            auto& P = (*ctx)->PEST;
            auto& W = (*ctx)->HYDR;
            P.KD(t.c, 2) = t.kd;
            P.CONC_SOLUTION(t.c, 2) = t.start;
            P.HENRY_CONST(1, 1) = 1.0e-3;  // compound 1 volatile, through HENRYK
            P.HENRY_Q10 = 2.0;
            P.HENRY_TEMP(1) = 20.0;
            W.POROSITY(2) = 0.45;
            W.SOIL_TEMPERATURE(2) = 10.0;
        }
        const auto r = resolve_equilibrium(*fast, t.c, 2, 0.3, t.total, HenrySource::Now, 1.0e-15f);
        const auto p = plain_resolve(*plain, t.c, 2, 0.3, t.total, 1.0e-15f);
        const double conc = fast->PEST.CONC_SOLUTION(t.c, 2);
        EXPECT_EQ(r.passes, p.passes);
        EXPECT_EQ(std::memcmp(&r.total, &p.total, sizeof(double)), 0) << r.total << " " << p.total;
        EXPECT_EQ(std::memcmp(&conc, &p.conc, sizeof(double)), 0) << conc << " " << p.conc;
    }
}

}  // namespace
}  // namespace tarno
