// Working values of the report routines that persist from one call to the next.
#pragma once
#include <string>

namespace tarno {

struct ReportWork {
    // OUTHYD: the records of one block of the water report, the buffer kept
    // from block to block.
    std::string water_block;
};

}  // namespace tarno
