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
// step-end hour). An application whose date has passed is skipped, so it
// holds back none of the later ones; standard error names it unless an
// application before it in the list held it back, which the initialisation
// named.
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
// Names, before the first day, each application from `first` on that an
// application before it in the list holds back: applications are made in
// the order of the list, so one dated before an application ahead of it is
// passed over when that one is made, or never reached when the run ends
// before it. The line names the latest-dated application ahead of it, the
// one it waits for; the step then passes over it in silence.
void report_held_back_applications(const RunContext& ctx, int first);

}  // namespace tarno
