// The start of a run: the run control file, the files and their banners, the
// input reader, the echo listing, the water retention, the initialisation and
// the pF curve of compartment 1.
#pragma once
#include <string_view>

namespace tarno {
struct RunContext;

// Names of the files of the harmonised-scenario mode (as the control file
// convention writes them; mapped to host paths when opened).
inline constexpr std::string_view SUMMARY_FILE_NAME = "..\\..\\..\\summary.TRN";
inline constexpr std::string_view CHECK_FILE_NAME = "..\\..\\..\\Miraxcheck.dat";

// The text of the version banner (written as a free-format record).
inline constexpr std::string_view VERSION_BANNER_TEXT = "*** TARNO VERSION 4.01 Mar 2012 ***";

// The whole set-up, from the console banner to START_RECORD_FOUND = 0.
void run_setup(RunContext& ctx);

// Pieces of the set-up, in their order.
void read_control_file(RunContext& ctx);  // console banner, TARNO.INP, time line, limits
void open_files(RunContext& ctx);         // every channel, banners, EDITION_PATCH
void call_input_and_initialisation(RunContext& ctx);
void set_pf_curve(RunContext& ctx);

// The harmonised-scenario mode: SHELL_MODE_TAG is "Version".
bool harmonised_mode(const RunContext& ctx);

// TIME_STEP of the set-up from the time-step field: 1/24 when the integer
// part of the field is 24, else 1. Any value, however large, NaN or
// infinite, gives one of the two.
double setup_time_step(double field);

}  // namespace tarno
