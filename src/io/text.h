// Fixed-length, blank-padded texts. A comparison with a keyword is over the
// full length of the field: the keyword is padded with blanks (or is unequal
// when it is longer).
#pragma once
#include <algorithm>
#include <array>
#include <cstddef>
#include <string>
#include <string_view>

namespace tarno {

template <int N>
struct Text {
    std::array<char, N> c;

    Text() { c.fill(' '); }
    Text(std::string_view s) { assign(s); }  // NOLINT: texts are assigned from literals everywhere

    // Keeps the leading N characters of a longer text; pads a shorter one.
    void assign(std::string_view s) {
        std::size_t n = std::min<std::size_t>(s.size(), N);
        std::copy_n(s.data(), n, c.data());
        std::fill(c.begin() + n, c.end(), ' ');
    }
    Text& operator=(std::string_view s) { assign(s); return *this; }

    static constexpr int size() { return N; }
    std::string_view view() const { return {c.data(), static_cast<std::size_t>(N)}; }
    std::string str() const { return std::string(view()); }
    // Without trailing blanks.
    std::string_view trimmed() const {
        std::size_t n = N;
        while (n > 0 && c[n - 1] == ' ') --n;
        return {c.data(), n};
    }
    bool blank() const { return trimmed().empty(); }
    char& operator[](int i) { return c[i]; }
    char operator[](int i) const { return c[i]; }

    bool operator==(std::string_view s) const {
        if (s.size() > static_cast<std::size_t>(N)) return false;
        for (std::size_t i = 0; i < static_cast<std::size_t>(N); ++i) {
            char o = i < s.size() ? s[i] : ' ';
            if (c[i] != o) return false;
        }
        return true;
    }
    template <int M>
    bool operator==(const Text<M>& o) const { return *this == o.view(); }
};

}  // namespace tarno
