// The error box writer.
#include "io/error_box.h"

#include <vector>

namespace tarno::io {

std::string error_box(std::span<const std::string> lines, int empty_before, int indent) {
    const std::string stars = " " + std::string(110, '*') + "\n";
    std::string s = stars + stars;
    s.append(static_cast<std::size_t>(empty_before), '\n');
    s += std::string(50, ' ') + "E R R O R\n\n";
    for (const std::string& l : lines) s += std::string(static_cast<std::size_t>(indent), ' ') + l + "\n";
    s += "\n\n";
    s += stars;
    return s;
}

std::string error_box(std::initializer_list<std::string> lines, int empty_before, int indent) {
    return error_box(std::span<const std::string>(lines.begin(), lines.size()), empty_before, indent);
}

std::string error_box(const Layout& message, std::initializer_list<Item> items, int empty_before, int indent) {
    const std::string text = format(message, items);
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        lines.emplace_back(text, start, end - start);
        start = end + 1;
    }
    return error_box(lines, empty_before, indent);
}

}  // namespace tarno::io
