// Characters of several bytes in UTF-8, as editors write letters beyond
// ASCII: a record counts bytes, the eye counts characters.
#pragma once
#include <cstddef>
#include <string_view>

namespace tarno::io {

// The length (2 to 4) of the valid UTF-8 sequence that begins at s[i]: a
// lead byte C2 to F4 followed by its continuation bytes, overlong forms,
// surrogates and code points above U+10FFFF excluded. 0 where none begins
// (an ASCII byte, a stray continuation byte, a Latin-1 letter).
inline std::size_t utf8_sequence(std::string_view s, std::size_t i) {
    if (i >= s.size()) return 0;
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
    const unsigned char c = byte(i);
    std::size_t n;
    unsigned char lo = 0x80, hi = 0xBF;  // the range of the first continuation byte
    if (c >= 0xC2 && c <= 0xDF) {
        n = 2;
    } else if (c >= 0xE0 && c <= 0xEF) {
        n = 3;
        if (c == 0xE0) lo = 0xA0;
        if (c == 0xED) hi = 0x9F;
    } else if (c >= 0xF0 && c <= 0xF4) {
        n = 4;
        if (c == 0xF0) lo = 0x90;
        if (c == 0xF4) hi = 0x8F;
    } else {
        return 0;
    }
    if (i + n > s.size()) return 0;
    if (byte(i + 1) < lo || byte(i + 1) > hi) return 0;
    for (std::size_t k = 2; k < n; ++k)
        if (byte(i + k) < 0x80 || byte(i + k) > 0xBF) return 0;
    return n;
}

// The length of the character at s[i] when it shows as a blank or as
// nothing (a no-break space, one of the wide or narrow spaces, a zero-width
// space or joiner, a byte-order mark); 0 for any other.
inline std::size_t blank_like(std::string_view s, std::size_t i) {
    const std::size_t n = utf8_sequence(s, i);
    if (n == 0) return 0;
    unsigned long cp = static_cast<unsigned char>(s[i]) & (n == 2 ? 0x1Fu : n == 3 ? 0x0Fu : 0x07u);
    for (std::size_t k = 1; k < n; ++k) cp = (cp << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3Fu);
    const bool blank = cp == 0xA0 || cp == 0x1680 || (cp >= 0x2000 && cp <= 0x200D) || cp == 0x202F ||
                       cp == 0x205F || cp == 0x2060 || cp == 0x3000 || cp == 0xFEFF;
    return blank ? n : 0;
}

}  // namespace tarno::io
