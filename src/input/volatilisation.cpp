// The applied substance on the crop surface and in the gas phase: crop-surface
// model and its rates, daily deposition, Henry constants at one or two
// temperatures, their temperature factor, the diffusion coefficient in air,
// the volatilisation layer and the plant uptake factor.
#include <cmath>
#include <string>
#include <vector>

#include "input/domain.h"
#include "input/frame.h"
#include "input/substance_domains.h"
#include "input/substance_parts.h"
#include "io/format.h"
#include "io/numeric.h"
#include "io/read.h"
#include "io/utf8.h"
#include "state/context.h"
#include "state/input_stop.h"

namespace tarno::input {
namespace {

constexpr int U = kSubstanceUnit;

// The plant-model record tolerates an unreadable value.
constexpr FaultRule kPlantModelRecord{Fault::Tolerate, Fault::Status};

const io::Layout VOLATILISATION_HEADER{"(A101)"};

// The header line that announces the two-temperature layout.
constexpr const char* kTwoTemperatureHeader =
    "<henry       solub.      molmass     vap.press   diff air    depth volat.  Hv        "
    "Temperature>";

// The words of a line split at blanks, tabs and characters that show as
// blanks or as nothing; `hidden` gets the column (from 1) and the bytes of
// the first tab or such character (0 when the line has none).
std::vector<std::string_view> words_as_seen(std::string_view line, int& hidden, std::string& hidden_text) {
    std::vector<std::string_view> words;
    hidden = 0;
    std::size_t start = std::string_view::npos;
    for (std::size_t i = 0; i <= line.size();) {
        std::size_t n = 0;
        if (i == line.size() || line[i] == ' ') {
            n = 1;
        } else if (line[i] == '\t' || (n = io::unseen_character(line, i)) > 0) {
            if (n == 0) n = 1;
            if (hidden == 0) {
                hidden = static_cast<int>(i) + 1;
                hidden_text.assign(line.substr(i, n));
            }
        }
        if (n > 0) {
            if (start != std::string_view::npos) words.push_back(line.substr(start, i - start));
            start = std::string_view::npos;
            i += n;
            continue;
        }
        if (start == std::string_view::npos) start = i;
        ++i;
    }
    return words;
}

// A header line that differs from the two-temperature header only in a tab
// or in characters that show as blanks would announce the one-temperature
// record unseen: the values of the second temperature would be lost. The
// run stops naming the line and the column.
void check_header_as_seen(RunContext& ctx, std::string_view line) {
    int hidden = 0;
    std::string hidden_text;
    const std::vector<std::string_view> words = words_as_seen(line, hidden, hidden_text);
    if (hidden == 0) return;
    int unused = 0;
    std::string unused_text;
    if (words != words_as_seen(kTwoTemperatureHeader, unused, unused_text)) return;
    const std::string what = hidden_text == "\t" ? std::string("a tab")
                                                : "the character " + io::quoted(hidden_text) + ", which shows as a blank,";
    end_input(kInputUnreadable,
              "the volatilisation header in record " + std::to_string(ctx.files.record_number(U)) + " of file \"" +
                  ctx.files.name(U) + "\" holds " + what + " in column " + std::to_string(hidden) +
                  ": the header of the two-temperature record must be written with blanks; as it stands it is "
                  "taken for a line before the one-temperature record");
}

// The head of the reader's error box with the one message line and nothing
// after it.
std::string solubility_box() {
    const std::string stars = " " + std::string(110, '*') + "\n";
    return stars + stars + "\n\n" + std::string(50, ' ') + "E R R O R\n\n" + std::string(10, ' ') +
           "WATER SOLUBILITY IS ZERO.\n";
}

// The values of a Henry record (j: first or second temperature); the
// enthalpy and the temperature only where the record holds them.
void check_henry_record(RunContext& ctx, int j) {
    namespace D = substance_domain;
    auto& P = ctx.PEST;
    check(ctx, U, D::HENRY_CONST, P.HENRY_CONST(j, 1), j, 1);
    check(ctx, U, D::SOLUBILITY, P.SOLUBILITY(j), j);
    check(ctx, U, D::MOLAR_MASS, P.MOLAR_MASS(1), 1);
    check(ctx, U, D::VAPOUR_PRESSURE, P.VAPOUR_PRESSURE(j), j);
    check(ctx, U, D::DIFF_COEFF_AIR, P.DIFF_COEFF_AIR);
    check(ctx, U, D::VOLAT_LAYER_DEPTH, P.VOLAT_LAYER_DEPTH);
    check(ctx, U, D::ENTHALPY_VOLAT, P.ENTHALPY_VOLAT);
    check(ctx, U, D::HENRY_TEMP, P.HENRY_TEMP(j), j);
}

// The first `n` values of a Henry record at temperature j (the molar mass,
// diffusion coefficient, layer depth and enthalpy are shared).
std::vector<Field> henry_fields(RunContext& ctx, int j, int n) {
    namespace D = substance_domain;
    auto& P = ctx.PEST;
    std::vector<Field> f{{P.HENRY_CONST(j, 1), D::HENRY_CONST, j, 1},
                         {P.SOLUBILITY(j), D::SOLUBILITY, j},
                         {P.MOLAR_MASS(1), D::MOLAR_MASS, 1},
                         {P.VAPOUR_PRESSURE(j), D::VAPOUR_PRESSURE, j},
                         {P.DIFF_COEFF_AIR, D::DIFF_COEFF_AIR},
                         {P.VOLAT_LAYER_DEPTH, D::VOLAT_LAYER_DEPTH},
                         {P.ENTHALPY_VOLAT, D::ENTHALPY_VOLAT},
                         {P.HENRY_TEMP(j), D::HENRY_TEMP, j}};
    f.resize(static_cast<std::size_t>(n), f.front());
    return f;
}

}  // namespace

namespace {

// Crop-surface model and daily deposition; with model 2, 3 or 4 the
// crop-surface parameters follow. The model must be given; a deposition
// the record does not give is 0. Of the parameters, the decay rate, the
// wash-off coefficient and the filtration parameter must be given; the last
// four take their defaults when the record leaves them out, and all four
// take them after an unreadable value. A tolerated unreadable value is said
// on standard error once the record's values are checked.
void read_crop_surface(RunContext& ctx) {
    namespace D = substance_domain;
    auto& P = ctx.PEST;
    const Field record[2] = {Field(P.PLANT_MODEL, D::PLANT_MODEL),
                             Field(P.DAILY_DEPOSITION, D::DAILY_DEPOSITION).otherwise(take(0.0))};
    const io::ReadResult r = read_record(ctx, U, record, kPlantModelRecord);
    check(ctx, U, D::PLANT_MODEL, P.PLANT_MODEL);
    check(ctx, U, D::DAILY_DEPOSITION, P.DAILY_DEPOSITION);
    if (!r.ok()) warn(ctx, unreadable_value(r, record, "crop-surface record") + ": the deposition is taken as 0");
    if (P.PLANT_MODEL < 2 || P.PLANT_MODEL > 4) return;

    const bool filtration = P.PLANT_MODEL == 3;
    const Field all[7] = {Field(P.FOLIAR_DECAY_RATE, D::FOLIAR_DECAY_RATE),
                          Field(P.WASHOFF_COEFF, D::WASHOFF_COEFF),
                          Field(P.FILTRATION_PARAM, D::FILTRATION_PARAM),
                          Field(P.PENETRATION_RATE, D::PENETRATION_RATE).otherwise(take(0.0)),
                          Field(P.PHOTODEG_RATE_REF, D::PHOTODEG_RATE_REF).otherwise(take(0.0)),
                          Field(P.IRRADIATION_REF, D::IRRADIATION_REF).otherwise(take(500.0)),
                          Field(P.LAMINAR_LAYER, D::LAMINAR_LAYER).otherwise(take(sp(0.03)))};
    // Models 2 and 4 give no filtration parameter.
    const Field without_filtration[6] = {all[0], all[1], all[3], all[4], all[5], all[6]};
    const std::span<const Field> fields =
        filtration ? std::span<const Field>(all) : std::span<const Field>(without_filtration);
    const io::ReadResult p = read_record(ctx, U, fields, kTolerateOrMessageAtEnd);
    check(ctx, U, D::FOLIAR_DECAY_RATE, P.FOLIAR_DECAY_RATE);
    check(ctx, U, D::WASHOFF_COEFF, P.WASHOFF_COEFF);
    if (filtration) check(ctx, U, D::FILTRATION_PARAM, P.FILTRATION_PARAM);
    check(ctx, U, D::PENETRATION_RATE, P.PENETRATION_RATE);
    check(ctx, U, D::PHOTODEG_RATE_REF, P.PHOTODEG_RATE_REF);
    check(ctx, U, D::IRRADIATION_REF, P.IRRADIATION_REF);
    check(ctx, U, D::LAMINAR_LAYER, P.LAMINAR_LAYER);
    if (!p.ok())
        warn(ctx, unreadable_value(p, fields, "crop-surface parameters") +
                      ": the penetration rate and the photodegradation rate are taken as 0, the reference "
                      "irradiation as 500 and the laminar layer as 0.03, also where read before it");
}

// The volatilisation header and the Henry records after it: two records at
// two temperatures under the header of that layout, otherwise one record at
// one temperature, the header line taken as read.
void read_henry_records(RunContext& ctx) {
    auto& P = ctx.PEST;
    Text<101> header;
    read_fixed(ctx, U, VOLATILISATION_HEADER, {header});
    if (!(header == kTwoTemperatureHeader)) check_header_as_seen(ctx, header.trimmed());
    if (header == kTwoTemperatureHeader) {
        read_record(ctx, U, henry_fields(ctx, 1, 8));
        check_henry_record(ctx, 1);
        read_record(ctx, U, henry_fields(ctx, 2, 8));
        check_henry_record(ctx, 2);
        if (std::fabs(P.HENRY_TEMP(2) - P.HENRY_TEMP(1)) < sp(1.0e-5)) P.HENRY_TEMP(2) = P.HENRY_TEMP(1) + 10.0;
        return;
    }
    read_record(ctx, U, henry_fields(ctx, 1, 6));
    check_henry_record(ctx, 1);
    P.VAPOUR_PRESSURE(2) = P.VAPOUR_PRESSURE(1);
    P.HENRY_CONST(2, 1) = P.HENRY_CONST(1, 1);
    P.SOLUBILITY(2) = P.SOLUBILITY(1);
    P.HENRY_Q10 = 1.0;
    P.ENTHALPY_VOLAT = 98400.0;
    P.HENRY_TEMP(1) = 20.0;
    P.HENRY_TEMP(2) = 20.0;
}

// The values derived from the Henry records: the diffusion coefficient per
// day, the Henry constants computed from molar mass, vapour pressure and
// solubility (HENRY_CALC_FLAG 1), and their temperature factor.
void derive_henry_values(RunContext& ctx) {
    auto& P = ctx.PEST;
    // cm²/s to cm²/day.
    P.DIFF_COEFF_AIR = P.DIFF_COEFF_AIR * 24.0 * 3600.0;

    if (P.HENRY_CALC_FLAG == 1) {
        if (P.SOLUBILITY(1) * P.SOLUBILITY(2) == 0.0)
            input_stop_records(ctx, solubility_box(),
                               "the water solubility of the applied substance is 0 in one of its two "
                               "volatilisation records, so no Henry constant can be derived; see ECHO.TRN");
        for (int j = 1; j <= 2; ++j)
            P.HENRY_CONST(j, 1) = P.MOLAR_MASS(1) * P.VAPOUR_PRESSURE(j) * (1.0 / P.SOLUBILITY(j));
    }

    if (P.HENRY_CONST(1, 1) * P.HENRY_CONST(2, 1) == 0.0) {
        P.HENRY_Q10 = 1.0;
    } else if (std::fabs(P.HENRY_TEMP(2) - P.HENRY_TEMP(1)) > sp(1.0e-10)) {
        P.HENRY_Q10 = std::pow(10.0, std::log10(P.HENRY_CONST(2, 1) / P.HENRY_CONST(1, 1)) /
                                         (0.1 * (P.HENRY_TEMP(2) - P.HENRY_TEMP(1))));
    }

    // Temperatures so close that the ratio of the constants has no finite
    // power (equal ones became 10 degrees apart above).
    if (!std::isfinite(P.HENRY_Q10))
        domain_stop(ctx, "HENRY_TEMP(2)", P.HENRY_TEMP(2),
                    "RECORD " + std::to_string(ctx.files.record_number(U)) + " OF FILE " + ctx.files.name(U),
                    "A DIFFERENCE TO HENRY_TEMP(1) THAT GIVES A FINITE HENRY_Q10");
}

}  // namespace

void read_crop_surface_and_volatilisation(RunContext& ctx) {
    namespace D = substance_domain;
    auto& P = ctx.PEST;
    read_crop_surface(ctx);
    skip_records(ctx, U, 2);
    read_record(ctx, U, {{P.HENRY_CALC_FLAG, "HENRY_CALC_FLAG"}, {ctx.MISC.KD_FLAG(1), "KD_FLAG", 1}});
    skip_records(ctx, U, 2);
    read_henry_records(ctx);
    derive_henry_values(ctx);
    skip_records(ctx, U, 2);
    read_record(ctx, U, {{P.PLANT_UPTAKE_FACTOR(1), D::PLANT_UPTAKE_FACTOR, 1}});
    check(ctx, U, D::PLANT_UPTAKE_FACTOR, P.PLANT_UPTAKE_FACTOR(1), 1);
    skip_records(ctx, U, 3);
}

}  // namespace tarno::input
