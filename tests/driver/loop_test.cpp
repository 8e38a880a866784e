#include <gtest/gtest.h>

#include "driver/loop.h"
#include "driver_fixture.h"
#include "io/stop.h"

namespace tarno {
namespace {

using namespace testing_driver;

// One simulated day, 5 January, on the given records of that day (the file
// begins on 5 January). Compartment 2 holds 1 cm at field capacity, so the
// record's precipitation in cm is the ratio of the time-step table.
Scenario one_day(const std::string& records) {
    Scenario s;
    s.start_day = 5;
    s.end_day = 5;
    s.end_month = 1;
    s.weather = {"one day\n" + records};
    return s;
}

// The calls of one step of the case below; PLGROW on the day's first step.
std::vector<std::string> step_trace(bool first) {
    std::vector<std::string> t;
    if (first) t.push_back("PLGROW");
    for (const char* s : {"HYDROL", "EVPOTR", "HYDR2", "EROSN 0.000000 0.000000", "apply 0.000000 0.000000",
                          "PLPEST", "deposit", "till", "SLPEST 1 21 31", "MASBAL 1 21 31", "OUTPST 1 21 31",
                          "OUTCNC 1 21 31", "SLPEST 4 24 34", "MASBAL 4 24 34", "OUTPST 4 24 34", "OUTCNC 4 24 34",
                          "OUTTSR", "update", "SOILTP 1 1 1 1 0", "SOILTP 2 1 1 1 0", "SOILTP 3 1 1 1 0", "OUTHYD"})
        t.emplace_back(s);
    return t;
}

// The calls of a step in their order, with the values set before each, for
// a whole-day step, a day of three steps and an hourly day.
TEST(StepCalls, OrderAndValuesSetBeforeEachCall) {
    struct Case { const char* what; std::string records; std::vector<int> hours; };
    std::string hourly;
    for (int h = 1; h <= 24; ++h) hourly += weather_record(1, 5, 1, 0.1, 1);
    std::vector<int> all_hours;
    for (int h = 1; h <= 24; ++h) all_hours.push_back(h);
    const Case cases[] = {
        {"whole day", weather_record(1, 5, 1, 0.5), {24}},
        {"two steps", weather_record(1, 5, 1, 1.0), {12, 24}},
        {"three steps", weather_record(1, 5, 1, 2.5), {8, 16, 24}},
        {"hourly", hourly, all_hours},
    };
    for (const auto& k : cases) {
        ScratchDir dir;
        Scenario s = one_day(k.records);
        s.series = {"    ACON    TSER    100.      1.       0"};
        s.write(dir);
        Recorder rec;
        rec.init = [](RunContext& c) {
            c.MISC.KD_FLAG(4) = 1;  // compounds 1 and 4 present
            c.HYDR.SOIL_HYDRAULICS_MODULE = 1;
            c.HYDR.EROSION_FLAG = 1;
            c.PEST.PLANT_MODEL = 3;
            c.CHAR.OUTPUT_NAME(3) = "CONC";
            c.CHAR.OUTPUT_TIME_STEP(3) = " DAY";
            c.PEST.APPLIED_TO_COMP(1) = 5.0;  // zeroed before the application test
            c.PEST.FOLIAR_APPLICATION = 5.0;
        };
        rec.on_hydrol = [](RunContext& c) {
            c.HYDR.RUNOFF_DEPTH = 0.1;
            c.PEST.EROSION_EXTRACT_COEF = 7.0;  // zeroed before EROSN
            c.HYDR.SEDIMENT_YIELD = 7.0;
            c.PEST.CUR_COMPOUND = 5;  // the driver sets what the later calls need
            c.PEST.CUR_PATHWAY = 3;
            c.PEST.APPLIED_THIS_STEP = 1;
        };
        RunResult r = run_in(dir, &rec);
        ASSERT_EQ(r.status, kExitNormal) << k.what << r.err;
        std::vector<std::string> want = {"READIN", "ECHO", "INITL"};
        for (std::size_t i = 0; i < k.hours.size(); ++i) {
            auto t = step_trace(i == 0);
            want.insert(want.end(), t.begin(), t.end());
        }
        EXPECT_EQ(rec.log, want) << k.what;
        EXPECT_EQ(rec.step_hours, k.hours) << k.what;
    }
}

TEST(StepCalls, ConditionsLeaveOutTheirCalls) {
    ScratchDir dir;
    one_day(weather_record(1, 5, 1, 0.5)).write(dir);
    Recorder rec;
    rec.init = [](RunContext& c) {
        c.MISC.KD_FLAG(1) = -1;  // no compound present
        c.HYDR.SOIL_HYDRAULICS_MODULE = 3;
        c.HYDR.EROSION_FLAG = 1;  // but no runoff
        c.PEST.PLANT_MODEL = 1;
        c.CHAR.OUTPUT_NAME(3) = "CONC";
        c.CHAR.OUTPUT_TIME_STEP(3) = "MNTH";
    };
    RunResult r = run_in(dir, &rec);
    ASSERT_EQ(r.status, kExitNormal) << r.err;
    EXPECT_EQ(rec.log, (std::vector<std::string>{"READIN", "ECHO", "INITL", "PLGROW", "HYDROL", "EVPOTR",
                                                 "apply 0.000000 0.000000", "deposit", "till", "update",
                                                 "SOILTP 1 1 1 1 0", "SOILTP 2 1 1 1 0", "SOILTP 3 1 1 1 0",
                                                 "OUTHYD"}));
}

TEST(StepCalls, ConcentrationProfileRule) {
    struct Case { const char* name; const char* period; int row, doy, month; bool due; };
    const Case cases[] = {
        {"CONC", " DAY", 1, 17, 1, true},   {"CONC", "MNTH", 1, 31, 1, true},
        {"CONC", "MNTH", 1, 30, 1, false},  {"CONC", "MNTH", 1, 59, 2, true},
        {"CONC", "MNTH", 2, 59, 2, false},  {"CONC", "MNTH", 2, 60, 2, true},
        {"CONC", "YEAR", 1, 365, 12, true}, {"CONC", "YEAR", 2, 365, 12, false},
        {"CONC", "YEAR", 2, 366, 12, true}, {"CONC", "DAY ", 1, 17, 1, false},
        {"PEST", " DAY", 1, 17, 1, false},  {"    ", " DAY", 1, 17, 1, false},
    };
    auto ctx = make_context();
    for (const auto& k : cases) {
        ctx->CHAR.OUTPUT_NAME(3) = k.name;
        ctx->CHAR.OUTPUT_TIME_STEP(3) = k.period;
        ctx->MISC.LEAP_INDEX = k.row;
        ctx->MISC.DAY_OF_YEAR = k.doy;
        ctx->MISC.MONTH = k.month;
        EXPECT_EQ(concentration_profile_due(*ctx), k.due) << k.name << "/" << k.period << " " << k.doy;
    }
}

TEST(TimeStep, TableOfTheDailyRecord) {
    struct Case { double precip; double step; int first_hour; };
    const Case cases[] = {
        {0.0, 1.0, 24},          {0.99, 1.0, 24},          {1.0, 1.0 / 2, 12},  {2.5, 1.0 / 3, 8},
        {3.0, 1.0 / 4, 6},       {5.999, 1.0 / 6, 4},      {6.0, 1.0 / 8, 3},   {11.9, 1.0 / 12, 2},
        {12.0, 1.0 / 24, 1},     {250.0, 1.0 / 24, 1},
    };
    auto ctx = make_context();
    small_soil(*ctx);  // compartment 2: 4 cm at 0.25, 1 cm of water
    for (const auto& k : cases) {
        ctx->MET.PRECIPITATION = k.precip;
        set_daily_time_step(*ctx);
        EXPECT_EQ(ctx->MISC.TIME_STEP, k.step) << k.precip;
        EXPECT_EQ(ctx->MISC.STEP_END_HOUR, k.first_hour) << k.precip;
    }
    // No water in compartment 2 and no rain: a whole-day step.
    ctx->HYDR.FIELD_CAPACITY(2) = 0.0;
    ctx->HYDR.COMP_THICKNESS(2) = 0.0;
    ctx->MET.PRECIPITATION = 0.0;
    set_daily_time_step(*ctx);
    EXPECT_EQ(ctx->MISC.TIME_STEP, 1.0);
    EXPECT_EQ(ctx->MISC.STEP_END_HOUR, 24);
}

// 4.9 cm at field capacity 0.3 hold 1.47 cm: 3.1 cm of rain gives three
// steps, each with a third of the rain in single precision.
TEST(TimeStep, StepShareOfThePrecipitationInSinglePrecision) {
    ScratchDir dir;
    one_day(weather_record(1, 5, 1, 3.1)).write(dir);
    Recorder rec;
    rec.init = [](RunContext& c) {
        c.HYDR.COMP_THICKNESS(2) = 4.9;
        c.HYDR.FIELD_CAPACITY(2) = 0.3;
    };
    RunResult r = run_in(dir, &rec);
    ASSERT_EQ(r.status, kExitNormal) << r.err;
    const double share = static_cast<double>(static_cast<float>(3.1 * (1.0 / 3.0)));
    EXPECT_NE(share, 3.1 / 3.0);
    EXPECT_EQ(rec.step_precipitation, (std::vector<double>{share, share, share}));
    EXPECT_EQ(rec.step_water_input, rec.step_precipitation);
    EXPECT_EQ(rec.step_hours, (std::vector<int>{8, 16, 24}));
}

TEST(TimeStep, HourlyRecordsReachTheirOwnStep) {
    std::string records;
    for (int h = 1; h <= 24; ++h) records += weather_record(1, 5, 1, h == 7 ? 2.0 : 0.1, 1);
    ScratchDir dir;
    one_day(records).write(dir);
    Recorder rec;
    RunResult r = run_in(dir, &rec);
    ASSERT_EQ(r.status, kExitNormal) << r.err;
    ASSERT_EQ(rec.step_precipitation.size(), 24u);
    double sum = 0.0;
    for (int h = 1; h <= 24; ++h) {
        EXPECT_EQ(rec.step_precipitation[h - 1], h == 7 ? 2.0 : 0.1) << h;
        sum += rec.step_precipitation[h - 1];
    }
    EXPECT_NEAR(sum, 4.3, 1e-12);
    EXPECT_EQ(rec.count("PLGROW"), 1);
}

TEST(Irrigation, WeeklyDeficitOfTheRootZone) {
    struct Case { double deficit; int stage, doy, flag; double want; };
    const Case cases[] = {
        {1.4, 1, 14, 1, 0.0}, {1.6, 1, 14, 1, 1.6}, {1.6, 2, 14, 1, 1.6}, {1.6, 3, 14, 1, 0.0},
        {1.6, 1, 15, 1, 0.0}, {1.6, 1, 14, 0, 0.0},
    };
    for (const auto& k : cases) {
        auto ctx = make_context();
        small_soil(*ctx);
        ctx->HYDR.SOIL_WATER_CONTENT(2) = 0.25 - k.deficit / 4.0;
        ctx->CROP.CROP_STAGE = k.stage;
        ctx->MISC.DAY_OF_YEAR = k.doy;
        ctx->CROP.CURRENT_CROP = 2;
        ctx->CROP.IRRIGATION_FLAG(2) = k.flag;
        weekly_irrigation(*ctx, 3);
        EXPECT_NEAR(ctx->MET.IRRIGATION, k.want, 1e-12) << k.deficit << " " << k.stage << " " << k.doy;
    }
    // No crop on the field: element 0 of the flags, which holds 0.
    auto ctx = make_context();
    small_soil(*ctx);
    ctx->HYDR.SOIL_WATER_CONTENT(2) = 0.0;
    ctx->CROP.CROP_STAGE = 1;
    ctx->MISC.DAY_OF_YEAR = 7;
    weekly_irrigation(*ctx, 3);
    EXPECT_EQ(ctx->MET.IRRIGATION, 0.0);
}

// The first simulated day sums over the evapotranspiration zone, later days
// over the root zone; the amount is spread over the day's steps.
TEST(Irrigation, FirstDayUsesTheEvapotranspirationZone) {
    ScratchDir dir;
    Scenario s;
    s.start_day = 7;
    s.end_day = 14;
    s.end_month = 1;
    s.weather = {weather_year(1, 365, [](int doy) { return doy == 7 ? 1.5 : 0.0; })};
    s.write(dir);
    Recorder rec;
    rec.init = [](RunContext& c) {
        c.HYDR.SOIL_WATER_CONTENT(2) = 0.25 - 1.6 / 4.0;  // 1.6 cm in the evapotranspiration zone
        c.HYDR.SOIL_WATER_CONTENT(3) = 0.25 - 0.5 / 5.0;  // 0.5 cm more in the root zone
        c.CROP.CURRENT_CROP = 1;
        c.CROP.IRRIGATION_FLAG(1) = 1;
    };
    RunResult r = run_in(dir, &rec);
    ASSERT_EQ(r.status, kExitNormal) << r.err;
    // Day 7: 1.5 cm of rain, two steps, 0.8 cm of irrigation in each.
    ASSERT_GE(rec.step_irrigation.size(), 3u);
    EXPECT_NEAR(rec.step_irrigation[0], 0.8, 1e-12);
    EXPECT_NEAR(rec.step_irrigation[1], 0.8, 1e-12);
    EXPECT_NEAR(rec.step_precipitation[0], 0.8 + 0.75, 1e-12);
    // Days 8 to 13 none; day 14 the root zone, 2.1 cm.
    ASSERT_EQ(rec.step_irrigation.size(), 9u);
    for (std::size_t i = 2; i < 8; ++i) EXPECT_EQ(rec.step_irrigation[i], 0.0) << i;
    EXPECT_NEAR(rec.step_irrigation[8], 2.1, 1e-12);
    // Seven records read while the start date was searched.
    EXPECT_EQ(count_lines(r.console, "1"), 7u) << r.console;
}

TEST(StartDate, SearchPrintsTheCropOfEveryRecordRead) {
    ScratchDir dir;
    Scenario s;
    s.start_day = 15;
    s.start_month = 6;
    s.end_day = 15;
    s.end_month = 6;
    s.weather = {weather_year(1, 365, [](int doy) { return doy == 166 ? 0.25 : 0.0; })};
    s.write(dir);
    Recorder rec;
    rec.init = [](RunContext& c) { c.CROP.CURRENT_CROP = 3; };
    RunResult r = run_in(dir, &rec);
    ASSERT_EQ(r.status, kExitNormal) << r.err;
    EXPECT_EQ(count_lines(r.console, "3"), 166u);  // 1 January to 15 June
    EXPECT_EQ(rec.step_precipitation, std::vector<double>{0.25});
    EXPECT_EQ(rec.plgrow_dates, std::vector<std::string>{"1/6/15"});
}

// Several years of weather: a leap year from its first record, a year with
// hourly days, the last year ending at the end date.
TEST(YearLoop, WeatherFilesOfSeveralYears) {
    ScratchDir dir;
    Scenario s;
    s.num_years = 3;
    s.end_day = 10;
    s.end_month = 3;
    s.weather = {weather_year(99, 365, {}, {100, 101}), weather_year(0, 366), weather_year(1, 365)};
    s.write(dir);
    Recorder rec;
    RunResult r = run_in(dir, &rec);
    ASSERT_EQ(r.status, kExitNormal) << r.err;
    ASSERT_EQ(rec.plgrow_days.size(), 365u + 366u + 69u);
    EXPECT_EQ(rec.plgrow_dates[365 + 59], "2/2/29");
    EXPECT_EQ(rec.plgrow_dates[365 + 365], "2/12/31");
    EXPECT_EQ(rec.plgrow_dates.back(), "3/3/10");
    // 365 + 366 + 69 days, two of them in 24 hourly steps.
    EXPECT_EQ(rec.step_hours.size(), 365u + 366u + 69u + 2u * 23u);
    // A progress line on the first of every month.
    std::size_t lines = 0;
    for (std::size_t at = r.console.find("CURRENT SIMULATION MONTH:"); at != std::string::npos;
         at = r.console.find("CURRENT SIMULATION MONTH:", at + 1))
        ++lines;
    EXPECT_EQ(lines, 12u + 12u + 3u);
    EXPECT_NE(r.console.find("CURRENT SIMULATION MONTH:     YEAR   2  FEB."), std::string::npos);
}

TEST(YearLoop, LeapYearFromTheFirstRecord) {
    struct Case { int year; std::size_t days; };
    for (const Case& k : {Case{0, 366}, Case{4, 366}, Case{1, 365}, Case{98, 365}}) {
        ScratchDir dir;
        Scenario s;
        s.weather = {weather_year(k.year, static_cast<int>(k.days))};
        s.write(dir);
        Recorder rec;
        RunResult r = run_in(dir, &rec);
        ASSERT_EQ(r.status, kExitNormal) << k.year << r.err;
        EXPECT_EQ(rec.plgrow_days.size(), k.days) << k.year;
        EXPECT_EQ(r.ctx->MISC.LEAP_INDEX, k.days == 366 ? 2 : 1);
    }
}

TEST(YearLoop, MonthOutsideTheCalendarIsRefused) {
    // A record month outside the calendar stops the run with the box naming
    // the weather file, the record and the field.
    ScratchDir dir;
    Scenario s;
    s.end_day = 1;
    s.end_month = 1;
    s.weather = {"title\n" + weather_record(13, 1, 1, 0.0)};
    s.write(dir);
    Recorder rec;
    RunResult r = run_in(dir, &rec);
    EXPECT_EQ(r.status, kExitErrorBox) << r.err;
    EXPECT_NE(r.err.find("value 13 of MONTH in RECORD 2 OF FILE weather1.met"), std::string::npos) << r.err;
}

// `n` hourly records of a day; `last`, when given, follows them.
std::string hours(int n, int day, const std::string& last = "") {
    std::string out;
    for (int h = 1; h <= n; ++h) out += weather_record(1, day, 1, 0.0, h);
    return out + last;
}

// A record out of its place stops the run with a box in ECHO.TRN (message
// lines at column 6, within the frame of 111 columns) and one line on
// standard error naming the record: a day whose first record carries
// another date, and an hourly day whose later records are not 24 hourly
// records of its date. The steps before the record run; none after it.
TEST(YearLoop, RecordOutOfPlaceBox) {
    const std::string hourly_rule =
        "- A DAY WHOSE FIRST RECORD HAS AN HOURLY FLAG OTHER THAN 0 IS 24 RECORDS WITH ITS DATE AND SUCH A FLAG";
    const std::string long_name = std::string(50, 'w') + ".met";  // the box breaks its line after "DAY"
    struct Case {
        const char* what;
        int start_day;
        std::string records;
        std::vector<std::string> message;  // the box's message lines
        std::string err;                   // the line on standard error
        std::size_t steps;
        std::string name = "weather1.met";
    };
    const std::string mismatch = " does not match the simulation date; see ECHO.TRN";
    const Case cases[] = {
        {"2 January missing", 1, weather_record(1, 1, 1, 0.0) + weather_record(1, 3, 1, 0.0),
         {"SIMULATION DATE ( 2/ 1/ 1) AND DATE IN METEOROLOGICAL FILE ( 3/ 1/ 1)", "DO NOT MATCH"},
         "the date in record 3 of weather file weather1.met" + mismatch, 1},
        // The first day runs on 3 January; the date check sees it on the next day.
        {"no record of the start date", 2,
         weather_record(1, 1, 1, 0.0) + weather_record(1, 3, 1, 0.0) + weather_record(1, 4, 1, 0.0),
         {"SIMULATION DATE ( 3/ 1/ 1) AND DATE IN METEOROLOGICAL FILE ( 4/ 1/ 1)", "DO NOT MATCH"},
         "the date in record 4 of weather file weather1.met" + mismatch, 1},
        // The same with an hourly day on 3 January: its hours agree with each
        // other, so the date check sees the difference on hour 2.
        {"hourly day after the start date", 2, weather_record(1, 1, 1, 0.0) + hours(24, 3),
         {"SIMULATION DATE ( 2/ 1/ 1) AND DATE IN METEOROLOGICAL FILE ( 3/ 1/ 1)", "DO NOT MATCH"},
         "the date in record 4 of weather file weather1.met" + mismatch, 1},
        // A 25th hourly record is the next day's first.
        {"hourly day of 25 records", 1, hours(25, 1),
         {"SIMULATION DATE ( 2/ 1/ 1) AND DATE IN METEOROLOGICAL FILE ( 1/ 1/ 1)", "DO NOT MATCH"},
         "the date in record 26 of weather file weather1.met" + mismatch, 24},
        {"24th record daily", 1, hours(23, 1, weather_record(1, 1, 1, 0.0)),
         {"RECORD 25 OF WEATHER FILE weather1.met, HOUR 24 OF THE HOURLY DAY ( 1/ 1/ 1) FROM RECORD 2,",
          "LACKS THE HOURLY FLAG: COLUMNS 84-87 READ 0", hourly_rule},
         "", 23},
        {"hourly day of 23 records, then a daily day", 1, hours(23, 1, weather_record(1, 2, 1, 0.0)),
         {"RECORD 25 OF WEATHER FILE weather1.met, HOUR 24 OF THE HOURLY DAY ( 1/ 1/ 1) FROM RECORD 2,",
          "LACKS THE HOURLY FLAG AND THE DAY'S DATE: COLUMNS 84-87 READ 0 AND IT IS DATED ( 2/ 1/ 1)", hourly_rule},
         "", 23},
        {"hourly day of 4 records, then an hourly day", 1, hours(4, 1, hours(24, 2)),
         {"RECORD 6 OF WEATHER FILE weather1.met, HOUR 5 OF THE HOURLY DAY ( 1/ 1/ 1) FROM RECORD 2,",
          "LACKS THE DAY'S DATE: IT IS DATED ( 2/ 1/ 1)", hourly_rule},
         "", 4},
        // A name too long for one line of the box goes on in the next.
        {"hourly day of 1 record, long file name", 1, hours(1, 1, weather_record(1, 1, 1, 0.0)),
         {"RECORD 3 OF WEATHER FILE " + long_name + ", HOUR 2 OF THE HOURLY DAY",
          "( 1/ 1/ 1) FROM RECORD 2,", "LACKS THE HOURLY FLAG: COLUMNS 84-87 READ 0", hourly_rule},
         "RECORD 3 OF WEATHER FILE " + long_name + ", HOUR 2 OF THE HOURLY DAY ( 1/ 1/ 1) FROM RECORD 2, " +
             "LACKS THE HOURLY FLAG: COLUMNS 84-87 READ 0 " + hourly_rule + "; see ECHO.TRN",
         1, long_name},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.what);
        ScratchDir dir;
        Scenario s = one_day(k.records);
        s.tag = "Version";
        s.start_day = k.start_day;
        s.end_day = 5;
        s.write(dir);
        if (k.name != "weather1.met") {
            std::string control = dir.file("TARNO.INP");
            control.replace(control.find("weather1.met"), 12, k.name);
            write_file(dir.run() / "TARNO.INP", control);
            fs::rename(dir.run() / "weather1.met", dir.run() / k.name);
        }
        Recorder rec;
        RunResult r = run_in(dir, &rec);
        EXPECT_EQ(r.status, kExitErrorBox);
        // The hourly boxes' line is their message in one.
        std::string err = k.err;
        if (err.empty()) err = k.message[0] + " " + k.message[1] + " " + k.message[2] + "; see ECHO.TRN";
        EXPECT_EQ(r.err, "tarno: " + err + "\n");
        std::string box = stars() + stars() + "\n" + std::string(50, ' ') + "E R R O R\n\n";
        for (const std::string& line : k.message) box += "     " + line + "\n";
        box += "\n\n" + stars();
        EXPECT_EQ(dir.file("ECHO.TRN"), box);
        for (std::size_t at = 0, end; at < box.size(); at = end + 1) {
            end = box.find('\n', at);
            EXPECT_LE(end - at, 111u) << box.substr(at, end - at);
        }
        EXPECT_EQ(rec.step_hours.size(), k.steps);
        EXPECT_EQ(rec.plgrow_days.size(), 1u);
        EXPECT_EQ(read_file(dir.root() / "summary.TRN"), "");
        // The file ends with the header's records of the series: no closing record.
        const std::string plot = dir.file("PLOT.TRN");
        EXPECT_EQ(plot.substr(plot.size() - 24), std::string(11, ' ') + "\n" + std::string(11, ' ') + "\n");
    }
}

TEST(YearLoop, EndOfAWeatherFileEndsTheRunEarly) {
    struct Case { const char* what; std::string weather; std::size_t days; };
    const Case cases[] = {
        {"ends on 3 January", "title\n" + weather_record(1, 1, 1, 0.0) + weather_record(1, 2, 1, 0.0) +
                                  weather_record(1, 3, 1, 0.0), 3},
        {"title only", "title\n", 0},
        {"empty", "", 0},
        {"hourly day cut short", "title\n" + weather_record(1, 1, 1, 0.0, 1), 1},
    };
    for (const auto& k : cases) {
        ScratchDir dir;
        Scenario s;
        s.tag = "Version";
        s.end_day = 5;
        s.end_month = 1;
        s.weather = {k.weather};
        s.write(dir);
        Recorder rec;
        RunResult r = run_in(dir, &rec);
        EXPECT_EQ(r.status, kExitEarlyEnd) << k.what;
        EXPECT_NE(r.err.find("weather1.met"), std::string::npos) << k.what << ": " << r.err;
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
        EXPECT_EQ(rec.plgrow_days.size(), k.days) << k.what;
        EXPECT_EQ(read_file(dir.root() / "summary.TRN"), "") << k.what;
        EXPECT_EQ(dir.file("ECHO.TRN"), "") << k.what;
    }
}

// ET method 0 takes the pan evaporation (columns 18-27) of every record the
// run steps on: the weather reader stops on one that gives none (negative),
// naming the file and the record, and passes over the records before the
// start date (the first record too, which it reads first for the leap year).
TEST(WeatherRecord, PanEvaporationOfMethodZeroOnTheRecordsTheRunStepsOn) {
    struct Case {
        const char* what;
        int method, start_day, end_day, years;
        std::vector<int> hourly_days;
        std::vector<std::pair<int, int>> gaps;  // (year, line) of a record whose pan evaporation is `pan`
        const char* pan;
        int status;
        const char* record;  // "RECORD n OF FILE f" of the box
        std::size_t days;    // days begun (PLGROW)
    };
    const Case cases[] = {
        {"records before the start date", 0, 5, 6, 1, {}, {{1, 2}, {1, 3}, {1, 4}, {1, 5}}, "-1.0", kExitNormal, "", 2},
        {"the start date's record", 0, 5, 6, 1, {}, {{1, 6}}, "-1.0", kExitErrorBox, "RECORD 6 OF FILE weather1.met",
         0},
        {"a later day", 0, 1, 5, 1, {}, {{1, 4}}, "-0.001", kExitErrorBox, "RECORD 4 OF FILE weather1.met", 2},
        {"an hour of an hourly day", 0, 1, 3, 1, {2}, {{1, 7}}, "-1.0", kExitErrorBox,
         "RECORD 7 OF FILE weather1.met", 2},
        {"the first record of year 2", 0, 1, 5, 2, {}, {{2, 2}}, "-1.0", kExitErrorBox,
         "RECORD 2 OF FILE weather2.met", 365},
        {"-0 is given", 0, 1, 5, 1, {}, {{1, 4}}, "-0.0", kExitNormal, "", 5},
        {"method 2 takes the temperature method there", 2, 1, 5, 1, {}, {{1, 2}, {1, 4}}, "-1.0", kExitNormal, "",
         5},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        ScratchDir dir;
        Scenario s;
        s.num_years = k.years;
        s.start_day = k.start_day;
        s.end_day = k.end_day;
        s.end_month = 1;
        for (int y = 1; y <= k.years; ++y) {
            std::string text = weather_year(y, 365, {}, k.hourly_days);
            for (const auto& [year, line] : k.gaps) {
                if (year != y) continue;
                std::size_t at = 0;
                for (int n = 1; n < line; ++n) at = text.find('\n', at) + 1;
                char field[11];
                std::snprintf(field, sizeof field, "%10s", k.pan);
                text.replace(at + 17, 10, field);
            }
            s.weather.push_back(text);
        }
        s.write(dir);
        Recorder rec;
        rec.init = [&k](RunContext& c) {
            c.MET.ET_METHOD_FLAG = k.method;
            c.CROP.INITIAL_CROP_RECORD = 2;
            c.CHAR.SCENARIO_FILE_NAME = "scen.dat";
        };
        RunResult r = run_in(dir, &rec);
        EXPECT_EQ(r.status, k.status) << r.err;
        EXPECT_EQ(rec.plgrow_days.size(), k.days);
        if (k.status == kExitNormal) {
            EXPECT_EQ(r.err, "");
            continue;
        }
        const std::string lines[] = {
            std::string("ET METHOD 0 (PAN EVAPORATION): ") + k.record + " GIVES NO PAN EVAPORATION",
            std::string("(ET_INPUT ") + (k.pan[1] == '1' ? "-1" : "-0.001") +
                ") - USE ET METHOD 2, WHICH TAKES THE TEMPERATURE METHOD ON SUCH A RECORD",
            "(VALUE 3 OF THE EVAPOTRANSPIRATION RECORD, RECORD 2 OF FILE scen.dat)"};
        EXPECT_EQ(r.err, "tarno: " + lines[0] + " " + lines[1] + " " + lines[2] + "; see ECHO.TRN\n");
        EXPECT_EQ(dir.file("ECHO.TRN"), stars() + stars() + "\n" + std::string(50, ' ') + "E R R O R\n\n" +
                                            std::string(10, ' ') + lines[0] + "\n" + std::string(10, ' ') + lines[1] +
                                            "\n" + std::string(10, ' ') + lines[2] + "\n\n\n" + stars());
    }
}

// The fields of a record, the shift of the air temperature and the
// humidity 0 read as 50; a tab after column 87 is no concern of the reader,
// a tab before a value is, as an unreadable value is.
TEST(WeatherRecord, FieldsShiftAndHumidity) {
    ScratchDir dir;
    write_file(dir.run() / "w.met",
               "title\n"
               " 12 504      1.20      0.30     -2.50      4.00      6.00     -0.00    250.00xxxxxx  24\n"
               " 12 504      1.20      0.30     -2.50      4.00      6.00     -0.00    251.00xxxxxx  24\tnote 1\n"
               " 12 504\t1.20      0.30     -2.50      4.00      6.00     -0.00    250.00xxxxxx  24\n"
               " 12 504      1.2x\n");
    auto ctx = make_context();
    ctx->MET.TEMPERATURE_SHIFT = 1.5;
    ctx->files.open_read(2, "w.met");
    std::string title;
    ctx->files.read_record(2, title);

    read_weather_record(*ctx);
    const auto& m = ctx->MET;
    EXPECT_EQ(ctx->driver.REC_MONTH, 12);
    EXPECT_EQ(ctx->driver.REC_DAY, 5);
    EXPECT_EQ(ctx->driver.REC_YEAR, 4);
    EXPECT_EQ(m.PRECIPITATION, 1.2);
    EXPECT_EQ(m.ET_INPUT, 0.3);
    EXPECT_EQ(m.TEMP_HAUDE, -2.5);  // no shift
    EXPECT_EQ(m.AIR_TEMP, 5.5);     // shifted
    EXPECT_EQ(m.AIR_TEMP_AMPLITUDE, 6.0);
    EXPECT_EQ(m.REL_HUMIDITY, 50.0);  // -0 is 0
    EXPECT_EQ(m.RADIATION, 250.0);
    EXPECT_EQ(ctx->MISC.HOURLY_WEATHER, 24);

    ctx->MISC.HOURLY_WEATHER = -1;
    read_weather_record(*ctx);
    EXPECT_EQ(m.RADIATION, 251.0);
    EXPECT_EQ(ctx->MISC.HOURLY_WEATHER, 24);

    for (const char* said :
         {"unreadable record 4 of file \"w.met\": a tab in column 8 is followed by values within the columns the "
          "record is read from (columns 1-87); fixed-column records need blanks, not tabs",
          "unreadable value \"      1.2x\" in record 5 of file \"w.met\" (value 4 of the read)"}) {
        try {
            read_weather_record(*ctx);
            ADD_FAILURE() << "read: " << said;
        } catch (const Stop& s) {
            EXPECT_EQ(s.status(), kExitIoMessage);
            EXPECT_EQ(s.message(), said);
        }
    }
}

}  // namespace
}  // namespace tarno
