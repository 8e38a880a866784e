// The program: runs one simulation in the working directory.
#include <csignal>
#include <cstdio>
#include <exception>

#include "driver/run.h"
#include "io/stop.h"
#include "state/context.h"

int main() {
    // A file that reaches the process's file-size limit fails its write
    // (EFBIG) and the run ends with the file system's message, instead of
    // being killed by the signal half-way through a record.
    std::signal(SIGXFSZ, SIG_IGN);
    auto ctx = tarno::make_context();
    return tarno::run_program(*ctx);
}
