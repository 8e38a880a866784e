// The fast paths of the record I/O against the general paths, over millions
// of random values with ties, boundaries and special values mixed in: where
// a fast path answers, its bytes (or value) must be those of the general path.
#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "io/fast_edit.h"
#include "io/format.h"
#include "io/layout_impl.h"
#include "io/read.h"

namespace tarno::io {
namespace {

// Doubles that exercise the rounding: random magnitudes, decimal values near
// the rounding point (n + 0.5) x 10^-d, exact binary ties, powers of ten and
// their neighbours, integers near 2^52, zeros, denormals and non-finite values.
class Values {
public:
    explicit Values(std::uint64_t seed) : rng_(seed) {}

    double next(int d) {
        std::uniform_int_distribution<int> kind(0, 9);
        double x = 0.0;
        switch (kind(rng_)) {
            case 0:
            case 1: {  // any magnitude from 1e-12 to 1e17
                std::uniform_real_distribution<double> m(1.0, 10.0);
                std::uniform_int_distribution<int> e(-12, 17);
                x = m(rng_) * std::pow(10.0, e(rng_));
                break;
            }
            case 2: {  // a decimal tie at d places, as the nearest double
                std::uniform_int_distribution<long long> n(0, 99999999);
                x = (static_cast<double>(n(rng_)) + 0.5) / std::pow(10.0, d);
                break;
            }
            case 3: {  // an exact binary tie or near one
                std::uniform_int_distribution<long long> n(0, 1 << 20);
                std::uniform_int_distribution<int> s(1, 12);
                x = std::ldexp(static_cast<double>(2 * n(rng_) + 1), -s(rng_));
                break;
            }
            case 4: {  // a neighbour of a value with few decimals
                std::uniform_int_distribution<long long> n(0, 999999);
                std::uniform_int_distribution<int> s(0, 8);
                std::uniform_int_distribution<int> step(-3, 3);
                x = static_cast<double>(n(rng_)) / std::pow(10.0, s(rng_));
                for (int k = step(rng_); k != 0; k += k > 0 ? -1 : 1)
                    x = std::nextafter(x, k > 0 ? 1e300 : -1e300);
                break;
            }
            case 5: {  // powers of ten, the G range bounds and their neighbours
                std::uniform_int_distribution<int> e(-6, 16);
                std::uniform_int_distribution<int> step(-2, 2);
                x = std::pow(10.0, e(rng_));
                if (rng_() % 2) x *= 1.0 - 0.5 / std::pow(10.0, d > 0 ? d : 1);
                for (int k = step(rng_); k != 0; k += k > 0 ? -1 : 1)
                    x = std::nextafter(x, k > 0 ? 1e300 : -1e300);
                break;
            }
            case 6: {  // integers near 2^52 and 2^53, scaled
                std::uniform_int_distribution<long long> n(-4096, 4096);
                x = (4503599627370496.0 * (1 + rng_() % 2) + static_cast<double>(n(rng_))) /
                    std::pow(10.0, rng_() % 17);
                break;
            }
            case 7: {  // small values and plain decimals
                std::uniform_real_distribution<double> u(0.0, 200.0);
                x = u(rng_);
                break;
            }
            case 8: {
                const double special[] = {0.0,
                                          -0.0,
                                          std::numeric_limits<double>::denorm_min(),
                                          std::numeric_limits<double>::min(),
                                          std::numeric_limits<double>::max(),
                                          std::numeric_limits<double>::infinity(),
                                          std::numeric_limits<double>::quiet_NaN(),
                                          0.5,
                                          0.05,
                                          9.9995,
                                          9.995,
                                          0.09999,
                                          99999.5,
                                          1e15,
                                          1e100};
                x = special[rng_() % std::size(special)];
                break;
            }
            default: {  // any bit pattern
                std::uint64_t bits = rng_();
                std::memcpy(&x, &bits, sizeof x);
                break;
            }
        }
        return (rng_() % 2) ? -x : x;
    }

    int pick(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng_); }
    std::mt19937_64& rng() { return rng_; }

private:
    std::mt19937_64 rng_;
};

TEST(FastEdit, FixedFieldsMatchTheGeneralPath) {
    Values v(20261214);
    long fast = 0;
    long ordinary = 0, ordinary_fast = 0;
    for (int n = 0; n < 1000000; ++n) {
        const int d = v.pick(0, 16);
        const int w = v.pick(1, 30);
        const double x = v.next(d);
        char a[64], b[64];
        std::memset(a, '#', sizeof a);
        std::memset(b, '#', sizeof b);
        put_F_general(a, x, w, d);
        if (fast_put_F(b, x, w, d)) {
            ++fast;
            ASSERT_EQ(std::string(a, 64), std::string(b, 64)) << "F" << w << "." << d << " of " << x;
        }
        if (std::fabs(x) > 1e-3 && std::fabs(x) < 1e6 && d <= 6) {
            ++ordinary;
            ordinary_fast += fast_put_F(b, x, w, d) ? 1 : 0;
        }
    }
    // The fast path takes most ordinary values (the values here include many
    // deliberate ties, which it declines).
    EXPECT_GT(ordinary_fast, ordinary * 3 / 4);
    EXPECT_GT(fast, 0);
}

TEST(FastEdit, GAndEFieldsMatchTheGeneralPath) {
    Values v(4711);
    long ordinary = 0, ordinary_fast = 0;
    long ordinary_e = 0, ordinary_e_fast = 0;
    for (int n = 0; n < 1000000; ++n) {
        const int d = v.pick(1, 16);
        const int w = v.pick(1, 30);
        const double x = v.next(d);
        char a[64], b[64];
        std::memset(a, '#', sizeof a);
        std::memset(b, '#', sizeof b);
        put_G_general(a, x, w, d);
        const bool fast = fast_put_G(b, x, w, d);
        if (fast) {
            ASSERT_EQ(std::string(a, 64), std::string(b, 64)) << "G" << w << "." << d << " of " << x;
        }
        std::memset(a, '#', sizeof a);
        std::memset(b, '#', sizeof b);
        put_E_general(a, x, w, d);
        const bool fast_e = fast_put_E(b, x, w, d);
        if (fast_e) {
            ASSERT_EQ(std::string(a, 64), std::string(b, 64)) << "E" << w << "." << d << " of " << x;
        }
        if (std::fabs(x) > 1e-30 && std::fabs(x) < 1e30 && d >= 2 && d <= 8) {
            ++ordinary_e;
            ordinary_e_fast += fast_e ? 1 : 0;
        }
        if (std::fabs(x) > 0.2 && std::fabs(x) < 1e3 && d >= 4 && d <= 8) {
            ++ordinary;
            ordinary_fast += fast ? 1 : 0;
        }
    }
    EXPECT_GT(ordinary_fast, ordinary * 3 / 4);
    EXPECT_GT(ordinary_e_fast, ordinary_e * 3 / 4);
}

TEST(FastEdit, TiesAndBoundariesGoToTheGeneralPath) {
    char b[32];
    // Exact binary ties at the rounding digit, and values whose nearest double
    // lies within an ulp of a tie, are not decided by the fast path.
    EXPECT_FALSE(fast_put_F(b, 0.5, 5, 0));
    EXPECT_FALSE(fast_put_F(b, 2.5, 5, 0));
    EXPECT_FALSE(fast_put_F(b, 0.125, 6, 2));
    EXPECT_FALSE(fast_put_F(b, -0.375, 6, 2));
    EXPECT_FALSE(fast_put_F(b, 1e17, 25, 1));  // beyond the integer range
    EXPECT_FALSE(fast_put_F(b, std::numeric_limits<double>::quiet_NaN(), 8, 2));
    EXPECT_FALSE(fast_put_G(b, 1.0e-150, 10, 4));  // an exponent of three digits
    EXPECT_FALSE(fast_put_E(b, 9.9995e-3, 10, 4));  // near a tie
    EXPECT_FALSE(fast_put_E(b, 0.0, 10, 4));
    EXPECT_FALSE(fast_put_E(b, 1.0e-5, 10, 4));  // a power of ten
    EXPECT_FALSE(fast_put_G(b, std::numeric_limits<double>::infinity(), 10, 4));
    // And the ordinary cases are.
    ASSERT_TRUE(fast_put_F(b, 3.14159, 7, 4));
    EXPECT_EQ(std::string(b, 7), " 3.1416");
    ASSERT_TRUE(fast_put_F(b, -0.04, 4, 2));
    EXPECT_EQ(std::string(b, 4), "-.04");
    ASSERT_TRUE(fast_put_G(b, 9.9996, 10, 4));
    EXPECT_EQ(std::string(b, 10), " 10.00    ");
    ASSERT_TRUE(fast_put_G(b, -1.25e-5, 10, 4));
    EXPECT_EQ(std::string(b, 10), "-.1250E-04");
    ASSERT_TRUE(fast_put_E(b, 99996.0, 10, 4));
    EXPECT_EQ(std::string(b, 10), "0.1000E+06");
}

// Decimal texts: digits with a point anywhere or none, signs, blanks around,
// and now and then something the fast reader must leave to the general one.
std::string random_field(Values& v, int width) {
    auto& rng = v.rng();
    std::string s;
    const int ndig = v.pick(0, 17);
    const int point = v.pick(-1, ndig);
    if (rng() % 4 == 0) s += (rng() % 2) ? '-' : '+';
    for (int i = 0; i < ndig; ++i) {
        if (i == point) s += '.';
        s += static_cast<char>('0' + (i == 0 && rng() % 3 == 0 ? 0 : rng() % 10));
    }
    if (point == ndig) s += '.';
    switch (rng() % 40) {
        case 0: s += "E5"; break;
        case 1: s.insert(s.size() / 2, " "); break;
        case 2: s += "\t"; break;
        case 3: s += "x"; break;
        case 4: s += "-3"; break;
        case 5: s = "."; break;
        default: break;
    }
    if (static_cast<int>(s.size()) > width) s.resize(static_cast<std::size_t>(width));
    const int lead = v.pick(0, width - static_cast<int>(s.size()));
    return std::string(static_cast<std::size_t>(lead), ' ') + s;
}

TEST(FastEdit, DecimalReadsMatchTheGeneralReader) {
    static const Layout kF[4] = {Layout{"(F24.0)"}, Layout{"(F24.1)"}, Layout{"(F24.2)"}, Layout{"(F24.7)"}};
    static const int kScale[4] = {0, 1, 2, 7};
    static const Layout kI{"(I24)"};
    Values v(99);
    long fast = 0;
    for (int n = 0; n < 600000; ++n) {
        const int f = v.pick(0, 3);
        const std::string text = random_field(v, 24);
        // The record may end inside the field: the rest counts as blanks.
        const std::string rec = text.substr(0, static_cast<std::size_t>(v.pick(0, static_cast<int>(text.size()))));
        const std::string records[] = {rec};
        if (n % 4 == 0) {
            int general = -7, quick = -7;
            const ReadResult r = read_fixed(records, kI, {general});
            if (fast_read_int(rec.data(), rec.data() + rec.size(), quick)) {
                ASSERT_TRUE(r.ok()) << '"' << rec << '"';
                ASSERT_EQ(general, quick) << '"' << rec << '"';
            }
            continue;
        }
        double general = -7.0, quick = -7.0;
        const ReadResult r = read_fixed(records, kF[f], {general});
        if (fast_read_real(rec.data(), rec.data() + rec.size(), kScale[f], quick)) {
            ++fast;
            ASSERT_TRUE(r.ok()) << '"' << rec << '"';
            ASSERT_EQ(std::memcmp(&general, &quick, sizeof general), 0)
                << '"' << rec << "\" scale " << kScale[f] << ": " << general << " vs " << quick;
        }
    }
    EXPECT_GT(fast, 150000);
}

// Whole records: the fast writer (flattened layout, record buffer) against
// the general writer, with literals, tabs to the left and right, X, '/',
// reversion and text.
TEST(FastEdit, RecordsMatchTheGeneralWriter) {
    static const Layout kRow{
        "(T2,I4,T10,I6,T27,F7.4,T35,'(',F4.3,')',T43,G9.4,T61,G11.4,T79,G9.4,T97,G9.4,T105,'(',F4.3,')',"
        "T113,F10.2)"};
    static const Layout kRevert{"(1X,A,2X,I3,/,3(F10.3,A2),T5,'<',2X,G12.5)"};
    static const Layout kNested{"(2(I2,2(F6.1,1X)),G10.3)"};
    const Layout* layouts[] = {&kRow, &kRevert, &kNested};
    Values v(7);
    const std::string texts[] = {"", "ab", "long text of many characters"};
    for (int n = 0; n < 100000; ++n) {
        const int which = v.pick(0, 2);
        std::vector<Item> items;
        const int count = v.pick(0, 24);
        for (int k = 0; k < count; ++k) {
            // Items of the kind the layout's descriptors take, mostly.
            if (which == 0) {
                const int slot = k % 10;
                if (slot < 2) items.emplace_back(v.pick(-99999, 999999));
                else items.emplace_back(v.next(4) / (slot == 9 ? 1.0 : 1e3));
            } else if (which == 1) {
                const int slot = k < 2 ? k : (k - 2) % 7;
                if (k == 0) items.emplace_back(texts[v.pick(0, 2)]);
                else if (k == 1) items.emplace_back(v.pick(-999, 9999));
                else if (slot % 2 == 0 && slot < 6) items.emplace_back(v.next(3));
                else if (slot < 6) items.emplace_back(texts[v.pick(0, 2)]);
                else items.emplace_back(v.next(5));
            } else {
                if (k % 7 == 0 || k % 7 == 3) items.emplace_back(v.pick(-9, 99));
                else items.emplace_back(v.next(1));
            }
        }
        std::string general = "x", quick = "x";
        format_to_general(general, *layouts[which], items);
        format_to(quick, *layouts[which], items);
        ASSERT_EQ(general, quick) << layouts[which]->source() << " with " << count << " items";
    }
}

// Integer fields: the digits-into-blanks path for small non-negative values
// against right-justified to_chars, with stars where the digits do not fit.
TEST(FastEdit, IntegerFieldsMatchRightJustifiedDigits) {
    std::mt19937_64 rng(21);
    std::uniform_int_distribution<std::int64_t> any(-2000000000, 2000000000);
    std::vector<std::int64_t> values = {0, 1, 9, 10, 99, 100, 9999, 10000, 99999999, 100000000, -1, -10,
                                        INT64_MAX, INT64_MIN + 1};
    for (int i = 0; i < 200000; ++i) values.push_back(any(rng) >> (i % 31));
    for (std::int64_t v : values) {
        for (int w : {1, 2, 4, 6, 9, 24, 25}) {
            char digits[32];
            const auto r = std::to_chars(digits, digits + sizeof digits, v);
            const int n = static_cast<int>(r.ptr - digits);
            const std::string want = n > w ? std::string(static_cast<std::size_t>(w), '*')
                                           : std::string(static_cast<std::size_t>(w - n), ' ') +
                                                 std::string(digits, static_cast<std::size_t>(n));
            char buf[40];
            std::memset(buf, '#', sizeof buf);
            put_I(buf, v, w);
            ASSERT_EQ(std::string(buf, static_cast<std::size_t>(w)), want) << v << " I" << w;
            ASSERT_EQ(buf[w + 1], '#') << v << " I" << w;
        }
    }
}

}  // namespace
}  // namespace tarno::io
