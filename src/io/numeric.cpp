/*
 * Stops the run with an internal-error exit when a real cannot be truncated to a 32-bit integer,
 * or when an index lies outside its bounds.
 */
#include "io/numeric.h"

#include <cmath>
#include <string>

#include "io/arr.h"
#include "io/stop.h"

namespace tarno {

int trunc_int(double x, const char* what) {
    // Both bounds are exclusive, so -2147483648.9 truncates to INT_MIN and 2147483647.9 to
    // INT_MAX; every accepted value fits int.
    if (!std::isfinite(x) || x <= -2147483649.0 || x >= 2147483648.0)
        stop(kExitInternal, std::string("value of ") + what + " cannot be converted to an integer: " +
                                std::to_string(x));
    return static_cast<int>(x);
}

void index_out_of_range(long index, long lo, long hi) {
    stop(kExitInternal, "index " + std::to_string(index) + " outside " + std::to_string(lo) + " to " +
                            std::to_string(hi));
}

}  // namespace tarno
