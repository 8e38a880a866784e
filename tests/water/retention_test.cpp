#include <gtest/gtest.h>

#include <cmath>

#include "state/context.h"
#include "water/echo_file.h"
#include "water/water.h"

namespace tarno {
namespace {

struct Horizon { double sand, clay, carbon, density; };

std::unique_ptr<RunContext> soil(int theta_flag, int module, std::initializer_list<Horizon> horizons) {
    auto ctx = make_context();
    ctx->MISC.THETA_FLAG = theta_flag;
    ctx->HYDR.SOIL_HYDRAULICS_MODULE = module;
    int h = 0;
    for (const Horizon& x : horizons) {
        ++h;
        ctx->HYDR.SAND_PERCENT(h) = x.sand;
        ctx->HYDR.CLAY_PERCENT(h) = x.clay;
        ctx->PEST.ORGANIC_CARBON(h) = x.carbon;
        ctx->HYDR.BULK_DENSITY(h) = x.density;
        ctx->HYDR.DRAINAGE_PARAMETER(h) = 0.05;  // as read
    }
    ctx->MISC.NHORIZ = h;
    return ctx;
}

TEST(WaterRetention, RegressionOnTextureCarbonAndDensityWritesNoTable) {
    for (int module : {0, 1}) {
        auto ctx = soil(1, module, {{70, 10, 0.5, 1.6}, {40, 20, 1, 1.5}});
        testing::EchoFile echo(*ctx, "thcalc_regression");
        THCALC(*ctx);
        EXPECT_EQ(ctx->HYDR.FIELD_CAPACITY(1), 0.16317360521092414);
        EXPECT_EQ(ctx->HYDR.WILTING_POINT(1), 0.0827963991440706);
        EXPECT_EQ(ctx->HYDR.FIELD_CAPACITY(2), 0.28320720305262803);
        EXPECT_EQ(ctx->HYDR.WILTING_POINT(2), 0.15113279833474458);
        EXPECT_EQ(ctx->HYDR.DRAINAGE_PARAMETER(1), 0.05);
        EXPECT_EQ(echo.text(), "");
    }
}

TEST(WaterRetention, TextureRule) {
    struct Case { double sand, clay, fc, wp; } cases[] = {
        {70, 10, 0.28, 0.065},
        {40, 20, 0.36, 0.1},
        {30, 50, 0.44, 0.173},      // clay 50: factor 30
        {30, 50.5, 0.441, 0.22465},  // clay above 50: factor 40
    };
    for (const Case& k : cases) {
        auto ctx = soil(2, 2, {{k.sand, k.clay, 1, 1.5}});
        THCALC(*ctx);
        EXPECT_NEAR(ctx->HYDR.FIELD_CAPACITY(1), k.fc, 1e-12) << k.sand << "/" << k.clay;
        EXPECT_NEAR(ctx->HYDR.WILTING_POINT(1), k.wp, 1e-12) << k.sand << "/" << k.clay;
        EXPECT_EQ(ctx->HYDR.DRAINAGE_PARAMETER(1), 0.05);  // not the drainage scheme
    }
}

const char* const kDrainageTable =
    "\n\n\n\n"
    "                    CALCULATED HYDRAULIC PROPERTIES\n"
    "\n"
    " HORIZON    FIELD CAPACITY        WILTING POINT         DRAINAGE PARAMETER\n"
    "              [CM3/CM3]             [CM3/CM3]                 [1/D]\n"
    " ------------------------------------------------------------------------\n"
    "   1             0.2800               0.0650                  0.6301\n"
    "   2             0.3600               0.1000                  0.3151\n"
    "   3             0.2000               0.0300             ***********\n";

const char* const kCapacityTable =
    "\n\n\n\n"
    "          CALCULATED HYDRAULIC PROPERTIES\n"
    "\n"
    " HORIZON    FIELD CAPACITY        WILTING POINT         \n"
    "              [CM3/CM3]             [CM3/CM3]   \n"
    " --------------------------------------------------\n"
    "   1             0.2800               0.0650\n"
    "   2             0.3600               0.1000\n"
    "   3             0.2000               0.0300\n";

TEST(WaterRetention, TableInTheEchoFile) {
    struct Case { int module; const char* table; } cases[] = {
        {1, kDrainageTable}, {0, kCapacityTable}, {2, ""}, {3, ""},
    };
    for (const Case& k : cases) {
        // The third horizon is pure sand, whose drainage is unlimited.
        auto ctx = soil(2, k.module, {{70, 10, 1, 1.5}, {40, 20, 1, 1.5}, {100, 0, 1, 1.5}});
        testing::EchoFile echo(*ctx, "thcalc_table");
        THCALC(*ctx);
        EXPECT_EQ(echo.text(), k.table) << "module " << k.module;
        if (k.module == 1) {
            EXPECT_EQ(ctx->HYDR.DRAINAGE_PARAMETER(1), 0.63013380050904111);
            EXPECT_EQ(ctx->HYDR.DRAINAGE_PARAMETER(3), HUGE_VAL);
        } else {
            EXPECT_EQ(ctx->HYDR.DRAINAGE_PARAMETER(1), 0.05);
        }
    }
}

}  // namespace
}  // namespace tarno

namespace tarno {
namespace {

// ln 2 x 1 / ((5 clay + 3 silt) x 0.01), evaluated from the left: the
// quotient, not ln 2 times the reciprocal (which ends in ...276 here).
TEST(WaterRetention, DrainageParameterIsLnTwoOverTheTextureTerm) {
    auto ctx = soil(2, 1, {{20, 10, 1, 1.5}});
    testing::EchoFile echo(*ctx, "thcalc_drainage");
    THCALC(*ctx);
    EXPECT_EQ(ctx->HYDR.DRAINAGE_PARAMETER(1), 0.26659506944613282);
}

}  // namespace
}  // namespace tarno
