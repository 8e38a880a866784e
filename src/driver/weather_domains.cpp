#include "driver/weather_domains.h"

#include <string>

#include "io/error_box.h"
#include "state/channels.h"
#include "state/context.h"
#include "state/input_stop.h"

namespace tarno {

const io::Layout WEATHER_RECORD{"(1X,3(I2),7F10.0,6X,I4)"};

namespace {

// Whether the run steps on the weather record just read. While the driver
// searches the first weather file for the start date, it passes over the
// records before the first simulated day and steps on the first that the
// search takes (record_reaches_start). The read of year 1's first record for
// its leap year comes before the first day is set (MONTH still 0): the
// search reads that record again and judges it then. Once the start is
// found, every record read is stepped on; a later year's first record is
// read for its leap year just before it is read for the year's first day.
bool stepped_on(const RunContext& ctx) {
    if (ctx.driver.START_RECORD_FOUND != 0) return true;
    return ctx.MISC.MONTH >= 1 && record_reaches_start(ctx);
}

// The box of a record without pan evaporation under ET method 0 (below);
// kept out of line, so that the check of every record stays a comparison.
[[noreturn, gnu::cold, gnu::noinline]] void pan_evaporation_missing(RunContext& ctx) {
    const auto& met = ctx.MET;
    const auto& F = ctx.files;
    input_stop(ctx, {"ET METHOD 0 (PAN EVAPORATION): RECORD " + std::to_string(F.record_number(kWeatherUnit)) +
                         " OF FILE " + F.name(kWeatherUnit) + " GIVES NO PAN EVAPORATION",
                     "(ET_INPUT " + io::value_text(met.ET_INPUT) +
                         ") - USE ET METHOD 2, WHICH TAKES THE TEMPERATURE METHOD ON SUCH A RECORD",
                     "(VALUE 3 OF THE EVAPOTRANSPIRATION RECORD, RECORD " +
                         std::to_string(ctx.CROP.INITIAL_CROP_RECORD) + " OF FILE " +
                         std::string(ctx.CHAR.SCENARIO_FILE_NAME.trimmed()) + ")"});
}

}  // namespace

bool record_reaches_start(const RunContext& ctx) {
    const auto& d = ctx.driver;
    const auto& m = ctx.MISC;
    return d.REC_MONTH >= m.MONTH && d.REC_DAY >= m.DAY_OF_MONTH;
}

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
    // ET method 0 takes the pan evaporation of every record the run steps
    // on; on one that gives none (negative: not given) it would take a
    // negative evapotranspiration. Method 2 is the method for weather with
    // such gaps.
    if (met.ET_METHOD_FLAG == 0 && met.ET_INPUT < 0.0 && stepped_on(ctx)) pan_evaporation_missing(ctx);
}

}  // namespace tarno
