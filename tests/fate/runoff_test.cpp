/*
 * Checks that RUNOFF gives an extraction factor for compartments 1 and 2 from the runoff depth and
 * the thickness of compartment 2, and zero for deeper compartments or at zero depth.
 */
#include <gtest/gtest.h>

#include "fate/runoff.h"
#include "state/context.h"

namespace tarno {
namespace {

TEST(Runoff, ExtractionFactorOfTheSurfaceCompartments) {
    auto ctx = make_context();
    auto& H = ctx->HYDR;
    struct Case {
        double depth, dx2;
        int K;
        double expected;
    };
    const Case cases[] = {
        {1.0, 4.9, 1, 0.699999988079071},               // single-precision 0.7
        {1.0, 4.9, 2, 0.0644693873366531},              // single-precision 0.3159 / 4.9
        {1.0, 4.899999998509884, 2, 0.0644693873562586},
        {1.0, 4.9, 3, 0.0},
        {1.0, 4.9, 402, 0.0},
        {0.0, 4.9, 1, 0.0},
        {0.0, 4.9, 2, 0.0},
    };
    for (const Case& t : cases) {
        H.RUNOFF_DEPTH = t.depth;
        H.COMP_THICKNESS(2) = t.dx2;
        // Exact equality: the expected values keep the single-precision rounding, and a thickness
        // one rounding step away changes the K = 2 result in its last digits.
        EXPECT_EQ(RUNOFF(*ctx, t.K), t.expected) << t.depth << " " << t.dx2 << " " << t.K;
    }
}

}  // namespace
}  // namespace tarno
