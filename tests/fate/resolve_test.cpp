#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "fate/fate.h"
#include "fate/resolve.h"
#include "fate/sorption.h"
#include "io/stop.h"
#include "state/context.h"
#include "water/echo_file.h"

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

// The re-solution's storage factor theta + rho f Kf + a H, read left to right.
double storage(RunContext& ctx, int c, int K, double theta, double henry) {
    const double kd = freundlich_coefficient(ctx, c, K);
    return theta + ctx.HYDR.BULK_DENSITY(K) * ctx.PEST.EQ_SITE_FRACTION(c, K) * kd +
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

TEST(Resolve, StartThatIsNotANumberEndsAtTheRootOfAPositiveTotal) {
    // The first iterate is not a number and ends the iteration; the total
    // is positive, so the root is found instead.
    auto ctx = column(SP_0_9);
    ctx->PEST.CONC_SOLUTION(1, 2) = NAN;
    const auto r = resolve_equilibrium(*ctx, 1, 2, 0.3, 1.0e-5, HenrySource::Old, 1.0e-15f);
    EXPECT_TRUE(r.bracketed);
    EXPECT_NEAR(ctx->PEST.CONC_SOLUTION(1, 2), 1.7454743455253814e-06, 1e-14 * 1.75e-6);
    EXPECT_NEAR(r.total, 1.0e-5, 1e-5 * 1e-15);
}

TEST(Resolve, ZeroTotalGivesZero) {
    auto ctx = column(SP_0_9);
    int K = 2;
    ctx->PEST.CONC_TOTAL_PER_WATER(1, 2) = 0.0;
    VERTEI2(*ctx, K);
    EXPECT_EQ(ctx->PEST.CONC_SOLUTION(1, 2), 0.0);
    EXPECT_EQ(ctx->PEST.CONC_TOTAL_PER_WATER(1, 2), 0.0);
}

TEST(Resolve, CyclingIterationIsCaughtAndEndsAtTheRoot) {
    // Exponent 1.95: near the root the iterates fall into a cycle of the
    // last digits, with a relative change about 1.0E-15.
    auto ctx = column(1.95);
    const auto r = resolve_equilibrium(*ctx, 1, 2, 0.3, 1.0e-4, HenrySource::Old, 1.0e-15f);
    EXPECT_TRUE(r.bracketed);
    EXPECT_LT(r.passes, 1000);
    // The total is rebuilt from the root found.
    const double C = ctx->PEST.CONC_SOLUTION(1, 2);
    EXPECT_EQ(r.total, storage(*ctx, 1, 2, 0.3, 0.0) * C / 0.3);
    EXPECT_NEAR(r.total, 1.0e-4, 1e-4 * 1e-15);
}

// Exponents above 2 with strong sorption (KD 10): each iterate overshoots
// the root by more than the last, and the iteration never converges. Every
// routine leaves the root of 0.3 C + 1.5 x 10 x (1.0E6 C)^(e - 1) x C =
// 0.3 x 1.0E-5 (solved apart to 20 digits) to its own tolerance, and the
// total it rebuilds holds 1.0E-5 to that tolerance.
TEST(Resolve, NonConvergingIterationLeavesTheRootInEveryRoutine) {
    struct Exponent {
        double e, root;
    };
    struct Routine {
        const char* name;
        float tolerance;
        bool writes_total;
        void (*call)(RunContext&);
    };
    const Routine routines[] = {
        {"FRNNEU", 1.0e-15f, true, [](RunContext& c) { int K = 2; FRNNEU(c, K); }},
        {"VERTEIL", 1.0e-10f, false,
         [](RunContext& c) {
             // From no solute: the total is the amount added.
             int K = 2;
             double amount = 1.0e-5;
             VERTEIL(c, K, amount);
         }},
        {"VERTEI2", 1.0e-6f, true, [](RunContext& c) { int K = 2; VERTEI2(c, K); }},
        {"VERTEI3", 1.0e-6f, true, [](RunContext& c) { int IC = 2, K = 2; VERTEI3(c, IC, K); }},
    };
    for (const Exponent& x : {Exponent{2.5, 5.143269239195787256e-7}, Exponent{3.0, 5.7340518009058240535e-7}}) {
        {
            auto plain = column(x.e, 2);
            plain->PEST.KD(2, 2) = 10.0;
            EXPECT_TRUE(resolve_equilibrium(*plain, 2, 2, 0.3, 1.0e-5, HenrySource::Old, 1.0e-6f).bracketed);
        }
        for (const Routine& t : routines) {
            SCOPED_TRACE(std::string(t.name) + " " + std::to_string(x.e));
            auto ctx = column(x.e, 2);
            ctx->PEST.KD(2, 2) = 10.0;
            t.call(*ctx);
            const double C = ctx->PEST.CONC_SOLUTION(2, 2);
            const double tol = static_cast<double>(t.tolerance);
            EXPECT_NEAR(C, x.root, tol * x.root);
            EXPECT_NEAR(storage(*ctx, 2, 2, 0.3, 0.0) * C / 0.3, 1.0e-5, tol * 1.0e-5);
            if (t.writes_total) {
                EXPECT_NEAR(ctx->PEST.CONC_TOTAL_PER_WATER(2, 2), 1.0e-5, tol * 1.0e-5);
            }
        }
    }
}

// Water above the porosity (0.3 in a porosity of 0.25) and a Henry value of
// 10: theta + a H = 0.3 - 0.05 x 10 = -0.2, so that the storage factor is
// negative wherever the sorption does not outweigh -0.2. The re-solution
// ends; it leaves a concentration that holds the total, or, where none
// does, stops the run with an error box rather than make or lose substance.
TEST(Resolve, SaturatedCompartmentWithALargeHenryValue) {
    auto saturated = [](double exponent, double kd, double start, double total) {
        auto ctx = column(exponent);
        ctx->HYDR.POROSITY(2) = 0.25;
        ctx->PEST.HENRY_OLD(1, 2) = 10.0;
        ctx->PEST.KD(1, 2) = kd;
        ctx->PEST.CONC_SOLUTION(1, 2) = start;
        ctx->PEST.CONC_TOTAL_PER_WATER(1, 2) = total;
        return ctx;
    };
    struct Case {
        const char* what;
        double exponent, kd, start, total, root;  // root 0: any that holds the total
    };
    // Roots solved apart: -0.2 C + 1.5 KD (1.0E6 C)^(e - 1) C = 0.3 T.
    const Case cases[] = {
        // From 0 the factor is the constant one of the minimum concentration,
        // about -0.2: the first iterate is negative, and although the
        // constant factor rebuilds the total from it, no solution is
        // negative: the positive root.
        {"e 2.5 from 0", 2.5, 10.0, 0.0, 1.0e-5, 5.3268952807878981651e-7},
        // From 1.0E-6 an iterate at a negative factor ends the iteration on
        // a concentration that does not hold the total: the positive root.
        {"e 2.5 from 1.0E-6", 2.5, 10.0, 1.0e-6, 1.0e-5, 5.3268952807878981651e-7},
        // With e = 0.5 the amount peaks at 2.8125E-6 (C = 1.40625E-5) and
        // 0.3 T = 1.5E-6 is met twice: the lower root, on the rising side.
        {"e 0.5", 0.5, 1.0, 0.0, 5.0e-6, 1.4119673138257530315e-6},
        // From 1.0E-4, above where the factor turns negative (5.625E-5), the
        // first iterate is negative: the root below the peak is sought.
        {"e 0.5 from 1.0E-4", 0.5, 1.0, 1.0e-4, 5.0e-6, 1.4119673138257530315e-6},
    };
    for (const Case& t : cases) {
        SCOPED_TRACE(t.what);
        auto ctx = saturated(t.exponent, t.kd, t.start, t.total);
        int K = 2;
        VERTEI2(*ctx, K);
        const double C = ctx->PEST.CONC_SOLUTION(1, 2);
        EXPECT_NEAR(storage(*ctx, 1, 2, 0.3, 10.0) * C / 0.3, t.total, 1e-6 * t.total);
        EXPECT_NEAR(ctx->PEST.CONC_TOTAL_PER_WATER(1, 2), t.total, 1e-6 * t.total);
        if (t.root != 0.0) {
            EXPECT_NEAR(C, t.root, 1e-5 * t.root);
        }
    }
    // Totals above the one the peak holds (9.375E-6): no concentration holds
    // them. The iteration breaks off on a negative iterate after 10 passes,
    // and, just above the peak, after 125 passes of creeping past it.
    for (const double total : {2.0e-5, 9.4e-6}) {
        SCOPED_TRACE(total);
        auto ctx = saturated(0.5, 1.0, 0.0, total);
        testing::EchoFile echo(*ctx, "resolve-saturated");
        int K = 2;
        try {
            VERTEI2(*ctx, K);
            ADD_FAILURE() << "no stop";
        } catch (const Stop& s) {
            EXPECT_EQ(s.status(), kExitErrorBox);
            EXPECT_NE(s.message().find("compound 1 in compartment 2"), std::string::npos) << s.message();
        }
        const std::string box = echo.text();
        EXPECT_NE(box.find("E R R O R"), std::string::npos);
        EXPECT_NE(box.find("NO SOLUTION CONCENTRATION HOLDS THE AMOUNT OF COMPOUND 1 IN COMPARTMENT 2:"),
                  std::string::npos)
            << box;
        EXPECT_NE(box.find("WATER CONTENT 0.3, POROSITY 0.25"), std::string::npos) << box;
    }
}

// Water far above the porosity with a very large Henry value (theta 0.3,
// porosity 0.2, Henry 1.0E4): theta + a H = -999.7. For a positive total
// the re-solution leaves a finite, non-negative concentration that holds
// the total to its tolerance, or stops the run with the error box.
TEST(Resolve, SaturatedCompartmentLeavesARootThatHoldsOrStops) {
    struct Case {
        const char* what;
        double kd, exponent, henry, start, total;
        float tolerance;
        double root;  // 0: no concentration holds the total, the run stops
    };
    const Case cases[] = {
        // 1.5 x 0.5 x (1.0E6 C)^0.009 reaches 999.7 only at C near 1E341:
        // the coefficient overflows to infinity first, which is no root.
        {"root beyond the double range", 0.5, 1.009, 1.0e4, 1.0e-6, 1.0e-5, 1.0e-6f, 0.0},
        // A constant factor of -249.7: only a negative concentration would
        // rebuild the total.
        {"negative constant factor", 500.0, 1.0, 1.0e4, 1.0e-6, 1.0e-5, 1.0e-6f, 0.0},
        // The root lies where the factor -999.7 + 1.5E6 C crosses 0, which
        // it does in steps of about 1.1E-13: the amount steps from 0 to
        // 7.6E-17 between adjacent doubles, and 0.3 x 1.0E-18 lies between.
        {"no double holds the total", 1.0, 2.0, 1.0e4, 1.0e-6, 1.0e-18, 1.0e-15f, 0.0},
        // From 0 the first iterate is -3.0E-9, which the constant factor of
        // the minimum concentration rebuilds into the total; the solution is
        // the positive root of 1.5E6 C^2 - 999.7 C = 3.0E-6.
        {"positive root from 0", 1.0, 2.0, 1.0e4, 0.0, 1.0e-5, 1.0e-6f, 6.6646966755342456406e-4},
        // The same root to 1.0E-15: the factor there, about 4.5E-3, is a
        // difference of terms near 1000 that moves in steps of 1.1E-13, so
        // no double holds the total that closely.
        {"positive root from 0 to 1.0E-15", 1.0, 2.0, 1.0e4, 0.0, 1.0e-5, 1.0e-15f, 0.0},
        // theta + a H = 0.3 - 0.1 x 5 = -0.2: the root of
        // 1.5E8 C^2 - 0.2 C = 0.3 x 3.05 is 7.81031634285784780E-5. The total
        // rebuilt from the doubles there misses it by -1.02, -0.44, -0.29,
        // +0.15, +0.44 and +1.02 times the tolerance from 7.8103163428578444E-5
        // up: a bisection judged by the amount S(C) C alone ended on the first
        // and stopped, though the next four hold the total.
        {"a double beside the amount's crossing holds the total", 100.0, 2.0, 5.0, 0.0, 0.05 * 61,
         1.0e-15f, 7.8103163428578478e-5},
        // The root of 1.5E6 C^2 - 999.7 C = 0.3 x 0.5 is 7.926290826001766E-4.
        // The iteration converges there; a last division of the rebuilt
        // total by the factor moved the concentration by an ulp, to one whose
        // rebuilt total misses 0.5 by twice the tolerance.
        {"the concentration left holds the total", 1.0, 2.0, 1.0e4, 0.0, 0.5, 1.0e-15f, 7.926290826001766e-4},
    };
    for (const Case& t : cases) {
        SCOPED_TRACE(t.what);
        auto ctx = column(t.exponent);
        auto& P = ctx->PEST;
        ctx->HYDR.POROSITY(2) = 0.2;
        P.HENRY_OLD(1, 2) = t.henry;
        P.KD(1, 2) = t.kd;
        P.CONC_SOLUTION(1, 2) = t.start;
        testing::EchoFile echo(*ctx, "resolve-far-saturated");
        try {
            const auto r = resolve_equilibrium(*ctx, 1, 2, 0.3, t.total, HenrySource::Old, t.tolerance);
            const double C = P.CONC_SOLUTION(1, 2);
            ASSERT_NE(t.root, 0.0) << "no stop: C " << C << ", total " << r.total;
            const double tol = static_cast<double>(t.tolerance);
            EXPECT_TRUE(std::isfinite(C));
            EXPECT_NEAR(C, t.root, std::max(tol, 1e-14) * t.root);
            EXPECT_NEAR(r.total, t.total, tol * t.total);
            // The concentration left rebuilds the very total returned.
            EXPECT_EQ(storage(*ctx, 1, 2, 0.3, t.henry) * C / 0.3, r.total);
            EXPECT_NEAR(storage(*ctx, 1, 2, 0.3, t.henry) * C / 0.3, t.total, tol * t.total);
        } catch (const Stop& s) {
            EXPECT_EQ(t.root, 0.0) << s.message();
            EXPECT_EQ(s.status(), kExitErrorBox);
            EXPECT_NE(echo.text().find("NO SOLUTION CONCENTRATION HOLDS THE AMOUNT OF COMPOUND 1 IN COMPARTMENT 2:"),
                      std::string::npos)
                << echo.text();
        }
    }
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

TEST(Resolve, StorageFactorIsReadLeftToRight) {
    // theta + rho x f x Kf + a x H with f = 1/1.3 (a kinetic-site factor of
    // 0.3): for the values of this compartment (rho f) Kf and (rho Kf) f
    // differ in the last bit, and the total rebuilt from the concentration
    // takes the first.
    int differing = 0;
    for (const double kd : {1.0, 1.7, 2.3}) {
        SCOPED_TRACE(kd);
        auto ctx = column(SP_0_9);
        auto& P = ctx->PEST;
        P.KD(1, 2) = kd;
        P.EQ_SITE_FRACTION(1, 2) = 1.0 / 1.3;
        P.HENRY_OLD(1, 2) = 0.01;
        ctx->HYDR.POROSITY(2) = 0.45;
        int K = 2;
        VERTEI2(*ctx, K);
        const double C = P.CONC_SOLUTION(1, 2), kf = freundlich_coefficient(*ctx, 1, 2);
        const double f = 1.0 / 1.3;
        if (1.5 * f * kf == 1.5 * kf * f) continue;
        EXPECT_EQ(P.CONC_TOTAL_PER_WATER(1, 2), (0.3 + 1.5 * f * kf + (0.45 - 0.3) * 0.01) * C / 0.3);
        ++differing;
    }
    EXPECT_GT(differing, 0);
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
        {1, 1.0, SP_0_9, 1.0e-6, -0.0},       {2, 1.0, 0.3, 1.0e-7, 1.0e-5},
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
