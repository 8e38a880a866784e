// Reading records: fixed-layout and free-format reads.
#include "io/read.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <stdexcept>

#include "io/fast_edit.h"
#include "io/layout_impl.h"
#include "io/stop.h"

namespace tarno::io {

std::string ReadResult::message() const {
    switch (status) {
        case ReadStatus::Ok:
            return {};
        case ReadStatus::End:
            return "end of file \"" + file + "\" reached reading record " + std::to_string(record);
        case ReadStatus::Bad:
            break;
    }
    if (tab_column > 0)
        return "unreadable record " + std::to_string(record) + " of file \"" + file + "\": a tab in column " +
               std::to_string(tab_column) + " is followed by values within the columns the record is read from " +
               "(columns 1-" + std::to_string(read_columns) + "); fixed-column records need blanks, not tabs";
    std::string m = "unreadable value \"" + field + "\" in record " + std::to_string(record) +
                    " of file \"" + file + "\"";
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
        if (!rec.empty() && rec.back() == '\r') rec.pop_back();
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

ReadResult bad(const Source& src, std::size_t item, std::string_view field) {
    ReadResult r;
    r.status = ReadStatus::Bad;
    r.file = src.file();
    r.record = src.number;
    r.item = static_cast<int>(item);
    r.field = std::string(field);
    return r;
}

// The column (from 1) of the first tab among the first `end` characters of
// a record when a character other than a blank or a tab follows it there; 0
// when none does. A tab stands for a run of blanks of any width to the eye,
// so the values after it are not in the columns the layout reads them from.
int tab_before_value(std::string_view rec, std::size_t end) {
    end = std::min(end, rec.size());
    const void* tab = std::memchr(rec.data(), '\t', end);
    if (!tab) return 0;
    const std::size_t at = static_cast<std::size_t>(static_cast<const char*>(tab) - rec.data());
    for (std::size_t i = at + 1; i < end; ++i)
        if (!is_blank(rec[i])) return static_cast<int>(at) + 1;
    return 0;
}

// The record is unreadable for the tab in `column`: every target it gives,
// from `item` on, counts as not given; `field` holds the columns read.
ReadResult tab_fault(const Source& src, std::size_t item, std::string_view rec, std::size_t span, int column) {
    ReadResult r = bad(src, item, rec.substr(0, std::min(span, rec.size())));
    r.tab_column = column;
    r.read_columns = static_cast<int>(span);
    return r;
}

// The width of a field; an A field without one takes its target's length.
std::size_t field_width(const Node& n, const Target& t) {
    if (n.op == Node::Op::A && n.w == 0) return t.kind == Target::Kind::Str ? static_cast<std::size_t>(t.len) : 0;
    return static_cast<std::size_t>(n.w);
}

// The end of the columns the record in hand is read from, for a read that
// stops at a field ending at column `pos` before target `k`: `span` so far,
// and the fields with targets that the layout would read from the record
// after it.
std::size_t record_span(LayoutWalk walk, std::span<const Target> targets, std::size_t k, std::size_t pos,
                        std::size_t span) {
    for (const Node* n = walk.next(); n && k < targets.size(); n = walk.next()) {
        if (n->op == Node::Op::Slash) break;
        if (n->op == Node::Op::Lit) {
            pos += n->lit.size();
        } else if (n->op == Node::Op::X) {
            pos += static_cast<std::size_t>(n->w);
        } else if (n->op == Node::Op::T) {
            pos = static_cast<std::size_t>(n->w - 1);
        } else {
            pos += field_width(*n, targets[k++]);
            span = std::max(span, pos);
        }
    }
    return span;
}

[[noreturn]] void mismatch(const Layout& layout, std::size_t k) {
    throw std::logic_error(std::string("layout \"") + layout.source() + "\": target " +
                           std::to_string(k + 1) + " does not suit its edit descriptor");
}

ReadResult fixed(Source& src, const Layout& layout, std::span<const Target> targets) {
    const ParsedLayout& p = layout.parsed();
    LayoutWalk walk(p, layout.source());
    std::string rec;
    std::string field;
    if (!src.read(rec)) return end_of_file(src, targets.empty() ? 0 : 1);
    std::size_t pos = 0;
    std::size_t k = 0;
    // The record in hand: the columns 1 to `span` that its fields with
    // targets read, whether one of them is numeric (a record read only as
    // text keeps its tabs), and its first target.
    std::size_t span = 0;
    bool numeric = false;
    std::size_t first = 0;
    auto tab_column = [&] { return numeric ? tab_before_value(rec, span) : 0; };
    auto next_record = [&] {
        pos = 0;
        span = 0;
        numeric = false;
        first = k;
    };

    for (;;) {
        const Node* node = walk.next();
        if (!node) {
            if (k >= targets.size()) break;
            if (!p.has_data)
                throw std::logic_error(std::string("layout \"") + layout.source() +
                                       "\" has no edit descriptor for its targets");
            if (int c = tab_column()) return tab_fault(src, first + 1, rec, span, c);
            if (!src.read(rec)) return end_of_file(src, k + 1);
            next_record();
            walk.revert();
            continue;
        }
        const Node& n = *node;
        switch (n.op) {
            case Node::Op::Lit:
                pos += n.lit.size();
                break;
            case Node::Op::X:
                pos += static_cast<std::size_t>(n.w);
                break;
            case Node::Op::T:
                pos = static_cast<std::size_t>(n.w - 1);
                break;
            case Node::Op::Slash:
                if (int c = tab_column()) return tab_fault(src, first + 1, rec, span, c);
                for (int r = 0; r < n.rep; ++r) {
                    if (!src.read(rec)) return end_of_file(src, k + 1);
                }
                next_record();
                break;
            default: {
                if (k >= targets.size()) {
                    if (int c = tab_column()) return tab_fault(src, first + 1, rec, span, c);
                    return {ReadStatus::Ok, {}, src.number, 0, 0, {}};
                }
                const Target& t = targets[k];
                const std::size_t w = field_width(n, t);
                span = std::max(span, pos + w);
                numeric = numeric || n.op != Node::Op::A;
                // The field, padded with blanks beyond the end of the record.
                field.assign(w, ' ');
                std::size_t held = 0;  // characters of the field the record holds
                if (pos < rec.size()) {
                    held = std::min(w, rec.size() - pos);
                    std::memcpy(field.data(), rec.data() + pos, held);
                }
                pos += w;
                if (n.op == Node::Op::A) {
                    if (t.kind != Target::Kind::Str) mismatch(layout, k);
                    // A field cut short by the end of the record holds only
                    // what the record holds; a field wider than the target
                    // keeps its rightmost characters, a narrower one is
                    // padded on the right.
                    std::string_view f(field.data(), held);
                    if (f.size() > static_cast<std::size_t>(t.len)) f = f.substr(f.size() - t.len);
                    store_text(t, f);
                } else {
                    // A tab before the field's end that a value follows
                    // makes the record unreadable, whatever the field holds.
                    auto unreadable = [&] {
                        if (int c = tab_before_value(rec, span))
                            return tab_fault(src, first + 1, rec, record_span(walk, targets, k + 1, pos, span), c);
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
                break;
            }
        }
    }
    if (int c = tab_column()) return tab_fault(src, first + 1, rec, span, c);
    return {ReadStatus::Ok, {}, src.number, 0, 0, {}};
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
        pos_ = 0;
        std::size_t k = 0;
        bool need_sep = false;  // a value was read and no comma has followed it yet
        while (k < targets.size()) {
            // Up to the next value, across record ends (which count as blanks).
            for (;;) {
                while (pos_ < rec_.size() && is_blank(rec_[pos_])) ++pos_;
                if (pos_ < rec_.size()) break;
                if (!src_.read(rec_)) return end(k + 1);
                pos_ = 0;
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
                    ++k;
                }
                continue;
            }
            // A value, perhaps with a repeat count.
            std::string value;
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
                    if (!quoted_text(value)) return end(k + 1);
                } else {
                    std::size_t e = pos_;
                    while (e < rec_.size() && !is_blank(rec_[e]) && rec_[e] != ',' && rec_[e] != '/') ++e;
                    value.assign(rec_, pos_, e - pos_);
                    pos_ = e;
                }
            }
            for (long r = 0; r < repeat && k < targets.size(); ++r, ++k) {
                if (null) {
                    nulls_ |= std::uint64_t{1} << k;
                    continue;
                }
                const Target& t = targets[k];
                switch (t.kind) {
                    case Target::Kind::Int: {
                        int v;
                        if (quoted || !parse_int(value, v)) return bad_value(k, value);
                        *t.i = v;
                        break;
                    }
                    case Target::Kind::Real: {
                        double v;
                        if (quoted || !parse_real(value, 0, v)) return bad_value(k, value);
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
        return ok();
    }

private:
    Source& src_;
    std::string rec_;
    std::size_t pos_ = 0;

    std::uint64_t nulls_ = 0;

    ReadResult ok() const {
        ReadResult r{ReadStatus::Ok, {}, src_.number, 0, 0, {}};
        r.nulls = nulls_;
        return r;
    }
    ReadResult end(std::size_t item) const {
        ReadResult r = end_of_file(src_, item);
        r.nulls = nulls_;
        return r;
    }
    ReadResult bad_value(std::size_t k, std::string_view v) const {
        ReadResult r = bad(src_, k + 1, v);
        r.nulls = nulls_;
        return r;
    }

    static bool parse_long(std::string_view s, long& v) {
        auto r = std::from_chars(s.data(), s.data() + s.size(), v);
        return r.ec == std::errc() && r.ptr == s.data() + s.size();
    }

    // A quoted text from the current position; a doubled quote stands for
    // one; the text may go on in the next record.
    bool quoted_text(std::string& value) {
        char q = rec_[pos_++];
        for (;;) {
            if (pos_ >= rec_.size()) {
                if (!src_.read(rec_)) return false;
                pos_ = 0;
                continue;
            }
            char c = rec_[pos_++];
            if (c == q) {
                if (pos_ < rec_.size() && rec_[pos_] == q) {
                    value += q;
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

// A read of one record of numeric fields through a flattened layout, without
// copying the record or its fields. Declines (false, nothing consumed) for a
// layout that may need more than one record or holds A fields, and at the end
// of the file; a record whose fields it cannot read, or that holds a tab
// within the columns read, goes to the general reader as it is.
bool fixed_fast(Files& files, int unit, const Layout& layout, std::span<const Target> targets,
                ReadResult& result) {
    const ParsedLayout& p = layout.parsed();
    if (!p.flat_ok || !p.flat_one_record || p.flat_data < static_cast<int>(targets.size())) return false;
    std::string_view rec;
    if (!files.next_record(unit, rec)) return false;
    const char* const data = rec.data();
    const std::size_t size = rec.size();
    std::size_t pos = 0;
    std::size_t k = 0;
    bool fast = true;
    for (int i : p.flat) {
        const Node& n = p.nodes[static_cast<std::size_t>(i)];
        if (n.op == Node::Op::Lit) {
            pos += n.lit.size();
        } else if (n.op == Node::Op::X) {
            pos += static_cast<std::size_t>(n.w);
        } else if (n.op == Node::Op::T) {
            pos = static_cast<std::size_t>(n.w - 1);
        } else {
            if (k >= targets.size()) break;
            const Target& t = targets[k];
            const std::size_t w = static_cast<std::size_t>(n.w);
            const char* b = data + std::min(pos, size);
            const char* e = data + std::min(pos + w, size);
            pos += w;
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
    }
    // A tab within the columns the k fields read (in a skipped column too) is
    // for the general reader to judge.
    if (fast) {
        const int end = k == static_cast<std::size_t>(p.flat_data) ? p.flat_read_columns
                                                                   : flat_read_end(p, static_cast<int>(k));
        const std::size_t span = static_cast<std::size_t>(end);
        if (std::memchr(data, '\t', std::min(span, size)) != nullptr) fast = false;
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
    result = fixed(src, layout, targets);
    return true;
}

}  // namespace

ReadResult read_fixed(Files& files, int unit, const Layout& layout, std::span<const Target> targets) {
    ReadResult fast;
    if (fixed_fast(files, unit, layout, targets, fast)) return fast;
    Source src;
    src.files = &files;
    src.unit = unit;
    src.number = files.record_number(unit);
    return fixed(src, layout, targets);
}

ReadResult read_fixed(Files& files, int unit, const Layout& layout, std::initializer_list<Target> targets) {
    return read_fixed(files, unit, layout, std::span<const Target>(targets.begin(), targets.size()));
}

ReadResult read_fixed(std::span<const std::string> records, const Layout& layout,
                      std::span<const Target> targets) {
    Source src;
    src.list = records;
    return fixed(src, layout, targets);
}

ReadResult read_fixed(std::span<const std::string> records, const Layout& layout,
                      std::initializer_list<Target> targets) {
    return read_fixed(records, layout, std::span<const Target>(targets.begin(), targets.size()));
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
