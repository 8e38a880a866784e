// Partition coefficients of a compound in one compartment: the Freundlich
// sorption coefficient at the current solution concentration and the
// dimensionless Henry coefficient at the current soil temperature.
#pragma once

namespace tarno {
struct RunContext;

// Freundlich coefficient of all sorption sites [cm3/g] of compound CUR_COMPOUND
// in compartment K, at that compound's CONC_SOLUTION(., K).
double FRNKD(RunContext& ctx, int& K);

// The same coefficient for an explicit compound c (FRNKD serves CUR_COMPOUND).
double freundlich_coefficient(const RunContext& ctx, int c, int K);

// Exponent of the sorbed amount Kf(C) x C in the concentration at compound
// c's CONC_SOLUTION(c, K): the Freundlich exponent above the isotherm's
// minimum concentration, 1 at or below it, where the coefficient is constant.
double freundlich_local_exponent(const RunContext& ctx, int c, int K);

// Dimensionless Henry coefficient of compound IC in compartment K; 0 for the
// products. Clears STORE_SOIL_TEMP_FLAG on every call, so the soil
// temperature it asks for is not stored.
double HENRYK(RunContext& ctx, int& IC, int& K);

// HENRYK at a soil temperature T [degC] the caller has already queried.
double henry_at_temperature(const RunContext& ctx, int IC, int K, double T);

}  // namespace tarno
