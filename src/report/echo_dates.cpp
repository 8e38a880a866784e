/*
 * Turns days of the year into day and month through the common-year row of CUM_DAYS, and from that
 * derives the application and tillage dates the echo listing prints. Every function here leaves
 * LEAP_INDEX at 1.
 */
#include "report/echo_dates.h"

#include "state/context.h"

namespace tarno {

CalendarDate date_of_day(RunContext& ctx, int D) {
    auto& M = ctx.MISC;
    M.LEAP_INDEX = 1;
    CalendarDate out;
    out.day = D;
    for (int m = 1; m <= 12; ++m) {
        // Month m holds the days above CUM_DAYS(1, m) up to CUM_DAYS(1, m + 1), so the row needs
        // entries 1 to 13; if no month matches, month stays 0 and day stays D.
        if (M.CUM_DAYS(1, m) < D && D <= M.CUM_DAYS(1, m + 1)) {
            out.month = m;
            out.day = D - M.CUM_DAYS(1, m);
            break;
        }
    }
    return out;
}

void derive_application_dates(RunContext& ctx) {
    auto& P = ctx.PEST;
    for (int i = 1; i <= P.NAPS; ++i) {
        const CalendarDate d = date_of_day(ctx, P.APP_JULIAN_DAY(i));
        P.APP_DAY_OF_MONTH(i) = d.day;
        P.APP_MONTH(i) = d.month;
    }
    // With NAPS 0 no conversion runs, so this is what sets LEAP_INDEX.
    ctx.MISC.LEAP_INDEX = 1;
}

namespace {
bool own_tillage_dates(const RunContext& ctx) { return ctx.MISC.INPUT_VERSION == "TARNO400TILLAGE"; }
}  // namespace

void derive_tillage_years(RunContext& ctx) {
    ctx.MISC.LEAP_INDEX = 1;
    // Files with their own tillage dates keep the TILLAGE_YEAR values as read.
    if (own_tillage_dates(ctx)) return;
    auto& C = ctx.CROP;
    for (int i = 1; i <= C.NCPDS; ++i) C.TILLAGE_YEAR(i) = C.EMERGENCE_YEAR(i);
}

CalendarDate tillage_print_date(RunContext& ctx, int i) {
    auto& C = ctx.CROP;
    if (own_tillage_dates(ctx)) {
        CalendarDate d = date_of_day(ctx, C.TILLAGE_DAY(i));
        d.year = C.TILLAGE_YEAR(i);
        return d;
    }
    CalendarDate d = date_of_day(ctx, C.EMERGENCE_DAY(i));
    d.year = C.EMERGENCE_YEAR(i);
    if (d.month == 0) {
        // An emergence day outside the year has no day before it in a month.
        d.day = C.EMERGENCE_DAY(i) - 1;
    } else if (d.day > 1) {
        d.day -= 1;
    } else if (d.month > 1) {
        // For example, an emergence on 1 March prints as 15 February of the same year.
        d.day = 15;
        d.month -= 1;
    } else {
        d.day = 15;
        d.month = 12;
        d.year -= 1;
    }
    return d;
}

}  // namespace tarno
