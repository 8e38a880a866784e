// The applied substance on the crop surface and in the gas phase: crop-surface
// model and its rates, daily deposition, Henry constants at one or two
// temperatures, their temperature factor, the diffusion coefficient in air,
// the volatilisation layer and the plant uptake factor.
#include <cmath>
#include <string>

#include "input/domain.h"
#include "input/frame.h"
#include "input/substance_domains.h"
#include "input/substance_parts.h"
#include "io/format.h"
#include "io/numeric.h"
#include "state/context.h"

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

}  // namespace

void read_crop_surface_and_volatilisation(RunContext& ctx) {
    auto& P = ctx.PEST;

    namespace D = substance_domain;
    const io::ReadResult model = read_free(ctx, U, {P.PLANT_MODEL, P.DAILY_DEPOSITION}, kPlantModelRecord);
    check_read(ctx, U, model, 1, D::PLANT_MODEL, P.PLANT_MODEL);
    check_read(ctx, U, model, 2, D::DAILY_DEPOSITION, P.DAILY_DEPOSITION);

    if (P.PLANT_MODEL >= 2 && P.PLANT_MODEL <= 4) {
        io::ReadResult r;
        if (P.PLANT_MODEL == 3)
            r = read_free(ctx, U,
                          {P.FOLIAR_DECAY_RATE, P.WASHOFF_COEFF, P.FILTRATION_PARAM,
                           P.PENETRATION_RATE, P.PHOTODEG_RATE_REF, P.IRRADIATION_REF,
                           P.LAMINAR_LAYER},
                          kTolerateOrMessageAtEnd);
        else
            r = read_free(ctx, U,
                          {P.FOLIAR_DECAY_RATE, P.WASHOFF_COEFF, P.PENETRATION_RATE,
                           P.PHOTODEG_RATE_REF, P.IRRADIATION_REF, P.LAMINAR_LAYER},
                          kTolerateOrMessageAtEnd);
        if (!r.ok()) {
            P.PENETRATION_RATE = 0.0;
            P.PHOTODEG_RATE_REF = 0.0;
            P.IRRADIATION_REF = 500.0;
            P.LAMINAR_LAYER = sp(0.03);
        }
        // The decay rate, the wash-off coefficient and the filtration
        // parameter keep what they held when the read did not reach them.
        check_read(ctx, U, r, 1, D::FOLIAR_DECAY_RATE, P.FOLIAR_DECAY_RATE);
        check_read(ctx, U, r, 2, D::WASHOFF_COEFF, P.WASHOFF_COEFF);
        if (P.PLANT_MODEL == 3) check_read(ctx, U, r, 3, D::FILTRATION_PARAM, P.FILTRATION_PARAM);
        check(ctx, U, D::PENETRATION_RATE, P.PENETRATION_RATE);
        check(ctx, U, D::PHOTODEG_RATE_REF, P.PHOTODEG_RATE_REF);
        check(ctx, U, D::IRRADIATION_REF, P.IRRADIATION_REF);
        check(ctx, U, D::LAMINAR_LAYER, P.LAMINAR_LAYER);
    }

    skip_records(ctx, U, 2);
    read_free(ctx, U, {P.HENRY_CALC_FLAG, ctx.MISC.KD_FLAG(1)});
    skip_records(ctx, U, 2);

    Text<101> header;
    read_fixed(ctx, U, VOLATILISATION_HEADER, {header});
    if (header == kTwoTemperatureHeader) {
        read_free(ctx, U,
                  {P.HENRY_CONST(1, 1), P.SOLUBILITY(1), P.MOLAR_MASS(1), P.VAPOUR_PRESSURE(1),
                   P.DIFF_COEFF_AIR, P.VOLAT_LAYER_DEPTH, P.ENTHALPY_VOLAT, P.HENRY_TEMP(1)});
        check_henry_record(ctx, 1);
        read_free(ctx, U,
                  {P.HENRY_CONST(2, 1), P.SOLUBILITY(2), P.MOLAR_MASS(1), P.VAPOUR_PRESSURE(2),
                   P.DIFF_COEFF_AIR, P.VOLAT_LAYER_DEPTH, P.ENTHALPY_VOLAT, P.HENRY_TEMP(2)});
        check_henry_record(ctx, 2);
        if (std::fabs(P.HENRY_TEMP(2) - P.HENRY_TEMP(1)) < sp(1.0e-5))
            P.HENRY_TEMP(2) = P.HENRY_TEMP(1) + 10.0;
    } else {
        // Any other header line is taken as read, and one record at one
        // temperature follows.
        read_free(ctx, U,
                  {P.HENRY_CONST(1, 1), P.SOLUBILITY(1), P.MOLAR_MASS(1), P.VAPOUR_PRESSURE(1),
                   P.DIFF_COEFF_AIR, P.VOLAT_LAYER_DEPTH});
        check_henry_record(ctx, 1);
        P.VAPOUR_PRESSURE(2) = P.VAPOUR_PRESSURE(1);
        P.HENRY_CONST(2, 1) = P.HENRY_CONST(1, 1);
        P.SOLUBILITY(2) = P.SOLUBILITY(1);
        P.HENRY_Q10 = 1.0;
        P.ENTHALPY_VOLAT = 98400.0;
        P.HENRY_TEMP(1) = 20.0;
        P.HENRY_TEMP(2) = 20.0;
    }

    // cm²/s to cm²/day.
    P.DIFF_COEFF_AIR = P.DIFF_COEFF_AIR * 24.0 * 3600.0;

    if (P.HENRY_CALC_FLAG == 1) {
        if (P.SOLUBILITY(1) * P.SOLUBILITY(2) == 0.0) echo_stop(ctx, solubility_box(),
                      "the water solubility of the applied substance is 0 in one of its two volatilisation "
                      "records, so no Henry constant can be derived; see ECHO.TRN");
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
    skip_records(ctx, U, 2);
    read_free(ctx, U, {P.PLANT_UPTAKE_FACTOR(1)});
    check(ctx, U, D::PLANT_UPTAKE_FACTOR, P.PLANT_UPTAKE_FACTOR(1), 1);
    skip_records(ctx, U, 3);
}

}  // namespace tarno::input
