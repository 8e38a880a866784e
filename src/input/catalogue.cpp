// The scenario title record and the crop catalogue HAUDE.DAT.
#include <vector>

#include "input/catalogue_domains.h"
#include "input/frame.h"
#include "input/scenario.h"
#include "state/context.h"

namespace tarno {

namespace {

// The title record is read as forty four-character text fields, each landing in its own
// SCENARIO_TITLE slot.
const io::Layout TITLE_LAYOUT{"(40A4)"};
const io::Layout HAUDE_COUNT_LAYOUT{"(I2)"};
const io::Layout HAUDE_CROP_LAYOUT{"(A15,12F6.2)"};
const io::Layout HAUDE_LIMIT_LINE{
    "(' NUMBER OF CROPS IN HAUDE.DAT OF ',I5,' IS GREATER THAN ',I5)"};

// The HAUDE_FACTOR table has 50 rows, indexed 0 to 49, so a count of 50 is the largest that fits.
constexpr int kCatalogueRows = 50;  // rows 0 to 49 of the factor table

}  // namespace

void read_scenario_title(RunContext& ctx) {
    std::vector<io::Target> targets;
    targets.reserve(40);
    for (int i = 1; i <= 40; ++i) targets.emplace_back(ctx.CHAR.SCENARIO_TITLE(i));
    input::read_fixed(ctx, input::kScenarioUnit, TITLE_LAYOUT, targets, input::kCommon, io::Columns::AsWritten);
}

void read_crop_catalogue(RunContext& ctx) {
    using input::kCatalogueUnit;
    int n = 0;
    // The first record holds only the crop count; skip_record then passes over the record after
    // it, before any crop line is read.
    input::read_fixed(ctx, kCatalogueUnit, HAUDE_COUNT_LAYOUT, {n}, input::kMessage);
    input::skip_record(ctx, kCatalogueUnit, input::kMessage);
    // A count beyond the factor table would write past it: stop before any
    // crop line is read.
    if (n > kCatalogueRows) input::limit_stop(ctx, HAUDE_LIMIT_LINE, {n, kCatalogueRows});
    // Rows are filled from 0 upward; each line gives a 15-character name and twelve factors,
    // stored at columns 1 to 12 of row r.
    for (int r = 0; r < n; ++r) {
        auto& f = ctx.HYDR.HAUDE_FACTOR;
        input::read_fixed(ctx, kCatalogueUnit, HAUDE_CROP_LAYOUT,
                          {ctx.CROP.CROP_CATALOG_NAME(r), f(r, 1), f(r, 2), f(r, 3), f(r, 4),
                           f(r, 5), f(r, 6), f(r, 7), f(r, 8), f(r, 9), f(r, 10), f(r, 11),
                           f(r, 12)},
                          input::kMessage);
        // Every factor is checked as it is read, so a bad value stops on its own record, named as
        // HAUDE_FACTOR(r,m).
        for (int m = 1; m <= 12; ++m)
            input::check(ctx, kCatalogueUnit, input::catalogue_domain::HAUDE_FACTOR, f(r, m), r, m);
    }
    // A negative count reads no crop lines and is stored as 0.
    ctx.HYDR.HAUDE_CROP_COUNT = n > 0 ? n : 0;
    if (ctx.files.is_open(kCatalogueUnit)) ctx.files.close(kCatalogueUnit);
}

}  // namespace tarno
