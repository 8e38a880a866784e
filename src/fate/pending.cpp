// Routines not built yet: each does nothing until its own work lands.
#include "fate/fate.h"
#include "state/context.h"

namespace tarno {

// Transport.
void SLPEST(RunContext&) {}

}  // namespace tarno
