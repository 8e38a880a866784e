// A whole run of the example scenario (examples/), in-process: input, set-up,
// 26 simulated years and the reports, in a scratch copy of the example
// directory. Reports the time per compartment and simulated day.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <streambuf>
#include <string>

#include "driver/run.h"
#include "state/context.h"

namespace {

namespace fs = std::filesystem;

// The console of the runs goes nowhere.
class NullBuffer : public std::streambuf {
protected:
    int overflow(int c) override { return c; }
    std::streamsize xsputn(const char*, std::streamsize n) override { return n; }
};

// Simulated days of the example: the data records of its weather files (a
// title record each, then one record a day).
long example_days(const fs::path& dir) {
    long days = 0;
    for (const auto& e : fs::directory_iterator(dir / "weather")) {
        std::ifstream in(e.path());
        std::string line;
        long lines = 0;
        while (std::getline(in, line)) ++lines;
        days += lines - 1;
    }
    return days;
}

void BM_ExampleRun(benchmark::State& state) {
    const fs::path scratch = fs::temp_directory_path() / ("tarno-bench-" + std::to_string(::getpid()));
    fs::remove_all(scratch);
    fs::copy(TARNO_EXAMPLES, scratch, fs::copy_options::recursive);
    const fs::path home = fs::current_path();
    fs::current_path(scratch);
    NullBuffer nowhere;
    std::ostream console(&nowhere);
    int compartments = 0;
    for (auto _ : state) {
        auto ctx = tarno::make_context(console);
        const int status = tarno::run_program(*ctx);
        if (status != 0) {
            state.SkipWithError("the example run failed");
            break;
        }
        // The core's compartments as the echo lists them: the grid adds the
        // thin surface compartment to them.
        compartments = ctx->HYDR.NCOM2 - 1;
        benchmark::ClobberMemory();
    }
    const double cd = static_cast<double>(compartments) * static_cast<double>(example_days(scratch));
    fs::current_path(home);
    fs::remove_all(scratch);
    // Seconds per compartment-day (the inverted rate of compartment-days).
    state.counters["per_compartment_day"] =
        benchmark::Counter(cd * static_cast<double>(state.iterations()),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["compartment_days"] = cd;
}
BENCHMARK(BM_ExampleRun)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace
