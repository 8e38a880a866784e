// Crop calendar and growth: emergence, maturation, senescence and harvest on
// their calendar days, linear growth of cover, weight, interception capacity
// and root zone from emergence to maturity, and the plant uptake factors of
// the root compartments.
#include <algorithm>
#include <string>

#include "io/numeric.h"
#include "state/context.h"
#include "state/depth_walk.h"
#include "state/input_stop.h"
#include "water/crop.h"
#include "water/flow.h"
#include "water/water.h"

namespace tarno {

namespace {

constexpr int kLastCatalogueCrop = 49;

bool divisible_by_4(int year) { return year % 4 == 0; }

// A crop period coming into force must find a crop-table row of its own
// crop number (has_row), whose catalogue number lies in the crop catalogue:
// the growth, the irrigation and the crop-surface processes read that row,
// and the evapotranspiration reads the catalogue's factors through it. A
// period without a row of its own would grow the row of an earlier period.
void check_crop_in_force(RunContext& ctx, int period, bool has_row) {
    const CropRecord& c = ctx.CROP;
    const int row = c.CURRENT_CROP;
    // A row of its own is one of rows 1 to min(NDC, NC): the emergence found it there.
    if (!has_row) {
        input_stop(ctx, {"CROP PERIOD " + std::to_string(period) + ": CATALOGUE CROP " +
                         std::to_string(c.PERIOD_CROP(period)) +
                         " HAS NO ROW IN THE CROP TABLE - CHECK THE CROP ROTATION"});
    }
    if (c.CROP_CATALOG_NO(row) < 0 || c.CROP_CATALOG_NO(row) > kLastCatalogueCrop) {
        input_stop(ctx, {"CROP PERIOD " + std::to_string(period) + ": CATALOGUE NUMBER " +
                         std::to_string(c.CROP_CATALOG_NO(row)) + " OF CROP ROW " + std::to_string(row) +
                         " IS OUTSIDE THE CROP CATALOGUE (0 TO 49)"});
    }
}

}  // namespace

int days_to_maturity(int emergence_day, int emergence_year, int maturation_day,
                     int maturation_year) {
    const int y = maturation_year - emergence_year;
    int days;
    if (y <= 0) {
        days = maturation_day - emergence_day;
    } else {
        int leap = (divisible_by_4(emergence_year) ? 1 : 0) + (divisible_by_4(maturation_year) ? 1 : 0);
        if (y == 1) {
            days = 365 - emergence_day + maturation_day + leap;
        } else {
            int between = 0;
            for (int year = emergence_year + 1; year < maturation_year; ++year)
                if (divisible_by_4(year)) ++between;
            days = maturation_day - emergence_day + 365 * y + between + leap;
        }
    }
    return std::max(days, 0);
}

double growth_fraction(int days_since_emergence, int days_to_maturity) {
    if (days_to_maturity <= 0) return 1.0;
    // g = n x (1/m) with the reciprocal and the product in single precision:
    // the root zone's whole number of compartments is cut from g x depth, so
    // the last bits of g decide the day on which the zone deepens. Only the
    // result is kept as a double.
    const float g = static_cast<float>(days_since_emergence) *
                    (1.0f / static_cast<float>(days_to_maturity));
    return static_cast<double>(std::min(1.0f, g));
}

void PLGROW(RunContext& ctx) {
    CropRecord& c = ctx.CROP;
    HydrRecord& hy = ctx.HYDR;
    MiscRecord& m = ctx.MISC;
    PestRecord& p = ctx.PEST;
    const int day = m.DAY_OF_YEAR;
    const int year = m.YEAR_INDEX;

    // 1. Emergence of every period dated today; the last one stays in force.
    int emerged = 0;
    bool emerged_has_row = false;
    const int* emergence_day = c.EMERGENCE_DAY.data();  // period per at per - 1
    const int periods = std::min(c.NCPDS, NC);
    for (int per = 1; per <= periods; ++per) {
        if (day != emergence_day[per - 1] || year != c.EMERGENCE_YEAR(per)) continue;
        c.CROP_STAGE = 1;
        m.CROP_ON_FIELD = 1;
        hy.SURFACE_CONDITION = 2;
        m.DAYS_SINCE_EMERGENCE = 0;
        bool has_row = false;
        for (int i = 1; i <= std::min(c.NDC, NC); ++i) {
            if (c.CROP_CATALOG_NO(i) == c.PERIOD_CROP(per)) {
                c.CURRENT_CROP = i;
                has_row = true;
            }
        }
        c.CROP_SEASON = per;
        c.DAYS_TO_MATURITY(per) = days_to_maturity(c.EMERGENCE_DAY(per), c.EMERGENCE_YEAR(per),
                                                   c.MATURATION_DAY(per), c.MATURATION_YEAR(per));
        emerged = per;
        emerged_has_row = has_row;
    }
    if (emerged != 0) check_crop_in_force(ctx, emerged, emerged_has_row);

    // 2. Nothing grows without a crop on the field.
    hy.CANOPY_CAPACITY = 0.0;
    c.CROP_WEIGHT = 0.0;
    c.CROP_COVER = 0.0;
    hy.ET_COMPARTMENTS = hy.ET_DEPTH_COMPARTMENTS;
    if (c.CROP_SEASON == 0 || m.CROP_ON_FIELD == 0) return;

    // 3. Growth fraction.
    const int season = c.CROP_SEASON;
    const int row = c.CURRENT_CROP;
    m.DAYS_SINCE_EMERGENCE += 1;
    const double g = growth_fraction(m.DAYS_SINCE_EMERGENCE, c.DAYS_TO_MATURITY(season));

    // 4. Cover and weight.
    c.CROP_COVER = g * c.CROP_MAX_COVER(row);
    c.CROP_WEIGHT = g * c.CROP_MAX_WEIGHT(row);

    // 5. Root zone; a perennial crop roots at full depth from its emergence.
    const double max_root = c.CROP_MAX_ROOT_DEPTH(row);
    const bool full_depth = c.PERENNIAL_FLAG(row) == 1 && c.CROP_STAGE == 1;
    int roots;
    if (p.HORIZON_COMPARTMENTS_FLAG == 0) {
        // Evaluated left to right, as the initial root zone is: the depth is
        // divided by the nominal thickness, not multiplied by its reciprocal.
        const double depth = full_depth ? max_root : g * max_root;
        roots = trunc_int(depth * 1.0 / (hy.COMP_THICKNESS(2) + hy.COMP_THICKNESS(1)) + 1.0,
                          "ROOT COMPARTMENTS");
    } else {
        roots = horizon_depth_walk(ctx, full_depth ? max_root : sp(g * max_root));
    }
    // Roots deeper than the soil column reach its last compartment.
    if (hy.NCOM2 >= 1) roots = std::min(roots, hy.NCOM2);
    hy.ROOT_COMPARTMENTS = roots;

    // 6. Evapotranspiration zone.
    hy.ET_COMPARTMENTS = std::max(hy.ROOT_COMPARTMENTS, hy.ET_DEPTH_COMPARTMENTS);

    // 7. Interception capacity.
    hy.CANOPY_CAPACITY = c.CROP_COVER * c.CROP_MAX_INTERCEPTION(row);

    // 8. Stage events of the period in force.
    if (year == c.MATURATION_YEAR(season) && day == c.MATURATION_DAY(season)) c.CROP_STAGE = 2;
    if (year == c.SENESCENCE_YEAR(season) && day == c.SENESCENCE_DAY(season)) c.CROP_STAGE = 3;
    if (year == c.HARVEST_YEAR(season) && day == c.HARVEST_DAY(season)) {
        hy.SURFACE_CONDITION = hy.SURFACE_COND_AFTER_HARVEST(row);
        c.CROP_STAGE = 0;
        m.CROP_ON_FIELD = 0;
    }

    // 9. Uptake factors of the root compartments while the crop stands.
    if (m.CROP_ON_FIELD == 1) {
        const int n = hy.ROOT_COMPARTMENTS;
        if (n <= NCMPTS) {
            // A compound's factors of compartments 1 to n lie side by side.
            for (int cmp = 1; cmp <= NCOMPOUNDS; ++cmp) {
                if (n < 1) break;
                std::fill_n(&p.PLANT_UPTAKE_FACTOR_COMP(cmp, 1), n, p.PLANT_UPTAKE_FACTOR(cmp));
            }
        } else {
            for (int L = 1; L <= n; ++L)
                for (int cmp = 1; cmp <= NCOMPOUNDS; ++cmp)
                    p.PLANT_UPTAKE_FACTOR_COMP(cmp, L) = p.PLANT_UPTAKE_FACTOR(cmp);
        }
    }
}

}  // namespace tarno
