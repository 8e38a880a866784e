// The stop of a run on a fault of its input: one way for every value of the
// input files that the run cannot take, whichever routine finds it (a
// reader, the initialisation, a process of a step). It writes the error box
// to the echo file (to the console for the run control file, which is read
// before the echo file is open), carries one line for standard error that
// says why, and ends the run with exit status 1 (kExitErrorBox).
//
// Boxes differ only in their form: the readers' boxes have two empty records
// before "E R R O R", the others one; the date-mismatch box indents its
// message by 5 blanks, the others by 10. io::error_box keeps every line
// within the frame of 111 columns, its bytes escaped as every message's
// (io::escape_message); a box whose lines fit keeps its other bytes.
#pragma once
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>

namespace tarno {
struct RunContext;

struct BoxForm {
    int empty_before = 1;  // empty records before "E R R O R"
    int indent = 10;       // blanks before each message line
    bool console = false;  // the box goes to the console, not to the echo file
};

// The boxes of the initialisation and of the steps.
inline constexpr BoxForm kRunBox{};
// The boxes of the scenario, substance and crop catalogue readers.
inline constexpr BoxForm kReaderBox{2, 10, false};
// The boxes of the run control file, on the console: its limits, and (with
// two empty records) the domain box and the time-series limit box.
inline constexpr BoxForm kControlBox{1, 10, true};
inline constexpr BoxForm kControlReaderBox{2, 10, true};

// The line on standard error of a box in the echo file that says all there
// is to say: its message in one line, then "; see ECHO.TRN".
std::string see_echo(std::span<const std::string> lines);

// Writes the box of `form` holding the message `lines` (the echo file's box
// only when that file is open) and stops the run; `said` is the line for
// standard error.
[[noreturn]] void input_stop(RunContext& ctx, std::span<const std::string> lines, std::string said,
                             BoxForm form = kRunBox);
[[noreturn]] void input_stop(RunContext& ctx, std::initializer_list<std::string> lines, std::string said,
                             BoxForm form = kRunBox);
// The box of the initialisation's and the steps' form, said as see_echo
// says it.
[[noreturn]] void input_stop(RunContext& ctx, std::initializer_list<std::string> lines);

// The same for a stop whose records in the echo file are not a whole box
// (the pKa/pH check line of the Koc values, the head of the solubility
// box): `records` (each ending in '\n') are written as they stand, their
// bytes escaped as every message's.
[[noreturn]] void input_stop_records(RunContext& ctx, std::string_view records, std::string said);

}  // namespace tarno
