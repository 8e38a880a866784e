/*
 * Checks the temperature and moisture factors of transformation: Q10WRT, the daily-cycle table
 * INITDAYV fills, DAYVAR's reading of that table, Q10RUL and FMOI. Each test starts from
 * factors_context, and the DAYVAR and Q10RUL tests fill the table with INITDAYV before reading
 * factors from it.
 */
#include <gtest/gtest.h>

#include "fate/factors.h"
#include "state/context.h"

namespace tarno {
namespace {

// Compound 1 present, pathway 1 with Q10 2.2 at 20 degC.
std::unique_ptr<RunContext> factors_context() {
    auto ctx = make_context();
    ctx->MISC.KD_FLAG(1) = 0;
    ctx->PEST.TRANSF_Q10(1, 1) = 2.2;
    ctx->PEST.TRANSF_TEMP(1, 1) = 20.0;
    return ctx;
}

TEST(Q10wrt, PowerOfTheTemperatureDifference) {
    // With Q10 2, a difference of 10 degrees gives 2, one power of the Q10; a Q10 of 0 of either
    // sign gives 1 whatever the difference.
    EXPECT_EQ(Q10WRT(2.0, 10.0f), 2.0);
    EXPECT_EQ(Q10WRT(0.0, 13.0f), 1.0);
    EXPECT_EQ(Q10WRT(-0.0, -7.0f), 1.0);
}

TEST(Initdayv, DailyCycleTable) {
    auto ctx = factors_context();
    // Cursors set away from 1 show that INITDAYV leaves both at 1 when it is done.
    ctx->PEST.CUR_COMPOUND = 4;
    ctx->PEST.CUR_PATHWAY = 3;
    INITDAYV(*ctx);
    const auto& F = ctx->VAR.DIURNAL_FACTOR;
    EXPECT_EQ(F(0, 1, 1), 1.0f);
    EXPECT_EQ(static_cast<double>(F(50, 1, 1)), 1.0392334461212158);
    EXPECT_EQ(static_cast<double>(F(100, 1, 1)), 1.161559820175171);
    EXPECT_EQ(static_cast<double>(F(200, 1, 1)), 1.725221037864685);
    EXPECT_EQ(static_cast<double>(F(250, 1, 1)), 2.234297752380371);
    // With Q10 2.2 the table never falls from one entry to the next.
    for (int k = 1; k <= 250; ++k) ASSERT_GE(F(k, 1, 1), F(k - 1, 1, 1)) << k;
    // A Q10 of 0 gives 1 throughout; absent compounds keep 0.
    EXPECT_EQ(F(250, 1, 2), 1.0f);
    EXPECT_EQ(F(0, 2, 1), 0.0f);
    EXPECT_EQ(ctx->PEST.CUR_COMPOUND, 1);
    EXPECT_EQ(ctx->PEST.CUR_PATHWAY, 1);
}

TEST(Dayvar, InterpolatesAndClampsTheAmplitude) {
    auto ctx = factors_context();
    INITDAYV(*ctx);
    const auto& F = ctx->VAR.DIURNAL_FACTOR;
    EXPECT_EQ(DAYVAR(*ctx, 20.0, 1, 1), F(100, 1, 1));
    // An amplitude of 20.05 sits at table position 10 x 0.5 x 20.05 = 100.25, so the factor lies a
    // quarter of the way from entry 100 to entry 101.
    const float phi = static_cast<float>(10.0 * (0.5 * 20.05) - 100);
    EXPECT_EQ(DAYVAR(*ctx, 20.05, 1, 1), F(100, 1, 1) + phi * (F(101, 1, 1) - F(100, 1, 1)));
    EXPECT_EQ(DAYVAR(*ctx, 50.0, 1, 1), F(250, 1, 1));
    // Amplitudes past 50 are held at the last entry, 250.
    EXPECT_EQ(DAYVAR(*ctx, 80.0, 1, 1), F(250, 1, 1));
    EXPECT_EQ(DAYVAR(*ctx, -4.0, 1, 1), 1.0);  // negative amplitude: first entry
    ctx->MISC.HOURLY_WEATHER = 1;
    EXPECT_EQ(DAYVAR(*ctx, 20.0, 1, 1), 1.0);
}

TEST(Q10rul, TemperatureFactor) {
    auto ctx = factors_context();
    INITDAYV(*ctx);
    int K = 3;
    struct Case {
        double q10, temperature, expected;
    };
    // With the reference at 20 deg C, 10 deg C gives 1 / 2.2 = 0.4545; at or below 0 deg C, of
    // either sign, the factor is 0.
    const Case cases[] = {
        {2.2, 10.0, 0.45454545454545453},
        {2.2, 20.0, 1.0},
        {2.2, 0.0, 0.0},   // frozen soil
        {2.2, -0.0, 0.0},
        {2.2, -5.0, 0.0},
        {0.0, 15.0, 0.0},  // pathway switched off
    };
    // An hourly record (no daily-cycle correction) and air as warm as the soil.
    ctx->MISC.HOURLY_WEATHER = 1;
    for (const auto& t : cases) {
        ctx->PEST.TRANSF_Q10(1, 1) = t.q10;
        ctx->HYDR.SOIL_TEMPERATURE(K) = t.temperature;
        ctx->MET.AIR_TEMP = t.temperature;
        EXPECT_EQ(Q10RUL(*ctx, K), t.expected) << t.q10 << " " << t.temperature;
    }
}

TEST(Fmoi, MoistureFactor) {
    auto ctx = factors_context();
    int K = 2;
    ctx->HYDR.SOIL_WATER_CONTENT(K) = 0.2;
    ctx->HYDR.FIELD_CAPACITY(K) = 0.3;
    ctx->PEST.TRANSF_MOIST_REL(1, 1) = 100.0;
    ctx->PEST.TRANSF_MOIST_EXP(1, 1) = 0.7;
    // A relative reference of 100 makes the reference moisture the field capacity, 0.3, and (0.2 /
    // 0.3)^0.7 = 0.7529.
    EXPECT_EQ(FMOI(*ctx, K), 0.752897956971237);
    // Absolute reference moisture when the relative one is not given.
    ctx->PEST.TRANSF_MOIST_REL(1, 1) = 0.0;
    ctx->PEST.TRANSF_MOIST_ABS(1, 1) = 20.0;
    EXPECT_EQ(FMOI(*ctx, K), 1.0);
    // Exponent 0 with no reference at all: 1, not infinity times 0.
    ctx->PEST.TRANSF_MOIST_ABS(1, 1) = 0.0;
    ctx->PEST.TRANSF_MOIST_EXP(1, 1) = 0.0;
    EXPECT_EQ(FMOI(*ctx, K), 1.0);
}

}  // namespace
}  // namespace tarno
