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

// The code point of the valid sequence of n bytes at s[i].
inline char32_t utf8_code_point(std::string_view s, std::size_t i, std::size_t n) {
    char32_t cp = static_cast<unsigned char>(s[i]) & (n == 2 ? 0x1Fu : n == 3 ? 0x0Fu : 0x07u);
    for (std::size_t k = 1; k < n; ++k) cp = (cp << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3Fu);
    return cp;
}

// A character that shows as a blank or as nothing, or that a terminal acts
// on: the C1 controls, the no-break space, the soft hyphen, the Ogham space
// mark, the spaces, zero-width characters and direction marks of U+2000 to
// U+200F, the separators, embeddings and narrow no-break space of U+2028 to
// U+202F, the medium space, word joiner, invisible operators and isolates of
// U+205F to U+206F, the ideographic space and the byte-order mark.
inline bool shows_as_nothing(char32_t cp) {
    return (cp >= 0x80 && cp <= 0xA0) || cp == 0xAD || cp == 0x1680 || (cp >= 0x2000 && cp <= 0x200F) ||
           (cp >= 0x2028 && cp <= 0x202F) || (cp >= 0x205F && cp <= 0x206F) || cp == 0x3000 || cp == 0xFEFF;
}

// The length of the valid UTF-8 character at s[i] when it shows as a blank
// or as nothing (above); 0 for any other.
inline std::size_t unseen_character(std::string_view s, std::size_t i) {
    const std::size_t n = utf8_sequence(s, i);
    return n > 0 && shows_as_nothing(utf8_code_point(s, i, n)) ? n : 0;
}

}  // namespace tarno::io
