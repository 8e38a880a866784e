// The applied substance on the crop surface and in the gas phase: crop-surface
// model and its rates, daily deposition, Henry constants at one or two
// temperatures, their temperature factor, the diffusion coefficient in air,
// the volatilisation layer and the plant uptake factor.
#include <cmath>
#include <string>

#include "input/frame.h"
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

}  // namespace

void read_crop_surface_and_volatilisation(RunContext& ctx) {
    auto& P = ctx.PEST;

    read_free(ctx, U, {P.PLANT_MODEL, P.DAILY_DEPOSITION}, kPlantModelRecord);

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
        read_free(ctx, U,
                  {P.HENRY_CONST(2, 1), P.SOLUBILITY(2), P.MOLAR_MASS(1), P.VAPOUR_PRESSURE(2),
                   P.DIFF_COEFF_AIR, P.VOLAT_LAYER_DEPTH, P.ENTHALPY_VOLAT, P.HENRY_TEMP(2)});
        if (std::fabs(P.HENRY_TEMP(2) - P.HENRY_TEMP(1)) < sp(1.0e-5))
            P.HENRY_TEMP(2) = P.HENRY_TEMP(1) + 10.0;
    } else {
        // Any other header line is taken as read, and one record at one
        // temperature follows.
        read_free(ctx, U,
                  {P.HENRY_CONST(1, 1), P.SOLUBILITY(1), P.MOLAR_MASS(1), P.VAPOUR_PRESSURE(1),
                   P.DIFF_COEFF_AIR, P.VOLAT_LAYER_DEPTH});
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
        if (P.SOLUBILITY(1) * P.SOLUBILITY(2) == 0.0) echo_stop(ctx, solubility_box());
        for (int j = 1; j <= 2; ++j)
            P.HENRY_CONST(j, 1) = P.MOLAR_MASS(1) * P.VAPOUR_PRESSURE(j) * (1.0 / P.SOLUBILITY(j));
    }

    if (P.HENRY_CONST(1, 1) * P.HENRY_CONST(2, 1) == 0.0) {
        P.HENRY_Q10 = 1.0;
    } else if (std::fabs(P.HENRY_TEMP(2) - P.HENRY_TEMP(1)) > sp(1.0e-10)) {
        P.HENRY_Q10 = std::pow(10.0, std::log10(P.HENRY_CONST(2, 1) / P.HENRY_CONST(1, 1)) /
                                         (0.1 * (P.HENRY_TEMP(2) - P.HENRY_TEMP(1))));
    }

    skip_records(ctx, U, 2);
    read_free(ctx, U, {P.PLANT_UPTAKE_FACTOR(1)});
    skip_records(ctx, U, 3);
}

}  // namespace tarno::input
