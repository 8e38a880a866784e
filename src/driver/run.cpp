#include "driver/run.h"

#include <cstdio>
#include <exception>

#include "driver/context.h"
#include "io/stop.h"

namespace tarno {

int run_program(RunContext& ctx) {
    int status = kExitNormal;
    try {
        // The set-up and the year loop come here.
    } catch (const Stop& s) {
        status = s.status();
        if (!s.message().empty()) std::fprintf(stderr, "tarno: %s\n", s.message().c_str());
    }
    ctx.console.finish();
    ctx.files.close_all();
    return status;
}

}  // namespace tarno
