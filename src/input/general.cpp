// The general part of the scenario file: evapotranspiration settings, input
// version, erosion, crop table with its curve numbers, and crop rotation.
#include <array>
#include <vector>

#include "input/frame.h"
#include "input/scenario_domains.h"
#include "input/scenario.h"
#include "io/numeric.h"
#include "io/read.h"
#include "state/context.h"

namespace tarno {

namespace {

using input::kScenarioUnit;

const io::Layout NDC_LIMIT_LINE{"(' NDC VALUE OF ',I5,' IS GREATER THAN NC VALUE OF ',I5)"};
const io::Layout NCPDS_LIMIT_LINE{
    "(' NCPDS VALUE OF ',I5,' IS GREATER THAN NC VALUE OF ',I5)"};
const io::Layout ROTATION_MONTH_LINE{
    "(' MONTH ',I5,' OF THE ',A,' DATE OF CROP PERIOD ',I5,' IS NOT A MONTH 1 TO 13')"};
// The three F10.2 fields at the end of a rotation record are never read.
const io::Layout ROTATION_LAYOUT{"(2X,3I2,2X,3I2,2X,3I2,I8,2X,3I2,2X,3I2)"};

// Factors turning a class II curve number into classes I and III, by band.
const std::array<float, 11> CN_CLASS1 = {0.0f,  0.4f,  0.45f, 0.5f,  0.55f, 0.62f,
                                         0.67f, 0.73f, 0.79f, 0.87f, 1.0f};
const std::array<float, 11> CN_CLASS3 = {0.0f, 2.22f, 1.85f, 1.67f, 1.5f, 1.4f,
                                         1.3f, 1.21f, 1.14f, 1.07f, 1.0f};

void read_crop_record(RunContext& ctx, int i, int values) {
    auto& C = ctx.CROP;
    auto& H = ctx.HYDR;
    namespace D = input::scenario_domain;
    // Every value of the row's layout must be given. Curve numbers and
    // cover factors have their domains only with runoff or erosion on, so
    // they are named without one.
    const input::Field all[21] = {
        {C.CROP_CATALOG_NO(i), "CROP_CATALOG_NO", i},
        {C.CROP_MAX_INTERCEPTION(i), D::CROP_MAX_INTERCEPTION, i},
        {C.CROP_MAX_ROOT_DEPTH(i), D::CROP_MAX_ROOT_DEPTH, i},
        {C.CROP_MAX_COVER(i), D::CROP_MAX_COVER, i},
        {H.SURFACE_COND_AFTER_HARVEST(i), D::SURFACE_COND_AFTER_HARVEST, i},
        {H.CURVE_NUMBER(i, 1, 2), "CURVE_NUMBER", i, 1},
        {H.CURVE_NUMBER(i, 2, 2), "CURVE_NUMBER", i, 2},
        {H.CURVE_NUMBER(i, 3, 2), "CURVE_NUMBER", i, 3},
        {H.USLE_C(i, 1), "USLE_C", i, 1},
        {H.USLE_C(i, 2), "USLE_C", i, 2},
        {H.USLE_C(i, 3), "USLE_C", i, 3},
        {C.CROP_MAX_WEIGHT(i), D::CROP_MAX_WEIGHT, i},
        {C.REL_PENETRATION_POOR(i), D::REL_PENETRATION_POOR, i},
        {C.REL_PHOTODEG_POOR(i), D::REL_PHOTODEG_POOR, i},
        {C.REL_VOLATILISATION_POOR(i), D::REL_VOLATILISATION_POOR, i},
        {C.REL_WASHOFF_POOR(i), D::REL_WASHOFF_POOR, i},
        {C.IRRIGATION_FLAG(i), "IRRIGATION_FLAG", i},
        {C.PERENNIAL_FLAG(i), "PERENNIAL_FLAG", i},
        {C.TILLAGE_FLAG(i), "TILLAGE_FLAG", i},
        {ctx.MET.PAN_COEFF(i, 1), D::PAN_COEFF_ROW, i, 1},
        {ctx.MET.PAN_COEFF(i, 2), D::PAN_COEFF_ROW, i, 2}};
    input::read_record(ctx, kScenarioUnit, std::span<const input::Field>(all, values),
                       input::kStatusOrMessageAtEnd);
    const int u = kScenarioUnit;
    input::check(ctx, u, D::CROP_MAX_INTERCEPTION, C.CROP_MAX_INTERCEPTION(i), i);
    input::check(ctx, u, D::CROP_MAX_ROOT_DEPTH, C.CROP_MAX_ROOT_DEPTH(i), i);
    input::check(ctx, u, D::CROP_MAX_COVER, C.CROP_MAX_COVER(i), i);
    input::check(ctx, u, D::SURFACE_COND_AFTER_HARVEST, H.SURFACE_COND_AFTER_HARVEST(i), i);
    if (H.EROSION_FLAG == 1)
        for (int k = 1; k <= 3; ++k) input::check(ctx, u, D::USLE_C, H.USLE_C(i, k), i, k);
    input::check(ctx, u, D::CROP_MAX_WEIGHT, C.CROP_MAX_WEIGHT(i), i);
    if (values >= 18) {
        input::check(ctx, u, D::REL_PENETRATION_POOR, C.REL_PENETRATION_POOR(i), i);
        input::check(ctx, u, D::REL_PHOTODEG_POOR, C.REL_PHOTODEG_POOR(i), i);
        input::check(ctx, u, D::REL_VOLATILISATION_POOR, C.REL_VOLATILISATION_POOR(i), i);
        input::check(ctx, u, D::REL_WASHOFF_POOR, C.REL_WASHOFF_POOR(i), i);
    }
    if (values >= 21)
        for (int s = 1; s <= 2; ++s) input::check(ctx, u, D::PAN_COEFF_ROW, ctx.MET.PAN_COEFF(i, s), i, s);
}

}  // namespace

void class_curve_numbers(RunContext& ctx, int i) {
    auto& CN = ctx.HYDR.CURVE_NUMBER;
    const double tenth = sp(0.1);
    for (int k = 1; k <= 3; ++k) {
        const int cn = CN(i, k, 2);
        if (cn <= 10 || cn > 100) continue;  // in no band: classes I and III stay
        int j = 1;
        while (!(cn <= 10 * (j + 1))) ++j;
        const double f = (cn - 10 * j) * tenth;
        const double t1 = static_cast<double>(CN_CLASS1[j]) +
                          (static_cast<double>(CN_CLASS1[j + 1]) - CN_CLASS1[j]) * f;
        const double t3 = static_cast<double>(CN_CLASS3[j]) +
                          (static_cast<double>(CN_CLASS3[j + 1]) - CN_CLASS3[j]) * f;
        CN(i, k, 1) = trunc_int(cn * t1, "CURVE_NUMBER");
        CN(i, k, 3) = trunc_int(cn * t3, "CURVE_NUMBER");
    }
}

namespace {

// Evapotranspiration record: general pan coefficients, snow melt, method,
// depth, initial crop and surface condition, and the input version.
void read_et_record(RunContext& ctx) {
    namespace D = input::scenario_domain;
    auto& C = ctx.CROP;
    auto& MET = ctx.MET;
    const int u = kScenarioUnit;
    input::read_record(ctx, u,
                       {{MET.PAN_COEFF(0, 0), D::PAN_COEFF},
                        {MET.SNOW_MELT_COEFF, D::SNOW_MELT_COEFF},
                        {MET.ET_METHOD_FLAG, D::ET_METHOD_FLAG},
                        {C.ET_DEPTH, D::ET_DEPTH},
                        {C.INITIAL_CROP_NUMBER, "INITIAL_CROP_NUMBER"},
                        {ctx.HYDR.SURFACE_CONDITION, D::SURFACE_CONDITION},
                        {MET.PAN_COEFF(0, 1), D::PAN_COEFF, 0, 1},
                        {MET.PAN_COEFF(0, 2), D::PAN_COEFF, 0, 2},
                        {ctx.MISC.INPUT_VERSION, "INPUT_VERSION"}});
    C.INITIAL_CROP_RECORD = static_cast<int>(ctx.files.record_number(u));
    for (int s = 0; s <= 2; ++s) input::check(ctx, u, D::PAN_COEFF, MET.PAN_COEFF(0, s), 0, s);
    input::check(ctx, u, D::SNOW_MELT_COEFF, MET.SNOW_MELT_COEFF);
    input::check(ctx, u, D::ET_METHOD_FLAG, MET.ET_METHOD_FLAG);
    input::check(ctx, u, D::ET_DEPTH, C.ET_DEPTH);
    input::check(ctx, u, D::SURFACE_CONDITION, ctx.HYDR.SURFACE_CONDITION);
}

// Erosion: a new file has its own erosion flag record; in an older file the
// version field holds the erosion flag. With erosion on, its record follows.
// Any other text in the version field is read as an older file's flag for
// erosion off (the flag keeps its initial value), which standard error says:
// the records after it are then read in the older layouts.
void read_erosion(RunContext& ctx) {
    namespace D = input::scenario_domain;
    auto& H = ctx.HYDR;
    const Text<15>& version = ctx.MISC.INPUT_VERSION;
    if (input::new_input_version(version)) {
        input::read_record(ctx, kScenarioUnit, {{H.EROSION_FLAG, "EROSION_FLAG"}});
    } else if (version == "0") {
        H.EROSION_FLAG = 0;
    } else if (version == "1") {
        H.EROSION_FLAG = 1;
    } else {
        input::warn(ctx, "input version " + io::quoted(version.trimmed()) + " in record " +
                             std::to_string(ctx.files.record_number(kScenarioUnit)) + " of file \"" +
                             ctx.files.name(kScenarioUnit) +
                             "\" (value 9 of the evapotranspiration record, INPUT_VERSION) is none of TARNO401, "
                             "TARNO400TILLAGE and TARNO400, nor an older file's erosion flag 0 or 1: the file is read "
                             "as an older file with erosion off (no erosion flag record, crop rows of 12 values, an "
                             "application control record of one value)");
    }
    if (H.EROSION_FLAG != 1) return;
    const int u = kScenarioUnit;
    input::read_record(ctx, u,
                       {{H.USLE_K, D::USLE_K},
                        {H.USLE_LS, D::USLE_LS},
                        {H.USLE_P, D::USLE_P},
                        {H.FIELD_AREA, D::FIELD_AREA},
                        {ctx.MET.STORM_DURATION, D::STORM_DURATION}});
    input::check(ctx, u, D::USLE_K, H.USLE_K);
    input::check(ctx, u, D::USLE_LS, H.USLE_LS);
    input::check(ctx, u, D::USLE_P, H.USLE_P);
    input::check(ctx, u, D::FIELD_AREA, H.FIELD_AREA);
    input::check(ctx, u, D::STORM_DURATION, ctx.MET.STORM_DURATION);
}

// Crop table: its count, then one row a record in the layout of the input
// version, with the defaults of the shorter layouts, the general pan
// coefficients where a row gives none, and the curve numbers of classes I
// and III.
void read_crop_table(RunContext& ctx) {
    auto& C = ctx.CROP;
    auto& MET = ctx.MET;
    const Text<15>& version = ctx.MISC.INPUT_VERSION;
    input::read_record(ctx, kScenarioUnit, {{C.NDC, "NDC"}});
    if (C.NDC > NC) input::limit_stop(ctx, NDC_LIMIT_LINE, {C.NDC, NC});
    input::check(ctx, kScenarioUnit, input::scenario_domain::NDC, C.NDC);
    const int values = (version == "TARNO400TILLAGE" || version == "TARNO401") ? 21
                       : version == "TARNO400"                                  ? 18
                                                                                : 12;
    const double rel_default = sp(0.2);
    for (int i = 1; i <= C.NDC; ++i) {
        read_crop_record(ctx, i, values);
        if (values == 18) C.TILLAGE_FLAG(i) = 0;
        if (values == 12) {
            C.REL_PENETRATION_POOR(i) = rel_default;
            C.REL_PHOTODEG_POOR(i) = rel_default;
            C.REL_VOLATILISATION_POOR(i) = rel_default;
            C.REL_WASHOFF_POOR(i) = rel_default;
            C.IRRIGATION_FLAG(i) = 0;
            C.PERENNIAL_FLAG(i) = 0;
        }
        for (int s = 0; s <= 2; ++s) {
            if (!(MET.PAN_COEFF(i, s) > 0.0)) MET.PAN_COEFF(i, s) = MET.PAN_COEFF(0, s);
        }
        class_curve_numbers(ctx, i);
    }
    if (C.NDC != 0 && C.INITIAL_CROP_NUMBER == 0) C.INITIAL_CROP_NUMBER = C.CROP_CATALOG_NO(1);
}

// Crop rotation: its count, then one period a record, its dates turned into
// days of a common year.
void read_rotation(RunContext& ctx) {
    auto& C = ctx.CROP;
    auto& MISC = ctx.MISC;
    input::read_record(ctx, kScenarioUnit, {{C.NCPDS, "NCPDS"}});
    if (C.NCPDS > NC) input::limit_stop(ctx, NCPDS_LIMIT_LINE, {C.NCPDS, NC});
    input::check(ctx, kScenarioUnit, input::scenario_domain::NCPDS, C.NCPDS);
    const bool tillage_dates = MISC.INPUT_VERSION == "TARNO400TILLAGE";
    for (int i = 1; i <= C.NCPDS; ++i) {
        int em_d = 0, em_m = 0, ma_d = 0, ma_m = 0, ha_d = 0, ha_m = 0;
        int se_d = 0, se_m = 0, ti_d = 0, ti_m = 0;
        input::read_fixed(ctx, kScenarioUnit, ROTATION_LAYOUT,
                          {em_d, em_m, C.EMERGENCE_YEAR(i), ma_d, ma_m, C.MATURATION_YEAR(i), ha_d, ha_m,
                           C.HARVEST_YEAR(i), C.PERIOD_CROP(i), se_d, se_m, C.SENESCENCE_YEAR(i), ti_d, ti_m,
                           C.TILLAGE_YEAR(i)});
        MISC.LEAP_INDEX = 1;
        // A month outside the day table cannot be converted: stop naming the
        // period and the date rather than read outside the table.
        auto day_of_year = [&](int day, int month, const char* event) {
            if (month < 1 || month > 13) {
                input::limit_stop(ctx, ROTATION_MONTH_LINE, {month, event, i});
            }
            return day + MISC.CUM_DAYS(MISC.LEAP_INDEX, month);
        };
        C.EMERGENCE_DAY(i) = day_of_year(em_d, em_m, "EMERGENCE");
        C.MATURATION_DAY(i) = day_of_year(ma_d, ma_m, "MATURATION");
        C.HARVEST_DAY(i) = day_of_year(ha_d, ha_m, "HARVEST");
        C.SENESCENCE_DAY(i) = day_of_year(se_d, se_m, "SENESCENCE");
        C.TILLAGE_DAY(i) = tillage_dates ? day_of_year(ti_d, ti_m, "TILLAGE") : C.EMERGENCE_DAY(i);
    }
}

}  // namespace

void read_scenario_general(RunContext& ctx) {
    read_et_record(ctx);
    read_erosion(ctx);
    read_crop_table(ctx);
    read_rotation(ctx);
}

}  // namespace tarno
