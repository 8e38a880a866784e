// Working values of the report routines that persist from one call to the next.
#pragma once
#include <string>
#include <vector>

#include "io/format.h"

namespace tarno {

struct ReportWork {
    // OUTCNC: the records of one profile block, built in a buffer that
    // keeps its capacity from block to block.
    std::string CONC_RECORDS;

    // OUTTSR: set on the first call of the run (values and record counter
    // start then), and the buffers of the step's record, kept so that a
    // step allocates nothing.
    bool PLOT_STARTED = false;
    std::vector<io::Item> PLOT_ITEMS;
    std::string PLOT_RECORD;
};

}  // namespace tarno
