/*
 * Checks that COMP_THICKNESS accepts indices 1 to 402 and throws Stop for 0 and for 403.
 */
#include <gtest/gtest.h>

#include "driver/context.h"

namespace tarno {
namespace {

TEST(StateRecords, OutOfRangeIndexStops) {
    auto ctx = make_context();
    EXPECT_THROW(ctx->HYDR.COMP_THICKNESS(0), Stop);
    EXPECT_THROW(ctx->HYDR.COMP_THICKNESS(403), Stop);
    EXPECT_NO_THROW(ctx->HYDR.COMP_THICKNESS(402));
}

}  // namespace
}  // namespace tarno
