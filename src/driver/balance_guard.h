// The guard against a balance that no longer closes: inputs a reader accepts
// (extreme Henry constants, or the steep temperature dependence two of them
// imply; extreme Freundlich exponents or Q10 values) can make the transport
// step create or destroy a compound's mass while every value stays finite.
// Each step adds, per present compound, the balance residual times the step
// length and the mass that entered the soil; at the end of each day a
// compound whose error mass exceeds both 1.0E-3 of what has entered and
// 1.0E-9 kg/ha stops the run with an error box in the echo file naming the
// compound, the date, the error and the input (exit status 1).
//
// The residual summed is that of MASBAL, a rate per day: times the step
// length it is the mass the step lost or gained. The running sum that the
// pesticide report prints adds the rates without the step length, so it
// overstates the mass on a day cut into steps.
#pragma once

namespace tarno {
struct RunContext;

// The share of what has entered the soil that the error mass may reach, and
// the error mass below which a compound passes whatever has entered [kg/ha].
inline constexpr double kBalanceErrorShare = 1.0e-3;
inline constexpr double kBalanceErrorFloor = 1.0e-9;

// True when a balance error of `error` against `entered` [both kg/ha; the
// error's sign does not matter] stops the run: above both limits, or not a
// number.
bool balance_broken(double error, double entered);

// Starts the sums of a run: nothing has been lost or gained, and each
// compound's amount at the start has entered.
void start_balance_guard(RunContext& ctx);

// Adds the step of compound ic after its MASBAL: the residual times the step
// length, the soil applications and deposition of the step (applied
// substance only), its wash-off from the crop and its formation.
void add_step_balance(RunContext& ctx, int ic);

// The end-of-day test of every present compound.
void check_day_balance(RunContext& ctx);

}  // namespace tarno
