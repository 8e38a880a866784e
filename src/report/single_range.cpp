/*
 * Builds the date and step hour of the current step and prints the value in %.3E. It writes a
 * four-line error box to the echo channel, then ends the run through stop with the same facts in
 * one line for standard error.
 */
#include "report/single_range.h"

#include <cstdio>

#include "io/error_box.h"
#include "io/stop.h"
#include "state/channels.h"
#include "state/clock.h"
#include "state/context.h"

namespace tarno {

void stop_beyond_single(RunContext& ctx, const std::string& file, const std::string& quantity, double value) {
    const std::string when =
        simulation_date(ctx) + ", STEP ENDING AT HOUR " + std::to_string(ctx.MISC.STEP_END_HOUR);
    // Thirty-two bytes hold every %.3E form of a double, the longest being one such as
    // -1.797E+308.
    char shown[32];
    std::snprintf(shown, sizeof shown, "%.3E", value);
    ctx.files.write(kEchoUnit,
                    io::error_box({"THE VALUE " + std::string(shown) + " OF " + quantity,
                                   "ON " + when + " CANNOT BE WRITTEN TO " + file + ":",
                                   "IT LIES BEYOND THE SINGLE-PRECISION RANGE OF ITS COLUMN.",
                                   "EXTREME HENRY CONSTANTS, FREUNDLICH EXPONENTS OR Q10 VALUES CAN CAUSE THIS - RECHECK INPUT"},
                                  2, 10));
    stop(kExitErrorBox, "the value " + std::string(shown) + " of " + quantity + " on " + when +
                            " lies beyond the single-precision range of its column in " + file + "; see ECHO.TRN");
}

}  // namespace tarno
