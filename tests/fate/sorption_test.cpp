/*
 * Tests FRNKD, the Freundlich coefficient of the current compound in a compartment, and HENRYK,
 * the temperature-corrected Henry coefficient. Each case fills only the fields it needs in a fresh
 * context and compares against values traced through the formulas. FRNKD reads solution
 * concentration, exponent, KD, equilibrium-site fraction and minimum concentration. HENRYK reads
 * the Henry constant, its reference temperature and Q10, the soil temperature and, at the surface,
 * the water content, and it clears STORE_SOIL_TEMP_FLAG.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "fate/sorption.h"
#include "state/context.h"

namespace tarno {
namespace {

// Compound c in compartment K with KD 1 and the stored exponent 0.9.
std::unique_ptr<RunContext> sorption_context(int c = 1, int K = 2) {
    auto ctx = make_context();
    ctx->PEST.CUR_COMPOUND = c;
    // With KD 1, FRNKD returns the concentration factor divided by the site fraction; for example,
    // 1e-9 is 1e-3 of the 1 mg/L reference, giving (1e-3)^(0.9-1) ≈ 1.995, and with f = 0.5 about
    // 3.99.
    ctx->PEST.KD(c, K) = 1.0;
    ctx->PEST.EQ_SITE_FRACTION(c, K) = 1.0;
    return ctx;
}

TEST(Frnkd, FreundlichCoefficientAtConcentration) {
    struct Case {
        double conc, exponent, site_fraction, expected;
    };
    const Case cases[] = {
        {0.0, SP_0_9, 1.0, 199.52648311469966},     // minimum-concentration rule
        {-1.0e-7, SP_0_9, 1.0, 199.52648311469966},  // negative: the same rule
        {1.0e-6, SP_0_9, 1.0, 1.0},                  // 1 mg/L
        {1.0e-9, SP_0_9, 0.5, 3.990525287152159},    // divided by the equilibrium share
        {0.0, 1.0, 0.25, 4.0},                       // linear: KD / f at any concentration
        {3.0e-5, 1.0, 0.25, 4.0},
    };
    for (const auto& t : cases) {
        // A new context for each case, so no field carries over from the previous one.
        auto ctx = sorption_context();
        int K = 2;
        ctx->PEST.CONC_SOLUTION(1, K) = t.conc;
        ctx->PEST.FREUNDLICH_EXP(1, K) = t.exponent;
        ctx->PEST.EQ_SITE_FRACTION(1, K) = t.site_fraction;
        EXPECT_EQ(FRNKD(*ctx, K), t.expected) << "C=" << t.conc << " e=" << t.exponent;
    }
}

TEST(Frnkd, ConcentrationAtTheMinimumTakesTheMinimumRule) {
    auto ctx = sorption_context();
    int K = 2;
    ctx->PEST.FREUNDLICH_MIN_CONC(1) = 0.5;  // ug/L
    ctx->PEST.CONC_SOLUTION(1, K) = 0.5e-9;  // exactly the minimum
    const double at_min = FRNKD(*ctx, K);
    // At the minimum, the minimum rule applies: the minimum in ug/L is converted with the
    // single-precision 0.001.
    EXPECT_EQ(at_min, std::pow(SP_0_001 * 0.5, SP_0_9) / (SP_0_001 * 0.5));
    // Just above it the concentration rule gives nearly the same value (the
    // two differ by the single-precision 0.001 of the minimum rule).
    ctx->PEST.CONC_SOLUTION(1, K) = 0.5e-9 * (1 + 1e-12);
    // The relative tolerance of 1e-7 covers that single-precision 0.001.
    EXPECT_NEAR(FRNKD(*ctx, K), at_min, 1e-7 * at_min);
}

TEST(Frnkd, NonPositiveMinimumOfAProductUsesTheSmallestMinimum) {
    // Zero and negative minima both give the zero-concentration value of compound 4.
    for (double cmin : {0.0, -3.0}) {
        auto ctx = sorption_context(4);
        int K = 2;
        ctx->PEST.FREUNDLICH_MIN_CONC(4) = cmin;
        ctx->PEST.CONC_SOLUTION(4, K) = 0.0;
        EXPECT_EQ(FRNKD(*ctx, K), 199.52648311469966) << cmin;
    }
}

TEST(Henryk, TemperatureCorrectedCoefficient) {
    struct Case {
        double q10, expected;
    };
    // The soil at 10 degC is 10 degrees below the reference temperature, so Q10 2 halves the
    // coefficient: 4.2477e-7 / 2 = 2.1239e-7.
    for (const Case& t : {Case{1.0, 4.247738514936216e-07}, Case{2.0, 2.123869257468108e-07}}) {
        auto ctx = make_context();
        ctx->PEST.HENRY_CONST(1, 1) = 1.0e-3;
        ctx->PEST.HENRY_TEMP(1) = 20.0;
        ctx->PEST.HENRY_Q10 = t.q10;
        ctx->HYDR.SOIL_TEMPERATURE(3) = 10.0;
        ctx->PEST.STORE_SOIL_TEMP_FLAG = 1;
        int ic = 1, K = 3;
        EXPECT_EQ(HENRYK(*ctx, ic, K), t.expected);
        // Flag cleared by the call.
        EXPECT_EQ(ctx->PEST.STORE_SOIL_TEMP_FLAG, 0);
    }
}

TEST(Henryk, ProductsHaveNoGasPhaseAndClearTheFlag) {
    auto ctx = make_context();
    ctx->PEST.HENRY_CONST(1, 1) = 1.0e-3;
    ctx->PEST.HENRY_Q10 = 1.0;
    // Every product, 2 through 9, gives 0 even though compound 1 has a Henry constant.
    for (int ic = 2; ic <= 9; ++ic) {
        ctx->PEST.STORE_SOIL_TEMP_FLAG = 1;
        int c = ic, K = 2;
        EXPECT_EQ(HENRYK(*ctx, c, K), 0.0);
        EXPECT_EQ(ctx->PEST.STORE_SOIL_TEMP_FLAG, 0);
    }
}

// Surface compartment: the reduction for a surface drier than the wilting
// point, none at or above it.
TEST(Henryk, DrySurfaceReducesTheCoefficient) {
    auto base = [] {
        auto ctx = make_context();
        ctx->PEST.HENRY_CONST(1, 1) = 1.0e-3;
        ctx->PEST.HENRY_TEMP(1) = 20.0;
        ctx->PEST.HENRY_Q10 = 1.0;
        ctx->HYDR.SOIL_TEMPERATURE(1) = 10.0;
        ctx->HYDR.SOIL_TEMPERATURE(2) = 10.0;
        ctx->HYDR.WILTING_POINT(1) = 0.1;
        ctx->HYDR.FIELD_CAPACITY(1) = 0.3;
        ctx->HYDR.PF_CURVE_B = std::log(2.1) / (0.3 - 0.1);
        ctx->HYDR.PF_CURVE_A = SP_4_2 * std::exp(0.1 * ctx->HYDR.PF_CURVE_B);
        ctx->MET.AIR_TEMP = 15.0;
        return ctx;
    };
    int ic = 1, k1 = 1, k2 = 2;
    {
        auto ctx = base();
        // Compartment 2 is not the surface, and it is at the same temperature, so it gives the
        // unreduced coefficient.
        const double deep = HENRYK(*ctx, ic, k2);
        // Water contents from the wilting point upward all give the unreduced value.
        for (double theta : {0.1, 0.2, 0.3, 0.4}) {  // wilting point, between, field capacity, wetter
            ctx->HYDR.SOIL_WATER_CONTENT(1) = theta;
            EXPECT_EQ(HENRYK(*ctx, ic, k1), deep) << theta;
        }
    }
    {
        // Air-dry surface (pF 7): h below h_dry, F above SORPTION_REL_CHANGE.
        auto ctx = base();
        ctx->PEST.SORPTION_REL_CHANGE(1) = 2.0;
        ctx->HYDR.SOIL_WATER_CONTENT(1) = 0.0;
        const double deep = HENRYK(*ctx, ic, k2);
        // r is 1 / (R T 100) at the 15 degC air temperature, with the single-precision 273.15 and
        // gas constant.
        const double r = 1.0 / ((15.0 + static_cast<double>(273.15f)) * static_cast<double>(8.3143f) * 100.0);
        const double h_wp = 100.0 * std::exp(-2798.603169382733 * r);
        const double h_dry = 100.0 * std::exp(-926704.5653631247 * r);
        // Suction of pF 7, computed in single precision.
        const double psi = static_cast<double>(std::pow(10.0f, static_cast<float>(2.5 * static_cast<double>(2.8f))));
        const double h = 100.0 * std::exp(-static_cast<double>(0.17658f) * psi * r);
        // F runs linearly from 0 at h_wp to SORPTION_REL_CHANGE at h_dry, so an h below h_dry
        // makes F larger than 2.
        const double F = (h_wp - h) / (h_wp - h_dry) * 2.0;
        EXPECT_GT(F, 2.0);
        // The surface coefficient is the deep one divided by F.
        EXPECT_EQ(HENRYK(*ctx, ic, k1), deep / F);
    }
}

}  // namespace
}  // namespace tarno
