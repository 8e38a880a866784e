// A small soil column in the state the end-of-step update leaves it, for the
// tests of application, tillage, crop surface and the driver's in-step work.
#pragma once
#include <cmath>
#include <memory>

#include "fate/sorption.h"
#include "state/context.h"

namespace tarno::test {

// Compartments of 0.1 (single precision, as the grid makes it), 4.9 and
// then 5 cm; water content theta at the start and end of the step,
// porosity 0.45, bulk density 1.5; compound 1 and product A1 (compound 2)
// present with KD `kd`, Freundlich exponent `exponent`, all sites in
// equilibrium; compound 1 with a Henry coefficient `henry` in HENRY_OLD
// (the one the start-of-step state goes with) and none from HENRYK; 10 deg C
// in the soil and the air; no pesticide; a daily step.
inline std::unique_ptr<RunContext> fate_column(int ncom, double theta = 0.25, double kd = 1.0,
                                               double exponent = 1.0, double henry = 0.0) {
    auto ctx = make_context();
    auto& H = ctx->HYDR;
    auto& P = ctx->PEST;
    H.NCOM2 = ncom;
    P.KD.fill(0.0);
    P.CONC_TOTAL_PER_WATER.fill(0.0);
    for (int K = 1; K <= ncom; ++K) {
        H.COMP_THICKNESS(K) = K == 1 ? static_cast<double>(0.1f) : K == 2 ? 5.0 - static_cast<double>(0.1f) : 5.0;
        H.SOIL_WATER_CONTENT(K) = theta;
        H.SOIL_WATER_CONTENT_OLD(K) = theta;
        H.POROSITY(K) = 0.45;
        H.BULK_DENSITY(K) = 1.5;
        H.FIELD_CAPACITY(K) = 0.3;
        H.WILTING_POINT(K) = 0.1;
        H.SOIL_TEMPERATURE(K) = 10.0;
        for (int c = 1; c <= 2; ++c) {
            P.KD(c, K) = kd;
            P.KD_START(c, K) = kd;
            P.FREUNDLICH_EXP(c, K) = exponent;
            P.EQ_SITE_FRACTION(c, K) = 1.0;
        }
        for (int c = 3; c <= NCOMPOUNDS; ++c) P.EQ_SITE_FRACTION(c, K) = 1.0;
        P.HENRY_OLD(1, K) = henry;
    }
    P.HENRY_Q10 = 2.0;
    P.HENRY_TEMP(1) = 20.0;
    P.SORPTION_REL_CHANGE(1) = 1.0;
    ctx->MISC.KD_FLAG(1) = 0;
    ctx->MISC.KD_FLAG(2) = 0;
    ctx->MET.AIR_TEMP = 10.0;
    ctx->MISC.TIME_STEP = 1.0;
    ctx->MISC.STEP_END_HOUR = 24;
    return ctx;
}

// Equilibrium storage of compound c in compartment K per unit of solution
// concentration, with the start-of-step water content and HENRY_OLD.
inline double storage_old(const RunContext& ctx, int c, int K) {
    const auto& H = ctx.HYDR;
    const double theta = H.SOIL_WATER_CONTENT_OLD(K);
    return theta + H.BULK_DENSITY(K) * freundlich_coefficient(ctx, c, K) * ctx.PEST.EQ_SITE_FRACTION(c, K) +
           (H.POROSITY(K) - theta) * ctx.PEST.HENRY_OLD(c, K);
}

// Amount of compound c in compartment K [g/cm2] as the start-of-step state
// holds it: solution with its equilibrium storage, plus the kinetic pool.
inline double amount(const RunContext& ctx, int c, int K) {
    const auto& H = ctx.HYDR;
    return (storage_old(ctx, c, K) * ctx.PEST.CONC_SOLUTION(c, K) +
            H.BULK_DENSITY(K) * ctx.PEST.SORBED_NEQ(c, K)) *
           H.COMP_THICKNESS(K);
}

// Amount of compound c in compartments 1..n from the recorded totals.
inline double recorded_amount(const RunContext& ctx, int c, int n) {
    double m = 0.0;
    for (int K = 1; K <= n; ++K)
        m += ctx.PEST.CONC_TOTAL_PER_WATER(c, K) * ctx.HYDR.SOIL_WATER_CONTENT_OLD(K) * ctx.HYDR.COMP_THICKNESS(K);
    return m;
}

// Sets compound c of compartment K in equilibrium at solution concentration
// `conc` with kinetic pool `neq` [g/g].
inline void set_state(RunContext& ctx, int c, int K, double conc, double neq = 0.0) {
    auto& P = ctx.PEST;
    const auto& H = ctx.HYDR;
    P.CONC_SOLUTION(c, K) = conc;
    P.CONC_SOLUTION_NEW(c, K) = conc;
    P.SORBED_NEQ(c, K) = neq;
    P.CONC_TOTAL_PER_WATER(c, K) =
        storage_old(ctx, c, K) * conc / H.SOIL_WATER_CONTENT_OLD(K) + H.BULK_DENSITY(K) * neq / H.SOIL_WATER_CONTENT_OLD(K);
}

}  // namespace tarno::test
