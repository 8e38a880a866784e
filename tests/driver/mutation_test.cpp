// Seeded mutation of the inputs (fixed seed, a few seconds): the record
// readers on mutated records, and whole one-year runs of the example on
// mutated input files. No crash, no sanitizer report, no hang, no internal
// fault, and a run that ends with status 0 has no non-finite value in its
// reports.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "driver/example_copy.h"
#include "io/read.h"
#include "io/stop.h"

namespace tarno::testing {
namespace {

// Deterministic draws (mt19937 is the same everywhere; the distributions of
// the standard library are not).
struct Draw {
    std::mt19937 rng;
    explicit Draw(std::uint32_t seed) : rng(seed) {}
    std::size_t below(std::size_t n) { return n == 0 ? 0 : rng() % n; }
    template <typename T>
    const T& pick(const std::vector<T>& v) { return v[below(v.size())]; }
};

const std::vector<std::string> kValues = {"-999", "0",      "-1",     "1e300", "1e-300", "99999",  "x",
                                          "",     "1,5",    "-0",     "2.5",   "100",    "-99",    "20",
                                          "1e38", "*",      "'",      "/",     "3*1.5",  "24",     "1e15"};

// One mutation of a text: a token replaced by a special value, a record
// dropped or doubled, a byte changed, a control byte inserted.
std::string mutate(const std::string& text, Draw& d) {
    if (text.empty()) return text;
    std::string t = text;
    switch (d.below(5)) {
        case 0: {  // replace a blank-delimited token
            for (int tries = 0; tries < 20; ++tries) {
                std::size_t at = d.below(t.size());
                if (t[at] == ' ' || t[at] == '\n') continue;
                std::size_t b = at, e = at;
                while (b > 0 && t[b - 1] != ' ' && t[b - 1] != '\n') --b;
                while (e < t.size() && t[e] != ' ' && t[e] != '\n') ++e;
                t.replace(b, e - b, d.pick(kValues));
                return t;
            }
            return t;
        }
        case 1: {  // drop a record
            std::size_t at = t.find('\n', d.below(t.size()));
            if (at == std::string::npos) return t;
            std::size_t next = t.find('\n', at + 1);
            t.erase(at, (next == std::string::npos ? t.size() : next) - at);
            return t;
        }
        case 2: {  // double a record
            std::size_t at = t.rfind('\n', d.below(t.size()));
            std::size_t b = at == std::string::npos ? 0 : at + 1;
            std::size_t e = t.find('\n', b);
            if (e == std::string::npos) return t;
            t.insert(b, t.substr(b, e - b + 1));
            return t;
        }
        case 3:  // change a byte
            t[d.below(t.size())] = static_cast<char>("0123456789.-+eE ,"[d.below(17)]);
            return t;
        default:  // insert a control byte
            t.insert(d.below(t.size()), 1, static_cast<char>(d.below(32)));
            return t;
    }
}

TEST(Mutation, RecordReadersTakeAnyRecord) {
    Draw d(20);
    const io::Layout fixed{"(1X,3(I2),7F10.0,6X,I4)"};
    const std::string base = "  1 175     0.154     0.007       1.3       0.2       2.6      98.0      1506         0";
    const std::string free_base = "0.70  0.45  3  30.0  1  3  1.00  0.60  TARNO401";
    for (int n = 0; n < 20000; ++n) {
        std::string rec = base, rec2 = free_base;
        for (int k = 1 + static_cast<int>(d.below(3)); k > 0; --k) {
            rec = mutate(rec, d);
            rec2 = mutate(rec2, d);
        }
        int i[4] = {};
        double x[7] = {};
        Text<15> text;
        const std::vector<std::string> records{rec};
        io::ReadResult r = io::read_fixed(records, fixed, {i[0], i[1], i[2], x[0], x[1], x[2], x[3], x[4], x[5], x[6], i[3]});
        if (r.ok()) {
            for (double v : x) EXPECT_TRUE(std::isfinite(v)) << rec;
        }
        // The scenario record in fixed columns; the second record stands by
        // for a layout that would go on. A read that succeeds gives finite
        // numbers; one that fails names the first record and a numeric item.
        const std::vector<std::string> records2{rec2, rec2};
        for (double& v : x) v = 0.0;
        io::ReadResult r2 = io::read_fixed(records2, io::Layout{"(2F6.0,I3,F6.0,2I3,2F6.0,A15)"},
                                           {x[0], x[1], i[0], x[2], i[1], i[2], x[3], x[4], text});
        if (r2.ok()) {
            for (double v : x) EXPECT_TRUE(std::isfinite(v)) << rec2;
        } else {
            EXPECT_EQ(r2.record, 1) << rec2;
            EXPECT_TRUE(r2.item >= 1 && r2.item <= 8) << rec2;
        }
    }
}

TEST(Mutation, WholeRunsOfAMutatedExample) {
    Draw d(20);
    const std::vector<std::string> files = {"EXAMPLE.SCN", "EXAMPLE.PSM", "HAUDE.DAT", "TARNO.INP",
                                            "weather/Y1975.MET"};
    const int runs = 16;
    for (int n = 0; n < runs; ++n) {
        const ExampleCopy c(1);
        const std::string name = d.pick(files);
        std::string text = c.file(name);
        for (int k = 1 + static_cast<int>(d.below(2)); k > 0; --k) text = mutate(text, d);
        ExampleCopy::write(c.dir() / name, text);
        const ProgramOutcome o = c.run();
        SCOPED_TRACE("run " + std::to_string(n) + ", " + name + ", status " + std::to_string(o.status));
        // Normal end, error box, message, early weather end; never an
        // internal fault, a signal or a time-out.
        EXPECT_TRUE(o.status >= 0 && o.status <= 3) << o.err;
        EXPECT_EQ(o.err.find("Sanitizer"), std::string::npos) << o.err;
        EXPECT_EQ(o.err.find("runtime error"), std::string::npos) << o.err;
        if (o.status == kExitNormal) {
            for (const auto& report : report_files())
                EXPECT_EQ(first_bad_field(c.file(report), false), "") << report;
        }
        if (::testing::Test::HasFailure()) {
            ExampleCopy::write("/tmp/tarno-mutation-failed." + std::to_string(n), name + "\n" + text);
            break;
        }
    }
}

}  // namespace
}  // namespace tarno::testing
