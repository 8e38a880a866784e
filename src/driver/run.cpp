#include "driver/run.h"

#include <cstdio>
#include <exception>
#include <string>

#include "driver/annual.h"
#include "driver/loop.h"
#include "driver/setup.h"
#include "io/stop.h"
#include "state/context.h"

namespace tarno {

int run_program(RunContext& ctx) {
    int status = kExitNormal;
    try {
        run_setup(ctx);
        run_years(ctx);
        end_of_run(ctx);
    } catch (const Stop& s) {
        status = s.status();
        ctx.console.flush();
        if (!s.message().empty()) std::fprintf(stderr, "tarno: %s\n", s.message().c_str());
    } catch (const std::exception& e) {
        // A fault of the program itself: the run still ends in order.
        status = kExitInternal;
        ctx.console.flush();
        std::fprintf(stderr, "tarno: internal error: %s\n", e.what());
    }
    ctx.console.finish();
    std::string unwritten = ctx.files.close_all();
    if (!unwritten.empty() && status == kExitNormal) {
        // Records still buffered at the end could not be written (a full
        // disk, say): the run must not look like a success.
        std::fprintf(stderr, "tarno: cannot write file %s\n", unwritten.c_str());
        status = kExitIoMessage;
    }
    return status;
}

}  // namespace tarno
