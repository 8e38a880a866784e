// Fast paths of the record I/O for the common cases: fixed-point F and G
// fields by integer rounding, decimal reads without an exponent by an integer
// and a power of ten, and writing through a flattened layout into a record
// buffer. Each returns false (having changed nothing the caller keeps)
// wherever it cannot prove that it gives the bytes or the value of the
// general path, which then does the work. Not for use outside src/io.
#pragma once
#include <cstdint>
#include <span>
#include <string>

#include "io/format.h"

namespace tarno::io {

struct ParsedLayout;

// Fw.d and Gw.d fields of exactly w characters; false: use the general path.
bool fast_put_F(char* buf, double x, int w, int d);
bool fast_put_G(char* buf, double x, int w, int d);
// Ew.d fields with exponents of at most two digits.
bool fast_put_E(char* buf, double x, int w, int d);

// Fills the flattened form of a parsed layout (repeat groups unrolled).
void flatten_layout(ParsedLayout& p);
// The end of the columns (from 1) that the first `fields` fields of a
// flattened layout of one record of numeric fields read.
int flat_read_end(const ParsedLayout& p, int fields);

// Appends the records of one write through the flattened layout; false (and
// `out` as it was) when the layout has no flat form, a record outgrows the
// buffer or an item does not suit its descriptor.
bool fast_format_to(std::string& out, const ParsedLayout& p, std::span<const Item> items);

// A numeric field [b, e) of a fixed-layout read (the part of the field inside
// the record; the rest counts as blanks): leading and trailing blanks, an
// optional sign and at most 15 digits (for a real, with at most one point and
// no exponent; without a point the digits are scaled by 10^-scale). A field
// of blanks reads as 0. False: use the general reader.
bool fast_read_real(const char* b, const char* e, int scale, double& v);
bool fast_read_int(const char* b, const char* e, int& v);

}  // namespace tarno::io
