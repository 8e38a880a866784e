// Routines not built yet: each does nothing until its own work lands.
#include "report/report.h"
#include "state/context.h"

namespace tarno {

void OUTCNC(RunContext&) {}

void OUTTSR(RunContext&) {}

}  // namespace tarno
