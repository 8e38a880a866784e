// Routines not built yet: each does nothing until its own work lands.
#include "driver/context.h"
#include "input/scenario.h"
#include "input/substance.h"

namespace tarno {

void read_substance(RunContext&) {}
void read_scenario_title(RunContext&) {}
void read_crop_catalogue(RunContext&) {}
void read_scenario_general(RunContext&) {}
void read_scenario_soil(RunContext&) {}

}  // namespace tarno
