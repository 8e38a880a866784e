// Reading records: fixed-layout and free-format reads.
#include "io/read.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#include <stdexcept>

#include "io/fast_edit.h"
#include "io/layout_impl.h"
#include "io/stop.h"
#include "io/utf8.h"

namespace tarno::io {

std::string quoted(std::string_view value) {
    std::string q = "\"";
    for (char c : value) {
        if (c == '"') q += '\\';
        q += c;
    }
    return q + "\"";
}

std::string ReadResult::message() const {
    switch (status) {
        case ReadStatus::Ok:
            return {};
        case ReadStatus::End:
            return "end of file \"" + file + "\" reached reading record " + std::to_string(record);
        case ReadStatus::Bad:
            break;
    }
    const std::string columns = "within the columns the record is read from (columns 1-" +
                                std::to_string(read_columns) + ")";
    if (tab_column > 0)
        return "unreadable record " + std::to_string(record) + " of file \"" + file + "\": a tab in column " +
               std::to_string(tab_column) + " is followed by values " + columns +
               "; fixed-column records need blanks, not tabs";
    if (wide_column > 0) {
        const std::size_t at = static_cast<std::size_t>(wide_column - 1);
        const std::string character =
            at < field.size() ? field.substr(at, static_cast<std::size_t>(wide_bytes)) : std::string();
        return "unreadable record " + std::to_string(record) + " of file \"" + file + "\": the character " +
               quoted(character) + " in column " + std::to_string(wide_column) + " takes " +
               std::to_string(wide_bytes) + " bytes (UTF-8) and is followed by values " + columns +
               "; fixed-column records count bytes, not characters: write such names in ASCII or Latin-1";
    }
    std::string m = "unreadable value " + quoted(field) + " in record " + std::to_string(record) + " of file \"" +
                    file + "\"";
    if (item > 0) m += " (value " + std::to_string(item) + " of the read)";
    return m;
}

void stop_on_read_fault(const ReadResult& r) {
    std::string m = r.message();
    if (m.empty()) m = "read fault on file \"" + r.file + "\"";
    stop(kExitIoMessage, m);
}

namespace {

// ---------------------------------------------------------------- numbers

bool is_blank(char c) { return c == ' ' || c == '\t'; }

// An integer: optional sign and digits, within the 32-bit range.
bool parse_int(std::string_view t, int& v) {
    if (t.empty()) return false;
    std::size_t i = 0;
    bool neg = false;
    if (t[0] == '+' || t[0] == '-') {
        neg = t[0] == '-';
        i = 1;
    }
    if (i == t.size()) return false;
    long long x = 0;
    for (; i < t.size(); ++i) {
        if (t[i] < '0' || t[i] > '9') return false;
        x = x * 10 + (t[i] - '0');
        if (x > 2147483648LL) return false;
    }
    if (neg) x = -x;
    if (x > std::numeric_limits<int>::max() || x < std::numeric_limits<int>::min()) return false;
    v = static_cast<int>(x);
    return true;
}

// A real: optional sign, digits with an optional point, an optional exponent
// (E, D or Q with an optional sign, or a sign alone). Without a point the
// mantissa is an integer scaled by 10^-scale. The value is the correctly
// rounded double of the decimal number.
bool parse_real(std::string_view t, int scale, double& v) {
    std::size_t i = 0;
    std::string num;  // normalised text for from_chars
    num.reserve(t.size() + 8);
    if (i < t.size() && (t[i] == '+' || t[i] == '-')) {
        if (t[i] == '-') num += '-';
        ++i;
    }
    bool point = false;
    int ndig = 0;
    for (; i < t.size(); ++i) {
        char c = t[i];
        if (c >= '0' && c <= '9') {
            num += c;
            ++ndig;
        } else if (c == '.' && !point) {
            point = true;
            num += c;
        } else {
            break;
        }
    }
    if (ndig == 0) return false;
    long exp = 0;
    if (i < t.size()) {
        char c = t[i];
        if (c == 'E' || c == 'e' || c == 'D' || c == 'd' || c == 'Q' || c == 'q') ++i;
        else if (c != '+' && c != '-') return false;
        bool eneg = false;
        if (i < t.size() && (t[i] == '+' || t[i] == '-')) {
            eneg = t[i] == '-';
            ++i;
        }
        if (i == t.size()) return false;
        for (; i < t.size(); ++i) {
            if (t[i] < '0' || t[i] > '9') return false;
            if (exp < 100000) exp = exp * 10 + (t[i] - '0');
        }
        if (eneg) exp = -exp;
    }
    if (!point) exp -= scale;
    if (exp != 0) {
        num += 'e';
        num += std::to_string(exp);
    }
    const char* b = num.data();
    const char* e = b + num.size();
    auto r = std::from_chars(b, e, v);
    if (r.ec == std::errc::result_out_of_range) {
        // Underflow reads as zero; overflow is unreadable.
        if (exp < 0) {
            v = num[0] == '-' ? -0.0 : 0.0;
            return true;
        }
        return false;
    }
    return r.ec == std::errc() && r.ptr == e;
}

void store_text(const Target& t, std::string_view s) {
    std::size_t n = std::min<std::size_t>(s.size(), static_cast<std::size_t>(t.len));
    std::memcpy(t.s, s.data(), n);
    std::memset(t.s + n, ' ', static_cast<std::size_t>(t.len) - n);
}

// ---------------------------------------------------------------- records

// Where records come from: a channel or records in hand.
struct Source {
    Files* files = nullptr;
    int unit = 0;
    std::span<const std::string> list;
    std::size_t next = 0;
    long number = 0;
    // A record already taken from the channel (by the fast path) that the
    // first read hands out.
    const std::string_view* taken = nullptr;

    bool read(std::string& rec) {
        if (taken) {
            rec.assign(*taken);
            taken = nullptr;
            number = files->record_number(unit);
            return true;
        }
        if (files) {
            if (!files->read_record(unit, rec)) return false;
            number = files->record_number(unit);
            return true;
        }
        if (next >= list.size()) return false;
        rec = list[next++];
        // Every carriage return before the line end belongs to it.
        while (!rec.empty() && rec.back() == '\r') rec.pop_back();
        number = static_cast<long>(next);
        return true;
    }
    std::string file() const { return files ? files->name(unit) : std::string(); }
};

ReadResult end_of_file(const Source& src, std::size_t item) {
    ReadResult r;
    r.status = ReadStatus::End;
    r.file = src.file();
    r.record = src.number + 1;
    r.item = static_cast<int>(item);
    return r;
}

ReadResult ok_at(long record) {
    ReadResult r;
    r.record = record;
    return r;
}

ReadResult bad(const Source& src, std::size_t item, std::string_view field) {
    ReadResult r;
    r.status = ReadStatus::Bad;
    r.file = src.file();
    r.record = src.number;
    r.item = static_cast<int>(item);
    r.field = std::string(field);
    return r;
}

// What the columns of a record hide from the eye: a tab, or a character of
// several bytes, that a value follows within the columns judged.
struct Hidden {
    int column = 0;  // from 1; 0: nothing hidden
    int bytes = 0;   // of a character; 0 for a tab
};

// The first tab (or, with `characters`, valid UTF-8 character of several
// bytes) among the first `end` bytes of a record that anything but blanks
// and tabs follows there. A tab stands for a run of blanks of any width to
// the eye and such a character for one column, so the values after either
// are not in the columns the layout reads them from.
Hidden hidden_before_value(std::string_view rec, std::size_t end, bool characters) {
    end = std::min(end, rec.size());
    for (std::size_t i = 0; i < end; ++i) {
        std::size_t n = 0;
        if (rec[i] == '\t') {
            n = 1;
        } else if (characters && static_cast<unsigned char>(rec[i]) >= 0xC2) {
            n = utf8_sequence(rec, i);
        }
        if (n == 0) continue;
        // Whatever follows it is blank, or is the value it moves.
        for (std::size_t j = i + n; j < end; ++j) {
            if (!is_blank(rec[j])) return {static_cast<int>(i) + 1, rec[i] == '\t' ? 0 : static_cast<int>(n)};
        }
        return {};
    }
    return {};
}

// The width of a field; an A field without one takes its target's length.
std::size_t field_width(const Node& n, const Target& t) {
    if (n.op == Node::Op::A && n.w == 0) return t.kind == Target::Kind::Str ? static_cast<std::size_t>(t.len) : 0;
    return static_cast<std::size_t>(n.w);
}

// The columns of the record in hand that a read from target k on takes
// from it, the layout walked on from where it stands: the end of its last
// field with a target, where that field begins, and whether one of them is
// numeric.
struct Extent {
    std::size_t span = 0;
    std::size_t last_start = 0;
    bool numeric = false;

    // The columns judged for what they hide: every column read of a record
    // with a numeric field; the columns that place the last field of a
    // record read only as text.
    std::size_t judged() const { return numeric ? span : last_start; }
};

Extent record_extent(LayoutWalk walk, std::span<const Target> targets, std::size_t k) {
    Extent x;
    FieldCursor at;
    for (const Node* n = walk.next(); n && k < targets.size(); n = walk.next()) {
        if (at.move(*n)) continue;
        if (n->op == Node::Op::Slash) break;
        x.last_start = at.take(field_width(*n, targets[k++]));
        x.span = std::max(x.span, at.pos);
        x.numeric = x.numeric || n->op != Node::Op::A;
    }
    return x;
}

// What the record in hand hides within the columns judged (up to `end`).
Hidden judge(std::string_view rec, const Extent& x, std::size_t end) {
    return hidden_before_value(rec, std::min(end, x.judged()), x.numeric);
}

// The record is unreadable for what it hides: every target it gives, from
// `item` on, counts as not given; `field` holds the columns judged.
ReadResult hidden_fault(const Source& src, std::size_t item, std::string_view rec, const Extent& x, Hidden h) {
    const std::size_t columns = x.judged();
    ReadResult r = bad(src, item, rec.substr(0, std::min(columns, rec.size())));
    (h.bytes == 0 ? r.tab_column : r.wide_column) = h.column;
    r.wide_bytes = h.bytes;
    r.read_columns = static_cast<int>(columns);
    return r;
}

// A tab that only blanks and tabs follow within a text field reads as a
// blank.
void blank_trailing_tabs(std::string_view& f, std::string& work) {
    std::size_t end = f.size();
    while (end > 0 && is_blank(f[end - 1])) --end;
    if (f.find('\t', end) == std::string_view::npos) return;
    work.assign(f);
    std::fill(work.begin() + static_cast<std::ptrdiff_t>(end), work.end(), ' ');
    f = work;
}

[[noreturn]] void mismatch(const Layout& layout, std::size_t k) {
    throw std::logic_error(std::string("layout \"") + layout.source() + "\": target " +
                           std::to_string(k + 1) + " does not suit its edit descriptor");
}

ReadResult fixed(Source& src, const Layout& layout, std::span<const Target> targets, Columns columns) {
    const ParsedLayout& p = layout.parsed();
    const bool judged = columns == Columns::Judged;
    LayoutWalk walk(p, layout.source());
    std::string rec;
    std::string field;
    std::string work;
    if (!src.read(rec)) return end_of_file(src, targets.empty() ? 0 : 1);
    FieldCursor at;
    std::size_t k = 0;
    // The record in hand: the columns its fields read, its first target,
    // and the end of the columns read so far.
    Extent x = record_extent(walk, targets, k);
    std::size_t first = 0;
    std::size_t read_to = 0;
    // A record read to its end: unreadable when it hides a column.
    auto hides = [&] { return judged ? judge(rec, x, x.span) : Hidden{}; };
    auto next_record = [&] {
        at = FieldCursor{};
        first = k;
        read_to = 0;
        x = record_extent(walk, targets, k);
    };

    for (;;) {
        const Node* node = walk.next();
        if (!node) {
            if (k >= targets.size()) break;
            if (!p.has_data)
                throw std::logic_error(std::string("layout \"") + layout.source() +
                                       "\" has no edit descriptor for its targets");
            if (Hidden h = hides(); h.column) return hidden_fault(src, first + 1, rec, x, h);
            if (!src.read(rec)) return end_of_file(src, k + 1);
            walk.revert();
            next_record();
            continue;
        }
        const Node& n = *node;
        if (at.move(n)) continue;
        if (n.op == Node::Op::Slash) {
            if (Hidden h = hides(); h.column) return hidden_fault(src, first + 1, rec, x, h);
            for (int r = 0; r < n.rep; ++r) {
                if (!src.read(rec)) return end_of_file(src, k + 1);
            }
            next_record();
            continue;
        }
        if (k >= targets.size()) break;
        const Target& t = targets[k];
        const std::size_t w = field_width(n, t);
        const std::size_t pos = at.take(w);
        read_to = std::max(read_to, at.pos);
        // The field, padded with blanks beyond the end of the record.
        field.assign(w, ' ');
        std::size_t held = 0;  // characters of the field the record holds
        if (pos < rec.size()) {
            held = std::min(w, rec.size() - pos);
            std::memcpy(field.data(), rec.data() + pos, held);
        }
        if (n.op == Node::Op::A) {
            if (t.kind != Target::Kind::Str) mismatch(layout, k);
            // A field cut short by the end of the record holds only what
            // the record holds; a field wider than the target keeps its
            // rightmost characters, a narrower one is padded on the right.
            std::string_view f(field.data(), held);
            if (judged) blank_trailing_tabs(f, work);
            if (f.size() > static_cast<std::size_t>(t.len)) f = f.substr(f.size() - t.len);
            store_text(t, f);
        } else {
            // What the record hides before the field's end, with a value
            // after it there, is the cause of an unreadable field.
            auto unreadable = [&] {
                if (judged && x.numeric) {
                    if (Hidden h = judge(rec, x, read_to); h.column) return hidden_fault(src, first + 1, rec, x, h);
                }
                return bad(src, k + 1, field);
            };
            // Blanks are ignored; a field of blanks is zero.
            std::string num;
            for (char c : field)
                if (!is_blank(c)) num += c;
            if (t.kind == Target::Kind::Int) {
                if (n.op != Node::Op::I) mismatch(layout, k);
                int v = 0;
                if (!num.empty() && !parse_int(num, v)) return unreadable();
                *t.i = v;
            } else if (t.kind == Target::Kind::Real) {
                if (n.op == Node::Op::I) mismatch(layout, k);
                // A sign alone reads as 0, as a field of blanks does.
                double v = 0.0;
                bool sign_only = num == "+" || num == "-";
                if (!num.empty() && !sign_only && !parse_real(num, n.d, v)) return unreadable();
                *t.d = v;
            } else {
                mismatch(layout, k);
            }
        }
        ++k;
    }
    if (Hidden h = hides(); h.column) return hidden_fault(src, first + 1, rec, x, h);
    return ok_at(src.number);
}

// ---------------------------------------------------------------- free format

class FreeReader {
public:
    explicit FreeReader(Source& src) : src_(src) {}

    ReadResult run(std::span<const Target> targets) {
        if (targets.size() > kMaxFreeTargets)
            throw std::logic_error("a free-format read of " + std::to_string(targets.size()) + " values");
        if (!src_.read(rec_)) return end_of_file(src_, targets.empty() ? 0 : 1);
        nulls_ = 0;
        value_line_ = 0;
        decimal_comma_ = false;
        pos_ = 0;
        note_line();
        std::size_t k = 0;
        bool need_sep = false;  // a value was read and no comma has followed it yet
        while (k < targets.size()) {
            // Up to the next value, across record ends (which count as blanks).
            for (;;) {
                while (pos_ < rec_.size() && is_blank(rec_[pos_])) ++pos_;
                if (pos_ < rec_.size()) break;
                if (!src_.read(rec_)) return end(k + 1);
                pos_ = 0;
                note_line();
            }
            char c = rec_[pos_];
            if (c == '/') {
                ReadResult r = ok();
                r.cut = static_cast<int>(k + 1);
                return r;
            }
            if (c == ',') {
                ++pos_;
                if (need_sep) {
                    need_sep = false;  // the separator of the previous value
                } else {
                    nulls_ |= std::uint64_t{1} << k;  // a null value: the target keeps its value
                    value_line_ = src_.number;
                    ++k;
                }
                continue;
            }
            // A value, perhaps with a repeat count.
            std::string value;
            std::string written;  // a quoted value as the record writes it
            bool quoted = false;
            long repeat = 1;
            bool null = false;
            std::size_t d = pos_;
            while (d < rec_.size() && rec_[d] >= '0' && rec_[d] <= '9') ++d;
            if (d > pos_ && d < rec_.size() && rec_[d] == '*') {
                std::string_view digits(rec_.data() + pos_, d - pos_);
                if (!parse_long(digits, repeat) || repeat < 1)
                    return bad_value(k, std::string_view(rec_).substr(pos_, d + 1 - pos_));
                pos_ = d + 1;
                if (pos_ >= rec_.size() || is_blank(rec_[pos_]) || rec_[pos_] == ',' || rec_[pos_] == '/')
                    null = true;
            }
            if (!null) {
                if (rec_[pos_] == '\'' || rec_[pos_] == '"') {
                    quoted = true;
                    if (!quoted_text(value, written)) return end(k + 1);
                } else {
                    std::size_t e = pos_;
                    while (e < rec_.size() && !is_blank(rec_[e]) && rec_[e] != ',' && rec_[e] != '/') ++e;
                    value.assign(rec_, pos_, e - pos_);
                    pos_ = e;
                }
            }
            value_line_ = src_.number;
            const std::string& as_written = quoted ? written : value;
            for (long r = 0; r < repeat && k < targets.size(); ++r, ++k) {
                if (null) {
                    nulls_ |= std::uint64_t{1} << k;
                    continue;
                }
                const Target& t = targets[k];
                switch (t.kind) {
                    case Target::Kind::Int: {
                        int v;
                        if (quoted || !parse_int(value, v)) return bad_value(k, as_written);
                        *t.i = v;
                        break;
                    }
                    case Target::Kind::Real: {
                        double v;
                        if (quoted || !parse_real(value, 0, v)) return bad_value(k, as_written);
                        *t.d = v;
                        break;
                    }
                    case Target::Kind::Str:
                        store_text(t, value);
                        break;
                }
            }
            // The separator after the value: blanks, then at most one comma.
            need_sep = true;
            while (pos_ < rec_.size() && is_blank(rec_[pos_])) ++pos_;
            if (pos_ < rec_.size() && rec_[pos_] == ',') {
                ++pos_;
                need_sep = false;
            }
        }
        ReadResult r = ok();
        // What the last line holds after the values read, for a reader
        // that tells the user of numbers it passes over.
        if (!targets.empty() && pos_ < rec_.size()) r.rest.assign(rec_, pos_);
        return r;
    }

private:
    Source& src_;
    std::string rec_;
    std::size_t pos_ = 0;

    std::uint64_t nulls_ = 0;
    long value_line_ = 0;
    bool decimal_comma_ = false;

    // A line taken by the read: a comma between two digits in it is
    // probably a decimal comma.
    void note_line() {
        for (std::size_t i = 1; i + 1 < rec_.size(); ++i) {
            if (rec_[i] == ',' && std::isdigit(static_cast<unsigned char>(rec_[i - 1])) &&
                std::isdigit(static_cast<unsigned char>(rec_[i + 1])))
                decimal_comma_ = true;
        }
    }
    ReadResult with_read(ReadResult r) const {
        r.nulls = nulls_;
        r.value_line = value_line_;
        r.decimal_comma = decimal_comma_;
        return r;
    }
    ReadResult ok() const { return with_read(ok_at(src_.number)); }
    ReadResult end(std::size_t item) const { return with_read(end_of_file(src_, item)); }
    ReadResult bad_value(std::size_t k, std::string_view v) const { return with_read(bad(src_, k + 1, v)); }

    static bool parse_long(std::string_view s, long& v) {
        auto r = std::from_chars(s.data(), s.data() + s.size(), v);
        return r.ec == std::errc() && r.ptr == s.data() + s.size();
    }

    // A quoted text from the current position; a doubled quote stands for
    // one; the text may go on in the next record. `written` gets the text
    // as the record writes it, quotes included.
    bool quoted_text(std::string& value, std::string& written) {
        char q = rec_[pos_++];
        written.assign(1, q);
        for (;;) {
            if (pos_ >= rec_.size()) {
                if (!src_.read(rec_)) return false;
                pos_ = 0;
                note_line();
                continue;
            }
            char c = rec_[pos_++];
            written += c;
            if (c == q) {
                if (pos_ < rec_.size() && rec_[pos_] == q) {
                    value += q;
                    written += q;
                    ++pos_;
                    continue;
                }
                return true;
            }
            value += c;
        }
    }
};

}  // namespace

namespace {

// True when the n bytes hold neither a tab nor a byte above 127, so that
// each of them is one column to the eye. Sixteen bytes at a time where the
// machine has SSE2 (every x86-64), else eight: a weather record is searched
// every day.
bool plain_columns(const char* p, std::size_t n) {
    std::size_t i = 0;
#if defined(__SSE2__)
    const __m128i tabs = _mm_set1_epi8('\t');
    int found = 0;
    for (; i + 16 <= n; i += 16) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));
        // The sign bit of a byte above 127, or of a byte equal to the tab.
        found |= _mm_movemask_epi8(_mm_or_si128(v, _mm_cmpeq_epi8(v, tabs)));
    }
    if (found != 0) return false;
#else
    constexpr std::uint64_t ones = 0x0101010101010101ULL;
    constexpr std::uint64_t highs = 0x8080808080808080ULL;
    constexpr std::uint64_t tabs = ones * static_cast<unsigned char>('\t');
    std::uint64_t found = 0;
    for (; i + 8 <= n; i += 8) {
        std::uint64_t w;
        std::memcpy(&w, p + i, 8);
        const std::uint64_t t = w ^ tabs;  // a zero byte where a tab stands
        found |= w | ((t - ones) & ~t);
    }
    if ((found & highs) != 0) return false;
#endif
    for (; i < n; ++i)
        if (p[i] == '\t' || static_cast<unsigned char>(p[i]) > 127) return false;
    return true;
}

// A read of one record of numeric fields through a flattened layout, without
// copying the record or its fields. Declines (false, nothing consumed) for a
// layout that may need more than one record or holds A fields, and at the end
// of the file; a record whose fields it cannot read, or that holds a tab or
// a byte above 127 within the columns read, goes to the general reader as it
// is.
bool fixed_fast(Files& files, int unit, const Layout& layout, std::span<const Target> targets, Columns columns,
                ReadResult& result) {
    const ParsedLayout& p = layout.parsed();
    if (!p.flat_ok || !p.flat_one_record || p.flat_data < static_cast<int>(targets.size())) return false;
    std::string_view rec;
    if (!files.next_record(unit, rec)) return false;
    const char* const data = rec.data();
    const std::size_t size = rec.size();
    FieldCursor at;
    std::size_t k = 0;
    bool fast = true;
    for (int i : p.flat) {
        const Node& n = p.nodes[static_cast<std::size_t>(i)];
        if (at.move(n)) continue;
        if (k >= targets.size()) break;
        const Target& t = targets[k];
        const std::size_t pos = at.take(static_cast<std::size_t>(n.w));
        const char* b = data + std::min(pos, size);
        const char* e = data + std::min(at.pos, size);
        if (t.kind == Target::Kind::Int && n.op == Node::Op::I) {
            fast = fast_read_int(b, e, *t.i);
        } else if (t.kind == Target::Kind::Real && n.op != Node::Op::I) {
            fast = fast_read_real(b, e, n.d, *t.d);
        } else {
            fast = false;
        }
        if (!fast) break;
        ++k;
    }
    // A tab or a character of several bytes within the columns the k fields
    // read (in a skipped column too) is for the general reader to judge.
    if (fast) {
        const int end = k == static_cast<std::size_t>(p.flat_data) ? p.flat_read_columns
                                                                   : flat_read_end(p, static_cast<int>(k));
        fast = plain_columns(data, std::min(static_cast<std::size_t>(end), size));
    }
    if (fast) {
        result = ReadResult{};
        result.record = files.record_number(unit);
        return true;
    }
    Source src;
    src.files = &files;
    src.unit = unit;
    src.number = files.record_number(unit) - 1;
    src.taken = &rec;
    result = fixed(src, layout, targets, columns);
    return true;
}

}  // namespace

ReadResult read_fixed(Files& files, int unit, const Layout& layout, std::span<const Target> targets,
                      Columns columns) {
    ReadResult fast;
    if (fixed_fast(files, unit, layout, targets, columns, fast)) return fast;
    Source src;
    src.files = &files;
    src.unit = unit;
    src.number = files.record_number(unit);
    return fixed(src, layout, targets, columns);
}

ReadResult read_fixed(Files& files, int unit, const Layout& layout, std::initializer_list<Target> targets,
                      Columns columns) {
    return read_fixed(files, unit, layout, std::span<const Target>(targets.begin(), targets.size()), columns);
}

ReadResult read_fixed(std::span<const std::string> records, const Layout& layout,
                      std::span<const Target> targets, Columns columns) {
    Source src;
    src.list = records;
    return fixed(src, layout, targets, columns);
}

ReadResult read_fixed(std::span<const std::string> records, const Layout& layout,
                      std::initializer_list<Target> targets, Columns columns) {
    return read_fixed(records, layout, std::span<const Target>(targets.begin(), targets.size()), columns);
}

int read_columns(const Layout& layout) {
    const ParsedLayout& p = layout.parsed();
    LayoutWalk walk(p, layout.source());
    FieldCursor at;
    std::size_t end = 0;
    for (const Node* n = walk.next(); n && n->op != Node::Op::Slash; n = walk.next()) {
        if (at.move(*n)) continue;
        at.take(static_cast<std::size_t>(n->w));
        end = std::max(end, at.pos);
    }
    return static_cast<int>(end);
}

std::string_view number_item(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size()) {
        while (i < text.size() && (is_blank(text[i]) || text[i] == ',')) ++i;
        std::size_t e = i;
        while (e < text.size() && !is_blank(text[e]) && text[e] != ',') ++e;
        const std::string_view item = text.substr(i, e - i);
        double v = 0.0;
        if (!item.empty() && parse_real(item, 0, v)) return item;
        i = e;
    }
    return {};
}

ReadResult read_free(Files& files, int unit, std::span<const Target> targets) {
    Source src;
    src.files = &files;
    src.unit = unit;
    src.number = files.record_number(unit);
    return FreeReader(src).run(targets);
}

ReadResult read_free(Files& files, int unit, std::initializer_list<Target> targets) {
    return read_free(files, unit, std::span<const Target>(targets.begin(), targets.size()));
}

}  // namespace tarno::io
