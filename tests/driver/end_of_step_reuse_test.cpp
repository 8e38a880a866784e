// The end-of-step update reuses values (the first FRNKD across steps, the
// second when the coefficient did not age, the storage factor at the start
// of the re-solution). Whatever it reuses, it must leave the state the
// update with every call made in full leaves, bit for bit.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

#include "driver/step_work.h"
#include "fate/fate_fixture.h"
#include "fate/resolve.h"
#include "fate/sorption.h"
#include "state/context.h"

namespace tarno {
namespace {

// The update with HENRYK, FRNKD twice and FRNNEU called for every compound
// and compartment.
void full_update(RunContext& ctx) {
    auto& P = ctx.PEST;
    const auto& H = ctx.HYDR;
    const int ncom = H.NCOM2;
    const double step = ctx.MISC.TIME_STEP;
    for (int ic = 1; ic <= NCOMPOUNDS; ++ic) {
        P.CUR_COMPOUND = ic;
        for (int K = 1; K <= ncom; ++K) {
            int IC = ic, k = K;
            const double theta = H.SOIL_WATER_CONTENT(K);
            const double air = H.POROSITY(K) - theta;
            const double rho = H.BULK_DENSITY(K);
            const double C = P.CONC_SOLUTION_NEW(ic, K);
            const double f = P.EQ_SITE_FRACTION(ic, K);
            const double henry = HENRYK(ctx, IC, k);
            const double equilibrium = (1.0 / theta) * ((henry * air + theta) * C + FRNKD(ctx, k) * f * C * rho);
            P.CONC_TOTAL_PER_WATER(ic, K) = equilibrium;
            P.HENRY_OLD(ic, K) = henry;
            if (K >= 2 && P.APPLIED_FLAG == 1)
                P.KD(ic, K) = P.KD(ic, K) + P.SORPTION_INCREASE_PER_YEAR(ic) * P.KD_START(ic, K) * (1.0 / 36500.0) * step;
            if (P.APPLIED_THIS_STEP == 1) P.KD(ic, K) = P.KD_START(ic, K);
            P.CONC_TOTAL_PER_WATER_OLD(ic, K) = P.CONC_TOTAL_PER_WATER(ic, K);
            P.CONC_AFTER_NEQ(ic, K) = (1.0 / theta) * ((henry * air + theta) * C + FRNKD(ctx, k) * f * C * rho);
            P.CONC_SOLUTION(ic, K) = C;
            FRNNEU(ctx, k);
            P.CONC_TOTAL_PER_WATER(ic, K) = rho * P.SORBED_NEQ(ic, K) / theta + equilibrium;
        }
    }
}

template <typename A>
bool same_bits(const A& x, const A& y) {
    return std::memcmp(x.a.data(), y.a.data(), sizeof x.a) == 0;
}

void expect_same_state(const RunContext& fast, const RunContext& full) {
    const auto& F = fast.PEST;
    const auto& R = full.PEST;
    EXPECT_TRUE(same_bits(F.CONC_TOTAL_PER_WATER, R.CONC_TOTAL_PER_WATER));
    EXPECT_TRUE(same_bits(F.CONC_TOTAL_PER_WATER_OLD, R.CONC_TOTAL_PER_WATER_OLD));
    EXPECT_TRUE(same_bits(F.CONC_AFTER_NEQ, R.CONC_AFTER_NEQ));
    EXPECT_TRUE(same_bits(F.CONC_SOLUTION, R.CONC_SOLUTION));
    EXPECT_TRUE(same_bits(F.HENRY_OLD, R.HENRY_OLD));
    EXPECT_TRUE(same_bits(F.KD, R.KD));
    EXPECT_TRUE(same_bits(fast.HYDR.SOIL_TEMPERATURE, full.HYDR.SOIL_TEMPERATURE));
    EXPECT_EQ(F.STORE_SOIL_TEMP_FLAG, R.STORE_SOIL_TEMP_FLAG);
    EXPECT_EQ(F.CUR_COMPOUND, R.CUR_COMPOUND);
}

// Compounds 1, 2 (Freundlich 0.9) and 6 present, compounds 3 to 5 and 7 to 9
// absent (the absent marker -999 as KD); compound 1 volatile; compounds 1
// and 2 with a share of kinetic sites (site fraction 1/1.3, where the order
// of the products of the storage factor shows in the last bit).
std::unique_ptr<RunContext> column() {
    auto ctx = test::fate_column(5, 0.25, 2.0, static_cast<double>(0.9f));
    auto& P = ctx->PEST;
    P.HENRY_CONST(1, 1) = 1.0e-3;
    for (int K = 1; K <= 5; ++K) {
        P.EQ_SITE_FRACTION(1, K) = P.EQ_SITE_FRACTION(2, K) = 1.0 / 1.3;
        test::set_state(*ctx, 1, K, 3.0e-7 * K, 1.0e-9);
        test::set_state(*ctx, 2, K, 1.0e-6 / K, 0.0);
        for (int c = 3; c <= NCOMPOUNDS; ++c) {
            P.KD(c, K) = P.KD_START(c, K) = c == 6 ? 0.12 : -999.0;
            P.FREUNDLICH_EXP(c, K) = c == 6 ? 1.0 : 0.0;
            // Absent compounds leave -0 behind; +0 in the odd compartments.
            P.CONC_SOLUTION(c, K) = K % 2 == 1 ? 0.0 : -0.0;
            P.CONC_SOLUTION_NEW(c, K) = 0.0;
        }
    }
    P.EQ_SITE_FRACTION(9, 2) = 0.0;  // a coefficient of 0/0: not-a-number throughout
    P.FREUNDLICH_MIN_CONC(2) = 0.5;
    return ctx;
}

// What the transport step and the driver change between two updates.
void between_steps(RunContext& ctx, int n) {
    auto& P = ctx.PEST;
    for (int K = 1; K <= 5; ++K) {
        // Compound 1 moves every step, compound 2 only in the first four.
        P.CONC_SOLUTION_NEW(1, K) = P.CONC_SOLUTION(1, K) * 0.97 + 1.0e-9 * n;
        if (n <= 4) P.CONC_SOLUTION_NEW(2, K) = P.CONC_SOLUTION(2, K) * 1.01;
    }
    P.APPLIED_THIS_STEP = 0;
    P.STORE_SOIL_TEMP_FLAG = 1;
    switch (n) {
        case 2:  // ageing on for compound 1, none given for the others
            P.APPLIED_FLAG = 1;
            P.SORPTION_INCREASE_PER_YEAR(1) = 3.0;
            break;
        case 3:  // a later application's date: the start values back
            P.APPLIED_THIS_STEP = 1;
            break;
        case 4:  // the water moved; a soil temperature never set
            ctx.HYDR.SOIL_WATER_CONTENT(3) = 0.3;
            ctx.HYDR.SOIL_TEMPERATURE(2) = -99.9;
            break;
        case 5:  // values FRNKD reads changed outside the update
            P.EQ_SITE_FRACTION(2, 3) = 0.8;
            P.FREUNDLICH_MIN_CONC(2) = 0.25;
            P.FREUNDLICH_EXP(6, 4) = 0.7;
            P.KD(4, 2) = -998.0;
            break;
        case 6:  // an absent compound's solution at -0 meets a +0
            P.CONC_SOLUTION(5, 3) = -0.0;
            P.SORPTION_INCREASE_PER_YEAR(6) = 10.0;
            break;
        case 7:  // a compound arriving where it was at rest; its ageing ends
            P.CONC_SOLUTION_NEW(6, 2) = 2.0e-8;
            P.SORPTION_INCREASE_PER_YEAR(6) = 0.0;
            break;
        // Compound 6 at rest at 0, where a coefficient FRNKD formed earlier
        // would still give a solution of 0: values that make it not a number.
        case 8:
            P.EQ_SITE_FRACTION(6, 5) = 0.0;
            break;
        case 9:
            P.FREUNDLICH_EXP(6, 3) = std::numeric_limits<double>::quiet_NaN();
            break;
        case 10:
            P.KD(6, 4) = std::numeric_limits<double>::quiet_NaN();
            break;
        case 11:
            P.FREUNDLICH_MIN_CONC(6) = std::numeric_limits<double>::infinity();
            break;
        default:
            break;
    }
    // From step 12 on compound 1 rests where it holds substance, its
    // coefficient ageing: the update starts each re-solution from the
    // storage factor it forms itself.
    if (n >= 12)
        for (int K = 1; K <= 5; ++K) P.CONC_SOLUTION_NEW(1, K) = P.CONC_SOLUTION(1, K);
}

TEST(EndOfStepUpdate, ReusedValuesLeaveTheStateOfTheFullComputation) {
    auto fast = column();
    auto full = column();
    for (int n = 1; n <= 40; ++n) {
        SCOPED_TRACE(n);
        between_steps(*fast, n);
        between_steps(*full, n);
        end_of_step_update(*fast);
        full_update(*full);
        expect_same_state(*fast, *full);
        if (n == 7) {
            EXPECT_GT(full->PEST.CONC_SOLUTION(6, 2), 0.0);
        }
    }
    // The update ran on non-trivial values: compound 1 aged, compound 9
    // and compound 6 not-a-number where their site fraction is 0.
    EXPECT_GT(full->PEST.KD(1, 2), 2.0);
    EXPECT_TRUE(std::isnan(full->PEST.CONC_AFTER_NEQ(9, 2)));
    for (int K : {1, 3, 4, 5}) EXPECT_TRUE(std::isnan(full->PEST.CONC_SOLUTION(6, K))) << K;
    EXPECT_EQ(full->PEST.CUR_COMPOUND, NCOMPOUNDS);
}

}  // namespace
}  // namespace tarno
