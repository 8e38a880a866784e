// The check of a value against its domain and the box of a value outside it.
#include "input/domain.h"

#include <cmath>
#include <vector>

#include "input/frame.h"
#include "io/error_box.h"
#include "state/context.h"
#include "state/input_stop.h"

namespace tarno::input {

namespace {

// Builds the name the error box shows. It gives "FIELD(i,j)" when the second index is nonzero and
// "FIELD(i)" when only the first is nonzero. Because the second index is tested first, (0,3) still
// prints as "(0,3)", while a lone index of 0 prints the bare name.
std::string name_of(const Domain& d, int index, int index2) {
    std::string s = d.field;
    if (index2 != 0) return s + "(" + std::to_string(index) + "," + std::to_string(index2) + ")";
    if (index != 0) return s + "(" + std::to_string(index) + ")";
    return s;
}

}  // namespace

// Applies the same naming rule as name_of, here to the field's own name and indices.
std::string Field::what() const {
    std::string s = name;
    if (index2 != 0) return s + "(" + std::to_string(index) + "," + std::to_string(index2) + ")";
    if (index != 0) return s + "(" + std::to_string(index) + ")";
    return s;
}

// Three wordings. With both bounds at kHugeValue it prints the full range. With only the upper
// bound huge it prints the lower bound, as "ABOVE" when open or "AT LEAST" when closed. Otherwise
// it prints both bounds, with an open lower bound worded as "ABOVE lo AND AT MOST hi".
std::string Domain::text() const {
    if (lo == -kHugeValue && hi == kHugeValue) return "-1.0E+15 TO 1.0E+15";
    if (hi == kHugeValue) return (lo_open ? "ABOVE " : "AT LEAST ") + value_text(lo) + " (AND AT MOST 1.0E+15)";
    return (lo_open ? "ABOVE " + value_text(lo) + " AND AT MOST " : value_text(lo) + " TO ") + value_text(hi);
}

namespace {

// Each stop carries two texts: upper-case box lines and one lower-case sentence. Only the
// non-console form points to ECHO.TRN in that sentence and uses kReaderBox rather than
// kControlReaderBox.
[[noreturn]] void stop_with_box(RunContext& ctx, bool console, const std::string& what, double value,
                                const std::string& where, const std::string& domain) {
    const std::string said =
        "value " + value_text(value) + " of " + what + " in " + where + " lies outside its domain (" + domain + ")";
    input_stop(ctx,
               {"VALUE " + value_text(value) + " OF " + what + " IN " + where, "LIES OUTSIDE ITS DOMAIN: " + domain},
               console ? said : said + "; see ECHO.TRN", console ? kControlReaderBox : kReaderBox);
}

}  // namespace

void domain_stop(RunContext& ctx, const std::string& what, double value, const std::string& where,
                 const std::string& domain) {
    stop_with_box(ctx, false, what, value, where, domain);
}

// The record cited is the unit's current record number, so this check must run right after the
// read it checks.
void check_on_console(RunContext& ctx, int unit, const Domain& d, double value) {
    if (d.holds(value)) return;
    stop_with_box(ctx, true, d.field, value,
                  "RECORD " + std::to_string(ctx.files.record_number(unit)) + " OF FILE " + ctx.files.name(unit),
                  d.text());
}

// The caller supplies the line number, for values whose record is no longer the unit's current
// one.
void check_on_line(RunContext& ctx, int unit, long line, const Domain& d, double value) {
    if (d.holds(value)) return;
    domain_stop(ctx, d.field, value, "RECORD " + std::to_string(line) + " OF FILE " + ctx.files.name(unit), d.text());
}

void check(RunContext& ctx, int unit, const Domain& d, double value, int index, int index2) {
    if (d.holds(value)) return;
    domain_stop(ctx, name_of(d, index, index2), value,
                "RECORD " + std::to_string(ctx.files.record_number(unit)) + " OF FILE " + ctx.files.name(unit),
                d.text());
}

// Passing 0 as the second index makes the name show only the first index, or none when that is 0
// too.
void check(RunContext& ctx, int unit, const Domain& d, double value, int index) {
    check(ctx, unit, d, value, index, 0);
}

// The first box line gets the "WHAT WAS NOT READ: " prefix; an empty why list still yields that
// line alone. The closing line names the domain only when its text is non-empty.
void not_read_stop(RunContext& ctx, const std::string& what, std::initializer_list<std::string> why,
                   const std::string& why_said, const std::string& domain) {
    std::vector<std::string> lines(why);
    if (lines.empty()) lines.emplace_back();
    lines.front() = what + " WAS NOT READ: " + lines.front();
    lines.push_back(domain.empty() ? std::string("IT MUST BE GIVEN") : "IT MUST BE GIVEN WITHIN ITS DOMAIN: " + domain);
    input_stop(ctx, lines,
               what + " was not read: " + why_said +
                   (domain.empty() ? std::string("; it must be given")
                                   : "; it must be given within its domain (" + domain + ")") +
                   "; see ECHO.TRN",
               kReaderBox);
}

// An in-domain value passes even if the read never set it. Only an out-of-domain value decides
// between a domain box (value given) and a not-read box.
void check_read(RunContext& ctx, int unit, const io::ReadResult& r, int target, const Domain& d, double value,
                int index, int index2) {
    if (d.holds(value)) return;
    if (r.given(target)) {
        check(ctx, unit, d, value, index, index2);
        return;
    }
    not_given_stop(ctx, unit, r, target, name_of(d, index, index2), d.text());
}

// The causes are tested in this order: a null value the read reached, a slash that cut the record,
// the end of the file, and finally an unreadable field.
void not_given_stop(RunContext& ctx, int unit, const io::ReadResult& r, int target, const std::string& what,
                    const std::string& domain) {
    const std::string record = std::to_string(r.record);
    const std::string file = ctx.files.name(unit);
    if (r.reached(target)) {
        // Reached, yet not given: a null value, on the last line that holds
        // a value of the record (a read that met the end of the file may
        // have read empty lines after it).
        const std::string line = r.status == io::ReadStatus::End ? std::to_string(r.value_line) : record;
        const std::string value = std::to_string(target);
        not_read_stop(ctx, what, {"RECORD " + line + " OF FILE " + file + " LEAVES VALUE " + value + " EMPTY"},
                      "record " + line + " of file " + file + " leaves value " + value + " empty", domain);
    }
    if (r.ok()) {
        const std::string before = std::to_string(r.cut);
        not_read_stop(ctx, what, {"RECORD " + record + " OF FILE " + file + " ENDS WITH A SLASH BEFORE VALUE " + before},
                      "record " + record + " of file " + file + " ends with a slash before value " + before,
                      domain);
    }
    const std::string from = std::to_string(r.item);
    if (r.status == io::ReadStatus::End) {
        not_read_stop(ctx, what, {"FILE " + file + " ENDS BEFORE VALUE " + from + " OF THE READ AT RECORD " + record},
                      "file " + file + " ends before value " + from + " of the read at record " + record, domain);
    }
    // The text that stopped the read, cut to a length a box line can hold.
    const std::string field = io::quoted(r.field.size() > 40 ? r.field.substr(0, 37) + "..." : r.field);
    not_read_stop(ctx, what,
                  {"RECORD " + record + " OF FILE " + file + " IS UNREADABLE FROM VALUE " + from + " (" + field +
                   ") ON"},
                  "record " + record + " of file " + file + " is unreadable from value " + from + " (" + field +
                      ") on",
                  domain);
}

// For a value no record supplied: the file is named as plain text, and the name carries at most
// one index.
void check_unread(RunContext& ctx, std::string_view file, const Domain& d, double value, int index) {
    if (d.holds(value)) return;
    not_read_stop(ctx, name_of(d, index, 0), {"NO RECORD OF FILE " + std::string(file) + " GIVES IT"},
                  "no record of file " + std::string(file) + " gives it", d.text());
}

}  // namespace tarno::input
