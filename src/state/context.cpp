#include "state/context.h"

namespace tarno {

// The records are freshly value-initialised here: only the stored initial
// values that are not 0 remain to be set.
RunContext::RunContext() {
    init_stored_values(PEST, HYDR, CROP, MET, MISC, CHAR);
}

RunContext::RunContext(std::ostream& console_out) : console(console_out) {
    init_stored_values(PEST, HYDR, CROP, MET, MISC, CHAR);
}

std::unique_ptr<RunContext> make_context() { return std::make_unique<RunContext>(); }
std::unique_ptr<RunContext> make_context(std::ostream& console_out) {
    return std::make_unique<RunContext>(console_out);
}

}  // namespace tarno
