// The driver's own work inside a step between the process calls: the
// application due, the daily deposition, the tillage date and the
// end-of-step update. Entries of the driver's process table.
#pragma once

namespace tarno {
struct RunContext;

// Makes every application of the schedule that is due in this step, in
// schedule order, through PESTAP. An application is due on its date when
// the step is a whole-day step, or when the step reaches its hour (the
// first step of the day for hour 0; a later step when its hour is not a
// step-end hour). An application whose date has passed is skipped with a
// line on standard error, so it holds back none of the later ones.
void apply_due_application(RunContext& ctx);
// Adds the day's deposit to compartment 1 on the first step of the day.
void add_daily_deposition(RunContext& ctx);
// Calls TILLAGE on the tillage date of the current crop period or of the
// next one (a tillage before its period's emergence).
void till_on_date(RunContext& ctx);
// Brings every compound to the end of the step, ages the sorption and keeps
// the step's Henry coefficients.
void end_of_step_update(RunContext& ctx);

// The line on standard error for application n of the schedule that is not
// made, with the reason.
void report_skipped_application(const RunContext& ctx, int n, const char* reason);

}  // namespace tarno
