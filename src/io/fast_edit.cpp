// Fast paths of the record I/O; see fast_edit.h. Every one of them either
// gives exactly what the general path gives or declines.
#include "io/fast_edit.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>

#include "io/layout_impl.h"

namespace tarno::io {

namespace {

// Powers of ten that are exact doubles (10^22 = 2^22 x 5^22, 5^22 < 2^53),
// equal to the products of repeated multiplication by 10.
constexpr double kPow10[23] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                               1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
constexpr std::uint64_t kIntPow10[16] = {1ULL,
                                         10ULL,
                                         100ULL,
                                         1000ULL,
                                         10000ULL,
                                         100000ULL,
                                         1000000ULL,
                                         10000000ULL,
                                         100000000ULL,
                                         1000000000ULL,
                                         10000000000ULL,
                                         100000000000ULL,
                                         1000000000000ULL,
                                         10000000000000ULL,
                                         100000000000000ULL,
                                         1000000000000000ULL};

constexpr int kMaxFlat = 4096;     // longest flattened layout
constexpr std::size_t kRecordCap = 1024;  // longest record the fast writer builds

void right(char* buf, int w, const char* text, int n) {
    if (n > w) {
        std::memset(buf, '*', static_cast<std::size_t>(w));
        return;
    }
    std::memset(buf, ' ', static_cast<std::size_t>(w - n));
    std::memcpy(buf + (w - n), text, static_cast<std::size_t>(n));
}

// The text [end - n, end) of a scratch buffer that starts at `scratch` and
// holds blanks before the text, right-justified in w columns: one copy of
// the last w characters where the scratch buffer reaches back that far.
void right_from_scratch(char* buf, int w, const char* scratch, const char* end, int n) {
    if (n <= w && w <= end - scratch) {
        std::memcpy(buf, end - w, static_cast<std::size_t>(w));
        return;
    }
    right(buf, w, end - n, n);
}

// The G range of |x| > 0 as the general path decides it (same comparisons,
// same powers of ten); -2 when d is beyond the table.
int g_range(double ax, int d) {
    if (d > 22) return -2;
    const double exp_d = kPow10[d];
    const double r_sc = 1.0 - 0.5 / exp_d;
    if (ax < 0.1 * r_sc || 0.5 >= exp_d - ax) return -1;
    for (int s = 0; s < d; ++s)
        if (ax < kPow10[s] * r_sc) return s;
    return d;
}

}  // namespace

namespace {

// "00" to "99".
constexpr char kPairs[] =
    "0001020304050607080910111213141516171819202122232425262728293031323334353637383940414243444546474849"
    "5051525354555657585960616263646566676869707172737475767778798081828384858687888990919293949596979899";

void put_pair(char* p, unsigned v) { std::memcpy(p, kPairs + 2 * v, 2); }

// |x| rounded to d places after the point, as to_chars(fixed, d) writes it
// ("12.340", "0.5", "7" for d = 0), written backwards so that it ends just
// before `end`; the first character, or nullptr when the rounding is not
// provably that of the exact binary value (a near tie) or the value is out of
// the integer range.
char* fixed_back(double ax, int d, char* end) {
    if (d < 0 || d > 15) return nullptr;
    const double y = ax * kPow10[d];
    if (!(y < 0x1p52) || !(ax >= 0.0)) return nullptr;  // also NaN
    // y differs from the exact product ax x 10^d by at most half a unit in
    // its last place; unless it lies within two units of a tie, the exact
    // product rounds to the same integer as y.
    const double whole = static_cast<double>(static_cast<std::uint64_t>(y));  // floor: 0 <= y < 2^52
    const double frac = y - whole;                                          // exact
    if (std::fabs(frac - 0.5) <= y * 0x1p-50) return nullptr;
    const std::uint64_t r = static_cast<std::uint64_t>(whole) + (frac > 0.5 ? 1 : 0);
    std::uint64_t ip = r / kIntPow10[d];
    std::uint64_t fp = r - ip * kIntPow10[d];
    char* p = end;
    int i = d;
    for (; i >= 2; i -= 2) {
        p -= 2;
        put_pair(p, static_cast<unsigned>(fp % 100));
        fp /= 100;
    }
    if (i == 1) *--p = static_cast<char>('0' + fp);
    if (d > 0) *--p = '.';
    while (ip >= 100) {
        p -= 2;
        put_pair(p, static_cast<unsigned>(ip % 100));
        ip /= 100;
    }
    if (ip >= 10) {
        p -= 2;
        put_pair(p, static_cast<unsigned>(ip));
    } else {
        *--p = static_cast<char>('0' + ip);
    }
    return p;
}

}  // namespace

bool fast_put_F(char* buf, double x, int w, int d) {
    char tmp[48];
    std::memset(tmp, ' ', 40);  // blanks before the text
    char* end = tmp + 40;
    char* t = fixed_back(std::fabs(x), d, end);
    if (!t) return false;
    if (d == 0) *end++ = '.';
    const bool neg = std::signbit(x);
    int n = static_cast<int>(end - t) + (neg ? 1 : 0);
    // Drop the leading zero only when the field has no room for it.
    if (n > w && d > 0 && t[0] == '0') {
        *t++ = ' ';
        --n;
    }
    if (neg) *--t = '-';
    right_from_scratch(buf, w, tmp, end, n);
    return true;
}

namespace {

// The d significant digits of ax > 0 rounded, and the exponent e with
// ax = 0.DDD x 10^e, as the general path takes them from to_chars; false
// when a tie or a power of ten is too near to prove them.
bool significant_digits(double ax, int d, char* out, int& e) {
    if (d < 1 || d > 15 || !(ax > 0.0) || !std::isfinite(ax)) return false;
    int e2 = 0;
    std::frexp(ax, &e2);  // 2^(e2-1) <= ax < 2^e2
    // A first guess of the decimal exponent, corrected below.
    e = static_cast<int>(std::floor((e2 - 1) * 0.30102999566398120)) + 1;
    double y = 0.0;
    for (int tries = 0;; ++tries) {
        const int k = d - e;  // y = ax x 10^k lies in [10^(d-1), 10^d)
        if (k > 22 || k < -22 || tries > 2) return false;
        y = k >= 0 ? ax * kPow10[k] : ax / kPow10[-k];
        if (y < kPow10[d - 1]) {
            --e;
        } else if (y >= kPow10[d]) {
            ++e;
        } else {
            break;
        }
    }
    // Too near a power of ten, the scaled value may sit on the wrong side.
    const double margin = y * 0x1p-50;
    if (y - kPow10[d - 1] <= margin || kPow10[d] - y <= margin) return false;
    const double whole = static_cast<double>(static_cast<std::uint64_t>(y));
    const double frac = y - whole;
    if (std::fabs(frac - 0.5) <= margin) return false;
    std::uint64_t r = static_cast<std::uint64_t>(whole) + (frac > 0.5 ? 1 : 0);
    if (r == kIntPow10[d]) {  // rounded up to the next power of ten
        r = kIntPow10[d - 1];
        ++e;
    }
    for (int i = d - 1; i >= 0; --i) {
        out[i] = static_cast<char>('0' + r % 10);
        r /= 10;
    }
    return true;
}

}  // namespace

bool fast_put_E(char* buf, double x, int w, int d) {
    char body[48];
    char* t = body;
    if (std::signbit(x)) *t++ = '-';
    char* zero = t;
    *t++ = '0';
    *t++ = '.';
    int e = 0;
    if (!significant_digits(std::fabs(x), d, t, e)) return false;
    t += d;
    const int ae = e < 0 ? -e : e;
    if (ae > 99) return false;  // three-digit exponents: the general path
    *t++ = 'E';
    *t++ = e < 0 ? '-' : '+';
    *t++ = static_cast<char>('0' + ae / 10);
    *t++ = static_cast<char>('0' + ae % 10);
    int n = static_cast<int>(t - body);
    if (n > w) {
        // No room for the leading zero.
        std::memmove(zero, zero + 1, static_cast<std::size_t>(t - zero - 1));
        --n;
    }
    right(buf, w, body, n);
    return true;
}

bool fast_put_G(char* buf, double x, int w, int d) {
    if (!std::isfinite(x)) return false;
    const double ax = std::fabs(x);
    // Fixed form in w - 4 columns, then 4 blanks; zero has d - 1 digits
    // after the point.
    int decimals = d - 1;
    if (ax != 0.0) {
        const int s = g_range(ax, d);
        if (s == -1) return fast_put_E(buf, x, w, d);  // the E form
        if (s < 0) return false;                       // beyond the table
        decimals = d - s;
    }
    char tmp[48];
    std::memset(tmp, ' ', 40);  // blanks before the text
    char* end = tmp + 40;
    char* t = fixed_back(ax, decimals, end);
    if (!t) return false;
    if (decimals == 0) *end++ = '.';
    const bool neg = std::signbit(x);
    int n = static_cast<int>(end - t) + (neg ? 1 : 0);
    const int fw = w - 4;
    if (n > fw && decimals > 0 && t[0] == '0') {
        *t++ = ' ';
        --n;
    }
    if (fw < 1 || n > fw) {
        std::memset(buf, '*', static_cast<std::size_t>(w));
        return true;
    }
    if (neg) *--t = '-';
    right_from_scratch(buf, fw, tmp, end, n);
    std::memset(buf + fw, ' ', 4);
    return true;
}

// ---------------------------------------------------------------- flat layouts

namespace {

// Unrolls nodes [from, to) into p.flat; false when it grows too long or
// nests too deeply.
bool unroll(ParsedLayout& p, int from, int to, int depth) {
    if (depth > 32) return false;
    for (int i = from; i < to; ++i) {
        if (i == p.revert && depth == 0) p.flat_revert = static_cast<int>(p.flat.size());
        const Node& n = p.nodes[static_cast<std::size_t>(i)];
        if (n.op == Node::Op::Open) {
            for (int r = 0; r < n.rep; ++r)
                if (!unroll(p, i + 1, n.jump, depth + 1)) return false;
            i = n.jump;  // past its Close
            continue;
        }
        if (static_cast<int>(p.flat.size()) >= kMaxFlat) return false;
        p.flat.push_back(i);
    }
    return true;
}

}  // namespace

void flatten_layout(ParsedLayout& p) {
    p.flat.clear();
    p.flat_revert = 0;
    p.flat_ok = unroll(p, 0, static_cast<int>(p.nodes.size()), 0);
    if (!p.flat_ok) {
        p.flat.clear();
        p.flat.shrink_to_fit();
        return;
    }
    p.flat_data = 0;
    p.flat_one_record = true;
    for (int i : p.flat) {
        const Node& n = p.nodes[static_cast<std::size_t>(i)];
        if (n.is_data()) ++p.flat_data;
        if (n.op == Node::Op::Slash || n.op == Node::Op::A) p.flat_one_record = false;
    }
    if (p.flat_one_record) p.flat_read_columns = flat_read_end(p, p.flat_data);
}

int flat_read_end(const ParsedLayout& p, int fields) {
    FieldCursor at;
    std::size_t end = 0;
    for (int i : p.flat) {
        if (fields == 0) break;
        const Node& n = p.nodes[static_cast<std::size_t>(i)];
        if (at.move(n) || !n.is_data()) continue;
        at.take(static_cast<std::size_t>(n.w));
        end = std::max(end, at.pos);
        --fields;
    }
    return static_cast<int>(end);
}

namespace {

// One record under construction in a fixed buffer.
class FastRecord {
public:
    explicit FastRecord(std::string& out) : out_(out) {}

    bool put(const char* p, std::size_t n) {
        if (!reach(pos_ + n)) return false;
        if (n == 1)
            rec_[pos_] = *p;  // a one-character literal such as '(' (no library call)
        else
            std::memcpy(rec_ + pos_, p, n);
        pos_ += n;
        if (pos_ > len_) len_ = pos_;
        return true;
    }
    bool blanks(std::size_t n) {
        if (!reach(pos_ + n)) return false;
        std::memset(rec_ + pos_, ' ', n);
        pos_ += n;
        if (pos_ > len_) len_ = pos_;
        return true;
    }
    bool skip(std::size_t n) {
        pos_ += n;
        return reach(pos_);
    }
    void tab(std::size_t column) { pos_ = column; }
    // Room for a field of w characters (and the formatter's one spare) at the
    // current position, with blanks up to it.
    char* field(std::size_t w) {
        if (!reach(pos_ + w + 1)) return nullptr;
        return rec_ + pos_;
    }
    void advance(std::size_t w) {
        pos_ += w;
        if (pos_ > len_) len_ = pos_;
    }
    void end() {
        out_.append(rec_, len_);
        out_.push_back('\n');
        len_ = pos_ = 0;
    }

private:
    // The record holds `to` characters (blanks filled in); false beyond the
    // buffer.
    bool reach(std::size_t to) {
        if (to > kRecordCap) return false;
        if (pos_ > len_) {
            // A short gap (a tab a few columns on) takes one store of 16
            // blanks; the bytes past the record's end it also sets are
            // written before they become part of the record.
            if (pos_ - len_ <= kBlank16 && len_ + kBlank16 <= sizeof rec_)
                std::memcpy(rec_ + len_, kBlanks16, kBlank16);
            else
                std::memset(rec_ + len_, ' ', pos_ - len_);
            len_ = pos_;
        }
        return true;
    }

    static constexpr std::size_t kBlank16 = 16;
    static constexpr char kBlanks16[kBlank16 + 1] = "                ";

    std::string& out_;
    std::size_t len_ = 0;
    std::size_t pos_ = 0;
    char rec_[kRecordCap + 1];
};

bool put_text(FastRecord& rec, const Node& n, const Item& it) {
    if (it.kind != Item::Kind::Str) return false;
    if (n.w == 0) return rec.put(it.s.data(), it.s.size());
    const std::size_t w = static_cast<std::size_t>(n.w);
    if (it.s.size() >= w) return rec.put(it.s.data(), w);
    return rec.blanks(w - it.s.size()) && rec.put(it.s.data(), it.s.size());
}

bool put_item(FastRecord& rec, const Node& n, const Item& it) {
    // Single-precision reals are edited by the general writer alone, so that
    // how they are edited is decided in one place.
    if (it.kind == Item::Kind::Real && it.single) return false;
    if (n.op == Node::Op::A || (n.op == Node::Op::G && it.kind == Item::Kind::Str)) return put_text(rec, n, it);
    char* buf = rec.field(static_cast<std::size_t>(n.w));
    if (!buf) return false;
    switch (n.op) {
        case Node::Op::I:
            if (it.kind != Item::Kind::Int) return false;
            put_I(buf, it.i, n.w);
            break;
        case Node::Op::F:
            if (it.kind != Item::Kind::Real) return false;
            put_F(buf, it.d, n.w, n.d);
            break;
        case Node::Op::E:
            if (it.kind != Item::Kind::Real || n.d < 1) return false;
            put_E(buf, it.d, n.w, n.d, n.exponent_letter);
            break;
        case Node::Op::G:
            if (it.kind == Item::Kind::Real) {
                if (n.d < 1) return false;
                put_G(buf, it.d, n.w, n.d);
            } else {
                put_I(buf, it.i, n.w);
            }
            break;
        default:
            return false;
    }
    rec.advance(static_cast<std::size_t>(n.w));
    return true;
}

}  // namespace

bool fast_format_to(std::string& out, const ParsedLayout& p, std::span<const Item> items) {
    if (!p.flat_ok) return false;
    const std::size_t orig = out.size();
    auto decline = [&out, orig] {
        out.resize(orig);
        return false;
    };
    FastRecord rec(out);
    const std::size_t nflat = p.flat.size();
    std::size_t f = 0;
    std::size_t k = 0;       // next item
    std::size_t k_pass = 0;  // items used when the last pass through the layout began
    for (;;) {
        if (f == nflat) {
            if (k >= items.size()) break;
            // Items remain: a pass that used none would go on for ever; the
            // general path decides what to do.
            if (!p.has_data || k == k_pass) return decline();
            k_pass = k;
            rec.end();
            f = static_cast<std::size_t>(p.flat_revert);
            continue;
        }
        const Node& n = p.nodes[static_cast<std::size_t>(p.flat[f++])];
        switch (n.op) {
            case Node::Op::Lit:
                if (!rec.put(n.lit.data(), n.lit.size())) return decline();
                break;
            case Node::Op::X:
                if (!rec.skip(static_cast<std::size_t>(n.w))) return decline();
                break;
            case Node::Op::T:
                rec.tab(static_cast<std::size_t>(n.w - 1));
                break;
            case Node::Op::Slash:
                for (int r = 0; r < n.rep; ++r) rec.end();
                break;
            default:
                if (k >= items.size()) {
                    rec.end();
                    return true;
                }
                if (!put_item(rec, n, items[k])) return decline();
                ++k;
                break;
        }
    }
    rec.end();
    return true;
}

// ---------------------------------------------------------------- reading

namespace {

// The first character of [b, e) that is not a blank (or e); eight at a time
// where the bytes of a word are in memory order.
const char* skip_blanks(const char* b, const char* e) {
    if constexpr (std::endian::native == std::endian::little) {
        constexpr std::uint64_t kBlanks = 0x2020202020202020ULL;
        while (e - b >= 8) {
            std::uint64_t w;
            std::memcpy(&w, b, sizeof w);
            const std::uint64_t x = w ^ kBlanks;
            if (x != 0) return b + (std::countr_zero(x) >> 3);
            b += 8;
        }
    }
    while (b < e && *b == ' ') ++b;
    return b;
}

}  // namespace

bool fast_read_real(const char* b, const char* e, int scale, double& v) {
    b = skip_blanks(b, e);
    bool neg = false;
    bool sign = false;
    if (b < e && (*b == '+' || *b == '-')) {
        neg = *b == '-';
        sign = true;
        ++b;
    }
    std::uint64_t m = 0;  // wraps beyond 19 digits, which are declined below
    int ndig = 0;
    int before_point = -1;  // digits before the point; -1: no point
    for (; b < e; ++b) {
        const unsigned c = static_cast<unsigned>(*b) - '0';
        if (c <= 9) {
            m = m * 10 + c;
            ++ndig;
        } else if (*b == '.' && before_point < 0) {
            before_point = ndig;
        } else {
            break;
        }
    }
    if (ndig > 15) return false;
    const bool point = before_point >= 0;
    const int after_point = point ? ndig - before_point : 0;
    while (b < e && *b == ' ') ++b;
    if (b != e) return false;
    if (ndig == 0) {
        if (sign || point) return false;
        v = 0.0;  // a field of blanks
        return true;
    }
    // m < 10^15 and the power of ten are exact, so one multiplication or
    // division gives the correctly rounded value of the decimal number.
    const int exp10 = point ? -after_point : -scale;
    double x = static_cast<double>(m);
    if (exp10 < 0) {
        if (-exp10 > 22) return false;
        x = x / kPow10[-exp10];
    } else if (exp10 > 0) {
        if (exp10 > 22) return false;
        x = x * kPow10[exp10];
    }
    v = neg ? -x : x;
    return true;
}

bool fast_read_int(const char* b, const char* e, int& v) {
    b = skip_blanks(b, e);
    bool neg = false;
    bool sign = false;
    if (b < e && (*b == '+' || *b == '-')) {
        neg = *b == '-';
        sign = true;
        ++b;
    }
    int x = 0;
    int ndig = 0;
    for (; b < e && *b >= '0' && *b <= '9'; ++b) {
        if (++ndig > 9) return false;
        x = x * 10 + (*b - '0');
    }
    while (b < e && *b == ' ') ++b;
    if (b != e) return false;
    if (ndig == 0) {
        if (sign) return false;
        v = 0;
        return true;
    }
    v = neg ? -x : x;
    return true;
}

}  // namespace tarno::io
