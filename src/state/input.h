// Working values of the input routines that persist from one call to the next.
#pragma once
#include "io/arr.h"

namespace tarno {

struct InputWork {
    // Filled by the substance reader, used by the soil part of the scenario
    // reader: the transformation rate of compound c along pathway p as read,
    // before any horizon factor, and the Freundlich exponent of compound c's
    // sorption record.
    Arr2<double, 1, 9, 1, 5> BASE_TRANSF_RATE{};
    Arr<double, 1, 9> SORPTION_FREUNDLICH_EXP{};
};

}  // namespace tarno
