/*
 * Every overload writes the error box or the records first and then calls stop. Only the channel
 * and the box form change from one overload to the next.
 */
#include "state/input_stop.h"

#include <utility>

#include "io/console.h"
#include "io/error_box.h"
#include "io/stop.h"
#include "state/channels.h"
#include "state/context.h"

namespace tarno {

std::string see_echo(std::span<const std::string> lines) { return io::one_line(lines) + "; see ECHO.TRN"; }

void input_stop(RunContext& ctx, std::span<const std::string> lines, std::string said, BoxForm form) {
    const std::string box = io::error_box(lines, form.empty_before, form.indent);
    // A console box is written even before any file is open. An echo-file box is dropped when that
    // file is closed, but the stop still follows.
    if (form.console)
        ctx.console.write(box);
    else if (ctx.files.is_open(kEchoUnit))
        ctx.files.write(kEchoUnit, box);
    stop(kExitErrorBox, std::move(said));
}

void input_stop(RunContext& ctx, std::initializer_list<std::string> lines, std::string said, BoxForm form) {
    input_stop(ctx, std::span<const std::string>(lines.begin(), lines.size()), std::move(said), form);
}

void input_stop(RunContext& ctx, std::initializer_list<std::string> lines) {
    const std::span<const std::string> all(lines.begin(), lines.size());
    // The standard-error line is the box's own message in one line, so the two cannot disagree.
    input_stop(ctx, all, see_echo(all), kRunBox);
}

void input_stop_records(RunContext& ctx, std::string_view records, std::string said) {
    if (ctx.files.is_open(kEchoUnit)) {
        std::string shown;
        // Each line that io::record_lines yields is escaped on its own and given back its newline,
        // so every record stays on one line of the echo file.
        for (const std::string& line : io::record_lines(records)) shown += io::escape_message(line) + "\n";
        ctx.files.write(kEchoUnit, shown);
    }
    stop(kExitErrorBox, std::move(said));
}

}  // namespace tarno
