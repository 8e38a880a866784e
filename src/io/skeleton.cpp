// Placeholder bodies of the record I/O layer until it is written.
#include <stdexcept>

#include "io/console.h"
#include "io/error_box.h"
#include "io/files.h"
#include "io/format.h"
#include "io/read.h"
#include <iostream>

namespace tarno::io {

struct ParsedLayout {};
struct Files::Channel {};

Layout::Layout(const char* source) : source_(source) {}
Layout::~Layout() = default;
const ParsedLayout& Layout::parsed() const { throw std::logic_error("layouts not built yet"); }
// Returns one function-local static vector, built on the first call and shared by every caller.
const std::vector<const Layout*>& Layout::all() { static std::vector<const Layout*> v; return v; }
void format_to(std::string&, const Layout&, std::span<const Item>) { throw std::logic_error("not built"); }
// Builds into a fresh string through format_to, so anything format_to throws propagates before a
// string is returned.
std::string format(const Layout& l, std::span<const Item> i) { std::string s; format_to(s, l, i); return s; }
// Views the list's items as a span without copying them and forwards to the span overload; the
// list lives until that call returns.
std::string format(const Layout& l, std::initializer_list<Item> i) { return format(l, std::span<const Item>(i.begin(), i.size())); }

Files::Files() = default;
Files::~Files() = default;
void Files::close_all() {}

Console::Console() : out_(&std::cout) {}
// Keeps only a pointer to `out`, so that stream must outlive the Console.
Console::Console(std::ostream& out) : out_(&out) {}
void Console::write(std::string_view) {}
void Console::finish() {}

}  // namespace tarno::io
