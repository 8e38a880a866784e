// Balance residuals of a step: for the current compound, inputs minus
// outputs minus the increase of storage over the step as a rate per day, and
// on the applied substance's call the water residual of the step in cm. Each
// is 0 when the step conserves mass; the water and pesticide reports print
// them with their running sums.
#include <algorithm>

#include "fate/sorption.h"
#include "report/report.h"
#include "state/context.h"

namespace tarno {
namespace {

// Compartments of the column that the balance walks: WATER_INFLOW(N + 1)
// must lie in its array.
int balance_length(const RunContext& ctx) { return std::clamp(ctx.HYDR.NCOM2, 0, NCMPTS - 1); }

void water_residual(RunContext& ctx, int n) {
    auto& H = ctx.HYDR;
    const auto& M = ctx.MET;
    double e = M.SNOWFALL + M.PRECIPITATION - H.RUNOFF_DEPTH - H.WATER_INFLOW(n + 1) + H.SNOW_PACK_START -
               H.SNOW_PACK + H.CANOPY_STORAGE_START - H.CANOPY_STORAGE - H.CANOPY_EVAPORATION;
    for (int L = 1; L <= n; ++L)
        e = (e - H.ET_EXTRACTION(L)) + (H.SOIL_WATER_CONTENT_OLD(L) - H.SOIL_WATER_CONTENT(L)) * H.COMP_THICKNESS(L);
    H.WATER_BALANCE_ERROR = e;
    H.WATER_BALANCE_ERROR_CUM += e;
}

}  // namespace

void MASBAL(RunContext& ctx) {
    auto& P = ctx.PEST;
    const auto& H = ctx.HYDR;
    int ic = P.CUR_COMPOUND;
    const int n = balance_length(ctx);
    const double dt = ctx.MISC.TIME_STEP;

    if (ic == 1) water_residual(ctx, n);

    double e = 0.0;
    if (ic == 1) {
        // What left the crop surface in the step reached the soil as an
        // amount of the step; divided by the step length it is a rate like
        // every soil term below, so a day cut into steps balances too.
        e = (P.FOLIAR_STORAGE_START(0) - P.FOLIAR_STORAGE(0) - P.FOLIAR_DECAY_LOSS - P.FOLIAR_VOLATILISATION -
             P.FOLIAR_PENETRATION - P.FOLIAR_PHOTODEGRADATION) /
            dt;
    }
    e = e - P.RUNOFF_LOSS(ic) - P.EROSION_LOSS(ic);
    if (n >= 1) e = e - P.ADV_FLUX(ic, n);
    if (ic == 1) e = e + P.VOLAT_FLUX(1) / dt;

    for (int L = 1; L <= n; ++L) {
        const double kd = FRNKD(ctx, L);
        const double henry = HENRYK(ctx, ic, L);
        const double rho = H.BULK_DENSITY(L);
        const double theta = H.SOIL_WATER_CONTENT(L);
        // The air porosity is not limited at 0 here.
        const double total = rho * P.SORBED_NEQ(ic, L) +
                             (henry * (H.POROSITY(L) - theta) + kd * P.EQ_SITE_FRACTION(ic, L) * rho + theta) *
                                 P.CONC_SOLUTION_NEW(ic, L);
        e = (H.SOIL_WATER_CONTENT_OLD(L) * P.CONC_TOTAL_PER_WATER(ic, L) - total) * H.COMP_THICKNESS(L) / dt +
            (e - P.DEGR(ic, L) - P.PLANT_UPTAKE(ic, L) / dt) + P.SOURCE_FLUX(ic, L);
    }
    P.PEST_BALANCE_ERROR = e;
    P.PEST_BALANCE_ERROR_CUM(ic) += e;
}

}  // namespace tarno
