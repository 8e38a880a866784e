// Reports called by the driver.
#pragma once
#include "io/arr.h"

namespace tarno {
struct RunContext;

void ECHO(RunContext& ctx);
void OUTHYD(RunContext& ctx, double& annual_percolation);
void OUTPST(RunContext& ctx, Arr<double, 1, 9>& annual_leached);
void MASBAL(RunContext& ctx);
void OUTCNC(RunContext& ctx);
void OUTTSR(RunContext& ctx);

}  // namespace tarno
