// The input reader: crop catalogue, scenario file and substance file.
#pragma once

namespace tarno {
struct RunContext;

// Reads the inputs into the state records; leaves INPUT_ERROR at 0, 1 (early
// end of an input file) or 2 (unreadable value).
void READIN(RunContext& ctx);

// Once after a complete READIN: the values the run uses that no record gave
// (water contents and organic carbon with a negative THETA_FLAG) and those
// whose domain depends on a later record (class II curve numbers with runoff
// on) against their domains; a value outside stops with the domain box.
void check_unread_scenario_values(RunContext& ctx);
// Once after a complete READIN: every present compound has a sorption
// coefficient in every horizon; one that no record gave stops with the box
// naming the substance file, the compound and the horizon.
void check_unread_substance_values(RunContext& ctx);

}  // namespace tarno
