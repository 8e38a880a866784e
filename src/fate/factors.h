// Temperature and moisture factors of transformation, for compound
// CUR_COMPOUND and pathway CUR_PATHWAY in one compartment.
#pragma once

namespace tarno {
struct RunContext;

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

}  // namespace tarno
