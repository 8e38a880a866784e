// The check of a value against its domain and the box of a value outside it.
#include "input/domain.h"

#include <cmath>
#include <cstdio>

#include "input/frame.h"
#include "io/error_box.h"
#include "io/stop.h"
#include "state/context.h"

namespace tarno::input {

namespace {

std::string number(double v) {
    char buf[40];
    std::snprintf(buf, sizeof buf, "%.7G", v);
    return buf;
}

std::string name_of(const Domain& d, int index, int index2) {
    std::string s = d.field;
    if (index2 != 0) return s + "(" + std::to_string(index) + "," + std::to_string(index2) + ")";
    if (index != 0) return s + "(" + std::to_string(index) + ")";
    return s;
}

}  // namespace

std::string Domain::text() const {
    if (lo == -kHugeValue && hi == kHugeValue) return "-1.0E+15 TO 1.0E+15";
    if (hi == kHugeValue) return (lo_open ? "ABOVE " : "AT LEAST ") + number(lo) + " (AND AT MOST 1.0E+15)";
    return (lo_open ? "ABOVE " + number(lo) + " AND AT MOST " : number(lo) + " TO ") + number(hi);
}

namespace {

[[noreturn]] void stop_with_box(RunContext& ctx, bool console, const std::string& what, double value,
                                const std::string& where, const std::string& domain) {
    const std::string line1 = "VALUE " + number(value) + " OF " + what + " IN " + where;
    const std::string line2 = "LIES OUTSIDE ITS DOMAIN: " + domain;
    const std::string box = io::error_box({line1, line2}, 2, 10);
    if (console) {
        ctx.console.write(box);
        stop(kExitErrorBox, "value " + number(value) + " of " + what + " in " + where +
                                " lies outside its domain (" + domain + ")");
    }
    ctx.files.write(kEchoUnit, box);
    stop(kExitErrorBox, "value " + number(value) + " of " + what + " in " + where + " lies outside its domain (" +
                            domain + "); see ECHO.TRN");
}

}  // namespace

void domain_stop(RunContext& ctx, const std::string& what, double value, const std::string& where,
                 const std::string& domain) {
    stop_with_box(ctx, false, what, value, where, domain);
}

void check_on_console(RunContext& ctx, int unit, const Domain& d, double value) {
    if (d.holds(value)) return;
    stop_with_box(ctx, true, d.field, value,
                  "RECORD " + std::to_string(ctx.files.record_number(unit)) + " OF FILE " + ctx.files.name(unit),
                  d.text());
}

void check(RunContext& ctx, int unit, const Domain& d, double value, int index, int index2) {
    if (d.holds(value)) return;
    domain_stop(ctx, name_of(d, index, index2), value,
                "RECORD " + std::to_string(ctx.files.record_number(unit)) + " OF FILE " + ctx.files.name(unit),
                d.text());
}

void check(RunContext& ctx, int unit, const Domain& d, double value, int index) {
    check(ctx, unit, d, value, index, 0);
}

void check_unread(RunContext& ctx, std::string_view file, const Domain& d, double value, int index) {
    if (d.holds(value)) return;
    domain_stop(ctx, name_of(d, index, 0), value, "NO RECORD (NOT READ) OF FILE " + std::string(file), d.text());
}

}  // namespace tarno::input
