// The guard against values the input domains do not exclude: at the end of
// each simulated day every water quantity, storage and temperature of the
// column, the run's long-term sums and the concentrations and fluxes of each
// present compound must be finite. The first that is not stops the run with
// an error box in the echo file naming the date, the quantity and the
// compartment (exit status 1), so that no run ends in success with NaN or
// Infinity in a report. One pass over the compartments a day.
#pragma once

namespace tarno {
struct RunContext;

void check_day_finite(RunContext& ctx);

}  // namespace tarno
