// The product sections of the substance file and the report files of the
// products that are present.
#include <string>
#include <string_view>

#include "input/frame.h"
#include "input/substance_domains.h"
#include "input/substance_parts.h"
#include "io/format.h"
#include "io/stop.h"
#include "state/context.h"

namespace tarno::input {
namespace {

constexpr int U = kSubstanceUnit;
constexpr int kMaxProductSections = 8;

const io::Layout METABOLITE_TAG_RECORD{"(A9)"};
const io::Layout METABOLITE_HEADER_RECORD{"(A13,5X,A)"};

// Compound of a section header, 0 for a header that names no product.
int product_of_header(const Text<13>& header) {
    for (int c = 2; c <= 9; ++c)
        if (header == std::string("METABOLITE ") + PRODUCT_CODE[c]) return c;
    return 0;
}

}  // namespace

void read_product_sections(RunContext& ctx) {
    auto& P = ctx.PEST;
    // A file that ends where a section's tag is due lacks its end marker:
    // the message says what was looked for.
    const std::string looked_for = " (a product section or the end marker <END PSM> was looked for)";
    for (int s = 1; s <= kMaxProductSections; ++s) {
        const io::ReadResult line = skip_record(ctx, U, kCommonOrTolerateEnd);
        if (!line.ok()) end_input(kInputEarlyEnd, line.message() + looked_for);
        Text<13> tag;
        const io::ReadResult r = read_fixed(ctx, U, METABOLITE_TAG_RECORD, {tag}, kMessageOrTolerateEnd);
        if (!r.ok()) stop(kExitIoMessage, r.message() + looked_for);
        if (tag == "<END PSM>") return;
        skip_record(ctx, U);

        Text<13> header;
        Text<40> name;
        read_fixed(ctx, U, METABOLITE_HEADER_RECORD, {header, name}, kMessage);
        const int c = product_of_header(header);
        // A header that names no product has no compound to take its values.
        if (c == 0)
            end_input(kInputUnreadable, "unknown product header \"" + std::string(header.trimmed()) +
                                            "\" in record " + std::to_string(ctx.files.record_number(U)) +
                                            " of file \"" + ctx.files.name(U) + "\"");
        P.CUR_COMPOUND = c;
        ctx.CHAR.COMPOUND_NAME(c) = name.trimmed();

        skip_records(ctx, U, 2);
        read_record(ctx, U, {{ctx.MISC.KD_FLAG(c), "KD_FLAG", c}});
        skip_records(ctx, U, 2);
        // A product read but not simulated needs none of its values.
        const bool present = ctx.MISC.KD_FLAG(c) >= 0;
        read_record(ctx, U, {{P.MOLAR_MASS(c), substance_domain::MOLAR_MASS, c}}, kCommon, present);
        if (present) check(ctx, U, substance_domain::MOLAR_MASS, P.MOLAR_MASS(c), c);
        skip_records(ctx, U, 2);
        read_record(ctx, U, {{P.PLANT_UPTAKE_FACTOR(c), substance_domain::PLANT_UPTAKE_FACTOR, c}}, kCommon,
                    present);
        if (present) check(ctx, U, substance_domain::PLANT_UPTAKE_FACTOR, P.PLANT_UPTAKE_FACTOR(c), c);
        skip_records(ctx, U, 3);

        read_transformation(ctx, c);
    }
}

void open_product_files(RunContext& ctx) {
    // The product files carry this banner in every mode; its two blanks
    // before "Mar" differ from the banner of the applied substance's files.
    const std::string banner =
        io::list_directed({"*** TARNO VERSION 4.01  Mar 2012 ***"}) + io::list_directed({});
    for (int c = 2; c <= 9; ++c) {
        if (ctx.MISC.KD_FLAG(c) < 0) continue;
        const std::string code = PRODUCT_CODE[c];
        ctx.files.open_replace(20 + c, "CHEM_" + code + ".TRN");
        ctx.files.write(20 + c, banner);
        ctx.files.open_replace(30 + c, "KONZC_" + code + ".TRN");
        ctx.files.write(30 + c, banner);
    }
}

}  // namespace tarno::input
