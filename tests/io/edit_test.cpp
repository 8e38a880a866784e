// Edit descriptors and layouts against the strings the Fortran run-time of
// gfortran writes for the same values.
#include <gtest/gtest.h>

#include <limits>
#include <string>

#include "io/error_box.h"
#include "io/format.h"

namespace tarno::io {
namespace {

// Quiet NaN is used in the F, G and E rows. Every such row expects "NaN" right-justified once the
// width is at least 3, and stars below that, as F2.0 gives "**".
const double kNaN = std::numeric_limits<double>::quiet_NaN();
// The sign decides the spelling. F8.0 of +Inf gives "Infinity", but -Inf gives "    -Inf" because
// "-Infinity" needs nine columns. F3.0 of -Inf is all stars because "-Inf" needs four.
const double kInf = std::numeric_limits<double>::infinity();

// One row of the table: the descriptor letter, width and digit count, the value to edit, and the
// exact text expected back.
struct FieldCase {
    // The letter is 'I', 'F', 'E' or 'G'. The switch below treats any letter other than 'I', 'F'
    // or 'E' as G.
    char kind;
    int w, d;
    double v;
    // This is compared as a std::string with the result, so any extra or missing blank fails the
    // row.
    const char* want;
};

// Magnitudes, both G boundaries (0.099995 and 9999.5 for G10.4), zero and
// -0.0, negative values rounding to zero, ties on exact binary values
// (0.125, 2.5), three-digit exponents,
// asterisks, NaN and infinities.
const FieldCase kFields[] = {
    {'G', 10, 4, 0e0, " 0.000    "},
    {'G', 10, 4, -0e0, "-0.000    "},
    {'G', 10, 4, 0.5e0, "0.5000    "},
    {'G', 10, 4, -0.5e0, "-.5000    "},
    {'G', 10, 4, 123.456e0, " 123.5    "},
    {'G', 10, 4, 9999.5e0, "0.1000E+05"},
    {'G', 10, 4, 9999.4e0, " 9999.    "},
    {'G', 10, 4, 99999.5e0, "0.1000E+06"},
    {'G', 10, 4, 0.099995e0, "0.1000    "},
    {'G', 10, 4, 0.0999949e0, "0.9999E-01"},
    {'G', 10, 4, 1e-10, "0.1000E-09"},
    {'G', 10, 4, 1e100, "0.1000+101"},
    {'G', 10, 4, -1e100, "-.1000+101"},
    {'G', 10, 4, 1e-300, "0.1000-299"},
    {'G', 10, 4, 2.5e0, " 2.500    "},
    {'G', 10, 4, 0.125e0, "0.1250    "},
    {'G', 12, 5, 0e0, "  0.0000    "},
    {'G', 12, 5, -0e0, " -0.0000    "},
    {'G', 12, 5, 0.5e0, " 0.50000    "},
    {'G', 12, 5, -0.5e0, "-0.50000    "},
    {'G', 12, 5, 123.456e0, "  123.46    "},
    {'G', 12, 5, 9999.5e0, "  9999.5    "},
    {'G', 12, 5, 9999.4e0, "  9999.4    "},
    {'G', 12, 5, 99999.5e0, " 0.10000E+06"},
    {'G', 12, 5, 0.099995e0, " 0.99995E-01"},
    {'G', 12, 5, 0.0999949e0, " 0.99995E-01"},
    {'G', 12, 5, 1e-10, " 0.10000E-09"},
    {'G', 12, 5, 1e100, " 0.10000+101"},
    {'G', 12, 5, -1e100, "-0.10000+101"},
    {'G', 12, 5, 1e-300, " 0.10000-299"},
    {'G', 12, 5, 2.5e0, "  2.5000    "},
    {'G', 12, 5, 0.125e0, " 0.12500    "},
    {'G', 9, 4, -0e0, "-.000    "},
    {'G', 9, 4, -9999.4e0, "*********"},
    {'G', 9, 4, 123.4e0, "123.4    "},
    {'G', 9, 4, -0.5e0, "*********"},
    // Values on the bounds between two fixed-form ranges: the run-time
    // compares with bounds computed in double precision, so the double
    // nearest 9.9995 takes the wider range although it lies below 9.9995,
    // while 9.995 in G9.3 stays in the narrower one.
    {'G', 10, 4, 9.9995e0, " 10.00    "},
    {'G', 10, 4, 9.9994999999999976e0, " 9.999    "},
    {'G', 9, 3, 9.995e0, " 9.99    "},
    {'G', 9, 2, 0.995e0, "  1.0    "},
    {'G', 9, 2, -0.995e0, " -1.0    "},
    {'G', 12, 5, 99.9995e0, "  100.00    "},
    {'G', 12, 5, 0.999995e0, "  1.0000    "},
    {'G', 11, 5, 9999.949999999999e0, " 10000.    "},
    {'G', 5, 1, 0e0, "*****"},
    {'G', 6, 1, 0e0, "0.    "},
    {'F', 10, 3, 0e0, "     0.000"},
    {'F', 10, 3, -0e0, "    -0.000"},
    {'F', 10, 3, 0.5e0, "     0.500"},
    {'F', 10, 3, -0.5e0, "    -0.500"},
    {'F', 10, 3, -0.001e0, "    -0.001"},
    {'F', 10, 3, 0.0005e0, "     0.001"},
    {'F', 10, 3, 0.0025e0, "     0.003"},
    {'F', 10, 3, 2.675e0, "     2.675"},
    {'F', 10, 3, 0.125e0, "     0.125"},
    {'F', 10, 3, 0.375e0, "     0.375"},
    {'F', 10, 3, 2.5e0, "     2.500"},
    {'F', 10, 3, 3.5e0, "     3.500"},
    {'F', 10, 3, -999.95e0, "  -999.950"},
    {'F', 10, 3, 1e20, "**********"},
    {'F', 10, 3, 12345678.9e0, "**********"},
    {'F', 4, 2, 0.5e0, "0.50"},
    {'F', 4, 2, -0.5e0, "-.50"},
    {'F', 4, 2, -0e0, "-.00"},
    {'F', 4, 2, 1e0, "1.00"},
    {'F', 4, 2, 9.999e0, "****"},
    {'F', 3, 2, 0e0, ".00"},
    {'F', 3, 2, -0e0, "***"},
    {'F', 3, 2, 0.5e0, ".50"},
    {'F', 6, 0, 0.5e0, "    0."},
    {'F', 6, 0, 1.5e0, "    2."},
    {'F', 6, 0, 2.5e0, "    2."},
    {'F', 6, 0, -0.4e0, "   -0."},
    {'F', 6, 0, 0e0, "    0."},
    {'F', 1, 0, 0.4e0, "*"},
    {'F', 1, 0, 3e0, "*"},
    {'F', 5, 2, -0.001e0, "-0.00"},
    {'F', 5, 2, -0.004e0, "-0.00"},
    {'F', 5, 2, 0.004e0, " 0.00"},
    {'F', 5, 2, -0.005e0, "-0.01"},
    {'F', 5, 2, 0.015e0, " 0.01"},
    {'E', 10, 4, 0e0, "0.0000E+00"},
    {'E', 10, 4, -0e0, "-.0000E+00"},
    {'E', 10, 4, 1234.5e0, "0.1234E+04"},
    {'E', 10, 4, -1234.5e0, "-.1234E+04"},
    {'E', 10, 4, 9.9996e0, "0.1000E+02"},
    {'E', 10, 4, 0.99996e-5, "0.1000E-04"},
    {'E', 10, 4, 1e99, "0.1000+100"},
    {'E', 10, 4, 1e100, "0.1000+101"},
    {'E', 10, 4, 1e-100, "0.1000E-99"},
    {'E', 10, 4, -1e-300, "-.1000-299"},
    {'E', 10, 4, 1.5e300, "0.1500+301"},
    {'E', 10, 4, 0.125e0, "0.1250E+00"},
    {'E', 12, 4, 0e0, "  0.0000E+00"},
    {'E', 12, 4, -0e0, " -0.0000E+00"},
    {'E', 12, 4, 1234.5e0, "  0.1234E+04"},
    {'E', 12, 4, -1234.5e0, " -0.1234E+04"},
    {'E', 12, 4, 9.9996e0, "  0.1000E+02"},
    {'E', 12, 4, 0.99996e-5, "  0.1000E-04"},
    {'E', 12, 4, 1e99, "  0.1000+100"},
    {'E', 12, 4, 1e100, "  0.1000+101"},
    {'E', 12, 4, 1e-100, "  0.1000E-99"},
    {'E', 12, 4, -1e-300, " -0.1000-299"},
    {'E', 12, 4, 1.5e300, "  0.1500+301"},
    {'E', 12, 4, 0.125e0, "  0.1250E+00"},
    {'E', 9, 4, 1234.5e0, ".1234E+04"},
    {'E', 9, 4, -1234.5e0, "*********"},
    {'E', 9, 4, 1e100, ".1000+101"},
    {'I', 2, 0, 0, " 0"},
    {'I', 2, 0, -1, "-1"},
    {'I', 2, 0, 99, "99"},
    {'I', 2, 0, -99, "**"},
    {'I', 2, 0, 100, "**"},
    {'I', 2, 0, 1234, "**"},
    {'I', 2, 0, -12345, "**"},
    {'I', 5, 0, 0, "    0"},
    {'I', 5, 0, -1, "   -1"},
    {'I', 5, 0, 99, "   99"},
    {'I', 5, 0, -99, "  -99"},
    {'I', 5, 0, 100, "  100"},
    {'I', 5, 0, 1234, " 1234"},
    {'I', 5, 0, -12345, "*****"},
    {'F', 2, 0, kNaN, "**"},
    {'F', 2, 0, kInf, "**"},
    {'F', 2, 0, -kInf, "**"},
    {'F', 3, 0, kNaN, "NaN"},
    {'F', 3, 0, kInf, "Inf"},
    {'F', 3, 0, -kInf, "***"},
    {'F', 4, 0, kNaN, " NaN"},
    {'F', 4, 0, kInf, " Inf"},
    {'F', 4, 0, -kInf, "-Inf"},
    {'F', 8, 0, kNaN, "     NaN"},
    {'F', 8, 0, kInf, "Infinity"},
    {'F', 8, 0, -kInf, "    -Inf"},
    {'F', 9, 0, kNaN, "      NaN"},
    {'F', 9, 0, kInf, " Infinity"},
    {'F', 9, 0, -kInf, "-Infinity"},
    {'G', 12, 5, kNaN, "         NaN"},
    {'E', 12, 5, kNaN, "         NaN"},
    {'G', 12, 5, kInf, "    Infinity"},
    {'E', 12, 5, kInf, "    Infinity"},
    {'G', 12, 5, -kInf, "   -Infinity"},
    {'E', 12, 5, -kInf, "   -Infinity"},
};

// Each row is sent to the edit function its letter selects. A mismatch names the field, such as
// "G10.4 of 9999.5".
TEST(EditDescriptor, MatchesGfortran) {
    for (const FieldCase& c : kFields) {
        std::string got;
        switch (c.kind) {
            // The cast truncates toward zero, which is exact for these whole values. For example,
            // -12345 in I5 needs six columns, so the row expects "*****".
            case 'I': got = edit_I(static_cast<std::int64_t>(c.v), c.w); break;
            case 'F': got = edit_F(c.v, c.w, c.d); break;
            case 'E': got = edit_E(c.v, c.w, c.d); break;
            // This takes the 'G' rows and any letter not matched above.
            default: got = edit_G(c.v, c.w, c.d); break;
        }
        // EXPECT_EQ goes on after a mismatch, so one run lists every failing row rather than
        // stopping at the first.
        EXPECT_EQ(got, c.want) << c.kind << c.w << '.' << c.d << " of " << c.v;
    }
}

// A single-precision value meets single-precision bounds in G editing: at
// the lower bound (0.095 in G9.1), inside the fixed range (0.95 in G10.1,
// 99.95 in G11.3) and with seven digits. Its double twin, the same binary
// value, keeps the double bounds.
struct SingleCase {
    // Passed as a float, this value reaches the float overload of edit_G, which applies
    // single-precision bounds.
    float v;
    int w, d;
    // This is the text from the float overload. For example, 0.95f in G10.1 takes the fixed range
    // and gives "1.". Its twin, 0.949999988... as a double, gives "0.9".
    const char* single;
    // This is the text expected when the same binary value is edited as a double.
    const char* twin;
};
// The last three rows (9.9995f, 999.5f, 0.0f) expect the same text from both overloads. They check
// that the float bounds only change values near a bound.
const SingleCase kSingles[] = {
    {0.95f, 10, 1, "    1.    ", "   0.9    "},
    {-0.95f, 9, 1, "  -1.    ", " -0.9    "},
    {0.095f, 9, 1, "  0.1    ", "  0.9E-01"},
    {99.95f, 11, 3, "   100.    ", "   99.9    "},
    {0.099999994f, 15, 7, "  0.1000000    ", "  0.9999999E-01"},
    {9.9995f, 10, 4, " 10.00    ", " 10.00    "},
    {999.5f, 10, 3, " 0.100E+04", " 0.100E+04"},
    {0.0f, 10, 3, "  0.00    ", "  0.00    "},
};

TEST(EditDescriptor, SinglePrecisionGMatchesGfortran) {
    for (const SingleCase& c : kSingles) {
        // c.v is a float here, so overload resolution picks the float edit_G.
        EXPECT_EQ(edit_G(c.v, c.w, c.d), c.single) << "G" << c.w << '.' << c.d << " of " << c.v;
        // Widening float to double is exact, so any difference from the line above comes only from
        // the bounds chosen, not from the value.
        EXPECT_EQ(edit_G(static_cast<double>(c.v), c.w, c.d), c.twin) << "G" << c.w << '.' << c.d << " of " << c.v;
    }
    // Through a layout: a float item is edited as a single-precision value.
    const Layout g{"(G10.1,G10.1)"};
    // Both items hold the same binary value, but the float item is edited with single bounds ("
    // 1.    ") and the double with double bounds ("   0.9    "). The two fields are joined and the
    // record ends with a newline.
    EXPECT_EQ(format(g, {0.95f, static_cast<double>(0.95f)}), "    1.       0.9    \n");
}

}  // namespace
}  // namespace tarno::io
