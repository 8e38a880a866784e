// Solver of the implicit system that the transport step builds for one
// compound.
#pragma once

namespace tarno {
struct RunContext;

// Solves the tridiagonal system TRIDIAG_SUBDIAG/DIAG/SUPERDIAG/RHS of N rows
// into CONC_SOLUTION_NEW(CUR_COMPOUND, 1..N). A zero pivot writes the error
// box to the echo file and leaves CONC_SOLUTION_NEW as it was.
void TRDIAG(RunContext& ctx, int N);

}  // namespace tarno
