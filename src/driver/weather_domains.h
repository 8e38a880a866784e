// Domains of the weather record's values (see input/domain.h): the date lies
// in the calendar (two-digit year 00 to 99, 00 a leap year like every year
// divisible by 4), precipitation and temperatures in their physical ranges,
// the radiation not negative. ET_INPUT below 0 (not given) and humidity 0
// (taken as 50) are held. The driver judges every record it reads with the
// air temperature shifted, as the run uses it; the initialisation judges
// every record of the first weather file without the radiation and the
// hourly flag, which it does not read, and with the air temperature as read,
// as it uses it.
#pragma once
#include "input/domain.h"
#include "io/format.h"

namespace tarno {
struct RunContext;

namespace weather_domain {
inline constexpr input::Domain MONTH = input::between("MONTH", 1, 12);
inline constexpr input::Domain DAY = input::between("DAY", 1, 31);
inline constexpr input::Domain YEAR = input::between("YEAR", 0, 99);
// [cm] per day or hour: beyond any rain ever measured in a day.
inline constexpr input::Domain PRECIPITATION = input::between("PRECIPITATION", 0, 200);
inline constexpr input::Domain ET_INPUT = input::finite("ET_INPUT");
// [deg C]: above absolute zero, at most the boiling point.
inline constexpr input::Domain TEMP_HAUDE = input::Domain{"TEMP_HAUDE", -273.15, 100, true, false};
inline constexpr input::Domain AIR_TEMP = input::Domain{"AIR_TEMP", -273.15, 100, true, false};
inline constexpr input::Domain AIR_TEMP_AMPLITUDE = input::between("AIR_TEMP_AMPLITUDE", 0, 200);
inline constexpr input::Domain REL_HUMIDITY = input::percent("REL_HUMIDITY");
// Global radiation as the photodegradation uses it, a daily rate whatever
// the step: an hourly record holds the hour's energy as a daily rate, which
// near noon lies far above any daily sum. Any value of 0 or more within the
// bound of every value.
inline constexpr input::Domain RADIATION = input::non_negative("RADIATION");
}  // namespace weather_domain

// The weather record the day loop reads (the initialisation reads its first
// nine values): date, precipitation, pan evaporation or evapotranspiration,
// the Haude and the mean air temperature, its amplitude, humidity,
// radiation, and the hourly flag in columns 84-87.
extern const io::Layout WEATHER_RECORD;

// The values of a weather record that both readers of the weather file read.
struct WeatherValues {
    int month, day, year;
    double precipitation, et_input, temp_haude, air_temp, amplitude, humidity;
};

// The search for the first simulated day in the first weather file takes
// the first record read whose month and day are each at least those of the
// day (the record is not compared with the date itself).
bool record_reaches_start(const RunContext& ctx);

// Judges the values of the record last read from the weather channel,
// naming file and record: the date, then the other values in their order.
// `shift` is the temperature shift the run adds to the air temperature:
// the shifted value is judged, and a box names the value read, the shift and
// the run control file.
void check_weather_values(RunContext& ctx, const WeatherValues& w, double shift);

// Checks the driver's weather record just read: its values as above with
// `air_temp_read` the air temperature before the shift, and the radiation;
// then, under ET method 0, that a record the run steps on gives its pan
// evaporation (a record before the start date, which the run passes over,
// need not).
void check_weather_record(RunContext& ctx, double air_temp_read);

}  // namespace tarno
