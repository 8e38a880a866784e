// The annual leachate concentrations, their 80th percentile and the end of
// a run that completed its last simulated day.
#pragma once
#include <string>
#include <string_view>

namespace tarno {
struct RunContext;

// End of a year from year 7 on: the year's concentration of each present
// compound, 10000 x leached amount / percolation (0 without percolation).
void annual_concentrations(RunContext& ctx);

// The 80th percentile of the first 20 evaluated years of every compound:
// the mean of the fourth largest (in single precision) and the fifth largest
// value. Overwrites the entries it takes with -9.
void compute_percentiles(RunContext& ctx);

// The summary record, with its line end.
std::string summary_record(const RunContext& ctx);

// Appends `record` to the file `path` (created when missing) in one write
// under an exclusive lock, after a line end when the file's last record has
// none, so that parallel runs sharing the file neither tear nor lose records.
// A failure ends the run with the file system's message; a record that
// could be written only in part is taken out again (the file is cut back to
// its former size under the lock).
void append_summary_record(const std::string& path, std::string_view record);

// The end of a normal run: percentiles, the closing record of the
// time-series file and, in the harmonised-scenario mode, the summary record
// made ready for append_pending_summary.
void end_of_run(RunContext& ctx);

// Appends the summary record that end_of_run made ready (nothing when there
// is none). Called as the run's last act, after every other file has been
// written and closed without error.
void append_pending_summary(RunContext& ctx);

}  // namespace tarno
