// Transformation and sorption records of the applied substance and of a
// product.
#include <gtest/gtest.h>

#include <string>

#include "input/substance_parts.h"
#include "io/numeric.h"
#include "substance_fixture.h"

namespace tarno {
namespace {

const std::string kFiveRates =
    "0.1 20 2.2 10 0 0.7 0.5\n0.2 20 2.2 10 0 0.7 0.5\n0.3 20 2.2 10 0 0.7 0.5\n"
    "0.4 20 2.2 10 0 0.7 0.5\n0.5 12 2.5 30 80 0.9 0.3\n";
const std::string kFourRates =
    "0.1 20 2.2 10 0 0.7 0.5\n0.2 20 2.2 10 0 0.7 0.5\n0.3 20 2.2 10 0 0.7 0.5\n"
    "0.4 20 2.2 10 0 0.7 0.5\n";
const std::string kTwoRates = "0.1 20 2.2 10 0 0.7 0.5\n0.2 20 2.2 10 0 0.7 0.5\n";
const std::string kSorption = "100 0.9 7 20 1e-21 0 0 1 -99 -99 0 0\n";
// The records after the sorption record: one skip after a complete record,
// two more skips; no horizon records.
const std::string kTail = "skip\nskip\nskip\n";

class Transformation : public testing::SubstanceTest {
protected:
    int read(const std::string& text, int c = 1) {
        substance(text);
        return status_of([&] { input::read_transformation(*ctx, c); });
    }
    long records_read() { return ctx->files.record_number(11); }
};

TEST_F(Transformation, RatesAsRead) {
    ASSERT_EQ(read(kFiveRates + "1\nskip\n'<END DEGRADATION>'\nheader\n" + kSorption + kTail), 0);
    const auto& P = ctx->PEST;
    EXPECT_EQ(P.TRANSF_RATE(1, 5, 1), 0.5);
    EXPECT_EQ(P.TRANSF_RATE_EQ(1, 5), 0.5);
    EXPECT_EQ(ctx->input.BASE_TRANSF_RATE(1, 5), 0.5);
    EXPECT_EQ(P.TRANSF_TEMP(1, 5), 12.0);
    EXPECT_EQ(P.TRANSF_Q10(1, 5), 2.5);
    EXPECT_EQ(P.TRANSF_MOIST_ABS(1, 5), 30.0);
    EXPECT_EQ(P.TRANSF_MOIST_REL(1, 5), 80.0);
    EXPECT_EQ(P.TRANSF_MOIST_EXP(1, 5), 0.9);
    EXPECT_EQ(P.TRANSF_REL_NEQ(1, 5), 0.3);
    EXPECT_EQ(records_read(), 13);
    // A word among the rates, and a file that ends among them.
    EXPECT_EQ(read("0.1 20 x\n"), input::kInputUnreadable);
    EXPECT_EQ(read(kTwoRates), input::kInputEarlyEnd);
}

TEST_F(Transformation, OptionDigit) {
    struct Case {
        const char* text;
        int option, option0;
        double sorbed;
        bool skip;
    } cases[] = {
        {"0", 0, 0, 1.0, true},   {"1", 1, 1, 1.0, true},   {"2", 2, 0, 1.0, true},
        {"3", 0, 0, 0.0, true},   {"4", 1, 1, 0.0, true},   {"5", 2, 0, 0.0, true},
        {"6", 0, 0, 0.0, false},  {"word", 0, 0, 0.0, false}, {"-1", 0, 0, 0.0, false},
        {"' 1'", 0, 0, 0.0, false},
    };
    for (const auto& c : cases) {
        ctx = make_context(console);
        ctx->PEST.TRANSF_OPTION(0) = 1;  // reset by the applied substance
        const std::string skip = c.skip ? "skip\n" : "";
        ASSERT_EQ(read(kFiveRates + c.text + "\n" + skip + "'<END DEGRADATION>'\nheader\n" +
                       kSorption + kTail),
                  0)
            << c.text;
        EXPECT_EQ(ctx->PEST.TRANSF_OPTION(1), c.option) << c.text;
        EXPECT_EQ(ctx->PEST.TRANSF_OPTION(0), c.option0) << c.text;
        EXPECT_EQ(ctx->PEST.SORBED_PHASE_DEGRADATION(1), c.sorbed) << c.text;
        EXPECT_EQ(ctx->PEST.KOC_REF(1), 100.0) << c.text;  // records stayed in step
    }
    // A product keeps TRANSF_OPTION(0) as it is, and option 1 sets it.
    ctx = make_context(console);
    ASSERT_EQ(read(kTwoRates + "3\nskip\nskip\nskip\n" + kSorption + kTail, 6), 0);
    EXPECT_EQ(ctx->PEST.TRANSF_OPTION(6), 0);
    EXPECT_EQ(ctx->PEST.SORBED_PHASE_DEGRADATION(6), 0.0);
    EXPECT_EQ(ctx->PEST.TRANSF_OPTION(0), 0);
    ASSERT_EQ(read(kTwoRates + "1\nskip\nskip\nskip\n" + kSorption + kTail, 7), 0);
    EXPECT_EQ(ctx->PEST.TRANSF_OPTION(0), 1);
    // An option record missing ends the run with the number reader's message.
    EXPECT_EQ(stop_of([&] { read(kFiveRates); }), kExitIoMessage);
}

TEST_F(Transformation, EndMarkerAndPhotolysis) {
    // Unquoted, the marker is "<END" and the next record holds the
    // photolysis values; radiations of 0 or less become 500.
    ASSERT_EQ(read(kFiveRates + "2\nskip\n<END DEGRADATION>\n"
                                "0.1 0 0.2 -1 0.3 300 0.4 0 0.5 0\nskip\nskip\nheader\n" +
                   kSorption + kTail),
              0);
    const auto& P = ctx->PEST;
    EXPECT_EQ(P.PHOTOLYSIS_RATE(1), 0.1);
    EXPECT_EQ(P.PHOTOLYSIS_RATE(5), 0.5);
    EXPECT_EQ(P.PHOTOLYSIS_RADIATION(1), 500.0);
    EXPECT_EQ(P.PHOTOLYSIS_RADIATION(2), 500.0);
    EXPECT_EQ(P.PHOTOLYSIS_RADIATION(3), 300.0);
    EXPECT_EQ(P.PHOTOLYSIS_RADIATION(5), 500.0);
    EXPECT_EQ(P.KOC_REF(1), 100.0);

    // A photolysis record that is text: rates 0, radiations 500, one skip.
    ctx = make_context(console);
    ASSERT_EQ(read(kFiveRates + "2\nskip\n<END DEGRADATION>\nrate radiation\nskip\nheader\n" +
                   kSorption + kTail),
              0);
    for (int k = 1; k <= 5; ++k) {
        EXPECT_EQ(ctx->PEST.PHOTOLYSIS_RATE(k), 0.0);
        EXPECT_EQ(ctx->PEST.PHOTOLYSIS_RADIATION(k), 500.0);
    }
    EXPECT_EQ(ctx->PEST.KOC_REF(1), 100.0);

    // Failing on the ninth value: rate 5 is 0 and radiation 5 that of pathway 1.
    ctx = make_context(console);
    ASSERT_EQ(read(kFiveRates + "2\nskip\nmarker\n0.1 300 0.2 0 0.3 0 0.4 0 x\nskip\nheader\n" +
                   kSorption + kTail),
              0);
    EXPECT_EQ(ctx->PEST.PHOTOLYSIS_RATE(4), 0.4);
    EXPECT_EQ(ctx->PEST.PHOTOLYSIS_RATE(5), 0.0);
    EXPECT_EQ(ctx->PEST.PHOTOLYSIS_RADIATION(5), 300.0);
    EXPECT_EQ(ctx->PEST.PHOTOLYSIS_RADIATION(2), 500.0);

    // Failing on the tenth value: the sink's rate, read as 0.5, is 0 all the
    // same, and standard error says so, naming the value and its line (9).
    ctx = make_context(console);
    ::testing::internal::CaptureStderr();
    const int status = read(kFiveRates + "2\nskip\nmarker\n0.1 300 0.2 0 0.3 0 0.4 0 0.5 x\nskip\nheader\n" +
                            kSorption + kTail);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(),
              "tarno: warning: unreadable value \"x\" in record 9 of file \"substance.txt\" (value 10 of the "
              "photolysis record, PHOTOLYSIS_RADIATION(5)): the values from it on keep their defaults (rate 0, "
              "radiation 500), the sink's rate is taken as 0 and its radiation as that of the pathway to A1 (300), "
              "and one comment line fewer is passed over after the record\n");
    ASSERT_EQ(status, 0);
    EXPECT_EQ(ctx->PEST.PHOTOLYSIS_RATE(4), 0.4);
    EXPECT_EQ(ctx->PEST.PHOTOLYSIS_RATE(5), 0.0);
    EXPECT_EQ(ctx->PEST.PHOTOLYSIS_RADIATION(5), 300.0);
    EXPECT_EQ(ctx->PEST.KOC_REF(1), 100.0);
}

TEST_F(Transformation, ToleratedSorptionRecord) {
    // Six values, then a text record: the read fails there and nothing is
    // skipped after it.
    ctx->PEST.SORPTION_REL_CHANGE(1) = 0.5;
    ctx->PEST.DOC_EQ_CONST(1) = 9.0;
    ASSERT_EQ(read(kFiveRates + "2\nskip\n'<END DEGRADATION>'\nheader\n"
                                "80 0.85 6 4.5 1e-21 2\ntext follows\nskip\nskip\n"),
              0);
    const auto& P = ctx->PEST;
    EXPECT_EQ(P.KOC_REF(1), 80.0);
    EXPECT_EQ(ctx->input.SORPTION_FREUNDLICH_EXP(1), 0.85);
    EXPECT_EQ(P.PH_REF(1), 6.0);
    EXPECT_EQ(P.PKA(1), 4.5);
    EXPECT_EQ(P.FREUNDLICH_MIN_CONC(1), 1e-21);
    EXPECT_EQ(P.SORPTION_INCREASE_PER_YEAR(1), 2.0);
    EXPECT_EQ(P.DOC_EQ_CONST(1), 0.0);
    EXPECT_EQ(P.SORPTION_REL_CHANGE(1), 1.0);
    EXPECT_EQ(P.KOC_REF2(1), 0.0);
    EXPECT_EQ(P.NEQ_DESORPTION_RATE(1, 1), 0.0);
    EXPECT_EQ(records_read(), 13);
    // A product's record alike, named on standard error: its line 9 holds
    // six values, line 10 the unreadable one.
    ctx = make_context(console);
    ::testing::internal::CaptureStderr();
    const int status = read(kFourRates + "2\nskip\nskip\nskip\n80 0.85 6 4.5 1e-21 2\ntext follows\nskip\nskip\n", 2);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(),
              "tarno: warning: unreadable value \"text\" in record 10 of file \"substance.txt\" (value 7 of the "
              "sorption record of product A1, DOC_EQ_CONST(2)): the values from it on keep their initial values (0; "
              "the minimum concentration 1e-20, the relative change 1), the DOC constant is taken as 0 and a relative "
              "change below 1 as 1, and one comment line fewer is passed over after the record\n");
    ASSERT_EQ(status, 0);
    EXPECT_EQ(ctx->PEST.SORPTION_INCREASE_PER_YEAR(2), 2.0);
    EXPECT_EQ(records_read(), 12);
    // The file ending inside the sorption record is an early end.
    EXPECT_EQ(read(kFiveRates + "2\nskip\n'<END DEGRADATION>'\nheader\n80 0.85\n"),
              input::kInputEarlyEnd);
}

TEST_F(Transformation, SorptionDefaults) {
    struct Case {
        int c;
        const char* ph_pka_min;
        double ph, pka, min_conc;
    } cases[] = {
        {1, "0 0 0", 7.0, 20.0, SP_1E_20},
        {1, "0 4.5 1e-21", 0.0, 4.5, 1e-21},
        {1, "6 0 -1", 6.0, 0.0, SP_1E_20},
        {1, "6 0 1e-25", 6.0, 0.0, SP_1E_20},
        {2, "0 0 0", 7.0, 20.0, SP_1E_20},
        {2, "7 4 -1", 7.0, 4.0, SP_1E_20},  // negative: taken as not given
        {2, "7 4 1e-25", 7.0, 4.0, 1e-25},  // tiny positive values stay for products
    };
    for (const auto& c : cases) {
        ctx = make_context(console);
        const std::string sorption = std::string("100 0.9 ") + c.ph_pka_min + " 0 0 1 -99 -99 0 0\n";
        const std::string text =
            c.c == 1 ? kFiveRates + "2\nskip\n'<END DEGRADATION>'\nheader\n" + sorption + kTail
                     : kFourRates + "2\nskip\nskip\nskip\n" + sorption + kTail;
        ASSERT_EQ(read(text, c.c), 0) << c.ph_pka_min;
        EXPECT_EQ(ctx->PEST.PH_REF(c.c), c.ph) << c.c << " " << c.ph_pka_min;
        EXPECT_EQ(ctx->PEST.PKA(c.c), c.pka) << c.c << " " << c.ph_pka_min;
        EXPECT_EQ(ctx->PEST.FREUNDLICH_MIN_CONC(c.c), c.min_conc) << c.c << " " << c.ph_pka_min;
    }
}

TEST_F(Transformation, HorizonRecordsScaleTheRates) {
    ctx->PEST.NUM_KD_HORIZONS = 2;
    ASSERT_EQ(read(kTwoRates + "2\nskip\nskip\nskip\n" + kSorption + kTail +
                       "1.5 0 1 0.5\n2.5 0.7 0.5 2\n",
                   6),
              0);
    const auto& P = ctx->PEST;
    EXPECT_EQ(P.KD(6, 1), 1.5);
    EXPECT_EQ(P.FREUNDLICH_EXP(6, 1), SP_0_9);
    EXPECT_EQ(P.FREUNDLICH_EXP(6, 2), 0.7);
    EXPECT_EQ(P.TRANSF_RATE(6, 1, 1), 0.1);
    EXPECT_EQ(P.TRANSF_RATE(6, 2, 1), 0.1);
    EXPECT_EQ(P.TRANSF_RATE(6, 1, 2), 0.05);
    EXPECT_EQ(P.TRANSF_RATE(6, 2, 2), 0.4);
    EXPECT_EQ(P.TRANSF_RATE(6, 3, 1), -999.0);  // A2 has two pathways
    EXPECT_EQ(records_read(), 2 + 4 + 1 + 3 + 2);
    // A horizon record missing is an early end.
    EXPECT_EQ(read(kTwoRates + "2\nskip\nskip\nskip\n" + kSorption + kTail + "1.5 0 1 0.5\n", 6),
              input::kInputEarlyEnd);
}

}  // namespace
}  // namespace tarno
