// Formatting speed of a typical report row: ten G10.4 fields a record, the
// layout parsed once. Target: at least 2 million fields per second.
#include <benchmark/benchmark.h>

#include <string>

#include "io/format.h"

namespace {

const tarno::io::Layout kRow{"(T2,I4,4X,10G10.4)"};

void BM_ReportRowG10_4(benchmark::State& state) {
    std::string out;
    out.reserve(256);
    double v[10];
    for (int i = 0; i < 10; ++i) v[i] = 0.0137 * (i + 1) * (i % 3 == 0 ? 1000.0 : 1.0) - (i == 4 ? 5e-7 : 0.0);
    int day = 0;
    for (auto _ : state) {
        out.clear();
        ++day;
        const tarno::io::Item items[] = {day, v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7], v[8], v[9]};
        tarno::io::format_to(out, kRow, items);
        benchmark::DoNotOptimize(out.data());
        v[day % 10] += 0.001;
    }
    state.SetItemsProcessed(state.iterations() * 10);  // fields
}
BENCHMARK(BM_ReportRowG10_4);

}  // namespace
