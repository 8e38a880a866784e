// Dates the echo listing derives for the run: the day and month of every
// application from its day of the year, and the year of the default tillage
// date of every crop period. ECHO calls derive_tillage_years while it writes
// the crop rotation and derive_application_dates while it writes the
// application schedule; every conversion uses the common-year row of
// CUM_DAYS and leaves LEAP_INDEX at 1.
#pragma once

namespace tarno {
struct RunContext;

struct CalendarDate {
    int day = 0;    // day of the month
    int month = 0;  // 1 to 12; 0 when the day of the year lies outside 1 to 365
    int year = 0;
};

// Day and month of day of the year D (common year). A day outside 1 to 365
// has no month: month 0 and day D.
CalendarDate date_of_day(RunContext& ctx, int D);

// APP_DAY_OF_MONTH(i) and APP_MONTH(i) for i = 1 to NAPS. An application
// whose day of the year lies outside 1 to 365 gets month 0 (it is never
// made; the listing shows its month as blanks) and its day of the year as
// day.
void derive_application_dates(RunContext& ctx);

// TILLAGE_YEAR(i) for i = 1 to NCPDS of a scenario file without its own
// tillage dates (any input version but "TARNO400TILLAGE"): the emergence
// year, so that TILLAGE_DAY(i) (the emergence day) and TILLAGE_YEAR(i) name
// the same date, the day on which the tillage of the period is made.
void derive_tillage_years(RunContext& ctx);

// The tillage date the rotation section prints for crop period i. With
// "TARNO400TILLAGE": TILLAGE_DAY(i) as day and month, TILLAGE_YEAR(i).
// Otherwise the day before emergence: day d - 1 of the emergence month, the
// 15th of the month before for an emergence on the 1st, and 15 December of
// the year before the emergence year for an emergence on 1 January.
CalendarDate tillage_print_date(RunContext& ctx, int i);

}  // namespace tarno
