// Soil temperature of one compartment at the end of the step, relaxing from
// the stored temperature toward the air temperature with a damping that
// grows with depth, and the daily temperature amplitude at that depth.
#include <cmath>
#include <cstring>

#include "io/numeric.h"
#include "state/context.h"
#include "water/water.h"

namespace tarno {

namespace {
const double kRelaxation = static_cast<double>(0.346f);
const double kRelaxationDamping = static_cast<double>(0.027028f);
const double kAmplitudeFactor = static_cast<double>(1.173767f);
const double kAmplitudeDamping = static_cast<double>(0.099f);
const double kAmplitudeOffset = static_cast<double>(0.149558f);

// Depth of the top of compartment K; the surface compartment and the one
// below it both lie at the surface.
double top_depth(int K, double thickness_1_2) { return K == 1 ? 0.0 : sp((K - 2) * thickness_1_2); }

bool same_bits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }
}  // namespace

void SOILTP_DEPTHS(RunContext& ctx) {
    WaterWork& w = ctx.water;
    const double key = ctx.HYDR.COMP_THICKNESS(1) + ctx.HYDR.COMP_THICKNESS(2);
    for (int K = 1; K <= NCMPTS; ++K) {
        const double z = top_depth(K, key);
        w.soil_temp_relax[K] = std::exp(-(kRelaxationDamping * z));
        w.soil_temp_amplitude[K] = std::exp(-(kAmplitudeDamping * z));
    }
    w.soil_temp_key = key;
    w.soil_temp_count = NCMPTS;
}

void SOILTP(RunContext& ctx, int& K, double& T, double& A) {
    HydrRecord& hy = ctx.HYDR;
    const WaterWork& w = ctx.water;
    const double key = hy.COMP_THICKNESS(1) + hy.COMP_THICKNESS(2);
    double relax, amplitude;
    if (K >= 1 && K <= w.soil_temp_count && same_bits(key, w.soil_temp_key)) {
        relax = w.soil_temp_relax[K];
        amplitude = w.soil_temp_amplitude[K];
    } else {
        const double z = top_depth(K, key);
        relax = std::exp(-(kRelaxationDamping * z));
        amplitude = std::exp(-(kAmplitudeDamping * z));
    }

    // A temperature never set (the missing marker) starts from 0.
    if (!(hy.SOIL_TEMPERATURE(K) > -99.0)) hy.SOIL_TEMPERATURE(K) = 0.0;
    const double stored = hy.SOIL_TEMPERATURE(K);

    // The exponentials are taken in double precision.
    const double difference = (ctx.MET.AIR_TEMP - stored) * kRelaxation;
    T = stored + difference * relax * ctx.MISC.TIME_STEP;
    A = ((kAmplitudeFactor * ctx.MET.AIR_TEMP_AMPLITUDE) * amplitude) *
            ctx.MISC.TIME_STEP +
        kAmplitudeOffset;

    if (ctx.PEST.STORE_SOIL_TEMP_FLAG != 0) hy.SOIL_TEMPERATURE(K) = T;
}

void SOILTP_COLUMN(RunContext& ctx, int n) {
    HydrRecord& hy = ctx.HYDR;
    const WaterWork& w = ctx.water;
    // A grid the depth factors were not built for, a column beyond them or
    // no storing: compartment by compartment.
    if (n > w.soil_temp_count || ctx.PEST.STORE_SOIL_TEMP_FLAG == 0 ||
        !same_bits(hy.COMP_THICKNESS(1) + hy.COMP_THICKNESS(2), w.soil_temp_key)) {
        for (int K = 1; K <= n; ++K) {
            int k = K;
            double T = 0.0, A = 0.0;
            SOILTP(ctx, k, T, A);
        }
        return;
    }
    // The amplitude is not stored, so it is not formed; the temperature
    // takes the operations of SOILTP in their order, and a temperature never
    // set starts from 0 as there.
    const double air = ctx.MET.AIR_TEMP;
    const double step = ctx.MISC.TIME_STEP;
    const double* relax = w.soil_temp_relax;
    double* temp = hy.SOIL_TEMPERATURE.data();  // compartment K at K - 1
    for (int K = 1; K <= n; ++K) {
        double stored = temp[K - 1];
        if (!(stored > -99.0)) stored = 0.0;
        const double difference = (air - stored) * kRelaxation;
        temp[K - 1] = stored + difference * relax[K] * step;
    }
}

}  // namespace tarno
