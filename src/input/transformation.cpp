// Transformation and sorption of one compound: the records of the applied
// substance and of each product share their layouts; the products have fewer
// pathways, no photolysis block and keep fewer defaults.
#include <algorithm>
#include <string>

#include "input/frame.h"
#include "input/readin.h"
#include "input/substance_domains.h"
#include "input/substance_parts.h"
#include "io/numeric.h"
#include "state/context.h"

namespace tarno::input {
namespace {

constexpr int U = kSubstanceUnit;

constexpr FaultRule kToleratedRecord{Fault::Tolerate, Fault::Status};

constexpr const char* kEndDegradationMarker = "<END DEGRADATION>";

// Compound c as a warning names it.
std::string compound_said(int c) {
    return c == 1 ? std::string("the applied substance") : std::string("product ") + PRODUCT_CODE[c];
}

// The last line read and its file, as a warning names them.
std::string record_said(const RunContext& ctx) {
    return "record " + std::to_string(ctx.files.record_number(U)) + " of file \"" + ctx.files.name(U) + "\"";
}

// Soil-surface photolysis of the applied substance, after the marker line
// when that line is not the end marker: rate and radiation of each pathway,
// each keeping its initial value where the record does not give it. After an
// unreadable value the sink's rate is 0 and its radiation that of the
// pathway to A1, one comment line fewer is passed over, and standard error
// says so; a radiation of 0 or below is 500.
void read_photolysis(RunContext& ctx) {
    namespace D = substance_domain;
    auto& P = ctx.PEST;
    auto rate = [&](int k) { return Field(P.PHOTOLYSIS_RATE(k), D::PHOTOLYSIS_RATE, k).otherwise(kKeep); };
    auto radiation = [&](int k) {
        return Field(P.PHOTOLYSIS_RADIATION(k), D::PHOTOLYSIS_RADIATION, k).otherwise(kKeep);
    };
    const Field fields[10] = {rate(1), radiation(1), rate(2), radiation(2), rate(3),
                              radiation(3), rate(4), radiation(4), rate(5), radiation(5)};
    const io::ReadResult r = read_record(ctx, U, fields, kToleratedRecord);
    for (int k = 1; k <= 5; ++k) check_read(ctx, U, r, 2 * k - 1, D::PHOTOLYSIS_RATE, P.PHOTOLYSIS_RATE(k), k);
    if (r.ok()) {
        skip_record(ctx, U);
    } else {
        P.PHOTOLYSIS_RATE(5) = 0.0;
        P.PHOTOLYSIS_RADIATION(5) = P.PHOTOLYSIS_RADIATION(1);
    }
    for (int k = 1; k <= 5; ++k)
        if (P.PHOTOLYSIS_RADIATION(k) <= 0.0) P.PHOTOLYSIS_RADIATION(k) = 500.0;
    if (!r.ok())
        warn(ctx, unreadable_value(r, fields, "photolysis record") +
                      ": the values from it on keep their defaults (rate 0, radiation 500), the sink's rate is "
                      "taken as 0 and its radiation as that of the pathway to A1 (" +
                      value_text(P.PHOTOLYSIS_RADIATION(5)) +
                      "), and one comment line fewer is passed over after the record");
    skip_record(ctx, U);
}

// One transformation record per pathway of compound c: rate, reference
// temperature, Q10 and the moisture correction, and the rate of the
// non-equilibrium sites relative to it.
void read_pathways(RunContext& ctx, int c, bool present) {
    namespace D = substance_domain;
    auto& P = ctx.PEST;
    for (int k = 1; k <= PATHWAY_COUNT[c]; ++k) {
        read_record(ctx, U,
                    {{P.TRANSF_RATE(c, k, 1), D::TRANSF_RATE, c, k},
                     {P.TRANSF_TEMP(c, k), D::TRANSF_TEMP, c, k},
                     {P.TRANSF_Q10(c, k), D::TRANSF_Q10, c, k},
                     {P.TRANSF_MOIST_ABS(c, k), D::TRANSF_MOIST_ABS, c, k},
                     {P.TRANSF_MOIST_REL(c, k), D::TRANSF_MOIST_REL, c, k},
                     {P.TRANSF_MOIST_EXP(c, k), D::TRANSF_MOIST_EXP, c, k},
                     {P.TRANSF_REL_NEQ(c, k), D::TRANSF_REL_NEQ, c, k}},
                    kCommon, present);
        P.TRANSF_RATE_EQ(c, k) = P.TRANSF_RATE(c, k, 1);
        if (!present) continue;
        check(ctx, U, D::TRANSF_RATE, P.TRANSF_RATE(c, k, 1), c, k);
        check(ctx, U, D::TRANSF_TEMP, P.TRANSF_TEMP(c, k), c, k);
        check(ctx, U, D::TRANSF_Q10, P.TRANSF_Q10(c, k), c, k);
        check(ctx, U, D::TRANSF_MOIST_ABS, P.TRANSF_MOIST_ABS(c, k), c, k);
        check(ctx, U, D::TRANSF_MOIST_REL, P.TRANSF_MOIST_REL(c, k), c, k);
        check(ctx, U, D::TRANSF_MOIST_EXP, P.TRANSF_MOIST_EXP(c, k), c, k);
        check(ctx, U, D::TRANSF_REL_NEQ, P.TRANSF_REL_NEQ(c, k), c, k);
        if (P.TRANSF_MOIST_EXP(c, k) != 0.0 && !(P.TRANSF_MOIST_REL(c, k) > 0.0))
            check(ctx, U, D::TRANSF_MOIST_ABS_USED, P.TRANSF_MOIST_ABS(c, k), c, k);
    }
}

// The option digit: 0 to 2 with transformation of the sorbed and gas
// phases, 3 to 5 the same options for the solution phase alone; any other
// text is option 0 in the solution phase alone (the initial value of
// SORBED_PHASE_DEGRADATION) and is not followed by a record to pass over,
// which standard error says.
void read_option(RunContext& ctx, int c, bool present) {
    auto& P = ctx.PEST;
    if (c == 1) P.TRANSF_OPTION(0) = 0;
    // The word as written, for the warning; its first three characters are
    // the code.
    Text<101> option;
    read_record(ctx, U, {{option, "TRANSF_OPTION", c}}, kMessage, present);
    const int d = IWERT(option.view().substr(0, 3));
    if (d < 0) {
        P.TRANSF_OPTION(c) = 0;
        warn(ctx, "transformation option " + io::quoted(option.trimmed()) + " of " + compound_said(c) + " in " +
                      record_said(ctx) +
                      " is not a digit 0 to 5: the rates are taken as with option 0, in the solution phase only, "
                      "and no comment line is passed over after it");
        return;
    }
    if (d <= 2) {
        P.TRANSF_OPTION(c) = d;
        P.SORBED_PHASE_DEGRADATION(c) = 1.0;
    } else {
        P.TRANSF_OPTION(c) = d - 3;
        P.SORBED_PHASE_DEGRADATION(c) = 0.0;
    }
    skip_record(ctx, U);
    if (P.TRANSF_OPTION(c) == 1) P.TRANSF_OPTION(0) = 1;
}

// The applied substance's marker line, with the photolysis record when the
// line is not the end marker, and the sorption heading; a product has two
// lines to pass over instead. Their text is free: a line left out is taken
// as a line.
void read_marker_lines(RunContext& ctx, int c) {
    if (c != 1) {
        skip_records(ctx, U, 2);
        return;
    }
    Text<101> marker;
    read_record(ctx, U, {Field(marker, "END_DEGRADATION_MARKER").otherwise(kKeep)});
    if (!(marker == kEndDegradationMarker)) read_photolysis(ctx);
    Text<101> heading;
    read_record(ctx, U, {Field(heading, "SORPTION_HEADING").otherwise(kKeep)});
}

// Sorption record of compound c. Every value keeps its initial value where
// the record does not give it, and is then named as not read when that
// value lies outside its domain. After an unreadable value the DOC constant
// is 0 and a relative change below 1 is 1, no comment line is passed over,
// and standard error says so; pH and pKa both 0 mean no dissociation.
void read_sorption(RunContext& ctx, int c, bool present) {
    namespace D = substance_domain;
    auto& P = ctx.PEST;
    Field fields[12] = {{P.KOC_REF(c), D::KOC_REF, c},
                        {ctx.input.SORPTION_FREUNDLICH_EXP(c), D::SORPTION_FREUNDLICH_EXP, c},
                        {P.PH_REF(c), D::PH_REF, c},
                        {P.PKA(c), D::PKA, c},
                        {P.FREUNDLICH_MIN_CONC(c), D::FREUNDLICH_MIN_CONC, c},
                        {P.SORPTION_INCREASE_PER_YEAR(c), D::SORPTION_INCREASE_PER_YEAR, c},
                        {P.DOC_EQ_CONST(c), D::DOC_EQ_CONST, c},
                        {P.SORPTION_REL_CHANGE(c), D::SORPTION_REL_CHANGE, c},
                        {P.KOC_REF2(c), D::KOC_REF2, c},
                        {P.PH_REF2(c), D::PH_REF2, c},
                        {P.NEQ_SITE_FACTOR(c), D::NEQ_SITE_FACTOR, c},
                        {P.NEQ_DESORPTION_RATE(c, 1), D::NEQ_DESORPTION_RATE, c, 1}};
    for (Field& f : fields) f.otherwise(kKeep);
    const io::ReadResult r = read_record(ctx, U, fields, kToleratedRecord, present);
    if (present) {
        check_read(ctx, U, r, 1, D::KOC_REF, P.KOC_REF(c), c);
        // The exponent of the Koc sorption; horizon rows bring their own.
        if (ctx.MISC.KD_FLAG(c) == 1)
            check_read(ctx, U, r, 2, D::SORPTION_FREUNDLICH_EXP, ctx.input.SORPTION_FREUNDLICH_EXP(c), c);
        check_read(ctx, U, r, 3, D::PH_REF, P.PH_REF(c), c);
        check_read(ctx, U, r, 4, D::PKA, P.PKA(c), c);
        check_read(ctx, U, r, 5, D::FREUNDLICH_MIN_CONC, P.FREUNDLICH_MIN_CONC(c), c);
        check_read(ctx, U, r, 6, D::SORPTION_INCREASE_PER_YEAR, P.SORPTION_INCREASE_PER_YEAR(c), c);
        check_read(ctx, U, r, 7, D::DOC_EQ_CONST, P.DOC_EQ_CONST(c), c);
        check_read(ctx, U, r, 8, D::SORPTION_REL_CHANGE, P.SORPTION_REL_CHANGE(c), c);
        check_read(ctx, U, r, 9, D::KOC_REF2, P.KOC_REF2(c), c);
        check_read(ctx, U, r, 10, D::PH_REF2, P.PH_REF2(c), c);
        check_read(ctx, U, r, 11, D::NEQ_SITE_FACTOR, P.NEQ_SITE_FACTOR(c), c);
        check_read(ctx, U, r, 12, D::NEQ_DESORPTION_RATE, P.NEQ_DESORPTION_RATE(c, 1), c, 1);
    }
    if (r.ok()) {
        skip_record(ctx, U);
    } else {
        if (P.SORPTION_REL_CHANGE(c) < 1.0) P.SORPTION_REL_CHANGE(c) = 1.0;
        P.DOC_EQ_CONST(c) = 0.0;
        warn(ctx, unreadable_value(r, fields, "sorption record of " + compound_said(c)) +
                      ": the values from it on keep their initial values (0; the minimum concentration 1e-20, "
                      "the relative change 1), the DOC constant is taken as 0 and a relative change below 1 as 1, "
                      "and one comment line fewer is passed over after the record");
    }

    if (counts_as_zero(P.PH_REF(c)) && counts_as_zero(P.PKA(c))) {
        P.PH_REF(c) = 7.0;
        P.PKA(c) = 20.0;
    }
    // A negative minimum concentration would leave the Freundlich isotherm
    // without a finite coefficient; it is taken as not given.
    if (P.FREUNDLICH_MIN_CONC(c) < 0.0) P.FREUNDLICH_MIN_CONC(c) = 0.0;
    if (counts_as_zero(P.FREUNDLICH_MIN_CONC(c))) P.FREUNDLICH_MIN_CONC(c) = SP_1E_20;
    if (c == 1) {
        if (P.FREUNDLICH_MIN_CONC(c) < sp(1.0e-22)) P.FREUNDLICH_MIN_CONC(c) = SP_1E_20;
        if (counts_as_zero(P.VOLAT_LAYER_DEPTH)) P.VOLAT_LAYER_DEPTH = sp(0.1);
    }
}

// Horizon-wise sorption records of compound c: per horizon its sorption
// coefficient, Freundlich exponent and a factor on the rate of each
// pathway.
void read_horizon_wise_records(RunContext& ctx, int c, bool present) {
    namespace D = substance_domain;
    auto& P = ctx.PEST;
    const int npath = PATHWAY_COUNT[c];
    double factor[6] = {};
    for (int h = 1; h <= P.NUM_KD_HORIZONS; ++h) {
        const Field fields[7] = {{P.KD(c, h), D::KD, c, h},
                                 {P.FREUNDLICH_EXP(c, h), D::HORIZON_FREUNDLICH_EXP, c, h},
                                 {factor[1], D::TRANSF_FACTOR, 1},
                                 {factor[2], D::TRANSF_FACTOR, 2},
                                 {factor[3], D::TRANSF_FACTOR, 3},
                                 {factor[4], D::TRANSF_FACTOR, 4},
                                 {factor[5], D::TRANSF_FACTOR, 5}};
        read_record(ctx, U, std::span<const Field>(fields, 2 + npath), kCommon, present);
        if (present) {
            check(ctx, U, D::KD, P.KD(c, h), c, h);
            check(ctx, U, D::HORIZON_FREUNDLICH_EXP, P.FREUNDLICH_EXP(c, h), c, h);
            for (int k = 1; k <= npath; ++k) check(ctx, U, D::TRANSF_FACTOR, factor[k], k);
        }
        for (int k = 1; k <= npath; ++k) P.TRANSF_RATE(c, k, h) = factor[k] * ctx.input.BASE_TRANSF_RATE(c, k);
        if (P.FREUNDLICH_EXP(c, h) <= 0.0) P.FREUNDLICH_EXP(c, h) = SP_0_9;
    }
}

}  // namespace

void read_transformation(RunContext& ctx, int c) {
    // A compound that is absent (KD_FLAG below 0) has no values to judge.
    const bool present = ctx.MISC.KD_FLAG(c) >= 0;
    read_pathways(ctx, c, present);
    read_option(ctx, c, present);
    read_marker_lines(ctx, c);
    read_sorption(ctx, c, present);
    skip_records(ctx, U, 2);
    for (int k = 1; k <= PATHWAY_COUNT[c]; ++k) ctx.input.BASE_TRANSF_RATE(c, k) = ctx.PEST.TRANSF_RATE(c, k, 1);
    read_horizon_wise_records(ctx, c, present);
}

}  // namespace tarno::input

namespace tarno {

// A compound whose sorption flag is not 1 takes its sorption coefficients
// from the horizon-wise sorption records; without them every horizon would
// keep the missing marker -999 as its coefficient, a negative sorption under
// which no balance of the compound closes.
void check_unread_substance_values(RunContext& ctx) {
    const auto& P = ctx.PEST;
    const std::string file(ctx.CHAR.SUBSTANCE_FILE_NAME.trimmed());
    const int nhoriz = std::clamp(ctx.MISC.NHORIZ, 0, NCMPTS);
    for (int c = 1; c <= NCOMPOUNDS; ++c) {
        const int flag = ctx.MISC.KD_FLAG(c);
        if (flag < 0 || flag == 1) continue;
        for (int h = 1; h <= nhoriz; ++h) {
            const input::Domain& d = input::substance_domain::KD;
            if (d.holds(P.KD(c, h))) continue;
            std::string compound = c == 1 ? "applied substance" : std::string("product ") + PRODUCT_CODE[c];
            std::string compound_box = c == 1 ? "APPLIED SUBSTANCE" : std::string("PRODUCT ") + PRODUCT_CODE[c];
            if (!ctx.CHAR.COMPOUND_NAME(c).blank()) {
                const std::string name = " (" + std::string(ctx.CHAR.COMPOUND_NAME(c).trimmed()) + ")";
                compound += name;
                compound_box += name;
            }
            const std::string horizon = std::to_string(h);
            const std::string flag_text = std::to_string(flag);
            const std::string held = std::to_string(P.NUM_KD_HORIZONS);
            input::not_read_stop(
                ctx, "KD(" + std::to_string(c) + "," + horizon + ")",
                {"NO RECORD OF FILE " + file + " GIVES IT",
                 "THE SORPTION COEFFICIENT OF THE " + compound_box + " IN HORIZON " + horizon + ": SORPTION FLAG " +
                     flag_text + " TAKES IT",
                 "FROM THE HORIZON-WISE SORPTION RECORDS, OF WHICH THE FILE HOLDS " + held +
                     " (SORPTION FLAG 1 DERIVES IT FROM KOC)"},
                "no record of file " + file + " gives the sorption coefficient of the " + compound + " in horizon " +
                    horizon + " (sorption flag " + flag_text +
                    " takes it from the horizon-wise sorption records, of which the file holds " + held + ")",
                d.text());
        }
    }
}

}  // namespace tarno
