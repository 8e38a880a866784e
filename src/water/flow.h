// Helpers of the surface-water, evapotranspiration and water-flow routines.
#pragma once
#include <string>

namespace tarno {
struct RunContext;

// Pan coefficient of the current crop at its crop stage.
double KC(RunContext& ctx);
// Saturation vapour pressure of water [mm of mercury] at T [deg C], from a
// table of whole degrees 1 to 40, interpolated linearly.
double ES(double T);

// Ends the run on a value outside what the water routines can hold: writes
// the error box with `message` to the water report when it is open, then
// stops with the same message.
[[noreturn]] void water_limit_stop(RunContext& ctx, const std::string& message);

// Checks that the column of NCOM2 compartments fits the per-compartment
// arrays, element NCOM2 + 1 included.
void check_column_size(RunContext& ctx);

}  // namespace tarno
