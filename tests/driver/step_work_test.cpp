#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "driver/loop.h"
#include "driver/step_work.h"
#include "fate/fate.h"
#include "fate/fate_fixture.h"
#include "fate/sorption.h"
#include "scratch.h"
#include "state/context.h"

namespace tarno {
namespace {

using test::fate_column;

struct App {
    int day, month, year, hour;
};

// An application schedule as the echo listing leaves it, 1 kg/ha each on
// the soil, with PESTAP recorded: "day/month step s: application n".
struct Schedule {
    std::unique_ptr<RunContext> ctx = fate_column(3);
    std::vector<std::string> made;
    int step = 0;

    explicit Schedule(const std::vector<App>& apps, bool real_pestap = false) {
        auto& P = ctx->PEST;
        P.NAPS = static_cast<int>(apps.size());
        P.NEXT_APPLICATION = 1;
        P.PLANT_MODEL = 1;
        for (int n = 1; n <= P.NAPS; ++n) {
            const App& a = apps[static_cast<std::size_t>(n - 1)];
            P.APP_DAY_OF_MONTH(n) = a.day;
            P.APP_MONTH(n) = a.month;
            P.APP_YEAR(n) = a.year;
            P.APP_HOUR(n) = a.hour;
            P.APP_AMOUNT(n) = 1.0e-5;
        }
        ctx->driver.procs.PESTAP = [this, real_pestap](RunContext& c) {
            made.push_back(std::to_string(c.driver.REC_DAY) + "/" + std::to_string(c.driver.REC_MONTH) + " step " +
                           std::to_string(step) + ": application " + std::to_string(c.PEST.NEXT_APPLICATION));
            if (real_pestap) PESTAP(c);
            else c.PEST.APPLIED_FLAG = 1;
        };
    }

    // The application test of every step of one day cut into `steps` steps,
    // with the zeroing of the hand-over amounts before it.
    void day(int d, int m, int y, int steps) {
        auto& M = ctx->MISC;
        ctx->driver.REC_DAY = d;
        ctx->driver.REC_MONTH = m;
        M.YEAR_INDEX = y;
        M.TIME_STEP = steps == 1 ? 1.0 : 1.0 / steps;
        for (step = 1; step <= steps; ++step) {
            M.STEP_END_HOUR = 24 / steps * step;
            for (int K = 1; K <= ctx->HYDR.NCOM2; ++K) ctx->PEST.APPLIED_TO_COMP(K) = 0.0;
            ctx->PEST.FOLIAR_APPLICATION = 0.0;
            ctx->PEST.APPLIED_THIS_STEP = 0;
            apply_due_application(*ctx);
        }
    }
};

TEST(ApplicationDue, MadeOnTheStepThatReachesItsHour) {
    struct Case {
        const char* name;
        std::vector<App> apps;
        int steps;
        std::vector<std::string> made;
    } cases[] = {
        {"daily steps: any hour", {{10, 5, 1, 13}, {11, 5, 1, 0}}, 1,
         {"10/5 step 1: application 1", "11/5 step 1: application 2"}},
        // Hours 12, 0 and 7 on days of 4 steps ending at 6, 12, 18 and 24:
        // hour 7 is no step-end hour and is made at hour 12.
        {"four steps", {{10, 5, 1, 12}, {11, 5, 1, 0}, {12, 5, 1, 7}}, 4,
         {"10/5 step 2: application 1", "11/5 step 1: application 2", "12/5 step 2: application 3"}},
        {"same date, four steps", {{10, 5, 1, 6}, {10, 5, 1, 18}, {11, 5, 1, 0}}, 4,
         {"10/5 step 1: application 1", "10/5 step 3: application 2", "11/5 step 1: application 3"}},
        {"same date, daily step", {{10, 5, 1, 6}, {10, 5, 1, 18}, {11, 5, 1, 0}}, 1,
         {"10/5 step 1: application 1", "10/5 step 1: application 2", "11/5 step 1: application 3"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Schedule s(c.apps);
        ::testing::internal::CaptureStderr();
        for (int d = 9; d <= 12; ++d) s.day(d, 5, 1, c.steps);
        EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
        EXPECT_EQ(s.made, c.made);
    }
}

TEST(ApplicationDue, TwoOnOneWholeDayStepBothReachTheSoilAndResetTheAgeing) {
    Schedule s({{10, 5, 1, 6}, {10, 5, 1, 18}}, true);
    s.ctx->PEST.APP_AMOUNT(2) = 2.0e-5;
    s.day(10, 5, 1, 1);
    const auto& P = s.ctx->PEST;
    EXPECT_EQ(P.NEXT_APPLICATION, 3);
    EXPECT_NEAR(P.APPLIED_TO_COMP(1), 3.0e-5, 1e-20);
    // The second is a later application: its date resets the ageing.
    EXPECT_EQ(P.APPLIED_THIS_STEP, 1);
}

TEST(ApplicationDue, ThePointedDateSetsTheResetOnEveryStepUntilItIsMade) {
    // The first application ever made resets nothing; on the date of a later
    // one every step up to and including its own does.
    Schedule s({{10, 5, 1, 0}, {11, 5, 1, 18}});
    std::vector<int> resets;
    auto& P = s.ctx->PEST;
    s.ctx->driver.procs.PESTAP = [&](RunContext& c) { c.PEST.APPLIED_FLAG = 1; };
    s.ctx->MISC.TIME_STEP = 0.25;
    for (int d : {10, 11}) {
        s.ctx->driver.REC_DAY = d;
        s.ctx->driver.REC_MONTH = 5;
        s.ctx->MISC.YEAR_INDEX = 1;
        for (int h : {6, 12, 18, 24}) {
            s.ctx->MISC.STEP_END_HOUR = h;
            P.APPLIED_THIS_STEP = 0;
            apply_due_application(*s.ctx);
            resets.push_back(P.APPLIED_THIS_STEP);
        }
    }
    EXPECT_EQ(resets, (std::vector<int>{0, 0, 0, 0, 1, 1, 1, 0}));
}

TEST(ApplicationDue, PassedDatesAreSkippedAndNamedOnceHoldingNothingBack) {
    // Days of 4 steps. Application 2 has no month (a day of the year outside
    // 1 to 365) and application 3 lies before application 1: application 1
    // holds them back, which the initialisation says, naming it; application
    // 4 has an hour no step of the day reaches, and the step says so when
    // its date has passed. Each is skipped, so application 5 is made.
    Schedule s({{10, 5, 1, 0}, {400, 0, 1, 0}, {1, 5, 1, 0}, {12, 5, 1, 25}, {20, 5, 1, 0}});
    ::testing::internal::CaptureStderr();
    report_held_back_applications(*s.ctx, 1);
    for (int d = 9; d <= 21; ++d) s.day(d, 5, 1, 4);
    const std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(s.made, (std::vector<std::string>{"10/5 step 1: application 1", "20/5 step 1: application 5"}));
    EXPECT_EQ(err,
              "tarno: warning: application 2 (day 400, month 0, year 1, hour 0) is not made: application 1 (day 10, "
              "month 5, year 1, hour 0) comes before it in the list and is dated after it\n"
              "tarno: warning: application 3 (day 1, month 5, year 1, hour 0) is not made: application 1 (day 10, "
              "month 5, year 1, hour 0) comes before it in the list and is dated after it\n"
              "tarno: warning: application 4 (day 12, month 5, year 1, hour 25) is not made: its date passed "
              "before it was due\n");
}

TEST(ApplicationDue, OneHeldBackIsNamedWithTheApplicationItWaitsFor) {
    // 10 May of year 1, 10 May of year 29, 25 May and 1 June of year 2, 1 May
    // of year 2: the run reaches none after the second before year 29, and
    // the line names that one; the fifth waits for the fourth as well, the
    // latest before it. Of equal dates the last is the one waited for.
    Schedule s({{10, 5, 1, 0}, {10, 5, 29, 0}, {25, 5, 2, 0}, {1, 6, 2, 0}, {1, 5, 2, 0}});
    ::testing::internal::CaptureStderr();
    report_held_back_applications(*s.ctx, 1);
    for (int y = 1; y <= 2; ++y)
        for (int d = 1; d <= 31; ++d) s.day(d, 5, y, 1);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(),
              "tarno: warning: application 3 (day 25, month 5, year 2, hour 0) is not made: application 2 (day 10, "
              "month 5, year 29, hour 0) comes before it in the list and is dated after it\n"
              "tarno: warning: application 4 (day 1, month 6, year 2, hour 0) is not made: application 2 (day 10, "
              "month 5, year 29, hour 0) comes before it in the list and is dated after it\n"
              "tarno: warning: application 5 (day 1, month 5, year 2, hour 0) is not made: application 2 (day 10, "
              "month 5, year 29, hour 0) comes before it in the list and is dated after it\n");
    EXPECT_EQ(s.made, (std::vector<std::string>{"10/5 step 1: application 1"}));

    Schedule equal({{20, 5, 1, 6}, {20, 5, 1, 18}, {15, 5, 1, 0}});
    ::testing::internal::CaptureStderr();
    report_held_back_applications(*equal.ctx, 1);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(),
              "tarno: warning: application 3 (day 15, month 5, year 1, hour 0) is not made: application 2 (day 20, "
              "month 5, year 1, hour 18) comes before it in the list and is dated after it\n");
}

TEST(ApplicationDue, OneWhoseCropEventDoesNotHappenIsNamedByItsEvent) {
    // Date mode 9: application 2 got no day of the year (no crop matures a
    // second time in year 1); the echo listing left it month 0 and its day
    // of the year. It comes before every day of year 1, so application 1
    // holds it back, and the initialisation names it by its event; one in
    // year 2 is named when the run passes it.
    Schedule s({{10, 5, 1, 0}, {-999, 0, 1, 0}, {20, 5, 1, 0}, {-999, 0, 2, 0}});
    auto& P = s.ctx->PEST;
    P.APP_DATE_MODE = 9;
    for (int n = 1; n <= 4; ++n) P.APP_JULIAN_DAY(n) = n % 2 == 1 ? 120 + P.APP_DAY_OF_MONTH(n) : -999;
    P.APP_DAY_OFFSET(2) = 3;
    P.APP_REF_EVENT(2) = 4;
    P.APP_REF_EVENT(4) = 0;
    ::testing::internal::CaptureStderr();
    report_held_back_applications(*s.ctx, 1);
    for (int y = 1; y <= 2; ++y)
        for (int d = 9; d <= 21; ++d) s.day(d, 5, y, 1);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(),
              "tarno: warning: application 2 (offset 3, event 4, year 1, hour 0) is not made: the maturation of the "
              "second crop does not happen in year 1\n"
              "tarno: warning: application 4 (offset 0, event 0, year 2, hour 0) is not made: the emergence of the "
              "first crop does not happen in year 2\n");
    EXPECT_EQ(s.made, (std::vector<std::string>{"10/5 step 1: application 1", "20/5 step 1: application 3"}));
}

TEST(ApplicationDue, APointerAtTheEndOfAFullScheduleGoesNoFurther) {
    Schedule s({});
    auto& P = s.ctx->PEST;
    P.NAPS = NAPP;
    P.NEXT_APPLICATION = NAPP;
    P.APP_DAY_OF_MONTH(NAPP) = 10;
    P.APP_MONTH(NAPP) = 5;
    P.APP_YEAR(NAPP) = 1;
    P.APP_AMOUNT(NAPP) = 1.0e-5;
    s.day(10, 5, 1, 1);
    s.day(11, 5, 1, 1);
    EXPECT_EQ(s.made, (std::vector<std::string>{"10/5 step 1: application 10000"}));
    EXPECT_EQ(P.NEXT_APPLICATION, NAPP + 1);
}

TEST(DailyDeposition, FirstStepOfTheDayIntoCompartmentOne) {
    // 0.01 kg/ha/d x 1.0E-5 (single precision) over theta 0.25 and the
    // grid's 0.1 cm.
    auto ctx = fate_column(3);
    auto& P = ctx->PEST;
    P.DAILY_DEPOSITION = 0.01;
    std::vector<double> amounts;
    ctx->driver.procs.VERTEIL = [&](RunContext& c, int& K, double& a) {
        EXPECT_EQ(K, 1);
        EXPECT_EQ(c.PEST.CUR_COMPOUND, 1);
        amounts.push_back(a);
    };
    EXPECT_EQ(ctx->HYDR.COMP_THICKNESS(1), 0.10000000149011612);
    add_daily_deposition(*ctx);
    ASSERT_EQ(amounts.size(), 1u);
    EXPECT_NEAR(amounts[0], 3.999999839346858e-06, 1e-21);
    EXPECT_NEAR(P.CONC_TOTAL_PER_WATER(1, 1), 3.999999839346858e-06, 1e-21);
    EXPECT_NEAR(P.APPLIED_TO_COMP(1), 9.999999747378752e-08, 1e-23);

    // Later steps of the day add nothing, nor does a deposition of 0.
    ctx->MISC.TIME_STEP = 0.25;
    ctx->MISC.STEP_END_HOUR = 12;
    add_daily_deposition(*ctx);
    ctx->MISC.STEP_END_HOUR = 6;
    P.DAILY_DEPOSITION = 0.0;
    add_daily_deposition(*ctx);
    EXPECT_EQ(amounts.size(), 1u);
}

TEST(TillageDate, DayAndYearOfTheCurrentOrTheNextCropPeriod) {
    // Period 1 tills on its emergence day 100 of year 1 (the default date);
    // period 2 emerges on 1 January of year 3 and tills then; period 3 has
    // its own date, day 90 of year 3, before its emergence.
    struct Case {
        const char* name;
        int season, day, year;
        double depth;
        bool tilled;
    } cases[] = {
        {"emergence day of period 1", 1, 100, 1, 20.0, true},
        {"a day later", 1, 101, 1, 20.0, false},
        {"another year", 1, 100, 2, 20.0, false},
        {"before the first emergence", 0, 100, 1, 20.0, false},
        {"no tillage depth", 1, 100, 1, 0.0, false},
        {"1 January of year 3, period 2 just emerged", 2, 1, 3, 20.0, true},
        {"1 January of year 3 before period 2 emerged", 1, 1, 3, 20.0, true},
        {"before sowing period 3", 2, 90, 3, 20.0, true},
        {"no period after the last", 3, 200, 3, 20.0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto ctx = fate_column(3);
        auto& C = ctx->CROP;
        C.NCPDS = 3;
        const int days[] = {100, 1, 90, 200};
        const int years[] = {1, 3, 3, 3};
        for (int i = 1; i <= 4; ++i) {
            C.TILLAGE_DAY(i) = days[i - 1];
            C.TILLAGE_YEAR(i) = years[i - 1];
        }
        C.CROP_SEASON = c.season;
        ctx->MISC.DAY_OF_YEAR = c.day;
        ctx->MISC.YEAR_INDEX = c.year;
        ctx->MISC.TILLAGE_DEPTH = c.depth;
        int calls = 0;
        ctx->driver.procs.TILLAGE = [&](RunContext&) { ++calls; };
        till_on_date(*ctx);
        EXPECT_EQ(calls, c.tilled ? 1 : 0);
    }
}

// The end-of-step update of a whole run of `days` days cut into `steps`
// steps each, with nothing moving.
void update_days(RunContext& ctx, int days, int steps) {
    ctx.MISC.TIME_STEP = steps == 1 ? 1.0 : 1.0 / steps;
    for (int i = 0; i < days * steps; ++i) end_of_step_update(ctx);
}

TEST(SorptionAgeing, ThreePercentAYearOnAStartOfTwo) {
    // 365 x 3 x 2 / 36500 = 0.06 in a year; compartment 1 never ages.
    auto daily = fate_column(3, 0.25, 2.0);
    daily->PEST.SORPTION_INCREASE_PER_YEAR(1) = 3.0;
    daily->PEST.APPLIED_FLAG = 1;
    update_days(*daily, 365, 1);
    EXPECT_NEAR(daily->PEST.KD(1, 2), 2.06000000000008, 1e-14);
    EXPECT_EQ(daily->PEST.KD(1, 3), daily->PEST.KD(1, 2));
    EXPECT_EQ(daily->PEST.KD(1, 1), 2.0);
    EXPECT_EQ(daily->PEST.KD(2, 2), 2.0);  // no increase given for A1

    // Hourly steps age the year alike.
    auto hourly = fate_column(3, 0.25, 2.0);
    hourly->PEST.SORPTION_INCREASE_PER_YEAR(1) = 3.0;
    hourly->PEST.APPLIED_FLAG = 1;
    update_days(*hourly, 365, 24);
    EXPECT_NEAR(hourly->PEST.KD(1, 2), 2.06, 1e-12);

    // Before the first application nothing ages; a later application's
    // date takes the start values back.
    auto before = fate_column(3, 0.25, 2.0);
    before->PEST.SORPTION_INCREASE_PER_YEAR(1) = 3.0;
    update_days(*before, 10, 1);
    EXPECT_EQ(before->PEST.KD(1, 2), 2.0);
    daily->PEST.APPLIED_THIS_STEP = 1;
    end_of_step_update(*daily);
    EXPECT_EQ(daily->PEST.KD(1, 2), 2.0);
}

TEST(EndOfStepUpdate, AgeingNeitherCreatesNorDestroysMass) {
    // Compound 1 at 1.0E-6 g/cm3 with Freundlich sorption (exponent 0.9),
    // a kinetic pool of 2.0E-8 g/g and a coefficient that grows by a tenth
    // in the step. The total carried on is what there is: the equilibrium
    // amount with the coefficient of the step plus the kinetic pool; the
    // solution re-solved with the aged coefficient holds the equilibrium
    // part, so the next step finds nothing to book as transformation.
    auto ctx = fate_column(3, 0.25, 2.0, static_cast<double>(0.9f));
    auto& P = ctx->PEST;
    const auto& H = ctx->HYDR;
    P.SORPTION_INCREASE_PER_YEAR(1) = 1825.0;  // 1825 x 2 / 36500 = 0.1 a day
    P.APPLIED_FLAG = 1;
    double equilibrium[4] = {};
    for (int K = 1; K <= 3; ++K) {
        test::set_state(*ctx, 1, K, 1.0e-6, 2.0e-8);
        P.CUR_COMPOUND = 1;
        equilibrium[K] = test::storage_old(*ctx, 1, K) * 1.0e-6 / 0.25;
    }
    P.STORE_SOIL_TEMP_FLAG = 1;
    end_of_step_update(*ctx);
    EXPECT_EQ(P.STORE_SOIL_TEMP_FLAG, 0);
    for (int K = 1; K <= 3; ++K) {
        SCOPED_TRACE(K);
        EXPECT_NEAR(P.KD(1, K), K == 1 ? 2.0 : 2.1, 1e-15);
        EXPECT_NEAR(P.CONC_TOTAL_PER_WATER_OLD(1, K), equilibrium[K], 1e-15 * equilibrium[K]);
        EXPECT_NEAR(P.CONC_TOTAL_PER_WATER(1, K), 1.5 * 2.0e-8 / 0.25 + equilibrium[K], 1e-15 * equilibrium[K]);
        // The equilibrium part the re-solved concentration holds.
        const double held = test::storage_old(*ctx, 1, K) * P.CONC_SOLUTION(1, K) / H.SOIL_WATER_CONTENT(K);
        EXPECT_NEAR(held, equilibrium[K], 1e-14 * equilibrium[K]);
        if (K >= 2) {
            EXPECT_LT(P.CONC_SOLUTION(1, K), 1.0e-6);
        }
    }
}

TEST(EndOfStepUpdate, WithoutAChangeOfCoefficientTheTotalIsTheOneOfTheEquilibrium) {
    // Nothing ages: the equilibrium amount after the coefficient step is the
    // one before it, bit for bit.
    auto ctx = fate_column(3, 0.25, 2.0, static_cast<double>(0.9f));
    auto& P = ctx->PEST;
    for (int K = 1; K <= 3; ++K) test::set_state(*ctx, 1, K, 3.0e-7 * K, 1.0e-9);
    ctx->HYDR.SOIL_WATER_CONTENT(2) = 0.3;  // the water moved in the step
    end_of_step_update(*ctx);
    for (int K = 1; K <= 3; ++K) {
        const double theta = ctx->HYDR.SOIL_WATER_CONTENT(K);
        EXPECT_EQ(P.CONC_TOTAL_PER_WATER(1, K), 1.5 * P.SORBED_NEQ(1, K) / theta + P.CONC_AFTER_NEQ(1, K)) << K;
        EXPECT_EQ(P.CONC_TOTAL_PER_WATER_OLD(1, K), P.CONC_AFTER_NEQ(1, K)) << K;
    }
}

TEST(StepWork, AMonthOfApplicationsDepositionAndTillageKeepsItsMass) {
    // The steps of 30 June days through the driver's call table, with the
    // water processes and reports switched off and a transport step that
    // moves nothing: applications on the crop (half the dose) on 5 June,
    // 8 June at hour 12 of a day of 4 steps, and twice on 12 June (hours 6
    // and 18, 4 steps); 0.01 kg/ha/d of deposition; rain through the canopy
    // on 6 to 8 June; tillage to 10 cm on 20 June; 3 % ageing a year. What
    // reached the soil is in the soil, and the crop's deposits are its
    // residue plus its losses.
    tarno::testing::TempDir dir("tarno-stepwork");
    auto ctx = fate_column(4, 0.25, 2.0, static_cast<double>(0.9f));
    auto& P = ctx->PEST;
    auto& M = ctx->MISC;
    auto& C = ctx->CROP;
    ctx->files.open_replace(100, (dir / "PLNTPEST.trn").string());
    ctx->HYDR.SOIL_HYDRAULICS_MODULE = 3;
    ctx->HYDR.EROSION_FLAG = 0;
    P.HENRY_CONST(1, 1) = 0.0;
    P.SORPTION_INCREASE_PER_YEAR(1) = 3.0;
    P.PLANT_MODEL = 2;
    C.CROP_COVER = 0.5;
    C.CURRENT_CROP = 1;
    C.REL_WASHOFF_POOR(1) = C.REL_PHOTODEG_POOR(1) = 0.5;
    C.REL_VOLATILISATION_POOR(1) = C.REL_PENETRATION_POOR(1) = 0.5;
    P.FOLIAR_DECAY_RATE = 0.2;
    P.WASHOFF_COEFF = 0.1;
    P.PHOTODEG_RATE_REF = 0.3;
    P.IRRADIATION_REF = 500.0;
    P.PENETRATION_RATE = 0.1;
    P.LAMINAR_LAYER = 0.03;
    P.VAPOUR_PRESSURE(1) = 1.0e-5;
    P.MOLAR_MASS(1) = 300.0;
    P.DIFF_COEFF_AIR = 5000.0;
    P.ENTHALPY_VOLAT = 95000.0;
    ctx->MET.RADIATION = 200.0;
    ctx->MET.TEMP_HAUDE = 15.0;
    P.DAILY_DEPOSITION = 0.01;
    C.NCPDS = 1;
    C.CROP_SEASON = 1;
    C.TILLAGE_DAY(1) = 151 + 20;
    C.TILLAGE_YEAR(1) = 1;
    M.TILLAGE_DEPTH = 10.0;
    const App apps[] = {{5, 6, 1, 0}, {8, 6, 1, 12}, {12, 6, 1, 6}, {12, 6, 1, 18}};
    P.NAPS = 4;
    P.NEXT_APPLICATION = 1;
    for (int n = 1; n <= 4; ++n) {
        P.APP_DAY_OF_MONTH(n) = apps[n - 1].day;
        P.APP_MONTH(n) = apps[n - 1].month;
        P.APP_YEAR(n) = apps[n - 1].year;
        P.APP_HOUR(n) = apps[n - 1].hour;
        P.APP_AMOUNT(n) = 1.0e-5;
        P.APP_FRACTION_POOR(n) = 0.3;
    }

    auto& p = ctx->driver.procs;
    auto none = [](RunContext&) {};
    p.PLGROW = p.HYDROL = p.EVPOTR = p.HYDR1 = p.HYDR2 = p.HYDR3 = p.EROSN = none;
    p.MASBAL = p.OUTCNC = p.OUTTSR = none;
    p.OUTPST = [](RunContext&, Arr<double, 1, 9>&) {};
    p.SLPEST = [](RunContext& c) {
        for (int K = 1; K <= c.HYDR.NCOM2; ++K)
            c.PEST.CONC_SOLUTION_NEW(c.PEST.CUR_COMPOUND, K) = c.PEST.CONC_SOLUTION(c.PEST.CUR_COMPOUND, K);
    };
    double to_soil = 0.0, to_crop = 0.0, crop_losses = 0.0;
    int tillages = 0;
    p.TILLAGE = [&tillages](RunContext& c) {
        ++tillages;
        TILLAGE(c);
    };
    p.OUTHYD = [&](RunContext& c, double&) {
        for (int K = 1; K <= c.HYDR.NCOM2; ++K) to_soil += c.PEST.APPLIED_TO_COMP(K);
        to_crop += c.PEST.FOLIAR_APPLICATION;
        crop_losses += c.PEST.FOLIAR_DECAY_LOSS + c.PEST.FOLIAR_VOLATILISATION + c.PEST.FOLIAR_PENETRATION +
                       c.PEST.FOLIAR_PHOTODEGRADATION + c.PEST.SOIL_INPUT_TODAY;
    };

    for (int d = 1; d <= 30; ++d) {
        ctx->driver.REC_DAY = M.DAY_OF_MONTH = d;
        ctx->driver.REC_MONTH = M.MONTH = 6;
        M.DAY_OF_YEAR = 151 + d;
        M.YEAR_INDEX = 1;
        const int steps = d == 8 || d == 12 ? 4 : 1;
        M.TIME_STEP = steps == 1 ? 1.0 : 0.25;
        for (M.STEP_END_HOUR = 24 / steps; M.STEP_END_HOUR <= 24; M.STEP_END_HOUR += 24 / steps) {
            ctx->MET.PRECIPITATION = d >= 6 && d <= 8 ? 1.0 : 0.0;
            ctx->MET.THROUGHFALL = ctx->MET.PRECIPITATION / 2;
            run_step_calls(*ctx);
        }
    }

    EXPECT_EQ(P.NEXT_APPLICATION, 5);
    EXPECT_EQ(tillages, 1);
    EXPECT_NEAR(to_crop, 2.0e-5, 1e-20);
    EXPECT_NEAR(to_soil, 2.0e-5 + 30 * 0.01 * static_cast<double>(1.0e-5f), 1e-20);
    double in_soil = 0.0;
    for (int K = 1; K <= 4; ++K) in_soil += test::amount(*ctx, 1, K);
    EXPECT_NEAR(in_soil, to_soil, 1e-6 * to_soil);
    EXPECT_NEAR(test::recorded_amount(*ctx, 1, 4), to_soil, 1e-6 * to_soil);
    EXPECT_NEAR(P.FOLIAR_STORAGE(0) + crop_losses, to_crop, 1e-18);
    EXPECT_GT(crop_losses, 0.0);
    // Aged from the last reset on 12 June: its fourth step and 18 days.
    EXPECT_NEAR(P.KD(1, 2), 2.0 + 18.25 * 3.0 * 2.0 / 36500.0, 1e-12);
    EXPECT_EQ(P.KD(1, 1), 2.0);
}

}  // namespace
}  // namespace tarno
