// The crop catalogue and the scenario file readers that READIN calls.
#pragma once

namespace tarno {
struct RunContext;

// READIN with the substance reader given: reads the scenario title, the crop
// catalogue, the general part, the substance file (through `substance`) and
// the soil part; leaves INPUT_ERROR at 0, 1 or 2.
void read_input(RunContext& ctx, void (*substance)(RunContext&));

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

// Curve numbers of antecedent moisture classes I and III of crop-table row
// `row` from its class II numbers.
void class_curve_numbers(RunContext& ctx, int row);
// The dispersion input flag: the value read truncated, 0 unless it is within
// 1.0E-4 of its truncated value.
int dispersion_flag(double flag);
// Stops with the compartment limit box when ncom2 + 1 exceeds 402.
void check_compartment_count(RunContext& ctx, long ncom2);
// KD and FREUNDLICH_EXP of compound c in horizon h from its Koc value(s).
void koc_sorption(RunContext& ctx, int c, int h);

// Mean day length of each month at LATITUDE into DAYLIGHT_HOURS.
void SONNE(RunContext& ctx);

}  // namespace tarno
