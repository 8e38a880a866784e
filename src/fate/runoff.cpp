// Runoff extraction (stand-in body).
#include "fate/runoff.h"

#include "state/context.h"

namespace tarno {

double RUNOFF(RunContext&, int) { return 0.0; }

}  // namespace tarno
