// The driver's in-step work that is not built yet: each entry keeps its place
// in the step and does nothing until its own work lands.
#include "driver/step_work.h"
#include "state/context.h"

namespace tarno {

// Tests whether the next application is due and calls PESTAP.
void apply_due_application(RunContext&) {}

// Adds the day's deposit to compartment 1 on the first step of the day.
void add_daily_deposition(RunContext&) {}

// Calls TILLAGE on the tillage date of the current crop period.
void till_on_date(RunContext&) {}

// Brings every compound to the end of the step and ages the sorption.
void end_of_step_update(RunContext&) {}

}  // namespace tarno
