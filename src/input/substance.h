// The substance file reader: called by READIN between the general and the
// soil part of the scenario file.
#pragma once

namespace tarno {
struct RunContext;

// Reads the whole substance file (channel 11) into the state records; faults
// go through the reader frame (input/frame.h).
void read_substance(RunContext& ctx);

}  // namespace tarno
