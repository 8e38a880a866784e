/*
 * Converts a depth into a count of compartments by walking down the horizons of the MISC record.
 */
#include "state/depth_walk.h"

#include <algorithm>

#include "io/numeric.h"
#include "state/context.h"

namespace tarno {

int horizon_depth_walk(const RunContext& ctx, double d) {
    const auto& M = ctx.MISC;
    const auto& W = ctx.HYDR;
    float r = static_cast<float>(d);
    int m = 0;
    int h = 1;
    while (h < M.NHORIZ && M.HORIZON_THICKNESS(h) < r) {
        // Each whole horizon passed adds its thickness over its compartment thickness, truncated:
        // for example, 30 cm at 5 cm adds 6.
        m = trunc_int(m + (1.0 / W.HORIZON_COMP_THICKNESS(h)) * M.HORIZON_THICKNESS(h), "depth walk");
        r = static_cast<float>(static_cast<double>(r) - M.HORIZON_THICKNESS(h));
        ++h;
    }
    // A depth below the last horizon ends at its bottom.
    const double rest = std::min(static_cast<double>(r), M.HORIZON_THICKNESS(h));
    m = trunc_int(m + (1.0 / W.HORIZON_COMP_THICKNESS(h)) * rest, "depth walk");
    return std::min(m + 1, W.NCOM2);
}

}  // namespace tarno
