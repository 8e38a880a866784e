// The console: the first character of each record is carriage control. And
// the escapes that keep input bytes from acting on a terminal or hiding in a
// message.
#include "io/console.h"

#include <iostream>

#include "io/utf8.h"

namespace tarno::io {

namespace {
bool control_byte(char c) {
    const unsigned char u = static_cast<unsigned char>(c);
    return (u < 32 && c != '\t') || u == 127;
}

void append_escaped(std::string& out, char c) {
    static constexpr char kHex[] = "0123456789abcdef";
    const unsigned char u = static_cast<unsigned char>(c);
    out += "\\x";
    out.push_back(kHex[u >> 4]);
    out.push_back(kHex[u & 15]);
}

}  // namespace

std::string escape_controls(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        if (control_byte(c))
            append_escaped(out, c);
        else
            out.push_back(c);
    }
    return out;
}

std::string escape_message(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        const unsigned char u = static_cast<unsigned char>(text[i]);
        if (u >= 32 && u < 127) {
            out.push_back(text[i++]);
            continue;
        }
        std::size_t n = 1;
        bool shown = false;
        if (u > 127) {
            if (const std::size_t len = utf8_sequence(text, i); len > 0) {
                n = len;
                shown = !shows_as_nothing(utf8_code_point(text, i, len));
            }
        }
        if (shown) {
            out.append(text.substr(i, n));
        } else {
            for (std::size_t k = 0; k < n; ++k) append_escaped(out, text[i + k]);
        }
        i += n;
    }
    return out;
}

Console::Console() : out_(&std::cout) {}
Console::Console(std::ostream& out) : out_(&out) {}

void Console::write(std::string_view records) {
    std::size_t i = 0;
    bool progress = false;
    while (i < records.size()) {
        std::size_t e = records.find('\n', i);
        if (e == std::string_view::npos) e = records.size();
        std::string_view rec = records.substr(i, e - i);
        char control = rec.empty() ? ' ' : rec[0];
        std::string_view text = rec.empty() ? rec : rec.substr(1);
        progress = control == '+';
        if (control == '+') {
            // Back to the start of the current line, which is written over.
            out_->put('\r');
        } else if (line_open_) {
            out_->put('\n');
        }
        bool plain = true;
        for (char c : text) plain = plain && !control_byte(c);
        if (plain) {
            out_->write(text.data(), static_cast<std::streamsize>(text.size()));
        } else {
            const std::string shown = escape_controls(text);
            out_->write(shown.data(), static_cast<std::streamsize>(shown.size()));
        }
        line_open_ = true;
        i = e + 1;
    }
    // A line that is written over (the progress of the run) is shown at
    // once; other lines go out with it or at the end.
    if (progress) out_->flush();
}

void Console::flush() { out_->flush(); }

void Console::finish() {
    if (line_open_) out_->put('\n');
    line_open_ = false;
    out_->flush();
}

}  // namespace tarno::io
