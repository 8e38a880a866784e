#include "fate/sorption.h"

#include <cmath>

#include "io/numeric.h"
#include "state/context.h"
#include "water/water.h"

namespace tarno {

namespace {
const double SP_2_8 = static_cast<double>(2.8f);
const double SP_0_17658 = static_cast<double>(0.17658f);
// 0.17658 x 10^4.2 and 0.17658 x 10^6.72: the suction terms of the soil-air
// humidity at the wilting point and in air-dry soil.
constexpr double kSuctionWiltingPoint = 2798.603169382733;
constexpr double kSuctionAirDry = 926704.5653631247;
}  // namespace

namespace {
// Minimum solution concentration of compound c's isotherm [ug/L]. A minimum
// of 0 or below would give 0/0 at concentration 0: the smallest minimum the
// input admits is taken instead.
double minimum_concentration(const PestRecord& P, int c) {
    const double cmin = P.FREUNDLICH_MIN_CONC(c);
    return cmin > 0.0 ? cmin : SP_1E_20;
}

// The coefficient is constant at and below the minimum, C taken in ug/L.
bool at_or_below_minimum(double cmin, double C) { return cmin >= 1.0e9 * C; }
}  // namespace

double freundlich_coefficient(const RunContext& ctx, int c, int K) {
    const auto& P = ctx.PEST;
    const double C = P.CONC_SOLUTION(c, K);
    const double e = P.FREUNDLICH_EXP(c, K);
    const double cmin = minimum_concentration(P, c);
    double kf;
    // Linear sorption: pow(base, 1) is base itself, without the call.
    if (at_or_below_minimum(cmin, C)) {
        const double base = SP_0_001 * cmin;  // ug/L to mg/L
        kf = P.KD(c, K) * (e == 1.0 ? base : std::pow(base, e)) / base;
    } else {
        const double base = 1.0e6 * C;  // g/cm3 to mg/L
        kf = P.KD(c, K) * (e == 1.0 ? base : std::pow(base, e)) / base;
    }
    return kf / P.EQ_SITE_FRACTION(c, K);
}

double freundlich_local_exponent(const RunContext& ctx, int c, int K) {
    const auto& P = ctx.PEST;
    return at_or_below_minimum(minimum_concentration(P, c), P.CONC_SOLUTION(c, K)) ? 1.0 : P.FREUNDLICH_EXP(c, K);
}

double FRNKD(RunContext& ctx, int& K) { return freundlich_coefficient(ctx, ctx.PEST.CUR_COMPOUND, K); }

double HENRYK(RunContext& ctx, int& IC, int& K) {
    auto& P = ctx.PEST;
    P.STORE_SOIL_TEMP_FLAG = 0;
    if (IC != 1) return 0.0;

    double T = 0.0, A = 0.0;
    SOILTP(ctx, K, T, A);
    return henry_at_temperature(ctx, IC, K, T);
}

double henry_at_temperature(const RunContext& ctx, int IC, int K, double T) {
    if (IC != 1) return 0.0;
    const auto& P = ctx.PEST;
    // pow(1, y) is 1 for every y: a Q10 of 1 needs no call.
    const double q = P.HENRY_Q10 == 1.0 ? 1.0 : std::pow(P.HENRY_Q10, 0.1 * (T - P.HENRY_TEMP(1)));
    const double H = q * P.HENRY_CONST(1, 1);
    double kh = H / ((T + SP_273_15) * SP_8_3143);

    if (K == 1) {
        // A surface drier than the wilting point holds the vapour back.
        const auto& W = ctx.HYDR;
        const double theta = W.SOIL_WATER_CONTENT(1);
        const double wp = W.WILTING_POINT(1);
        const double fc = W.FIELD_CAPACITY(1);
        float pf;
        if (theta < wp)
            pf = static_cast<float>((2.5 - theta / wp) * SP_2_8);
        else if (theta >= fc)
            pf = 2.0f;
        else
            pf = static_cast<float>(W.PF_CURVE_A * std::exp(-W.PF_CURVE_B * theta));
        const float psi = std::pow(10.0f, pf);
        const double r = 1.0 / ((ctx.MET.AIR_TEMP + SP_273_15) * SP_8_3143 * 100.0);
        const double h = 100.0 * std::exp(-SP_0_17658 * static_cast<double>(psi) * r);
        const double h_wp = 100.0 * std::exp(-kSuctionWiltingPoint * r);
        const double h_dry = 100.0 * std::exp(-kSuctionAirDry * r);
        double F = (h_wp - h) / (h_wp - h_dry) * P.SORPTION_REL_CHANGE(IC);
        if (F < 1.0) F = 1.0;
        kh = kh / F;
    }
    return kh;
}

}  // namespace tarno
