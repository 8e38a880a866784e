#include "report/single_range.h"

#include <cstdio>

#include "io/error_box.h"
#include "io/stop.h"
#include "state/context.h"

namespace tarno {

namespace {
constexpr int kEchoUnit = 15;
}  // namespace

void stop_beyond_single(RunContext& ctx, const std::string& file, const std::string& quantity, double value) {
    const auto& m = ctx.MISC;
    char when[80];
    std::snprintf(when, sizeof when, "%02d.%02d. OF SIMULATION YEAR %d, STEP ENDING AT HOUR %d", m.DAY_OF_MONTH,
                  m.MONTH, m.YEAR_INDEX, m.STEP_END_HOUR);
    char shown[32];
    std::snprintf(shown, sizeof shown, "%.3E", value);
    ctx.files.write(kEchoUnit,
                    io::error_box({"THE VALUE " + std::string(shown) + " OF " + quantity,
                                   "ON " + std::string(when) + " CANNOT BE WRITTEN TO " + file + ":",
                                   "IT LIES BEYOND THE SINGLE-PRECISION RANGE OF ITS COLUMN.",
                                   "EXTREME HENRY CONSTANTS, FREUNDLICH EXPONENTS OR Q10 VALUES CAN CAUSE THIS - RECHECK INPUT"},
                                  2, 10));
    stop(kExitErrorBox, "the value " + std::string(shown) + " of " + quantity + " on " + when +
                            " lies beyond the single-precision range of its column in " + file + "; see ECHO.TRN");
}

}  // namespace tarno
