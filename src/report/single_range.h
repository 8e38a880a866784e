// The stop for a value that a report prints in single precision but that
// lies beyond the single-precision range (see beyond_single): the report
// would write Infinity. An error box in the echo file names the report file, the
// quantity and the date; the run ends with exit status 1.
#pragma once
#include <string>

namespace tarno {
struct RunContext;

[[noreturn]] void stop_beyond_single(RunContext& ctx, const std::string& file, const std::string& quantity,
                                     double value);

}  // namespace tarno
