#include "fate/resolve.h"

#include <cmath>

#include "fate/fate.h"
#include "fate/sorption.h"
#include "io/numeric.h"
#include "state/context.h"

namespace tarno {

namespace {

// Tolerances of the relative change, compared in single precision.
constexpr float kTolEndOfStep = 1.0e-15f;
constexpr float kTolApplication = 1.0e-10f;
constexpr float kTolStartOfStep = 1.0e-6f;

double henry_value(RunContext& ctx, int c, int K, HenrySource henry) {
    if (henry == HenrySource::Old) return ctx.PEST.HENRY_OLD(c, K);
    int ic = c, k = K;
    return HENRYK(ctx, ic, k);
}

// Storage factor of the equilibrium domain at the concentration that
// CONC_SOLUTION(c, K) holds now.
double storage_factor(RunContext& ctx, int c, int K, double theta, HenrySource henry) {
    const double rho = ctx.HYDR.BULK_DENSITY(K);
    const double air = ctx.HYDR.POROSITY(K) - theta;
    return theta + rho * freundlich_coefficient(ctx, c, K) * ctx.PEST.EQ_SITE_FRACTION(c, K) +
           air * henry_value(ctx, c, K, henry);
}

}  // namespace

ResolveResult resolve_equilibrium(RunContext& ctx, int c, int K, double theta, double total,
                                  HenrySource henry, float tolerance, const double* start_factor) {
    double& conc = ctx.PEST.CONC_SOLUTION(c, K);
    // The storage factor depends on the concentration alone within one
    // re-solution (HENRYK gives the same value and leaves the same state on
    // every call of a step), so it is formed again only when the
    // concentration changed. Equal concentrations have the same bits but for
    // +0 and -0, and the Freundlich coefficient at either zero is the one at
    // the minimum concentration.
    double s_conc = conc;
    double s = start_factor ? *start_factor : storage_factor(ctx, c, K, theta, henry);
    auto factor_at = [&](double x) {
        if (!(x == s_conc)) {
            s = storage_factor(ctx, c, K, theta, henry);
            s_conc = x;
        }
        return s;
    };
    ResolveResult res;
    for (;;) {
        const double prev = conc;
        const double next = theta * total / factor_at(prev);
        conc = next;
        ++res.passes;
        const float r = static_cast<float>(std::fabs(prev - next) / next);
        // A negative or not-a-number change ends the loop as well.
        if (!(r >= tolerance)) break;
        if (res.passes >= kMaxResolvePasses) break;
    }
    const double sf = factor_at(conc);
    res.total = sf * conc / theta;
    conc = theta * res.total / sf;
    return res;
}

void FRNNEU(RunContext& ctx, int& K) { resolve_end_of_step(ctx, K, nullptr); }

void resolve_end_of_step(RunContext& ctx, int K, const double* start_factor) {
    const int c = ctx.PEST.CUR_COMPOUND;
    const auto r = resolve_equilibrium(ctx, c, K, ctx.HYDR.SOIL_WATER_CONTENT(K), ctx.PEST.CONC_TOTAL_PER_WATER(c, K),
                                       HenrySource::Now, kTolEndOfStep, start_factor);
    ctx.PEST.CONC_TOTAL_PER_WATER(c, K) = r.total;
}

void VERTEIL(RunContext& ctx, int& K, double& AMOUNT) {
    const int c = ctx.PEST.CUR_COMPOUND;
    const double theta = ctx.HYDR.SOIL_WATER_CONTENT_OLD(K);
    // The total is rebuilt from the solution concentration, not read.
    const double c0 = ctx.PEST.CONC_SOLUTION(c, K);
    double total = storage_factor(ctx, c, K, theta, HenrySource::Old) * c0 / theta + AMOUNT;
    // Without a solution concentration and an amount the recorded total is
    // taken instead: its equilibrium part only, since the kinetic pool stays
    // where it is and would otherwise be counted twice.
    if (counts_as_zero(total))
        total = ctx.PEST.CONC_TOTAL_PER_WATER(c, K) - ctx.HYDR.BULK_DENSITY(K) * ctx.PEST.SORBED_NEQ(c, K) / theta;
    resolve_equilibrium(ctx, c, K, theta, total, HenrySource::Old, kTolApplication);
}

void VERTEI2(RunContext& ctx, int& K) {
    int c = ctx.PEST.CUR_COMPOUND;
    VERTEI3(ctx, c, K);
}

void VERTEI3(RunContext& ctx, int& IC, int& K) {
    const auto r = resolve_equilibrium(ctx, IC, K, ctx.HYDR.SOIL_WATER_CONTENT_OLD(K),
                                       ctx.PEST.CONC_TOTAL_PER_WATER(IC, K), HenrySource::Old, kTolStartOfStep);
    ctx.PEST.CONC_TOTAL_PER_WATER(IC, K) = r.total;
}

}  // namespace tarno
