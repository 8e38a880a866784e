// Reports called by the driver.
#pragma once
#include <string_view>

#include "io/arr.h"

namespace tarno {
struct RunContext;

void ECHO(RunContext& ctx);
void OUTHYD(RunContext& ctx, double& annual_percolation);
void OUTPST(RunContext& ctx, Arr<double, 1, 9>& annual_leached);
void MASBAL(RunContext& ctx);
void OUTCNC(RunContext& ctx);
void OUTTSR(RunContext& ctx);

// Whether the time series knows a quantity code (four characters) or a mode;
// a series of any other holds 0 in every record.
bool time_series_code_known(std::string_view code);
bool time_series_mode_known(std::string_view mode);

}  // namespace tarno
