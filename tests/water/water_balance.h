// Water residual of one step, for the tests of every water-flow scheme:
// the step's water input minus runoff, canopy evaporation, soil
// evapotranspiration and percolation out of the bottom, minus the increase
// of the water stored in the snow pack, on the canopy and in the soil.
// Take a snapshot after the driver has set the step's input and before
// HYDROL; compute the residual after the water-flow scheme.
#pragma once
#include "state/context.h"

namespace tarno::test {

struct WaterSnapshot {
    double input = 0.0;  // water input of the step [cm]
    double snow = 0.0;
    double canopy = 0.0;
    double soil = 0.0;
};

inline double soil_water(const RunContext& ctx) {
    double s = 0.0;
    for (int i = 1; i <= ctx.HYDR.NCOM2; ++i) s += ctx.HYDR.SOIL_WATER_STORAGE(i);
    return s;
}

inline WaterSnapshot water_snapshot(const RunContext& ctx) {
    return {ctx.MET.PRECIPITATION, ctx.HYDR.SNOW_PACK, ctx.HYDR.CANOPY_STORAGE, soil_water(ctx)};
}

inline double water_residual(const RunContext& ctx, const WaterSnapshot& before) {
    const HydrRecord& H = ctx.HYDR;
    double out = H.RUNOFF_DEPTH + H.CANOPY_EVAPORATION + H.WATER_INFLOW(H.NCOM2 + 1);
    for (int i = 1; i <= H.NCOM2; ++i) out += H.ET_EXTRACTION(i);
    const double stored = (H.SNOW_PACK - before.snow) + (H.CANOPY_STORAGE - before.canopy) +
                          (soil_water(ctx) - before.soil);
    return before.input - out - stored;
}

}  // namespace tarno::test
