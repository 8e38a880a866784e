// Routines not built yet: each does nothing until its own work lands.
#include "fate/fate.h"
#include "state/context.h"

namespace tarno {

// Application, crop surface, tillage.
void PESTAP(RunContext&) {}

void PLPEST(RunContext&) {}

void TILLAGE(RunContext&) {}

}  // namespace tarno
