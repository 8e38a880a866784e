#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "fate/factors.h"
#include "fate/sorption.h"
#include "fate/transform.h"
#include "io/stop.h"
#include "state/context.h"

namespace tarno {
namespace {

// Every compound present in three compartments at 20 degC, the temperature of
// the studies, with hourly weather (no daily-cycle correction) and no moisture
// correction: every temperature and moisture factor is 1. Pathway j of
// compound c that exists transforms at 0.01 j + 0.001 c per day, half as fast
// in the kinetic domain. Linear sorption with Kd 2, equilibrium-site fraction
// 0.8, water content 0.3, porosity 0.45, bulk density 1.4; the applied
// substance has a Henry coefficient from a constant of 100 at 20 degC.
std::unique_ptr<RunContext> network() {
    auto ctx = make_context();
    auto& P = ctx->PEST;
    auto& H = ctx->HYDR;
    ctx->MISC.HOURLY_WEATHER = 1;
    ctx->MISC.TIME_STEP = 1.0;
    ctx->MET.AIR_TEMP = 20.0;
    H.COMP_THICKNESS(1) = 0.1;
    H.COMP_THICKNESS(2) = 4.9;
    H.COMP_THICKNESS(3) = 5.0;
    P.HENRY_Q10 = 1.0;
    P.HENRY_CONST(1, 1) = 100.0;
    P.HENRY_TEMP(1) = 20.0;
    for (int K = 1; K <= 3; ++K) {
        H.SOIL_TEMPERATURE(K) = 20.0;
        H.SOIL_WATER_CONTENT(K) = 0.3;
        H.FIELD_CAPACITY(K) = 0.3;
        H.WILTING_POINT(K) = 0.1;
        H.POROSITY(K) = 0.45;
        H.BULK_DENSITY(K) = 1.4;
    }
    for (int c = 1; c <= NCOMPOUNDS; ++c) {
        ctx->MISC.KD_FLAG(c) = 0;
        P.SORBED_PHASE_DEGRADATION(c) = 1.0;
        for (int j = 1; j <= PATHWAY_COUNT[c]; ++j) {
            P.TRANSF_Q10(c, j) = 2.2;
            P.TRANSF_TEMP(c, j) = 20.0;
            P.TRANSF_REL_NEQ(c, j) = 0.5;
            for (int K = 1; K <= 3; ++K) P.TRANSF_RATE(c, j, K) = 0.01 * j + 0.001 * c;
        }
        for (int K = 1; K <= 3; ++K) {
            P.KD(c, K) = 2.0;
            P.FREUNDLICH_EXP(c, K) = 1.0;
            P.EQ_SITE_FRACTION(c, K) = 0.8;
            P.CONC_SOLUTION(c, K) = 1.0e-6;
            P.CONC_SOLUTION_NEW(c, K) = 2.0e-6;
        }
    }
    return ctx;
}

TEST(Network, ProductOfEveryPathwayAndFormationOrder) {
    constexpr int S = kSink, X = kNoPathway;
    const int product[10][6] = {
        {},
        {0, 2, 3, 4, 5, S},  // applied substance: A1 B1 C1 D1 sink
        {0, 3, 6, 7, S, X},  // A1: B1 A2 B2 sink
        {0, 4, 7, 8, S, X},  // B1: C1 B2 C2 sink
        {0, 5, 8, 9, S, X},  // C1: D1 C2 D2 sink
        {0, S, 9, S, S, X},  // D1: sink D2 sink sink
        {0, 7, S, X, X, X},  // A2: B2 sink
        {0, 8, S, X, X, X},  // B2: C2 sink
        {0, 9, S, X, X, X},  // C2: D2 sink
        {0, S, S, X, X, X},  // D2: sink sink
    };
    for (int c = 1; c <= 9; ++c) {
        for (int j = 1; j <= 5; ++j) EXPECT_EQ(pathway_product(c, j), product[c][j]) << c << " " << j;
        int slots = 0;
        for (int j = 1; j <= 5; ++j) slots += product[c][j] != X;
        EXPECT_EQ(slots, PATHWAY_COUNT[c]) << c;
    }

    const std::vector<std::vector<FormationTerm>> formation = {
        {},
        {},
        {{1, 1}},
        {{1, 2}, {2, 1}},
        {{1, 3}, {3, 1}},
        {{1, 4}, {4, 1}},
        {{2, 2}},
        {{3, 2}, {2, 3}, {6, 1}},
        {{4, 2}, {3, 3}, {7, 1}},
        {{5, 2}, {4, 3}, {8, 1}},
    };
    int terms = 0;
    for (int t = 1; t <= 9; ++t) {
        const auto got = formation_terms(t);
        ASSERT_EQ(got.size(), formation[t].size()) << t;
        for (std::size_t i = 0; i < got.size(); ++i) {
            EXPECT_EQ(got[i].precursor, formation[t][i].precursor) << t << " " << i;
            EXPECT_EQ(got[i].pathway, formation[t][i].pathway) << t << " " << i;
            EXPECT_EQ(pathway_product(got[i].precursor, got[i].pathway), t);
        }
        terms += static_cast<int>(got.size());
    }
    // Every pathway to a product forms it exactly once.
    int to_products = 0;
    for (int c = 1; c <= 9; ++c)
        for (int j = 1; j <= 5; ++j) to_products += pathway_product(c, j) > 0;
    EXPECT_EQ(terms, to_products);
    EXPECT_THROW(pathway_product(1, 6), Stop);
    EXPECT_THROW(formation_terms(10), Stop);
}

TEST(SurfacePhotolysis, RateOfTheStep) {
    auto ctx = network();
    auto& P = ctx->PEST;
    P.PHOTOLYSIS_RATE(2) = 0.1;
    P.PHOTOLYSIS_RADIATION(2) = 500.0;
    struct Case {
        double radiation, cover, expected;
    };
    // 0.1 / 500 x 1000 x 20000 / 86400 x 0.7
    const Case cases[] = {{20000.0, 0.3, 0.032407407407407406}, {20000.0, 1.0, 0.0}, {0.0, 0.3, 0.0}};
    for (const Case& t : cases) {
        ctx->MET.RADIATION = t.radiation;
        ctx->CROP.CROP_COVER = t.cover;
        P.PHOTOLYSIS_RATE_STEP(2) = -1.0;
        EXPECT_EQ(surface_photolysis(*ctx, 2), t.expected) << t.radiation << " " << t.cover;
        EXPECT_EQ(P.PHOTOLYSIS_RATE_STEP(2), t.expected);
    }
}

TEST(SurfacePhotolysis, NoReferenceRadiationContributesNothing) {
    // A photolysis record cut short leaves rate and reference at 0; a
    // reference at or below 0 with a rate gives no term either.
    auto ctx = network();
    auto& P = ctx->PEST;
    ctx->MET.RADIATION = 20000.0;
    P.PHOTOLYSIS_RATE(3) = 0.1;
    P.PHOTOLYSIS_RADIATION(3) = -5.0;
    P.PHOTOLYSIS_RATE(4) = 0.0;
    P.PHOTOLYSIS_RADIATION(4) = 500.0;
    for (int j = 1; j <= 5; ++j) {
        P.PHOTOLYSIS_RATE_STEP(j) = -1.0;
        EXPECT_EQ(surface_photolysis(*ctx, j), 0.0) << j;
        EXPECT_EQ(P.PHOTOLYSIS_RATE_STEP(j), 0.0) << j;
    }
    P.CUR_COMPOUND = 1;
    const double k = TRANSFORM(*ctx, 1);
    EXPECT_TRUE(std::isfinite(k));
    EXPECT_EQ(k, 0.15500000000000003);  // the five pathways' rates alone
    P.CUR_PATHWAY = 1;
    EXPECT_TRUE(std::isfinite(SOUCALC(*ctx, 1, 2)));
}

TEST(Transform, TotalRates) {
    auto ctx = network();
    auto& P = ctx->PEST;
    P.PHOTOLYSIS_RATE(1) = 0.1;
    P.PHOTOLYSIS_RADIATION(1) = 500.0;
    ctx->MET.RADIATION = 20000.0;
    ctx->CROP.CROP_COVER = 0.3;
    struct Case {
        int c, L;
        double soil_temperature, expected, expected_neq;
    };
    const Case cases[] = {
        {2, 3, 20.0, 0.10800000000000001, 0.054000000000000006},  // 0.012 + 0.022 + 0.032 + 0.042
        {1, 3, 20.0, 0.15500000000000003, 0.07750000000000001},   // no photolysis below the surface
        {1, 1, 20.0, 0.18740740740740744, 0.07750000000000001},   // + 0.032407407407407406
        {2, 1, 20.0, 0.10800000000000001, 0.054000000000000006},  // products do not photolyse
        {2, 3, 0.0, 0.0, 0.0},                                    // frozen soil
        {1, 1, -3.0, 0.032407407407407406, 0.0},                  // frozen: photolysis only
    };
    for (const Case& t : cases) {
        for (int K = 1; K <= 3; ++K) ctx->HYDR.SOIL_TEMPERATURE(K) = t.soil_temperature;
        ctx->MET.AIR_TEMP = t.soil_temperature;
        P.CUR_COMPOUND = t.c;
        P.CUR_PATHWAY = 2;
        EXPECT_EQ(TRANSFORM(*ctx, t.L), t.expected) << t.c << " " << t.L << " " << t.soil_temperature;
        EXPECT_EQ(P.CUR_PATHWAY, 6);
        P.CUR_PATHWAY = 2;
        EXPECT_EQ(TRANSFORM_NEQ(*ctx, t.L), t.expected_neq) << t.c << " " << t.L << " " << t.soil_temperature;
        EXPECT_EQ(P.CUR_PATHWAY, 6);
        EXPECT_EQ(P.CUR_COMPOUND, t.c);
    }

    // All Q10 values 0: every pathway is switched off, the photolysis stays.
    for (int j = 1; j <= 5; ++j) P.TRANSF_Q10(1, j) = 0.0;
    for (int K = 1; K <= 3; ++K) ctx->HYDR.SOIL_TEMPERATURE(K) = 20.0;
    ctx->MET.AIR_TEMP = 20.0;
    P.CUR_COMPOUND = 1;
    EXPECT_EQ(TRANSFORM(*ctx, 3), 0.0);
    EXPECT_EQ(TRANSFORM(*ctx, 1), 0.032407407407407406);
}

// The transport step evaluates a factor once for pathways whose parameters
// (and daily-cycle tables) are equal: the totals must be those of the
// factors of every pathway taken one by one, also where pathways differ in
// one parameter or in the one table entry the amplitude reads.
TEST(Transform, SharedFactorsEqualThoseOfEachPathway) {
    auto ctx = network();
    auto& P = ctx->PEST;
    auto& D = ctx->VAR.DIURNAL_FACTOR;
    ctx->MISC.HOURLY_WEATHER = 0;
    ctx->MET.AIR_TEMP = 13.0;
    ctx->MET.AIR_TEMP_AMPLITUDE = 10.0;  // amplitude about 12: entries 59 and 60
    for (int K = 1; K <= 3; ++K) {
        ctx->HYDR.SOIL_TEMPERATURE(K) = 11.0 + K;
        ctx->HYDR.SOIL_WATER_CONTENT(K) = 0.21 + 0.01 * K;
    }
    for (int j = 1; j <= 5; ++j) {
        P.TRANSF_Q10(1, j) = 2.58;
        P.TRANSF_MOIST_EXP(1, j) = 0.7;
        P.TRANSF_MOIST_REL(1, j) = 100.0;
        for (int k = 0; k <= 250; ++k) D(k, 1, j) = 1.0f + 0.001f * static_cast<float>(k);
    }
    D(59, 1, 3) = 1.5f;                  // pathway 3: another table entry where it is read
    P.TRANSF_MOIST_EXP(1, 4) = 0.49;     // pathway 4: another moisture exponent
    P.TRANSF_TEMP(1, 5) = 25.0;          // pathway 5: another reference temperature
    for (int rel : {0, 1}) {
        for (int j = 1; j <= 5; ++j) P.TRANSF_MOIST_ABS(1, j) = 30.0;
        if (rel == 0)
            for (int j = 1; j <= 5; ++j) P.TRANSF_MOIST_REL(1, j) = 0.0;
        for (int L = 1; L <= 3; ++L) {
            P.CUR_COMPOUND = 1;
            P.STORE_SOIL_TEMP_FLAG = 0;
            double expected = 0.0, expected_neq = 0.0;
            int K = L;
            for (P.CUR_PATHWAY = 1; P.CUR_PATHWAY <= 5; ++P.CUR_PATHWAY) {
                const int j = P.CUR_PATHWAY;
                const double fm = FMOI(*ctx, K);
                const double fq = Q10RUL(*ctx, K);
                expected = expected + P.TRANSF_RATE(1, j, L) * fm * fq;
                expected_neq = expected_neq + fm * fq * P.TRANSF_RATE(1, j, L) * P.TRANSF_REL_NEQ(1, j);
            }
            if (L == 1)
                for (int j = 1; j <= 5; ++j) expected = expected + surface_photolysis(*ctx, j);
            EXPECT_EQ(TRANSFORM(*ctx, L), expected) << rel << " " << L;
            EXPECT_EQ(TRANSFORM_NEQ(*ctx, L), expected_neq) << rel << " " << L;
            EXPECT_NE(expected_neq, 0.0);
        }
    }
}

TEST(Transform, FactorsCheckThePathwayIndex) {
    auto ctx = network();
    int K = 2;
    ctx->PEST.CUR_COMPOUND = 1;
    ctx->PEST.CUR_PATHWAY = 6;  // as the rate loops leave it
    EXPECT_THROW(FMOI(*ctx, K), Stop);
    EXPECT_THROW(Q10RUL(*ctx, K), Stop);
}

TEST(Soucalc, FormationAlongOnePathway) {
    auto ctx = network();
    auto& P = ctx->PEST;
    P.MOLAR_MASS(2) = 200.0;
    P.MOLAR_MASS(3) = 150.0;
    P.CUR_COMPOUND = 2;
    P.CUR_PATHWAY = 1;
    // 150/200 x W x 0.012 x 2e-6 with W = 0.3 + (1.4 x 2/0.8 x 0.8 + 0.15 x 0) = 3.1.
    EXPECT_EQ(SOUCALC(*ctx, 3, 3), 5.58e-08);
    // Only the solution transforms: W = 0.3.
    P.SORBED_PHASE_DEGRADATION(2) = 0.0;
    EXPECT_EQ(SOUCALC(*ctx, 3, 3), 5.3999999999999996e-09);
    EXPECT_EQ(P.CUR_COMPOUND, 2);
    EXPECT_EQ(P.CUR_PATHWAY, 1);
}

// Equilibrium storage of compound c that transforms, per unit of solution
// concentration (the phases of the transport step's transformation term).
double transforming_storage(RunContext& ctx, int c, int L) {
    int K = L;
    int ic = c;
    const auto& H = ctx.HYDR;
    const double a = H.POROSITY(L) - H.SOIL_WATER_CONTENT(L);
    return H.SOIL_WATER_CONTENT(L) +
           ctx.PEST.SORBED_PHASE_DEGRADATION(c) * (H.BULK_DENSITY(L) * freundlich_coefficient(ctx, c, L) *
                                                       ctx.PEST.EQ_SITE_FRACTION(c, L) +
                                                   a * HENRYK(ctx, ic, K));
}

TEST(Source, FormationPlusSinkEqualsTransformation) {
    // With equal molar masses, what all compounds transform in a compartment
    // is what SOURCE forms in all products plus what goes to the sink.
    auto ctx = network();
    auto& P = ctx->PEST;
    P.PHOTOLYSIS_RATE(1) = 0.1;
    P.PHOTOLYSIS_RADIATION(1) = 500.0;
    P.PHOTOLYSIS_RATE(5) = 0.05;
    P.PHOTOLYSIS_RADIATION(5) = 300.0;
    ctx->MET.RADIATION = 20000.0;
    ctx->CROP.CROP_COVER = 0.3;
    P.SORBED_PHASE_DEGRADATION(4) = 0.0;
    for (int c = 1; c <= 9; ++c) P.CONC_SOLUTION_NEW(c, 1) = 1.0e-6 * c;
    P.TRANSF_MOIST_ABS(3, 2) = 60.0;  // moisture factor 0.5 on one pathway
    P.TRANSF_MOIST_EXP(3, 2) = 1.0;
    for (int L : {1, 3}) {
        double transformed = 0.0, formed = 0.0, sink = 0.0;
        for (int c = 1; c <= 9; ++c) {
            P.CUR_COMPOUND = c;
            transformed += TRANSFORM(*ctx, L) * transforming_storage(*ctx, c, L) * P.CONC_SOLUTION_NEW(c, L);
            P.CUR_PATHWAY = 3;
            formed += SOURCE(*ctx, L);
            EXPECT_EQ(P.CUR_COMPOUND, c);
            EXPECT_EQ(P.CUR_PATHWAY, 3);
            for (int j = 1; j <= 5; ++j) {
                if (pathway_product(c, j) != kSink) continue;
                P.CUR_PATHWAY = j;
                sink += SOUCALC(*ctx, L, c);
            }
        }
        EXPECT_GT(sink, 0.0);
        EXPECT_NEAR(formed + sink, transformed, 1e-14 * transformed) << L;
    }
}

TEST(Source, TermsOfEachProduct) {
    auto ctx = network();
    auto& P = ctx->PEST;
    const int L = 3;
    auto term = [&](int p, int j, int t) {
        P.CUR_COMPOUND = p;
        P.CUR_PATHWAY = j;
        return SOUCALC(*ctx, L, t);
    };
    const double a2 = term(2, 2, 6);
    const double b2 = term(6, 1, 7) + (term(2, 3, 7) + term(3, 2, 7));
    P.CUR_PATHWAY = 4;
    P.CUR_COMPOUND = 1;
    EXPECT_EQ(SOURCE(*ctx, L), 0.0);  // the applied substance is formed from nothing
    P.CUR_COMPOUND = 6;
    EXPECT_EQ(SOURCE(*ctx, L), a2);
    P.CUR_COMPOUND = 7;
    EXPECT_EQ(SOURCE(*ctx, L), b2);
    EXPECT_EQ(P.CUR_COMPOUND, 7);
    EXPECT_EQ(P.CUR_PATHWAY, 4);
}

TEST(SourcNeq, ShareOfThePrecursorsKineticTransformation) {
    auto ctx = network();
    auto& P = ctx->PEST;
    const int L = 3;
    P.NEQ_DEGR(1, L) = 4.0e-7;
    P.NEQ_DEGR(2, L) = 3.0e-7;
    // Moisture factor 0.5 on pathway 2 of the applied substance only: it
    // counts in that pathway's share when the pathway's own factors are used.
    P.TRANSF_MOIST_ABS(1, 2) = 60.0;
    P.TRANSF_MOIST_EXP(1, 2) = 1.0;
    // B1 from (1,2) and (2,1): 4e-7 x 0.00525/0.07225 + 3e-7 x 0.006/0.054.
    P.CUR_COMPOUND = 3;
    P.CUR_PATHWAY = 2;
    EXPECT_EQ(SOURC_NEQ(*ctx, L), 6.239907727797e-08);
    EXPECT_EQ(P.CUR_COMPOUND, 3);
    EXPECT_EQ(P.CUR_PATHWAY, 2);

    // A precursor without kinetic transformation adds nothing (not 0/0).
    for (int j = 1; j <= 5; ++j) P.TRANSF_REL_NEQ(2, j) = 0.0;
    EXPECT_EQ(SOURC_NEQ(*ctx, L), 2.9065743944636674e-08);
    // Nor does one whose kinetic pool did not transform.
    P.NEQ_DEGR(1, L) = 0.0;
    EXPECT_EQ(SOURC_NEQ(*ctx, L), 0.0);
    P.CUR_COMPOUND = 1;
    EXPECT_EQ(SOURC_NEQ(*ctx, L), 0.0);
}

}  // namespace
}  // namespace tarno
