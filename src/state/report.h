// Working values of the report routines that persist from one call to the next.
#pragma once
#include <string>
#include <vector>

#include "io/arr.h"
#include "io/format.h"

namespace tarno {

struct ReportWork {
    // OUTPST: 1 once a compound's report has had its first call (which sets
    // the start storages of the day, month and year whatever the date); the
    // storages of the current compound on a report step [kg/ha]; the text of
    // the blocks being written, kept so its memory is reused.
    Arr<int, 1, 9> PEST_REPORT_STARTED{};
    Arr<double, 1, 402> PEST_STORAGE_NOW{};
    Arr<double, 1, 402> PEST_STORAGE_NEQ{};
    std::string PEST_REPORT_TEXT;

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
