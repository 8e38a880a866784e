// Routines not built yet: each does nothing until its own work lands.
#include "driver/context.h"
#include "input/readin.h"

namespace tarno {

void READIN(RunContext&) {}

}  // namespace tarno
