// Output layouts: parsing, the numeric edit descriptors and the writer.
#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <stdexcept>

#include "io/fast_edit.h"
#include "io/format.h"
#include "io/layout_impl.h"

namespace tarno::io {

namespace {

constexpr int kMaxWidth = 256;  // widest numeric field a layout may hold

// ---------------------------------------------------------------- parsing

class Parser {
public:
    explicit Parser(const char* src) : s_(src) {}

    ParsedLayout run() {
        ParsedLayout p;
        skip_blanks();
        if (peek() != '(') fail("a layout begins with '('");
        ++i_;
        list(p, 0);
        skip_blanks();
        if (i_ != s_.size()) fail("text after the closing ')'");
        // Reversion point: the last group at the top level, or the start.
        int depth = 0;
        for (int k = 0; k < static_cast<int>(p.nodes.size()); ++k) {
            const Node& n = p.nodes[k];
            if (n.op == Node::Op::Open) {
                if (depth == 0) p.revert = k;
                ++depth;
            } else if (n.op == Node::Op::Close) {
                --depth;
            }
            if (n.is_data()) p.has_data = true;
        }
        return p;
    }

private:
    std::string_view s_;
    std::size_t i_ = 0;

    [[noreturn]] void fail(const std::string& why) const {
        throw std::logic_error("malformed layout \"" + std::string(s_) + "\" at position " +
                               std::to_string(i_ + 1) + ": " + why);
    }
    void skip_blanks() {
        while (i_ < s_.size() && s_[i_] == ' ') ++i_;
    }
    char peek() {
        skip_blanks();
        return i_ < s_.size() ? s_[i_] : '\0';
    }
    bool digit() { return peek() >= '0' && peek() <= '9'; }
    int number() {
        if (!digit()) fail("a number is expected");
        long v = 0;
        while (i_ < s_.size() && s_[i_] >= '0' && s_[i_] <= '9') {
            v = v * 10 + (s_[i_] - '0');
            if (v > 100000) fail("number too large");
            ++i_;
        }
        return static_cast<int>(v);
    }
    int width() {
        int w = number();
        if (w < 1 || w > kMaxWidth) fail("field width out of range");
        return w;
    }

    // Items up to the ')' closing the list; the ')' is consumed.
    void list(ParsedLayout& p, int depth) {
        bool any = false;
        for (;;) {
            char c = peek();
            if (c == '\0') fail("missing ')'");
            if (c == ')') {
                ++i_;
                if (!any && depth > 0) fail("empty group");
                return;
            }
            if (c == ',') {
                ++i_;
                continue;
            }
            item(p, depth);
            any = true;
        }
    }

    void item(ParsedLayout& p, int depth) {
        int rep = 1;
        bool has_rep = false;
        if (digit()) {
            rep = number();
            has_rep = true;
            if (rep < 1) fail("repeat count below 1");
        }
        char c = peek();
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
        if (c == '\'' || c == '"') {
            if (has_rep) fail("a literal cannot take a repeat count; use a group");
            Node n{Node::Op::Lit};
            char q = c;
            ++i_;
            for (;;) {
                if (i_ >= s_.size()) fail("unterminated literal");
                if (s_[i_] == q) {
                    if (i_ + 1 < s_.size() && s_[i_ + 1] == q) {
                        n.lit += q;
                        i_ += 2;
                        continue;
                    }
                    ++i_;
                    break;
                }
                n.lit += s_[i_++];
            }
            p.nodes.push_back(std::move(n));
            return;
        }
        if (c == '(') {
            ++i_;
            int open = static_cast<int>(p.nodes.size());
            Node n{Node::Op::Open};
            n.rep = rep;
            p.nodes.push_back(n);
            list(p, depth + 1);
            int close = static_cast<int>(p.nodes.size());
            Node e{Node::Op::Close};
            e.jump = open;
            p.nodes.push_back(e);
            p.nodes[open].jump = close;
            return;
        }
        if (c == '/') {
            ++i_;
            Node n{Node::Op::Slash};
            n.rep = rep;
            p.nodes.push_back(n);
            return;
        }
        ++i_;
        Node n{Node::Op::Lit};
        switch (c) {
            case 'X':
                // "nX": the count stands before the letter.
                n.op = Node::Op::X;
                n.w = rep;
                p.nodes.push_back(n);
                return;
            case 'T':
                if (has_rep) fail("T cannot take a repeat count");
                n.op = Node::Op::T;
                n.w = number();
                if (n.w < 1) fail("T column below 1");
                p.nodes.push_back(n);
                return;
            case 'I':
                n.op = Node::Op::I;
                n.w = width();
                break;
            case 'A':
                n.op = Node::Op::A;
                if (digit()) n.w = width();
                break;
            case 'F':
            case 'E':
            case 'G':
            case 'D':
                n.op = c == 'F' ? Node::Op::F : c == 'G' ? Node::Op::G : Node::Op::E;
                if (c == 'D') n.exponent_letter = 'D';
                n.w = width();
                if (peek() != '.') fail("'.' expected after the width");
                ++i_;
                n.d = number();
                if (n.d >= n.w) fail("more digits than the field holds");
                break;
            default:
                --i_;
                fail(std::string("unknown edit descriptor '") + c + "'");
        }
        for (int k = 0; k < rep; ++k) p.nodes.push_back(n);
    }
};

// ---------------------------------------------------------------- numeric fields

void stars(char* buf, int w) { std::memset(buf, '*', static_cast<std::size_t>(w)); }

// Right-aligns text of length n in a field of w characters; asterisks when it
// does not fit.
void right(char* buf, int w, const char* text, int n) {
    if (n > w) {
        stars(buf, w);
        return;
    }
    std::memset(buf, ' ', static_cast<std::size_t>(w - n));
    std::memcpy(buf + (w - n), text, static_cast<std::size_t>(n));
}

// NaN and infinities as the Fortran run-time writes them.
bool special(char* buf, double x, int w) {
    if (std::isnan(x)) {
        right(buf, w, "NaN", 3);
        return true;
    }
    if (std::isinf(x)) {
        if (x > 0) {
            if (w >= 8) right(buf, w, "Infinity", 8);
            else right(buf, w, "Inf", 3);
        } else {
            if (w >= 9) right(buf, w, "-Infinity", 9);
            else right(buf, w, "-Inf", 4);
        }
        return true;
    }
    return false;
}

// The d significant digits of |x| rounded (ties to even on the exact binary
// value) and the exponent e such that |x| = 0.DDD... x 10^e. Zero gives d
// zeros and e = 0.
int digits(double ax, int d, char* out) {
    if (ax == 0.0) {
        std::memset(out, '0', static_cast<std::size_t>(d));
        return 0;
    }
    char tmp[400];
    auto r = std::to_chars(tmp, tmp + sizeof tmp, ax, std::chars_format::scientific, d - 1);
    // tmp: D[.DDD]e±XX
    const char* p = tmp;
    out[0] = *p++;
    if (d > 1) {
        ++p;  // '.'
        std::memcpy(out + 1, p, static_cast<std::size_t>(d - 1));
        p += d - 1;
    }
    ++p;  // 'e'
    int e10 = 0;
    std::from_chars(p + (*p == '+' ? 1 : 0), r.ptr, e10);
    return e10 + 1;
}

// 10^n as the Fortran run-time computes it in the precision R of the value:
// n multiplications by 10, and for a negative n the reciprocal of that.
template <typename R>
R power_of_ten(int n) {
    R r = 1;
    for (int i = 0; i < (n >= 0 ? n : -n); ++i) r *= 10;
    return n >= 0 ? r : R(1) / r;
}

// The range of G editing of |x| > 0 with d digits, decided as the Fortran
// run-time decides it, by comparing |x| in the precision R of the value with
// the bounds 10^s x (1 - 0.5 / 10^d) computed in R: s in 0 to d for the fixed
// form with d - s digits after the point, -1 for the E form. A value equal to
// a computed bound goes to the range above it; the computed bound may lie a
// unit in the last place off the exact decimal one, so 9.9995 in G10.4 prints
// as "10.00" and 9.995 in G9.3 as "9.99". A single-precision value meets
// single-precision bounds: 0.95 in G10.1 is "1." as a single, "0.9" as a
// double.
template <typename R>
int g_range(R ax, int d) {
    const R exp_d = power_of_ten<R>(d);
    const R r_sc = R(1) - R(0.5) / exp_d;
    // The lower bound is 0.1 (a double) x r_sc, rounded to R.
    const R lower = static_cast<R>(0.1 * static_cast<double>(r_sc));
    if (ax < lower || R(0.5) >= exp_d - ax) return -1;
    for (int s = 0; s < d; ++s)
        if (ax < power_of_ten<R>(s) * r_sc) return s;
    return d;
}

}  // namespace

void put_I(char* buf, std::int64_t v, int w) {
    // The common case, a count or an index in a field of at most 24 columns:
    // the digits written backwards into blanks and copied once.
    if (v >= 0 && v < 100000000 && w >= 1 && w <= 24) {
        char blanked[24];
        std::memset(blanked, ' ', sizeof blanked);
        char* end = blanked + sizeof blanked;
        char* p = end;
        auto u = static_cast<std::uint32_t>(v);
        do {
            *--p = static_cast<char>('0' + u % 10);
            u /= 10;
        } while (u != 0);
        if (end - p > w)
            stars(buf, w);
        else
            std::memcpy(buf, end - w, static_cast<std::size_t>(w));
        return;
    }
    char tmp[24];
    auto r = std::to_chars(tmp, tmp + sizeof tmp, v);
    right(buf, w, tmp, static_cast<int>(r.ptr - tmp));
}

void put_F(char* buf, double x, int w, int d) {
    if (!fast_put_F(buf, x, w, d)) put_F_general(buf, x, w, d);
}

void put_F_general(char* buf, double x, int w, int d) {
    if (special(buf, x, w)) return;
    bool neg = std::signbit(x);
    double ax = std::fabs(x);
    if (ax >= 1e100 && w < 102) {
        stars(buf, w);
        return;
    }
    char tmp[720];
    char* t = tmp + 1;
    auto r = std::to_chars(t, tmp + sizeof tmp - 1, ax, std::chars_format::fixed, d);
    char* end = r.ptr;
    if (d == 0) *end++ = '.';
    // Drop the leading zero only when the field has no room for it.
    int n = static_cast<int>(end - t) + (neg ? 1 : 0);
    if (n > w && d > 0 && t[0] == '0') {
        ++t;
        --n;
    }
    if (neg) *--t = '-';
    right(buf, w, t, n);
}

void put_E(char* buf, double x, int w, int d, char exponent_letter) {
    if (exponent_letter != 'E' || !fast_put_E(buf, x, w, d)) put_E_general(buf, x, w, d, exponent_letter);
}

void put_E_general(char* buf, double x, int w, int d, char exponent_letter) {
    if (special(buf, x, w)) return;
    bool neg = std::signbit(x);
    char body[kMaxWidth + 16];
    char* t = body;
    if (neg) *t++ = '-';
    char* zero = t;
    *t++ = '0';
    *t++ = '.';
    int e = digits(std::fabs(x), d, t);
    t += d;
    int ae = e < 0 ? -e : e;
    if (ae > 999) {
        stars(buf, w);
        return;
    }
    if (ae <= 99) *t++ = exponent_letter;
    *t++ = e < 0 ? '-' : '+';
    if (ae > 99) *t++ = static_cast<char>('0' + ae / 100);
    *t++ = static_cast<char>('0' + ae / 10 % 10);
    *t++ = static_cast<char>('0' + ae % 10);
    int n = static_cast<int>(t - body);
    if (n > w) {
        // No room for the leading zero.
        std::memmove(zero, zero + 1, static_cast<std::size_t>(t - zero - 1));
        --n;
    }
    right(buf, w, body, n);
}

void put_G(char* buf, double x, int w, int d, bool single) {
    // The fast path knows the double-precision bounds of G only.
    if (single || !fast_put_G(buf, x, w, d)) put_G_general(buf, x, w, d, single);
}

void put_G_general(char* buf, double x, int w, int d, bool single) {
    if (special(buf, x, w)) return;
    bool neg = std::signbit(x);
    double ax = std::fabs(x);
    // Fixed form in w - 4 columns, then 4 blanks; zero has d - 1 digits
    // after the point.
    int decimals = d - 1;
    if (ax != 0.0) {
        int s = single ? g_range(static_cast<float>(ax), d) : g_range(ax, d);
        if (s < 0) {
            put_E_general(buf, x, w, d);
            return;
        }
        decimals = d - s;
    }
    char body[kMaxWidth + 8];
    char* t = body;
    if (neg) *t++ = '-';
    char* zero = t;
    t = std::to_chars(t, body + sizeof body, ax, std::chars_format::fixed, decimals).ptr;
    if (decimals == 0) *t++ = '.';
    int n = static_cast<int>(t - body);
    int fw = w - 4;
    if (n > fw && decimals > 0 && zero[0] == '0') {
        std::memmove(zero, zero + 1, static_cast<std::size_t>(t - zero - 1));
        --n;
    }
    if (fw < 1 || n > fw) {
        stars(buf, w);
        return;
    }
    right(buf, fw, body, n);
    std::memset(buf + fw, ' ', 4);
}

// ---------------------------------------------------------------- Layout

Layout::Layout(const char* source) : source_(source) {
    registry().push_back(this);
}

Layout::~Layout() {
    auto& v = registry();
    v.erase(std::remove(v.begin(), v.end(), this), v.end());
}

std::vector<const Layout*>& Layout::registry() {
    static std::vector<const Layout*> v;
    return v;
}

const std::vector<const Layout*>& Layout::all() { return registry(); }

const ParsedLayout& Layout::parsed() const {
    if (!parsed_) {
        parsed_ = std::make_unique<ParsedLayout>(Parser(source_).run());
        flatten_layout(*parsed_);
    }
    return *parsed_;
}

// ---------------------------------------------------------------- writer

namespace {

// One record under construction at the end of `out`, from `start` on.
struct Record {
    std::string& out;
    std::size_t start;
    std::size_t pos = 0;  // column (0-based)

    std::size_t len() const { return out.size() - start; }

    // Writes n characters at the current position and moves past them.
    void put(const char* p, std::size_t n) {
        std::size_t at = start + pos;
        if (at > out.size()) out.append(at - out.size(), ' ');
        std::size_t over = std::min(n, out.size() - at);
        if (over) std::memcpy(&out[at], p, over);
        if (over < n) out.append(p + over, n - over);
        pos += n;
    }
    void blanks(std::size_t n) {
        static constexpr char sp[] = "                                ";
        while (n > 0) {
            std::size_t m = std::min(n, sizeof sp - 1);
            put(sp, m);
            n -= m;
        }
    }
    void skip(std::size_t n) {
        // Blanks where the record has not reached yet; characters already
        // there (after a move to the left) are passed over.
        pos += n;
        std::size_t at = start + pos;
        if (at > out.size()) out.append(at - out.size(), ' ');
    }
    void end() {
        out.push_back('\n');
        start = out.size();
        pos = 0;
    }
};

[[noreturn]] void mismatch(const Layout& layout, const Node& n, std::size_t k) {
    static const char* names = "LIFEGAXT/()";
    throw std::logic_error(std::string("layout \"") + layout.source() + "\": item " +
                           std::to_string(k + 1) + " does not suit edit descriptor " +
                           names[static_cast<int>(n.op)]);
}

void put_item(Record& rec, const Layout& layout, const Node& n, const Item& it, std::size_t k) {
    char buf[kMaxWidth + 8];
    switch (n.op) {
        case Node::Op::I:
            if (it.kind != Item::Kind::Int) mismatch(layout, n, k);
            put_I(buf, it.i, n.w);
            break;
        case Node::Op::F:
            if (it.kind != Item::Kind::Real) mismatch(layout, n, k);
            put_F(buf, it.d, n.w, n.d);
            break;
        case Node::Op::E:
            if (it.kind != Item::Kind::Real || n.d < 1) mismatch(layout, n, k);
            put_E(buf, it.d, n.w, n.d, n.exponent_letter);
            break;
        case Node::Op::G:
            if (it.kind == Item::Kind::Real) {
                if (n.d < 1) mismatch(layout, n, k);
                put_G(buf, it.d, n.w, n.d, it.single);
            } else if (it.kind == Item::Kind::Int) {
                put_I(buf, it.i, n.w);
            } else {
                goto text;
            }
            break;
        case Node::Op::A:
        text:
            if (it.kind != Item::Kind::Str) mismatch(layout, n, k);
            if (n.w == 0) {
                rec.put(it.s.data(), it.s.size());
            } else {
                std::size_t w = static_cast<std::size_t>(n.w);
                if (it.s.size() >= w) {
                    rec.put(it.s.data(), w);
                } else {
                    rec.blanks(w - it.s.size());
                    rec.put(it.s.data(), it.s.size());
                }
            }
            return;
        default:
            break;
    }
    rec.put(buf, static_cast<std::size_t>(n.w));
}

}  // namespace

void format_to(std::string& out, const Layout& layout, std::span<const Item> items) {
    if (!fast_format_to(out, layout.parsed(), items)) format_to_general(out, layout, items);
}

void format_to_general(std::string& out, const Layout& layout, std::span<const Item> items) {
    const ParsedLayout& p = layout.parsed();
    LayoutWalk walk(p, layout.source());
    Record rec{out, out.size()};
    std::size_t k = 0;  // next item

    for (;;) {
        const Node* node = walk.next();
        if (!node) {
            if (k >= items.size()) break;
            if (!p.has_data)
                throw std::logic_error(std::string("layout \"") + layout.source() +
                                       "\" has no edit descriptor for its items");
            rec.end();
            walk.revert();
            continue;
        }
        const Node& n = *node;
        switch (n.op) {
            case Node::Op::Lit:
                rec.put(n.lit.data(), n.lit.size());
                break;
            case Node::Op::X:
                rec.skip(static_cast<std::size_t>(n.w));
                break;
            case Node::Op::T:
                rec.pos = static_cast<std::size_t>(n.w - 1);
                break;
            case Node::Op::Slash:
                for (int r = 0; r < n.rep; ++r) rec.end();
                break;
            default:
                if (k >= items.size()) {
                    rec.end();
                    return;
                }
                put_item(rec, layout, n, items[k], k);
                ++k;
                break;
        }
    }
    rec.end();
}

std::string format(const Layout& layout, std::span<const Item> items) {
    std::string s;
    format_to(s, layout, items);
    return s;
}

std::string format(const Layout& layout, std::initializer_list<Item> items) {
    return format(layout, std::span<const Item>(items.begin(), items.size()));
}

// ---------------------------------------------------------------- single fields

namespace {
template <typename F>
std::string field(int w, F f) {
    if (w < 1) return {};
    if (w > kMaxWidth) return std::string(static_cast<std::size_t>(w), '*');
    std::string s(static_cast<std::size_t>(w), ' ');
    f(s.data());
    return s;
}
}  // namespace

std::string edit_I(std::int64_t v, int w) {
    return field(w, [&](char* b) { put_I(b, v, w); });
}
std::string edit_F(double v, int w, int d) {
    return field(w, [&](char* b) { put_F(b, v, w, std::clamp(d, 0, w)); });
}
std::string edit_E(double v, int w, int d) {
    return field(w, [&](char* b) { put_E(b, v, w, std::clamp(d, 1, w)); });
}
std::string edit_G(double v, int w, int d) {
    return field(w, [&](char* b) { put_G(b, v, w, std::clamp(d, 1, w)); });
}
std::string edit_G(float v, int w, int d) {
    return field(w, [&](char* b) { put_G(b, v, w, std::clamp(d, 1, w), true); });
}

// ---------------------------------------------------------------- free format

namespace {

// A real in free format: d significant digits; the fixed form for
// 0.1 <= |x| < 10^d (on the rounded value) in a field of fw columns followed
// by `tail` blanks, otherwise the scientific form with one digit before the
// point and an exponent of `ew` digits, right-aligned in fw + tail columns.
void list_real(std::string& out, double x, bool single) {
    const int d = single ? 9 : 17;
    const int fw = single ? 12 : 20;
    const int tail = single ? 4 : 5;
    const int ew = single ? 2 : 3;
    char buf[64];
    if (special(buf, x, fw + tail)) {
        out.append(buf, static_cast<std::size_t>(fw + tail));
        return;
    }
    bool neg = std::signbit(x);
    double ax = std::fabs(x);
    char dig[24];
    int e = ax == 0.0 ? 1 : digits(ax, d, dig);
    if (ax == 0.0) std::memset(dig, '0', static_cast<std::size_t>(d));
    char body[48];
    char* t = body;
    if (neg) *t++ = '-';
    if (e >= 0 && e <= d) {
        if (e == 0) {
            *t++ = '0';
            *t++ = '.';
            std::memcpy(t, dig, static_cast<std::size_t>(d));
            t += d;
        } else {
            std::memcpy(t, dig, static_cast<std::size_t>(e));
            t += e;
            *t++ = '.';
            std::memcpy(t, dig + e, static_cast<std::size_t>(d - e));
            t += d - e;
        }
        right(buf, fw, body, static_cast<int>(t - body));
        std::memset(buf + fw, ' ', static_cast<std::size_t>(tail));
    } else {
        *t++ = dig[0];
        *t++ = '.';
        std::memcpy(t, dig + 1, static_cast<std::size_t>(d - 1));
        t += d - 1;
        int x10 = e - 1;
        *t++ = 'E';
        *t++ = x10 < 0 ? '-' : '+';
        int ax10 = x10 < 0 ? -x10 : x10;
        char eb[8];
        for (int i = ew - 1; i >= 0; --i) {
            eb[i] = static_cast<char>('0' + ax10 % 10);
            ax10 /= 10;
        }
        std::memcpy(t, eb, static_cast<std::size_t>(ew));
        t += ew;
        right(buf, fw + tail, body, static_cast<int>(t - body));
    }
    out.append(buf, static_cast<std::size_t>(fw + tail));
}

}  // namespace

std::string list_directed(std::span<const Item> items) {
    std::string out;
    bool prev_text = false;
    for (std::size_t k = 0; k < items.size(); ++k) {
        const Item& it = items[k];
        bool text = it.kind == Item::Kind::Str;
        // One blank before every value, except between two texts.
        if (k == 0 || !(text && prev_text)) out.push_back(' ');
        switch (it.kind) {
            case Item::Kind::Str:
                out.append(it.s);
                break;
            case Item::Kind::Int: {
                char buf[24];
                bool wide = it.i < INT32_MIN || it.i > INT32_MAX;
                int w = wide ? 20 : 11;
                put_I(buf, it.i, w);
                out.append(buf, static_cast<std::size_t>(w));
                break;
            }
            case Item::Kind::Real:
                list_real(out, it.d, it.single);
                break;
        }
        prev_text = text;
    }
    if (items.empty()) out.push_back(' ');
    out.push_back('\n');
    return out;
}

std::string list_directed(std::initializer_list<Item> items) {
    return list_directed(std::span<const Item>(items.begin(), items.size()));
}

}  // namespace tarno::io
