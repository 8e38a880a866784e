// Temperature and moisture factors of transformation, for compound
// CUR_COMPOUND and pathway CUR_PATHWAY in one compartment.
#pragma once
#include <bit>
#include <cmath>
#include <cstdint>

namespace tarno {
struct RunContext;

// The last power formed, kept for the next call: pow is a pure function, so
// arguments equal bit for bit give the same result bit for bit. Pathways
// that share their moisture or temperature parameters form the power once.
class PowMemo {
public:
    double operator()(double x, double y) {
        const std::uint64_t bx = std::bit_cast<std::uint64_t>(x);
        const std::uint64_t by = std::bit_cast<std::uint64_t>(y);
        if (!valid_ || bx != x_ || by != y_) {
            r_ = std::pow(x, y);
            x_ = bx;
            y_ = by;
            valid_ = true;
        }
        return r_;
    }

private:
    std::uint64_t x_ = 0, y_ = 0;
    double r_ = 0.0;
    bool valid_ = false;
};

// Q10 power Q10^(T/10) of a single-precision temperature difference T; 1 for a
// Q10 of 0.
double Q10WRT(double Q10, float T);
// Builds DIURNAL_FACTOR, the mean daily factor of a sine-shaped temperature
// cycle by amplitude step, for every present compound and its pathways.
void INITDAYV(RunContext& ctx);
// Daily-cycle factor of amplitude A [degC] for compound IC, pathway J.
double DAYVAR(RunContext& ctx, double A, int IC, int J);
// Temperature factor in compartment K; 0 in frozen soil and for a pathway
// that is switched off.
double Q10RUL(RunContext& ctx, int& K);
// Moisture factor in compartment K.
double FMOI(RunContext& ctx, int& K);

// Q10RUL of compound c, pathway j at the soil temperature T and daily
// amplitude A that SOILTP gave for the compartment.
double temperature_factor(RunContext& ctx, int c, int j, double T, double A, PowMemo& pow);
// FMOI of compound c, pathway j in compartment K.
double moisture_factor(const RunContext& ctx, int c, int j, int K, PowMemo& pow);

}  // namespace tarno
