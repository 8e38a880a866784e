// Crop-surface fate: PLPEST follows the residue of the applied substance on
// the crop through one step. The residue lies in a well and a poorly
// exposed class; each loses substance by first-order decay, wash-off by
// rain, photodegradation, volatilisation through a laminar air layer over
// the leaves and penetration into the leaves, in 40 explicit sub-steps
// (decay with the exact factor of the sub-step). The wash-off reaches the
// soil surface through SOIL_INPUT_TODAY. Every call writes one record of
// the crop-surface file.
#include <array>
#include <cmath>

#include "fate/fate.h"
#include "io/format.h"
#include "io/numeric.h"
#include "state/channels.h"
#include "state/context.h"

namespace tarno {

namespace {

const io::Layout CROP_SURFACE_RECORD{"(3I2,I3,5G16.3)"};

constexpr int kSubSteps = 40;
// 1/8.3143 with 8.3143 in single precision.
constexpr double INV_SP_8_3143 = 0.1202747134578051;
// 1/293.15 with 293.15 in single precision.
constexpr double INV_SP_293_15 = 0.0034112229944412513;
const double SP_1E_6 = static_cast<double>(1.0e-6f);  // 9.999999974752427E-07
const double SP_1E_5 = static_cast<double>(1.0e-5f);  // 9.999999747378752E-06
// Relative rate of the poorly exposed class when no crop row is current.
const double SP_0_2 = static_cast<double>(0.2f);

// Volatilisation flux from a saturated leaf surface [g/cm2/d] at the leaf
// temperature, into free air of concentration 0.
double leaf_vapour_flux(const RunContext& ctx) {
    const auto& P = ctx.PEST;
    const double T = ctx.MET.TEMP_HAUDE + SP_273_15;
    const double Tr = P.HENRY_TEMP(1) + SP_273_15;
    const double pressure = P.VAPOUR_PRESSURE(1) * std::exp(-P.ENTHALPY_VOLAT * INV_SP_8_3143 * (1.0 / T - 1.0 / Tr));
    const double saturated = P.MOLAR_MASS(1) * pressure / (T * SP_8_3143) * SP_1E_6;
    const double diffusion = P.DIFF_COEFF_AIR * std::pow(T * INV_SP_293_15, 1.75);
    return saturated * diffusion / P.LAMINAR_LAYER;
}

struct ClassLosses {
    double decay = 0.0, volat = 0.0, washoff = 0.0, photo = 0.0, penetration = 0.0;
};

}  // namespace

void PLPEST(RunContext& ctx) {
    auto& P = ctx.PEST;
    const auto& met = ctx.MET;
    const auto& C = ctx.CROP;
    const auto& M = ctx.MISC;

    for (int i = 0; i <= 2; ++i) P.FOLIAR_STORAGE_START(i) = P.FOLIAR_STORAGE(i);
    const double flux = leaf_vapour_flux(ctx);

    // Relative rates of the poorly exposed class: the current crop row's,
    // or the default of the crop table when no crop row is current.
    const bool row = C.CURRENT_CROP >= 1 && C.CURRENT_CROP <= NC;
    const double rel_wash = row ? C.REL_WASHOFF_POOR(C.CURRENT_CROP) : SP_0_2;
    const double rel_photo = row ? C.REL_PHOTODEG_POOR(C.CURRENT_CROP) : SP_0_2;
    const double rel_volat = row ? C.REL_VOLATILISATION_POOR(C.CURRENT_CROP) : SP_0_2;
    const double rel_pen = row ? C.REL_PENETRATION_POOR(C.CURRENT_CROP) : SP_0_2;

    const double tau = M.TIME_STEP / kSubSteps;
    const bool rain_through = met.THROUGHFALL > 0.0;
    ClassLosses sum[3];
    for (int X = 1; X <= 2; ++X) {
        auto factor = [X](double rel) { return static_cast<double>(static_cast<float>((X - 1) * rel + 2 - X)); };
        const double r_wash = factor(rel_wash);
        const double r_photo = factor(rel_photo);
        const double r_volat = factor(rel_volat);
        const double r_pen = factor(rel_pen);
        ClassLosses& s = sum[X];
        for (int step = 1; step <= kSubSteps; ++step) {
            P.FOLIAR_STORAGE_START(X) = P.FOLIAR_STORAGE(X);
            const double S0 = P.FOLIAR_STORAGE_START(X);
            double W = S0 * r_wash * met.PRECIPITATION * P.WASHOFF_COEFF / kSubSteps;
            if (!rain_through) W = 0.0;
            double Ld = (1.0 - std::exp(-tau * P.FOLIAR_DECAY_RATE)) * S0;
            double Lp = met.RADIATION / P.IRRADIATION_REF * P.PHOTODEG_RATE_REF * tau * S0 * r_photo;
            double Lv = flux * (S0 / SP_1E_5) * tau * r_volat;
            double Ln = tau * S0 * P.PENETRATION_RATE * r_pen;
            double left;
            const double lost = Ld + W + Lv + Ln + Lp;
            if (lost > S0) {
                // The losses cannot take more than the residue holds: scaled
                // to it, no excess wash-off reaches the soil and the class
                // balance closes.
                const double f = S0 / lost;
                Ld *= f;
                W *= f;
                Lv *= f;
                Ln *= f;
                Lp *= f;
                left = 0.0;
            } else {
                left = S0 - Ld - W - Lv - Ln - Lp;
            }
            P.FOLIAR_STORAGE(X) = left;
            s.decay += Ld;
            s.volat += Lv;
            s.washoff += W;
            s.penetration += Ln;
            s.photo += Lp;
            if (P.FOLIAR_STORAGE(X) < 0.0) P.FOLIAR_STORAGE(X) = 0.0;
        }
    }

    P.FOLIAR_DECAY_LOSS = sum[2].decay + sum[1].decay;
    P.FOLIAR_VOLATILISATION = sum[2].volat + sum[1].volat;
    P.FOLIAR_PENETRATION = sum[2].penetration + sum[1].penetration;
    P.FOLIAR_PHOTODEGRADATION = sum[2].photo + sum[1].photo;
    const double washoff = sum[2].washoff + sum[1].washoff;
    P.SOIL_INPUT_TODAY = rain_through ? washoff : 0.0;
    P.FOLIAR_STORAGE(0) = P.FOLIAR_STORAGE(2) + P.FOLIAR_STORAGE(1);

    const std::array<io::Item, 9> items{M.DAY_OF_MONTH,           M.MONTH,
                                        M.YEAR_INDEX,             M.STEP_END_HOUR,
                                        P.FOLIAR_STORAGE(0),      P.FOLIAR_VOLATILISATION,
                                        P.FOLIAR_PENETRATION,     washoff,
                                        P.FOLIAR_PHOTODEGRADATION};
    std::string& out = ctx.fate.crop_surface_record;
    out.clear();
    io::format_to(out, CROP_SURFACE_RECORD, items);
    ctx.files.write(kCropSurfaceUnit, out);
}

}  // namespace tarno
