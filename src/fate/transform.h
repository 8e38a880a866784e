// Transformation of the compound in CUR_COMPOUND and formation of its
// products: total first-order rates in the equilibrium and kinetic domains of
// one compartment, and formation rates from the precursors of the fixed
// transformation network. The factors of each pathway are evaluated with
// CUR_PATHWAY set to it.
#pragma once
#include <span>

namespace tarno {
struct RunContext;

// Total transformation rate [1/d] of CUR_COMPOUND in the equilibrium domain of
// compartment L, with the soil-surface photolysis of the applied substance in
// compartment 1. Leaves CUR_PATHWAY at 6.
double TRANSFORM(RunContext& ctx, int L);
// Total transformation rate [1/d] of CUR_COMPOUND in the kinetic domain of
// compartment L. Leaves CUR_PATHWAY at 6.
double TRANSFORM_NEQ(RunContext& ctx, int L);
// Which pathways j = 2..5 of a compound have the moisture or the temperature
// factor of pathway j-1 in every compartment: their parameters are equal bit
// for bit (and, for the temperature, no daily cycle tells the pathways apart).
struct PathwayPlan {
    bool same_moisture[6] = {};
    bool same_temperature[6] = {};
};
PathwayPlan pathway_plan(const RunContext& ctx, int c);

// TRANSFORM and TRANSFORM_NEQ of CUR_COMPOUND at the soil temperature T and
// amplitude A that SOILTP gives for compartment L while the temperatures are
// not stored (every pathway's factor would query the same), with the plan of
// CUR_COMPOUND. Leave CUR_PATHWAY at 6.
double transform_rate(RunContext& ctx, int L, double T, double A, const PathwayPlan& plan);
double transform_rate_neq(RunContext& ctx, int L, double T, double A, const PathwayPlan& plan);
// The plans of compound c and of each precursor that forms it, in of[1..9].
struct StepPlans {
    PathwayPlan of[10];
};
void plan_compound_and_precursors(const RunContext& ctx, int c, StepPlans& plans);
// SOURCE and SOURC_NEQ of CUR_COMPOUND at the soil temperature T and
// amplitude A SOILTP gives for compartment L while the temperatures are not
// stored; source_neq_at with the plans of CUR_COMPOUND's precursors. Where
// `fm` and `fq` are given, source_neq_at leaves in them the moisture and
// temperature factor of each formation term (in the order of
// formation_terms), and source_at takes them from there instead of forming
// them again.
double source_at(RunContext& ctx, int L, double T, double A, const double* fm = nullptr, const double* fq = nullptr);
double source_neq_at(RunContext& ctx, int L, double T, double A, const StepPlans& plans, double* fm = nullptr,
                     double* fq = nullptr);
// Formation [g/cm3/d] of compound T in compartment L from precursor
// CUR_COMPOUND along pathway CUR_PATHWAY.
double SOUCALC(RunContext& ctx, int L, int T);
// Formation [g/cm3/d] of CUR_COMPOUND in compartment L from all its
// precursors' equilibrium domain. Leaves CUR_COMPOUND and CUR_PATHWAY as found.
double SOURCE(RunContext& ctx, int L);
// Formation [g/cm2/d] of CUR_COMPOUND in the kinetic pool of compartment L
// from its precursors' kinetic-domain transformation. Leaves CUR_COMPOUND and
// CUR_PATHWAY as found.
double SOURC_NEQ(RunContext& ctx, int L);

// Soil-surface photolysis rate [1/d] of the applied substance along pathway j
// in this step; stores it in PHOTOLYSIS_RATE_STEP(j).
double surface_photolysis(RunContext& ctx, int j);

// The transformation network.
inline constexpr int kSink = 0;        // the pathway leads to "BR/CO2"
inline constexpr int kNoPathway = -1;  // a slot the compound does not have
// What pathway j (1..5) of compound c (1..9) forms: a compound 2..9, kSink or
// kNoPathway.
int pathway_product(int c, int j);
struct FormationTerm {
    int precursor;
    int pathway;
};
// The (precursor, pathway) pairs that form compound t, in the order in which
// their terms are computed; empty for the applied substance.
std::span<const FormationTerm> formation_terms(int t);

}  // namespace tarno
