#include "driver/weather_domains.h"

#include <string>

#include "state/channels.h"
#include "state/context.h"

namespace tarno {

void check_weather_values(RunContext& ctx, const WeatherValues& w, double shift) {
    namespace D = weather_domain;
    const int u = kWeatherUnit;
    input::check(ctx, u, D::MONTH, w.month);
    input::check(ctx, u, D::YEAR, w.year);
    const int leap = w.year % 4 == 0 ? 2 : 1;
    const int days = ctx.MISC.CUM_DAYS(leap, w.month + 1) - ctx.MISC.CUM_DAYS(leap, w.month);
    input::check(ctx, u, D::DAY, w.day);
    input::check(ctx, u, input::between("DAY", 1, days), w.day);
    input::check(ctx, u, D::PRECIPITATION, w.precipitation);
    input::check(ctx, u, D::ET_INPUT, w.et_input);
    input::check(ctx, u, D::TEMP_HAUDE, w.temp_haude);
    const double air_temp = w.air_temp + shift;
    if (shift == 0.0 || D::AIR_TEMP.holds(air_temp)) {
        input::check(ctx, u, D::AIR_TEMP, air_temp);
    } else {
        // The value the file holds, and the shift that moved it out.
        input::domain_stop(ctx, "AIR_TEMP", w.air_temp,
                           "RECORD " + std::to_string(ctx.files.record_number(u)) + " OF FILE " +
                               ctx.files.name(u) + ", SHIFTED BY TEMPERATURE_SHIFT " + input::value_text(shift) +
                               " OF FILE TARNO.INP TO " + input::value_text(air_temp),
                           D::AIR_TEMP.text());
    }
    input::check(ctx, u, D::AIR_TEMP_AMPLITUDE, w.amplitude);
    input::check(ctx, u, D::REL_HUMIDITY, w.humidity);
}

void check_weather_record(RunContext& ctx, double air_temp_read) {
    const auto& d = ctx.driver;
    const auto& met = ctx.MET;
    check_weather_values(ctx,
                         {d.REC_MONTH, d.REC_DAY, d.REC_YEAR, met.PRECIPITATION, met.ET_INPUT, met.TEMP_HAUDE,
                          air_temp_read, met.AIR_TEMP_AMPLITUDE, met.REL_HUMIDITY},
                         met.TEMPERATURE_SHIFT);
    input::check(ctx, kWeatherUnit, weather_domain::RADIATION, met.RADIATION);
}

}  // namespace tarno
