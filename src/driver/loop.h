// The year, day and step loop: weather files and records, the time step of
// a day, the weekly irrigation and the calls of a step.
#pragma once

namespace tarno {
struct RunContext;

// Every simulated year from YEAR_INDEX = 1 to NUM_YEARS, with the annual
// concentrations at the end of each year.
void run_years(RunContext& ctx);

// Reads the next weather record from channel 2 into the weather state and
// the record date (REC_MONTH, REC_DAY, REC_YEAR), adds TEMPERATURE_SHIFT to
// AIR_TEMP and turns a relative humidity of 0 into 50. The end of the file
// ends the run early; an unreadable value ends it with the reader's message.
void read_weather_record(RunContext& ctx);

// Time step of a day run on a daily record, from the record's precipitation
// and the water compartment 2 holds at field capacity: sets TIME_STEP and
// the STEP_END_HOUR of the first step.
void set_daily_time_step(RunContext& ctx);

// The weekly irrigation of the record just read, summed over compartments
// 1 to `compartments`.
void weekly_irrigation(RunContext& ctx, int compartments);

// Reads and checks the weather of the step and sets its water input. Hours 2
// to 24 of a day whose first record is hourly each take the next record,
// which must be hourly and carry the day's date; else the run stops with a
// box naming the record.
void prepare_step_weather(RunContext& ctx);

// The calls of one step, in their order.
void run_step_calls(RunContext& ctx);

// Whether the concentration profile is written on this step.
bool concentration_profile_due(const RunContext& ctx);

}  // namespace tarno
