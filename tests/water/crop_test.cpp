#include <gtest/gtest.h>

#include "io/stop.h"
#include "state/context.h"
#include "state/depth_walk.h"
#include "water/crop.h"
#include "water/echo_file.h"
#include "water/water.h"

namespace tarno {
namespace {

TEST(CropCalendar, DaysToMaturityAcrossYears) {
    struct Case { int ed, ey, md, my, days; } cases[] = {
        {100, 1, 200, 1, 100},   // same year
        {290, 1, 180, 2, 255},   // next year, no year divisible by 4
        {290, 3, 180, 4, 256},   // maturation year 4 counts a day
        {290, 0, 180, 1, 256},   // year 0 is divisible by 4 too
        {100, 1, 50, 6, 1776},   // five years on: 50 - 100 + 1825 + year 4
        {150, 2, 150, 2, 0},     // maturation on the emergence day
        {200, 1, 100, 1, 0},     // maturation dated before emergence: no negative days
        {200, 3, 100, 2, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(days_to_maturity(c.ed, c.ey, c.md, c.my), c.days)
            << c.ed << "/" << c.ey << " to " << c.md << "/" << c.my;
}

// One crop row and one crop period on the uniform 5 cm grid of a 100 cm core.
std::unique_ptr<RunContext> one_crop(int perennial = 0, double root_depth = 100.0) {
    auto ctx = make_context();
    HydrRecord& hy = ctx->HYDR;
    CropRecord& c = ctx->CROP;
    hy.NCOM2 = 21;
    hy.COMP_THICKNESS(1) = static_cast<double>(0.1f);
    for (int k = 2; k <= 21; ++k) hy.COMP_THICKNESS(k) = 5.0;
    hy.COMP_THICKNESS(2) = 5.0 - static_cast<double>(0.1f);
    hy.ET_DEPTH_COMPARTMENTS = 3;
    hy.SURFACE_CONDITION = 1;
    c.NDC = 1;
    c.CROP_CATALOG_NO(1) = 5;
    c.CROP_MAX_COVER(1) = 0.8;
    c.CROP_MAX_WEIGHT(1) = 0.2;
    c.CROP_MAX_INTERCEPTION(1) = 0.25;
    c.CROP_MAX_ROOT_DEPTH(1) = root_depth;
    c.PERENNIAL_FLAG(1) = perennial;
    hy.SURFACE_COND_AFTER_HARVEST(1) = 3;
    c.NCPDS = 1;
    c.PERIOD_CROP(1) = 5;
    c.EMERGENCE_DAY(1) = 100;
    c.MATURATION_DAY(1) = 200;
    c.SENESCENCE_DAY(1) = 250;
    c.HARVEST_DAY(1) = 260;
    c.EMERGENCE_YEAR(1) = c.MATURATION_YEAR(1) = c.SENESCENCE_YEAR(1) = c.HARVEST_YEAR(1) = 1;
    ctx->MISC.YEAR_INDEX = 1;
    ctx->PEST.PLANT_UPTAKE_FACTOR(1) = 0.5;
    ctx->PEST.PLANT_UPTAKE_FACTOR(9) = 0.25;
    return ctx;
}

void grow_on(RunContext& ctx, int day) {
    ctx.MISC.DAY_OF_YEAR = day;
    PLGROW(ctx);
}

TEST(CropCalendar, SeasonFromEmergenceToHarvest) {
    auto ctx = one_crop();
    CropRecord& c = ctx->CROP;
    HydrRecord& hy = ctx->HYDR;
    MiscRecord& m = ctx->MISC;
    PestRecord& p = ctx->PEST;

    grow_on(*ctx, 99);  // before the first emergence nothing grows
    EXPECT_EQ(c.CROP_SEASON, 0);
    EXPECT_EQ(c.CROP_COVER, 0.0);
    EXPECT_EQ(hy.ET_COMPARTMENTS, 3);

    grow_on(*ctx, 100);  // emergence: day 1 of 100, growth fraction formed in single precision
    EXPECT_EQ(c.CROP_STAGE, 1);
    EXPECT_EQ(m.CROP_ON_FIELD, 1);
    EXPECT_EQ(hy.SURFACE_CONDITION, 2);
    EXPECT_EQ(c.CROP_SEASON, 1);
    EXPECT_EQ(c.CURRENT_CROP, 1);
    EXPECT_EQ(c.DAYS_TO_MATURITY(1), 100);
    EXPECT_EQ(m.DAYS_SINCE_EMERGENCE, 1);
    EXPECT_EQ(c.CROP_COVER, 0.007999999821186066);  // 0.008 with a double growth fraction
    EXPECT_EQ(c.CROP_WEIGHT, 0.0019999999552965165);
    EXPECT_EQ(hy.CANOPY_CAPACITY, 0.0019999999552965165);
    EXPECT_EQ(hy.ROOT_COMPARTMENTS, 1);
    EXPECT_EQ(hy.ET_COMPARTMENTS, 3);
    EXPECT_EQ(p.PLANT_UPTAKE_FACTOR_COMP(1, 1), 0.5);
    EXPECT_EQ(p.PLANT_UPTAKE_FACTOR_COMP(1, 2), 0.0);

    for (int day = 101; day <= 150; ++day) grow_on(*ctx, day);  // day 51
    EXPECT_EQ(c.CROP_COVER, 0.40799999237060547);
    EXPECT_EQ(c.CROP_WEIGHT, 0.10199999809265137);
    EXPECT_EQ(hy.CANOPY_CAPACITY, 0.10199999809265137);
    EXPECT_EQ(hy.ROOT_COMPARTMENTS, 11);  // 51 cm of roots
    EXPECT_EQ(hy.ET_COMPARTMENTS, 11);
    EXPECT_EQ(p.PLANT_UPTAKE_FACTOR_COMP(9, 11), 0.25);
    EXPECT_EQ(p.PLANT_UPTAKE_FACTOR_COMP(9, 12), 0.0);

    for (int day = 151; day <= 199; ++day) grow_on(*ctx, day);  // day 100: full growth
    EXPECT_EQ(c.CROP_COVER, 0.8);
    EXPECT_EQ(hy.ROOT_COMPARTMENTS, 21);
    EXPECT_EQ(c.CROP_STAGE, 1);

    int stage_on[266] = {};
    for (int day = 200; day <= 259; ++day) {
        grow_on(*ctx, day);
        stage_on[day] = c.CROP_STAGE;
    }
    EXPECT_EQ(stage_on[200], 2);
    EXPECT_EQ(stage_on[249], 2);
    EXPECT_EQ(stage_on[250], 3);
    EXPECT_EQ(stage_on[259], 3);
    EXPECT_EQ(c.CROP_COVER, 0.8);

    // Harvest day: the day's growth stands, the uptake factors are not renewed.
    p.PLANT_UPTAKE_FACTOR(1) = 0.7;
    grow_on(*ctx, 260);
    EXPECT_EQ(c.CROP_STAGE, 0);
    EXPECT_EQ(m.CROP_ON_FIELD, 0);
    EXPECT_EQ(hy.SURFACE_CONDITION, 3);
    EXPECT_EQ(c.CROP_COVER, 0.8);
    EXPECT_EQ(hy.CANOPY_CAPACITY, 0.2);
    EXPECT_EQ(hy.ET_COMPARTMENTS, 21);
    EXPECT_EQ(p.PLANT_UPTAKE_FACTOR_COMP(1, 1), 0.5);

    grow_on(*ctx, 261);  // bare field: no cover, root zone kept, uptake factors kept
    EXPECT_EQ(c.CROP_COVER, 0.0);
    EXPECT_EQ(c.CROP_WEIGHT, 0.0);
    EXPECT_EQ(hy.CANOPY_CAPACITY, 0.0);
    EXPECT_EQ(hy.ET_COMPARTMENTS, 3);
    EXPECT_EQ(hy.ROOT_COMPARTMENTS, 21);
    EXPECT_EQ(p.PLANT_UPTAKE_FACTOR_COMP(1, 21), 0.5);
}

TEST(CropCalendar, LaterPeriodOfTheDayIsInForce) {
    auto ctx = one_crop();
    CropRecord& c = ctx->CROP;
    c.NDC = 3;
    c.CROP_CATALOG_NO(2) = 8;
    c.CROP_CATALOG_NO(3) = 5;  // the last row of a crop number is the one used
    c.CROP_MAX_COVER(3) = 0.5;
    c.CROP_MAX_ROOT_DEPTH(3) = 20.0;
    c.NCPDS = 2;
    c.PERIOD_CROP(2) = 8;
    c.EMERGENCE_DAY(2) = 100;
    c.EMERGENCE_YEAR(2) = 1;
    c.MATURATION_DAY(2) = 101;
    c.MATURATION_YEAR(2) = 1;
    c.CROP_MAX_COVER(2) = 0.6;
    grow_on(*ctx, 100);
    EXPECT_EQ(c.CROP_SEASON, 2);
    EXPECT_EQ(c.CURRENT_CROP, 2);
    EXPECT_EQ(c.DAYS_TO_MATURITY(1), 100);
    EXPECT_EQ(c.DAYS_TO_MATURITY(2), 1);
    EXPECT_EQ(c.CROP_COVER, 0.6);

    // Crop number 5 has rows 1 and 3: the last one is used.
    c.CROP_MAX_INTERCEPTION(3) = 0.25;
    c.NCPDS = 4;
    c.PERIOD_CROP(3) = 5;
    c.EMERGENCE_DAY(3) = 120;
    c.EMERGENCE_YEAR(3) = 1;
    c.MATURATION_DAY(3) = 110;  // dated before its emergence: fully grown at once
    c.MATURATION_YEAR(3) = 1;
    grow_on(*ctx, 120);
    EXPECT_EQ(c.CROP_SEASON, 3);
    EXPECT_EQ(c.CURRENT_CROP, 3);
    EXPECT_EQ(c.DAYS_TO_MATURITY(3), 0);
    EXPECT_EQ(c.CROP_STAGE, 1);
    EXPECT_EQ(c.CROP_COVER, 0.5);
    EXPECT_EQ(ctx->HYDR.CANOPY_CAPACITY, 0.125);
    EXPECT_EQ(ctx->HYDR.ROOT_COMPARTMENTS, 5);

    // A period without a row of its own, emerging on the day of a later
    // period that has one, is never in force: nothing refuses it.
    c.NCPDS = 5;
    c.PERIOD_CROP(4) = 9;
    c.EMERGENCE_DAY(4) = 130;
    c.EMERGENCE_YEAR(4) = 1;
    c.PERIOD_CROP(5) = 8;
    c.EMERGENCE_DAY(5) = 130;
    c.EMERGENCE_YEAR(5) = 1;
    grow_on(*ctx, 130);
    EXPECT_EQ(c.CROP_SEASON, 5);
    EXPECT_EQ(c.CURRENT_CROP, 2);

    // A period in force without a row of its own stops the run, though a row
    // of an earlier period is in force: it would grow that crop instead.
    c.PERIOD_CROP(5) = 9;
    c.EMERGENCE_DAY(5) = 140;
    testing::EchoFile echo(*ctx, "crop_no_row");
    try {
        grow_on(*ctx, 140);
        ADD_FAILURE() << "no stop for a period without a crop row";
    } catch (const Stop& s) {
        EXPECT_EQ(s.status(), kExitErrorBox);
        EXPECT_EQ(s.message(),
                  "CROP PERIOD 5: CATALOGUE CROP 9 HAS NO ROW IN THE CROP TABLE - CHECK THE CROP ROTATION; "
                  "see ECHO.TRN");
    }
    EXPECT_NE(echo.text().find("CROP PERIOD 5: CATALOGUE CROP 9 HAS NO ROW"), std::string::npos);
}

TEST(CropCalendar, FullDepthRootsOnTheUniformGrid) {
    struct Case { int perennial; double depth; int roots; } cases[] = {
        {1, 100.0, 21}, {1, 102.0, 21}, {1, 0.0, 1},
        {1, 150.0, 21},  // deeper than the core: the column's last compartment
        {0, 100.0, 1},   // an annual crop starts with 1 cm of roots
    };
    for (const Case& k : cases) {
        auto ctx = one_crop(k.perennial, k.depth);
        grow_on(*ctx, 100);
        EXPECT_EQ(ctx->HYDR.ROOT_COMPARTMENTS, k.roots) << k.depth;
        EXPECT_EQ(ctx->CROP.CROP_COVER, 0.007999999821186066);  // cover still grows
    }
}

TEST(CropCalendar, HorizonWiseRootDepthWalk) {
    auto ctx = make_context();
    MiscRecord& m = ctx->MISC;
    m.NHORIZ = 3;
    const double thickness[] = {30.0, 40.0, 50.0}, compartment[] = {1.0, 2.5, 5.0};
    for (int h = 1; h <= 3; ++h) {
        m.HORIZON_THICKNESS(h) = thickness[h - 1];
        ctx->HYDR.HORIZON_COMP_THICKNESS(h) = compartment[h - 1];
    }
    ASSERT_EQ(m.HORIZON_THICKNESS(4), -999.0);  // the missing marker below the profile
    ctx->HYDR.NCOM2 = 57;
    struct Case { double depth; int compartments; } cases[] = {
        {0.0, 1}, {0.5, 1}, {30.0, 31}, {45.0, 37}, {70.0, 47}, {120.0, 57},
        {200.0, 57},  // below the last horizon: the walk ends at its base
    };
    for (const Case& k : cases)
        EXPECT_EQ(horizon_depth_walk(*ctx, k.depth), k.compartments) << k.depth;

    // Through the growth: an annual crop on day 51 of 100 roots 0.51 x 100 cm.
    auto grown = one_crop();
    grown->PEST.HORIZON_COMPARTMENTS_FLAG = 1;
    grown->HYDR.NCOM2 = 57;
    grown->MISC.NHORIZ = 3;
    for (int h = 1; h <= 3; ++h) {
        grown->MISC.HORIZON_THICKNESS(h) = thickness[h - 1];
        grown->HYDR.HORIZON_COMP_THICKNESS(h) = compartment[h - 1];
    }
    for (int day = 100; day <= 150; ++day) grow_on(*grown, day);
    EXPECT_EQ(grown->HYDR.ROOT_COMPARTMENTS, 39);  // 30 + INT(21/2.5) + 1
}

// A fully grown root zone on the uniform grid is the same compartment count
// as the initial root zone of the same depth: the depth divided by the
// nominal thickness. On 22 compartments of a 120 cm core, 60 cm divided by
// (0.1 + (120/22 - 0.1)) is just below 11, so 11 compartments; the depth
// times the reciprocal thickness would round to 11 and give 12.
TEST(CropCalendar, FullRootZoneDividesByTheNominalThickness) {
    auto ctx = one_crop(1, 60.0);
    HydrRecord& hy = ctx->HYDR;
    const double dz = (1.0 / 22) * 120.0;
    hy.NCOM2 = 23;
    for (int k = 3; k <= 23; ++k) hy.COMP_THICKNESS(k) = dz;
    hy.COMP_THICKNESS(2) = dz - static_cast<double>(0.1f);
    grow_on(*ctx, 100);
    EXPECT_EQ(hy.ROOT_COMPARTMENTS, 11);
}

TEST(CropCalendar, CropInForceWithoutRowOrCatalogueEntryStops) {
    struct Case { int period_crop; int catalogue_no; const char* message; } cases[] = {
        {7, 5, "CROP PERIOD 1: CATALOGUE CROP 7 HAS NO ROW IN THE CROP TABLE - CHECK THE CROP ROTATION"},
        {60, 60, "CROP PERIOD 1: CATALOGUE NUMBER 60 OF CROP ROW 1 IS OUTSIDE THE CROP CATALOGUE (0 TO 49)"},
        {-3, -3, "CROP PERIOD 1: CATALOGUE NUMBER -3 OF CROP ROW 1 IS OUTSIDE THE CROP CATALOGUE (0 TO 49)"},
    };
    for (const Case& k : cases) {
        auto ctx = one_crop();
        ctx->CROP.PERIOD_CROP(1) = k.period_crop;
        ctx->CROP.CROP_CATALOG_NO(1) = k.catalogue_no;
        testing::EchoFile echo(*ctx, "crop_box");
        ctx->MISC.DAY_OF_YEAR = 100;
        try {
            PLGROW(*ctx);
            ADD_FAILURE() << "no stop for crop " << k.period_crop;
        } catch (const Stop& s) {
            EXPECT_EQ(s.status(), kExitErrorBox);
        }
        const std::string stars = " " + std::string(110, '*') + "\n";
        EXPECT_EQ(echo.text(), stars + stars + "\n" + std::string(50, ' ') + "E R R O R\n\n" +
                                   std::string(10, ' ') + k.message + "\n\n\n" + stars);
    }
}

}  // namespace
}  // namespace tarno
