#include "state/context.h"

namespace tarno {

RunContext::RunContext() {
    init_state(PEST, HYDR, CROP, MET, MISC, CHAR, ACCUM, VAR, UNITS);
}

RunContext::RunContext(std::ostream& console_out) : console(console_out) {
    init_state(PEST, HYDR, CROP, MET, MISC, CHAR, ACCUM, VAR, UNITS);
}

std::unique_ptr<RunContext> make_context() { return std::make_unique<RunContext>(); }
std::unique_ptr<RunContext> make_context(std::ostream& console_out) {
    return std::make_unique<RunContext>(console_out);
}

}  // namespace tarno
