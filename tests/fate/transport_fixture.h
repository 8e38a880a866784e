// A soil column for the tests of the transport step, an end-of-step update of
// its own, and each compound's mass identity of a step computed here, apart
// from the balance routine of the reports.
#pragma once
#include <cmath>
#include <initializer_list>
#include <memory>

#include "fate/fate.h"
#include "fate/sorption.h"
#include "state/context.h"

namespace tarno::test {

// Compartments of the given thicknesses; water content 0.3 at start and end
// of the step, porosity 0.3 (no air), bulk density 1.5; no sorption (KD 0,
// exponent 1, all sites in equilibrium), no Henry coefficient, no flow, no
// dispersion (coefficients given), no transformation; soil and air at 20 C,
// hourly weather (no daily temperature cycle); molar masses 100; daily step.
inline std::unique_ptr<RunContext> transport_column(std::initializer_list<double> thickness) {
    auto ctx = make_context();
    auto& W = ctx->HYDR;
    auto& P = ctx->PEST;
    W.NCOM2 = static_cast<int>(thickness.size());
    int K = 0;
    for (double dx : thickness) {
        ++K;
        W.COMP_THICKNESS(K) = dx;
        W.SOIL_WATER_CONTENT(K) = 0.3;
        W.SOIL_WATER_CONTENT_OLD(K) = 0.3;
        W.SOIL_WATER_STORAGE(K) = 0.3 * dx;
        W.POROSITY(K) = 0.3;
        W.BULK_DENSITY(K) = 1.5;
        W.FIELD_CAPACITY(K) = 0.3;
        W.WILTING_POINT(K) = 0.1;
        W.SOIL_TEMPERATURE(K) = 20.0;
        P.DISPERSION_COEFF(K) = 0.0;
        W.DISPERSION_LENGTH(K) = 0.0;
        for (int c = 1; c <= NCOMPOUNDS; ++c) {
            P.FREUNDLICH_EXP(c, K) = 1.0;
            P.EQ_SITE_FRACTION(c, K) = 1.0;
            P.KD(c, K) = 0.0;
            for (int j = 1; j <= 5; ++j) P.TRANSF_RATE(c, j, K) = 0.0;
        }
    }
    W.PF_CURVE_B = std::log(2.1) / (0.3 - 0.1);
    W.PF_CURVE_A = SP_4_2 * std::exp(0.1 * W.PF_CURVE_B);
    for (int c = 1; c <= NCOMPOUNDS; ++c) {
        P.FREUNDLICH_MIN_CONC(c) = 1.0e-20;
        P.MOLAR_MASS(c) = 100.0;
        P.SORBED_PHASE_DEGRADATION(c) = 1.0;
    }
    P.HENRY_Q10 = 1.0;
    P.HENRY_TEMP(1) = 20.0;
    P.DIFF_COEFF_AIR = 0.43;
    P.VOLAT_LAYER_DEPTH = 0.1;
    ctx->MET.AIR_TEMP = 20.0;
    ctx->MISC.TIME_STEP = 1.0;
    ctx->MISC.HOURLY_WEATHER = 1;
    ctx->MISC.DPFLAG = 0;
    ctx->CROP.ROOT_ZONE_COMPARTMENT = 2;
    return ctx;
}

inline std::unique_ptr<RunContext> uniform_column(int n, double dx) {
    auto ctx = transport_column({dx});
    ctx->HYDR.NCOM2 = n;
    for (int K = 2; K <= n; ++K) {
        auto& W = ctx->HYDR;
        W.COMP_THICKNESS(K) = dx;
        W.SOIL_WATER_CONTENT(K) = W.SOIL_WATER_CONTENT_OLD(K) = 0.3;
        W.SOIL_WATER_STORAGE(K) = 0.3 * dx;
        W.POROSITY(K) = 0.3;
        W.BULK_DENSITY(K) = 1.5;
        W.FIELD_CAPACITY(K) = 0.3;
        W.WILTING_POINT(K) = 0.1;
        W.SOIL_TEMPERATURE(K) = 20.0;
        ctx->PEST.DISPERSION_COEFF(K) = 0.0;
        W.DISPERSION_LENGTH(K) = 0.0;
        for (int c = 1; c <= NCOMPOUNDS; ++c) {
            ctx->PEST.FREUNDLICH_EXP(c, K) = 1.0;
            ctx->PEST.EQ_SITE_FRACTION(c, K) = 1.0;
            ctx->PEST.KD(c, K) = 0.0;
            for (int j = 1; j <= 5; ++j) ctx->PEST.TRANSF_RATE(c, j, K) = 0.0;
        }
    }
    return ctx;
}

// Henry coefficient of compound c in K as the transport step sees it.
inline double henry(RunContext& ctx, int c, int K) {
    int ic = c, k = K;
    return HENRYK(ctx, ic, k);
}

// Sets the start-of-step state of compound c in K: solution concentration C,
// kinetic pool S and the total per water that belongs to them.
inline void set_start(RunContext& ctx, int c, int K, double C, double S = 0.0) {
    auto& P = ctx.PEST;
    const auto& W = ctx.HYDR;
    P.CONC_SOLUTION(c, K) = C;
    P.SORBED_NEQ(c, K) = S;
    const double th = W.SOIL_WATER_CONTENT_OLD(K);
    const double ro = th + freundlich_coefficient(ctx, c, K) * P.EQ_SITE_FRACTION(c, K) * W.BULK_DENSITY(K) +
                      (W.POROSITY(K) - th) * P.HENRY_OLD(c, K);
    P.CONC_TOTAL_PER_WATER(c, K) = (ro * C + W.BULK_DENSITY(K) * S) / th;
}

// The end-of-step concentrations of compound c become the start of the next
// step (linear sorption: no re-solution needed); the water content of the
// end of the step becomes the start water content.
inline void next_step(RunContext& ctx, int c) {
    auto& P = ctx.PEST;
    for (int K = 1; K <= ctx.HYDR.NCOM2; ++K) {
        P.HENRY_OLD(c, K) = henry(ctx, c, K);
        const double th = ctx.HYDR.SOIL_WATER_CONTENT(K);
        ctx.HYDR.SOIL_WATER_CONTENT_OLD(K) = th;
        set_start(ctx, c, K, P.CONC_SOLUTION_NEW(c, K), P.SORBED_NEQ(c, K));
    }
}

// Amount of compound c in the column at the start of the step [g/cm2].
inline double start_amount(const RunContext& ctx, int c) {
    double m = 0.0;
    for (int K = 1; K <= ctx.HYDR.NCOM2; ++K)
        m += ctx.HYDR.SOIL_WATER_CONTENT_OLD(K) * ctx.PEST.CONC_TOTAL_PER_WATER(c, K) * ctx.HYDR.COMP_THICKNESS(K);
    return m;
}

// Amount at the end of the step: solution, equilibrium sites (coefficient at
// the start-of-step concentration), vapour in the air-filled pores (never
// negative), kinetic pool.
inline double end_amount(RunContext& ctx, int c) {
    const auto& W = ctx.HYDR;
    const auto& P = ctx.PEST;
    double m = 0.0;
    for (int K = 1; K <= W.NCOM2; ++K) {
        const double th = W.SOIL_WATER_CONTENT(K);
        double air = W.POROSITY(K) - th;
        if (air < 0.0) air = 0.0;
        const double r = th + freundlich_coefficient(ctx, c, K) * P.EQ_SITE_FRACTION(c, K) * W.BULK_DENSITY(K) +
                         henry(ctx, c, K) * air;
        m += (r * P.CONC_SOLUTION_NEW(c, K) + W.BULK_DENSITY(K) * P.SORBED_NEQ(c, K)) * W.COMP_THICKNESS(K);
    }
    return m;
}

// Mass identity of compound c over the step just taken [g/cm2]:
//   end = start + formation - transformation - runoff - erosion - leaching
//         - uptake + volatilisation (negative) + wash-off input.
// Transformation is the equilibrium-domain part only: the kinetic part
// (NEQ_DEGR) is a difference of the step's own storages and would hide any
// error; tests that use the identity keep the kinetic pool free of
// transformation and of a gas phase.
inline double mass_residual(RunContext& ctx, int c, double start) {
    const auto& P = ctx.PEST;
    const double dt = ctx.MISC.TIME_STEP;
    const int N = ctx.HYDR.NCOM2;
    double formed = 0.0, eq_degr = 0.0;
    for (int K = 1; K <= N; ++K) {
        formed += P.SOURCE_FLUX(c, K);
        eq_degr += P.EQ_DEGR(c, K);
    }
    const double volat = c == 1 ? P.VOLAT_FLUX(1) : 0.0;
    const double expected = start + dt * formed - dt * eq_degr - dt * (P.RUNOFF_LOSS(c) + P.EROSION_LOSS(c)) -
                            dt * P.ADV_FLUX(c, N) - P.TOT_PLANT_UPTAKE(c) + volat + P.SURF_INPUT(c);
    return end_amount(ctx, c) - expected;
}

}  // namespace tarno::test
