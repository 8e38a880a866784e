// Soil loss of a runoff step by the modified universal soil loss equation,
// and the extraction coefficient through which the transport step removes
// sorbed substance with the sediment from compartment 1.
#include <cmath>

#include "fate/sorption.h"
#include "state/context.h"
#include "water/water.h"

namespace tarno {

namespace {
const double kPeakRateFactor = static_cast<double>(0.0278f);
const double kYieldFactor = static_cast<double>(11.8f);
const double kYieldExponent = static_cast<double>(0.56f);
const double kEnrichmentSlope = static_cast<double>(0.2f);
}  // namespace

void EROSN(RunContext& ctx) {
    HydrRecord& hy = ctx.HYDR;
    MetRecord& met = ctx.MET;
    const double dt = ctx.MISC.TIME_STEP;
    const double area = hy.FIELD_AREA;
    const double water = met.PRECIPITATION + hy.SNOW_MELT;

    // Storms are at most an hour long once the run works in sub-daily steps.
    if (dt < 1.0 && met.STORM_DURATION >= 1.0) met.STORM_DURATION = 1.0;

    const double runoff_volume = 100.0 * hy.RUNOFF_DEPTH * area;  // m3
    const double x = area * water * hy.RUNOFF_DEPTH;
    const double d = (water - dt * hy.INITIAL_ABSTRACTION) * met.STORM_DURATION;

    // No field, no storm or no rain in excess of the abstraction: nothing
    // for the formulas to work on, and no sediment leaves the field.
    hy.SEDIMENT_YIELD = 0.0;
    ctx.PEST.EROSION_EXTRACT_COEF = 0.0;
    if (!(area > 0.0) || !(met.STORM_DURATION > 0.0) || !(d > 0.0)) return;

    const double v = x * runoff_volume * kPeakRateFactor / d;
    const double yield = kYieldFactor * std::pow(v, kYieldExponent) * hy.USLE_K * hy.USLE_LS *
                         hy.USLE_C(ctx.CROP.CURRENT_CROP, hy.SURFACE_CONDITION) * hy.USLE_P;
    // A USLE factor of 0 gives no sediment; the enrichment ratio needs some.
    if (!(yield > 0.0)) return;
    hy.SEDIMENT_YIELD = yield;

    const double enrichment = std::exp(2.0 - kEnrichmentSlope * std::log(1000.0 * yield / area));
    int top = 1;
    const int c = ctx.PEST.CUR_COMPOUND;
    ctx.PEST.EROSION_EXTRACT_COEF = FRNKD(ctx, top) * ctx.PEST.EQ_SITE_FRACTION(c, 1) * yield *
                                    enrichment / (100.0 * area * hy.COMP_THICKNESS(1));
}

}  // namespace tarno
