// The console: the first character of each record is carriage control. And
// the escapes that keep input bytes from acting on a terminal or hiding in a
// message.
#include "io/console.h"

#include <iostream>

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

// The length of the valid UTF-8 sequence that begins at text[i] (a byte
// above 127), with its code point in `cp`; 0 when none begins there. Strict:
// no overlong form, no surrogate, nothing above U+10FFFF, no sequence cut
// short.
std::size_t utf8_length(std::string_view text, std::size_t i, char32_t& cp) {
    const unsigned char lead = static_cast<unsigned char>(text[i]);
    std::size_t n = 0;
    unsigned char low = 0x80, high = 0xBF;  // the range of the second byte
    if (lead >= 0xC2 && lead <= 0xDF) {
        n = 2;
        cp = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        n = 3;
        cp = lead & 0x0F;
        if (lead == 0xE0) low = 0xA0;
        if (lead == 0xED) high = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        n = 4;
        cp = lead & 0x07;
        if (lead == 0xF0) low = 0x90;
        if (lead == 0xF4) high = 0x8F;
    } else {
        return 0;
    }
    if (n > text.size() - i) return 0;
    for (std::size_t k = 1; k < n; ++k) {
        const unsigned char c = static_cast<unsigned char>(text[i + k]);
        if (c < (k == 1 ? low : 0x80) || c > (k == 1 ? high : 0xBF)) return 0;
        cp = (cp << 6) | (c & 0x3F);
    }
    return n;
}

// A character that shows as a blank or as nothing, or that a terminal acts
// on: the C1 controls, the no-break space, the soft hyphen, the Ogham space
// mark, the spaces, zero-width characters and direction marks of U+2000 to
// U+200F, the separators, embeddings and narrow no-break space of U+2028 to
// U+202F, the medium space, word joiner, invisible operators and isolates of
// U+205F to U+206F, the ideographic space and the byte-order mark.
bool shows_as_nothing(char32_t cp) {
    return (cp >= 0x80 && cp <= 0xA0) || cp == 0xAD || cp == 0x1680 || (cp >= 0x2000 && cp <= 0x200F) ||
           (cp >= 0x2028 && cp <= 0x202F) || (cp >= 0x205F && cp <= 0x206F) || cp == 0x3000 || cp == 0xFEFF;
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
            char32_t cp = 0;
            if (const std::size_t len = utf8_length(text, i, cp); len > 0) {
                n = len;
                shown = !shows_as_nothing(cp);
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
