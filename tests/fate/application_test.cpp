#include <gtest/gtest.h>

#include <cmath>

#include "fate/fate.h"
#include "fate/fate_fixture.h"
#include "state/context.h"

namespace tarno {
namespace {

using test::fate_column;

constexpr double kDose = 1.0e-5;  // 1 kg/ha in g/cm2

// Application 1 of the schedule with dose kDose, as the initialisation leaves it.
void schedule(RunContext& ctx, double depth = 0.0, double interception = 0.0, double poor = 0.0) {
    auto& P = ctx.PEST;
    P.NAPS = 1;
    P.NEXT_APPLICATION = 1;
    P.APP_AMOUNT(1) = kDose;
    P.APP_DEPTH(1) = depth;
    P.APP_INTERCEPTION(1) = interception;
    P.APP_FRACTION_POOR(1) = poor;
    P.CUR_COMPOUND = 1;
}

TEST(Pestap, SplitsTheDoseByPlantModel) {
    // Cover 0.4, weight 0.2 g/cm2 with filtration 5 (1 - e^-1 of the dose on
    // the crop), interception 0.3; 2.0E-6 g/cm2 already on the crop, a
    // quarter of the residue poorly exposed afterwards. Any model other than
    // 1, 3 and 4 is the linear one.
    const double exp_share = 1.0 - std::exp(-1.0);
    struct Case {
        int model;
        double deposit;
    } cases[] = {{1, 0.0}, {2, 0.4 * kDose}, {3, exp_share * kDose}, {4, 0.3 * kDose}, {7, 0.4 * kDose}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.model);
        auto ctx = fate_column(4);
        schedule(*ctx, 0.0, 0.3, 0.25);
        auto& P = ctx->PEST;
        P.PLANT_MODEL = c.model;
        ctx->CROP.CROP_COVER = 0.4;
        ctx->CROP.CROP_WEIGHT = 0.2;
        P.FILTRATION_PARAM = 5.0;
        P.FOLIAR_STORAGE(0) = 2.0e-6;
        PESTAP(*ctx);

        const double soil = kDose - c.deposit;
        EXPECT_EQ(P.APPLIED_FLAG, 1);
        EXPECT_NEAR(P.FOLIAR_APPLICATION, c.deposit, 1e-20);
        EXPECT_NEAR(P.APPLIED_TO_COMP(1), soil, 1e-20);
        EXPECT_NEAR(P.FOLIAR_APPLICATION + P.APPLIED_TO_COMP(1), kDose, 1e-20);
        for (int K = 2; K <= 4; ++K) EXPECT_EQ(P.APPLIED_TO_COMP(K), 0.0);

        // Compartment 1 holds the soil part: linear sorption with KD 1 gives a
        // storage of 0.25 + 1.5 per unit of solution concentration.
        const double dx = ctx->HYDR.COMP_THICKNESS(1);
        EXPECT_NEAR(P.CONC_TOTAL_PER_WATER(1, 1), soil / (0.25 * dx), 1e-12 * soil / (0.25 * dx));
        EXPECT_NEAR(P.CONC_SOLUTION(1, 1), soil / (1.75 * dx), 1e-12 * soil / (1.75 * dx));

        if (c.model == 1) {
            EXPECT_EQ(P.FOLIAR_STORAGE(0), 2.0e-6);
            EXPECT_EQ(P.FOLIAR_STORAGE(1), 0.0);
        } else {
            const double residue = 2.0e-6 + c.deposit;
            EXPECT_NEAR(P.FOLIAR_STORAGE(0), residue, 1e-21);
            EXPECT_NEAR(P.FOLIAR_STORAGE(1), 0.75 * residue, 1e-21);
            EXPECT_NEAR(P.FOLIAR_STORAGE(2), 0.25 * residue, 1e-21);
        }
    }
}

TEST(Pestap, IncorporationSpreadsTheDoseEvenlyPerCentimetre) {
    // Compartments 0.1, 4.9, 5, 5 cm (10 cm column with three). Each
    // compartment above the depth gets D x (its part above the depth) / Z.
    const double dx1 = static_cast<double>(0.1f);
    struct Case {
        double depth;
        int ncom;
        double expected[4];
    } cases[] = {
        // 7.5 cm: 0.1/7.5, 4.9/7.5 and 2.5/7.5 of the dose.
        {7.5, 4, {kDose * dx1 / 7.5, kDose * (5.0 - dx1) / 7.5, kDose * 2.5 / 7.5, 0.0}},
        // The bottom of compartment 2 exactly: compartment 3 gets nothing.
        {5.0, 4, {kDose * dx1 / 5.0, kDose * (5.0 - dx1) / 5.0, 0.0, 0.0}},
        // No deeper than compartment 1: all into it.
        {dx1, 4, {kDose, 0.0, 0.0, 0.0}},
        {0.0, 4, {kDose, 0.0, 0.0, 0.0}},
        // Below the 10 cm column: spread over the column, the whole dose in it.
        {50.0, 3, {kDose * dx1 / 10.0, kDose * (5.0 - dx1) / 10.0, kDose * 5.0 / 10.0, 0.0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.depth);
        auto ctx = fate_column(c.ncom);
        schedule(*ctx, c.depth);
        ctx->PEST.PLANT_MODEL = 1;
        PESTAP(*ctx);
        const auto& P = ctx->PEST;
        double sum = 0.0;
        for (int K = 1; K <= 4; ++K) {
            EXPECT_NEAR(P.APPLIED_TO_COMP(K), c.expected[K - 1], 1e-20) << K;
            sum += P.APPLIED_TO_COMP(K);
            const double dx = ctx->HYDR.COMP_THICKNESS(K);
            if (K <= c.ncom) {
                EXPECT_NEAR(P.CONC_TOTAL_PER_WATER(1, K), c.expected[K - 1] / (0.25 * dx), 1e-18) << K;
            }
        }
        EXPECT_NEAR(sum, kDose, 1e-20);
        EXPECT_EQ(P.FOLIAR_APPLICATION, 0.0);
    }
    EXPECT_NEAR(kDose * static_cast<double>(0.1f) / 7.5, 1.3333e-7, 1e-11);
}

TEST(Pestap, TwoApplicationsInOneStepAddUp) {
    // The driver zeroes the hand-over amounts once per step; a second
    // application of the same step adds to what the first left.
    auto ctx = fate_column(3);
    auto& P = ctx->PEST;
    schedule(*ctx, 0.0, 0.3);
    P.NAPS = 2;
    P.APP_AMOUNT(2) = 2.0 * kDose;
    P.APP_INTERCEPTION(2) = 0.5;
    P.PLANT_MODEL = 4;
    PESTAP(*ctx);
    P.NEXT_APPLICATION = 2;
    PESTAP(*ctx);
    EXPECT_NEAR(P.FOLIAR_APPLICATION, 0.3 * kDose + kDose, 1e-20);
    EXPECT_NEAR(P.APPLIED_TO_COMP(1), 0.7 * kDose + kDose, 1e-20);
    EXPECT_NEAR(P.FOLIAR_STORAGE(0), 1.3 * kDose, 1e-20);
    const double dx = ctx->HYDR.COMP_THICKNESS(1);
    EXPECT_NEAR(P.CONC_SOLUTION(1, 1), 1.7 * kDose / (1.75 * dx), 1e-12 * kDose / dx);
}

}  // namespace
}  // namespace tarno
