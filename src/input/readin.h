// The input reader: crop catalogue, scenario file and substance file.
#pragma once

namespace tarno {
struct RunContext;

// Reads the inputs into the state records; leaves INPUT_ERROR at 0, 1 (early
// end of an input file) or 2 (unreadable value).
void READIN(RunContext& ctx);

}  // namespace tarno
