// One whole run: set-up, year loop, end of the run. Returns the exit status;
// every stop below is caught here, the files are flushed and closed and the
// stop's message (if any) goes to standard error.
#pragma once

namespace tarno {
struct RunContext;

int run_program(RunContext& ctx);

}  // namespace tarno
