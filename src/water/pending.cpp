// Routines not built yet: each does nothing until its own work lands.
#include "driver/context.h"
#include "water/water.h"

namespace tarno {

// Crop, soil temperature, erosion, water retention.
void THCALC(RunContext&) {}

void PLGROW(RunContext&) {}

void EROSN(RunContext&) {}

// Until the soil temperature is computed, a query returns the stored value.
void SOILTP(RunContext& ctx, int& K, double& T, double& A) {
    T = ctx.HYDR.SOIL_TEMPERATURE(K);
    A = 0.0;
}

}  // namespace tarno
