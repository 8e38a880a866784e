// The soil part of the scenario file: soil core, horizons with the sorption
// and transformation values derived per horizon, the horizon-wise grid, the
// initial levels, the report requests, runoff, DOC, macropores and latitude.
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "input/frame.h"
#include "input/scenario_domains.h"
#include "input/scenario.h"
#include "io/error_box.h"
#include "io/format.h"
#include "io/numeric.h"
#include "state/context.h"
#include "state/input_stop.h"

namespace tarno {

namespace {

using input::kScenarioUnit;
namespace D = input::scenario_domain;

const io::Layout NCOM2_LIMIT_LINE{
    "(' NCOM2+1 VALUE OF ',I5,' IS GREATER THAN NCMPTS VALUE OF ',I5)"};
const io::Layout NHORIZ_LIMIT_LINE{
    "(' NHORIZ VALUE OF ',I5,' IS GREATER THAN NCMPTS VALUE OF ',I5)"};
const io::Layout KD_COUNT_LINE{
    "(' NHORIZ VALUE OF ',I5,' IS DIFFERENT ','FROM NUMBER OF KD-VALUES OF ',I5)"};
const io::Layout KOC_CHECK_LINE{"(2A)"};
const io::Layout HORIZON_COUNT_LAYOUT{"(I2,10X,I4)"};
const io::Layout INITIAL_LEVEL_LAYOUT{"(8F8.0)"};
const io::Layout OUTPUT_OPTIONS_LAYOUT{"(3(4X,A4,4X,A4,I8))"};

const double SP_1E_5 = sp(1.0e-5);

// A marker value (pH -99, pKa 20) counts when the value lies this close to it.
bool is_marker(double x, double marker) { return std::abs(x - marker) < SP_1E_5; }

// Fraction of the neutral species at pH x.
double neutral_fraction(double x, double pka) {
    const double h = std::pow(10.0, -x);
    return h / (std::pow(10.0, -pka) + h);
}

// Rates of compound c in horizon h: the rates as read times the horizon's
// biodegradation factor (pathways 1 to 5 of the applied substance, 1 to 4 of
// a product).
void rates_by_biodegradation_factor(RunContext& ctx, int c, int h) {
    auto& P = ctx.PEST;
    const int pathways = c == 1 ? 5 : 4;
    for (int p = 1; p <= pathways; ++p) {
        P.TRANSF_RATE(c, p, h) = ctx.input.BASE_TRANSF_RATE(c, p) * P.BIODEG_FACTOR(h);
    }
}

// The check of compound c's two pH-dependent Koc values: its line in the
// echo file, and one on standard error naming the compound.
[[noreturn]] void koc_check_stop(RunContext& ctx, int c) {
    const std::string name(ctx.CHAR.COMPOUND_NAME(c).trimmed());
    std::string who = c == 1 ? std::string("the applied substance") : std::string("product ") + PRODUCT_CODE[c];
    if (!name.empty()) who += " (" + name + ")";
    input_stop_records(ctx,
                     io::format(KOC_CHECK_LINE, {"Combination of pKa and pH  dependent KOC-",
                                                 "values not reasonable. Please check!"}),
                     "the combination of the pKa and the pH-dependent Koc values of " + who +
                         " is not reasonable; see ECHO.TRN");
}

// Field capacity must lie above the wilting point: the pF curve and the
// water flow divide by their difference.
void check_capacity_above_wilting(RunContext& ctx, int h, bool unread) {
    const auto& H = ctx.HYDR;
    if (H.FIELD_CAPACITY(h) > H.WILTING_POINT(h)) return;
    const std::string file(unread ? ctx.CHAR.SCENARIO_FILE_NAME.trimmed() : std::string_view(ctx.files.name(kScenarioUnit)));
    const std::string where = unread ? "NO RECORD (NOT READ) OF FILE " + file
                                     : "RECORD " + std::to_string(ctx.files.record_number(kScenarioUnit)) +
                                           " OF FILE " + file;
    char wp[32];
    std::snprintf(wp, sizeof wp, "%.7G", H.WILTING_POINT(h));
    input::domain_stop(ctx, "FIELD_CAPACITY(" + std::to_string(h) + ")", H.FIELD_CAPACITY(h), where,
                       std::string("ABOVE WILTING_POINT(") + std::to_string(h) + ") = " + wp);
}

std::string substance_file(const RunContext& ctx) {
    if (ctx.files.is_open(input::kSubstanceUnit)) return ctx.files.name(input::kSubstanceUnit);
    return std::string(ctx.CHAR.SUBSTANCE_FILE_NAME.trimmed());
}

// The horizons of the scenario file and the horizon-wise sorption records of
// the substance file differ in number: the box keeps its words, standard
// error names both files and the records that give the two counts.
[[noreturn]] void kd_count_stop(RunContext& ctx) {
    const int nhoriz = ctx.MISC.NHORIZ;
    const int kd = ctx.PEST.NUM_KD_HORIZONS;
    const std::vector<std::string> lines = io::record_lines(io::format(KD_COUNT_LINE, {nhoriz, kd}));
    input_stop(ctx, lines,
               io::one_line(lines) + ": record " + std::to_string(ctx.files.record_number(kScenarioUnit)) +
                   " of file \"" + ctx.files.name(kScenarioUnit) + "\" gives " + std::to_string(nhoriz) +
                   (nhoriz == 1 ? " horizon" : " horizons") + ", record " +
                   std::to_string(ctx.input.KD_HORIZON_COUNT_RECORD) + " of file \"" + substance_file(ctx) + "\" " +
                   std::to_string(kd) +
                   (kd == 1 ? " horizon-wise sorption record" : " horizon-wise sorption records") +
                   " per compound; see ECHO.TRN",
               kReaderBox);
}

// A requested report writes its blocks by its period; any other period
// would leave the report empty without a word.
void check_report_periods(RunContext& ctx) {
    static constexpr const char* kReports[4] = {"", "WATR", "PEST", "CONC"};
    const auto& CH = ctx.CHAR;
    for (int k = 1; k <= 3; ++k) {
        if (!(CH.OUTPUT_NAME(k) == kReports[k])) continue;
        const auto& period = CH.OUTPUT_TIME_STEP(k);
        if (period == " DAY" || period == "MNTH" || period == "YEAR") continue;
        const int column = 24 * (k - 1) + 13;
        input::limit_stop(ctx, {"PERIOD \"" + period.str() + "\" OF REPORT " + kReports[k] + " (COLUMNS " +
                                    std::to_string(column) + "-" + std::to_string(column + 3) + " OF RECORD " +
                                    std::to_string(ctx.files.record_number(kScenarioUnit)) + " OF FILE " +
                                    ctx.files.name(kScenarioUnit) + ")",
                                "IS NONE OF \" DAY\" (WITH ITS LEADING BLANK), \"MNTH\" AND \"YEAR\""});
    }
}

}  // namespace

void check_unread_scenario_values(RunContext& ctx) {
    const auto& H = ctx.HYDR;
    const auto& P = ctx.PEST;
    const std::string file(ctx.CHAR.SCENARIO_FILE_NAME.trimmed());
    if (ctx.MISC.THETA_FLAG < 0) {
        // No record gives the water contents and the organic carbon.
        for (int h = 1; h <= ctx.MISC.NHORIZ; ++h) {
            input::check_unread(ctx, file, D::FIELD_CAPACITY, H.FIELD_CAPACITY(h), h);
            input::check_unread(ctx, file, D::WILTING_POINT, H.WILTING_POINT(h), h);
            check_capacity_above_wilting(ctx, h, true);
            input::check_unread(ctx, file, D::ORGANIC_CARBON, P.ORGANIC_CARBON(h), h);
        }
    }
    // With runoff on, every class II curve number must lie in a band that
    // gives classes I and III; the runoff record that decides it comes long
    // after the crop table, so the box names the crop-table row.
    if (H.RUNOFF_FLAG != 0) {
        for (int i = 1; i <= ctx.CROP.NDC; ++i) {
            for (int k = 1; k <= 3; ++k) {
                const int cn = H.CURVE_NUMBER(i, k, 2);
                if (D::CURVE_NUMBER.holds(cn)) continue;
                input::domain_stop(ctx, "CURVE_NUMBER(" + std::to_string(i) + "," + std::to_string(k) + ")", cn,
                                   "CROP TABLE ROW " + std::to_string(i) + " OF FILE " + file + " (RUNOFF ON)",
                                   D::CURVE_NUMBER.text());
            }
        }
    }
}

int dispersion_flag(double flag) {
    const float f = static_cast<float>(flag);
    if (!(std::abs(f) < 2.0e9f)) return 0;  // no flag value at all
    const int t = static_cast<int>(f);
    return (f - static_cast<float>(t) > static_cast<float>(1.0e-4)) ? 0 : t;
}

void check_compartment_count(RunContext& ctx, long ncom2) {
    if (ncom2 + 1 > NCMPTS) {
        input::limit_stop(ctx, NCOM2_LIMIT_LINE, {static_cast<long long>(ncom2) + 1, NCMPTS});
    }
}

void koc_sorption(RunContext& ctx, int c, int h) {
    auto& P = ctx.PEST;
    const double oc = P.ORGANIC_CARBON(h);
    P.FREUNDLICH_EXP(c, h) = ctx.input.SORPTION_FREUNDLICH_EXP(c);
    const double pka = P.PKA(c);
    if (is_marker(ctx.HYDR.HORIZON_PH(1), -99.0) || is_marker(P.PH_REF(c), -99.0) ||
        is_marker(pka, 20.0)) {
        P.KD(c, h) = oc * P.KOC_REF(c) * 0.01;
        return;
    }
    const double ph = ctx.HYDR.HORIZON_PH(h);
    const double fh = is_marker(ph, -99.0) ? 1.0 : neutral_fraction(ph, pka);
    if (is_marker(P.PH_REF2(c), -99.0)) {
        const double fr = neutral_fraction(P.PH_REF(c), pka);
        P.KOC_NEUTRAL(c) = P.KOC_REF(c) / (fr + (1.0 - fr) * SP_0_001);
        P.KOC_ANION(c) = SP_0_001 * P.KOC_NEUTRAL(c);
        P.KD(c, h) = oc * P.KOC_REF(c) * 0.01 * (fh + (1.0 - fh) * 0.001) / (fr + (1.0 - fr) * 0.001);
        return;
    }
    const double f1 = sp(neutral_fraction(P.PH_REF(c), pka));
    const double f2 = sp(neutral_fraction(P.PH_REF2(c), pka));
    // Equal neutral fractions (or none at the first pH) leave the two Koc
    // values without a solution.
    if (f1 == f2 || f1 == 0.0) koc_check_stop(ctx, c);
    P.KOC_ANION(c) = (P.KOC_REF(c) * f2 - P.KOC_REF2(c) * f1) / (f2 - f1);
    P.KOC_NEUTRAL(c) = (P.KOC_REF(c) - P.KOC_ANION(c) * (1.0 - f1)) / f1;
    P.KOC_HORIZON(h) = P.KOC_NEUTRAL(c) * fh + (1.0 - fh) * P.KOC_ANION(c);
    P.KD(c, h) = oc * P.KOC_HORIZON(h) * 0.01;
    if (P.KOC_ANION(c) < 0.0 || P.KOC_NEUTRAL(c) < 0.0) koc_check_stop(ctx, c);
}

void SONNE(RunContext& ctx) {
    static constexpr float LAT[9] = {0.0f, 16.44f, 30.48f, 41.24f, 49.03f,
                                     54.31f, 58.27f, 63.23f, 66.5f};
    static constexpr float HOURS[9] = {0, 1, 2, 3, 4, 5, 6, 8, 12};
    static constexpr int MONTH_DAYS[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const double latitude = ctx.HYDR.LATITUDE;
    float l = static_cast<float>(std::abs(latitude));
    if (!(l <= 66.5f)) l = 66.5f;
    int i = 1;
    while (LAT[i] < l) ++i;
    const float a = HOURS[i - 1] + (HOURS[i] - HOURS[i - 1]) * (l - LAT[i - 1]) / (LAT[i] - LAT[i - 1]);
    const double s = latitude >= 0.0 ? 1.0 : -1.0;
    const double pi = static_cast<double>(3.14159265358979f);
    int d = 0;
    for (int m = 1; m <= 12; ++m) {
        double sum = 0.0;
        for (int k = 0; k < MONTH_DAYS[m - 1]; ++k) {
            ++d;
            sum += 12.0 + s * a * std::sin((2 * d - 160) * pi * (1.0 / 365.0));
        }
        ctx.MET.DAYLIGHT_HOURS(m) = sum / MONTH_DAYS[m - 1];
    }
}

namespace {

// Soil core: depth, dispersion flag, compartments, flags and water-flow
// scheme; crop rows rooting deeper than the core are cut to it.
void read_soil_core(RunContext& ctx) {
    auto& H = ctx.HYDR;
    auto& MISC = ctx.MISC;
    auto& C = ctx.CROP;
    double dispersion = 0.0;
    input::read_record(ctx, kScenarioUnit,
                       {{H.CORE_DEPTH, D::CORE_DEPTH},
                        {dispersion, "DISPERSION_FLAG"},
                        {H.NCOM2, "NCOM2"},
                        {MISC.BULK_DENSITY_FLAG, "BULK_DENSITY_FLAG"},
                        {MISC.THETA_FLAG, "THETA_FLAG"},
                        {H.SOIL_HYDRAULICS_MODULE, D::SOIL_HYDRAULICS_MODULE}});
    input::check(ctx, kScenarioUnit, D::CORE_DEPTH, H.CORE_DEPTH);
    input::check(ctx, kScenarioUnit, D::SOIL_HYDRAULICS_MODULE, H.SOIL_HYDRAULICS_MODULE);
    MISC.DPFLAG = dispersion_flag(dispersion);
    check_compartment_count(ctx, H.NCOM2);
    for (int i = 1; i <= C.NDC; ++i) {
        if (C.CROP_MAX_ROOT_DEPTH(i) > H.CORE_DEPTH) C.CROP_MAX_ROOT_DEPTH(i) = H.CORE_DEPTH;
    }
}

// Horizon count, checked against the horizon-wise sorption records.
void read_horizon_count(RunContext& ctx) {
    auto& P = ctx.PEST;
    auto& MISC = ctx.MISC;
    input::read_fixed(ctx, kScenarioUnit, HORIZON_COUNT_LAYOUT, {MISC.NHORIZ, P.HORIZON_COMPARTMENTS_FLAG});
    // Two columns hold at most 99 horizons; a count of 0 or below would read
    // the horizon records as the records after them.
    input::check(ctx, kScenarioUnit, D::NHORIZ, MISC.NHORIZ);
    if (MISC.NHORIZ > NCMPTS) input::limit_stop(ctx, NHORIZ_LIMIT_LINE, {MISC.NHORIZ, NCMPTS});
    input::check_kd_horizon_count(ctx);
    if (P.NUM_KD_HORIZONS != 0 && P.NUM_KD_HORIZONS != MISC.NHORIZ) kd_count_stop(ctx);
}

// The two records of horizon h: its layer values, then (by THETA_FLAG) its
// water contents or texture with organic carbon, pH and biodegradation
// factor.
void read_horizon_records(RunContext& ctx, int h) {
    auto& P = ctx.PEST;
    auto& H = ctx.HYDR;
    auto& MISC = ctx.MISC;
    input::read_record(ctx, kScenarioUnit,
                       {{MISC.HORIZON_NUMBER(h), "HORIZON_NUMBER", h},
                        {MISC.HORIZON_THICKNESS(h), D::HORIZON_THICKNESS, h},
                        {H.BULK_DENSITY(h), D::BULK_DENSITY, h},
                        {P.DISPERSION_COEFF(h), D::DISPERSION_COEFF, h},
                        {H.SOIL_WATER_CONTENT_OLD(h), D::SOIL_WATER_CONTENT_OLD, h},
                        {H.DRAINAGE_PARAMETER(h), D::DRAINAGE_PARAMETER, h}});
    input::check(ctx, kScenarioUnit, D::HORIZON_THICKNESS, MISC.HORIZON_THICKNESS(h), h);
    input::check(ctx, kScenarioUnit, D::BULK_DENSITY, H.BULK_DENSITY(h), h);
    input::check(ctx, kScenarioUnit, D::DISPERSION_COEFF, P.DISPERSION_COEFF(h), h);
    input::check(ctx, kScenarioUnit, D::SOIL_WATER_CONTENT_OLD, H.SOIL_WATER_CONTENT_OLD(h), h);
    input::check(ctx, kScenarioUnit, D::DRAINAGE_PARAMETER, H.DRAINAGE_PARAMETER(h), h);
    if (MISC.THETA_FLAG < 0) return;
    // Theta flag 0 gives the water contents, above 0 the texture they are
    // derived from.
    const bool texture = MISC.THETA_FLAG > 0;
    input::read_record(ctx, kScenarioUnit,
                       {texture ? input::Field(H.SAND_PERCENT(h), D::SAND_PERCENT, h)
                                : input::Field(H.FIELD_CAPACITY(h), D::FIELD_CAPACITY, h),
                        texture ? input::Field(H.CLAY_PERCENT(h), D::CLAY_PERCENT, h)
                                : input::Field(H.WILTING_POINT(h), D::WILTING_POINT, h),
                        {P.ORGANIC_CARBON(h), D::ORGANIC_CARBON, h},
                        {H.HORIZON_PH(h), D::HORIZON_PH, h},
                        {P.BIODEG_FACTOR(h), D::BIODEG_FACTOR, h}});
    if (texture) {
        input::check(ctx, kScenarioUnit, D::SAND_PERCENT, H.SAND_PERCENT(h), h);
        input::check(ctx, kScenarioUnit, D::CLAY_PERCENT, H.CLAY_PERCENT(h), h);
    } else {
        input::check(ctx, kScenarioUnit, D::FIELD_CAPACITY, H.FIELD_CAPACITY(h), h);
        input::check(ctx, kScenarioUnit, D::WILTING_POINT, H.WILTING_POINT(h), h);
        check_capacity_above_wilting(ctx, h, false);
    }
    input::check(ctx, kScenarioUnit, D::ORGANIC_CARBON, P.ORGANIC_CARBON(h), h);
    input::check(ctx, kScenarioUnit, D::HORIZON_PH, H.HORIZON_PH(h), h);
    input::check(ctx, kScenarioUnit, D::BIODEG_FACTOR, P.BIODEG_FACTOR(h), h);
}

// The values of horizon h derived once its records are read: its dispersion
// length, and per compound its rates (without horizon-wise sorption records)
// and its sorption from Koc.
void derive_horizon_values(RunContext& ctx, int h) {
    auto& P = ctx.PEST;
    if (ctx.MISC.DPFLAG > 0) ctx.HYDR.DISPERSION_LENGTH(h) = P.DISPERSION_COEFF(h);
    for (int c = 1; c <= NCOMPOUNDS; ++c) {
        if (P.NUM_KD_HORIZONS == 0) rates_by_biodegradation_factor(ctx, c, h);
        if (ctx.MISC.KD_FLAG(c) == 1) koc_sorption(ctx, c, h);
    }
}

// Transformation option 1: the compound's rates as read, the same in every
// horizon. A compound of another option keeps the rates set with its
// horizons (the factors of its horizon-wise sorption records, or the rates
// times the horizon's biodegradation factor without such records), whatever
// the options of the other compounds.
void rates_of_option_1(RunContext& ctx) {
    auto& P = ctx.PEST;
    if (P.TRANSF_OPTION(0) == 0) return;
    for (int h = 1; h <= ctx.MISC.NHORIZ; ++h) {
        for (int c = 1; c <= NCOMPOUNDS; ++c) {
            if (P.TRANSF_OPTION(c) != 1) continue;
            for (int p = 1; p <= 5; ++p) P.TRANSF_RATE(c, p, h) = ctx.input.BASE_TRANSF_RATE(c, p);
        }
    }
}

// Horizon-wise grid: 5, 2.5 or 1 cm compartments by the horizon's
// biodegradation factor.
void horizon_wise_compartments(RunContext& ctx) {
    const auto& P = ctx.PEST;
    const auto& MISC = ctx.MISC;
    if (P.HORIZON_COMPARTMENTS_FLAG != 1) return;
    const double f03 = sp(0.3);
    const double f05 = sp(0.5);
    double n = 1.0;
    for (int h = 1; h <= MISC.NHORIZ; ++h) {
        double dz = 5.0;
        if (P.BIODEG_FACTOR(h) > f03) dz = 2.5;
        if (P.BIODEG_FACTOR(h) > f05) dz = 1.0;
        n = std::trunc(n + MISC.HORIZON_THICKNESS(h) * (1.0 / dz));
    }
    // The derived count must fit the per-compartment arrays as the read
    // one does.
    if (!(n + 1.0 <= NCMPTS)) {
        check_compartment_count(ctx, std::isnan(n) || n > 99998.0 ? 99998L : static_cast<long>(n));
    }
    ctx.HYDR.NCOM2 = trunc_int(n, "NCOM2");
}

// Initial levels of the applied substance, per compartment, when their flag
// is 1; every other level starts at 0.
void read_initial_levels(RunContext& ctx) {
    auto& P = ctx.PEST;
    auto& MISC = ctx.MISC;
    const int ncom2 = ctx.HYDR.NCOM2;
    input::read_record(ctx, kScenarioUnit, {{MISC.INITIAL_LEVEL_FLAG, "INITIAL_LEVEL_FLAG"}});
    for (int c = 1; c <= NCOMPOUNDS; ++c) {
        for (int k = 1; k <= ncom2 + 1; ++k) P.CONC_TOTAL_PER_WATER(c, k) = 0.0;
    }
    if (MISC.INITIAL_LEVEL_FLAG != 1) return;
    std::vector<io::Target> levels;
    for (int k = 1; k <= ncom2; ++k) levels.emplace_back(P.CONC_TOTAL_PER_WATER(1, k));
    input::read_fixed(ctx, kScenarioUnit, INITIAL_LEVEL_LAYOUT, levels);
    for (int k = 1; k <= ncom2; ++k)
        input::check(ctx, kScenarioUnit, D::CONC_TOTAL_PER_WATER, P.CONC_TOTAL_PER_WATER(1, k), 1, k);
}

// The three report requests.
void read_report_requests(RunContext& ctx) {
    auto& CH = ctx.CHAR;
    auto& MISC = ctx.MISC;
    input::read_fixed(ctx, kScenarioUnit, OUTPUT_OPTIONS_LAYOUT,
                      {CH.OUTPUT_NAME(1), CH.OUTPUT_TIME_STEP(1), MISC.OUTPUT_LAYER_FREQ_1, CH.OUTPUT_NAME(2),
                       CH.OUTPUT_TIME_STEP(2), MISC.OUTPUT_LAYER_FREQ_2, CH.OUTPUT_NAME(3), CH.OUTPUT_TIME_STEP(3),
                       MISC.OUTPUT_LAYER_FREQ_3});
    check_report_periods(ctx);
}

// Runoff, DOC and macropores, then the latitude; DOC factors and day
// lengths follow from them.
//
// An older file ends with a runoff record of three values: runoff flag,
// infiltration depth and latitude. Only a file that ends right after the
// third value is such a file; one that ends at any other place inside the
// record ends early (a latitude on a line of its own after three values is
// not taken for the older record's third value, nor is the third of five).
void read_runoff_and_latitude(RunContext& ctx) {
    auto& P = ctx.PEST;
    auto& H = ctx.HYDR;
    double doc_switch = 0.0;
    const input::Field runoff_fields[7] = {{H.RUNOFF_FLAG, "RUNOFF_FLAG"},
                                           {H.RUNOFF_INFILTRATION_DEPTH, D::RUNOFF_INFILTRATION_DEPTH},
                                           {P.DOC_SOIL_WATER, D::DOC_SOIL_WATER},
                                           {doc_switch, "DOC_SWITCH"},
                                           {H.MACROPORE_DEPTH, D::MACROPORE_DEPTH},
                                           {H.MACROPORE_THRESHOLD, D::MACROPORE_THRESHOLD},
                                           {H.MACROPORE_FRACTION, D::MACROPORE_FRACTION}};
    const io::ReadResult runoff =
        input::read_record(ctx, kScenarioUnit, runoff_fields, input::kMessageOrTolerateEnd);
    doc_switch = sp(doc_switch);
    const bool older = runoff.status == io::ReadStatus::End;
    if (older) {
        // The end before any value of the record is an end like any other.
        if (runoff.item <= 1) input::end_input(input::kInputEarlyEnd, runoff.message());
        if (runoff.item != 4) {
            const input::Field& lost = runoff_fields[runoff.item - 1];
            input::end_input(input::kInputEarlyEnd,
                             "end of file \"" + runoff.file + "\" reached in the runoff record (record " +
                                 std::to_string(runoff.value_line) + ") before its value " +
                                 std::to_string(runoff.item) + " (" + lost.what() +
                                 "): only an older file's runoff record of three values (runoff flag, "
                                 "infiltration depth, latitude) ends the file");
        }
        // The three values must be given.
        const input::Field short_fields[3] = {runoff_fields[0], runoff_fields[1], {P.DOC_SOIL_WATER, "LATITUDE"}};
        input::require_given(ctx, kScenarioUnit, runoff, short_fields);
        H.LATITUDE = P.DOC_SOIL_WATER;
        H.MACROPORE_FRACTION = 0.0;
        H.MACROPORE_THRESHOLD = 1.0;
        doc_switch = 0.0;
        P.DOC_SOIL_WATER = 0.0;
    }
    // Checked before the latitude record is read, so that a box names the
    // runoff record's line: the last that holds one of its values.
    const long line = runoff.value_line;
    input::check_on_line(ctx, kScenarioUnit, line, D::RUNOFF_INFILTRATION_DEPTH, H.RUNOFF_INFILTRATION_DEPTH);
    input::check_on_line(ctx, kScenarioUnit, line, D::DOC_SOIL_WATER, P.DOC_SOIL_WATER);
    input::check_on_line(ctx, kScenarioUnit, line, D::MACROPORE_DEPTH, H.MACROPORE_DEPTH);
    input::check_on_line(ctx, kScenarioUnit, line, D::MACROPORE_THRESHOLD, H.MACROPORE_THRESHOLD);
    input::check_on_line(ctx, kScenarioUnit, line, D::MACROPORE_FRACTION, H.MACROPORE_FRACTION);
    if (!older) input::read_record(ctx, kScenarioUnit, {{H.LATITUDE, "LATITUDE"}}, input::kMessage);
    if (doc_switch == 0.0) P.DOC_SOIL_WATER = 0.0;
    P.DOC_SOIL_WATER = P.DOC_SOIL_WATER * 1.0e-6;
    for (int c = 1; c <= NCOMPOUNDS; ++c) P.DOC_FACTOR(c) = 1.0 + P.DOC_EQ_CONST(c) * P.DOC_SOIL_WATER;
    SONNE(ctx);
    if (H.EROSION_FLAG == 1) H.RUNOFF_FLAG = 1;
}

}  // namespace

void read_scenario_soil(RunContext& ctx) {
    read_soil_core(ctx);
    read_horizon_count(ctx);
    for (int h = 1; h <= ctx.MISC.NHORIZ; ++h) {
        read_horizon_records(ctx, h);
        derive_horizon_values(ctx, h);
    }
    rates_of_option_1(ctx);
    horizon_wise_compartments(ctx);
    read_initial_levels(ctx);
    read_report_requests(ctx);
    read_runoff_and_latitude(ctx);
}

}  // namespace tarno
