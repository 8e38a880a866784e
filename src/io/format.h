// Output layouts: records written through a list of edit descriptors, as
// "(T2,I4,T10,I6,T27,F7.4,T35,'(',F4.3,')')" or "(3A,7(F10.3,A),9(G12.5,A))".
//
// A Layout is declared once (usually at namespace scope) and parsed on its
// first use; a malformed layout is a fault of the program and throws
// std::logic_error at that use. Every Layout registers itself so that a test
// can parse all layouts the program holds.
//
// Rules of writing:
//  - each write starts a new record; literals, '/', nX and Tn are processed
//    until a data descriptor finds no item left, or the layout ends;
//  - when items remain at the end of the layout, a new record starts and the
//    layout resumes at its last top-level group (with that group's repeat
//    count), or at its start when it has no group;
//  - a value too wide for its field prints as w asterisks;
//  - Aw right-aligns a shorter text and keeps the leftmost w characters of a
//    longer one; A alone writes the item's own length; texts are bytes;
//  - nX writes its blanks when processed; Tn only moves the position;
//  - F, E, D, G and I print as the Fortran run-time of gfortran prints them
//    (D writes the letter D in a two-digit exponent; G decides between its
//    fixed and exponent forms in the precision of the item);
//  - every record ends with a line feed.
#pragma once
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "io/text.h"

namespace tarno::io {

// One value to write: an integer, a real or a text. A float is held as the
// double of the same value and marked single: free format then shows 9
// digits, and G editing takes single-precision bounds for its choice of form.
struct Item {
    enum class Kind { Int, Real, Str } kind;
    std::int64_t i = 0;
    double d = 0.0;
    std::string_view s;
    bool single = false;  // a single-precision real

    Item(int v) : kind(Kind::Int), i(v) {}                      // NOLINT
    Item(long v) : kind(Kind::Int), i(v) {}                     // NOLINT
    Item(long long v) : kind(Kind::Int), i(v) {}                // NOLINT
    Item(unsigned v) : kind(Kind::Int), i(v) {}                 // NOLINT
    Item(unsigned long v) : kind(Kind::Int), i(static_cast<std::int64_t>(v)) {}  // NOLINT
    Item(double v) : kind(Kind::Real), d(v) {}                  // NOLINT
    Item(float v) : kind(Kind::Real), d(static_cast<double>(v)), single(true) {}  // NOLINT
    Item(const char* v) : kind(Kind::Str), s(v) {}              // NOLINT
    Item(std::string_view v) : kind(Kind::Str), s(v) {}         // NOLINT
    Item(const std::string& v) : kind(Kind::Str), s(v) {}       // NOLINT
    template <int N>
    Item(const Text<N>& v) : kind(Kind::Str), s(v.view()) {}    // NOLINT
};

struct ParsedLayout;  // private to the implementation

class Layout {
public:
    explicit Layout(const char* source);
    ~Layout();
    Layout(const Layout&) = delete;
    Layout& operator=(const Layout&) = delete;

    const char* source() const { return source_; }
    // Parses on first call; throws std::logic_error when malformed.
    const ParsedLayout& parsed() const;

    // Every Layout constructed so far, in construction order.
    static const std::vector<const Layout*>& all();

private:
    static std::vector<const Layout*>& registry();
    const char* source_;
    mutable std::unique_ptr<ParsedLayout> parsed_;
};

// Appends the records of one write to `out` (each ending in '\n').
void format_to(std::string& out, const Layout& layout, std::span<const Item> items);
std::string format(const Layout& layout, std::span<const Item> items);
std::string format(const Layout& layout, std::initializer_list<Item> items);

// A free-format (list-directed) record, as gfortran writes it: begins with
// one blank; with no values it is one blank. Ends with '\n'.
std::string list_directed(std::initializer_list<Item> items);
std::string list_directed(std::span<const Item> items);

// Single edit descriptors, for tests and for callers that build a field by hand.
std::string edit_I(std::int64_t v, int w);
std::string edit_F(double v, int w, int d);
std::string edit_E(double v, int w, int d);
std::string edit_G(double v, int w, int d);
std::string edit_G(float v, int w, int d);  // a single-precision value

}  // namespace tarno::io
