// The program: runs one simulation in the working directory.
#include <cstdio>
#include <exception>

#include "driver/context.h"
#include "driver/run.h"
#include "io/stop.h"

int main() {
    auto ctx = tarno::make_context();
    return tarno::run_program(*ctx);
}
