// The console: records whose first character is carriage control, not shown.
// A blank (or '1') starts a new line; '+' rewrites the current line. Records
// go to standard output (or to the stream a test gives), control bytes
// inside a record escaped.
#pragma once
#include <iosfwd>
#include <string>
#include <string_view>

namespace tarno::io {

// The text with each control byte (below 32 except the tab, and 127) shown
// as \xNN, so that bytes of an input file cannot act on a terminal.
std::string escape_controls(std::string_view text);

class Console {
public:
    Console();                       // standard output
    explicit Console(std::ostream& out);
    // Writes records (text ending in '\n', as format() returns it).
    void write(std::string_view records);
    // Ends the current line, if any; called when the run ends.
    void finish();
    // Shows what was written so far (before a message on standard error).
    void flush();

private:
    std::ostream* out_;
    bool line_open_ = false;
};

}  // namespace tarno::io
