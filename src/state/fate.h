// Working values of the fate routines that persist from one call to the next.
#pragma once
#include "io/arr.h"

namespace tarno {

struct FateWork {
    // TRDIAG: eliminated diagonal, multipliers and eliminated right-hand side
    // of the tridiagonal solve, overwritten by every call.
    Arr<double, 1, 402> TRDIAG_BETA{};
    Arr<double, 1, 402> TRDIAG_MULT{};
    Arr<double, 1, 402> TRDIAG_Y{};
};

}  // namespace tarno
