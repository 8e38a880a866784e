// The error box in which the program reports a fault: a blank and 110
// asterisks, twice; one or two empty records; "E R R O R" from column 51;
// one empty record; the message lines indented by 10 (or 5) blanks; two empty
// records; a blank and 110 asterisks.
#pragma once
#include <span>
#include <string>

namespace tarno::io {

std::string error_box(std::span<const std::string> lines, int empty_before = 1, int indent = 10);
std::string error_box(std::initializer_list<std::string> lines, int empty_before = 1, int indent = 10);

}  // namespace tarno::io
