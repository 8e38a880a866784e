// Runoff extraction: the surface runoff of the step mixes with the solution of
// the 0.1 cm surface compartment and of compartment 2 only.
#include "fate/runoff.h"

#include "state/context.h"

namespace tarno {

namespace {
const double SP_0_7 = static_cast<double>(0.7f);        // 0.69999998807907104
const double SP_0_3159 = static_cast<double>(0.3159f);  // 0.31589999794960022
}  // namespace

double RUNOFF(RunContext& ctx, int K) {
    const auto& H = ctx.HYDR;
    if (K == 1) return SP_0_7 * H.RUNOFF_DEPTH;
    // The transport step divides this by dx(2) once more in the row of
    // compartment 2.
    if (K == 2) return SP_0_3159 / H.COMP_THICKNESS(2) * H.RUNOFF_DEPTH;
    return 0.0;
}

}  // namespace tarno
