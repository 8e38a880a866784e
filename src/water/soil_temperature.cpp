// Soil temperature of one compartment at the end of the step, relaxing from
// the stored temperature toward the air temperature with a damping that
// grows with depth, and the daily temperature amplitude at that depth.
#include <cmath>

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
}  // namespace

void SOILTP(RunContext& ctx, int& K, double& T, double& A) {
    HydrRecord& hy = ctx.HYDR;
    // Depth of the top of the compartment; the surface compartment and the
    // one below it both lie at the surface.
    const double z = K == 1 ? 0.0 : sp((K - 2) * (hy.COMP_THICKNESS(1) + hy.COMP_THICKNESS(2)));

    // A temperature never set (the missing marker) starts from 0.
    if (!(hy.SOIL_TEMPERATURE(K) > -99.0)) hy.SOIL_TEMPERATURE(K) = 0.0;
    const double stored = hy.SOIL_TEMPERATURE(K);

    // The exponentials are taken in double precision.
    const double difference = (ctx.MET.AIR_TEMP - stored) * kRelaxation;
    T = stored + difference * std::exp(-(kRelaxationDamping * z)) * ctx.MISC.TIME_STEP;
    A = ((kAmplitudeFactor * ctx.MET.AIR_TEMP_AMPLITUDE) * std::exp(-(kAmplitudeDamping * z))) *
            ctx.MISC.TIME_STEP +
        kAmplitudeOffset;

    if (ctx.PEST.STORE_SOIL_TEMP_FLAG != 0) hy.SOIL_TEMPERATURE(K) = T;
}

}  // namespace tarno
