// Field capacity, wilting point and drainage parameter of every horizon from
// its texture, by regression on texture, organic carbon and bulk density or
// by the texture rule; the texture rule lists its results in the echo file,
// and regression results outside what given values may be stop the run.
#include <cmath>
#include <string>

#include "io/error_box.h"
#include "io/format.h"
#include "state/channels.h"
#include "state/context.h"
#include "state/input_stop.h"
#include "water/flow.h"
#include "water/water.h"

namespace tarno {

namespace {

double single(float x) { return static_cast<double>(x); }

const io::Layout kDrainageHeading{
    "(/,/,/,/,20X,'CALCULATED HYDRAULIC PROPERTIES',/,/,1X,'HORIZON    FIELD CAPACITY        "
    "WILTING POINT         ','DRAINAGE PARAMETER',/,12X,'  [CM3/CM3]             [CM3/CM3]   ',"
    "'              [1/D]',/,1X,72('-'))"};
const io::Layout kDrainageRow{"(1X,I3,8X,F11.4,10X,F11.4,13X,F11.4)"};
// The same record with a drainage parameter that no fixed-point field holds.
const io::Layout kDrainageRowTooWide{"(1X,I3,8X,F11.4,10X,F11.4,13X,A11)"};
const io::Layout kCapacityHeading{
    "(/,/,/,/,10X,'CALCULATED HYDRAULIC PROPERTIES',/,/,1X,'HORIZON    FIELD CAPACITY        "
    "WILTING POINT         ',/,12X,'  [CM3/CM3]             [CM3/CM3]   ',/,1X,50('-'))"};
const io::Layout kCapacityRow{"(1X,I3,8X,F11.4,10X,F11.4)"};

void regression(HydrRecord& hy, PestRecord& p, int h) {
    const double sand = hy.SAND_PERCENT(h);
    const double clay = hy.CLAY_PERCENT(h);
    const double carbon = p.ORGANIC_CARBON(h);
    const double density = hy.BULK_DENSITY(h);
    const double om = single(1.724f);
    hy.FIELD_CAPACITY(h) = (((-single(0.0018f) * sand + single(0.3486f)) + single(0.0039f) * clay) +
                            (carbon * single(0.0228f)) * om) -
                           single(0.0738f) * density;
    hy.WILTING_POINT(h) = (((-single(0.0004f) * sand + single(0.0854f)) + single(0.0044f) * clay) +
                           (carbon * single(0.0122f)) * om) -
                          single(0.0182f) * density;
}

// Field capacity and wilting point from the regression must meet what given
// values must: field capacity in 0 to 1, the wilting point above 0 and at
// most 1, and field capacity above the wilting point, for the pF curve and
// the water flow divide by their difference. Sandy horizons of high bulk
// density fall below it; the run would go on with a pF curve that rises the
// wrong way, or with negative water contents, and stop far from the cause.
void check_regression(RunContext& ctx, int h) {
    const HydrRecord& hy = ctx.HYDR;
    const double fc = hy.FIELD_CAPACITY(h);
    const double wp = hy.WILTING_POINT(h);
    const char* rule = !(fc >= 0.0 && fc <= 1.0)  ? "FIELD CAPACITY MUST LIE IN 0 TO 1"
                       : !(wp > 0.0 && wp <= 1.0) ? "THE WILTING POINT MUST LIE ABOVE 0 AND AT MOST 1"
                       : !(fc > wp)               ? "FIELD CAPACITY MUST LIE ABOVE THE WILTING POINT"
                                                  : nullptr;
    if (rule == nullptr) return;
    const std::string n = "(" + std::to_string(h) + ")";
    // An input's name and its value stand on one line; no line is wider
    // than the box, whatever the values.
    input_stop(ctx, {"HORIZON " + std::to_string(h) +
                         ": THE REGRESSION ON TEXTURE (THETA FLAG 1) GIVES FIELD CAPACITY " + io::value_text(fc),
                     "AND WILTING POINT " + io::value_text(wp) + " FROM SAND_PERCENT" + n + " " +
                         io::value_text(hy.SAND_PERCENT(h)) + ", CLAY_PERCENT" + n + " " +
                         io::value_text(hy.CLAY_PERCENT(h)) + ",",
                     "ORGANIC_CARBON" + n + " " + io::value_text(ctx.PEST.ORGANIC_CARBON(h)) + " AND BULK_DENSITY" +
                         n + " " + io::value_text(hy.BULK_DENSITY(h)) + " OF FILE " +
                         std::string(ctx.CHAR.SCENARIO_FILE_NAME.trimmed()) + ":",
                     std::string(rule) + " - RECHECK SOIL INPUT"});
}

void texture_rule(HydrRecord& hy, int h, bool drainage) {
    const double sand = hy.SAND_PERCENT(h);
    const double clay = hy.CLAY_PERCENT(h);
    const double silt = (100.0 - clay) - sand;
    hy.FIELD_CAPACITY(h) = ((20.0 * sand + 60.0 * clay) + 40.0 * silt) * 1.0e-4;
    const double clay_factor = clay > 50.0 ? 40.0 : 30.0;
    hy.WILTING_POINT(h) = ((3.0 * sand + clay_factor * clay) + 7.0 * silt) * 1.0e-4;
    // Sand alone drains without limit: the parameter is then infinite.
    if (drainage)
        hy.DRAINAGE_PARAMETER(h) = std::log(2.0) * 1.0 / ((5.0 * clay + 3.0 * silt) * 0.01);
}

}  // namespace

void THCALC(RunContext& ctx) {
    HydrRecord& hy = ctx.HYDR;
    const int horizons = ctx.MISC.NHORIZ;
    if (ctx.MISC.THETA_FLAG == 1) {
        for (int h = 1; h <= horizons; ++h) {
            regression(hy, ctx.PEST, h);
            check_regression(ctx, h);
        }
        return;
    }
    const int module = hy.SOIL_HYDRAULICS_MODULE;
    for (int h = 1; h <= horizons; ++h) texture_rule(hy, h, module == 1);

    std::string out;
    if (module == 1) {
        io::format_to(out, kDrainageHeading, {});
        for (int h = 1; h <= horizons; ++h) {
            const double drain = hy.DRAINAGE_PARAMETER(h);
            if (std::isfinite(drain)) {
                const io::Item row[] = {h, hy.FIELD_CAPACITY(h), hy.WILTING_POINT(h), drain};
                io::format_to(out, kDrainageRow, row);
            } else {
                const io::Item row[] = {h, hy.FIELD_CAPACITY(h), hy.WILTING_POINT(h),
                                        "***********"};
                io::format_to(out, kDrainageRowTooWide, row);
            }
        }
    } else if (module == 0) {
        io::format_to(out, kCapacityHeading, {});
        for (int h = 1; h <= horizons; ++h) {
            const io::Item row[] = {h, hy.FIELD_CAPACITY(h), hy.WILTING_POINT(h)};
            io::format_to(out, kCapacityRow, row);
        }
    } else {
        return;
    }
    ctx.files.write(kEchoUnit, out);
}

}  // namespace tarno
