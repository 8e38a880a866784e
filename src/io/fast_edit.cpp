// Fast paths of the record I/O; see fast_edit.h. Every one of them either
// gives exactly what the general path gives or declines.
#include "io/fast_edit.h"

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

int fast_fixed_body(double ax, int d, char* out) {
    if (d < 0 || d > 15) return -1;
    const double y = ax * kPow10[d];
    if (!(y < 0x1p52) || !(ax >= 0.0)) return -1;  // also NaN
    // y differs from the exact product ax x 10^d by at most half a unit in
    // its last place; unless it lies within two units of a tie, the exact
    // product rounds to the same integer as y.
    const double whole = std::floor(y);
    const double frac = y - whole;  // exact
    if (std::fabs(frac - 0.5) <= y * 0x1p-50) return -1;
    std::uint64_t r = static_cast<std::uint64_t>(whole) + (frac > 0.5 ? 1 : 0);
    std::uint64_t ip = r / kIntPow10[d];
    std::uint64_t fp = r % kIntPow10[d];
    char tmp[24];
    int n = 0;
    do {
        tmp[n++] = static_cast<char>('0' + ip % 10);
        ip /= 10;
    } while (ip != 0);
    int len = 0;
    while (n > 0) out[len++] = tmp[--n];
    if (d > 0) {
        out[len++] = '.';
        for (int i = d - 1; i >= 0; --i) {
            out[len + i] = static_cast<char>('0' + fp % 10);
            fp /= 10;
        }
        len += d;
    }
    return len;
}

bool fast_put_F(char* buf, double x, int w, int d) {
    const double ax = std::fabs(x);
    char tmp[48];
    char* t = tmp + 1;
    int n = fast_fixed_body(ax, d, t);
    if (n < 0) return false;
    if (d == 0) t[n++] = '.';
    const bool neg = std::signbit(x);
    if (neg) ++n;
    // Drop the leading zero only when the field has no room for it.
    if (n > w && d > 0 && t[0] == '0') {
        ++t;
        --n;
    }
    if (neg) *--t = '-';
    right(buf, w, t, n);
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
        if (s < 0) return false;  // the E form (or beyond the table)
        decimals = d - s;
    }
    char body[48];
    char* t = body;
    if (std::signbit(x)) *t++ = '-';
    char* zero = t;
    const int len = fast_fixed_body(ax, decimals, t);
    if (len < 0) return false;
    t += len;
    if (decimals == 0) *t++ = '.';
    int n = static_cast<int>(t - body);
    const int fw = w - 4;
    if (n > fw && decimals > 0 && zero[0] == '0') {
        std::memmove(zero, zero + 1, static_cast<std::size_t>(t - zero - 1));
        --n;
    }
    if (fw < 1 || n > fw) {
        std::memset(buf, '*', static_cast<std::size_t>(w));
        return true;
    }
    right(buf, fw, body, n);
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
}

namespace {

// One record under construction in a fixed buffer.
class FastRecord {
public:
    explicit FastRecord(std::string& out) : out_(out) {}

    bool put(const char* p, std::size_t n) {
        if (!reach(pos_ + n)) return false;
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
            std::memset(rec_ + len_, ' ', pos_ - len_);
            len_ = pos_;
        }
        return true;
    }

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
            put_E(buf, it.d, n.w, n.d);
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

bool fast_read_real(const char* b, const char* e, int scale, double& v) {
    while (b < e && *b == ' ') ++b;
    bool neg = false;
    bool sign = false;
    if (b < e && (*b == '+' || *b == '-')) {
        neg = *b == '-';
        sign = true;
        ++b;
    }
    std::uint64_t m = 0;
    int ndig = 0;
    int after_point = 0;
    bool point = false;
    for (; b < e; ++b) {
        const char c = *b;
        if (c >= '0' && c <= '9') {
            if (++ndig > 15) return false;
            m = m * 10 + static_cast<std::uint64_t>(c - '0');
            if (point) ++after_point;
        } else if (c == '.' && !point) {
            point = true;
        } else {
            break;
        }
    }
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
    while (b < e && *b == ' ') ++b;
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
