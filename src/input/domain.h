// Domains of the input values: the range in which the model's formulas give
// a result for a value. Each input file has its table of domains beside its
// reader (scenario_domains.h, substance_domains.h, catalogue_domains.h, the
// weather record's in the driver); a reader checks each value right after
// reading it, and a value outside its domain stops the run with an error box
// in the echo file naming the file, the record, the field and the domain
// (exit status 1), and the same on standard error. A value the run needs
// that no record gave (a tolerated record's read stopped before it, a slash
// ended the record before it, or no record holds it) is named as not read,
// not by the value it kept.
//
// Every domain is bounded: besides its own limits a value lies within
// +-kHugeValue, so that products of two values and their single-precision
// copies stay finite, and a positive value is at least kTinyValue, so that
// its reciprocal does. Marker values a reader gives a meaning (-99, -999) are
// judged by the reader before the domain, or lie inside it.
#pragma once
#include <initializer_list>
#include <limits>
#include <string>
#include <string_view>

#include "io/error_box.h"
#include "io/read.h"

namespace tarno {
struct RunContext;
}

namespace tarno::input {

inline constexpr double kHugeValue = 1.0e15;
inline constexpr double kTinyValue = 1.0e-15;

struct Domain {
    const char* field;
    double lo, hi;
    bool lo_open = false;  // the value must be above lo (not equal)
    bool hi_open = false;

    bool holds(double v) const {
        if (!(v >= lo && v <= hi)) return false;  // NaN fails here
        if (lo_open && v == lo) return false;
        if (hi_open && v == hi) return false;
        return true;
    }
    // The domain as the error box names it, e.g. "0 TO 1".
    std::string text() const;
};

// Positive lengths, masses and densities.
constexpr Domain positive(const char* f) { return {f, kTinyValue, kHugeValue}; }
// Lengths and depths [cm] at most kLongestLength (10 km), so that a count
// of compartments down to them fits an integer.
inline constexpr double kLongestLength = 1.0e6;
constexpr Domain length(const char* f) { return {f, kTinyValue, kLongestLength}; }
constexpr Domain depth(const char* f) { return {f, 0.0, kLongestLength}; }
// Amounts, rates and coefficients.
constexpr Domain non_negative(const char* f) { return {f, 0.0, kHugeValue}; }
// A share given as a fraction or in percent.
constexpr Domain fraction(const char* f) { return {f, 0.0, 1.0}; }
constexpr Domain percent(const char* f) { return {f, 0.0, 100.0}; }
// Any value the formulas take, within the bound of every value.
constexpr Domain finite(const char* f) { return {f, -kHugeValue, kHugeValue}; }
constexpr Domain between(const char* f, double lo, double hi) { return {f, lo, hi}; }
constexpr Domain above(const char* f, double lo) { return {f, lo, kHugeValue, true, false}; }

// A value as the boxes print it (seven significant digits).
using io::value_text;

// What a value of a free-format record takes when the record does not give
// it: nothing, the run stops naming it as not read (Stop); what it held
// before the read, its initial value or what an earlier record gave (Keep);
// a value of the record's own (Take); or, for a value the record may give in
// either of two places, nothing as long as the other place gives it
// (GivenBy, the other value's place from 1).
struct Missing {
    enum class Kind { Stop, Keep, Take, GivenBy };
    Kind kind = Kind::Stop;
    double value = 0.0;
    int other = 0;
};
inline constexpr Missing kStop{};
inline constexpr Missing kKeep{Missing::Kind::Keep};
constexpr Missing take(double v) { return {Missing::Kind::Take, v}; }
constexpr Missing given_by(int t) { return {Missing::Kind::GivenBy, 0.0, t}; }

// One value of a free-format record: where the read stores it, its name
// (with the indices of an array element) and domain for the box of a value
// the record does not give, and what it takes then. A value without a
// domain (a flag, a count, a text) is named alone.
//
// A record leaves a value out with a slash before it or a null value in its
// place; `left_out` says what it takes then. A record that tolerates an
// unreadable value loses the values from that one on; `unreadable` says what
// each value of such a record takes: Stop, Keep and GivenBy act on a value
// lost so, Take acts on every value of the record, also one read before the
// fault.
struct Field {
    io::Target target;
    const char* name;
    const Domain* domain = nullptr;
    int index = 0;
    int index2 = 0;
    Missing left_out{};
    Missing unreadable{};

    Field(io::Target t, const Domain& d, int i = 0, int j = 0)
        : target(t), name(d.field), domain(&d), index(i), index2(j) {}
    Field(io::Target t, const char* n, int i = 0, int j = 0) : target(t), name(n), index(i), index2(j) {}

    // What the value takes when the record leaves it out and when the
    // record holds an unreadable value.
    Field& otherwise(Missing m) {
        left_out = m;
        unreadable = m;
        return *this;
    }
    // What the value takes when the record holds an unreadable value.
    Field& on_unreadable(Missing m) {
        unreadable = m;
        return *this;
    }

    // The name as the boxes give it: "KD(1,2)".
    std::string what() const;
};

// Checks a value read last from `unit` (the record is the one last read);
// `index` names the element of an array field (0: none, -1 for the second
// index of a two-index field is not used).
void check(RunContext& ctx, int unit, const Domain& d, double value, int index = 0);
void check(RunContext& ctx, int unit, const Domain& d, double value, int index, int index2);
// Checks a value of the record whose last value stands on line `line` of
// `unit` (a read that went on over empty lines to the end of the file has
// read past it).
void check_on_line(RunContext& ctx, int unit, long line, const Domain& d, double value);
// Checks a value of a record whose values may be left out (a record that
// tolerates an unreadable value and gives defaults): `r` is the outcome of the
// record's read and `target` the value's place (from 1) among its targets. A
// value the record did not give (the unreadable one and those after it, those
// after a slash that ends the record, a null value) keeps what it held before
// the read, its default; when that lies outside the domain, the box names the
// value as not read, not by the value it kept.
void check_read(RunContext& ctx, int unit, const io::ReadResult& r, int target, const Domain& d, double value,
                int index = 0, int index2 = 0);
// Stops with the box of target `target` (from 1) of the read `r` of `unit`,
// which the record did not give: the box says why (an unreadable value, the
// end of the file, a slash that ends the record, a null value). `what` names
// the value; `domain` is the range a given value must lie in (empty: none).
[[noreturn]] void not_given_stop(RunContext& ctx, int unit, const io::ReadResult& r, int target,
                                 const std::string& what, const std::string& domain);
// Checks a value the run uses although no record of the file `file` gives it;
// outside its domain it is named as not read.
void check_unread(RunContext& ctx, std::string_view file, const Domain& d, double value, int index = 0);

// Stops with the box of a value the run needs that the input does not give:
// `what` names the value, `why` (upper case, the box's lines) and `why_said`
// (for standard error) say why it was not read, `domain` is the range a
// given value must lie in (empty for a value of any value, a flag or a
// count).
[[noreturn]] void not_read_stop(RunContext& ctx, const std::string& what, std::initializer_list<std::string> why,
                                const std::string& why_said, const std::string& domain);

// Stops with the domain box: `what` names the value ("CORE_DEPTH",
// "FIELD_CAPACITY(2)"), `where` its place ("RECORD 12 OF FILE x.scn"),
// `domain` the range it must lie in.
[[noreturn]] void domain_stop(RunContext& ctx, const std::string& what, double value, const std::string& where,
                              const std::string& domain);
// The same for a value of the run control file, read before the echo file is
// open: the box goes to the console.
void check_on_console(RunContext& ctx, int unit, const Domain& d, double value);

}  // namespace tarno::input
