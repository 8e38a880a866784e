// The initialisation of the run state between the reading of the input and
// the first simulated day.
#include "driver/initl.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "state/channels.h"
#include "driver/grid.h"
#include "driver/step_work.h"
#include "driver/weather_domains.h"
#include "fate/factors.h"
#include "fate/resolve.h"
#include "fate/sorption.h"
#include "io/console.h"
#include "io/format.h"
#include "io/numeric.h"
#include "io/read.h"
#include "state/context.h"
#include "water/water.h"

namespace tarno {

namespace {

const double SP_1E_6 = static_cast<double>(1.0e-6f);

// The weather record as far as the start temperature needs it.
const io::Layout START_WEATHER_RECORD{"(1X,3(I2),6F10.0)"};

int start_day_number(const RunContext& ctx) {
    return ctx.MISC.START_DAY + ctx.MISC.CUM_DAYS(1, ctx.MISC.START_MONTH);
}

// Before the first emergence no crop is on the field; the current crop is
// the last crop row of the initial crop number. A run without crop periods
// has no emergence: its start lies before every one, and the initial crop's
// row stays in force all through it (the runoff reads its curve numbers).
void init_crop_state(RunContext& ctx) {
    auto& M = ctx.MISC;
    auto& C = ctx.CROP;
    M.LEAP_INDEX = 1;
    if (C.NCPDS != 0) {
        const int day = start_day_number(ctx);
        const bool before_emergence = M.START_YEAR < C.EMERGENCE_YEAR(1) ||
                                      (M.START_YEAR == C.EMERGENCE_YEAR(1) && day < C.EMERGENCE_DAY(1));
        if (!before_emergence) return;
    }
    M.DAYS_SINCE_EMERGENCE = 0;
    M.CROP_ON_FIELD = 0;
    C.CROP_SEASON = 0;
    for (int i = 1; i <= C.NDC; ++i)
        if (C.CROP_CATALOG_NO(i) == ctx.CROP.INITIAL_CROP_NUMBER) C.CURRENT_CROP = i;
}

// Initial levels [mg/kg of dry soil] to totals per water. The level of
// compartment k of the scenario file goes to compartment k of the final
// grid; compartments beyond those the reader filled start without pesticide.
void init_totals(RunContext& ctx, int levels_read) {
    auto& P = ctx.PEST;
    const auto& W = ctx.HYDR;
    for (int i = 1; i <= W.NCOM2; ++i) {
        const double theta = W.SOIL_WATER_CONTENT_OLD(i);
        const double rho = W.BULK_DENSITY(i);
        for (int c = 1; c <= NCOMPOUNDS; ++c) {
            const double level = i <= levels_read ? P.CONC_TOTAL_PER_WATER(c, i) : 0.0;
            P.CONC_TOTAL_PER_WATER(c, i) = (1.0 / theta) * ((SP_1E_6 * level) * rho);
        }
    }
    for (int i = 1; i <= W.NCOM2; ++i)
        for (int c = 1; c <= NCOMPOUNDS; ++c) P.KD_START(c, i) = P.KD(c, i);
}

void convert_units(RunContext& ctx) {
    auto& C = ctx.CROP;
    for (int i = 1; i <= C.NDC; ++i) {
        C.CROP_MAX_COVER(i) = 0.01 * C.CROP_MAX_COVER(i);
        C.CROP_MAX_WEIGHT(i) = 0.1 * C.CROP_MAX_WEIGHT(i);
    }
    auto& P = ctx.PEST;
    for (int a = 1; a <= std::min(P.NAPS, NAPP); ++a) P.APP_AMOUNT(a) = 1.0e-5 * P.APP_AMOUNT(a);
}

// The first application at or after the start; past the schedule when it
// holds none. The start is day START_DAY of START_MONTH of simulation year 1;
// an application dated before it could never be made and would hold back
// every later one, so it is skipped with a line naming it.
void first_application(RunContext& ctx) {
    auto& P = ctx.PEST;
    const int day = start_day_number(ctx);
    const int naps = std::clamp(P.NAPS, 0, NAPP);
    int a = 1;
    while (a <= naps && (P.APP_YEAR(a) < 1 || (P.APP_YEAR(a) == 1 && P.APP_JULIAN_DAY(a) < day))) {
        report_skipped_application(ctx, a, "it is dated before the start of the run");
        ++a;
    }
    P.NEXT_APPLICATION = a;
    report_held_back_applications(ctx, a);
}

// The number of the last record of the weather file on the channel that
// holds anything but blanks, tabs and control bytes (0: none); the channel
// is rewound. Lines after it are what editors leave at the end of a file
// (empty lines, a form feed, a line of blanks), not days.
long last_data_record(io::Files& F) {
    std::string_view rec;
    long last = 0;
    while (F.next_record(kWeatherUnit, rec)) {
        for (char c : rec) {
            const unsigned char u = static_cast<unsigned char>(c);
            if (u > ' ' && u != 127) {
                last = F.record_number(kWeatherUnit);
                break;
            }
        }
    }
    F.rewind(kWeatherUnit);
    return last;
}

// Start soil temperature: the mean air temperature of every record of the
// first weather file up to its last data record. Each record is judged by
// the weather domains: a value outside them would enter the mean unseen, or
// stop a later routine far from its cause.
void start_soil_temperature(RunContext& ctx) {
    auto& F = ctx.files;
    F.open_read(kWeatherUnit, ctx.CHAR.WEATHER_FILE_NAME(1).view(), io::Share::NoOtherWriter);
    const long last = last_data_record(F);
    std::string title;
    float sum = 0.0f;
    int count = 0;
    if (F.read_record(kWeatherUnit, title)) {
        int month = 0, day = 0, year = 0;
        double precip = 0, et = 0, t_haude = 0, t_air = 0, amplitude = 0, humidity = 0;
        while (F.record_number(kWeatherUnit) < last) {
            auto r = io::read_fixed(F, kWeatherUnit, START_WEATHER_RECORD,
                                    {month, day, year, precip, et, t_haude, t_air, amplitude, humidity});
            if (r.status == io::ReadStatus::End) break;
            // A record is read from fewer columns here than by the day
            // loop; a fault names the columns of the weather record.
            if (r.tab_column > 0 || r.wide_column > 0) r.read_columns = io::read_columns(WEATHER_RECORD);
            if (!r.ok()) io::stop_on_read_fault(r);
            // Every value read is judged as the weather state would hold
            // it, the air temperature as the mean takes it: unshifted. A
            // blank record (every field 0) has no date to judge; it enters
            // the mean as a day of 0 degrees.
            const bool blank = month == 0 && day == 0 && year == 0 && precip == 0.0 && et == 0.0 &&
                               t_haude == 0.0 && t_air == 0.0 && amplitude == 0.0 && humidity == 0.0;
            if (!blank)
                check_weather_values(ctx, {month, day, year, precip, et, t_haude, t_air, amplitude, humidity},
                                     0.0);
            sum = static_cast<float>(static_cast<double>(sum) + t_air);
            ++count;
        }
    }
    F.close(kWeatherUnit);
    // Without data records there is no mean; the first day's read ends the run.
    if (count == 0) return;
    const float mean = (1.0f / static_cast<float>(count)) * sum;
    for (int i = 1; i <= ctx.HYDR.NCOM2; ++i) ctx.HYDR.SOIL_TEMPERATURE(i) = mean;
}

void start_henry(RunContext& ctx) {
    for (int c = 1; c <= NCOMPOUNDS; ++c)
        for (int i = 1; i <= ctx.HYDR.NCOM2; ++i) ctx.PEST.HENRY_OLD(c, i) = HENRYK(ctx, c, i);
}

// Solution concentrations in equilibrium with the initial totals (solution,
// equilibrium sites and soil air), so that the first transport step starts
// from the amount the levels give.
void start_solution(RunContext& ctx) {
    auto& P = ctx.PEST;
    const auto& W = ctx.HYDR;
    for (int c = 1; c <= NCOMPOUNDS; ++c) {
        for (int i = 1; i <= W.NCOM2; ++i) {
            const double total = P.CONC_TOTAL_PER_WATER(c, i);
            P.CONC_SOLUTION(c, i) = 0.0;
            if (!counts_as_zero(total))
                resolve_equilibrium(ctx, c, i, W.SOIL_WATER_CONTENT_OLD(i), total, HenrySource::Old, 1.0e-15f);
            P.CONC_TOTAL_PER_WATER_OLD(c, i) = total;
        }
    }
}

// The surface water, the evapotranspiration and the water report run on
// under a scheme that moves no water, but the soil neither takes up the
// infiltration nor gives the evapotranspiration: the water report books both,
// and its balance error grows by them step by step.
void warn_no_water_flow(const RunContext& ctx) {
    std::fprintf(stderr,
                 "tarno: warning: water flow scheme %d (SOIL_HYDRAULICS_MODULE of file \"%s\") moves no water in "
                 "the soil: the water contents stay as they start, so the water report's balance error counts the "
                 "infiltration and the evapotranspiration that the soil does not take up or give\n",
                 ctx.HYDR.SOIL_HYDRAULICS_MODULE, io::escape_message(ctx.CHAR.SCENARIO_FILE_NAME.trimmed()).c_str());
}

}  // namespace

void INITL(RunContext& ctx) {
    auto& W = ctx.HYDR;
    // Compartments for which the scenario reader stored an initial level: its
    // count plus one.
    const int levels_read = std::clamp(W.NCOM2 + 1, 0, NCMPTS);

    ctx.PEST.FOLIAR_STORAGE_START.fill(0.0);
    init_grid(ctx);
    init_horizon_soil(ctx);
    init_crop_state(ctx);
    map_horizons(ctx);
    init_water_state(ctx);
    init_totals(ctx, levels_read);
    convert_units(ctx);
    init_report_storages(ctx);
    first_application(ctx);
    INITDAYV(ctx);
    SOILTP_DEPTHS(ctx);
    start_soil_temperature(ctx);
    start_henry(ctx);
    start_solution(ctx);

    // Without a water-flow routine the water contents stay as they start.
    const int scheme = W.SOIL_HYDRAULICS_MODULE;
    if (scheme < 0 || scheme > 2) {
        for (int i = 1; i <= W.NCOM2; ++i) W.SOIL_WATER_CONTENT(i) = W.SOIL_WATER_CONTENT_OLD(i);
        warn_no_water_flow(ctx);
    }
}

}  // namespace tarno
