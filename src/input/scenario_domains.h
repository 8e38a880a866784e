// Domains of the scenario file's values (see domain.h). Values a reader
// defaults or tolerates (crop-row pan coefficients at or below 0, the
// dispersion flag, THETA_FLAG, INITIAL_LEVEL_FLAG, RUNOFF_FLAG, the DOC
// switch, latitudes, pH -99, INITIAL_CROP_NUMBER 0) have none or a domain
// that holds them; erosion values are judged only with erosion on, curve
// numbers only with runoff on, texture or water contents only where the
// THETA_FLAG reads them.
#pragma once
#include "input/domain.h"
#include "state/state.h"

namespace tarno::input::scenario_domain {

// General record.
inline constexpr Domain PAN_COEFF = non_negative("PAN_COEFF");
inline constexpr Domain SNOW_MELT_COEFF = non_negative("SNOW_MELT_COEFF");
inline constexpr Domain ET_METHOD_FLAG = between("ET_METHOD_FLAG", 0, 4);
inline constexpr Domain ET_DEPTH = length("ET_DEPTH");
inline constexpr Domain SURFACE_CONDITION = between("SURFACE_CONDITION", 1, 3);
// Erosion record (erosion on).
inline constexpr Domain USLE_K = non_negative("USLE_K");
inline constexpr Domain USLE_LS = non_negative("USLE_LS");
inline constexpr Domain USLE_P = non_negative("USLE_P");
inline constexpr Domain FIELD_AREA = positive("FIELD_AREA");
inline constexpr Domain STORM_DURATION = positive("STORM_DURATION");
// Counts of crop rows and crop periods: a negative count would read no
// records and leave the run to stop later for another reason. Above the
// capacity of the tables the limit box stops first.
inline constexpr int kCropRows = decltype(CropRecord::CROP_CATALOG_NO)::hi;
static_assert(decltype(CropRecord::PERIOD_CROP)::hi == kCropRows);
inline constexpr Domain NDC = between("NDC", 0, kCropRows);
inline constexpr Domain NCPDS = between("NCPDS", 0, kCropRows);
// Crop table.
inline constexpr Domain CROP_MAX_INTERCEPTION = depth("CROP_MAX_INTERCEPTION");
inline constexpr Domain CROP_MAX_ROOT_DEPTH = depth("CROP_MAX_ROOT_DEPTH");
inline constexpr Domain CROP_MAX_COVER = percent("CROP_MAX_COVER");
inline constexpr Domain SURFACE_COND_AFTER_HARVEST = between("SURFACE_COND_AFTER_HARVEST", 1, 3);
// Class II curve numbers with runoff on: the classes I and III exist for
// 11 to 100 only.
inline constexpr Domain CURVE_NUMBER = between("CURVE_NUMBER", 11, 100);
inline constexpr Domain USLE_C = non_negative("USLE_C");
inline constexpr Domain CROP_MAX_WEIGHT = non_negative("CROP_MAX_WEIGHT");
inline constexpr Domain REL_PENETRATION_POOR = non_negative("REL_PENETRATION_POOR");
inline constexpr Domain REL_PHOTODEG_POOR = non_negative("REL_PHOTODEG_POOR");
inline constexpr Domain REL_VOLATILISATION_POOR = non_negative("REL_VOLATILISATION_POOR");
inline constexpr Domain REL_WASHOFF_POOR = non_negative("REL_WASHOFF_POOR");
inline constexpr Domain PAN_COEFF_ROW = finite("PAN_COEFF");
// Soil core.
inline constexpr Domain CORE_DEPTH = length("CORE_DEPTH");
inline constexpr Domain SOIL_HYDRAULICS_MODULE = between("SOIL_HYDRAULICS_MODULE", 0, 3);
// Horizon count: the two columns of its field.
inline constexpr Domain NHORIZ = between("NHORIZ", 1, 99);
// Horizons.
inline constexpr Domain HORIZON_THICKNESS = length("HORIZON_THICKNESS");
inline constexpr Domain BULK_DENSITY = positive("BULK_DENSITY");
inline constexpr Domain DISPERSION_COEFF = non_negative("DISPERSION_COEFF");
// The initialisation divides the initial levels by the initial water content.
inline constexpr Domain SOIL_WATER_CONTENT_OLD = Domain{"SOIL_WATER_CONTENT_OLD", 0, 1, true, false};
inline constexpr Domain DRAINAGE_PARAMETER = non_negative("DRAINAGE_PARAMETER");
inline constexpr Domain FIELD_CAPACITY = between("FIELD_CAPACITY", 0, 1);
// A compartment must not dry out: the fate divides by its water content.
inline constexpr Domain WILTING_POINT = Domain{"WILTING_POINT", 0, 1, true, false};
inline constexpr Domain ORGANIC_CARBON = percent("ORGANIC_CARBON");
// -99 marks a pH not given.
inline constexpr Domain HORIZON_PH = between("HORIZON_PH", -99, 99);
inline constexpr Domain BIODEG_FACTOR = non_negative("BIODEG_FACTOR");
inline constexpr Domain SAND_PERCENT = percent("SAND_PERCENT");
inline constexpr Domain CLAY_PERCENT = percent("CLAY_PERCENT");
// Initial levels.
inline constexpr Domain CONC_TOTAL_PER_WATER = non_negative("CONC_TOTAL_PER_WATER");
// Runoff, DOC and macropore record.
inline constexpr Domain RUNOFF_INFILTRATION_DEPTH = depth("RUNOFF_INFILTRATION_DEPTH");
inline constexpr Domain DOC_SOIL_WATER = non_negative("DOC_SOIL_WATER");
inline constexpr Domain MACROPORE_DEPTH = depth("MACROPORE_DEPTH");
inline constexpr Domain MACROPORE_THRESHOLD = non_negative("MACROPORE_THRESHOLD");
inline constexpr Domain MACROPORE_FRACTION = fraction("MACROPORE_FRACTION");

}  // namespace tarno::input::scenario_domain
