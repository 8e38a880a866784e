// The initialisation of the state before the first simulated day.
#pragma once

namespace tarno {
struct RunContext;

void INITL(RunContext& ctx);

}  // namespace tarno
