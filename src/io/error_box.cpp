// The error box writer.
#include "io/error_box.h"

#include <cstdio>
#include <string_view>
#include <vector>

#include "io/console.h"

namespace tarno::io {

// Each line is escaped first, so the widths fit_to_box measures are those of the text as shown.
std::string error_box(std::span<const std::string> lines, int empty_before, int indent) {
    std::vector<std::string> shown;
    shown.reserve(lines.size());
    for (const std::string& l : lines) shown.push_back(escape_message(l));
    // One blank and 110 asterisks: the frame's 111 columns.
    const std::string stars = " " + std::string(110, '*') + "\n";
    std::string s = stars + stars;
    s.append(static_cast<std::size_t>(empty_before), '\n');
    s += std::string(50, ' ') + "E R R O R\n\n";
    // Lines are fitted to 111 - indent columns, so that with the indent added each one stays
    // within the frame.
    for (const std::string& l : fit_to_box(shown, indent))
        s += std::string(static_cast<std::size_t>(indent), ' ') + l + "\n";
    s += "\n\n";
    s += stars;
    return s;
}

std::string error_box(std::initializer_list<std::string> lines, int empty_before, int indent) {
    return error_box(std::span<const std::string>(lines.begin(), lines.size()), empty_before, indent);
}

// A final '\n' adds no empty line: "a\n\nb" gives "a", "", "b", while "a\n" gives only "a".
std::vector<std::string> record_lines(std::string_view records) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < records.size()) {
        std::size_t end = records.find('\n', start);
        if (end == std::string_view::npos) end = records.size();
        lines.emplace_back(records.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}

std::vector<std::string> fit_to_box(std::span<const std::string> lines, int indent) {
    const std::size_t width = static_cast<std::size_t>(111 - indent);
    std::vector<std::string> out;
    for (const std::string& line : lines) {
        std::string_view rest = line;
        while (rest.size() > width) {
            // This is the last blank at or before index width, so the piece before it has at most
            // width characters.
            const std::size_t blank = rest.rfind(' ', width);
            // A blank only at index 0 counts as none, since breaking there would give an empty
            // line.
            if (blank == std::string_view::npos || blank == 0) {
                // A UTF-8 character stays whole: the cut goes back from a
                // continuation byte to its lead byte.
                std::size_t cut = width;
                while (cut > 1 && (static_cast<unsigned char>(rest[cut]) & 0xC0) == 0x80) --cut;
                // A byte shown escaped (\xNN) stays whole.
                for (std::size_t k = 1; k <= 3; ++k) {
                    // A backslash-x within the last three bytes before the cut, with its two hex
                    // digits present, moves the cut to before the backslash, so \xNN goes whole to
                    // the next line.
                    if (rest[cut - k] == '\\' && rest[cut - k + 1] == 'x' && cut - k + 4 <= rest.size()) {
                        cut -= k;
                        break;
                    }
                }
                out.emplace_back(rest.substr(0, cut));
                rest.remove_prefix(cut);
                continue;
            }
            // The blanks before the break are dropped from this line, and the break blank from the
            // next.
            out.emplace_back(rest.substr(0, rest.find_last_not_of(' ', blank) + 1));
            rest.remove_prefix(blank + 1);
        }
        out.emplace_back(rest);
    }
    return out;
}

namespace {
// Appends a line without its leading and trailing blanks, one blank apart
// from what stands before; a blank line adds nothing.
void append_trimmed(std::string& s, std::string_view line) {
    const std::size_t first = line.find_first_not_of(' ');
    if (first == std::string_view::npos) return;
    if (!s.empty()) s += ' ';
    s += line.substr(first, line.find_last_not_of(' ') - first + 1);
}
}  // namespace

std::string value_text(double v) {
    char buf[40];
    // For example, 1234567.8 gives "1234568" and 0.00001 gives "1E-05".
    std::snprintf(buf, sizeof buf, "%.7G", v);
    return buf;
}

// For example, "  a  " and "b" give "a b"; blank lines add nothing.
std::string one_line(std::span<const std::string> lines) {
    std::string s;
    for (const std::string& l : lines) append_trimmed(s, l);
    return s;
}

std::string one_line(std::initializer_list<std::string> lines) {
    return one_line(std::span<const std::string>(lines.begin(), lines.size()));
}

}  // namespace tarno::io
