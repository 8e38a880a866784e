// Speed of the transport step: one step of the applied substance (gas phase,
// two transformation pathways, dispersion lengths, uptake) over a column of
// 400 compartments, with Freundlich sorption (exponent 0.9) and with linear
// sorption. Target: about 500 instructions per compartment.
#include <benchmark/benchmark.h>

#include <cmath>

#include "fate/fate.h"
#include "io/numeric.h"
#include "state/context.h"

namespace {

using namespace tarno;

// Compartment 1 is 0.1 cm and compartment 2 is 4.9 cm, so together they make one 5 cm layer; all
// the others are 5 cm. The water content rises by 0.0001 per compartment, from 0.2501 to 0.29.
// Only the first 20 compartments, the root zone set below, lose water to evapotranspiration.
std::unique_ptr<RunContext> column(int n, double freundlich_exp) {
    auto ctx = make_context();
    auto& W = ctx->HYDR;
    auto& P = ctx->PEST;
    W.NCOM2 = n;
    for (int K = 1; K <= n; ++K) {
        const double dx = K == 1 ? 0.1 : K == 2 ? 4.9 : 5.0;
        const double th = 0.25 + 0.0001 * K;
        W.COMP_THICKNESS(K) = dx;
        W.SOIL_WATER_CONTENT(K) = th;
        W.SOIL_WATER_CONTENT_OLD(K) = th;
        W.SOIL_WATER_STORAGE(K) = th * dx;
        W.POROSITY(K) = 0.45;
        W.BULK_DENSITY(K) = 1.5;
        W.FIELD_CAPACITY(K) = 0.3;
        W.WILTING_POINT(K) = 0.1;
        W.SOIL_TEMPERATURE(K) = 12.0;
        W.PORE_WATER_VELOCITY(K) = 0.4;
        W.DISPERSION_LENGTH(K) = 5.0;
        W.ET_EXTRACTION(K) = K <= 20 ? 0.01 : 0.0;
        P.DISPERSION_COEFF(K) = 0.0;
        P.KD(1, K) = 0.5;
        P.FREUNDLICH_EXP(1, K) = freundlich_exp;
        P.EQ_SITE_FRACTION(1, K) = 1.0;
        P.PLANT_UPTAKE_FACTOR_COMP(1, K) = 0.5;
        // Only pathways 1 and 2 have a rate (0.03); pathways 3 to 5 stay at zero.
        for (int j = 1; j <= 5; ++j) P.TRANSF_RATE(1, j, K) = j <= 2 ? 0.03 : 0.0;
        P.CONC_SOLUTION(1, K) = 1.0e-7 * std::exp(-0.05 * K);
        P.CONC_AFTER_NEQ(1, K) = P.CONC_SOLUTION(1, K);
        P.CONC_TOTAL_PER_WATER(1, K) = 2.0 * P.CONC_SOLUTION(1, K);
    }
    for (int j = 1; j <= 2; ++j) {
        P.TRANSF_Q10(1, j) = 2.58;
        P.TRANSF_TEMP(1, j) = 20.0;
        P.TRANSF_MOIST_EXP(1, j) = 0.7;
        P.TRANSF_MOIST_REL(1, j) = 100.0;
    }
    // These are set for every compound, although only compound 1 has values in the compartments.
    for (int c = 1; c <= NCOMPOUNDS; ++c) {
        P.FREUNDLICH_MIN_CONC(c) = 1.0e-20;
        P.MOLAR_MASS(c) = 100.0;
        P.SORBED_PHASE_DEGRADATION(c) = 1.0;
    }
    // B = ln(2.1) / 0.2, about 3.71, and A scales SP_4_2 by exp(0.1 x B), about 1.449.
    W.PF_CURVE_B = std::log(2.1) / (0.3 - 0.1);
    W.PF_CURVE_A = SP_4_2 * std::exp(0.1 * W.PF_CURVE_B);
    P.HENRY_CONST(1, 1) = 2.4;
    P.HENRY_Q10 = 1.0;
    P.HENRY_TEMP(1) = 20.0;
    // 0.43 times the 86400 seconds of a day, which is 37152.
    P.DIFF_COEFF_AIR = 0.43 * 86400.0;
    P.VOLAT_LAYER_DEPTH = 0.1;
    P.CUR_COMPOUND = 1;
    ctx->MET.AIR_TEMP = 12.0;
    ctx->MISC.TIME_STEP = 1.0;
    ctx->MISC.HOURLY_WEATHER = 1;
    ctx->MISC.DPFLAG = 1;
    ctx->CROP.ROOT_ZONE_COMPARTMENT = 20;
    return ctx;
}

// The column is built once, outside the timed loop, so only SLPEST is timed. DoNotOptimize on the
// deepest compartment's new concentration keeps the step's result in use.
void run_steps(benchmark::State& state, double freundlich_exp) {
    auto ctx = column(400, freundlich_exp);
    for (auto _ : state) {
        SLPEST(*ctx);
        benchmark::DoNotOptimize(ctx->PEST.CONC_SOLUTION_NEW(1, 400));
    }
    // Counting compartments makes the reported rate compartments per second.
    state.SetItemsProcessed(state.iterations() * 400);  // compartments
}

void BM_TransportStep400(benchmark::State& state) { run_steps(state, SP_0_9); }
BENCHMARK(BM_TransportStep400);

// Exponent 1.0 gives the linear-sorption case for comparison with the 0.9 run above.
void BM_TransportStep400Linear(benchmark::State& state) { run_steps(state, 1.0); }
BENCHMARK(BM_TransportStep400Linear);

}  // namespace
