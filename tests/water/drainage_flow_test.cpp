#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "state/context.h"
#include "water/column_fixture.h"
#include "water/water.h"
#include "water/water_balance.h"

namespace tarno {
namespace {

using test::column;
using test::rain_step;

void set_theta(RunContext& ctx, int i, double theta) {
    ctx.HYDR.SOIL_WATER_CONTENT(i) = theta;
    ctx.HYDR.SOIL_WATER_STORAGE(i) = ctx.HYDR.COMP_THICKNESS(i) * theta;
}

TEST(DrainageFlow, DryStepDrainsAboveFieldCapacity) {
    // Compartment 2 holds 0.05 above field capacity and drains at 0.5 per day;
    // compartment 3 below field capacity keeps what it receives.
    for (double step : {1.0, 1.0 / 24.0}) {
        auto ctx = column(3, 0.3, 1);
        set_theta(*ctx, 2, 0.35);
        set_theta(*ctx, 3, 0.2);
        ctx->MISC.TIME_STEP = step;
        const double residual = rain_step(*ctx, 0.0, HYDR2);
        const HydrRecord& H = ctx->HYDR;
        const double left = 0.05 * std::exp(-step * 0.5);
        EXPECT_NEAR(H.SOIL_WATER_CONTENT(2), 0.3 + left, 1e-15) << step;
        EXPECT_NEAR(H.WATER_INFLOW(3), (0.05 - left) * 4.9, 1e-15) << step;
        EXPECT_NEAR(H.SOIL_WATER_CONTENT(3), 0.2 + (0.05 - left) * 4.9 / 5.0, 1e-15) << step;
        EXPECT_EQ(H.WATER_INFLOW(4), 0.0) << step;
        EXPECT_NEAR(H.PORE_WATER_VELOCITY(2), H.WATER_INFLOW(3) / H.SOIL_WATER_CONTENT(2) / step, 1e-12);
        EXPECT_NEAR(H.SOIL_WATER_CONTENT_OLD(2), 0.35, 1e-15);
        EXPECT_NEAR(residual, 0.0, 1e-15) << step;
    }
}

TEST(DrainageFlow, WetStepFillsToPorosity) {
    struct Case {
        const char* what;
        double rain, theta3;
        double end1, end2, end3, percolation;
    };
    const Case cases[] = {
        // More than the room of the whole column (1.5 cm): the rest percolates.
        {"column filled", 2.0, 0.3, 0.45, 0.45, 0.45, 0.5},
        // The wetting front stops in compartment 2; compartment 3 above field
        // capacity does not drain on a wet step.
        {"front in compartment 2", 0.5, 0.35, 0.45, 0.3 + 0.485 / 4.9, 0.35, 0.0},
        // A compartment above porosity passes its excess down.
        {"compartment above porosity", 0.5, 0.5, 0.45, 0.3 + 0.485 / 4.9, 0.45, 0.25},
    };
    for (const Case& c : cases) {
        auto ctx = column(3, 0.3, 1);
        set_theta(*ctx, 3, c.theta3);
        const double residual = rain_step(*ctx, c.rain, HYDR2);
        const HydrRecord& H = ctx->HYDR;
        EXPECT_NEAR(H.SOIL_WATER_CONTENT(1), c.end1, 1e-15) << c.what;
        EXPECT_NEAR(H.SOIL_WATER_CONTENT(2), c.end2, 1e-15) << c.what;
        EXPECT_NEAR(H.SOIL_WATER_CONTENT(3), c.end3, 1e-15) << c.what;
        EXPECT_NEAR(H.WATER_INFLOW(4), c.percolation, 1e-14) << c.what;
        EXPECT_NEAR(residual, 0.0, 1e-14) << c.what;
    }
}

// Compartments 0.1, 4.9, 5 and 10 cm; the deepest is a tight layer with
// porosity 0.32 that hardly drains, under a compartment that drains fast.
std::unique_ptr<RunContext> tight_layer_column(double theta3, double theta4) {
    auto ctx = column(4, 0.3, 1);
    HydrRecord& H = ctx->HYDR;
    H.COMP_THICKNESS(4) = 10.0;
    H.POROSITY(4) = 0.32;
    H.DRAINAGE_PARAMETER(3) = 5.0;
    H.DRAINAGE_PARAMETER(4) = 0.001;
    set_theta(*ctx, 3, theta3);
    set_theta(*ctx, 4, theta4);
    return ctx;
}

TEST(DrainageFlow, ExcessAbovePorosityMovesUpAsWater) {
    // Compartment 3 drains 0.744947 cm into the tight layer, which ends
    // 1.143602 cm above its porosity; compartment 3 takes 0.744947 cm back
    // (its room) and compartment 2 the remaining 0.398656 cm.
    auto ctx = tight_layer_column(0.45, 0.36);
    const double residual = rain_step(*ctx, 0.0, HYDR2);
    const HydrRecord& H = ctx->HYDR;
    EXPECT_EQ(H.SOIL_WATER_CONTENT(4), 0.32);
    EXPECT_EQ(H.SOIL_WATER_CONTENT(3), 0.45);
    EXPECT_NEAR(H.SOIL_WATER_CONTENT(2), 0.3813583113692689, 1e-14);
    EXPECT_NEAR(H.SOIL_WATER_CONTENT(1), 0.3, 1e-15);
    EXPECT_NEAR(H.WATER_INFLOW(3), -0.39865572570941765, 1e-14);
    EXPECT_NEAR(H.WATER_INFLOW(4), -0.39865572570941765, 1e-14);
    EXPECT_NEAR(H.WATER_INFLOW(5), 0.0013442742905822591, 1e-14);
    EXPECT_LT(H.PORE_WATER_VELOCITY(3), 0.0);
    EXPECT_NEAR(residual, 0.0, 1e-14);
}

TEST(DrainageFlow, ExcessWithoutRoomStaysAndEnds) {
    // Everything above the tight layer is at porosity and nothing drains:
    // its excess has nowhere to go and stays.
    {
        auto ctx = tight_layer_column(0.45, 0.4);
        for (int i = 1; i <= 4; ++i) ctx->HYDR.DRAINAGE_PARAMETER(i) = 0.0;
        set_theta(*ctx, 1, 0.45);
        set_theta(*ctx, 2, 0.45);
        const double residual = rain_step(*ctx, 0.0, HYDR2);
        EXPECT_NEAR(ctx->HYDR.SOIL_WATER_CONTENT(4), 0.4, 1e-15);
        for (int i = 2; i <= 5; ++i) EXPECT_NEAR(ctx->HYDR.WATER_INFLOW(i), 0.0, 1e-15) << i;
        EXPECT_NEAR(residual, 0.0, 1e-15);
    }
    // Compartment 1 above porosity keeps its excess after draining.
    {
        auto ctx = tight_layer_column(0.3, 0.3);
        set_theta(*ctx, 1, 0.6);
        const double residual = rain_step(*ctx, 0.0, HYDR2);
        EXPECT_NEAR(ctx->HYDR.SOIL_WATER_CONTENT(1), 0.3 + 0.3 * std::exp(-0.5), 1e-15);
        EXPECT_NEAR(residual, 0.0, 1e-15);
    }
    // A compartment without water that passes nothing on has velocity 0.
    {
        auto ctx = column(3, 0.2, 1);
        set_theta(*ctx, 3, 0.0);
        rain_step(*ctx, 0.0, HYDR2);
        EXPECT_EQ(ctx->HYDR.PORE_WATER_VELOCITY(3), 0.0);
    }
}

}  // namespace
}  // namespace tarno
