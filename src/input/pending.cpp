// Routines not built yet: each does nothing until its own work lands.
#include "driver/context.h"
#include "input/substance.h"

namespace tarno {

void read_substance(RunContext&) {}

}  // namespace tarno
