// Values the reader derives while reading: curve-number classes, the
// dispersion flag, sorption from Koc, transformation rates per horizon, the
// horizon-wise grid, day lengths and IWERT.
#include <cmath>

#include "reader_fixture.h"

namespace tarno::testing {
namespace {

TEST(CurveNumberClasses, FromClassTwo) {
    struct Case {
        int cn2, cn1, cn3;
    };
    const Case cases[] = {{50, 31, 69}, {20, 8, 37},     {75, 57, 88},     {100, 100, 99},
                          {11, 4, 24},  {10, -999, -999}, {101, -999, -999}, {0, -999, -999}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.cn2);
        auto ctx = make_context();
        for (int s = 1; s <= 3; ++s) ctx->HYDR.CURVE_NUMBER(7, s, 2) = k.cn2;
        class_curve_numbers(*ctx, 7);
        for (int s = 1; s <= 3; ++s) {
            EXPECT_EQ(ctx->HYDR.CURVE_NUMBER(7, s, 1), k.cn1);
            EXPECT_EQ(ctx->HYDR.CURVE_NUMBER(7, s, 3), k.cn3);
        }
    }
}

TEST(DispersionFlag, TruncatedWithinSinglePrecisionTolerance) {
    struct Case {
        double flag;
        int dpflag;
    };
    // A value up to 5e-5 above an integer gives that integer. The cases 1.0001 (just under), 1.5
    // and 0.99 give 0.
    const Case cases[] = {{1.0, 1}, {1.00005, 1}, {1.00009999, 0}, {1.5, 0}, {0.99, 0}, {0.0, 0}, {2.0, 2}};
    for (const Case& k : cases) EXPECT_EQ(dispersion_flag(k.flag), k.dpflag) << k.flag;
}

TEST(IwertCode, SingleDigitZeroToFive) {
    struct Case {
        const char* code;
        int value;
    };
    // Only a digit 0 to 5 in the first position counts, followed by blanks or the end of the text.
    // A leading blank, a second digit, a letter or 6 give -1.
    const Case cases[] = {{"0  ", 0}, {" 0 ", -1}, {"5  ", 5}, {"6  ", -1},
                          {"   ", -1}, {"12 ", -1}, {"a  ", -1}, {"3", 3}};
    for (const Case& k : cases) EXPECT_EQ(IWERT(k.code), k.value) << '"' << k.code << '"';
}

// A context with one dissociating compound in horizon 1 (OC given, pKa 4).
std::unique_ptr<RunContext> koc_context(double koc, double ph_ref, double koc2, double ph_ref2,
                                        double horizon_ph, double oc = 1.2) {
    // The compound and the horizon are index 1. With pKa 4, a horizon at pH 4 is half neutral and
    // half anion.
    auto ctx = make_context();
    ctx->PEST.KOC_REF(1) = koc;
    ctx->PEST.PH_REF(1) = ph_ref;
    ctx->PEST.KOC_REF2(1) = koc2;
    ctx->PEST.PH_REF2(1) = ph_ref2;
    ctx->PEST.PKA(1) = 4.0;
    ctx->HYDR.HORIZON_PH(1) = horizon_ph;
    ctx->PEST.ORGANIC_CARBON(1) = oc;
    ctx->input.SORPTION_FREUNDLICH_EXP(1) = 0.8;
    return ctx;
}

TEST(KocSorption, PlainOneKocAndTwoKoc) {
    // Kd is OC percent times Koc over 100, so 1.2 × 100 × 0.01 = 1.2. This is the value whenever
    // no pH correction applies.
    const double plain = 1.2 * 100.0 * 0.01;
    {
        SCOPED_TRACE("plain: pKa 20, a pH of the Koc not given, a first horizon without pH");
        auto a = koc_context(100.0, 4.0, 0.0, -99.0, 6.0);
        // pKa 20 marks a compound that does not dissociate, and the marker is still recognised
        // 1e-6 away.
        a->PEST.PKA(1) = 20.0 + 1e-6;  // within the marker tolerance
        koc_sorption(*a, 1, 1);
        EXPECT_DOUBLE_EQ(a->PEST.KD(1, 1), plain);
        EXPECT_DOUBLE_EQ(a->PEST.FREUNDLICH_EXP(1, 1), 0.8);
        // A pH of -99 means the pH of the Koc is not given, and Koc is used as read.
        auto b = koc_context(100.0, -99.0, 0.0, -99.0, 6.0);
        koc_sorption(*b, 1, 1);
        EXPECT_DOUBLE_EQ(b->PEST.KD(1, 1), plain);
        // Here the horizon pH of -99 is the missing value instead, with the same plain result.
        auto c = koc_context(100.0, 4.0, 0.0, -99.0, -99.0);
        koc_sorption(*c, 1, 1);
        EXPECT_DOUBLE_EQ(c->PEST.KD(1, 1), plain);
    }
    {
        SCOPED_TRACE("one Koc with its pH");
        auto a = koc_context(100.0, 4.0, 0.0, -99.0, 4.0);
        koc_sorption(*a, 1, 1);
        EXPECT_DOUBLE_EQ(a->PEST.KD(1, 1), plain);  // Fr = Fh = 0.5
        // The neutral Koc is the measured 100 divided by the neutral share plus the anion share
        // weighted by the factor 0.001.
        const double neutral = 100.0 / (0.5 + 0.5 * static_cast<double>(0.001f));
        EXPECT_DOUBLE_EQ(a->PEST.KOC_NEUTRAL(1), neutral);
        EXPECT_DOUBLE_EQ(a->PEST.KOC_ANION(1), static_cast<double>(0.001f) * neutral);
        // Koc at pH 5 (Fr = 1/11), horizon at pH 4 (Fh = 1/2).
        auto b = koc_context(100.0, 5.0, 0.0, -99.0, 4.0);
        koc_sorption(*b, 1, 1);
        // At pH 5 the neutral share is 1/(1+10) = 1/11, so the neutral Koc is 100 × 11 / 1.01. The
        // horizon at pH 4 takes 0.5 of it plus 0.5 × 0.001 for the anion, hence 0.5005.
        EXPECT_NEAR(b->PEST.KD(1, 1), 1.2 * 0.5005 * 11.0 / 1.01, 1e-12);
    }
    {
        SCOPED_TRACE("two Koc values: Koc 100 at pH 4 and 20 at pH 6, horizon pH 5");
        auto a = koc_context(100.0, 4.0, 20.0, 6.0, 5.0, 1.5);
        koc_sorption(*a, 1, 1);
        // The system is N + A = 200 from pH 4 (half neutral) and N + 100 A = 2020 from pH 6 (share
        // 1/101). So 99 A = 1820, giving A ≈ 18.384 and N ≈ 181.616.
        EXPECT_DOUBLE_EQ(a->PEST.KOC_ANION(1), 18.383838409943163);
        EXPECT_DOUBLE_EQ(a->PEST.KOC_NEUTRAL(1), 181.61616159005683);
        // At pH 5 the share is 1/11, so Koc = (N + 10 A) / 11 = (181.616 + 183.838) / 11 ≈ 33.223.
        EXPECT_DOUBLE_EQ(a->PEST.KOC_HORIZON(1), 33.22314051722623);
        EXPECT_DOUBLE_EQ(a->PEST.KD(1, 1), 1.5 * 33.22314051722623 * 0.01);
        // A horizon without pH takes the neutral Koc.
        a->HYDR.HORIZON_PH(2) = -99.0;
        a->PEST.ORGANIC_CARBON(2) = 1.0;
        koc_sorption(*a, 1, 2);
        EXPECT_DOUBLE_EQ(a->PEST.KOC_HORIZON(2), a->PEST.KOC_NEUTRAL(1));
    }
}

TEST(KocSorption, UnreasonableKocValuesWriteTheCheckLineAndStop) {
    struct Case {
        const char* what;
        double koc, ph, koc2, ph2;
    };
    // For 10 at pH 4 and 100 at pH 6, N + A = 20 and N + 100 A = 10100 give N ≈ -81.8. Equal pH
    // values leave the two equations unsolvable, and at pH 60 the neutral share is nil.
    const Case cases[] = {
        {"Koc rising with pH for an acid: negative neutral Koc", 10.0, 4.0, 100.0, 6.0},
        {"equal pH values of the two Koc values", 100.0, 5.0, 20.0, 5.0},
        {"no neutral species at the first pH", 100.0, 60.0, 20.0, 6.0},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        Reader r;
        r.ctx().PEST.KOC_REF(1) = k.koc;
        r.ctx().PEST.PH_REF(1) = k.ph;
        r.ctx().PEST.KOC_REF2(1) = k.koc2;
        r.ctx().PEST.PH_REF2(1) = k.ph2;
        r.ctx().PEST.PKA(1) = 4.0;
        r.ctx().HYDR.HORIZON_PH(1) = 5.0;
        r.ctx().PEST.ORGANIC_CARBON(1) = 1.0;
        // Each case stops the run with the error-box status and writes only the check line to the
        // echo.
        EXPECT_EQ(r.stop_status([](RunContext& c) { koc_sorption(c, 1, 1); }), kExitErrorBox);
        EXPECT_EQ(r.echo(), "Combination of pKa and pH  dependent KOC-values not reasonable. Please check!\n");
    }
}

// The soil part on its own, one horizon of 30 cm with the given
// biodegradation factor and horizon-wise grid flag.
std::string soil_text(const std::string& factor, int grid_flag) {
    // The biodegradation factor is the fifth value of the fourth line, and the grid flag is the
    // second value of the second line. The third value of the first line, 20, is the compartment
    // count used when the flag is 0.
    return "100.0  0.0  20  0  0  0\n"
           " 1           " + std::to_string(grid_flag) + "\n"
           "1  30.0  1.45  5.0  0.28  0.50\n"
           "0.30  0.10  1.20  6.5  " + factor + "\n"
           "0\n"
           "    WATR    MNTH       1\n"
           "1  2.0  5.0  1.0  10.0  0.5  0.1\n"
           "50.0\n";
}

TEST(HorizonGrid, CompartmentCountFromBiodegradationFactor) {
    struct Case {
        const char* factor;
        int flag, ncom2;
    };
    // 1 cm above 0.5, 2.5 cm above 0.3, else 5 cm; 0.3 and 0.5 are single
    // precision, so a factor of exactly 0.3 (double) is not above it.
    const Case cases[] = {{"1.0", 1, 31}, {"0.4", 1, 13}, {"0.5", 1, 13},
                          {"0.3", 1, 7},  {"0.2", 1, 7},  {"1.0", 0, 20}};
    // For 30 cm the counts are 30/1 + 1 = 31, 30/2.5 + 1 = 13 and 30/5 + 1 = 7. With flag 0 the 20
    // of the first record is kept.
    for (const Case& k : cases) {
        SCOPED_TRACE(std::string(k.factor) + " flag " + std::to_string(k.flag));
        Reader r;
        r.scenario_text(soil_text(k.factor, k.flag));
        ASSERT_EQ(r.status(read_scenario_soil), 0);
        EXPECT_EQ(r.ctx().HYDR.NCOM2, k.ncom2);
    }
}

// Compound 1 with option 1, compound 2 (A1) with option 0, compound 3 (B1)
// with option 2, on the two horizons of v401.scn (biodegradation factors 1.0
// and 0.4). With horizon-wise sorption records the substance reader has left
// each compound's rates times the records' factors, here 0.5 and 2.
void options_substance(RunContext& c, bool records) {
    // Index 0 is given the same option as compound 1.
    c.PEST.TRANSF_OPTION(0) = 1;
    c.PEST.TRANSF_OPTION(1) = 1;
    c.PEST.TRANSF_OPTION(2) = 0;
    c.PEST.TRANSF_OPTION(3) = 2;
    for (int p = 1; p <= 5; ++p) {
        // The three compounds' rates differ by powers of ten, so a rate landing on the wrong
        // compound shows.
        c.input.BASE_TRANSF_RATE(1, p) = 0.1 * p;
        c.input.BASE_TRANSF_RATE(2, p) = 0.01 * p;
        c.input.BASE_TRANSF_RATE(3, p) = 0.001 * p;
    }
    // Without records the rates stay as read, and the reader must scale them by the horizons'
    // factors.
    if (!records) return;
    c.PEST.NUM_KD_HORIZONS = 2;
    for (int k = 1; k <= 3; ++k)
        for (int p = 1; p <= (k == 1 ? 5 : 4); ++p) {
            // Compound 1 has five pathways and the products have four, so pathway 5 of a product
            // is never set here.
            c.PEST.TRANSF_RATE(k, p, 1) = 0.5 * c.input.BASE_TRANSF_RATE(k, p);
            c.PEST.TRANSF_RATE(k, p, 2) = 2.0 * c.input.BASE_TRANSF_RATE(k, p);
        }
}

TEST(TransformationOption, EachCompoundsRatesFollowItsOwnOption) {
    struct Case {
        const char* what;
        void (*substance)(RunContext&);
        double factor[2];  // of horizons 1 and 2 for the compounds of options 0 and 2
    };
    const Case cases[] = {
        {"without horizon-wise records: the horizon's biodegradation factor",
         [](RunContext& c) { options_substance(c, false); }, {1.0, 0.4}},
        {"with horizon-wise records: their factors, whatever compound 1's option",
         [](RunContext& c) { options_substance(c, true); }, {0.5, 2.0}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        Reader r;
        r.scenario("v401.scn");
        r.catalogue();
        // read_all is expected to return 0, with the substance function standing in for the
        // substance file.
        ASSERT_EQ(r.read_all(k.substance), 0);
        const auto& P = r.ctx().PEST;
        for (int h = 1; h <= 2; ++h) {
            // Option 1: the rates as read in every horizon, pathways 1 to 5.
            for (int p = 1; p <= 5; ++p) EXPECT_EQ(P.TRANSF_RATE(1, p, h), 0.1 * p) << h << " " << p;
            // Options 0 and 2: pathways 1 to 4 of a product.
            for (int p = 1; p <= 4; ++p) {
                // The expected value is the base rate times the horizon's factor, formed in that
                // order and compared exactly.
                EXPECT_EQ(P.TRANSF_RATE(2, p, h), (0.01 * p) * k.factor[h - 1]) << h << " " << p;
                EXPECT_EQ(P.TRANSF_RATE(3, p, h), (0.001 * p) * k.factor[h - 1]) << h << " " << p;
            }
            // Pathway 5 of a product stays at -999 in every horizon.
            EXPECT_EQ(P.TRANSF_RATE(2, 5, h), -999.0);
        }
    }
}

TEST(DayLengths, ByLatitude) {
    // These are expected hours per month at latitude 50 north, matched within 1e-4.
    const double north50[12] = {8.3123,  9.6814,  11.6446, 13.7584, 15.3962, 16.1236,
                                15.7347, 14.3135, 12.2847, 10.1788, 8.5611,  7.8743};
    auto ctx = make_context();
    ctx->HYDR.LATITUDE = 50.0;
    SONNE(*ctx);
    for (int m = 1; m <= 12; ++m) EXPECT_NEAR(ctx->MET.DAYLIGHT_HOURS(m), north50[m - 1], 1e-4) << m;
    ctx->HYDR.LATITUDE = -50.0;
    SONNE(*ctx);
    for (int m = 1; m <= 12; ++m) {
        // Southern latitudes mirror the northern ones: each month's daylight is 24 minus that of
        // the same month at 50 north.
        EXPECT_NEAR(ctx->MET.DAYLIGHT_HOURS(m), 24.0 - north50[m - 1], 1e-4) << m;
    }
    ctx->HYDR.LATITUDE = 0.0;
    SONNE(*ctx);
    // At the equator every month has exactly 12 hours.
    for (int m = 1; m <= 12; ++m) EXPECT_DOUBLE_EQ(ctx->MET.DAYLIGHT_HOURS(m), 12.0) << m;
    ctx->HYDR.LATITUDE = 70.0;  // treated as 66.5
    SONNE(*ctx);
    // At the latitude limit June nearly reaches 24 hours and December nearly 0. The two sum to 24.
    EXPECT_NEAR(ctx->MET.DAYLIGHT_HOURS(6), 23.83, 0.005);
    EXPECT_NEAR(ctx->MET.DAYLIGHT_HOURS(12), 0.17, 0.005);
}

}  // namespace
}  // namespace tarno::testing
