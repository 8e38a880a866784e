// The program: runs one simulation in the working directory.
#include <cstdio>
#include <exception>

#include "driver/run.h"
#include "io/stop.h"
#include "state/context.h"

int main() {
    auto ctx = tarno::make_context();
    return tarno::run_program(*ctx);
}
