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
// as \xNN, so that bytes of an input file cannot act on a terminal. The
// console's records (titles keep their tabs as written).
std::string escape_controls(std::string_view text);

// The text as a message shows it (the "tarno:" line, warnings, error boxes),
// so that what the user reads is what the file holds: \xNN for every
// control byte (the tab included, and 127), for every byte above 127 that
// is not part of a valid UTF-8 sequence, and for each byte of a character
// that shows as a blank or as nothing or that a terminal acts on (the C1
// controls, the no-break and other spaces, the soft hyphen, zero-width
// characters, direction marks, the byte-order mark). Every other UTF-8
// character shows as itself.
std::string escape_message(std::string_view text);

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
