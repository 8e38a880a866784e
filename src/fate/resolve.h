// Equilibrium re-solution: the solution concentration of a compound in one
// compartment found again from its total amount per water, by fixed-point
// iteration on the Freundlich storage factor
//   S(C) = theta + rho * f * Kf(C) + (porosity - theta) * H,
// its products read left to right.
#pragma once

namespace tarno {
struct RunContext;

// End of step: compound CUR_COMPOUND, end-of-step water content, Henry
// coefficient of now; rewrites CONC_SOLUTION and CONC_TOTAL_PER_WATER.
void FRNNEU(RunContext& ctx, int& K);
// FRNNEU with the storage factor at the entry concentration already known
// (see resolve_equilibrium); nullptr forms it.
void resolve_end_of_step(RunContext& ctx, int K, const double* start_factor);
// VERTEIL (declared in fate/fate.h): application and deposition.
// Macropore bypass: compound CUR_COMPOUND, start-of-step state.
void VERTEI2(RunContext& ctx, int& K);
// Tillage: compound IC, start-of-step state.
void VERTEI3(RunContext& ctx, int& IC, int& K);

// Largest number of passes of one re-solution's fixed-point iteration. Far
// from linear sorption the relative change can stay near a tight tolerance
// for ever, and above a Freundlich exponent of 2 the iteration need not
// converge at all; at the cap, or when an iterate repeats exactly, the root
// is found by bisection instead.
inline constexpr int kMaxResolvePasses = 10000;

enum class HenrySource {
    Now,  // HENRYK(c, K) evaluated in every pass
    Old,  // HENRY_OLD(c, K)
};

struct ResolveResult {
    int passes = 0;          // fixed-point passes made
    double total = 0.0;      // total per water rebuilt from the final concentration
    bool bracketed = false;  // the concentration found by bisection
};

// Stops the run with an error box in the echo file: no solution
// concentration of compound c holds its amount in compartment K at the water
// content theta, because the soil air's share of the equilibrium domain,
// (porosity - theta) x H, takes away more than the water and the sorption
// sites hold.
[[noreturn]] void no_solution_concentration(RunContext& ctx, int c, int K, double theta);

// The iteration shared by every re-solution. Starts from CONC_SOLUTION(c, K),
// leaves the final concentration there and returns the rebuilt total. An
// iteration that reaches the pass cap or repeats an iterate leaves, for a
// positive total, the concentration that holds the total to the tolerance;
// a compartment in which none does (water above the porosity, a large Henry
// coefficient) stops the run with an error box in the echo file. Where
// theta + a H <= 0 the concentration left rebuilds exactly the total
// returned. The caller decides whether to store it. start_factor, when
// given, is the storage factor at the concentration CONC_SOLUTION(c, K)
// holds on entry, bit for bit as the iteration would form it.
ResolveResult resolve_equilibrium(RunContext& ctx, int c, int K, double theta, double total,
                                  HenrySource henry, float tolerance, const double* start_factor = nullptr);

}  // namespace tarno
