/*
 * Holds the fixed per-compound tables and the routines that bring a run's state records to their
 * starting values. init_state rebuilds each of its nine records in place by value-initialisation,
 * so every field goes to zero or blanks. It then calls init_stored_values, which writes the few
 * non-zero starting values through one helper per record plus a calendar helper.
 * init_stored_values writes only the fields it names and leaves every other field as it finds it,
 * so on its own it suits records that are already value-initialised.
 */
#include "state/state.h"

#include <memory>
#include <type_traits>

namespace tarno {

// Indexed by compound number 1 to 9; entry 0 shifts the table so that a compound number needs no
// offset.
const char* const PRODUCT_CODE[10] = {"", "PC", "A1", "B1", "C1", "D1", "A2", "B2", "C2", "D2"};
const char* const COMPOUND_LABEL[10] = {"",       "PESTIC", "MET A1", "MET B1", "MET C1",
                                        "MET D1", "MET A2", "MET B2", "MET C2", "MET D2"};
// Pathways per compound, never more than 5, so each stays inside the pathway index range 1 to 5 of
// TRANSF_RATE and the other per-pathway arrays.
const int PATHWAY_COUNT[10] = {0, 5, 4, 4, 4, 4, 2, 2, 2, 2};

namespace {
void init_pest(PestRecord& r) {
    r.KD.fill(-999.0);
    r.CONC_TOTAL_PER_WATER.fill(-999.0);
    r.FOLIAR_DECAY_RATE = -999.0;
    r.WASHOFF_COEFF = -999.0;
    r.DISPERSION_COEFF.fill(-999.0);
    r.FILTRATION_PARAM = -999.0;
    r.ORGANIC_CARBON.fill(-999.0);
    r.APP_AMOUNT.fill(-999.0);
    // CUR_COMPOUND and, further down, CUR_PATHWAY start at 1, the first valid index of their
    // ranges, not at 0.
    r.CUR_COMPOUND = 1;
    r.TRANSF_RATE.fill(-999.0);
    r.NAPS = -999;
    r.PLANT_MODEL = -999;
    r.APP_JULIAN_DAY.fill(-999);
    r.APP_YEAR.fill(-999);
    r.FREUNDLICH_EXP.fill(SP_0_9);
    r.MOLAR_MASS.fill(1.0);
    r.FREUNDLICH_MIN_CONC.fill(SP_1E_20);
    r.CUR_PATHWAY = 1;
    r.SORPTION_REL_CHANGE.fill(1.0);
}
void init_hydr(HydrRecord& r) {
    r.FIELD_AREA = -999.0;
    r.USLE_K = -999.0;
    r.USLE_LS = -999.0;
    r.USLE_C.fill(1.0);
    r.USLE_P = -999.0;
    r.BULK_DENSITY.fill(-999.0);
    r.SOIL_WATER_CONTENT_OLD.fill(-999.0);
    r.DRAINAGE_PARAMETER.fill(-999.0);
    r.FIELD_CAPACITY.fill(-999.0);
    r.WILTING_POINT.fill(-999.0);
    r.CORE_DEPTH = -999.0;
    r.SAND_PERCENT.fill(-999.0);
    r.CLAY_PERCENT.fill(-999.0);
    r.NCOM2 = -999;
    r.SURFACE_COND_AFTER_HARVEST.fill(-999);
    r.SURFACE_CONDITION = -999;
    r.EROSION_FLAG = -999;
    r.CURVE_NUMBER.fill(-999);
    r.DISPERSION_LENGTH.fill(-999.0);
}
void init_crop(CropRecord& r) {
    r.ET_DEPTH = -999.0;
    r.CROP_MAX_INTERCEPTION.fill(-999.0);
    r.CROP_MAX_COVER.fill(-999.0);
    r.CROP_MAX_ROOT_DEPTH.fill(-999.0);
    r.EMERGENCE_YEAR.fill(-999);
    r.MATURATION_YEAR.fill(-999);
    r.MATURATION_DAY.fill(-999);
    r.EMERGENCE_DAY.fill(-999);
    r.HARVEST_DAY.fill(-999);
    r.HARVEST_YEAR.fill(-999);
    r.PERIOD_CROP.fill(-999);
    r.CROP_CATALOG_NO.fill(-999);
    r.INITIAL_CROP_NUMBER = -999;
    r.NDC = -999;
    r.NCPDS = -999;
}
void init_met(MetRecord& r) {
    r.PAN_COEFF.fill(-999.0);
    r.STORM_DURATION = -999.0;
    r.SNOW_MELT_COEFF = -999.0;
}
void init_misc(MiscRecord& r) {
    r.HORIZON_THICKNESS.fill(-999.0);
    r.PLOT_CONSTANT.fill(1.0);
    r.START_DAY = 1;
    r.START_MONTH = 1;
    r.START_YEAR = -999;
    r.END_DAY = 31;
    r.END_MONTH = 12;
    r.NHORIZ = -999;
    r.KD_FLAG.fill(-999);
    r.OUTPUT_LAYER_FREQ_1 = 1;
    r.OUTPUT_LAYER_FREQ_2 = 1;
    r.OUTPUT_LAYER_FREQ_3 = 1;
}
void init_char(CharRecord& r) {
    static const char* const names[12] = {"JAN.", "FEB.", "MAR.", "APR.", "MAY ", "JUNE",
                                          "JULY", "AUG.", "SEP.", "OCT.", "NOV.", "DEC."};
    // Each name is exactly four characters ("MAY " ends in a blank) to fill a Text<4>; month m
    // takes names[m - 1].
    for (int m = 1; m <= 12; ++m) r.MONTH_NAME(m) = names[m - 1];
}

// Builds CUM_DAYS(row, m), the days of the year before month m: row 1 for a 365-day year, row 2
// for a 366-day year, and m = 13 gives the year length. Example: CUM_DAYS(2, 3) = 60, so 1 March
// is day 61 of a 366-day year.
void init_calendar(MiscRecord& r) {
    static const int cum[2][13] = {{0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334, 365},
                                   {0, 31, 60, 91, 121, 152, 182, 213, 244, 274, 305, 335, 366}};
    for (int row = 1; row <= 2; ++row)
        for (int m = 1; m <= 13; ++m) r.CUM_DAYS(row, m) = cum[row - 1][m - 1];
}

}  // namespace

void init_state(PestRecord& pest, HydrRecord& hydr, CropRecord& crop, MetRecord& met, MiscRecord& misc,
                CharRecord& chr, AccumRecord& accum, VarRecord& var, UnitsRecord& units) {
    // construct_at over a live object skips that object's destructor, which does no harm only for
    // trivially destructible types; the assertion checks this for three of the records.
    static_assert(std::is_trivially_destructible_v<PestRecord> && std::is_trivially_destructible_v<AccumRecord> &&
                  std::is_trivially_destructible_v<CharRecord>);
    // Reset in place: a temporary of the larger records would put megabytes
    // on the stack.
    std::construct_at(&pest);
    std::construct_at(&hydr);
    std::construct_at(&crop);
    std::construct_at(&met);
    std::construct_at(&misc);
    std::construct_at(&chr);
    std::construct_at(&accum);
    std::construct_at(&var);
    std::construct_at(&units);
    // Must come after the resets: run before them, the stored values would be wiped back to zero.
    init_stored_values(pest, hydr, crop, met, misc, chr);
}

void init_stored_values(PestRecord& pest, HydrRecord& hydr, CropRecord& crop, MetRecord& met, MiscRecord& misc,
                        CharRecord& chr) {
    init_pest(pest);
    init_hydr(hydr);
    init_crop(crop);
    init_met(met);
    init_misc(misc);
    init_calendar(misc);
    init_char(chr);
}

}  // namespace tarno
