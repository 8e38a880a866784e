// Routines not built yet: each does nothing until its own work lands.
#include "report/report.h"
#include "state/context.h"

namespace tarno {

void OUTPST(RunContext&, Arr<double, 1, 9>&) {}

void MASBAL(RunContext&) {}

}  // namespace tarno
