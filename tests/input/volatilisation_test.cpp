// Crop-surface parameters, volatilisation records and the Henry constant of
// the applied substance.
#include <gtest/gtest.h>

#include <string>

#include "input/substance_parts.h"
#include "io/numeric.h"
#include "substance_fixture.h"

namespace tarno {
namespace {

// A header line equal to this one, trailing blanks aside, selects two records of eight values; any
// other line selects one record of six values.
const std::string kHeader =
    "<henry       solub.      molmass     vap.press   diff air    depth volat.  Hv        "
    "Temperature>";
// Two passed-over lines, the plant-uptake factor 0.25, then three more passed-over lines.
const std::string kUptakeTail = "skip\nskip\n0.25\nskip\nskip\nskip\n";

class Volatilisation : public testing::SubstanceTest {
protected:
    int read(const std::string& text) {
        substance(text);
        return status_of([&] { input::read_crop_surface_and_volatilisation(*ctx); });
    }
    // Plant model 1 and the records from the flag record on.
    static std::string volat_file(const std::string& flags, const std::string& header,
                            const std::string& values) {
        // Records counted: 1 + 2 + 1 + 2 + 1 + the value records + 6, so 14 with one value record
        // and 15 with two.
        return "1 0\nskip\nskip\n" + flags + "\nskip\nskip\n" + header + "\n" + values + kUptakeTail;
    }
    long records_read() { return ctx->files.record_number(11); }
};

TEST_F(Volatilisation, CropSurfaceModels) {
    // "one temperature" is not the two-temperature header, so one record of six values follows.
    const std::string rest =
        "skip\nskip\n0 1\nskip\nskip\none temperature\n1 10 200 1e-3 0.05 0.2\n" + kUptakeTail;
    // Model 1 reads no crop-surface record.
    ASSERT_EQ(read("1 0.002\n" + rest), 0);
    EXPECT_EQ(ctx->PEST.PLANT_MODEL, 1);
    EXPECT_EQ(ctx->PEST.DAILY_DEPOSITION, 0.002);
    // With no crop-surface record, the foliar decay rate stays at -999.
    EXPECT_EQ(ctx->PEST.FOLIAR_DECAY_RATE, -999.0);
    // KD_FLAG(1) takes the second value of the flag record, 1 here.
    EXPECT_EQ(ctx->MISC.KD_FLAG(1), 1);
    EXPECT_EQ(ctx->PEST.PLANT_UPTAKE_FACTOR(1), 0.25);
    EXPECT_EQ(records_read(), 14);

    // Model 3 with a word as fifth value.
    ctx = make_context(console);
    // With a word as fifth value, only the first three values are kept; the others take 0, 0, 500
    // and 0.03 held in single precision.
    ASSERT_EQ(read("3 0\n0.1 0.05 0.002 0.3 word 600 0.05\n" + rest), 0);
    const auto& P = ctx->PEST;
    EXPECT_EQ(P.FOLIAR_DECAY_RATE, 0.1);
    EXPECT_EQ(P.WASHOFF_COEFF, 0.05);
    EXPECT_EQ(P.FILTRATION_PARAM, 0.002);
    EXPECT_EQ(P.PENETRATION_RATE, 0.0);
    EXPECT_EQ(P.PHOTODEG_RATE_REF, 0.0);
    EXPECT_EQ(P.IRRADIATION_REF, 500.0);
    EXPECT_EQ(P.LAMINAR_LAYER, 0.029999999329447746);
    // One record more than model 1: the crop-surface record.
    EXPECT_EQ(records_read(), 15);

    // Model 2 reads six values; a word in the plant-model record is tolerated.
    ctx = make_context(console);
    // The deposition value "x" does not fail the read.
    ASSERT_EQ(read("2 x\n0.1 0.05 0.02 0.3 550 0.04\n" + rest), 0);
    EXPECT_EQ(ctx->PEST.PLANT_MODEL, 2);
    EXPECT_EQ(ctx->PEST.FILTRATION_PARAM, -999.0);
    EXPECT_EQ(ctx->PEST.PENETRATION_RATE, 0.02);
    EXPECT_EQ(ctx->PEST.LAMINAR_LAYER, 0.04);

    // The crop-surface record missing ends the run with the number reader's message.
    EXPECT_EQ(stop_of([&] { read("4 0\n"); }), kExitIoMessage);
    EXPECT_EQ(read(""), input::kInputEarlyEnd);
    // A word in the flag record is unreadable.
    EXPECT_EQ(read("1 0\nskip\nskip\nx 1\n"), input::kInputUnreadable);
}

TEST_F(Volatilisation, TwoTemperatureLayout) {
    ASSERT_EQ(read(volat_file("0 0", kHeader + "   ",
                        "1.0 10 150 1e-3 0.05 0.3 90000 20\n2.0 20 200 2e-3 0.06 0.4 95000 30\n")),
              0);
    const auto& P = ctx->PEST;
    EXPECT_EQ(P.HENRY_CONST(1, 1), 1.0);
    EXPECT_EQ(P.HENRY_CONST(2, 1), 2.0);
    EXPECT_EQ(P.SOLUBILITY(2), 20.0);
    EXPECT_EQ(P.MOLAR_MASS(1), 200.0);  // the second record's values hold
    EXPECT_EQ(P.VAPOUR_PRESSURE(2), 2e-3);
    // The diffusion coefficient is scaled by 24 × 3600: 0.06 becomes 5184.
    EXPECT_EQ(P.DIFF_COEFF_AIR, 0.06 * 24 * 3600);
    EXPECT_EQ(P.VOLAT_LAYER_DEPTH, 0.4);
    EXPECT_EQ(P.ENTHALPY_VOLAT, 95000.0);
    EXPECT_EQ(P.HENRY_TEMP(1), 20.0);
    EXPECT_EQ(P.HENRY_TEMP(2), 30.0);
    // The factor comes from constants 1.0 at 20 degrees and 2.0 at 30: 2.0 / 1.0 = 2.
    EXPECT_DOUBLE_EQ(P.HENRY_Q10, 2.0);
    EXPECT_EQ(records_read(), 15);
}

TEST_F(Volatilisation, OneTemperatureLayout) {
    // The header with one character changed: the line counts as read.
    std::string header = kHeader;
    // Changing 'h' to 'H' makes the line differ from the two-temperature header.
    header[1] = 'H';
    // Preset to 3 to show that the one-temperature layout resets the factor to 1.
    ctx->PEST.HENRY_Q10 = 3.0;
    ASSERT_EQ(read(volat_file("0 0", header, "1.5 10 150 1e-3 0.05 0.3\n")), 0);
    const auto& P = ctx->PEST;
    EXPECT_EQ(P.HENRY_CONST(1, 1), 1.5);
    EXPECT_EQ(P.HENRY_CONST(2, 1), 1.5);
    EXPECT_EQ(P.SOLUBILITY(2), 10.0);
    EXPECT_EQ(P.VAPOUR_PRESSURE(2), 1e-3);
    EXPECT_EQ(P.HENRY_Q10, 1.0);
    // With one record, the enthalpy takes 98400 and the second temperature's constant, solubility
    // and vapour pressure copy the first.
    EXPECT_EQ(P.ENTHALPY_VOLAT, 98400.0);
    EXPECT_EQ(P.HENRY_TEMP(1), 20.0);
    EXPECT_EQ(P.HENRY_TEMP(2), 20.0);
    EXPECT_EQ(P.VOLAT_LAYER_DEPTH, 0.3);
    EXPECT_EQ(records_read(), 14);
}

TEST_F(Volatilisation, HenryConstantFromVapourPressureAndSolubility) {
    // Flag 1 derives the constant from molar mass 200, vapour pressure 1.0E-3 and solubility 10.
    ASSERT_EQ(read(volat_file("1 0", kHeader,
                        "0 10 200 1.0E-3 0.05 0 98000 20\n0 10 200 1.0E-3 0.05 0 98000 20\n")),
              0);
    EXPECT_EQ(ctx->PEST.HENRY_CONST(1, 1), 0.020000000000000004);
    EXPECT_EQ(ctx->PEST.HENRY_CONST(2, 1), 0.020000000000000004);
    // Both records give 20 degrees, so the second temperature becomes 30; equal constants give a
    // factor of 1.
    EXPECT_EQ(ctx->PEST.HENRY_TEMP(2), 30.0);
    EXPECT_EQ(ctx->PEST.HENRY_Q10, 1.0);
    // 0.05 × 24 × 3600 = 4320, with the last bit off from rounding.
    EXPECT_EQ(ctx->PEST.DIFF_COEFF_AIR, 4320.000000000001);

    // A Henry constant of 0 gives a factor of 1.
    ctx = make_context(console);
    // Preset to 3 to show that it becomes 1.
    ctx->PEST.HENRY_Q10 = 3.0;
    ASSERT_EQ(read(volat_file("0 0", kHeader,
                        "0 10 200 1e-3 0.05 0 98000 10\n2 10 200 1e-3 0.05 0 98000 20\n")),
              0);
    EXPECT_EQ(ctx->PEST.HENRY_Q10, 1.0);
}

TEST_F(Volatilisation, ZeroSolubilityStopsWithItsBox) {
    // Under flag 1, the zero solubility of the second record stops the run instead of dividing by
    // it.
    ASSERT_EQ(stop_of([&] {
                  read(volat_file("1 0", kHeader,
                            "0 10 200 1e-3 0.05 0 98000 20\n0 0 200 1e-3 0.05 0 98000 30\n"));
              }),
              kExitErrorBox);
    // The box has two rows of 110 stars after a blank first column, two empty lines, the heading
    // indented 50 and the message indented 10.
    const std::string stars = " " + std::string(110, '*') + "\n";
    EXPECT_EQ(file("ECHO.TRN"), stars + stars + "\n\n" + std::string(50, ' ') + "E R R O R\n\n" +
                                    std::string(10, ' ') + "WATER SOLUBILITY IS ZERO.\n");
}

}  // namespace
}  // namespace tarno
