#include "driver/run.h"

#include <cstdio>
#include <cstring>
#include <exception>
#include <string>

#include "driver/annual.h"
#include "driver/loop.h"
#include "driver/setup.h"
#include "io/console.h"
#include "io/stop.h"
#include "state/context.h"

namespace tarno {

namespace {

// One line on standard error; bytes of the input that would act on a
// terminal or show as a blank or nothing are shown escaped.
void say(const std::string& message) {
    std::fprintf(stderr, "tarno: %s\n", io::escape_message(message).c_str());
}

// The one line that says why a run ends without success. Every stop
// carries it; a stop that came without one still gets a line, so that a
// script that logs standard error learns of every failed run. (Other lines,
// of runs that go on, begin with "warning:".)
void say_why(const Stop& s) {
    if (!s.message().empty())
        say(s.message());
    else if (s.status() != kExitNormal)
        say("the run stopped with exit status " + std::to_string(s.status()) +
            "; see the error box in ECHO.TRN or on the console");
}

}  // namespace

int run_program(RunContext& ctx) {
    int status = kExitNormal;
    try {
        run_setup(ctx);
        run_years(ctx);
        end_of_run(ctx);
    } catch (const Stop& s) {
        status = s.status();
        // The console is buffered: what it holds goes out before the message.
        ctx.console.flush();
        say_why(s);
    } catch (const std::exception& e) {
        // A fault of the program itself: the run still ends in order.
        status = kExitInternal;
        ctx.console.flush();
        say(std::string("internal error: ") + e.what());
    }
    ctx.console.finish();
    std::string unwritten = ctx.files.close_all();
    if (!unwritten.empty() && status == kExitNormal) {
        // Records still buffered at the end could not be written (a full
        // disk, say): the run must not look like a success.
        say("cannot write file \"" + unwritten + "\": " + std::strerror(ctx.files.close_error()));
        status = kExitIoMessage;
    }
    if (status == kExitNormal) {
        // The summary record says the run succeeded: it goes in last, only
        // after every other file has been written and closed.
        try {
            append_pending_summary(ctx);
        } catch (const Stop& s) {
            status = s.status();
            say_why(s);
        }
    }
    ctx.files.release_directory_lock();
    return status;
}

}  // namespace tarno
