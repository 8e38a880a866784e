// The depth walk of the horizon-wise grid, shared by the initialisation and
// the crop's root zone.
#pragma once

namespace tarno {
struct RunContext;

// Compartments down to depth d on the horizon-wise grid, surface compartment
// included: whole horizons while d reaches below them, then the share of the
// horizon that holds d. A depth below the last horizon counts to the bottom
// of the last horizon; the result never exceeds NCOM2.
int horizon_depth_walk(const RunContext& ctx, double d);

}  // namespace tarno
