// Routines not built yet: each does nothing until its own work lands.
#include "driver/context.h"
#include "driver/initl.h"

namespace tarno {

void INITL(RunContext&) {}

}  // namespace tarno
