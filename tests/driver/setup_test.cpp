/*
 * Tests the driver's set-up: reading the run control file TARNO.INP into the MISC, CHAR and MET
 * records, checking its limits, opening the output files with their banners and headers, and
 * calling READIN, ECHO, THCALC when asked, and INITL in order. Most tests write a Scenario into a
 * ScratchDir and run the driver through run_in with a Recorder. They then compare the exit status,
 * console, standard error, logged procedure names and file contents byte for byte. Some tests
 * replace READIN, or set a Recorder hook, to put a chosen value into the context during the run.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "driver/setup.h"
#include "driver_fixture.h"
#include "io/stop.h"

namespace tarno {
namespace {

using namespace testing_driver;

// First record of CHEM, KONZCHEM, WASSER and PLOT output in the plain mode; WASSER.TRN keeps it in
// the harmonised mode as well.
const std::string kVersionBanner = " *** TARNO VERSION 4.01 Mar 2012 ***\n";
// Takes the place of kVersionBanner in CHEM, KONZCHEM and PLOT output when the version tag is
// exactly "Version".
const std::string kEditionBanner = "*** MIRAXTARNO  5. 1. 7 *** (TARNO 4.01  )\n";
// A lone blank carriage-control character: the record after every banner, and also the closing
// record of PLOT.TRN.
const std::string kEmpty = " \n";
// The whole of PLNTPEST.trn after a one-day run, in either mode.
const std::string kCropSurfaceHeader =
    " Date Time   Residue    volatilisation penetration      wash-off  photo-degradation (g/cm2)\n";

// The console banner and the simulation time line of a run of one year from
// 2 January to 1 January, as the console shows them (the first character of
// every record is carriage control).
const std::string kConsoleStart =
    "\n\n\n" + std::string(14, ' ') + "SIMULATION OF PESTICIDE AND METABOLITE TRANSPORT WITH\n\n" +
    std::string(28, ' ') + "TARNO 4.01  (VERSION Mar 2012)\n\n\n\n\n" + std::string(14, ' ') +
    "SIMULATION TIME:  1 YEARS ( 1. 1. --  1. 1.)\n\n\n";

// A run of one year and one day: the set-up, the year's header, a day whose
// work the recorder leaves undone, and the end of the run.
Scenario one_day_run(const std::string& tag) {
    // Start and end are both 1 January, so moving either day alone, as the limit cases do, puts
    // the end before the start or off the calendar.
    Scenario s;
    s.tag = tag;
    s.start_day = 1;
    s.end_day = 1;
    s.end_month = 1;
    // The weather file holds a title and 1 January only, so any run that needs a later day ends
    // early.
    s.weather = {"Title of the weather\n" + weather_record(1, 1, 1, 0.0)};
    return s;
}

// Blank-fills or cuts s to exactly n characters; PLOT.TRN writes the weather title in a field of
// 160.
std::string pad(std::string s, std::size_t n) {
    s.resize(n, ' ');
    return s;
}

TEST(ControlFile, ReadsEveryRecord) {
    ScratchDir dir;
    // Record 1 holds the years, start day and month, end day and month, the mode tag, the
    // steps-a-day field and the temperature shift. The file names follow, then a record of series
    // count 2, tillage depth 20 and 1 extra plot, so NPLOTS is 2 + 1 = 3. One record per series
    // comes last.
    write_file(dir.run() / "TARNO.INP",
               "  2 15  6 10  3 Version 3      24.0          1.5\n"
               "scen name.dat   \n"
               "subst.dat\n"
               "w1.met\n"
               "w2.met\n"
               "       2      20.0       1\n"
               "    ACON    TSER    100.      2.       0\n"
               "    PFLX    TCUM     50.      0.       3\n"
               "    WATR    MSER     10.      1.       9\n");
    std::ostringstream console;
    auto ctx = make_context(console);
    read_control_file(*ctx);
    const auto& m = ctx->MISC;
    const auto& c = ctx->CHAR;
    EXPECT_EQ(m.NUM_YEARS, 2);
    EXPECT_EQ(m.START_DAY, 15);
    EXPECT_EQ(m.START_MONTH, 6);
    EXPECT_EQ(m.END_DAY, 10);
    EXPECT_EQ(m.END_MONTH, 3);
    EXPECT_TRUE(m.SHELL_MODE_TAG == "Version");
    // The tag is exactly "Version", which selects the harmonised mode; "version" in lower case
    // does not.
    EXPECT_TRUE(harmonised_mode(*ctx));
    EXPECT_EQ(m.EDITION_MAJOR, 5);
    EXPECT_EQ(m.EDITION_MINOR, 3);
    // The field 24.0 means 24 steps a day, so each step is 1/24 of a day.
    EXPECT_EQ(m.TIME_STEP, 1.0 / 24.0);
    EXPECT_TRUE(c.SCENARIO_KIND == "GRWT");  // blank kind
    EXPECT_EQ(ctx->MET.TEMPERATURE_SHIFT, 1.5);
    EXPECT_EQ(c.SCENARIO_FILE_NAME.trimmed(), "scen name.dat");
    EXPECT_EQ(c.WEATHER_FILE_NAME(2).trimmed(), "w2.met");
    EXPECT_EQ(m.TILLAGE_DEPTH, 20.0);
    EXPECT_EQ(m.NPLOTS_EXTRA, 1);
    EXPECT_EQ(m.NPLOTS, 3);
    EXPECT_TRUE(c.PLOT_NAME(2) == "PFLX");
    EXPECT_TRUE(c.PLOT_MODE(3) == "MSER");
    EXPECT_EQ(c.PLOT_DEPTH(2), 50.0);
    EXPECT_EQ(m.PLOT_CONSTANT(1), 2.0);
    EXPECT_EQ(c.PLOT_COMPOUND(1), 1);  // 0 is compound 1
    EXPECT_EQ(c.PLOT_COMPOUND(2), 3);
    EXPECT_EQ(c.PLOT_COMPOUND(3), 9);
    // Six characters, the trailing blanks included, as they appear inside kEditionBanner's "(TARNO
    // 4.01  )".
    EXPECT_EQ(ctx->driver.VERSION_TAG.view(), "4.01  ");
}

TEST(ControlFile, TimeStepField) {
    struct Case { const char* field; double step; };
    // Only 24.0 and 24.9 give 1/24 here. 23.999, a field with no decimal point, a blank field, a
    // negative value and 1.0E+30 all fall back to the whole-day step of 1.0.
    const Case cases[] = {
        {"      24.0", 1.0 / 24.0},
        {"        24", 1.0},  // no decimal point: 24 x 10^-5
        {"24.9      ", 1.0 / 24.0},
        {"    23.999", 1.0},
        {"   1.0E+30", 1.0},  // far beyond any integer
        {"      -24.", 1.0},
        {"          ", 1.0},
    };
    for (const auto& k : cases) {
        ScratchDir dir;
        Scenario s;
        // Each case writes a fresh default Scenario that differs only in the time-step field of
        // record 1.
        s.step_field = k.field;
        s.write(dir);
        std::ostringstream console;
        auto ctx = make_context(console);
        read_control_file(*ctx);
        EXPECT_EQ(ctx->MISC.TIME_STEP, k.step) << "'" << k.field << "'";
    }
    // Calls setup_time_step directly to cover NaN and minus infinity, which none of the text
    // fields above yields.
    EXPECT_EQ(setup_time_step(std::nan("")), 1.0);
    EXPECT_EQ(setup_time_step(-INFINITY), 1.0);
}

// Every limit the run control file must keep stops the run with a box on
// the console before any file other than TARNO.INP is opened.
TEST(ControlFile, LimitsStopWithABoxOnTheConsole) {
    struct Case { std::function<void(Scenario&)> change; const char* message; };
    // Each message is matched as a substring of the console, so a case may give only part of its
    // line; 170 series plus 11 extra plots make 181.
    const Case cases[] = {
        {[](Scenario& s) { s.series_count = 170; s.extra = 11; }, "  NPLOTS VALUE OF   181 IS GREATER THAN 180"},
        {[](Scenario& s) { s.num_years = 0; }, "NUMBER OF YEARS     0 IS OUTSIDE 1 TO 100"},
        {[](Scenario& s) { s.num_years = 101; }, "NUMBER OF YEARS   101 IS OUTSIDE 1 TO 100"},
        {[](Scenario& s) { s.start_month = 13; }, "START DATE (    1.   13.) IS NOT A DATE OF THE CALENDAR"},
        {[](Scenario& s) { s.end_day = 0; }, "END DATE (    0.    1.) IS NOT A DATE OF THE CALENDAR"},
        {[](Scenario& s) { s.end_day = 31; s.end_month = 4; }, "END DATE (   31.    4.) IS NOT A DATE"},
        {[](Scenario& s) { s.start_day = 2; }, "END DATE (    1.    1.) LIES BEFORE THE START DATE (    2.    1.)"},
        {[](Scenario& s) { s.start_month = 3; s.end_month = 2; s.end_day = 28; },
         "END DATE (   28.    2.) LIES BEFORE THE START DATE (    1.    3.)"},
        {[](Scenario& s) { s.series = {"    ACON    TSER    100.      1.      10"}; },
         "COMPOUND       10 OF TIME SERIES   1 IS OUTSIDE 0 TO 9"},
        {[](Scenario& s) { s.series = {"    ACON    TSER    100.      1.       1",
                                       "    ACON    TSER    100.      1.      -1"}; },
         "COMPOUND       -1 OF TIME SERIES   2 IS OUTSIDE 0 TO 9"},
    };
    for (const auto& k : cases) {
        ScratchDir dir;
        // Every case starts from the harmonised-mode run, so the absence of summary.TRN is checked
        // in the mode that would append to it.
        Scenario s = one_day_run("Version");
        k.change(s);
        s.write(dir);
        Recorder rec;
        RunResult r = run_in(dir, &rec);
        EXPECT_EQ(r.status, kExitErrorBox) << k.message;
        EXPECT_NE(r.console.find("E R R O R"), std::string::npos) << k.message;
        EXPECT_NE(r.console.find(k.message), std::string::npos) << k.message << "\n" << r.console;
        // No output file may exist, and the Recorder must have logged no procedure call.
        EXPECT_FALSE(dir.exists("WASSER.TRN")) << k.message;
        EXPECT_FALSE(dir.exists("ECHO.TRN")) << k.message;
        EXPECT_FALSE(fs::exists(dir.root() / "summary.TRN")) << k.message;
        EXPECT_TRUE(rec.log.empty()) << k.message;
    }
}

// The same plot-limit failure as above, in the plain mode, with the console compared in full.
TEST(ControlFile, PlotLimitBoxExactBytes) {
    ScratchDir dir;
    Scenario s = one_day_run("Plain");
    s.series_count = 170;
    s.extra = 11;
    s.write(dir);
    Recorder rec;
    RunResult r = run_in(dir, &rec);
    EXPECT_EQ(r.status, kExitErrorBox);
    // Standard error repeats it in one line with the record.
    EXPECT_EQ(r.err, "tarno: record 5 of file \"TARNO.INP\": 181 time series are more than 180 (error box on the "
                     "console)\n");
    // The box has two lines of 110 asterisks above and one below, the heading after 49 blanks and
    // the message after 9 blanks plus its own leading one.
    const std::string stars110(110, '*');
    EXPECT_EQ(r.console, kConsoleStart + "\n" + stars110 + "\n" + stars110 + "\n\n\n" + std::string(49, ' ') +
                             "E R R O R\n\n" + std::string(9, ' ') +
                             " NPLOTS VALUE OF   181 IS GREATER THAN 180\n\n\n" + stars110 + "\n");
}

// The control file accepts 29 February, so the run gets past the error box and ends with
// kExitEarlyEnd instead.
TEST(ControlFile, TwentyNinthFebruaryIsADateOfTheCalendar) {
    ScratchDir dir;
    Scenario s = one_day_run("Plain");
    s.start_day = 29;
    s.start_month = 2;
    s.end_day = 1;
    s.end_month = 3;
    s.write(dir);
    Recorder rec;
    // Past the control file's checks the run looks for 29 February in a
    // weather file that holds 1 January only.
    EXPECT_EQ(run_in(dir, &rec).status, kExitEarlyEnd);
}

// In the plain mode the first three procedures logged are READIN, ECHO and INITL, in that order.
TEST(FileSetUp, BannersAndHeadersInThePlainMode) {
    ScratchDir dir;
    one_day_run("Plain").write(dir);
    Recorder rec;
    RunResult r = run_in(dir, &rec);
    ASSERT_EQ(r.status, kExitNormal) << r.err;
    ASSERT_GE(rec.log.size(), 3u);
    EXPECT_EQ(std::vector<std::string>(rec.log.begin(), rec.log.begin() + 3),
              (std::vector<std::string>{"READIN", "ECHO", "INITL"}));
    EXPECT_EQ(dir.file("CHEM.TRN"), kVersionBanner + kEmpty);
    EXPECT_EQ(dir.file("KONZCHEM.TRN"), kVersionBanner + kEmpty);
    EXPECT_EQ(dir.file("WASSER.TRN"), kVersionBanner + kEmpty);
    EXPECT_EQ(dir.file("PLNTPEST.trn"), kCropSurfaceHeader);
    // Banner, the year-1 header with no series (its last three records hold
    // only the leading blanks of their layouts), the closing record.
    EXPECT_EQ(dir.file("PLOT.TRN"), kVersionBanner + kEmpty + pad("Title of the weather", 160) + "\n" +
                                        "     1     0     0\n" + std::string(12, ' ') + "\n" +
                                        std::string(11, ' ') + "\n" + std::string(11, ' ') + "\n" + kEmpty);
    // Only the opening is compared, because the run writes more to the console after the
    // simulation time line.
    EXPECT_EQ(r.console.substr(0, kConsoleStart.size()), kConsoleStart);
    // ECHO.TRN is created, but it stays empty when READIN reports no input error.
    EXPECT_EQ(dir.file("ECHO.TRN"), "");
    EXPECT_FALSE(fs::exists(dir.root() / "summary.TRN"));
    // PLOT.TRN goes to unit 41, and EDITION_PATCH is read from the scenario file even in the plain
    // mode.
    EXPECT_EQ(r.ctx->UNITS.PLOT_UNIT, 41);
    EXPECT_EQ(r.ctx->MISC.EDITION_PATCH, 7);
    EXPECT_EQ(r.ctx->CROP.CROP_STAGE, 1);
}

TEST(FileSetUp, LowerCaseVersionTagIsThePlainMode) {
    ScratchDir dir;
    Scenario s = one_day_run("version");
    // Without the harmonised mode the run needs no check file, so none is written.
    s.harmonised_files = false;  // no check file needed
    s.write(dir);
    Recorder rec;
    RunResult r = run_in(dir, &rec);
    ASSERT_EQ(r.status, kExitNormal) << r.err;
    EXPECT_EQ(dir.file("CHEM.TRN"), kVersionBanner + kEmpty);
    EXPECT_FALSE(fs::exists(dir.root() / "summary.TRN"));
}

TEST(FileSetUp, BannersAndSummaryInTheHarmonisedMode) {
    ScratchDir dir;
    one_day_run("Version").write(dir);
    // The expected summary record: the substance and scenario file names, then 7 sums laid out in
    // 10 characters with three decimals and 9 in 12 characters with four decimals, separated by
    // tabs.
    const std::string record = "subst.dat\tscen.dat" + [] {
        std::string sums;
        for (int i = 0; i < 7; ++i) sums += "     0.000\t";
        for (int i = 0; i < 8; ++i) sums += "  0.0000    \t";
        return sums + "  0.0000    \n";
    }();
    // Two runs in the same directory: each run rewrites the output files, while summary.TRN in the
    // scratch root gains one record per run.
    for (int run = 1; run <= 2; ++run) {
        Recorder rec;
        RunResult r = run_in(dir, &rec);
        ASSERT_EQ(r.status, kExitNormal) << r.err;
        EXPECT_EQ(dir.file("CHEM.TRN"), kEditionBanner + kEmpty);
        EXPECT_EQ(dir.file("KONZCHEM.TRN"), kEditionBanner + kEmpty);
        EXPECT_EQ(dir.file("WASSER.TRN"), kVersionBanner + kEmpty);
        EXPECT_EQ(dir.file("PLNTPEST.trn"), kCropSurfaceHeader);
        // Only the banner and the empty record are compared; the year header follows them.
        EXPECT_EQ(dir.file("PLOT.TRN").substr(0, kEditionBanner.size() + 2), kEditionBanner + kEmpty);
        // Each run appends its record to the shared summary file.
        std::string want;
        for (int i = 0; i < run; ++i) want += record;
        EXPECT_EQ(read_file(dir.root() / "summary.TRN"), want);
    }
}

// The year-1 header of the time series after the file banner, with series
// at the depths the initialisation leaves, and the edition line on the
// console of the harmonised-scenario mode by scenario kind.
TEST(FileSetUp, TimeSeriesHeaderAndEditionLine) {
    struct Case { const char* kind; const char* line; };
    // The scenario kind selects the edition line. A blank kind gives the first line and is stored
    // as GRWT; SOIL gives the second line and is kept as SOIL.
    for (const Case& k : {Case{"    ", "MIRAXTARNO  5. 1. 7"}, Case{"SOIL", "IVRA TARNO  5. 1. 7"}}) {
        ScratchDir dir;
        Scenario s = one_day_run("Version");
        s.kind = k.kind;
        s.series = {"    ACON    TSER    100.      1.       0", "    PFLX    TCUM     80.      1.       3"};
        s.extra = 1;
        // One counted series plus one extra plot give the header record "1 2 1" for year 1.
        s.series_count = 1;
        s.write(dir);
        Recorder rec;
        // Replaces the second series' depth of 80 with 30. The header shows 30, so it is written
        // after this hook has run.
        rec.init = [](RunContext& c) { c.CHAR.PLOT_DEPTH(2) = 30.0; };
        RunResult r = run_in(dir, &rec);
        ASSERT_EQ(r.status, kExitNormal) << r.err;
        // The header lists the series names, their depths and their compound labels: compound 0
        // shows as PESTIC and compound 3 as MET B1.
        EXPECT_EQ(dir.file("PLOT.TRN"), kEditionBanner + kEmpty + pad("Title of the weather", 160) + "\n" +
                                            "     1     2     1\n" + std::string(9, ' ') +
                                            "   ACON      PFLX      \n" + std::string(9, ' ') +
                                            "    100.       30.    \n" + std::string(9, ' ') +
                                            "  PESTIC    MET B1    \n" + kEmpty);
        EXPECT_NE(r.console.find("\n" + std::string(29, ' ') + k.line + "\n\n"), std::string::npos)
            << r.console;
        EXPECT_TRUE(r.ctx->CHAR.SCENARIO_KIND == "GRWT" || std::string(k.kind) == "SOIL");
    }
}

TEST(FileSetUp, EditionPatchFromColumnsFiveAndSix) {
    struct Case { const char* first; int patch; };
    // The patch is read from columns five and six of the scenario file's first record. "SCN12" has
    // '2' in column five and nothing in six, giving 2. A blank field, a non-digit such as 'x', or
    // an empty record gives 0.
    const Case cases[] = {{"SCN  7 rest", 7}, {"SCN12", 2}, {"SCN    rest", 0}, {"SCN x7 rest", 0}, {"", 0}};
    for (const auto& k : cases) {
        ScratchDir dir;
        Scenario s = one_day_run("Version");
        s.scenario_first = k.first;
        s.write(dir);
        Recorder rec;
        RunResult r = run_in(dir, &rec);
        ASSERT_EQ(r.status, kExitNormal) << k.first << r.err;
        EXPECT_EQ(r.ctx->MISC.EDITION_PATCH, k.patch) << k.first;
    }
}

// An empty scenario file ends the run with an I/O message naming it, before READIN is called.
TEST(FileSetUp, EmptyScenarioFileEndsTheRun) {
    ScratchDir dir;
    one_day_run("Plain").write(dir);
    write_file(dir.run() / "scen.dat", "");
    Recorder rec;
    RunResult r = run_in(dir, &rec);
    EXPECT_EQ(r.status, kExitIoMessage);
    EXPECT_NE(r.err.find("scen.dat"), std::string::npos) << r.err;
    EXPECT_TRUE(rec.log.empty());
}

// A missing file ends the run with a message naming it; what the files
// opened before received stays in them.
TEST(FileSetUp, MissingFilesEndTheRun) {
    // banners_written is true only for the weather file, which is opened after READIN, ECHO and
    // INITL have run and the banners are written.
    struct Case { const char* tag; std::string missing; bool banners_written; };
    const Case cases[] = {
        {"Plain", "TARNO.INP", false},     {"Plain", "HAUDE.DAT", false},
        {"Plain", "subst.dat", false},     {"Plain", "scen.dat", false},
        {"Version", "../../../Miraxcheck.dat", false},
        {"Plain", "weather1.met", true},
    };
    for (const auto& k : cases) {
        ScratchDir dir;
        one_day_run(k.tag).write(dir);
        fs::remove(dir.run() / k.missing);
        Recorder rec;
        RunResult r = run_in(dir, &rec);
        EXPECT_EQ(r.status, kExitIoMessage) << k.missing;
        const std::string base = fs::path(k.missing).filename().string();
        EXPECT_NE(r.err.find(base), std::string::npos) << k.missing << ": " << r.err;
        if (k.missing == "../../../Miraxcheck.dat") {
            // Refused before any output is created, the summary file included.
            for (const char* out : {"WASSER.TRN", "PLNTPEST.trn", "ECHO.TRN", "CHEM.TRN", "PLOT.TRN"})
                EXPECT_FALSE(dir.exists(out)) << out;
            EXPECT_FALSE(fs::exists(dir.root() / "summary.TRN"));
        }
        // CHEM.TRN already holds its banner and empty record when the missing weather file stops
        // the run.
        if (k.banners_written) {
            EXPECT_EQ(dir.file("CHEM.TRN"), kVersionBanner + kEmpty);
            ASSERT_GE(rec.log.size(), 3u);
    EXPECT_EQ(std::vector<std::string>(rec.log.begin(), rec.log.begin() + 3),
              (std::vector<std::string>{"READIN", "ECHO", "INITL"}));
        }
    }
}

TEST(FileSetUp, InputStatusBox) {
    // READIN is replaced to set INPUT_ERROR. Statuses 1 and 2 write their message box into
    // ECHO.TRN; status 3 gives the same exit status but leaves ECHO.TRN empty. None of the three
    // reaches ECHO or INITL.
    for (int status : {1, 2, 3}) {
        ScratchDir dir;
        one_day_run("Plain").write(dir);
        Recorder rec;
        RunResult r = run_in(dir, &rec, [&](RunContext& ctx) {
            ctx.driver.procs.READIN = [&](RunContext& c) {
                rec.log.emplace_back("READIN");
                c.MISC.INPUT_ERROR = status;
            };
        });
        EXPECT_EQ(r.status, kExitErrorBox);
        EXPECT_FALSE(r.err.empty());
        EXPECT_EQ(rec.log, std::vector<std::string>{"READIN"});
        EXPECT_EQ(r.ctx->CROP.CROP_STAGE, 1);
        const char* message = status == 1 ? "END OF INPUT FILE FOUND TOO SOON - RECHECK INPUT SEQUENCE"
                                           : "FORMAT ERROR IN THE INPUT SEQUENCE - RECHECK INPUT FILE";
        // In ECHO.TRN the heading stands after 50 blanks and the message after 10, one column
        // further right than in the console box.
        const std::string box = stars() + stars() + "\n" + std::string(50, ' ') + "E R R O R\n\n" +
                                std::string(10, ' ') + message + "\n\n\n" + stars();
        EXPECT_EQ(dir.file("ECHO.TRN"), status == 3 ? "" : box);
        EXPECT_EQ(dir.file("PLOT.TRN"), kVersionBanner + kEmpty);  // no closing record
    }
}

// A THETA_FLAG of 2 set by READIN inserts THCALC between ECHO and INITL.
TEST(FileSetUp, WaterRetentionOnlyWhenAsked) {
    ScratchDir dir;
    one_day_run("Plain").write(dir);
    Recorder rec;
    RunResult r = run_in(dir, &rec, [&](RunContext& ctx) {
        ctx.driver.procs.READIN = [&](RunContext& c) {
            rec.log.emplace_back("READIN");
            c.MISC.THETA_FLAG = 2;
        };
    });
    EXPECT_EQ(r.status, kExitNormal);
    ASSERT_GE(rec.log.size(), 4u);
    EXPECT_EQ(std::vector<std::string>(rec.log.begin(), rec.log.begin() + 4),
              (std::vector<std::string>{"READIN", "ECHO", "THCALC", "INITL"}));
}

// Field capacity 0.3 and wilting point 0.1 of compartment 1 give these constants, compared bit for
// bit.
TEST(PfCurve, ConstantsOfCompartmentOne) {
    auto ctx = make_context();
    ctx->HYDR.FIELD_CAPACITY(1) = 0.3;
    ctx->HYDR.WILTING_POINT(1) = 0.1;
    set_pf_curve(*ctx);
    EXPECT_EQ(ctx->HYDR.PF_CURVE_B, 3.709686723646887);
    EXPECT_EQ(ctx->HYDR.PF_CURVE_A, 6.086377956998488);
}

TEST(PfCurve, EqualFieldCapacityAndWiltingPointStopBeforeTheYearLoop) {
    ScratchDir dir;
    one_day_run("Plain").write(dir);
    Recorder rec;
    // The hook makes the two values equal. The set-up then writes a box to ECHO.TRN and stops
    // before the year loop, leaving PF_CURVE_B at 0 and PLOT.TRN without a year header.
    rec.init = [](RunContext& c) { c.HYDR.WILTING_POINT(1) = c.HYDR.FIELD_CAPACITY(1); };
    RunResult r = run_in(dir, &rec);
    EXPECT_EQ(r.status, kExitErrorBox);
    EXPECT_NE(dir.file("ECHO.TRN").find("FIELD CAPACITY AND WILTING POINT OF COMPARTMENT 1 ARE EQUAL"),
              std::string::npos);
    EXPECT_EQ(dir.file("PLOT.TRN"), kVersionBanner + kEmpty);  // no year header
    EXPECT_EQ(r.ctx->HYDR.PF_CURVE_B, 0.0);
}

}  // namespace
}  // namespace tarno
