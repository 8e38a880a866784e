/*
 * Drives the simulation from the first weather record to the end date: run_years steps YEAR_INDEX,
 * run_year opens that year's weather file and runs each day of the year, run_day runs the steps of
 * one day, and run_step_calls calls the processes of one step in a fixed order.
 * prepare_step_weather decides at each step whether a new weather record is read and sets the step
 * length from it. The pieces share state through ctx.MISC and ctx.driver: HOURLY_WEATHER,
 * TIME_STEP and STEP_END_HOUR are set per day and per step, and START_RECORD_FOUND marks that the
 * start record has been found.
 */
#include "driver/loop.h"

#include <algorithm>
#include <string>
#include <vector>

#include "driver/annual.h"
#include "driver/balance_guard.h"
#include "state/channels.h"
#include "driver/finite_guard.h"
#include "driver/setup.h"
#include "driver/weather_domains.h"
#include "io/format.h"
#include "io/numeric.h"
#include "io/read.h"
#include "io/stop.h"
#include "state/clock.h"
#include "state/context.h"
#include "state/input_stop.h"
#include "water/water.h"

namespace tarno {

namespace {

const io::Layout WEATHER_TITLE_RECORD{"(40A4)"};
const io::Layout WEATHER_TITLE_LINE{"(10X,15A4,/,/,/,/)"};
const io::Layout EDITION_LINE_GRWT{"(30X,'MIRAXTARNO ',I2,'.',I2,'.',I2,/,/)"};
const io::Layout EDITION_LINE_OTHER{"(30X,'IVRA TARNO ',I2,'.',I2,'.',I2,/,/)"};
const io::Layout PLOT_HEADER_TITLE{"(40A4)"};
const io::Layout PLOT_HEADER_COUNTS{"(3I6)"};
const io::Layout PLOT_HEADER_NAMES{"(9X,180(3X,A4,3X))"};
const io::Layout PLOT_HEADER_DEPTHS{"(9X,180(2X,F6.0,2X))"};
const io::Layout PLOT_HEADER_COMPOUNDS{"(9X,180(2X,A6,2X))"};
const io::Layout PROGRESS_LINE{"('+',15X,'CURRENT SIMULATION MONTH: ','    YEAR  ',I2,'  ',A)"};
const io::Layout RECORD_DATE{"(I2,'/',I2,'/',I2)"};

// Reads 40 title words into WEATHER_FILE_TITLE. An end of file stops the run with kExitEarlyEnd,
// and any other read fault stops through stop_on_read_fault.
void read_weather_title(RunContext& ctx) {
    std::vector<io::Target> targets;
    targets.reserve(40);
    for (int i = 1; i <= 40; ++i) targets.emplace_back(ctx.CHAR.WEATHER_FILE_TITLE(i));
    io::ReadResult r =
        io::read_fixed(ctx.files, kWeatherUnit, WEATHER_TITLE_RECORD, targets, io::Columns::AsWritten);
    if (r.status == io::ReadStatus::End)
        stop(kExitEarlyEnd, "weather file " + ctx.files.name(kWeatherUnit) +
                                " has no title record; the run ended before the simulated period");
    if (!r.ok()) io::stop_on_read_fault(r);
}

// The first `words` title words as format items: 15 for the console header and 40 for the plot
// file.
std::vector<io::Item> title_items(const RunContext& ctx, int words) {
    std::vector<io::Item> items;
    items.reserve(static_cast<std::size_t>(words));
    for (int i = 1; i <= words; ++i) items.emplace_back(ctx.CHAR.WEATHER_FILE_TITLE(i));
    return items;
}

void write_year_one_header(RunContext& ctx) {
    const auto& misc = ctx.MISC;
    const auto& chr = ctx.CHAR;
    ctx.console.write(io::format(WEATHER_TITLE_LINE, title_items(ctx, 15)));
    if (harmonised_mode(ctx)) {
        const bool grwt = chr.SCENARIO_KIND == "GRWT" || chr.SCENARIO_KIND.blank();
        ctx.console.write(io::format(grwt ? EDITION_LINE_GRWT : EDITION_LINE_OTHER,
                                     {misc.EDITION_MAJOR, misc.EDITION_MINOR, misc.EDITION_PATCH}));
    }

    const int unit = ctx.UNITS.PLOT_UNIT;
    std::string out;
    io::format_to(out, PLOT_HEADER_TITLE, title_items(ctx, 40));
    // Months of the whole run, for example START_MONTH 3, END_MONTH 2 and NUM_YEARS 2 give
    // (2-3)+24-11 = 12.
    const int nmonths = (misc.END_MONTH - misc.START_MONTH) + 12 * misc.NUM_YEARS - 11;
    io::format_to(out, PLOT_HEADER_COUNTS, std::vector<io::Item>{nmonths, misc.NPLOTS, misc.NPLOTS_EXTRA});
    std::vector<io::Item> names, depths, labels;
    for (int i = 1; i <= misc.NPLOTS; ++i) {
        names.emplace_back(chr.PLOT_NAME(i));
        depths.emplace_back(chr.PLOT_DEPTH(i));
        labels.emplace_back(COMPOUND_LABEL[chr.PLOT_COMPOUND(i)]);
    }
    io::format_to(out, PLOT_HEADER_NAMES, names);
    io::format_to(out, PLOT_HEADER_DEPTHS, depths);
    io::format_to(out, PLOT_HEADER_COMPOUNDS, labels);
    ctx.files.write(unit, out);
}

void write_progress_line(RunContext& ctx) {
    const int month = ctx.driver.REC_MONTH;
    // A record month outside the calendar names no month.
    const std::string_view name = (month >= 1 && month <= 12) ? ctx.CHAR.MONTH_NAME(month).view() : "    ";
    ctx.console.write(io::format(PROGRESS_LINE, {ctx.MISC.YEAR_INDEX, name}));
}

// Day, month and two-digit year of a weather record.
struct RecordDate {
    int month, day, year;
};

// The date is formatted as day/month/year; pop_back drops the line end that the format appends.
std::string date_text(const RecordDate& date) {
    std::string s = io::format(RECORD_DATE, {date.day, date.month, date.year});
    s.pop_back();  // the record's line end
    return s;
}

// The date box: the message lines at column 6, one empty record before
// "E R R O R".
constexpr BoxForm kDateBox{1, 5, false};

// Only the month and day are compared, not the year. A mismatch stops the run with the boxed
// message and a pointer to ECHO.TRN.
void check_record_date(RunContext& ctx) {
    const auto& m = ctx.MISC;
    const auto& d = ctx.driver;
    if (m.MONTH == d.REC_MONTH && d.REC_DAY == m.DAY_OF_MONTH) return;
    input_stop(ctx,
               {"SIMULATION DATE (" + date_text({m.MONTH, m.DAY_OF_MONTH, m.YEAR_INDEX}) +
                    ") AND DATE IN METEOROLOGICAL FILE (" + date_text({d.REC_MONTH, d.REC_DAY, d.REC_YEAR}) + ")",
                "DO NOT MATCH"},
               "the date in record " + std::to_string(ctx.files.record_number(kWeatherUnit)) + " of weather file " +
                   ctx.files.name(kWeatherUnit) + " does not match the simulation date; see ECHO.TRN",
               kDateBox);
}

// Hours 2 to 24 of a day whose first record is hourly: each step takes the
// next record, which must be an hourly record of the same day. Otherwise a
// daily record among them would turn the rest of the day into a daily step
// on its weather, and a record of the next day would run as an hour of this
// one. `day` is the date of the records before it, which all carry the date
// of the day's first record; on the first simulated day that date may differ
// from the simulation date, which the date check that follows compares.
void check_hour_record(RunContext& ctx, const RecordDate& day) {
    const auto& d = ctx.driver;
    const bool flag = ctx.MISC.HOURLY_WEATHER != 0;
    const bool date = d.REC_MONTH == day.month && d.REC_DAY == day.day;
    if (flag && date) return;

    const long record = ctx.files.record_number(kWeatherUnit);
    const int hour = ctx.MISC.STEP_END_HOUR;
    const std::string dated = "IT IS DATED (" + date_text({d.REC_MONTH, d.REC_DAY, d.REC_YEAR}) + ")";
    // The second line names whichever test failed. The day's first record is record - hour + 1, so
    // record 130 at hour 5 points to record 126.
    const std::string lines[] = {
        "RECORD " + std::to_string(record) + " OF WEATHER FILE " + ctx.files.name(kWeatherUnit) + ", HOUR " +
            std::to_string(hour) + " OF THE HOURLY DAY (" + date_text(day) + ") FROM RECORD " +
            std::to_string(record - hour + 1) + ",",
        !flag && !date ? "LACKS THE HOURLY FLAG AND THE DAY'S DATE: COLUMNS 84-87 READ 0 AND " + dated
        : !flag        ? std::string("LACKS THE HOURLY FLAG: COLUMNS 84-87 READ 0")
                       : "LACKS THE DAY'S DATE: " + dated,
        "- A DAY WHOSE FIRST RECORD HAS AN HOURLY FLAG OTHER THAN 0 IS 24 RECORDS WITH ITS DATE AND SUCH A FLAG"};
    input_stop(ctx, lines, see_echo(lines), kDateBox);
}

// Even split of a daily record over the steps of the day.
void split_daily_record(RunContext& ctx) {
    // Irrigation is scaled once per record read. The precipitation share is kept apart because
    // PRECIPITATION is overwritten with the step input on every step.
    auto& met = ctx.MET;
    met.IRRIGATION = met.IRRIGATION * ctx.MISC.TIME_STEP;
    ctx.driver.STEP_PRECIP_SHARE = static_cast<float>(met.PRECIPITATION * ctx.MISC.TIME_STEP);
}

// The day starts with hourly values so that the first prepare_step_weather reads a record. If that
// record is daily, set_daily_time_step replaces TIME_STEP and STEP_END_HOUR.
void run_day(RunContext& ctx) {
    auto& misc = ctx.MISC;
    set_month_and_day(ctx);
    misc.TIME_STEP = 1.0 / 24.0;
    misc.HOURLY_WEATHER = 1;
    misc.STEP_END_HOUR = 1;
    do {
        prepare_step_weather(ctx);
        // Written once a month, on the last step of day 1 of the record month.
        if (ctx.driver.REC_DAY == 1 && misc.STEP_END_HOUR == 24) write_progress_line(ctx);
        run_step_calls(ctx);
        // Keeps the foliar storage at the end of this step for the next step.
        ctx.PEST.FOLIAR_STORAGE_PREV = ctx.PEST.FOLIAR_STORAGE(0);
        // The end hour advances by the rounded step length in hours. With 4 daily steps it goes 6,
        // 12, 18, 24 and then 30, which ends the loop. An hourly day advances by 1 through hour
        // 24.
        misc.STEP_END_HOUR += static_cast<int>(24.0 * misc.TIME_STEP + 0.5);
    } while (misc.TIME_STEP < SP_0_9 && misc.STEP_END_HOUR < 25);
    // The finite and balance checks run once per day, after all of its steps.
    check_day_finite(ctx);
    check_day_balance(ctx);
}

void run_year(RunContext& ctx) {
    auto& misc = ctx.MISC;
    auto& d = ctx.driver;
    const int y = misc.YEAR_INDEX;

    ctx.files.open_read(kWeatherUnit, ctx.CHAR.WEATHER_FILE_NAME(y).trimmed(), io::Share::NoOtherWriter);
    ctx.files.rewind(kWeatherUnit);
    read_weather_title(ctx);
    if (y == 1) write_year_one_header(ctx);

    // The leap year follows the two-digit year of the first data record.
    misc.LEAP_INDEX = 1;
    d.YEAR_LAST_DAY = 365;
    read_weather_record(ctx);
    if (d.REC_YEAR % 4 == 0) {
        misc.LEAP_INDEX = 2;
        d.YEAR_LAST_DAY = 366;
    }
    ctx.files.rewind(kWeatherUnit);
    read_weather_title(ctx);

    // Only the last year ends at the end date; all other years run to day 365 or 366.
    if (y == misc.NUM_YEARS) d.YEAR_LAST_DAY = misc.END_DAY + misc.CUM_DAYS(misc.LEAP_INDEX, misc.END_MONTH);
    d.YEAR_FIRST_DAY = 1;
    // Only year 1 starts at the start date; later years start on day 1.
    if (y == 1) d.YEAR_FIRST_DAY = misc.START_DAY + misc.CUM_DAYS(misc.LEAP_INDEX, misc.START_MONTH);

    // DAY_OF_YEAR is shared state: weekly_irrigation and concentration_profile_due read it during
    // the day.
    for (misc.DAY_OF_YEAR = d.YEAR_FIRST_DAY; misc.DAY_OF_YEAR <= d.YEAR_LAST_DAY; ++misc.DAY_OF_YEAR)
        run_day(ctx);

    ctx.files.close(kWeatherUnit);
    // Annual concentrations are computed only for years after the sixth.
    if (y > 6) annual_concentrations(ctx);
}

}  // namespace

// Reads one weather record, including its HOURLY_WEATHER flag, into ctx.MET and ctx.driver. An end
// of file stops the run with the record count reached.
void read_weather_record(RunContext& ctx) {
    auto& met = ctx.MET;
    auto& d = ctx.driver;
    io::ReadResult r = io::read_fixed(
        ctx.files, kWeatherUnit, WEATHER_RECORD,
        {d.REC_MONTH, d.REC_DAY, d.REC_YEAR, met.PRECIPITATION, met.ET_INPUT, met.TEMP_HAUDE, met.AIR_TEMP,
         met.AIR_TEMP_AMPLITUDE, met.REL_HUMIDITY, met.RADIATION, ctx.MISC.HOURLY_WEATHER});
    if (r.status == io::ReadStatus::End)
        stop(kExitEarlyEnd, "weather file " + ctx.files.name(kWeatherUnit) +
                                " ended before the simulated period (after record " +
                                std::to_string(ctx.files.record_number(kWeatherUnit)) + ")");
    if (!r.ok()) io::stop_on_read_fault(r);
    const double air_temp_read = met.AIR_TEMP;
    // The stored air temperature is shifted by TEMPERATURE_SHIFT, but the check gets the value as
    // read.
    met.AIR_TEMP = met.AIR_TEMP + met.TEMPERATURE_SHIFT;
    check_weather_record(ctx, air_temp_read);
    // A humidity of 0 is replaced by 50 after the check, so the check sees the 0.
    if (met.REL_HUMIDITY == 0.0) met.REL_HUMIDITY = 50.0;
}

void set_daily_time_step(RunContext& ctx) {
    auto& misc = ctx.MISC;
    const auto& h = ctx.HYDR;
    // Ratio of the rain to the water that compartment 2 holds at field capacity. For example, 3 mm
    // of rain, FIELD_CAPACITY 0.3 and a thickness of 5 give r = 2, which means 3 steps, TIME_STEP
    // 1/3 and a first STEP_END_HOUR of 8.
    const double r = ctx.MET.PRECIPITATION * (1.0 / h.FIELD_CAPACITY(2)) * (1.0 / h.COMP_THICKNESS(2));
    // A ratio that is not a number (no water held by compartment 2 and no
    // rain) takes a whole-day step.
    int steps;
    if (!(r >= 1.0)) steps = 1;
    else if (r < 2.0) steps = 2;
    else if (r < 3.0) steps = 3;
    else if (r < 4.0) steps = 4;
    else if (r < 6.0) steps = 6;
    else if (r < 8.0) steps = 8;
    else if (r < 12.0) steps = 12;
    else steps = 24;
    misc.TIME_STEP = steps == 1 ? 1.0 : 1.0 / steps;
    // STEP_END_HOUR is the end hour of the first step; 24 divides exactly by every step count
    // chosen.
    misc.STEP_END_HOUR = 24 / steps;
}

// Irrigation is given on every seventh day of the year in crop stages 1 and 2. It is the deficit
// to field capacity summed over the first `compartments` compartments. A crop without the
// irrigation flag gets none, and amounts below 1.5 are dropped, which includes negative sums from
// compartments above field capacity.
void weekly_irrigation(RunContext& ctx, int compartments) {
    auto& met = ctx.MET;
    const auto& crop = ctx.CROP;
    const auto& h = ctx.HYDR;
    met.IRRIGATION = 0.0;
    if ((crop.CROP_STAGE == 1 || crop.CROP_STAGE == 2) && ctx.MISC.DAY_OF_YEAR % 7 == 0) {
        for (int i = 1; i <= compartments; ++i)
            met.IRRIGATION = met.IRRIGATION + (h.FIELD_CAPACITY(i) - h.SOIL_WATER_CONTENT(i)) * h.COMP_THICKNESS(i);
    }
    if (crop.IRRIGATION_FLAG(crop.CURRENT_CROP) == 0) met.IRRIGATION = 0.0;
    if (met.IRRIGATION < 1.5) met.IRRIGATION = 0.0;
}

void prepare_step_weather(RunContext& ctx) {
    auto& misc = ctx.MISC;
    auto& met = ctx.MET;
    auto& d = ctx.driver;
    bool record_read = false;

    // START_RECORD_FOUND is 0 only on the first call. Records are read until one reaches the start
    // date, and each one read also recomputes irrigation and echoes the current crop.
    if (d.START_RECORD_FOUND == 0) {
        // The first simulated day: skip to the first record not before the
        // start date.
        do {
            read_weather_record(ctx);
            weekly_irrigation(ctx, ctx.HYDR.ET_COMPARTMENTS);
            ctx.console.write(io::list_directed({ctx.CROP.CURRENT_CROP}));
        } while (!record_reaches_start(ctx));
        d.START_RECORD_FOUND = 1;
        record_read = true;
    } else {
        // HOURLY_WEATHER is 1 on the first step of every day (hour 1) and
        // stays other than 0 after it only through the hours of an hourly day.
        const bool hourly = misc.HOURLY_WEATHER != 0;
        // A new record is read on every step of an hourly day and on the first step of a daily
        // day. The other daily steps reuse the record already split.
        if (hourly || first_step_of_day(ctx)) {
            const bool later_hour = hourly && misc.STEP_END_HOUR > 1;
            // The date is taken before the read so that an hour record can be compared with the
            // records of the same day.
            const RecordDate day{d.REC_MONTH, d.REC_DAY, d.REC_YEAR};  // of the hours before
            read_weather_record(ctx);
            if (later_hour) check_hour_record(ctx, day);
            weekly_irrigation(ctx, ctx.HYDR.ROOT_COMPARTMENTS);
            record_read = true;
        }
        // The date check runs on every step after the start, including steps that read no record.
        check_record_date(ctx);
    }

    // The split is made only right after a daily record is read, so it is never applied twice to
    // the same record.
    if (record_read && misc.HOURLY_WEATHER == 0) {
        set_daily_time_step(ctx);
        split_daily_record(ctx);
    }

    // Water input of the step.
    if (misc.HOURLY_WEATHER == 0)
        met.PRECIPITATION = met.IRRIGATION + static_cast<double>(d.STEP_PRECIP_SHARE);
    else
        met.PRECIPITATION = met.IRRIGATION + met.PRECIPITATION;
    met.STEP_WATER_INPUT = met.PRECIPITATION;
}

// True only when output 3 is CONC. It is due every day with " DAY", on the last day of the month
// with "MNTH" (the day count through MONTH), and on the last day of the year with "YEAR".
bool concentration_profile_due(const RunContext& ctx) {
    const auto& chr = ctx.CHAR;
    const auto& misc = ctx.MISC;
    if (!(chr.OUTPUT_NAME(3) == "CONC")) return false;
    const auto& period = chr.OUTPUT_TIME_STEP(3);
    if (period == " DAY") return true;
    if (period == "MNTH") return misc.DAY_OF_YEAR == misc.CUM_DAYS(misc.LEAP_INDEX, misc.MONTH + 1);
    if (period == "YEAR") return misc.DAY_OF_YEAR == misc.CUM_DAYS(misc.LEAP_INDEX, 13);
    return false;
}

void run_step_calls(RunContext& ctx) {
    auto& p = ctx.driver.procs;
    auto& pest = ctx.PEST;
    auto& hydr = ctx.HYDR;
    auto& misc = ctx.MISC;

    // Crop growth runs once per day, on its first step or on a whole-day step.
    if (first_step_of_day(ctx) || whole_day_step(ctx)) p.PLGROW(ctx);
    p.HYDROL(ctx);
    p.EVPOTR(ctx);
    switch (hydr.SOIL_HYDRAULICS_MODULE) {
        case 0: p.HYDR1(ctx); break;
        case 1: p.HYDR2(ctx); break;
        case 2: p.HYDR3(ctx); break;
        default: break;  // no water flow: the water contents stay as they are
    }

    // The erosion values are cleared on every step and computed only when there is runoff and the
    // erosion flag is 1.
    pest.EROSION_EXTRACT_COEF = 0.0;
    hydr.SEDIMENT_YIELD = 0.0;
    if (hydr.RUNOFF_DEPTH > 0.0 && hydr.EROSION_FLAG == 1) p.EROSN(ctx);

    // The per-compartment applied amounts are cleared before the due application fills them.
    if (hydr.NCOM2 <= NCMPTS) {
        if (hydr.NCOM2 > 0) std::fill_n(pest.APPLIED_TO_COMP.data(), hydr.NCOM2, 0.0);
    } else {
        for (int k = 1; k <= hydr.NCOM2; ++k) pest.APPLIED_TO_COMP(k) = 0.0;  // stops at the array's end
    }
    pest.FOLIAR_APPLICATION = 0.0;
    ctx.fate.TILLED_COMPARTMENTS = 0;
    p.apply_due_application(ctx);

    if (pest.PLANT_MODEL >= 2 && pest.PLANT_MODEL <= 4) p.PLPEST(ctx);
    p.add_daily_deposition(ctx);
    p.till_on_date(ctx);

    // Compounds with a negative KD_FLAG are skipped. Each compound gets its own output units,
    // 20+ic and 30+ic, before its transport, balance and output calls.
    for (int ic = 1; ic <= NCOMPOUNDS; ++ic) {
        if (misc.KD_FLAG(ic) < 0) continue;
        pest.CUR_COMPOUND = ic;
        ctx.UNITS.CHEM_UNIT = 20 + ic;
        ctx.UNITS.CONC_UNIT = 30 + ic;
        p.SLPEST(ctx);
        p.MASBAL(ctx);
        add_step_balance(ctx, ic);
        p.OUTPST(ctx, ctx.driver.ANNUAL_LEACHED);
        if (concentration_profile_due(ctx)) p.OUTCNC(ctx);
    }

    if (misc.NPLOTS > 0) p.OUTTSR(ctx);
    p.end_of_step_update(ctx);

    // Resets the step flags and the current compound before the soil temperature and water output
    // of the step.
    pest.STORE_SOIL_TEMP_FLAG = 1;
    pest.CUR_PATHWAY = 1;
    pest.CUR_COMPOUND = 1;
    pest.APPLIED_THIS_STEP = 0;
    // The real SOILTP over the whole column in one pass; a replaced entry
    // is called compartment by compartment.
    using SoilTempProc = void (*)(RunContext&, int&, double&, double&);
    const SoilTempProc* soiltp = p.SOILTP.target<SoilTempProc>();
    if (soiltp && *soiltp == &SOILTP) {
        SOILTP_COLUMN(ctx, hydr.NCOM2);
    } else {
        for (int k = 1; k <= hydr.NCOM2; ++k) {
            int K = k;
            double t = 0.0, a = 0.0;
            p.SOILTP(ctx, K, t, a);
        }
    }
    p.OUTHYD(ctx, ctx.driver.ANNUAL_PERCOLATION);
}

// The balance guard starts once before year 1. YEAR_INDEX is the loop variable, and run_year and
// its callees read it.
void run_years(RunContext& ctx) {
    start_balance_guard(ctx);
    for (ctx.MISC.YEAR_INDEX = 1; ctx.MISC.YEAR_INDEX <= ctx.MISC.NUM_YEARS; ++ctx.MISC.YEAR_INDEX)
        run_year(ctx);
}

}  // namespace tarno
