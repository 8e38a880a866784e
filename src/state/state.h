// The state records of a run. Every field keeps the model's own name and
// index range; all fields start at zero or blanks except the stored initial
// values that init_state() sets.
#pragma once
#include "io/arr.h"
#include "io/numeric.h"
#include "io/text.h"

namespace tarno {

// The arrays below write their bounds as the literal 402 rather than this name, so changing this
// value alone resizes none of them.
inline constexpr int NCMPTS = 402;  // per-compartment and per-horizon arrays
// PLGROW scans crop rows 1 to min(NDC, NC) and crop periods 1 to min(NCPDS, NC), so counts above
// NC are cut off there.
inline constexpr int NC = 402;      // crops and crop periods
// Upper bound of the per-application arrays APP_AMOUNT, APP_DEPTH, APP_JULIAN_DAY and the other
// APP_ fields, each indexed by application number.
inline constexpr int NAPP = 10000;  // applications
// Compound index range 1 to 9 of the per-compound arrays; PLGROW fills the uptake factors of all
// nine compounds.
inline constexpr int NCOMPOUNDS = 9;
inline constexpr int MAX_PLOTS = 180;
inline constexpr int MAX_YEARS = 100;

// APP_DATE_MODE of applications dated from crop events, and the names of the
// events by APP_REF_EVENT modulo 3 (3 to 5 are those of the second crop).
inline constexpr int DATE_MODE_CROP_EVENT = 9;
// Example: APP_REF_EVENT 4 gives 4 % 3 = 1, the maturation of the second crop.
inline constexpr const char* CROP_EVENT_NAME[] = {"emergence", "maturation", "harvest"};

// Pesticide state. Its two-index arrays are (compound 1 to 9, compartment 1 to 402); TRANSF_RATE
// puts the pathway, 1 to 5, between those two indices.
struct PestRecord {
    // The four tridiagonal arrays have no compound index, so they hold only one system at a time.
    Arr<double, 1, 402> TRIDIAG_SUBDIAG{};
    Arr<double, 1, 402> TRIDIAG_DIAG{};
    Arr<double, 1, 402> TRIDIAG_SUPERDIAG{};
    Arr<double, 1, 402> TRIDIAG_RHS{};
    Arr2<double, 1, 9, 1, 402> CONC_SOLUTION_NEW{};
    Arr2<double, 1, 9, 1, 402> KD{};
    Arr2<double, 1, 9, 1, 402> CONC_SOLUTION{};
    Arr2<double, 1, 9, 1, 402> CONC_TOTAL_PER_WATER{};
    double FOLIAR_DECAY_RATE{};
    Arr<double, 1, 9> TOT_SOURCE{};
    double WASHOFF_COEFF{};
    Arr<double, 1, 402> DISPERSION_COEFF{};
    double FILTRATION_PARAM{};
    Arr<double, 0, 2> FOLIAR_STORAGE{};
    Arr2<double, 1, 9, 1, 402> SOURCE_FLUX{};
    double FOLIAR_DECAY_LOSS{};
    double SOIL_INPUT_TODAY{};
    double FOLIAR_APPLICATION{};
    Arr<double, 1, 402> ORGANIC_CARBON{};
    Arr<double, 1, 10000> APP_AMOUNT{};
    int NUM_KD_HORIZONS{};
    Arr2<double, 1, 9, 1, 5> TRANSF_MOIST_REL{};
    // Compound being computed, 1 to 9.
    int CUR_COMPOUND{};
    Arr<double, 1, 402> BIODEG_FACTOR{};
    Arr<double, 1, 10000> APP_DEPTH{};
    // Indexed (compound, pathway, compartment); PATHWAY_COUNT gives the number of pathways of each
    // compound, never more than this range of 5.
    Arr3<double, 1, 9, 1, 5, 1, 402> TRANSF_RATE{};
    // PLGROW fills compound cmp's factors of compartments 1 to n with one fill_n that starts at
    // element (cmp, 1). This relies on the compartments of one compound lying next to each other
    // in memory.
    Arr2<double, 1, 9, 1, 402> PLANT_UPTAKE_FACTOR_COMP{};
    Arr2<double, 1, 9, 1, 402> DISP_FLUX{};
    Arr2<double, 1, 9, 1, 402> ADV_FLUX{};
    Arr<double, 1, 9> TOT_PLANT_UPTAKE{};
    Arr<double, 1, 9> TOT_DEGR{};
    double FOLIAR_STORAGE_PREV{};
    Arr2<double, 1, 9, 1, 402> DEGR{};
    Arr<double, 1, 9> EROSION_LOSS{};
    Arr<double, 1, 9> RUNOFF_LOSS{};
    Arr2<double, 1, 9, 1, 402> PLANT_UPTAKE{};
    Arr<double, 1, 9> SURF_INPUT{};
    Arr<double, 1, 402> VOLAT_FLUX{};
    int STORE_SOIL_TEMP_FLAG{};
    double PEST_BALANCE_ERROR{};
    Arr<double, 1, 9> PEST_BALANCE_ERROR_CUM{};
    // Per-compound factor that PLGROW copies into PLANT_UPTAKE_FACTOR_COMP for every root
    // compartment while a crop stands on the field.
    Arr<double, 1, 9> PLANT_UPTAKE_FACTOR{};
    double EROSION_EXTRACT_COEF{};
    Arr<double, 1, 9> ROOT_ZONE_FLUX{};
    Arr<double, 1, 9> CORE_FLUX{};
    Arr<double, 1, 402> APPLIED_TO_COMP{};
    Arr<double, 1, 9> DOC_FACTOR{};
    Arr<double, 0, 2> FOLIAR_STORAGE_START{};
    int NEXT_APPLICATION{};
    int NAPS{};
    int PLANT_MODEL{};
    Arr<int, 1, 10000> APP_JULIAN_DAY{};
    // Starts at index 0, unlike APP_JULIAN_DAY, so it holds one entry more than NAPP.
    Arr<int, 0, 10000> APP_YEAR{};
    int HENRY_CALC_FLAG{};
    Arr<double, 1, 2> SOLUBILITY{};
    Arr2<double, 1, 9, 1, 402> HENRY_OLD{};
    Arr2<double, 1, 9, 1, 5> TRANSF_TEMP{};
    Arr2<double, 1, 9, 1, 5> TRANSF_MOIST_ABS{};
    Arr2<double, 1, 9, 1, 5> TRANSF_Q10{};
    Arr2<double, 1, 9, 1, 5> TRANSF_MOIST_EXP{};
    Arr2<double, 1, 9, 1, 402> FREUNDLICH_EXP{};
    Arr<double, 1, 9> KOC_REF{};
    Arr<double, 1, 9> MOLAR_MASS{};
    double LAMINAR_LAYER{};
    Arr<double, 1, 9> FREUNDLICH_MIN_CONC{};
    Arr2<double, 1, 2, 1, 9> HENRY_CONST{};
    double DIFF_COEFF_AIR{};
    Arr<double, 1, 2> VAPOUR_PRESSURE{};
    int CUR_PATHWAY{};
    Arr<double, 1, 2> HENRY_TEMP{};
    Arr<double, 1, 9> SORPTION_INCREASE_PER_YEAR{};
    int APPLIED_FLAG{};
    Arr2<double, 1, 9, 1, 402> KD_START{};
    double VOLAT_LAYER_DEPTH{};
    Arr<double, 1, 9> PH_REF{};
    Arr<double, 1, 9> PKA{};
    double HENRY_Q10{};
    Arr<int, 1, 10000> APP_MONTH{};
    Arr<int, 1, 10000> APP_DAY_OF_MONTH{};
    Arr2<double, 1, 9, 1, 5> TRANSF_RATE_EQ{};
    Arr<double, 1, 9> DOC_EQ_CONST{};
    double DOC_SOIL_WATER{};
    Arr2<double, 1, 9, 1, 402> CONC_TOTAL_PER_WATER_OLD{};
    Arr<int, 0, 9> TRANSF_OPTION{};
    int APPLIED_THIS_STEP{};
    Arr<double, 1, 9> RUNOFF_LOSS1{};
    Arr<double, 1, 9> RUNOFF_LOSS2{};
    Arr<double, 1, 9> SORPTION_REL_CHANGE{};
    Arr<int, 1, 10000> APP_HOUR{};
    double FOLIAR_VOLATILISATION{};
    Arr<double, 1, 9> NEQ_SITE_FACTOR{};
    double PENETRATION_RATE{};
    double FOLIAR_PENETRATION{};
    double PHOTODEG_RATE_REF{};
    double IRRADIATION_REF{};
    double FOLIAR_PHOTODEGRADATION{};
    Arr<double, 1, 10000> APP_FRACTION_POOR{};
    double ENTHALPY_VOLAT{};
    Arr<double, 1, 5> PHOTOLYSIS_RATE{};
    Arr<double, 1, 5> PHOTOLYSIS_RADIATION{};
    Arr<double, 1, 5> PHOTOLYSIS_RATE_STEP{};
    Arr<double, 1, 9> PH_REF2{};
    Arr<double, 1, 9> KOC_REF2{};
    Arr<double, 1, 9> KOC_NEUTRAL{};
    Arr<double, 1, 9> KOC_ANION{};
    Arr2<double, 1, 9, 1, 402> SORBED_NEQ_START{};
    Arr2<double, 1, 9, 1, 402> SORBED_NEQ{};
    Arr2<double, 1, 9, 1, 402> NEQ_DESORPTION_RATE{};
    Arr2<double, 1, 9, 1, 402> CONC_AFTER_NEQ{};
    double NEQ_RATE_TMP{};
    Arr2<double, 1, 9, 1, 402> NEQ_DEGR{};
    Arr2<double, 1, 9, 1, 402> EQ_SITE_FRACTION{};
    Arr2<double, 1, 9, 1, 5> TRANSF_REL_NEQ{};
    Arr2<double, 1, 9, 1, 402> EQ_DEGR{};
    Arr<double, 1, 9> TOT_EQ_DEGR{};
    Arr<double, 1, 9> TOT_NEQ_DEGR{};
    int HORIZON_COMPARTMENTS_FLAG{};
    Arr<double, 1, 10000> APP_INTERCEPTION{};
    Arr<double, 1, 402> KOC_HORIZON{};
    int APP_DATE_MODE{};
    Arr<int, 1, 10000> APP_DAY_OFFSET{};
    Arr<int, 1, 10000> APP_REF_EVENT{};
    double DAILY_DEPOSITION{};
    Arr<double, 1, 9> SORBED_PHASE_DEGRADATION{};
};

// Water and soil state, most of it in per-compartment arrays indexed 1 to 402, of which NCOM2
// compartments are in use.
struct HydrRecord {
    double MACROPORE_FLOW_TOTAL{};
    // Capacity flow rebuilds SOIL_WATER_CONTENT_OLD as this storage divided by the thickness at
    // the start of a step, and sets the storage to COMP_THICKNESS(i) x SOIL_WATER_CONTENT(i) at
    // the end of the step.
    Arr<double, 1, 402> SOIL_WATER_STORAGE{};
    Arr<double, 1, 402> WILTING_POINT_STORAGE{};
    Arr<double, 1, 402> FIELD_CAPACITY_STORAGE{};
    // Water drawn from each compartment in the step. Soil evaporation overwrites entry 1 with the
    // surface drying, caps it at the entry of the deepest zone compartment and takes the same
    // amount off that entry; a negative drying adds water instead.
    Arr<double, 1, 402> ET_EXTRACTION{};
    double CANOPY_STORAGE{};
    double CANOPY_EVAPORATION{};
    double FIELD_AREA{};
    double USLE_K{};
    double USLE_LS{};
    Arr2<double, 1, 402, 1, 3> USLE_C{};
    double USLE_P{};
    Arr<double, 1, 402> COMP_THICKNESS{};
    // Capacity flow caps this content at FIELD_CAPACITY(i) and passes the excess down. Example:
    // thickness 5 and content 0.40 against a capacity of 0.30 send (0.40 - 0.30) x 5 = 0.5 into
    // WATER_INFLOW(i + 1).
    Arr<double, 1, 402> SOIL_WATER_CONTENT{};
    double INITIAL_ABSTRACTION{};
    double SNOW_MELT{};
    Arr<double, 1, 402> BULK_DENSITY{};
    Arr<double, 1, 402> SOIL_WATER_CONTENT_OLD{};
    double CANOPY_STORAGE_START{};
    double CANOPY_CAPACITY{};
    // WATER_INFLOW(i) is the water entering compartment i in the step; the flow pass writes
    // WATER_INFLOW(i + 1) for each compartment i.
    Arr<double, 1, 402> WATER_INFLOW{};
    double RUNOFF_DEPTH{};
    Arr<double, 1, 402> POROSITY{};
    Arr<double, 1, 402> DRAINAGE_PARAMETER{};
    // Outflow of a compartment divided by its content and by TIME_STEP; set to 0 when both the
    // outflow and the content are 0.
    Arr<double, 1, 402> PORE_WATER_VELOCITY{};
    Arr<double, 1, 402> FIELD_CAPACITY{};
    Arr<double, 1, 402> WILTING_POINT{};
    double WATER_BALANCE_ERROR{};
    double WATER_BALANCE_ERROR_CUM{};
    double SNOW_PACK_START{};
    double CORE_DEPTH{};
    double CN_REFERENCE_THETA{};
    double SEDIMENT_YIELD{};
    double ET_SOIL_TOTAL{};
    Arr<double, 1, 402> SAND_PERCENT{};
    Arr<double, 1, 402> CLAY_PERCENT{};
    double SNOW_PACK{};
    // PLGROW resets this each day to ET_DEPTH_COMPARTMENTS and, while a crop stands, raises it to
    // ROOT_COMPARTMENTS when the roots reach deeper. Soil evaporation does nothing when it is
    // below 1 or above NCOM2.
    int ET_COMPARTMENTS{};
    // Compartments in use: capacity flow loops over 1 to NCOM2, and PLGROW caps the root zone at
    // this count when it is at least 1.
    int NCOM2{};
    int ET_DEPTH_COMPARTMENTS{};
    int NUM_COMPARTMENTS_MINUS_1{};
    // Per crop row: on the harvest day PLGROW copies the row's value into SURFACE_CONDITION, which
    // each emergence sets to 2.
    Arr<int, 1, 402> SURFACE_COND_AFTER_HARVEST{};
    double POTENTIAL_ET{};
    int SOIL_HYDRAULICS_MODULE{};
    int SURFACE_CONDITION{};
    int EROSION_FLAG{};
    Arr3<int, 1, 402, 1, 3, 1, 3> CURVE_NUMBER{};
    Arr<double, 1, 402> SOIL_TEMPERATURE{};
    double RUNOFF_INFILTRATION_DEPTH{};
    int RUNOFF_FLAG{};
    Arr<double, 1, 402> HORIZON_COMP_THICKNESS{};
    double LATITUDE{};
    Arr<double, 1, 402> HORIZON_PH{};
    double MACROPORE_DEPTH{};
    // Capacity flow delivers the bypass to max(MACROPORE_BOTTOM_COMP, 3), capped at NCOM2, and a
    // column with NCOM2 below 3 has no bypass. Example: a value of 2 with NCOM2 = 10 sends the
    // bypass to compartment 3.
    int MACROPORE_BOTTOM_COMP{};
    // Share of the infiltration above TIME_STEP x MACROPORE_THRESHOLD that bypasses the matrix;
    // the rest of that excess, together with the threshold part, goes back into the inflow of
    // compartment 1.
    double MACROPORE_FRACTION{};
    double MACROPORE_THRESHOLD{};
    Arr<double, 1, 402> MACROPORE_FLOW_TO_COMP{};
    Arr<double, 1, 402> DISPERSION_LENGTH{};
    // Factors by catalogue crop 0 to 49, the same range against which crop rows are checked, and
    // by month 1 to 12.
    Arr2<double, 0, 49, 1, 12> HAUDE_FACTOR{};
    // Crop lines read from HAUDE.DAT: catalogue crops 0 to this count - 1
    // have Haude factors.
    int HAUDE_CROP_COUNT{};
    // For a pF between 2 and SP_4_2, soil evaporation takes the equilibrium content of the surface
    // as ln(PF_CURVE_A / pF) / PF_CURVE_B.
    double PF_CURVE_A{};
    double PF_CURVE_B{};
    int ROOT_COMPARTMENTS{};
};

// Crop data of two kinds. Per crop row (1 to NDC) it holds the maximum cover, weight and root
// depth; per crop period (1 to NCPDS) it holds the event days and years. A period's PERIOD_CROP is
// matched against the rows' CROP_CATALOG_NO.
struct CropRecord {
    double ET_DEPTH{};
    Arr<double, 1, 402> CROP_MAX_INTERCEPTION{};
    Arr<double, 1, 402> CROP_MAX_COVER{};
    double CROP_COVER{};
    double CROP_WEIGHT{};
    Arr<double, 1, 402> CROP_MAX_WEIGHT{};
    Arr<double, 1, 402> CROP_MAX_ROOT_DEPTH{};
    Arr<int, 1, 402> EMERGENCE_YEAR{};
    Arr<int, 1, 402> MATURATION_YEAR{};
    Arr<int, 1, 402> MATURATION_DAY{};
    Arr<int, 1, 402> EMERGENCE_DAY{};
    Arr<int, 1, 402> HARVEST_DAY{};
    Arr<int, 1, 402> HARVEST_YEAR{};
    Arr<int, 1, 402> PERIOD_CROP{};
    // Row of the crop in force: at an emergence, the last row whose CROP_CATALOG_NO equals the
    // period's PERIOD_CROP.
    int CURRENT_CROP{};
    // Period in force; it stays 0 until the first emergence, and while it is 0 nothing grows.
    int CROP_SEASON{};
    // Set at emergence by days_to_maturity. Example: emergence on day 300 of 2003 and maturation
    // on day 100 of 2004 give 365 - 300 + 100 + 1 = 166, the 1 coming from 2004 being divisible by
    // 4. A negative span gives 0.
    Arr<int, 1, 402> DAYS_TO_MATURITY{};
    // Catalogue number of each crop row; a row brought into force must have a number from 0 to 49,
    // or the input stops.
    Arr<int, 1, 402> CROP_CATALOG_NO{};
    int ROOT_ZONE_COMPARTMENT{};
    int INITIAL_CROP_NUMBER{};
    // Line of the scenario file's evapotranspiration record, which gives
    // INITIAL_CROP_NUMBER and the ET method: the place a box about the
    // initial crop or the method names.
    int INITIAL_CROP_RECORD{};
    int NDC{};
    int NCPDS{};
    Arr<Text<15>, 0, 50> CROP_CATALOG_NAME{};
    Arr<double, 1, 402> REL_WASHOFF_POOR{};
    Arr<double, 1, 402> REL_VOLATILISATION_POOR{};
    Arr<double, 1, 402> REL_PENETRATION_POOR{};
    Arr<double, 1, 402> REL_PHOTODEG_POOR{};
    Arr<int, 1, 402> SENESCENCE_YEAR{};
    Arr<int, 1, 402> SENESCENCE_DAY{};
    // Set by PLGROW when the event falls on the day: 1 at emergence, 2 at maturation, 3 at
    // senescence, 0 at harvest.
    int CROP_STAGE{};
    Arr<int, 0, 402> IRRIGATION_FLAG{};
    // A row flagged 1 roots at full depth while CROP_STAGE is 1, instead of growing its roots with
    // the growth fraction.
    Arr<int, 1, 402> PERENNIAL_FLAG{};
    Arr<int, 1, 402> TILLAGE_FLAG{};
    Arr<int, 1, 402> TILLAGE_YEAR{};
    Arr<int, 1, 402> TILLAGE_DAY{};
};

struct MetRecord {
    double TEMP_HAUDE{};
    double ET_INPUT{};
    Arr2<double, 0, 402, 0, 2> PAN_COEFF{};
    Arr<double, 1, 12> DAYLIGHT_HOURS{};
    double PRECIPITATION{};
    double STORM_DURATION{};
    double SNOW_MELT_COEFF{};
    double SNOWFALL{};
    double THROUGHFALL{};
    int ET_METHOD_FLAG{};
    double AIR_TEMP{};
    double AIR_TEMP_AMPLITUDE{};
    // Soil evaporation runs only when this is above 0, and it caps the value at the humidity in
    // equilibrium with pF 2 before converting it to a suction.
    double REL_HUMIDITY{};
    double RADIATION{};
    double STEP_WATER_INPUT{};
    double IRRIGATION{};
    double TEMPERATURE_SHIFT{};
};

struct MiscRecord {
    Arr<double, 1, 402> HORIZON_THICKNESS{};
    // Starts at 1.0 for every plot, not at 0.
    Arr<double, 1, 190> PLOT_CONSTANT{};
    // Divides the outflow in the pore water velocity, so it must not be 0 when water moves; a step
    // below SP_0_9 halves the drying used for soil evaporation.
    double TIME_STEP{};
    Arr<double, 1, 190> PLOT_VALUE{};
    int START_DAY{};
    int START_MONTH{};
    int START_YEAR{};
    int END_DAY{};
    int END_MONTH{};
    int NHORIZ{};
    Arr<int, 1, 9> KD_FLAG{};
    int THETA_FLAG{};
    Arr<int, 1, 402> HORIZON_NUMBER{};
    Arr<int, 1, 190> PLOT_COMPARTMENT{};
    int NPLOTS{};
    // Reset to 0 at emergence and raised by 1 before growth_fraction runs, so the first day gives
    // g = 1/m. growth_fraction caps g at 1 and returns 1 when m is 0 or less.
    int DAYS_SINCE_EMERGENCE{};
    // 1 from emergence until harvest; while it is 1, PLGROW grows the crop and sets the uptake
    // factors.
    int CROP_ON_FIELD{};
    int INITIAL_LEVEL_FLAG{};
    int DAY_OF_MONTH{};
    int OUTPUT_LAYER_FREQ_1{};
    int OUTPUT_LAYER_FREQ_2{};
    int INPUT_ERROR{};
    int BULK_DENSITY_FLAG{};
    int YEAR_INDEX{};
    int DPFLAG{};
    // Compared, together with YEAR_INDEX, with the per-period event days to set off the crop
    // events.
    int DAY_OF_YEAR{};
    int MONTH{};
    int OUTPUT_LAYER_FREQ_3{};
    int LEAP_INDEX{};
    Arr2<int, 1, 2, 1, 13> CUM_DAYS{};
    int PLOT_RECORD_COUNTER{};
    int NUM_YEARS{};
    int EDITION_MAJOR{};
    int EDITION_MINOR{};
    int EDITION_PATCH{};
    Text<7> SHELL_MODE_TAG{};
    int STEP_END_HOUR{};
    int HOURLY_WEATHER{};
    int EVAL_DEPTH_COMPARTMENT{};
    double TILLAGE_DEPTH{};
    Text<15> INPUT_VERSION{};
    int NPLOTS_EXTRA{};
};

// Names and titles, most of them held in four-character Text<4> pieces.
struct CharRecord {
    Arr<Text<4>, 1, 12> MONTH_NAME{};
    Arr<Text<4>, 1, 40> WEATHER_FILE_TITLE{};
    Arr<Text<4>, 1, 40> SCENARIO_TITLE{};
    Arr<Text<4>, 1, 3> OUTPUT_NAME{};
    Arr<Text<4>, 1, 3> OUTPUT_TIME_STEP{};
    Arr<Text<4>, 1, 190> PLOT_MODE{};
    Arr<Text<4>, 1, 190> PLOT_NAME{};
    Arr<Text<40>, 1, 9> COMPOUND_NAME{};
    Text<160> SUBSTANCE_TITLE{};
    Arr<Text<120>, 1, 100> WEATHER_FILE_NAME{};
    Text<120> SUBSTANCE_FILE_NAME{};
    Text<120> SCENARIO_FILE_NAME{};
    Arr<int, 1, 190> PLOT_COMPOUND{};
    Arr<double, 1, 190> PLOT_DEPTH{};
    Text<4> SCENARIO_KIND{};
};

// Sums per day, month and year, and some over the whole run, with matching storages of the
// previous period; init_state resets all of them to zero.
struct AccumRecord {
    Arr<double, 1, 402> WATER_IN_SUM_DAY{};
    Arr<double, 1, 402> WATER_IN_SUM_MONTH{};
    Arr<double, 1, 402> WATER_IN_SUM_YEAR{};
    Arr<double, 1, 402> WATER_OUT_SUM_DAY{};
    Arr<double, 1, 402> WATER_OUT_SUM_MONTH{};
    Arr<double, 1, 402> WATER_OUT_SUM_YEAR{};
    Arr<double, 1, 402> TRANSPIRATION_SUM_DAY{};
    Arr<double, 1, 402> TRANSPIRATION_SUM_MONTH{};
    Arr<double, 1, 402> TRANSPIRATION_SUM_YEAR{};
    double ET_SUM_DAY{};
    double ET_SUM_MONTH{};
    double ET_SUM_YEAR{};
    double ET_SUM_LONGTERM{};
    double PRECIPITATION_SUM_DAY{};
    double PRECIPITATION_SUM_MONTH{};
    double PRECIPITATION_SUM_YEAR{};
    double PRECIPITATION_SUM_LONGTERM{};
    double SNOWFALL_SUM_DAY{};
    double SNOWFALL_SUM_MONTH{};
    double SNOWFALL_SUM_YEAR{};
    double CANOPY_EVAP_SUM_DAY{};
    double CANOPY_EVAP_SUM_MONTH{};
    double CANOPY_EVAP_SUM_YEAR{};
    double THROUGHFALL_SUM_DAY{};
    double THROUGHFALL_SUM_MONTH{};
    double THROUGHFALL_SUM_YEAR{};
    double RUNOFF_SUM_DAY{};
    double RUNOFF_SUM_MONTH{};
    double RUNOFF_SUM_YEAR{};
    double RUNOFF_SUM_LONGTERM{};
    double SNOWMELT_SUM_DAY{};
    double SNOWMELT_SUM_MONTH{};
    double SNOWMELT_SUM_YEAR{};
    double IRRIGATION_SUM_DAY{};
    double IRRIGATION_SUM_MONTH{};
    double IRRIGATION_SUM_YEAR{};
    double IRRIGATION_SUM_LONGTERM{};
    double SEDIMENT_SUM_DAY{};
    double SEDIMENT_SUM_MONTH{};
    double SEDIMENT_SUM_YEAR{};
    double POTENTIAL_ET_SUM_LONGTERM{};
    double PERC_EVAL_SUM_LONGTERM{};
    double PERC_BOTTOM_SUM_LONGTERM{};
    Arr<double, 1, 402> WATER_STOR_PREV_DAY{};
    Arr<double, 1, 402> WATER_STOR_PREV_MONTH{};
    Arr<double, 1, 402> WATER_STOR_PREV_YEAR{};
    double CANOPY_STOR_PREV_DAY{};
    double CANOPY_STOR_PREV_MONTH{};
    double CANOPY_STOR_PREV_YEAR{};
    double SNOWPACK_PREV_DAY{};
    double SNOWPACK_PREV_MONTH{};
    double SNOWPACK_PREV_YEAR{};
    Arr2<double, 1, 9, 1, 402> UPTAKE_SUM_DAY{};
    Arr2<double, 1, 9, 1, 402> UPTAKE_SUM_MONTH{};
    Arr2<double, 1, 9, 1, 402> UPTAKE_SUM_YEAR{};
    Arr2<double, 1, 9, 1, 402> DECAY_SUM_DAY{};
    Arr2<double, 1, 9, 1, 402> DECAY_SUM_MONTH{};
    Arr2<double, 1, 9, 1, 402> DECAY_SUM_YEAR{};
    Arr2<double, 1, 9, 1, 402> LEACH_OUT_SUM_DAY{};
    Arr2<double, 1, 9, 1, 402> LEACH_OUT_SUM_MONTH{};
    Arr2<double, 1, 9, 1, 402> LEACH_OUT_SUM_YEAR{};
    Arr2<double, 1, 9, 1, 402> GAS_DIFF_SUM_DAY{};
    Arr2<double, 1, 9, 1, 402> GAS_DIFF_SUM_MONTH{};
    Arr2<double, 1, 9, 1, 402> GAS_DIFF_SUM_YEAR{};
    Arr2<double, 1, 9, 1, 402> TRANSF_IN_SUM_DAY{};
    Arr2<double, 1, 9, 1, 402> TRANSF_IN_SUM_MONTH{};
    Arr2<double, 1, 9, 1, 402> TRANSF_IN_SUM_YEAR{};
    Arr<double, 1, 402> SOIL_APPL_SUM_DAY{};
    Arr<double, 1, 402> SOIL_APPL_SUM_MONTH{};
    Arr<double, 1, 402> SOIL_APPL_SUM_YEAR{};
    Arr<double, 1, 9> PEST_RUNOFF1_SUM_DAY{};
    Arr<double, 1, 9> PEST_RUNOFF1_SUM_MONTH{};
    Arr<double, 1, 9> PEST_RUNOFF1_SUM_YEAR{};
    Arr<double, 1, 9> PEST_RUNOFF2_SUM_DAY{};
    Arr<double, 1, 9> PEST_RUNOFF2_SUM_MONTH{};
    Arr<double, 1, 9> PEST_RUNOFF2_SUM_YEAR{};
    Arr<double, 1, 9> UPTAKE_TOT_SUM_DAY{};
    Arr<double, 1, 9> UPTAKE_TOT_SUM_MONTH{};
    Arr<double, 1, 9> UPTAKE_TOT_SUM_YEAR{};
    Arr<double, 1, 9> DECAY_TOT_SUM_DAY{};
    Arr<double, 1, 9> DECAY_TOT_SUM_MONTH{};
    Arr<double, 1, 9> DECAY_TOT_SUM_YEAR{};
    Arr<double, 1, 9> SOURCE_TOT_SUM_DAY{};
    Arr<double, 1, 9> SOURCE_TOT_SUM_MONTH{};
    Arr<double, 1, 9> SOURCE_TOT_SUM_YEAR{};
    Arr<double, 1, 9> WASHOFF_SUM_DAY{};
    Arr<double, 1, 9> WASHOFF_SUM_MONTH{};
    Arr<double, 1, 9> WASHOFF_SUM_YEAR{};
    Arr<double, 1, 9> EROSION_SUM_DAY{};
    Arr<double, 1, 9> EROSION_SUM_MONTH{};
    Arr<double, 1, 9> EROSION_SUM_YEAR{};
    double FOLIAR_APPL_SUM_DAY{};
    double FOLIAR_APPL_SUM_MONTH{};
    double FOLIAR_APPL_SUM_YEAR{};
    double FOLIAR_DECAY_SUM_DAY{};
    double FOLIAR_DECAY_SUM_MONTH{};
    double FOLIAR_DECAY_SUM_YEAR{};
    double FOLIAR_VOLAT_SUM_DAY{};
    double FOLIAR_VOLAT_SUM_MONTH{};
    double FOLIAR_VOLAT_SUM_YEAR{};
    double FOLIAR_PENETR_SUM_DAY{};
    double FOLIAR_PENETR_SUM_MONTH{};
    double FOLIAR_PENETR_SUM_YEAR{};
    Arr2<double, 1, 9, 1, 402> PEST_STOR_PREV_DAY{};
    Arr2<double, 1, 9, 1, 402> PEST_STOR_PREV_MONTH{};
    Arr2<double, 1, 9, 1, 402> PEST_STOR_PREV_YEAR{};
    double FOLIAR_STOR_PREV_DAY{};
    double FOLIAR_STOR_PREV_MONTH{};
    double FOLIAR_STOR_PREV_YEAR{};
};

// Single-precision table indexed 0 to 250, 1 to 9 and 1 to 5; it starts at zero, and
// init_stored_values gives it no stored value.
struct VarRecord {
    Arr3<float, 0, 250, 1, 9, 1, 5> DIURNAL_FACTOR{};
};


// Channel numbers of the current compound's report files and of the time series.
struct UnitsRecord {
    int CHEM_UNIT{};
    int PLOT_UNIT{};
    int CONC_UNIT{};
};

// Fixed attributes of the nine compounds.
extern const char* const PRODUCT_CODE[10];    // [1..9]: "PC", "A1", ... "D2"
extern const char* const COMPOUND_LABEL[10];  // [1..9]: "PESTIC", "MET A1", ...
extern const int PATHWAY_COUNT[10];           // [1..9]: 5, 4, 4, 4, 4, 2, 2, 2, 2

// Sets the stored initial values of every record (the calendar tables included).
void init_state(PestRecord&, HydrRecord&, CropRecord&, MetRecord&, MiscRecord&, CharRecord&,
                AccumRecord&, VarRecord&, UnitsRecord&);
// The same for records just value-initialised: sets only the values that are
// not 0.
void init_stored_values(PestRecord&, HydrRecord&, CropRecord&, MetRecord&, MiscRecord&, CharRecord&);

}  // namespace tarno
