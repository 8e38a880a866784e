// Application dates and default tillage years derived for the echo listing.
#include <gtest/gtest.h>

#include "report/echo_dates.h"
#include "state/context.h"

namespace tarno {
namespace {

TEST(EchoDates, ApplicationDayAndMonth) {
    auto ctx = make_context();
    struct Case {
        int day_of_year, day, month;
    } cases[] = {
        {1, 1, 1},    {31, 31, 1},   {32, 1, 2},  {59, 28, 2}, {60, 1, 3},
        {334, 30, 11}, {335, 1, 12}, {365, 31, 12},
        // Outside the year: no month, the day of the year as day.
        {0, 0, 0},    {366, 366, 0}, {-999, -999, 0},
    };
    auto& P = ctx->PEST;
    P.NAPS = static_cast<int>(std::size(cases));
    for (int i = 1; i <= P.NAPS; ++i) P.APP_JULIAN_DAY(i) = cases[i - 1].day_of_year;
    P.APP_MONTH(P.NAPS + 1) = 77;
    ctx->MISC.LEAP_INDEX = 2;  // a leap year in hand does not change input dates
    derive_application_dates(*ctx);
    for (int i = 1; i <= P.NAPS; ++i) {
        EXPECT_EQ(P.APP_DAY_OF_MONTH(i), cases[i - 1].day) << cases[i - 1].day_of_year;
        EXPECT_EQ(P.APP_MONTH(i), cases[i - 1].month) << cases[i - 1].day_of_year;
    }
    EXPECT_EQ(P.APP_MONTH(P.NAPS + 1), 77);
    EXPECT_EQ(ctx->MISC.LEAP_INDEX, 1);
}

TEST(EchoDates, DefaultTillageDates) {
    auto ctx = make_context();
    auto& C = ctx->CROP;
    ctx->MISC.INPUT_VERSION = "TARNO400";
    struct Case {
        int emergence_day, emergence_year;
        int day, month, year;  // printed tillage date
    } cases[] = {
        {120 + 5, 3, 4, 5, 3},  // 5 May: 4 May
        {60, 2, 15, 2, 2},      // 1 March: 15 February
        {1, 4, 15, 12, 3},      // 1 January: 15 December of the year before
        {365, 5, 30, 12, 5},
    };
    C.NCPDS = static_cast<int>(std::size(cases));
    for (int i = 1; i <= C.NCPDS; ++i) {
        C.EMERGENCE_DAY(i) = C.TILLAGE_DAY(i) = cases[i - 1].emergence_day;
        C.EMERGENCE_YEAR(i) = cases[i - 1].emergence_year;
        C.TILLAGE_YEAR(i) = 99;
    }
    derive_tillage_years(*ctx);
    for (int i = 1; i <= C.NCPDS; ++i) {
        const auto& c = cases[i - 1];
        const CalendarDate d = tillage_print_date(*ctx, i);
        EXPECT_EQ(d.day, c.day) << i;
        EXPECT_EQ(d.month, c.month) << i;
        EXPECT_EQ(d.year, c.year) << i;
        // The stored pair names one date: the emergence day of its own year.
        EXPECT_EQ(C.TILLAGE_DAY(i), c.emergence_day) << i;
        EXPECT_EQ(C.TILLAGE_YEAR(i), c.emergence_year) << i;
    }
    EXPECT_EQ(ctx->MISC.LEAP_INDEX, 1);
}

TEST(EchoDates, OwnTillageDatesStayAsRead) {
    auto ctx = make_context();
    auto& C = ctx->CROP;
    ctx->MISC.INPUT_VERSION = "TARNO400TILLAGE";
    C.NCPDS = 1;
    C.EMERGENCE_DAY(1) = 1;
    C.EMERGENCE_YEAR(1) = 4;
    C.TILLAGE_DAY(1) = 300;
    C.TILLAGE_YEAR(1) = 3;
    derive_tillage_years(*ctx);
    EXPECT_EQ(C.TILLAGE_YEAR(1), 3);
    const CalendarDate d = tillage_print_date(*ctx, 1);
    EXPECT_EQ(d.day, 27);
    EXPECT_EQ(d.month, 10);
    EXPECT_EQ(d.year, 3);
}

}  // namespace
}  // namespace tarno
