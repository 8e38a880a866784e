/*
 * Checks the state records and the calendar and clock helpers of a fresh context from
 * make_context. Indexed accessors stop on an index outside their declared range, and every record
 * starts from stored initial values that a second context does not inherit from the first.
 * set_month_and_day turns LEAP_INDEX and DAY_OF_YEAR into MONTH and DAY_OF_MONTH. The clock
 * predicates read TIME_STEP and STEP_END_HOUR.
 */
#include <gtest/gtest.h>

#include "state/clock.h"
#include "state/context.h"

namespace tarno {
namespace {

// COMP_THICKNESS accepts indices 1 to 402; both neighbours outside that range throw Stop rather
// than reading past the array.
TEST(StateRecords, OutOfRangeIndexStops) {
    auto ctx = make_context();
    EXPECT_THROW(ctx->HYDR.COMP_THICKNESS(0), Stop);
    EXPECT_THROW(ctx->HYDR.COMP_THICKNESS(403), Stop);
    EXPECT_NO_THROW(ctx->HYDR.COMP_THICKNESS(402));
}

TEST(StateRecords, StoredInitialValues) {
    auto ctx = make_context();
    const auto& c = *ctx;
    struct Case { const char* what; double got, want; };
    // Integers are cast to double so one table serves every field. Single-precision constants are
    // stored as the nearest float widened to double, so 0.9 appears as 0.8999999761581421.
    const Case cases[] = {
        // the missing marker, doubles and integers, first and last elements
        {"KD(1,1)", c.PEST.KD(1, 1), -999.0},
        {"KD(9,402)", c.PEST.KD(9, 402), -999.0},
        {"TRANSF_RATE(9,5,402)", c.PEST.TRANSF_RATE(9, 5, 402), -999.0},
        {"APP_AMOUNT(10000)", c.PEST.APP_AMOUNT(10000), -999.0},
        {"FIELD_CAPACITY(1)", c.HYDR.FIELD_CAPACITY(1), -999.0},
        {"SOIL_WATER_CONTENT_OLD(402)", c.HYDR.SOIL_WATER_CONTENT_OLD(402), -999.0},
        {"PAN_COEFF(0,0)", c.MET.PAN_COEFF(0, 0), -999.0},
        {"PAN_COEFF(402,2)", c.MET.PAN_COEFF(402, 2), -999.0},
        {"ET_DEPTH", c.CROP.ET_DEPTH, -999.0},
        {"HORIZON_THICKNESS(5)", c.MISC.HORIZON_THICKNESS(5), -999.0},
        {"NCOM2", double(c.HYDR.NCOM2), -999.0},
        {"CURVE_NUMBER(402,3,3)", double(c.HYDR.CURVE_NUMBER(402, 3, 3)), -999.0},
        {"APP_YEAR(0)", double(c.PEST.APP_YEAR(0)), -999.0},
        {"APP_YEAR(10000)", double(c.PEST.APP_YEAR(10000)), -999.0},
        {"KD_FLAG(9)", double(c.MISC.KD_FLAG(9)), -999.0},
        {"START_YEAR", double(c.MISC.START_YEAR), -999.0},
        {"NAPS", double(c.PEST.NAPS), -999.0},
        // 1.0 and the single-precision constants
        {"USLE_C(402,3)", c.HYDR.USLE_C(402, 3), 1.0},
        {"PLOT_CONSTANT(190)", c.MISC.PLOT_CONSTANT(190), 1.0},
        {"MOLAR_MASS(9)", c.PEST.MOLAR_MASS(9), 1.0},
        {"SORPTION_REL_CHANGE(1)", c.PEST.SORPTION_REL_CHANGE(1), 1.0},
        {"FREUNDLICH_EXP(9,402)", c.PEST.FREUNDLICH_EXP(9, 402), 0.8999999761581421},
        {"FREUNDLICH_MIN_CONC(1)", c.PEST.FREUNDLICH_MIN_CONC(1), 9.999999682655225E-21},
        // integers of 1, 31 and 12
        {"CUR_COMPOUND", double(c.PEST.CUR_COMPOUND), 1.0},
        {"CUR_PATHWAY", double(c.PEST.CUR_PATHWAY), 1.0},
        {"START_DAY", double(c.MISC.START_DAY), 1.0},
        {"OUTPUT_LAYER_FREQ_3", double(c.MISC.OUTPUT_LAYER_FREQ_3), 1.0},
        {"END_DAY", double(c.MISC.END_DAY), 31.0},
        {"END_MONTH", double(c.MISC.END_MONTH), 12.0},
        // zero, element 0 included
        {"IRRIGATION_FLAG(0)", double(c.CROP.IRRIGATION_FLAG(0)), 0.0},
        {"FOLIAR_STORAGE(0)", c.PEST.FOLIAR_STORAGE(0), 0.0},
        {"HAUDE_FACTOR(0,1)", c.HYDR.HAUDE_FACTOR(0, 1), 0.0},
        {"TIME_STEP", c.MISC.TIME_STEP, 0.0},
        {"PF_CURVE_A", c.HYDR.PF_CURVE_A, 0.0},
        {"DIURNAL_FACTOR(0,1,1)", double(c.VAR.DIURNAL_FACTOR(0, 1, 1)), 0.0},
        {"CHEM_UNIT", double(c.UNITS.CHEM_UNIT), 0.0},
    };
    // An exact comparison, so a constant kept at double precision instead of the widened float
    // fails here.
    for (const auto& k : cases) EXPECT_EQ(k.got, k.want) << k.what;

    // WEATHER_FILE_TITLE is compared with four blanks; the other character fields only need
    // blank().
    EXPECT_TRUE(c.CHAR.WEATHER_FILE_TITLE(40) == "    ");
    EXPECT_TRUE(c.CHAR.OUTPUT_NAME(3).blank());
    EXPECT_TRUE(c.CHAR.PLOT_MODE(190).blank());
    EXPECT_TRUE(c.CHAR.SCENARIO_KIND.blank());
    EXPECT_TRUE(c.CHAR.WEATHER_FILE_NAME(100).blank());
    EXPECT_TRUE(c.MISC.SHELL_MODE_TAG.blank());
    // Month names are four characters: a short name is padded with a blank and a longer one is cut
    // and ends in a dot.
    EXPECT_TRUE(c.CHAR.MONTH_NAME(5) == "MAY ");
    EXPECT_TRUE(c.CHAR.MONTH_NAME(12) == "DEC.");
}

// Contexts share no storage: values set in one leave a context made after
// it at the stored initial values. (A whole run followed by a fresh context
// and a second run is the driver's test RunProgram.TwoRunsInOneProcess.)
TEST(StateRecords, AContextMadeAfterAnotherWasChangedHoldsInitialValues) {
    auto a = make_context();
    a->PEST.KD(1, 1) = 3.0;
    a->MISC.START_DAY = 15;
    // b is made while a still holds its changed values, so shared storage would show here.
    auto b = make_context();
    EXPECT_EQ(b->PEST.KD(1, 1), -999.0);
    EXPECT_EQ(b->MISC.START_DAY, 1);
}

TEST(Calendar, DayTablesAndDates) {
    auto ctx = make_context();
    auto& m = ctx->MISC;
    // With these expectations, CUM_DAYS(1, 3) is 31 + 28 days before March of a common year, and
    // row 2 at month 13 gives the 366 days of a leap year.
    EXPECT_EQ(m.CUM_DAYS(1, 3), 59);
    EXPECT_EQ(m.CUM_DAYS(2, 13), 366);
    struct Case { int row, doy, month, day; };
    const Case cases[] = {
        {1, 1, 1, 1},    {1, 59, 2, 28},  {1, 60, 3, 1},  // 1 March is day 60 of a common year
        {2, 60, 2, 29},  {2, 61, 3, 1},                   // the leap row has 29 February
        {1, 365, 12, 31}, {2, 366, 12, 31}, {2, 335, 11, 30},
    };
    // Each case sets the leap row and the day before the call, because set_month_and_day reads
    // both from MISC.
    for (const auto& k : cases) {
        m.LEAP_INDEX = k.row;
        m.DAY_OF_YEAR = k.doy;
        set_month_and_day(*ctx);
        EXPECT_EQ(m.MONTH, k.month) << k.row << " " << k.doy;
        EXPECT_EQ(m.DAY_OF_MONTH, k.day) << k.row << " " << k.doy;
    }
    // Day 366 does not exist in the common-year row, so the conversion stops instead of returning
    // a date.
    m.LEAP_INDEX = 1;
    m.DAY_OF_YEAR = 366;
    EXPECT_THROW(set_month_and_day(*ctx), Stop);
}

TEST(Clock, FirstLastAndWholeDayStepForEveryStepLength) {
    auto ctx = make_context();
    auto& m = ctx->MISC;
    for (int steps : {1, 2, 3, 4, 6, 8, 12, 24}) {
        // One step per day uses exactly 1.0. Otherwise the step is 1/steps of a day; for 3 steps
        // the end hours run 8, 16 and 24.
        m.TIME_STEP = steps == 1 ? 1.0 : 1.0 / steps;
        for (int hour = 24 / steps; hour <= 24; hour += 24 / steps) {
            m.STEP_END_HOUR = hour;
            // Only the step ending at hour 24/steps is the first of the day, and only hour 24 is
            // the last. whole_day_step depends on the step length alone, not on the hour.
            EXPECT_EQ(first_step_of_day(*ctx), hour == 24 / steps) << steps << " steps, hour " << hour;
            EXPECT_EQ(last_step_of_day(*ctx), hour == 24) << steps << " steps, hour " << hour;
            EXPECT_EQ(whole_day_step(*ctx), steps == 1) << steps << " steps";
        }
    }
}

}  // namespace
}  // namespace tarno
