// Thomas algorithm for the implicit system of one compound's transport step.
// Small and negative eliminated values are cut to 0 so that the solve never
// returns a negative concentration; a zero pivot abandons the solve with an
// error box in the echo file, and the previous concentrations stay in place.
#include "fate/solver.h"

#include <cmath>

#include "io/error_box.h"
#include "io/numeric.h"
#include "state/channels.h"
#include "state/context.h"

namespace tarno {

namespace {
constexpr double kCut = 1.0e-30;

// A pivot counts as zero by the high word of the double (+0, -0 and the
// smallest denormals). A pivot that is infinite or NaN would pass that test
// and spread through every concentration of the column: it fails the same way.
bool unusable_pivot(double p) { return counts_as_zero(p) || !std::isfinite(p); }

void report_failure(RunContext& ctx) {
    ctx.files.write(kEchoUnit,
                    io::error_box({"TRIDIAGONAL MATRIX IN SUBROUTINE TRDIA COULD NOT BE SOLVED FOR THIS DAY. TARNO WILL",
                                   "USE VALUES FOR THE LAST TIME STEP AND CONTINUE ON. YOU MAY WANT TO STOP AND CHECK",
                                   "BOTH THE INPUT SEQUENCE AND THE CODE IN SLPEST AND TRDIA"}));
}
}  // namespace

void TRDIAG(RunContext& ctx, int N) {
    const auto& P = ctx.PEST;
    const auto& A = P.TRIDIAG_SUBDIAG;
    const auto& B = P.TRIDIAG_DIAG;
    const auto& C = P.TRIDIAG_SUPERDIAG;
    const auto& D = P.TRIDIAG_RHS;
    auto& beta = ctx.fate.TRDIAG_BETA;
    auto& m = ctx.fate.TRDIAG_MULT;
    auto& y = ctx.fate.TRDIAG_Y;

    // Forward elimination.
    beta(1) = B(1);
    for (int K = 2; K <= N; ++K) {
        if (unusable_pivot(beta(K - 1))) return report_failure(ctx);
        m(K) = A(K) / beta(K - 1);
        beta(K) = B(K) - C(K - 1) * m(K);
    }

    // Forward substitution: values below the cut-off, negative ones included,
    // become 0 (the first row is taken as it is).
    y(1) = D(1);
    for (int K = 2; K <= N; ++K) {
        y(K) = D(K) - y(K - 1) * m(K);
        if (y(K) < kCut) y(K) = 0.0;
    }

    if (unusable_pivot(beta(N))) return report_failure(ctx);

    // Back substitution into the compound's end-of-step concentrations.
    auto& X = ctx.PEST.CONC_SOLUTION_NEW;
    const int ic = ctx.PEST.CUR_COMPOUND;
    X(ic, N) = y(N) / beta(N);
    if (X(ic, N) <= kCut) X(ic, N) = 0.0;
    for (int K = N - 1; K >= 1; --K) {
        X(ic, K) = (y(K) - C(K) * X(ic, K + 1)) / beta(K);
        if (X(ic, K) <= kCut) X(ic, K) = 0.0;
    }
}

}  // namespace tarno
