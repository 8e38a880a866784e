// The driver's own work inside a step between the process calls: the
// application due, the daily deposition, the tillage date and the
// end-of-step update. Entries of the driver's process table.
#pragma once

namespace tarno {
struct RunContext;

void apply_due_application(RunContext& ctx);
void add_daily_deposition(RunContext& ctx);
void till_on_date(RunContext& ctx);
void end_of_step_update(RunContext& ctx);

}  // namespace tarno
