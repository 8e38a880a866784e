#include <gtest/gtest.h>

#include <memory>

#include "state/context.h"
#include "water/column_fixture.h"
#include "water/water.h"
#include "water/water_balance.h"

namespace tarno {
namespace {

using test::column;
using test::rain_step;

TEST(CapacityFlow, HandCheckedStep) {
    // 0.5 cm of infiltration, transpiration 0.02 and 0.05 cm from
    // compartments 2 and 3, 60 % humidity: pF above 4.5 gives the surface
    // the equilibrium 2.5 x 0.1 - 4.5 / 2.8 x 0.1, and the surface
    // evaporation 0.1 x (0.2 - that) is paid by compartment 3.
    auto ctx = column(3, 0.2);
    HydrRecord& H = ctx->HYDR;
    ctx->MET.REL_HUMIDITY = 60.0;
    H.ET_EXTRACTION(2) = 0.02;
    H.ET_EXTRACTION(3) = 0.05;
    const double residual = rain_step(*ctx, 0.5, HYDR1);
    EXPECT_NEAR(H.ET_EXTRACTION(1), 0.011071428845123377, 1e-15);
    EXPECT_NEAR(H.ET_EXTRACTION(3), 0.03892857115487663, 1e-15);
    EXPECT_NEAR(H.WATER_INFLOW(1), 0.1, 1e-15);
    EXPECT_NEAR(H.WATER_INFLOW(2), 0.47892857115487664, 1e-15);
    EXPECT_EQ(H.WATER_INFLOW(3), 0.0);
    EXPECT_EQ(H.WATER_INFLOW(4), 0.0);
    EXPECT_EQ(H.SOIL_WATER_CONTENT(1), 0.3);
    EXPECT_NEAR(H.SOIL_WATER_CONTENT(2), 0.29365889207242374, 1e-15);
    EXPECT_NEAR(H.SOIL_WATER_CONTENT(3), 0.1922142857690247, 1e-15);
    EXPECT_NEAR(H.SOIL_WATER_CONTENT_OLD(2), 0.2, 1e-15);
    EXPECT_NEAR(H.PORE_WATER_VELOCITY(1), 1.5964285705162555, 1e-14);
    EXPECT_EQ(H.PORE_WATER_VELOCITY(2), 0.0);
    EXPECT_NEAR(H.SOIL_WATER_STORAGE(3), 5.0 * 0.1922142857690247, 1e-14);
    EXPECT_NEAR(residual, 0.0, 1e-14);
}

TEST(CapacityFlow, ColumnAtFieldCapacityPassesEverythingOn) {
    auto ctx = column(10, 0.3);
    const double residual = rain_step(*ctx, 1.0, HYDR1);
    EXPECT_NEAR(ctx->HYDR.WATER_INFLOW(2), 1.0, 1e-15);
    EXPECT_NEAR(ctx->HYDR.WATER_INFLOW(11), 1.0, 1e-14);
    for (int i = 1; i <= 10; ++i) EXPECT_NEAR(ctx->HYDR.SOIL_WATER_CONTENT(i), 0.3, 1e-15);
    EXPECT_NEAR(residual, 0.0, 1e-14);
}

TEST(SoilEvaporation, FromTheHumidityOfTheAir) {
    // Surface water content 0.2 and 0.05 cm of transpiration from the deepest
    // zone compartment; the evaporation of the 0.1 cm surface compartment.
    const double dry = 0.2 - 0.08928571154876624;  // pF 4.5
    struct Case {
        const char* what;
        double humidity, step, theta1, deepest_share, evaporation, tolerance;
    };
    const Case cases[] = {
        {"dry air", 60.0, 1.0, 0.2, 0.05, 0.1 * dry, 1e-15},
        {"dry air, sub-daily step", 60.0, 0.5, 0.2, 0.05, 0.05 * dry, 1e-15},
        {"limited by the deepest share", 60.0, 1.0, 0.2, 0.004, 0.004, 1e-15},
        {"deepest compartment without a share", 60.0, 1.0, 0.2, 0.0, 0.0, 0.0},
        {"saturated air, surface at field capacity", 100.0, 1.0, 0.3, 0.05, 0.0, 1e-8},
        {"no humidity given", 0.0, 1.0, 0.2, 0.05, 0.0, 0.0},
        {"condensation on a surface drier than the air", 60.0, 1.0, 0.05, 0.05,
         0.1 * (0.05 - 0.08928571154876624), 1e-15},
    };
    for (const Case& c : cases) {
        auto ctx = column(3, 0.2);
        HydrRecord& H = ctx->HYDR;
        ctx->MET.REL_HUMIDITY = c.humidity;
        ctx->MISC.TIME_STEP = c.step;
        H.SOIL_WATER_CONTENT(1) = c.theta1;
        H.SOIL_WATER_STORAGE(1) = 0.1 * c.theta1;
        H.ET_EXTRACTION(3) = c.deepest_share;
        const double residual = rain_step(*ctx, 0.0, HYDR1);
        EXPECT_NEAR(H.ET_EXTRACTION(1), c.evaporation, c.tolerance) << c.what;
        EXPECT_NEAR(H.ET_EXTRACTION(1) + H.ET_EXTRACTION(3), c.deepest_share, 1e-15) << c.what;
        EXPECT_NEAR(residual, 0.0, 1e-14) << c.what;
    }
}

TEST(SoilEvaporation, FaultsMended) {
    // An evapotranspiration zone deeper than the column: no compartment
    // gives up the water a condensing surface would gain.
    {
        auto ctx = column(3, 0.2);
        ctx->MET.REL_HUMIDITY = 60.0;
        ctx->HYDR.ET_COMPARTMENTS = 8;
        ctx->HYDR.SOIL_WATER_CONTENT(1) = 0.05;
        ctx->HYDR.SOIL_WATER_STORAGE(1) = 0.005;
        const double residual = rain_step(*ctx, 0.0, HYDR1);
        EXPECT_EQ(ctx->HYDR.ET_EXTRACTION(1), 0.0);
        EXPECT_EQ(ctx->HYDR.ET_EXTRACTION(8), 0.0);
        EXPECT_NEAR(residual, 0.0, 1e-15);
    }
    // A compartment without water that passes nothing on has velocity 0.
    {
        auto ctx = column(3, 0.2);
        ctx->HYDR.SOIL_WATER_STORAGE(3) = 0.0;
        rain_step(*ctx, 0.0, HYDR1);
        EXPECT_EQ(ctx->HYDR.SOIL_WATER_CONTENT(3), 0.0);
        EXPECT_EQ(ctx->HYDR.PORE_WATER_VELOCITY(3), 0.0);
    }
}

TEST(MacroporeFlow, BypassToTheBottomOfTheMacropores) {
    // 3 cm of infiltration, threshold 1 cm/d, fraction 0.5: 1 cm into the
    // macropores, delivered to compartment 4; 2 cm into the matrix, which
    // fills compartments 1 to 3 to field capacity and brings 0.2 cm to 4.
    auto ctx = column(6, 0.12, 2);
    HydrRecord& H = ctx->HYDR;
    H.MACROPORE_THRESHOLD = 1.0;
    H.MACROPORE_FRACTION = 0.5;
    H.MACROPORE_BOTTOM_COMP = 4;
    const double residual = rain_step(*ctx, 3.0, HYDR3);
    EXPECT_NEAR(H.MACROPORE_FLOW_TOTAL, 1.0, 1e-15);
    EXPECT_NEAR(H.WATER_INFLOW(1), 0.4, 1e-15);
    for (int i = 1; i <= 6; ++i)
        EXPECT_EQ(H.MACROPORE_FLOW_TO_COMP(i), i == 4 ? H.MACROPORE_FLOW_TOTAL : 0.0) << i;
    EXPECT_NEAR(H.WATER_INFLOW(4), 1.2, 1e-14);
    EXPECT_NEAR(H.WATER_INFLOW(5), 0.3, 1e-14);
    EXPECT_EQ(H.WATER_INFLOW(6), 0.0);
    EXPECT_EQ(H.SOIL_WATER_CONTENT(4), 0.3);
    EXPECT_NEAR(H.SOIL_WATER_CONTENT(5), 0.18, 1e-15);
    EXPECT_NEAR(H.SOIL_WATER_CONTENT(6), 0.12, 1e-15);
    EXPECT_NEAR(residual, 0.0, 1e-14);
}

TEST(MacroporeFlow, DeliveryCompartmentAndNoBypass) {
    // Macropores deeper than the column deliver to the last compartment.
    {
        auto ctx = column(6, 0.12, 2);
        HydrRecord& H = ctx->HYDR;
        H.MACROPORE_THRESHOLD = 1.0;
        H.MACROPORE_FRACTION = 0.5;
        H.MACROPORE_BOTTOM_COMP = 10;
        const double residual = rain_step(*ctx, 3.0, HYDR3);
        EXPECT_NEAR(H.MACROPORE_FLOW_TO_COMP(6), 1.0, 1e-15);
        EXPECT_NEAR(H.SOIL_WATER_CONTENT(6), 0.3, 1e-15);
        EXPECT_NEAR(H.WATER_INFLOW(7), 0.1, 1e-14);
        EXPECT_NEAR(residual, 0.0, 1e-14);
    }
    // A shallow bottom compartment still delivers no higher than compartment 3.
    {
        auto ctx = column(6, 0.12, 2);
        HydrRecord& H = ctx->HYDR;
        H.MACROPORE_THRESHOLD = 1.0;
        H.MACROPORE_FRACTION = 0.5;
        H.MACROPORE_BOTTOM_COMP = 1;
        rain_step(*ctx, 3.0, HYDR3);
        EXPECT_NEAR(H.MACROPORE_FLOW_TO_COMP(3), 1.0, 1e-15);
    }
    // No bypass at or below the threshold, nor in a column of fewer than 3
    // compartments: the step equals the plain scheme.
    struct Case {
        int ncom;
        double rain;
    };
    for (const Case c : {Case{6, 1.0}, Case{2, 3.0}}) {
        auto plain = column(c.ncom, 0.12, 0);
        auto macro = column(c.ncom, 0.12, 2);
        macro->HYDR.MACROPORE_THRESHOLD = 1.0;
        macro->HYDR.MACROPORE_FRACTION = 0.5;
        macro->HYDR.MACROPORE_BOTTOM_COMP = 4;
        rain_step(*plain, c.rain, HYDR1);
        const double residual = rain_step(*macro, c.rain, HYDR3);
        EXPECT_EQ(macro->HYDR.MACROPORE_FLOW_TOTAL, 0.0);
        for (int i = 1; i <= c.ncom + 1; ++i) {
            EXPECT_EQ(macro->HYDR.WATER_INFLOW(i), plain->HYDR.WATER_INFLOW(i)) << i;
            if (i <= c.ncom) {
                EXPECT_EQ(macro->HYDR.SOIL_WATER_CONTENT(i), plain->HYDR.SOIL_WATER_CONTENT(i));
            }
        }
        EXPECT_NEAR(residual, 0.0, 1e-14);
    }
}

}  // namespace
}  // namespace tarno
