#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "fate/solver.h"
#include "state/context.h"
#include "water/echo_file.h"

namespace tarno {
namespace {

// Rows K = 1..n of the system A(K) x(K-1) + B(K) x(K) + C(K) x(K+1) = D(K),
// for compound 2.
void set_system(RunContext& ctx, const std::vector<double>& A, const std::vector<double>& B,
                const std::vector<double>& C, const std::vector<double>& D) {
    auto& P = ctx.PEST;
    P.CUR_COMPOUND = 2;
    for (std::size_t i = 0; i < B.size(); ++i) {
        const int K = static_cast<int>(i) + 1;
        P.TRIDIAG_SUBDIAG(K) = A[i];
        P.TRIDIAG_DIAG(K) = B[i];
        P.TRIDIAG_SUPERDIAG(K) = C[i];
        P.TRIDIAG_RHS(K) = D[i];
    }
}

std::string failure_box() {
    const std::string stars = " " + std::string(110, '*') + "\n";
    return stars + stars + "\n" + std::string(50, ' ') + "E R R O R\n\n" +
           "          TRIDIAGONAL MATRIX IN SUBROUTINE TRDIA COULD NOT BE SOLVED FOR THIS DAY. TARNO WILL\n"
           "          USE VALUES FOR THE LAST TIME STEP AND CONTINUE ON. YOU MAY WANT TO STOP AND CHECK\n"
           "          BOTH THE INPUT SEQUENCE AND THE CODE IN SLPEST AND TRDIA\n\n\n" +
           stars;
}

TEST(Trdiag, SolvesTheSystem) {
    auto ctx = make_context();
    testing::EchoFile echo(*ctx, "trdiag-solve");
    auto& X = ctx->PEST.CONC_SOLUTION_NEW;
    set_system(*ctx, {0.0, -1.0, -1.0}, {4.0, 4.0, 4.0}, {-1.0, -1.0, 0.0}, {5.0, 5.0, 5.0});
    TRDIAG(*ctx, 3);
    // Exact: (25/14, 15/7, 25/14); the middle value comes out 1 ulp high.
    EXPECT_EQ(X(2, 1), 25.0 / 14.0);
    EXPECT_EQ(X(2, 2), std::nextafter(15.0 / 7.0, 3.0));
    EXPECT_EQ(X(2, 3), 25.0 / 14.0);
    EXPECT_EQ(X(1, 1), 0.0);  // other compounds untouched

    // With [1, -10, 1] the eliminated right-hand side of row 2 (-9.75) is cut
    // to 0: x3 = 1 / (4 - 1/3.75), x2 = x3 / 3.75, x1 = (1 + x2) / 4.
    set_system(*ctx, {0.0, -1.0, -1.0}, {4.0, 4.0, 4.0}, {-1.0, -1.0, 0.0}, {1.0, -10.0, 1.0});
    TRDIAG(*ctx, 3);
    EXPECT_NEAR(X(2, 1), 0.26786, 1e-5);
    EXPECT_NEAR(X(2, 2), 0.071429, 1e-6);
    EXPECT_NEAR(X(2, 3), 0.26786, 1e-5);
    const double x3 = 1.0 / (4.0 - 1.0 / 3.75);
    EXPECT_DOUBLE_EQ(X(2, 2), x3 / 3.75);

    // One row: D/B, and a result at or below 1e-30 is 0.
    set_system(*ctx, {0.0}, {2.0}, {0.0}, {3.0});
    TRDIAG(*ctx, 1);
    EXPECT_EQ(X(2, 1), 1.5);
    set_system(*ctx, {0.0}, {1.0}, {0.0}, {1.0e-30});
    TRDIAG(*ctx, 1);
    EXPECT_EQ(X(2, 1), 0.0);
    set_system(*ctx, {0.0}, {1.0}, {0.0}, {-4.0});  // row 1 is not cut before the solve
    TRDIAG(*ctx, 1);
    EXPECT_EQ(X(2, 1), 0.0);
    // A small pivot with a high-order word is a pivot.
    set_system(*ctx, {0.0}, {1.0e-300}, {0.0}, {1.0e-300});
    TRDIAG(*ctx, 1);
    EXPECT_EQ(X(2, 1), 1.0);
    EXPECT_EQ(echo.text(), "");
}

TEST(Trdiag, UnusablePivotWritesTheBoxAndKeepsThePreviousValues) {
    struct Case {
        const char* name;
        double b1;     // diagonal of row 1
        double b2;     // diagonal of row 2 (pivot b2 - 1 after row 1 of 1, 1)
    };
    const Case cases[] = {
        {"zero in row 1", 0.0, 4.0},
        {"minus zero in row 1", -0.0, 4.0},
        {"smallest denormal in row 1", std::numeric_limits<double>::denorm_min(), 4.0},
        {"zero in the middle", 1.0, 1.0},
        {"NaN in row 1", std::numeric_limits<double>::quiet_NaN(), 4.0},
        {"infinite in row 1", std::numeric_limits<double>::infinity(), 4.0},
    };
    for (const Case& t : cases) {
        auto ctx = make_context();
        testing::EchoFile echo(*ctx, "trdiag-fail");
        auto& X = ctx->PEST.CONC_SOLUTION_NEW;
        for (int K = 1; K <= 3; ++K) X(2, K) = 7.0 + K;
        set_system(*ctx, {0.0, 1.0, 1.0}, {t.b1, t.b2, 4.0}, {1.0, 1.0, 0.0}, {1.0, 1.0, 1.0});
        TRDIAG(*ctx, 3);
        TRDIAG(*ctx, 3);
        for (int K = 1; K <= 3; ++K) EXPECT_EQ(X(2, K), 7.0 + K) << t.name << " " << K;
        EXPECT_EQ(echo.text(), failure_box() + failure_box()) << t.name;  // one box per failed solve
    }
}

TEST(Trdiag, ZeroLastPivot) {
    auto ctx = make_context();
    testing::EchoFile echo(*ctx, "trdiag-last");
    auto& X = ctx->PEST.CONC_SOLUTION_NEW;
    X(2, 1) = 5.0;
    X(2, 2) = 6.0;
    // beta(2) = 1 - 1 x 1/1 = 0.
    set_system(*ctx, {0.0, 1.0}, {1.0, 1.0}, {1.0, 0.0}, {1.0, 2.0});
    TRDIAG(*ctx, 2);
    EXPECT_EQ(X(2, 1), 5.0);
    EXPECT_EQ(X(2, 2), 6.0);
    EXPECT_EQ(echo.text(), failure_box());
}

}  // namespace
}  // namespace tarno
