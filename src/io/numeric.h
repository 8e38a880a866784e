// Numeric helpers shared by every subsystem: single-precision rounding, the
// single-precision constants the model uses in double arithmetic, a
// truncating conversion to integer without undefined behaviour, and the
// zero test on the high-order word of a double.
#pragma once
#include <cmath>
#include <cstdint>
#include <cstring>

namespace tarno {

// Rounds a double to single precision and widens it back.
inline double sp(double x) { return static_cast<double>(static_cast<float>(x)); }

// True when x lies beyond the single-precision range: its magnitude rounds
// above the largest float (at or above 2^128 - 2^103), infinities included.
// Converting such a double to float is undefined, and a single-precision
// field would print it as Infinity. NaN is not beyond the range.
inline bool beyond_single(double x) { return std::fabs(x) >= 0x1.ffffffp+127; }

// Single-precision constants held as doubles.
inline const double SP_0_9 = static_cast<double>(0.9f);        // 0.8999999761581421
inline const double SP_1E_20 = static_cast<double>(1.0e-20f);  // 9.999999682655225E-21
inline const double SP_1E_4 = static_cast<double>(1.0e-4f);    // 9.999999747378752E-05
inline const double SP_1_24 = static_cast<double>(1.0f / 24.0f);  // 0.0416666679084301
inline const double SP_0_001 = static_cast<double>(0.001f);
inline const double SP_4_2 = static_cast<double>(4.2f);
inline const double SP_0_6 = static_cast<double>(0.6f);
inline const double SP_273_15 = static_cast<double>(273.15f);  // absolute zero offset, 273.1499938964844
inline const double SP_8_3143 = static_cast<double>(8.3143f);  // gas constant, 8.314299583435059
inline const double SP_1E_10 = static_cast<double>(1.0e-10f);

// Truncates towards zero. NaN, infinities and values outside the 32-bit
// range stop the run with a message naming `what`.
int trunc_int(double x, const char* what);

// True when the high-order 32-bit word without the sign bit is 0: +0, -0 and
// the smallest denormals.
inline bool counts_as_zero(double x) {
    std::uint64_t bits;
    std::memcpy(&bits, &x, sizeof bits);
    return ((bits >> 32) & 0x7fffffffu) == 0;
}

}  // namespace tarno
