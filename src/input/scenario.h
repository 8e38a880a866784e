// The crop catalogue and the scenario file readers that READIN calls.
#pragma once

namespace tarno {
struct RunContext;

// The scenario title record.
void read_scenario_title(RunContext& ctx);
// The crop catalogue HAUDE.DAT (channel 14), closed after reading.
void read_crop_catalogue(RunContext& ctx);
// The general part of the scenario file: evapotranspiration settings, input
// version, erosion, crop table and crop rotation.
void read_scenario_general(RunContext& ctx);
// The soil part of the scenario file: soil core, horizons, initial levels,
// output options, runoff, latitude, and the values derived from them.
void read_scenario_soil(RunContext& ctx);

// Mean day length of each month at LATITUDE into DAYLIGHT_HOURS.
void SONNE(RunContext& ctx);

}  // namespace tarno
