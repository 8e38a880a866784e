#include "fate/factors.h"

#include <cmath>
#include <cstdint>
#include <cstring>

#include "io/numeric.h"
#include "state/context.h"
#include "water/water.h"

namespace tarno {

namespace {
constexpr float kPi = 3.14159f;
constexpr int kCyclePoints = 240;  // one day sampled every 0.1 h
constexpr int kLastAmplitudeStep = 250;

// True when the high-order word of x, read as a signed integer, is not
// positive: x at or below 0 (denormals below the high word included).
bool not_above_zero(double x) {
    std::uint64_t bits;
    std::memcpy(&bits, &x, sizeof bits);
    return static_cast<std::int32_t>(bits >> 32) <= 0;
}
}  // namespace

double Q10WRT(double Q10, float T) {
    const float e = 0.1f * T;
    if (counts_as_zero(Q10)) return 1.0;
    return std::pow(Q10, static_cast<double>(e));
}

void INITDAYV(RunContext& ctx) {
    auto& F = ctx.VAR.DIURNAL_FACTOR;
    // The sines of the points of the day, the same for every entry.
    double sines[kCyclePoints + 1];
    for (int i = 1; i <= kCyclePoints; ++i)
        sines[i] = std::sin(static_cast<double>(i * 2) * static_cast<double>(kPi) / kCyclePoints);

    // The entries depend only on the Q10 value: each distinct value (bit for
    // bit) is built once and copied to the other pathways that have it.
    struct Built {
        double q10;
        int c, j;
    };
    Built built[NCOMPOUNDS * 5];
    int nbuilt = 0;

    for (int c = 1; c <= NCOMPOUNDS; ++c) {
        if (ctx.MISC.KD_FLAG(c) < 0) continue;
        for (int j = 1; j <= PATHWAY_COUNT[c]; ++j) {
            const double q10 = ctx.PEST.TRANSF_Q10(c, j);
            F(0, c, j) = 1.0f;
            const Built* same = nullptr;
            for (int b = 0; b < nbuilt; ++b)
                if (std::memcmp(&built[b].q10, &q10, sizeof q10) == 0) same = &built[b];
            if (same) {
                for (int k = 1; k <= kLastAmplitudeStep; ++k) F(k, c, j) = F(k, same->c, same->j);
                continue;
            }
            if (counts_as_zero(q10)) {
                // Every power is 1: the sum is 240 exactly and the mean 1.
                for (int k = 1; k <= kLastAmplitudeStep; ++k) F(k, c, j) = 1.0f;
            } else {
                const double divisor = Q10WRT(q10, 0.0f);
                for (int k = 1; k <= kLastAmplitudeStep; ++k) {
                    const float a = static_cast<float>(k) * 0.1f;
                    float s = 0.0f;
                    for (int i = 1; i <= kCyclePoints; ++i) {
                        const float t = static_cast<float>(static_cast<double>(a) * sines[i]);
                        // Q10WRT(q10, t) for a Q10 that is not 0.
                        const float e = 0.1f * t;
                        s = static_cast<float>(static_cast<double>(s) + std::pow(q10, static_cast<double>(e)));
                    }
                    const float m = s / static_cast<float>(kCyclePoints);
                    F(k, c, j) = static_cast<float>(static_cast<double>(m) / divisor);
                }
            }
            built[nbuilt++] = {q10, c, j};
        }
    }
    ctx.PEST.CUR_COMPOUND = 1;
    ctx.PEST.CUR_PATHWAY = 1;
}

double DAYVAR(RunContext& ctx, double A, int IC, int J) {
    if (ctx.MISC.HOURLY_WEATHER != 0) return 1.0;
    const auto& F = ctx.VAR.DIURNAL_FACTOR;
    const double x = 10.0 * (0.5 * A);
    // A negative (or undefined) amplitude takes the first entry, an amplitude
    // beyond the table its last one.
    if (!(x > 0.0)) return F(0, IC, J);
    if (x >= kLastAmplitudeStep) return F(kLastAmplitudeStep, IC, J);
    const int k = static_cast<int>(x);
    const float phi = static_cast<float>(x - k);
    return F(k, IC, J) + phi * (F(k + 1, IC, J) - F(k, IC, J));
}

double temperature_factor(RunContext& ctx, int c, int j, double T, double A, PowMemo& pow) {
    const float e = static_cast<float>((T - ctx.PEST.TRANSF_TEMP(c, j)) * 0.1);
    const double q10 = ctx.PEST.TRANSF_Q10(c, j);
    double f = counts_as_zero(q10) ? 0.0 : pow(q10, static_cast<double>(e));
    f *= DAYVAR(ctx, A, c, j);
    if (not_above_zero(T)) return 0.0;  // no transformation in frozen soil
    return f;
}

double Q10RUL(RunContext& ctx, int& K) {
    double T = 0.0, A = 0.0;
    SOILTP(ctx, K, T, A);
    PowMemo pow;
    return temperature_factor(ctx, ctx.PEST.CUR_COMPOUND, ctx.PEST.CUR_PATHWAY, T, A, pow);
}

double moisture_factor(const RunContext& ctx, int c, int j, int K, PowMemo& pow) {
    const auto& P = ctx.PEST;
    const double expo = P.TRANSF_MOIST_EXP(c, j);
    // An exponent of 0 (also of a switched-off pathway with no reference
    // moisture) gives 1 without forming the power.
    if (counts_as_zero(expo)) return 1.0;
    const double theta = ctx.HYDR.SOIL_WATER_CONTENT(K);
    double base;
    if (P.TRANSF_MOIST_REL(c, j) > 0.0)
        base = 100.0 * theta / (ctx.HYDR.FIELD_CAPACITY(K) * P.TRANSF_MOIST_REL(c, j));
    else
        base = 100.0 * theta / P.TRANSF_MOIST_ABS(c, j);
    return pow(base, expo);
}

double FMOI(RunContext& ctx, int& K) {
    PowMemo pow;
    return moisture_factor(ctx, ctx.PEST.CUR_COMPOUND, ctx.PEST.CUR_PATHWAY, K, pow);
}

}  // namespace tarno
