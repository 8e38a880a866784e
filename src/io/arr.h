// Arrays indexed as the model indexes them: each dimension has its own lower
// and upper bound (1-based, or 0-based where a field has an element 0).
// Bounds are checked in every build: an index out of range stops the run
// with a message instead of reading or writing memory it does not own.
#pragma once
#include <array>
#include <cstddef>
#include <string>

#include "io/stop.h"

namespace tarno {

[[noreturn]] void index_out_of_range(long index, long lo, long hi);

namespace detail {
inline std::size_t checked(long i, long lo, long hi) {
    if (i < lo || i > hi) [[unlikely]] index_out_of_range(i, lo, hi);
    return static_cast<std::size_t>(i - lo);
}
}  // namespace detail

template <typename T, long Lo, long Hi>
struct Arr {
    static constexpr long lo = Lo, hi = Hi;
    static constexpr std::size_t n = static_cast<std::size_t>(Hi - Lo + 1);
    std::array<T, n> a{};

    T& operator()(long i) { return a[detail::checked(i, Lo, Hi)]; }
    const T& operator()(long i) const { return a[detail::checked(i, Lo, Hi)]; }
    void fill(const T& v) { a.fill(v); }
    T* data() { return a.data(); }
    const T* data() const { return a.data(); }
};

template <typename T, long Lo1, long Hi1, long Lo2, long Hi2>
struct Arr2 {
    static constexpr long lo1 = Lo1, hi1 = Hi1, lo2 = Lo2, hi2 = Hi2;
    static constexpr std::size_t n1 = static_cast<std::size_t>(Hi1 - Lo1 + 1);
    static constexpr std::size_t n2 = static_cast<std::size_t>(Hi2 - Lo2 + 1);
    std::array<T, n1 * n2> a{};

    T& operator()(long i, long j) {
        return a[detail::checked(i, Lo1, Hi1) * n2 + detail::checked(j, Lo2, Hi2)];
    }
    const T& operator()(long i, long j) const {
        return a[detail::checked(i, Lo1, Hi1) * n2 + detail::checked(j, Lo2, Hi2)];
    }
    void fill(const T& v) { a.fill(v); }
};

template <typename T, long Lo1, long Hi1, long Lo2, long Hi2, long Lo3, long Hi3>
struct Arr3 {
    static constexpr std::size_t n1 = static_cast<std::size_t>(Hi1 - Lo1 + 1);
    static constexpr std::size_t n2 = static_cast<std::size_t>(Hi2 - Lo2 + 1);
    static constexpr std::size_t n3 = static_cast<std::size_t>(Hi3 - Lo3 + 1);
    std::array<T, n1 * n2 * n3> a{};

    T& operator()(long i, long j, long k) {
        return a[(detail::checked(i, Lo1, Hi1) * n2 + detail::checked(j, Lo2, Hi2)) * n3 +
                 detail::checked(k, Lo3, Hi3)];
    }
    const T& operator()(long i, long j, long k) const {
        return a[(detail::checked(i, Lo1, Hi1) * n2 + detail::checked(j, Lo2, Hi2)) * n3 +
                 detail::checked(k, Lo3, Hi3)];
    }
    void fill(const T& v) { a.fill(v); }
};

}  // namespace tarno
