#include <gtest/gtest.h>

#include "fate/factors.h"
#include "fate/sorption.h"
#include "state/context.h"
#include "water/water.h"

namespace tarno {
namespace {

// A 100 cm column of 5 cm compartments under its 0.1 cm surface compartment,
// the soil at 10 degrees and the air at 20.
std::unique_ptr<RunContext> column(double time_step = 1.0) {
    auto ctx = make_context();
    HydrRecord& hy = ctx->HYDR;
    hy.NCOM2 = 21;
    hy.COMP_THICKNESS(1) = static_cast<double>(0.1f);
    hy.COMP_THICKNESS(2) = 5.0 - static_cast<double>(0.1f);
    for (int k = 3; k <= 21; ++k) hy.COMP_THICKNESS(k) = 5.0;
    for (int k = 1; k <= 21; ++k) hy.SOIL_TEMPERATURE(k) = 10.0;
    ctx->MET.AIR_TEMP = 20.0;
    ctx->MET.AIR_TEMP_AMPLITUDE = 10.0;
    ctx->MISC.TIME_STEP = time_step;
    return ctx;
}

TEST(SoilTemperature, RelaxesTowardTheAirDampedWithDepth) {
    auto ctx = column();
    // Compartment 3 lies 5 cm deep; its values come from double-precision
    // exponentials (single precision would give 13.022633625168751 and
    // 7.3045001198544952).
    struct Case { int K; double T, A; } cases[] = {
        {1, 13.459999859333038, 11.887227699160576},
        {2, 13.459999859333038, 11.887227699160576},
        {3, 13.02263373346024, 7.3044999844479053},
    };
    for (const Case& c : cases) {
        int K = c.K;
        double T = 0, A = 0;
        SOILTP(*ctx, K, T, A);
        EXPECT_EQ(T, c.T) << c.K;
        EXPECT_EQ(A, c.A) << c.K;
        EXPECT_EQ(ctx->HYDR.SOIL_TEMPERATURE(c.K), 10.0) << "a query stores nothing";
    }

    // An hourly step: a 24th of the daily change and of the damped amplitude.
    auto hourly = column(1.0 / 24.0);
    int K = 1;
    double T = 0, A = 0;
    SOILTP(*hourly, K, T, A);
    EXPECT_NEAR(T - 10.0, (13.459999859333038 - 10.0) / 24.0, 1e-15);
    EXPECT_NEAR(A - 0.14955799281597137, (11.887227699160576 - 0.14955799281597137) / 24.0, 1e-15);
}

TEST(SoilTemperature, MissingValueIsTakenAsZeroEvenByAQuery) {
    auto ctx = column();
    ctx->HYDR.SOIL_TEMPERATURE(4) = -999.0;
    ctx->HYDR.SOIL_TEMPERATURE(5) = -99.0;
    ctx->HYDR.SOIL_TEMPERATURE(6) = -98.5;  // a real (if cold) temperature
    for (int K : {4, 5, 6}) {
        double T = 0, A = 0;
        SOILTP(*ctx, K, T, A);
    }
    EXPECT_EQ(ctx->HYDR.SOIL_TEMPERATURE(4), 0.0);
    EXPECT_EQ(ctx->HYDR.SOIL_TEMPERATURE(5), 0.0);
    EXPECT_EQ(ctx->HYDR.SOIL_TEMPERATURE(6), -98.5);
}

// The stored temperatures move once per step, in the end-of-step loop, however
// often the step's Henry coefficients and transformation factors ask for them.
TEST(SoilTemperature, StoredTemperaturesMoveOncePerStep) {
    auto ctx = column();
    PestRecord& p = ctx->PEST;
    p.HENRY_Q10 = 1.0;
    p.HENRY_TEMP(1) = 20.0;
    p.HENRY_CONST(1, 1) = 1.0e-3;
    p.CUR_COMPOUND = 1;
    p.CUR_PATHWAY = 1;
    ctx->HYDR.FIELD_CAPACITY(1) = 0.3;
    ctx->HYDR.WILTING_POINT(1) = 0.1;
    ctx->HYDR.SOIL_WATER_CONTENT(1) = 0.3;
    p.STORE_SOIL_TEMP_FLAG = 1;  // as the previous step's end-of-step loop left it
    auto step = [&] {
        for (int query = 0; query < 3; ++query)
            for (int K = 1; K <= 21; ++K) {
                int compound = 1;
                HENRYK(*ctx, compound, K);
                EXPECT_EQ(p.STORE_SOIL_TEMP_FLAG, 0);
                Q10RUL(*ctx, K);
            }
        p.STORE_SOIL_TEMP_FLAG = 1;  // the end-of-step loop stores
        for (int K = 1; K <= 21; ++K) {
            double T, A;
            SOILTP(*ctx, K, T, A);
        }
    };
    step();
    EXPECT_EQ(ctx->HYDR.SOIL_TEMPERATURE(1), 13.459999859333038);
    EXPECT_EQ(ctx->HYDR.SOIL_TEMPERATURE(3), 13.02263373346024);
    step();
    // 13.46 + (20 - 13.46) x 0.346 (single)
    EXPECT_EQ(ctx->HYDR.SOIL_TEMPERATURE(1), 13.459999859333038 + (20.0 - 13.459999859333038) * static_cast<double>(0.346f));

    // Air as warm as the soil: a store leaves the temperature where it is.
    ctx->MET.AIR_TEMP = ctx->HYDR.SOIL_TEMPERATURE(7);
    const double before = ctx->HYDR.SOIL_TEMPERATURE(7);
    int K = 7;
    double T, A;
    SOILTP(*ctx, K, T, A);
    EXPECT_EQ(ctx->HYDR.SOIL_TEMPERATURE(7), before);
}

// The column pass of the end-of-step loop stores what SOILTP stores
// compartment by compartment: with the depth factors built or not, missing
// markers among the temperatures, an hourly step, and no storing at all.
TEST(SoilTemperature, ColumnPassStoresWhatTheCallsStore) {
    struct Case { bool depths; int flag; double step; } cases[] = {
        {true, 1, 1.0}, {true, 1, 1.0 / 24.0}, {false, 1, 1.0 / 3.0}, {true, 0, 1.0}};
    for (const Case& c : cases) {
        auto calls = column(c.step);
        auto pass = column(c.step);
        for (auto* ctx : {calls.get(), pass.get()}) {
            ctx->HYDR.SOIL_TEMPERATURE(2) = -999.0;
            ctx->HYDR.SOIL_TEMPERATURE(9) = 3.25;
            ctx->MET.AIR_TEMP = -4.5;
            if (c.depths) SOILTP_DEPTHS(*ctx);
            ctx->PEST.STORE_SOIL_TEMP_FLAG = c.flag;
        }
        for (int k = 1; k <= 21; ++k) {
            int K = k;
            double T, A;
            SOILTP(*calls, K, T, A);
        }
        SOILTP_COLUMN(*pass, 21);
        for (int k = 1; k <= 22; ++k)
            EXPECT_EQ(pass->HYDR.SOIL_TEMPERATURE(k), calls->HYDR.SOIL_TEMPERATURE(k))
                << k << " depths " << c.depths << " flag " << c.flag << " step " << c.step;
    }
}

}  // namespace
}  // namespace tarno
