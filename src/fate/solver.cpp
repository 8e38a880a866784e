// Tridiagonal solver (stand-in body).
#include "fate/solver.h"

#include "state/context.h"

namespace tarno {

void TRDIAG(RunContext&, int) {}

}  // namespace tarno
