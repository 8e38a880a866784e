// The error box in which the program reports a fault: a blank and 110
// asterisks, twice; one or two empty records; "E R R O R" from column 51;
// one empty record; the message lines indented by 10 (or 5) blanks; two empty
// records; a blank and 110 asterisks.
//
// Every box keeps within that frame of 111 columns: a message line shows
// escaped the bytes escape_message escapes (a value quoted from an input
// file may hold any byte) and, when it is then too long for the frame, goes
// on in the next line (fit_to_box). A box whose lines fit is written as its layout lays it
// out, byte for byte.
#pragma once
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace tarno::io {

std::string error_box(std::span<const std::string> lines, int empty_before = 1, int indent = 10);
std::string error_box(std::initializer_list<std::string> lines, int empty_before = 1, int indent = 10);

// The records that `records` holds (each ending in '\n', as format() writes
// them), as lines without their line ends.
std::vector<std::string> record_lines(std::string_view records);

// The message lines as a box with this indent holds them within its frame
// (111 columns): a longer line goes on in the next one, broken at its last
// blank within the width, or at the width where it has none (a long file
// name; before an escaped byte, \xNN, or a UTF-8 character that the width
// would cut).
std::vector<std::string> fit_to_box(std::span<const std::string> lines, int indent = 10);

// A value as the boxes print it: seven significant digits ("%.7G").
std::string value_text(double v);

// The message of a box in one line, for standard error: its lines with
// their blanks trimmed, joined by one blank.
std::string one_line(std::span<const std::string> lines);
std::string one_line(std::initializer_list<std::string> lines);

}  // namespace tarno::io
