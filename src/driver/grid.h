// The compartment grid and the soil profile of the initialisation: division
// of the core into compartments, the surface compartment, the compartment
// indices of depths, and the horizon values spread over the compartments.
#pragma once

namespace tarno {
struct RunContext;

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
