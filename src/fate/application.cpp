// Application of the applied substance: PESTAP makes the application
// NEXT_APPLICATION of the schedule. The dose is divided between the crop
// surface and the soil by the crop-surface model; the soil part goes into
// compartment 1 or, for a soil application with an incorporation depth, is
// spread evenly per cm over the compartments down to that depth. Every
// compartment that receives substance is re-solved (VERTEIL), and the
// residue on the crop is divided into its well and poorly exposed classes.
//
// APPLIED_TO_COMP and FOLIAR_APPLICATION are added to, not assigned: the
// driver zeroes them at the start of the step, and a step that makes two
// applications (two on one date of a whole-day step) hands both on to the
// reports.
#include <algorithm>
#include <cmath>

#include "fate/fate.h"
#include "state/context.h"

namespace tarno {

namespace {

// Adds `amount` [g/cm2] of compound 1 to compartment K and re-solves it.
void add_to_compartment(RunContext& ctx, int K, double amount) {
    auto& P = ctx.PEST;
    const auto& H = ctx.HYDR;
    P.APPLIED_TO_COMP(K) = P.APPLIED_TO_COMP(K) + amount;
    double X = amount / (H.SOIL_WATER_CONTENT_OLD(K) * H.COMP_THICKNESS(K));
    P.CONC_TOTAL_PER_WATER(1, K) = P.CONC_TOTAL_PER_WATER(1, K) + X;
    VERTEIL(ctx, K, X);
}

// Spreads the dose D evenly per cm over the column down to depth Z. A depth
// below the column is taken as the column's depth, so the whole dose enters
// the column instead of the walk running past its last compartment.
void incorporate(RunContext& ctx, double D, double Z) {
    const auto& H = ctx.HYDR;
    const int ncom = std::clamp(H.NCOM2, 0, NCMPTS);
    double column = 0.0;
    for (int K = 1; K <= ncom; ++K) column += H.COMP_THICKNESS(K);
    if (Z > column) Z = column;

    double z = 0.0;
    double r = Z;
    int N = 0;
    while (Z > z && N < ncom) {
        ++N;
        z = z + H.COMP_THICKNESS(N);
        const double dx = H.COMP_THICKNESS(N);
        const double w = dx < r ? dx : r;
        r = r - dx;
        add_to_compartment(ctx, N, D * w / Z);
    }
}

}  // namespace

void PESTAP(RunContext& ctx) {
    auto& P = ctx.PEST;
    const auto& H = ctx.HYDR;
    const auto& C = ctx.CROP;
    const int n = P.NEXT_APPLICATION;
    const double D = P.APP_AMOUNT(n);

    P.APPLIED_FLAG = 1;

    double deposit;
    double soil;
    switch (P.PLANT_MODEL) {
        case 1:
            deposit = 0.0;
            soil = D;
            break;
        case 3:
            deposit = (1.0 - std::exp(-C.CROP_WEIGHT * P.FILTRATION_PARAM)) * D;
            soil = D - deposit;
            break;
        case 4:
            deposit = D * P.APP_INTERCEPTION(n);
            soil = (1.0 - P.APP_INTERCEPTION(n)) * D;
            break;
        default:  // 2 and any other value: linear in the crop cover
            deposit = D * C.CROP_COVER;
            soil = (1.0 - C.CROP_COVER) * D;
            break;
    }
    P.FOLIAR_APPLICATION = P.FOLIAR_APPLICATION + deposit;

    if (P.PLANT_MODEL == 1 && P.APP_DEPTH(n) > H.COMP_THICKNESS(1)) {
        incorporate(ctx, D, P.APP_DEPTH(n));
        return;
    }
    add_to_compartment(ctx, 1, soil);
    if (P.PLANT_MODEL == 1) return;

    // The whole residue, old and new, is divided by this application's
    // fraction.
    const double fp = P.APP_FRACTION_POOR(n);
    P.FOLIAR_STORAGE(0) = P.FOLIAR_STORAGE(0) + deposit;
    P.FOLIAR_STORAGE(1) = (1.0 - fp) * P.FOLIAR_STORAGE(0);
    P.FOLIAR_STORAGE(2) = fp * P.FOLIAR_STORAGE(0);
}

}  // namespace tarno
