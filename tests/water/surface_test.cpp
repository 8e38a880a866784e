#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>


#include "io/stop.h"
#include "scratch.h"
#include "state/context.h"
#include "water/water.h"
#include "water/water_balance.h"

namespace tarno {
namespace {

const double SP_0_508 = static_cast<double>(0.508f);

// A column of 0.1, 4.9 and 5 cm compartments under a 10 cm first horizon,
// curve numbers of crop 1 on surface condition 2, scheme 1 (the whole
// infiltration stays in WATER_INFLOW(1)), no snow, no canopy.
std::unique_ptr<RunContext> surface_context(int cn1 = 75, int cn2 = 75, int cn3 = 75) {
    auto ctx = make_context();
    HydrRecord& H = ctx->HYDR;
    H.NCOM2 = 20;
    H.COMP_THICKNESS(1) = 0.1;
    H.COMP_THICKNESS(2) = 4.9;
    for (int i = 3; i <= 20; ++i) H.COMP_THICKNESS(i) = 5.0;
    ctx->MISC.HORIZON_THICKNESS(1) = 10.0;
    ctx->MISC.TIME_STEP = 1.0;
    ctx->CROP.CURRENT_CROP = 1;
    H.SURFACE_CONDITION = 2;
    H.CURVE_NUMBER(1, 2, 1) = cn1;
    H.CURVE_NUMBER(1, 2, 2) = cn2;
    H.CURVE_NUMBER(1, 2, 3) = cn3;
    H.CN_REFERENCE_THETA = 0.2;
    H.RUNOFF_FLAG = 1;
    H.SOIL_HYDRAULICS_MODULE = 1;
    ctx->MET.SNOW_MELT_COEFF = 0.0;
    return ctx;
}

void set_input(RunContext& ctx, double water, double irrigation = 0.0) {
    ctx.MET.PRECIPITATION = water;
    ctx.MET.STEP_WATER_INPUT = water;
    ctx.MET.IRRIGATION = irrigation;
}

TEST(Runoff, CurveNumberMethodOnBareSoil) {
    struct Case {
        int cn;
        double rain, step, abstraction, runoff;
    };
    const Case cases[] = {
        {75, 5.0, 1.0, 1.6933333873748782, 0.9287126743737341},
        {88, 5.0, 1.0, 0.6927272948351771, 2.3874424122702087},
        {75, 2.5, 0.5, 1.6933333873748782, 0.46435633718686703},
    };
    for (const Case& c : cases) {
        auto ctx = surface_context(c.cn, c.cn, c.cn);
        ctx->MISC.TIME_STEP = c.step;
        set_input(*ctx, c.rain);
        const auto before = test::water_snapshot(*ctx);
        HYDROL(*ctx);
        EXPECT_DOUBLE_EQ(ctx->HYDR.INITIAL_ABSTRACTION, c.abstraction) << c.cn;
        EXPECT_DOUBLE_EQ(ctx->HYDR.RUNOFF_DEPTH, c.runoff) << c.cn;
        EXPECT_DOUBLE_EQ(ctx->HYDR.WATER_INFLOW(1), c.rain - c.runoff);
        // With no flow scheme run the infiltration is the soil's gain.
        EXPECT_NEAR(test::water_residual(*ctx, before), ctx->HYDR.WATER_INFLOW(1), 1e-15);
    }
}

TEST(Runoff, CurveNumberFollowsAntecedentWater) {
    // Classes 60 / 75 / 90 about a reference of 0.2; the 10 cm layer is
    // compartments 1 to 3 over (3 - 1) x 5 cm.
    struct Case {
        double theta_a, cn;
    };
    const Case cases[] = {{0.0, 60.0}, {0.1, 67.5}, {0.2, 75.0}, {0.3, 82.5}, {0.4, 90.0}, {0.7, 90.0}};
    for (const Case& c : cases) {
        auto ctx = surface_context(60, 75, 90);
        ctx->HYDR.SOIL_WATER_STORAGE(3) = 10.0 * c.theta_a;
        set_input(*ctx, 0.0);
        HYDROL(*ctx);
        EXPECT_NEAR(ctx->HYDR.INITIAL_ABSTRACTION, SP_0_508 * (1000.0 / c.cn - 10.0), 1e-12)
            << c.theta_a;
    }
}

TEST(Runoff, AntecedentLayerDepth) {
    // A first horizon of 30 cm averages over 7 compartments (6 x 5 cm); one of
    // 8 cm over a 10 cm layer of 3 compartments, which here holds no water.
    for (double horizon : {30.0, 8.0}) {
        auto ctx = surface_context(60, 75, 90);
        ctx->MISC.HORIZON_THICKNESS(1) = horizon;
        ctx->HYDR.SOIL_WATER_STORAGE(7) = 6.0;  // 0.2 over 30 cm
        set_input(*ctx, 0.0);
        HYDROL(*ctx);
        const double cn = horizon > 10.0 ? 75.0 : 60.0;
        EXPECT_NEAR(ctx->HYDR.INITIAL_ABSTRACTION, SP_0_508 * (1000.0 / cn - 10.0), 1e-12);
    }
}

TEST(Runoff, AntecedentLayerFaultsMended) {
    // First nominal compartment of 25 cm: the 10 cm layer would count one
    // compartment and divide by 0; it takes two.
    {
        auto ctx = surface_context(60, 75, 90);
        ctx->HYDR.COMP_THICKNESS(2) = 24.9;
        ctx->HYDR.SOIL_WATER_STORAGE(1) = 0.02;
        ctx->HYDR.SOIL_WATER_STORAGE(2) = 4.98;  // 0.2 over 25 cm
        set_input(*ctx, 0.0);
        HYDROL(*ctx);
        EXPECT_NEAR(ctx->HYDR.INITIAL_ABSTRACTION, SP_0_508 * (1000.0 / 75.0 - 10.0), 1e-12);
    }
    // A reference water content of 0: no adjustment, class 2.
    {
        auto ctx = surface_context(60, 75, 90);
        ctx->HYDR.CN_REFERENCE_THETA = 0.0;
        ctx->HYDR.SOIL_WATER_STORAGE(3) = 1.0;
        set_input(*ctx, 0.0);
        HYDROL(*ctx);
        EXPECT_NEAR(ctx->HYDR.INITIAL_ABSTRACTION, SP_0_508 * (1000.0 / 75.0 - 10.0), 1e-12);
    }
    // A layer of more compartments than the arrays hold stops the run.
    {
        auto ctx = surface_context();
        ctx->HYDR.COMP_THICKNESS(1) = 0.01;
        ctx->HYDR.COMP_THICKNESS(2) = 0.01;
        set_input(*ctx, 1.0);
        try {
            HYDROL(*ctx);
            ADD_FAILURE() << "no stop";
        } catch (const Stop& s) {
            EXPECT_EQ(s.status(), kExitErrorBox);
            EXPECT_NE(s.message().find("ANTECEDENT"), std::string::npos);
        }
    }
}

TEST(Runoff, StaysWithinWaterReachingTheGround) {
    // A canopy that shrank (storage 1, capacity 0) gives a negative
    // intercepted rate; with a curve number of 200 the initial abstraction
    // is negative too. Rain 2: the expression gives -4.5 cm, clamped to 0.
    // Rain 4: the denominator is 0; all that reaches the ground runs off.
    struct Case {
        double rain, runoff;
    };
    for (const Case c : {Case{2.0, 0.0}, Case{4.0, 5.0}}) {
        auto ctx = surface_context(200, 200, 200);
        ctx->HYDR.CANOPY_STORAGE = 1.0;
        ctx->HYDR.CANOPY_CAPACITY = 0.0;
        set_input(*ctx, c.rain);
        const auto before = test::water_snapshot(*ctx);
        HYDROL(*ctx);
        EXPECT_DOUBLE_EQ(ctx->HYDR.INITIAL_ABSTRACTION, -1.0);
        EXPECT_EQ(ctx->HYDR.RUNOFF_DEPTH, c.runoff) << c.rain;
        EXPECT_DOUBLE_EQ(ctx->HYDR.WATER_INFLOW(1), c.rain + 1.0 - c.runoff);
        EXPECT_NEAR(test::water_residual(*ctx, before), ctx->HYDR.WATER_INFLOW(1), 1e-15);
    }
}

// The water report of one test, in a directory of its own.
class RunoffReport : public ::testing::Test {
protected:
    ::tarno::testing::TempDir scratch{"tarno-runoff"};
    std::filesystem::path dir = scratch.path();
    std::string report() const { return ::tarno::testing::read_file(dir / "WASSER.TRN"); }
};

TEST_F(RunoffReport, RunoffBeyondTheGroundWaterIsLoweredAndReported) {
    // The case above whose expression is unbounded: the runoff is lowered to
    // the water reaching the ground, the box goes to the water report and
    // the run goes on.
    auto ctx = surface_context(200, 200, 200);
    ctx->files.open_replace(4, (dir / "WASSER.TRN").string());
    ctx->HYDR.CANOPY_STORAGE = 1.0;
    ctx->HYDR.CANOPY_CAPACITY = 0.0;
    set_input(*ctx, 4.0);
    HYDROL(*ctx);
    ctx->files.close_all();
    EXPECT_EQ(ctx->HYDR.RUNOFF_DEPTH, 5.0);
    const std::string stars = " " + std::string(110, '*') + "\n";
    EXPECT_EQ(report(),
              stars + stars + "\n" + std::string(50, ' ') + "E R R O R\n\n" + std::string(10, ' ') +
                  "YOU ARE FORCING MORE RUNOFF TO OCCUR THAN THE AMOUNT OF THROUGHFALL AVAILABLE - THE\n" +
                  std::string(10, ' ') +
                  "CANOPY COVERAGE AND THE RUNOFF CURVE NUMBER INPUT VALUES ARE PROBABLY INCONSISTENT\n" +
                  "\n\n" + stars);
}

TEST_F(RunoffReport, LimitStopsWithABox) {
    auto ctx = surface_context();
    ctx->files.open_replace(4, (dir / "WASSER.TRN").string());
    ctx->HYDR.SURFACE_CONDITION = 0;
    set_input(*ctx, 1.0);
    EXPECT_THROW(HYDROL(*ctx), Stop);
    ctx->files.close_all();
    EXPECT_NE(report().find("E R R O R"), std::string::npos);
    EXPECT_NE(report().find("SURFACE CONDITION 0"), std::string::npos);
}

TEST(Runoff, NoneFromInterceptedRainOrIrrigation) {
    // Rain the canopy takes completely: the abstraction is the intercepted rate.
    {
        auto ctx = surface_context(95, 95, 95);
        ctx->HYDR.CANOPY_CAPACITY = 0.5;
        set_input(*ctx, 0.3);
        HYDROL(*ctx);
        EXPECT_EQ(ctx->MET.THROUGHFALL, 0.0);
        EXPECT_DOUBLE_EQ(ctx->HYDR.INITIAL_ABSTRACTION, 0.3);
        EXPECT_EQ(ctx->HYDR.RUNOFF_DEPTH, 0.0);
        EXPECT_DOUBLE_EQ(ctx->HYDR.CANOPY_STORAGE, 0.3);
    }
    // Irrigation alone on a dry day.
    {
        auto ctx = surface_context(95, 95, 95);
        set_input(*ctx, 3.0, 3.0);
        HYDROL(*ctx);
        EXPECT_EQ(ctx->HYDR.RUNOFF_DEPTH, 0.0);
        EXPECT_EQ(ctx->HYDR.WATER_INFLOW(1), 3.0);
    }
    // Runoff switched off: the abstraction keeps its last value and the
    // capacity schemes get a fifth of the infiltration.
    {
        auto ctx = surface_context(95, 95, 95);
        ctx->HYDR.RUNOFF_FLAG = 0;
        ctx->HYDR.SOIL_HYDRAULICS_MODULE = 0;
        ctx->HYDR.INITIAL_ABSTRACTION = 0.123;
        set_input(*ctx, 5.0);
        HYDROL(*ctx);
        EXPECT_EQ(ctx->HYDR.RUNOFF_DEPTH, 0.0);
        EXPECT_EQ(ctx->HYDR.INITIAL_ABSTRACTION, 0.123);
        EXPECT_DOUBLE_EQ(ctx->HYDR.WATER_INFLOW(1), 1.0);
    }
}

TEST(Snow, FrostStepStoresTheWholeInput) {
    auto ctx = surface_context();
    ctx->MET.SNOW_MELT_COEFF = 0.5;
    ctx->MET.TEMP_HAUDE = -2.0;
    ctx->HYDR.SNOW_PACK = 0.4;
    ctx->HYDR.CANOPY_CAPACITY = 0.2;
    ctx->HYDR.CANOPY_STORAGE = 0.1;
    set_input(*ctx, 1.5, 0.5);
    const auto before = test::water_snapshot(*ctx);
    HYDROL(*ctx);
    EXPECT_EQ(ctx->MET.SNOWFALL, 1.5);
    EXPECT_EQ(ctx->MET.PRECIPITATION, 0.0);
    EXPECT_DOUBLE_EQ(ctx->HYDR.SNOW_PACK, 1.9);
    EXPECT_EQ(ctx->HYDR.SNOW_PACK_START, 0.4);
    EXPECT_EQ(ctx->HYDR.SNOW_MELT, 0.0);
    EXPECT_EQ(ctx->MET.THROUGHFALL, 0.0);
    EXPECT_EQ(ctx->HYDR.RUNOFF_DEPTH, 0.0);
    EXPECT_EQ(ctx->HYDR.WATER_INFLOW(1), 0.0);
    EXPECT_EQ(ctx->HYDR.CANOPY_STORAGE, 0.1);
    EXPECT_NEAR(test::water_residual(*ctx, before), 0.0, 1e-15);
}

TEST(Snow, MeltIsLimitedByThePack) {
    // 4 deg C x 0.5 cm/(deg C d) x 1/2 d = 1 cm of potential melt.
    struct Case {
        double pack, melt, left;
    };
    for (const Case c : {Case{3.0, 1.0, 2.0}, Case{0.6, 0.6, 0.0}, Case{0.0, 0.0, 0.0}}) {
        auto ctx = surface_context();
        ctx->HYDR.RUNOFF_FLAG = 0;
        ctx->MET.SNOW_MELT_COEFF = 0.5;
        ctx->MET.TEMP_HAUDE = 4.0;
        ctx->MISC.TIME_STEP = 0.5;
        ctx->HYDR.SNOW_PACK = c.pack;
        set_input(*ctx, 0.2);
        HYDROL(*ctx);
        EXPECT_DOUBLE_EQ(ctx->HYDR.SNOW_MELT, c.melt);
        EXPECT_DOUBLE_EQ(ctx->HYDR.SNOW_PACK, c.left);
        EXPECT_DOUBLE_EQ(ctx->HYDR.WATER_INFLOW(1), c.melt + 0.2);
    }
    // Without the snow process rain below 0 deg C infiltrates.
    auto ctx = surface_context();
    ctx->HYDR.RUNOFF_FLAG = 0;
    ctx->MET.TEMP_HAUDE = -5.0;
    set_input(*ctx, 0.7);
    HYDROL(*ctx);
    EXPECT_EQ(ctx->MET.SNOWFALL, 0.0);
    EXPECT_EQ(ctx->HYDR.WATER_INFLOW(1), 0.7);
}

TEST(Interception, CanopyFillsToItsCapacity) {
    struct Case {
        double capacity, storage, rain, throughfall, stored;
    };
    const Case cases[] = {
        {0.5, 0.1, 0.3, 0.0, 0.4},  // taken completely
        {0.5, 0.1, 1.0, 0.6, 0.5},  // fills up, the rest falls through
        {0.3, 0.5, 0.4, 0.6, 0.3},  // capacity shrank: the surplus falls with the rain
        {0.0, 0.2, 0.0, 0.2, 0.0},  // no capacity left, no rain
    };
    for (const Case& c : cases) {
        auto ctx = surface_context();
        ctx->HYDR.RUNOFF_FLAG = 0;
        ctx->HYDR.CANOPY_CAPACITY = c.capacity;
        ctx->HYDR.CANOPY_STORAGE = c.storage;
        set_input(*ctx, c.rain);
        const auto before = test::water_snapshot(*ctx);
        HYDROL(*ctx);
        EXPECT_DOUBLE_EQ(ctx->MET.THROUGHFALL, c.throughfall);
        EXPECT_DOUBLE_EQ(ctx->HYDR.CANOPY_STORAGE, c.stored);
        EXPECT_EQ(ctx->HYDR.CANOPY_STORAGE_START, c.storage);
        EXPECT_NEAR(test::water_residual(*ctx, before), ctx->HYDR.WATER_INFLOW(1), 1e-15);
    }
}

}  // namespace
}  // namespace tarno
