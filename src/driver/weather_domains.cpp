#include "driver/weather_domains.h"

#include "driver/channels.h"
#include "state/context.h"

namespace tarno {

void check_weather_record(RunContext& ctx) {
    namespace D = weather_domain;
    const auto& d = ctx.driver;
    const auto& met = ctx.MET;
    const int u = kWeatherUnit;
    input::check(ctx, u, D::MONTH, d.REC_MONTH);
    input::check(ctx, u, D::YEAR, d.REC_YEAR);
    const int leap = d.REC_YEAR % 4 == 0 ? 2 : 1;
    const int days = ctx.MISC.CUM_DAYS(leap, d.REC_MONTH + 1) - ctx.MISC.CUM_DAYS(leap, d.REC_MONTH);
    input::check(ctx, u, D::DAY, d.REC_DAY);
    input::check(ctx, u, input::between("DAY", 1, days), d.REC_DAY);
    input::check(ctx, u, D::PRECIPITATION, met.PRECIPITATION);
    input::check(ctx, u, D::ET_INPUT, met.ET_INPUT);
    input::check(ctx, u, D::TEMP_HAUDE, met.TEMP_HAUDE);
    input::check(ctx, u, D::AIR_TEMP, met.AIR_TEMP);
    input::check(ctx, u, D::AIR_TEMP_AMPLITUDE, met.AIR_TEMP_AMPLITUDE);
    input::check(ctx, u, D::REL_HUMIDITY, met.REL_HUMIDITY);
    input::check(ctx, u, D::RADIATION, met.RADIATION);
}

}  // namespace tarno
