// The compartment grid and the soil profile of the initialisation: division
// of the core into compartments, the surface compartment, the compartment
// indices of depths, and the horizon values spread over the compartments.
#pragma once

namespace tarno {
struct RunContext;

// Compartments down to depth d on the horizon-wise grid, surface compartment
// included: whole horizons while d reaches below them, then the share of the
// horizon that holds d. A depth below the last horizon counts to the bottom
// of the last horizon; the result never exceeds NCOM2.
int horizon_depth_walk(const RunContext& ctx, double d);

// Grid, evaluation compartment, layer count line, macropore bottom, surface
// compartment, time-series compartments and plot table, infiltration depth,
// evapotranspiration depth.
void init_grid(RunContext& ctx);
// Bulk density corrected for organic matter, porosity, field-capacity check
// (per horizon).
void init_horizon_soil(RunContext& ctx);
// Horizon values spread over the compartments, from the deepest horizon up.
void map_horizons(RunContext& ctx);
// Curve-number reference water content, water storages, root zone.
void init_water_state(RunContext& ctx);
// Start values of the water report's storage columns.
void init_report_storages(RunContext& ctx);

}  // namespace tarno
