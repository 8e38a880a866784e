// Water, heat, erosion and crop processes called by the driver.
#pragma once

namespace tarno {
struct RunContext;

void THCALC(RunContext& ctx);
void PLGROW(RunContext& ctx);
void HYDROL(RunContext& ctx);
void EVPOTR(RunContext& ctx);
void HYDR1(RunContext& ctx);
void HYDR2(RunContext& ctx);
void HYDR3(RunContext& ctx);
void EROSN(RunContext& ctx);
// Soil temperature T and daily amplitude A of compartment K; stores T only
// while STORE_SOIL_TEMP_FLAG is not 0.
void SOILTP(RunContext& ctx, int& K, double& T, double& A);
// Computes the depth factors of SOILTP for the grid once (they depend only on
// the thicknesses of the first two compartments); SOILTP computes them itself
// for a grid they were not built for.
void SOILTP_DEPTHS(RunContext& ctx);
// The end-of-step soil temperatures of compartments 1 to n: what n calls of
// SOILTP (K = 1 to n) store, bit for bit, in one pass over the column.
void SOILTP_COLUMN(RunContext& ctx, int n);

}  // namespace tarno
