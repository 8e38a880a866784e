// A small soil column for the tests of the water-flow schemes.
#pragma once
#include <cmath>
#include <memory>

#include "io/numeric.h"
#include "state/context.h"
#include "water/water.h"
#include "water/water_balance.h"

namespace tarno::test {

// Compartments of 0.1, 4.9 and then 5 cm at water content theta, field
// capacity 0.3, wilting point 0.1, porosity 0.45; the pF curve of
// compartment 1 as the driver sets it; daily step, 20 deg C, no surface
// runoff, no snow, scheme `module`.
inline std::unique_ptr<RunContext> column(int ncom, double theta, int module = 0) {
    auto ctx = make_context();
    HydrRecord& H = ctx->HYDR;
    H.NCOM2 = ncom;
    for (int i = 1; i <= ncom; ++i) {
        const double dx = i == 1 ? 0.1 : i == 2 ? 4.9 : 5.0;
        H.COMP_THICKNESS(i) = dx;
        H.FIELD_CAPACITY(i) = 0.3;
        H.WILTING_POINT(i) = 0.1;
        H.POROSITY(i) = 0.45;
        H.DRAINAGE_PARAMETER(i) = 0.5;
        H.SOIL_WATER_CONTENT(i) = theta;
        H.SOIL_WATER_STORAGE(i) = dx * theta;
    }
    H.PF_CURVE_B = std::log(2.1) / (0.3 - 0.1);
    H.PF_CURVE_A = SP_4_2 * std::exp(0.1 * H.PF_CURVE_B);
    H.ET_COMPARTMENTS = 3;
    H.SOIL_HYDRAULICS_MODULE = module;
    H.RUNOFF_FLAG = 0;
    ctx->MET.SNOW_MELT_COEFF = 0.0;
    ctx->MET.AIR_TEMP = 20.0;
    ctx->MET.REL_HUMIDITY = 0.0;  // no soil evaporation unless a test sets it
    ctx->MISC.TIME_STEP = 1.0;
    return ctx;
}

// Rain of the step through HYDROL (a fifth into WATER_INFLOW(1) for the
// capacity schemes), then the scheme; returns the water residual.
inline double rain_step(RunContext& ctx, double rain, void (*scheme)(RunContext&)) {
    ctx.MET.PRECIPITATION = rain;
    ctx.MET.STEP_WATER_INPUT = rain;
    const auto before = water_snapshot(ctx);
    HYDROL(ctx);
    scheme(ctx);
    return water_residual(ctx, before);
}

}  // namespace tarno::test
