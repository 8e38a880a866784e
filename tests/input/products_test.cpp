// Product sections of the substance file and the product report files.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "input/substance_parts.h"
#include "substance_fixture.h"

namespace tarno {
namespace {

// One product section (no horizon records) of `code` with `kd_flag`.
std::string section(const std::string& code, const std::string& kd_flag, const std::string& name,
                    const std::string& option = "1") {
    // Products whose code has '1' as its second character get four pathway rows and the others get
    // two. For example, "A1" gives 4 and "D2" gives 2, which the rate checks below rely on.
    const int npath = code[1] == '1' ? 4 : 2;
    // A section opens with a skipped record, the <METAB> tag, another skipped record and then the
    // header naming the product code and its name.
    std::string s = "skip\n<METAB>\nskip\nMETABOLITE " + code + "     " + name + "\n";
    // The layout is fixed: the Koc flag, molar mass 150 and plant uptake factor 0.1 each sit
    // behind skipped records, so one line too many or too few shifts every later value.
    s += "skip\nskip\n" + kd_flag + "\nskip\nskip\n150\nskip\nskip\n0.1\nskip\nskip\nskip\n";
    // Row k starts with rate 0.k, so pathway 4 of A1 reads 0.4 and pathway 2 of D2 reads 0.2.
    for (int k = 1; k <= npath; ++k) s += "0." + std::to_string(k) + " 20 2.2 10 0 0.7 0\n";
    s += option + "\nskip\nskip\nskip\n";
    // The first value, 40, lands in KOC_REF, which is checked even for a section with flag -1.
    s += "40 0.9 0 0 0 0 0 1 -99 -99 0 0\nskip\nskip\nskip\n";
    return s;
}
const std::string kEnd = "skip\n<END PSM>\n";

class Products : public testing::SubstanceTest {
protected:
    // Sections are read before the report files are opened, because which files appear depends on
    // what the sections set. Returns 0 when neither step ends the read.
    int read(const std::string& text) {
        substance(text);
        return status_of([&] {
            input::read_product_sections(*ctx);
            input::open_product_files(*ctx);
        });
    }
    // The count of records taken from channel 11, used to see exactly where reading stopped.
    long records_read() { return ctx->files.record_number(11); }
};

TEST_F(Products, NoProducts) {
    // Only the two end records are taken, and the line after the end tag stays unread.
    ASSERT_EQ(read(kEnd + "not read\n"), 0);
    // Compounds 2 to 9 are the product slots, and -999 marks a product with no section.
    for (int c = 2; c <= 9; ++c) EXPECT_EQ(ctx->MISC.KD_FLAG(c), -999);
    EXPECT_EQ(records_read(), 2);
    for (const char* code : {"A1", "B1", "C1", "D1", "A2", "B2", "C2", "D2"}) {
        EXPECT_FALSE(exists(std::string("CHEM_") + code + ".TRN"));
        EXPECT_FALSE(exists(std::string("KONZC_") + code + ".TRN"));
    }
}

TEST_F(Products, SectionsInAnyOrderAndAbsentProducts) {
    // The sections arrive as D2, A1, B2, and each lands in its own slot (A1 is 2, B2 is 7, D2 is
    // 9) whatever its position.
    const std::string text = section("D2", "0", "Delta two") + section("A1", "1", "Alpha one") +
                             section("B2", "-1", "Beta two") + kEnd;
    ASSERT_EQ(read(text), 0);
    const auto& P = ctx->PEST;
    EXPECT_EQ(ctx->CHAR.COMPOUND_NAME(9).trimmed(), "Delta two");
    EXPECT_EQ(ctx->CHAR.COMPOUND_NAME(2).trimmed(), "Alpha one");
    EXPECT_EQ(ctx->MISC.KD_FLAG(9), 0);
    EXPECT_EQ(ctx->MISC.KD_FLAG(2), 1);
    EXPECT_EQ(ctx->MISC.KD_FLAG(7), -1);
    EXPECT_EQ(P.TRANSF_RATE(2, 4, 1), 0.4);  // A1: four pathways
    EXPECT_EQ(P.TRANSF_RATE(9, 2, 1), 0.2);  // D2: two
    // A two-pathway product leaves pathway 3 unset.
    EXPECT_EQ(P.TRANSF_RATE(9, 3, 1), -999.0);
    EXPECT_EQ(P.MOLAR_MASS(9), 150.0);
    EXPECT_EQ(P.PLANT_UPTAKE_FACTOR(2), 0.1);
    EXPECT_EQ(P.KOC_REF(7), 40.0);  // a section with flag -1 is read in full
    EXPECT_EQ(P.TRANSF_OPTION(0), 1);
    EXPECT_EQ(P.CUR_COMPOUND, 7);  // the reader's section compound until it ends
    // Every line, the end records included, is consumed.
    EXPECT_EQ(records_read(), static_cast<long>(std::count(text.begin(), text.end(), '\n')));

    const std::string banner = " *** TARNO VERSION 4.01  Mar 2012 ***\n \n";
    for (const char* name : {"CHEM_A1.TRN", "KONZC_A1.TRN", "CHEM_D2.TRN", "KONZC_D2.TRN"})
        EXPECT_EQ(file(name), banner) << name;
    // A product with flag -1 (B2) and a product without a section get no report files.
    for (const char* name : {"CHEM_B2.TRN", "KONZC_B2.TRN", "CHEM_B1.TRN", "CHEM_A2.TRN"})
        EXPECT_FALSE(exists(name)) << name;
}

TEST_F(Products, EightSectionsNeedNoEndTag) {
    std::string text;
    for (const char* code : {"A1", "B1", "C1", "D1", "A2", "B2", "C2", "D2"})
        text += section(code, "0", std::string("Product ") + code);
    const long lines = static_cast<long>(std::count(text.begin(), text.end(), '\n'));
    // A ninth section is never read.
    ASSERT_EQ(read(text + section("A1", "0", "Ninth")), 0);
    // Only the eight sections count, so reading stops right after the eighth.
    EXPECT_EQ(records_read(), lines);
    // The ninth section's name never overwrites slot 2.
    EXPECT_EQ(ctx->CHAR.COMPOUND_NAME(2).trimmed(), "Product A1");
    for (int c = 2; c <= 9; ++c) {
        EXPECT_EQ(ctx->MISC.KD_FLAG(c), 0);
        EXPECT_TRUE(exists(std::string("CHEM_") + PRODUCT_CODE[c] + ".TRN"));
        EXPECT_TRUE(exists(std::string("KONZC_") + PRODUCT_CODE[c] + ".TRN"));
    }
}

TEST_F(Products, Faults) {
    // A header that names no product is an unreadable value.
    std::string text = section("E1", "0", "Unknown");
    EXPECT_EQ(read(text), input::kInputUnreadable);
    // The rejected header leaves compound 1's flag unset.
    EXPECT_EQ(ctx->MISC.KD_FLAG(1), -999);
    text = section("A1", "0", "Lower") + kEnd;
    // The keyword is matched by case, so the lower-case header is rejected.
    text.replace(text.find("METABOLITE"), 10, "metabolite");
    EXPECT_EQ(read(text), input::kInputUnreadable);
    // A word as Koc flag, and an end inside a section.
    EXPECT_EQ(read(section("A1", "zero", "x")), input::kInputUnreadable);
    // The text ends after the Koc flag record, inside the section.
    EXPECT_EQ(read("skip\n<METAB>\nskip\nMETABOLITE A1     x\nskip\nskip\n0\n"),
              input::kInputEarlyEnd);
    // The tag or the header record missing: the number reader's message.
    EXPECT_EQ(stop_of([&] { read("skip\n"); }), kExitIoMessage);
    EXPECT_EQ(stop_of([&] { read("skip\n<METAB>\nskip\n"); }), kExitIoMessage);
}

}  // namespace
}  // namespace tarno
