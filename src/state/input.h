// Working values of the input routines that persist from one call to the next.
#pragma once
#include <string>

#include "io/arr.h"

namespace tarno {

struct InputWork {
    // Filled by the substance reader, used by the soil part of the scenario
    // reader: the transformation rate of compound c along pathway p as read,
    // before any horizon factor, and the Freundlich exponent of compound c's
    // sorption record.
    Arr2<double, 1, 9, 1, 5> BASE_TRANSF_RATE{};
    Arr<double, 1, 9> SORPTION_FREUNDLICH_EXP{};
    // The record of the substance file that gives NUM_KD_HORIZONS, for the
    // box that compares it with the scenario file's horizons.
    long KD_HORIZON_COUNT_RECORD = 0;
    // Where READIN met the fault that ended it with INPUT_ERROR 1 or 2: the
    // file, the record and, for an unreadable value, the field, in the
    // number reader's words; empty after a complete read.
    std::string INPUT_FAULT;
};

}  // namespace tarno
