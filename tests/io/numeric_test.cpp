// Numeric helpers: single precision, truncation without undefined
// behaviour, the zero test on the high-order word.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "io/numeric.h"
#include "io/stop.h"

namespace tarno {
namespace {

// Expected values are the nearest single-precision value widened back to double, and sp of a value
// already in single precision leaves it unchanged.
TEST(Numeric, SinglePrecision) {
    EXPECT_EQ(SP_0_9, 0.8999999761581421);
    EXPECT_EQ(sp(0.1), 0.10000000149011612);
    EXPECT_EQ(sp(SP_4_2), SP_4_2);
}

// Truncation goes toward zero and must fit a 32-bit int, so 2147483647.9 gives 2147483647, while
// NaN, infinities and anything from 2147483648 up throw Stop with kExitInternal and the given
// name.
TEST(Numeric, TruncIntStopsOnValuesWithoutAnInteger) {
    EXPECT_EQ(trunc_int(-2.7, "x"), -2);
    EXPECT_EQ(trunc_int(2147483647.9, "x"), 2147483647);
    EXPECT_EQ(trunc_int(-2147483648.9, "x"), -2147483647 - 1);
    const double inf = std::numeric_limits<double>::infinity();
    for (double bad : {std::nan(""), inf, -inf, 2147483648.0, -2147483649.0, 1e300}) {
        try {
            trunc_int(bad, "STEP_END_HOUR");
            ADD_FAILURE() << bad;
        } catch (const Stop& s) {
            EXPECT_EQ(s.status(), kExitInternal);
            EXPECT_NE(s.message().find("STEP_END_HOUR"), std::string::npos);
        }
    }
}

// Only the high-order 32-bit word is tested: 1000 steps of denorm_min fit in the low word and
// count as zero, while 2^-1042 (2^32 steps) sets a high bit.
TEST(Numeric, CountsAsZero) {
    EXPECT_TRUE(counts_as_zero(0.0));
    EXPECT_TRUE(counts_as_zero(-0.0));
    EXPECT_TRUE(counts_as_zero(std::numeric_limits<double>::denorm_min()));
    EXPECT_TRUE(counts_as_zero(-4.9e-324 * 1000));
    EXPECT_FALSE(counts_as_zero(std::ldexp(1.0, -1042)));
    EXPECT_FALSE(counts_as_zero(1e-300));
    EXPECT_FALSE(counts_as_zero(std::numeric_limits<double>::min()));
}

}  // namespace
}  // namespace tarno
