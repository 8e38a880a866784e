#include "input/frame.h"

#include <utility>
#include <vector>

#include "io/error_box.h"
#include "io/stop.h"
#include "state/context.h"
#include "state/input_stop.h"

namespace tarno::input {

void end_input(int status, std::string fault) { throw InputStatusEnd{status, std::move(fault)}; }

const io::ReadResult& judge(const io::ReadResult& r, FaultRule rule) {
    if (r.status == io::ReadStatus::Ok) return r;
    const bool bad = r.status == io::ReadStatus::Bad;
    switch (bad ? rule.bad : rule.end) {
    case Fault::Status:
        end_input(bad ? kInputUnreadable : kInputEarlyEnd, r.message());
    case Fault::Message:
        io::stop_on_read_fault(r);
    case Fault::Tolerate:
        break;
    }
    return r;
}

io::ReadResult read_free(RunContext& ctx, int unit, std::span<const io::Target> targets,
                         FaultRule rule) {
    io::ReadResult r = io::read_free(ctx.files, unit, targets);
    judge(r, rule);
    return r;
}

io::ReadResult read_free(RunContext& ctx, int unit, std::initializer_list<io::Target> targets,
                         FaultRule rule) {
    return read_free(ctx, unit, std::span<const io::Target>(targets.begin(), targets.size()), rule);
}

io::ReadResult read_record(RunContext& ctx, int unit, std::span<const Field> fields, FaultRule rule,
                           bool needed) {
    std::vector<io::Target> targets;
    targets.reserve(fields.size());
    for (const Field& f : fields) targets.push_back(f.target);
    io::ReadResult r = read_free(ctx, unit, std::span<const io::Target>(targets), rule);
    if (needed && r.ok()) require_given(ctx, unit, r, fields);
    return r;
}

io::ReadResult read_record(RunContext& ctx, int unit, std::initializer_list<Field> fields, FaultRule rule,
                           bool needed) {
    return read_record(ctx, unit, std::span<const Field>(fields.begin(), fields.size()), rule, needed);
}

void require_given(RunContext& ctx, int unit, const io::ReadResult& r, std::span<const Field> fields) {
    for (std::size_t k = 0; k < fields.size(); ++k) {
        const int t = static_cast<int>(k) + 1;
        if (r.given(t)) continue;
        const Field& f = fields[k];
        not_given_stop(ctx, unit, r, t, f.what(), f.domain ? f.domain->text() : std::string());
    }
}

io::ReadResult read_fixed(RunContext& ctx, int unit, const io::Layout& layout,
                          std::span<const io::Target> targets, FaultRule rule) {
    io::ReadResult r = io::read_fixed(ctx.files, unit, layout, targets);
    judge(r, rule);
    return r;
}

io::ReadResult read_fixed(RunContext& ctx, int unit, const io::Layout& layout,
                          std::initializer_list<io::Target> targets, FaultRule rule) {
    return read_fixed(ctx, unit, layout,
                      std::span<const io::Target>(targets.begin(), targets.size()), rule);
}

io::ReadResult skip_record(RunContext& ctx, int unit, FaultRule rule) {
    return read_free(ctx, unit, std::span<const io::Target>{}, rule);
}

void skip_records(RunContext& ctx, int unit, int n, FaultRule rule) {
    for (int k = 0; k < n; ++k) skip_record(ctx, unit, rule);
}

namespace {
const io::Layout KD_LIMIT_LINE{
    "(' NUMBER OF KD-VALUES OF ',I5,' IS GREATER THAN NCMPTS VALUE OF ',I5)"};
}  // namespace

void check_kd_horizon_count(RunContext& ctx) {
    if (ctx.PEST.NUM_KD_HORIZONS > NCMPTS) {
        limit_stop(ctx, KD_LIMIT_LINE, {ctx.PEST.NUM_KD_HORIZONS, NCMPTS});
    }
}

bool new_input_version(const Text<15>& version) {
    return version == "TARNO400" || version == "TARNO401" || version == "TARNO400TILLAGE";
}

void limit_stop(RunContext& ctx, std::initializer_list<std::string> lines) {
    const std::span<const std::string> all(lines.begin(), lines.size());
    input_stop(ctx, all, see_echo(all), kReaderBox);
}

void limit_stop(RunContext& ctx, const io::Layout& layout, std::initializer_list<io::Item> items) {
    const std::vector<std::string> lines = io::record_lines(io::format(layout, items));
    input_stop(ctx, lines, see_echo(lines), kReaderBox);
}

}  // namespace tarno::input

namespace tarno {

int IWERT(std::string_view code) {
    std::size_t n = code.size();
    while (n > 0 && code[n - 1] == ' ') --n;
    int value = -1;
    if (n == 1 && code[0] >= '0' && code[0] <= '5') value = code[0] - '0';
    return value;
}

}  // namespace tarno
