// The reader frame: the one place that decides what the outcome of each read
// of the input files means, the limit box that stops the run, and IWERT.
//
// Every read of the scenario, substance and crop catalogue files goes through
// input::read_record / input::read_fixed with a FaultRule saying, for an
// unreadable value (Bad) and for the end of the file (End), one of:
//   Status   - READIN ends at once with INPUT_ERROR 2 (Bad) or 1 (End); the
//              frame throws InputStatusEnd, which READIN catches;
//   Message  - the run ends with the number reader's own message (no box,
//              no status);
//   Tolerate - the read returns its result and the caller applies its
//              defaults (targets read before the fault keep their values).
#pragma once
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>

#include "input/domain.h"
#include "io/format.h"
#include "io/read.h"
#include "io/text.h"
#include "state/channels.h"

namespace tarno {
struct RunContext;
}

namespace tarno::input {

// Channels of the input files and of the echo file.
using tarno::kCatalogueUnit;
using tarno::kEchoUnit;
using tarno::kScenarioUnit;
using tarno::kSubstanceUnit;

// INPUT_ERROR values.
inline constexpr int kInputComplete = 0;
inline constexpr int kInputEarlyEnd = 1;
inline constexpr int kInputUnreadable = 2;

enum class Fault { Status, Message, Tolerate };

struct FaultRule {
    Fault bad = Fault::Status;
    Fault end = Fault::Status;
};

// The common handling of the scenario and substance files.
inline constexpr FaultRule kCommon{Fault::Status, Fault::Status};
// Every fault ends the run with the number reader's message.
inline constexpr FaultRule kMessage{Fault::Message, Fault::Message};
// An unreadable value gives status 2, the end of the file the number
// reader's message (records of the crop table).
inline constexpr FaultRule kStatusOrMessageAtEnd{Fault::Status, Fault::Message};
// An unreadable value gives status 2, the end is tolerated.
inline constexpr FaultRule kCommonOrTolerateEnd{Fault::Status, Fault::Tolerate};
// An unreadable value ends the run with the message, the end is tolerated.
inline constexpr FaultRule kMessageOrTolerateEnd{Fault::Message, Fault::Tolerate};
// An unreadable value is tolerated, the end gives the message.
inline constexpr FaultRule kTolerateOrMessageAtEnd{Fault::Tolerate, Fault::Message};

// Thrown by the frame to end READIN with a status (1 or 2); caught by READIN,
// which keeps the fault's description for the driver's message.
struct InputStatusEnd {
    int status;
    std::string fault;  // the file, the record and, where known, the field
};

// Ends READIN at once with INPUT_ERROR = status; `fault` says where.
[[noreturn]] void end_input(int status, std::string fault);

// Writes one warning line on standard error, "tarno: warning: " and `text`
// with its control bytes escaped; the run goes on. Every warning of the
// readers about what they made of a record goes through here.
void warn(RunContext& ctx, std::string_view text);

// The unreadable value of a tolerated read `r` of `fields` as a warning
// names it: the value as written, its line and file, its place in the
// record called `record`, and its field, e.g.
//   unreadable value "abc" in record 60 of file "EXAMPLE.PSM" (value 7 of
//   the photolysis record, PHOTOLYSIS_RATE(4))
std::string unreadable_value(const io::ReadResult& r, std::span<const Field> fields, std::string_view record);

// Applies the rule to the outcome of a read: returns it when it is Ok or a
// tolerated fault; otherwise ends READIN or the run.
const io::ReadResult& judge(const io::ReadResult& r, FaultRule rule);

// The one read of a free-format record: its values, named once with what
// each takes when the record does not give it (see Field and Missing). A
// value the record does not give and that has nothing to take stops the run
// with the box that names it as not read (a slash ends the record before it,
// a null value stands in its place, an unreadable value of a record that
// tolerates one comes at or before it). Faults follow `rule`; after a
// tolerated end of the file the result is handed back for the caller to
// judge (require_given). With `needed` false (a section whose values the run
// does not use) nothing stops, and values still take their defaults.
// A record read complete whose last line holds a number after the values
// read (before any slash) gets a warning: the number is passed over with
// the rest of the line. A line read for a text alone is not judged; its
// first word is the value and the rest is free text.
io::ReadResult read_record(RunContext& ctx, int unit, std::initializer_list<Field> fields,
                           FaultRule rule = kCommon, bool needed = true);
io::ReadResult read_record(RunContext& ctx, int unit, std::span<const Field> fields, FaultRule rule = kCommon,
                           bool needed = true);
// Gives each of `fields` (the targets of the read `r` in order) that the
// record did not give what it takes, or stops naming the first that has
// nothing to take.
void require_given(RunContext& ctx, int unit, const io::ReadResult& r, std::span<const Field> fields);
// Fixed-layout read of `targets` from `unit`.
// A title is read as written (io::Columns::AsWritten).
io::ReadResult read_fixed(RunContext& ctx, int unit, const io::Layout& layout,
                          std::initializer_list<io::Target> targets, FaultRule rule = kCommon,
                          io::Columns columns = io::Columns::Judged);
io::ReadResult read_fixed(RunContext& ctx, int unit, const io::Layout& layout,
                          std::span<const io::Target> targets, FaultRule rule = kCommon,
                          io::Columns columns = io::Columns::Judged);
// Passes over one record (a free-format read without values). Comment lines
// go through here, never through read_record, so nothing they hold is
// judged.
io::ReadResult skip_record(RunContext& ctx, int unit, FaultRule rule = kCommon);
// Passes over n records in turn (none when n is 0 or less).
void skip_records(RunContext& ctx, int unit, int n, FaultRule rule = kCommon);

// A count beyond the capacity of the state records: writes the error box
// (two empty records before "E R R O R") holding `lines` to the echo file and
// stops the run (exit status kExitErrorBox; standard error repeats the
// box's message in one line). Both forms are the readers' form of
// input_stop (state/input_stop.h).
[[noreturn]] void limit_stop(RunContext& ctx, std::initializer_list<std::string> lines);
// The same with the message lines written by a layout, e.g.
// limit_stop(ctx, NDC_LIMIT_LINE, {NDC, 402}); each record of the layout is
// one line, which the box indents by 10 blanks (the layout has no indent).
[[noreturn]] void limit_stop(RunContext& ctx, const io::Layout& layout,
                             std::initializer_list<io::Item> items);

// Stops with the limit box when NUM_KD_HORIZONS exceeds the horizon arrays
// (402). The substance reader calls it right after reading the count, before
// any horizon-wise sorption record; the soil part calls it again.
void check_kd_horizon_count(RunContext& ctx);

// A new scenario file: the input version keys "TARNO400", "TARNO401" (both
// followed by blanks) and "TARNO400TILLAGE", compared byte for byte. They
// select the record variants of the scenario and substance readers.
bool new_input_version(const Text<15>& version);

}  // namespace tarno::input

namespace tarno {

// The value 0 to 5 of a one-digit code of three characters (trailing blanks
// ignored), -1 for anything else.
int IWERT(std::string_view code);

}  // namespace tarno
