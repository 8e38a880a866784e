// The product sections of the substance file and the report files of the
// products that are present.
#include <string>
#include <string_view>

#include "input/frame.h"
#include "input/substance_domains.h"
#include "input/substance_parts.h"
#include "io/format.h"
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
    for (int s = 1; s <= kMaxProductSections; ++s) {
        skip_record(ctx, U);
        Text<13> tag;
        read_fixed(ctx, U, METABOLITE_TAG_RECORD, {tag}, kMessage);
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
        read_free(ctx, U, {ctx.MISC.KD_FLAG(c)});
        skip_records(ctx, U, 2);
        const bool present = ctx.MISC.KD_FLAG(c) >= 0;
        read_free(ctx, U, {P.MOLAR_MASS(c)});
        if (present) check(ctx, U, substance_domain::MOLAR_MASS, P.MOLAR_MASS(c), c);
        skip_records(ctx, U, 2);
        read_free(ctx, U, {P.PLANT_UPTAKE_FACTOR(c)});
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
