// Pesticide fate processes called by the driver.
#pragma once

namespace tarno {
struct RunContext;

void PESTAP(RunContext& ctx);
void PLPEST(RunContext& ctx);
void VERTEIL(RunContext& ctx, int& K, double& AMOUNT);
void TILLAGE(RunContext& ctx);
void SLPEST(RunContext& ctx);

}  // namespace tarno
