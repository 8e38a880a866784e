// The model clock's shared tests and the calendar date of a day of the year.
#pragma once
#include <string>

namespace tarno {
struct RunContext;

// |STEP_END_HOUR x 1/24 - TIME_STEP| below 1.0E-4, with both constants in
// single precision and the arithmetic in double.
bool first_step_of_day(const RunContext& ctx);
// The reports' form of the same test: the difference at most 1.0E-4. It
// agrees with first_step_of_day for every step length the driver uses.
bool first_step_of_day_report(const RunContext& ctx);
// STEP_END_HOUR is 24.
bool last_step_of_day(const RunContext& ctx);
// TIME_STEP above the single-precision 0.9.
bool whole_day_step(const RunContext& ctx);

// Sets MONTH and DAY_OF_MONTH from DAY_OF_YEAR with the calendar row
// LEAP_INDEX. A day outside the year is a fault of the program.
void set_month_and_day(RunContext& ctx);

// The date of the current day as the run-time error boxes name it:
// "DD.MM. OF SIMULATION YEAR Y".
std::string simulation_date(const RunContext& ctx);

}  // namespace tarno
