/*
 * The clock tests read only STEP_END_HOUR and TIME_STEP. simulation_date reports whatever MONTH
 * and DAY_OF_MONTH set_month_and_day last stored.
 */
#include "state/clock.h"

#include <cmath>
#include <cstdio>
#include <string>

#include "io/numeric.h"
#include "io/stop.h"
#include "state/context.h"

namespace tarno {

bool first_step_of_day(const RunContext& ctx) {
    // With a step of 0.25 day ending at hour 6, 6 x 1/24 - 0.25 is near 0, so the test is true; at
    // hour 12 the difference is 0.25, so it is false.
    return std::fabs(ctx.MISC.STEP_END_HOUR * SP_1_24 - ctx.MISC.TIME_STEP) < SP_1E_4;
}

bool first_step_of_day_report(const RunContext& ctx) {
    return std::fabs(ctx.MISC.STEP_END_HOUR * SP_1_24 - ctx.MISC.TIME_STEP) <= SP_1E_4;
}

bool last_step_of_day(const RunContext& ctx) { return ctx.MISC.STEP_END_HOUR == 24; }

bool whole_day_step(const RunContext& ctx) { return ctx.MISC.TIME_STEP > SP_0_9; }

void set_month_and_day(RunContext& ctx) {
    auto& m = ctx.MISC;
    const int row = m.LEAP_INDEX;
    for (int month = 1; month <= 12; ++month) {
        // CUM_DAYS(row, m) counts the days before month m, so day 32 after a 31-day January falls
        // in month 2 as day 1.
        if (m.CUM_DAYS(row, month) < m.DAY_OF_YEAR && m.DAY_OF_YEAR <= m.CUM_DAYS(row, month + 1)) {
            m.MONTH = month;
            m.DAY_OF_MONTH = m.DAY_OF_YEAR - m.CUM_DAYS(row, month);
            return;
        }
    }
    stop(kExitInternal, "day " + std::to_string(m.DAY_OF_YEAR) + " lies outside the calendar year");
}

std::string simulation_date(const RunContext& ctx) {
    const auto& m = ctx.MISC;
    char date[64];
    std::snprintf(date, sizeof date, "%02d.%02d. OF SIMULATION YEAR %d", m.DAY_OF_MONTH, m.MONTH, m.YEAR_INDEX);
    return date;
}

}  // namespace tarno
