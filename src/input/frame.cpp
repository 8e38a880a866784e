#include "input/frame.h"

#include <cstdio>
#include <stdexcept>
#include <utility>
#include <vector>

#include "io/console.h"
#include "io/error_box.h"
#include "io/stop.h"
#include "state/context.h"
#include "state/input_stop.h"

namespace tarno::input {

void end_input(int status, std::string fault) { throw InputStatusEnd{status, std::move(fault)}; }

void warn(RunContext& ctx, std::string_view text) {
    // The console's lines written so far go out before the warning.
    ctx.console.flush();
    const std::string line = "tarno: warning: " + io::escape_message(text) + "\n";
    std::fputs(line.c_str(), stderr);
}

std::string unreadable_value(const io::ReadResult& r, std::span<const Field> fields, std::string_view record) {
    std::string s = "unreadable value " + io::quoted(r.field) + " in record " + std::to_string(r.record) +
                    " of file \"" + r.file + "\" (value " + std::to_string(r.item) + " of the " + std::string(record);
    if (r.item >= 1 && static_cast<std::size_t>(r.item) <= fields.size())
        s += ", " + fields[static_cast<std::size_t>(r.item - 1)].what();
    return s + ")";
}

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

namespace {

// The free-format read itself; every record of the readers goes through
// read_record (or skip_record, which reads no values).
io::ReadResult read_free(RunContext& ctx, int unit, std::span<const io::Target> targets, FaultRule rule) {
    io::ReadResult r = io::read_free(ctx.files, unit, targets);
    judge(r, rule);
    return r;
}

// Stores the value a Take gives into the target.
void store(const io::Target& t, double v) {
    switch (t.kind) {
    case io::Target::Kind::Int:
        *t.i = static_cast<int>(v);
        break;
    case io::Target::Kind::Real:
        *t.d = v;
        break;
    case io::Target::Kind::Str:
        throw std::logic_error("a text value has no number to take");
    }
}

// The rule of one value that its record did not give.
void apply(RunContext& ctx, int unit, const io::ReadResult& r, const Field& f, int t, const Missing& m,
           bool needed) {
    switch (m.kind) {
    case Missing::Kind::Keep:
        return;
    case Missing::Kind::Take:
        store(f.target, m.value);
        return;
    case Missing::Kind::GivenBy:
        if (r.given(m.other)) return;
        break;
    case Missing::Kind::Stop:
        break;
    }
    if (needed) not_given_stop(ctx, unit, r, t, f.what(), f.domain ? f.domain->text() : std::string());
}

void judge_given(RunContext& ctx, int unit, const io::ReadResult& r, std::span<const Field> fields, bool needed) {
    const bool faulty = r.status == io::ReadStatus::Bad;
    for (std::size_t k = 0; k < fields.size(); ++k) {
        const int t = static_cast<int>(k) + 1;
        const Field& f = fields[k];
        if (faulty && f.unreadable.kind == Missing::Kind::Take) {
            store(f.target, f.unreadable.value);
            continue;
        }
        if (r.given(t)) continue;
        // Lost to the unreadable value (at or after it), or left out before
        // it by a slash or a null value.
        const bool lost = faulty && !r.reached(t);
        apply(ctx, unit, r, f, t, lost ? f.unreadable : f.left_out, needed);
    }
}

// What `rest` holds before its first item that begins with a slash: such a
// slash marks the rest of the line as a remark, as one inside a word (kg/ha)
// does not.
std::string_view before_remark_slash(std::string_view rest) {
    for (std::size_t i = 0; i < rest.size(); ++i) {
        const bool item_start = i == 0 || rest[i - 1] == ' ' || rest[i - 1] == '\t' || rest[i - 1] == ',';
        if (rest[i] == '/' && item_start) return rest.substr(0, i);
    }
    return rest;
}

// A record read complete (no slash, fault or end cut it) whose last line
// holds a number after its values: a value too many for the layout its
// input version selects, or a decimal comma that split a number in two. The
// reader passes it over with the rest of the line, as it always has; the
// user learns of it. Items after a slash are a remark the record marks as
// one, and a line read for a text alone is free text after its first word.
void warn_number_passed_over(RunContext& ctx, int unit, const io::ReadResult& r, std::span<const Field> fields) {
    if (!r.ok() || r.cut > 0 || r.rest.empty()) return;
    bool numbers = false;
    for (const Field& f : fields) numbers = numbers || f.target.kind != io::Target::Kind::Str;
    if (!numbers) return;
    const std::string_view item = io::number_item(before_remark_slash(r.rest));
    if (item.empty()) return;
    const std::string values =
        fields.size() == 1 ? "the value" : "the " + std::to_string(fields.size()) + " values";
    std::string text = "record " + std::to_string(r.value_line) + " of file \"" + ctx.files.name(unit) +
                       "\" holds the number " + io::quoted(item) + " after " + values +
                       " read from it: the rest of the line is passed over";
    if (r.decimal_comma)
        text += "; a comma between two digits in the record may be a decimal comma, which splits a number in two";
    warn(ctx, text);
}

}  // namespace

io::ReadResult read_record(RunContext& ctx, int unit, std::span<const Field> fields, FaultRule rule,
                           bool needed) {
    std::vector<io::Target> targets;
    targets.reserve(fields.size());
    for (const Field& f : fields) targets.push_back(f.target);
    io::ReadResult r = read_free(ctx, unit, std::span<const io::Target>(targets), rule);
    if (r.status != io::ReadStatus::End) judge_given(ctx, unit, r, fields, needed);
    warn_number_passed_over(ctx, unit, r, fields);
    return r;
}

io::ReadResult read_record(RunContext& ctx, int unit, std::initializer_list<Field> fields, FaultRule rule,
                           bool needed) {
    return read_record(ctx, unit, std::span<const Field>(fields.begin(), fields.size()), rule, needed);
}

void require_given(RunContext& ctx, int unit, const io::ReadResult& r, std::span<const Field> fields) {
    judge_given(ctx, unit, r, fields, true);
}

io::ReadResult read_fixed(RunContext& ctx, int unit, const io::Layout& layout,
                          std::span<const io::Target> targets, FaultRule rule, io::Columns columns) {
    io::ReadResult r = io::read_fixed(ctx.files, unit, layout, targets, columns);
    judge(r, rule);
    return r;
}

io::ReadResult read_fixed(RunContext& ctx, int unit, const io::Layout& layout,
                          std::initializer_list<io::Target> targets, FaultRule rule, io::Columns columns) {
    return read_fixed(ctx, unit, layout, std::span<const io::Target>(targets.begin(), targets.size()), rule,
                      columns);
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
