// Domains of the weather record's values (see input/domain.h): the date lies
// in the calendar (two-digit year 00 to 99, 00 a leap year like every year
// divisible by 4), precipitation, temperatures and radiation in their
// physical ranges; the air temperature is judged after the run's temperature
// shift. ET_INPUT below 0 (not given) and humidity 0 (taken as 50) are held.
#pragma once
#include "input/domain.h"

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
// Global radiation in the unit the weather file gives (W/m2, J/cm2 or kJ/m2
// per day): the bound lies beyond the daily radiation at the top of the
// atmosphere in the largest of them (about 46000 kJ/m2).
inline constexpr input::Domain RADIATION = input::between("RADIATION", 0, 50000);
}  // namespace weather_domain

// Checks the weather record just read (its air temperature already shifted).
void check_weather_record(RunContext& ctx);

}  // namespace tarno
