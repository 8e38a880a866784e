// The run context: the state records of the run, the persistent working
// values of each subsystem's routines, and the run's files and console. One
// is created per run (on the heap: it is megabytes) and handed to every
// routine, so a test can build a fresh state and run the program twice in
// one process.
#pragma once
#include <memory>

#include "io/console.h"
#include "io/files.h"
#include "state/driver.h"
#include "state/fate.h"
#include "state/input.h"
#include "state/report.h"
#include "state/state.h"
#include "state/water.h"

namespace tarno {

struct RunContext {
    PestRecord PEST;
    HydrRecord HYDR;
    CropRecord CROP;
    MetRecord MET;
    MiscRecord MISC;
    CharRecord CHAR;
    AccumRecord ACCUM;
    VarRecord VAR;
    UnitsRecord UNITS;

    DriverWork driver;
    InputWork input;
    WaterWork water;
    FateWork fate;
    ReportWork report;

    io::Files files;
    io::Console console;

    RunContext();
    explicit RunContext(std::ostream& console_out);
};

// The number of compartments of the column that the per-compartment arrays
// hold (NCOM2 kept within 0 and their 402 elements).
inline int column_length(const RunContext& ctx) {
    const int n = ctx.HYDR.NCOM2;
    return n < 0 ? 0 : (n > NCMPTS ? NCMPTS : n);
}

// A fresh context holding the stored initial values.
std::unique_ptr<RunContext> make_context();
std::unique_ptr<RunContext> make_context(std::ostream& console_out);

}  // namespace tarno
