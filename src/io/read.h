// Reading records: fixed-layout reads through a Layout, free-format
// (list-directed) reads, and the outcomes of a read.
//
// Fixed layout (Iw, Fw.d, Ew.d, Aw, nX, Tn, '/', repeat counts; a layout
// longer than the record goes on in the next record at its last group): a
// numeric field of blanks reads as 0, blanks inside a number are ignored, an
// Fw.d value without a decimal point is an integer scaled by 10^-d, E and D
// exponents are accepted, a short record is padded with blanks (an A field
// cut short reads what the record holds, then fits it to its target). A tab
// in a numeric field reads as a blank.
//
// Columns count bytes, so what the eye takes for one column may not be one
// (Columns::Judged, every read but those of titles):
// - a record holding a numeric field with a target is unreadable when a tab,
//   or a character of several bytes (UTF-8), within the columns it is read
//   from (column 1 to the end of its last field with a target) has anything
//   but blanks and tabs after it there: it would move every later field;
// - a record read only as text is unreadable when a tab before its last
//   field has anything but blanks and tabs after it there: the columns
//   before that field place it;
// - in a text field, a tab that only blanks and tabs follow within the field
//   reads as a blank, as editors leave one at the end of a name or a code.
// A title (Columns::AsWritten) keeps every byte as it stands.
// Free format: values separated by blanks, tabs or commas; an unquoted text
// ends at a blank, tab, comma or slash; a quoted text keeps its content; a
// read takes as many records as its targets need and skips the rest of the
// last one; a read with no targets consumes exactly one record; a slash ends
// the read and leaves the remaining targets unchanged; repeat counts (3*1.5)
// and null values (",," or "r*") leave their targets unchanged (the result
// says which: ReadResult::given); a text longer
// than its target keeps its leading characters; an integer target given as
// "3.0" is unreadable.
#pragma once
#include <algorithm>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "io/files.h"
#include "io/format.h"
#include "io/text.h"

namespace tarno::io {

// Where a read stores one value.
struct Target {
    enum class Kind { Int, Real, Str } kind;
    int* i = nullptr;
    double* d = nullptr;
    char* s = nullptr;  // fixed-length blank-padded text
    int len = 0;

    Target(int& v) : kind(Kind::Int), i(&v) {}         // NOLINT
    Target(double& v) : kind(Kind::Real), d(&v) {}     // NOLINT
    template <int N>
    Target(Text<N>& v) : kind(Kind::Str), s(v.c.data()), len(N) {}  // NOLINT
    Target(char* text, int length) : kind(Kind::Str), s(text), len(length) {}
};

// The targets for reading a long text through repeated Aw fields, as
// (40A4) into a 160-character title: consecutive pieces of `piece`
// characters of the text.
template <int N>
std::vector<Target> text_pieces(Text<N>& text, int piece) {
    std::vector<Target> t;
    for (int at = 0; at < N; at += piece) t.emplace_back(text.c.data() + at, std::min(piece, N - at));
    return t;
}

enum class ReadStatus { Ok, End, Bad };

struct ReadResult {
    ReadStatus status = ReadStatus::Ok;
    std::string file;     // file name of the channel (left empty on success)
    long record = 0;      // record number where the read ended or failed
    int item = 0;         // 1-based number of the target that failed (0: none)
    // Ok, free format: 1-based number of the first target a slash left
    // unchanged (0: none). Beside `item`, in what would be padding.
    int cut = 0;
    std::string field;    // the text that could not be read
    // Fixed layout: the record is unreadable because of a tab in this column
    // (from 1), or a character of `wide_bytes` bytes that begins there, that
    // a value follows within columns 1 to `read_columns`, the columns the
    // record is read from (of a record read only as text, the columns before
    // its last field); `item` is the first target the record gives and
    // `field` holds those columns. 0: nothing hidden.
    int tab_column = 0;
    int wide_column = 0;
    int wide_bytes = 0;
    int read_columns = 0;
    // Free format: the last line that holds a value of the read (a null one
    // included); 0 when none does. A read that met the end of the file, or
    // passed over empty lines, may have read further.
    long value_line = 0;
    // Free format, a read that took every target (no slash, fault or end):
    // what its last line holds after the values read, from its first item
    // on; and whether a comma stood between two digits in a line it took
    // (a decimal comma, which splits a number in two).
    std::string rest;
    bool decimal_comma = false;
    // Free format: bit t - 1 is set when target t (1 to kMaxFreeTargets) was
    // given a null value (",," or "r*"), which leaves it unchanged.
    std::uint64_t nulls = 0;
    bool ok() const { return status == ReadStatus::Ok; }
    // The read reached target t (from 1): it neither failed nor was cut
    // short by a slash at or before it.
    bool reached(int t) const {
        if (!ok()) return item < 1 || t < item;
        return cut < 1 || t < cut;
    }
    // Target t got a null value.
    bool null(int t) const { return t >= 1 && t <= 64 && ((nulls >> (t - 1)) & 1U) != 0; }
    // The record gave target t its value: the read reached it and the record
    // holds a value there, not a null one.
    bool given(int t) const { return reached(t) && !null(t); }
    // The number reader's message: names the file, the record and the field.
    std::string message() const;
};

// How a fixed-layout read treats the columns of its records (above).
enum class Columns { Judged, AsWritten };

// Reads one fixed-layout record set from a channel.
ReadResult read_fixed(Files& files, int unit, const Layout& layout, std::span<const Target> targets,
                      Columns columns = Columns::Judged);
ReadResult read_fixed(Files& files, int unit, const Layout& layout, std::initializer_list<Target> targets,
                      Columns columns = Columns::Judged);
// Reads from records given as text (for a record already in hand); `records`
// are the lines without line ends.
ReadResult read_fixed(std::span<const std::string> records, const Layout& layout,
                      std::span<const Target> targets, Columns columns = Columns::Judged);
ReadResult read_fixed(std::span<const std::string> records, const Layout& layout,
                      std::initializer_list<Target> targets, Columns columns = Columns::Judged);

// The columns (1 to the result) that the fields of one record of `layout`
// read, every field given a target.
int read_columns(const Layout& layout);

// Reads free-format values from a channel; at most kMaxFreeTargets targets
// (more is a fault of the caller).
inline constexpr std::size_t kMaxFreeTargets = 64;
ReadResult read_free(Files& files, int unit, std::span<const Target> targets);
ReadResult read_free(Files& files, int unit, std::initializer_list<Target> targets);

// The first item of `text` (items end at blanks, tabs and commas) that
// reads as a number; empty when none does.
std::string_view number_item(std::string_view text);

// A value quoted as a message shows it: in double quotes, each double quote
// inside escaped (\").
std::string quoted(std::string_view value);

// Ends the run with the number reader's message (or the end-of-file message)
// on standard error: Stop with kExitIoMessage.
[[noreturn]] void stop_on_read_fault(const ReadResult& r);

}  // namespace tarno::io
