#include "driver/setup.h"

#include <cmath>
#include <string>
#include <vector>

#include "state/channels.h"
#include "input/domain.h"
#include "input/frame.h"
#include "input/readin.h"
#include "io/error_box.h"
#include "io/format.h"
#include "io/numeric.h"
#include "io/read.h"
#include "io/stop.h"
#include "report/report.h"
#include "state/context.h"
#include "state/input_stop.h"

namespace tarno {

namespace {

const io::Layout CONTROL_RUN_RECORD{"(5I3,1X,A7,I2,F10.5,A4,F10.0)"};
const io::Layout CONTROL_FILE_NAME_RECORD{"(A120)"};
const io::Layout CONTROL_PLOT_COUNT_RECORD{"(I8,F10.0,I8)"};
const io::Layout CONTROL_PLOT_SERIES_RECORD{"(4X,A4,4X,A4,F8.0,F8.0,I8)"};
const io::Layout EDITION_PATCH_FIELD{"(4X,I2)"};

const io::Layout CONSOLE_BANNER{
    "(/,/,/,15X,'SIMULATION OF PESTICIDE AND METABOLITE TRANSPORT',' WITH',/,/,"
    "29X,'TARNO 4.01  (VERSION Mar 2012)',/,/,/,/)"};
const io::Layout SIMULATION_TIME_LINE{
    "(15X,'SIMULATION TIME: ',I2,' YEARS (',I2,'.',I2,'. -- ',I2,'.',I2,'.)',/,/,/)"};
// The message of the time-series limit box, which has two empty records
// before "E R R O R"; the input status box holds one of INPUT_STATUS_MESSAGE.
const io::Layout PLOT_LIMIT_MESSAGE{"(' NPLOTS VALUE OF ',I5,' IS GREATER THAN 180')"};
const io::Layout EDITION_BANNER{"('*** MIRAXTARNO ',I2,'.',I2,'.',I2,' *** (TARNO ',A,')')"};

// Messages of the limits that the run control file and the soil must keep;
// each goes into the error box.
const io::Layout YEAR_LIMIT_MESSAGE{"(' NUMBER OF YEARS ',I5,' IS OUTSIDE 1 TO 100')"};
const io::Layout DATE_LIMIT_MESSAGE{"(1X,A,' DATE (',I5,'.',I5,'.) IS NOT A DATE OF THE CALENDAR')"};
const io::Layout DATE_ORDER_MESSAGE{
    "(' END DATE (',I5,'.',I5,'.) LIES BEFORE THE START DATE (',I5,'.',I5,'.) OF A ONE-YEAR RUN')"};
const io::Layout PLOT_COMPOUND_MESSAGE{"(' COMPOUND ',I8,' OF TIME SERIES ',I3,' IS OUTSIDE 0 TO 9')"};
const io::Layout PF_CURVE_MESSAGE{
    "('FIELD CAPACITY AND WILTING POINT OF COMPARTMENT 1 ARE EQUAL (',G12.5,')',/,"
    "'NO PF CURVE CAN BE DERIVED - RECHECK SOIL INPUT')"};

// Domains of the run control file's values (see input/domain.h): the
// temperature shift any value within the bound of every value (the shifted
// temperatures are judged in each weather record); the tillage depth (at or
// below 0: no tillage) and the series depths lie above 10 km down; the series
// constants take any value.
const input::Domain TEMPERATURE_SHIFT = input::finite("TEMPERATURE_SHIFT");
const input::Domain TILLAGE_DEPTH = input::between("TILLAGE_DEPTH", -input::kHugeValue, input::kLongestLength);
const input::Domain PLOT_DEPTH = input::between("PLOT_DEPTH", -input::kHugeValue, input::kLongestLength);

const std::string_view CROP_SURFACE_HEADER =
    " Date Time   Residue    volatilisation penetration      wash-off  photo-degradation (g/cm2)\n";

const char* const INPUT_STATUS_MESSAGE[3] = {
    "", "END OF INPUT FILE FOUND TOO SOON - RECHECK INPUT SEQUENCE",
    "FORMAT ERROR IN THE INPUT SEQUENCE - RECHECK INPUT FILE"};

void read_or_stop(RunContext& ctx, int unit, const io::Layout& layout,
                  std::initializer_list<io::Target> targets) {
    io::ReadResult r = io::read_fixed(ctx.files, unit, layout, targets);
    if (!r.ok()) io::stop_on_read_fault(r);
}

std::string version_banner() { return io::list_directed({VERSION_BANNER_TEXT}); }
std::string empty_record() { return io::list_directed(std::initializer_list<io::Item>{}); }

// The record of the run control file last read, for a message.
std::string control_record(const RunContext& ctx) {
    return "record " + std::to_string(ctx.files.record_number(kControlUnit)) + " of file \"" +
           ctx.files.name(kControlUnit) + "\"";
}

// A value of the run control file outside its limits: the error box goes to
// the console (the echo file is not open yet), its message in one line to
// standard error with the record it stands in.
[[noreturn]] void console_box_stop(RunContext& ctx, const io::Layout& message, std::initializer_list<io::Item> items) {
    const std::vector<std::string> lines = io::record_lines(io::format(message, items));
    input_stop(ctx, lines, control_record(ctx) + ": " + io::one_line(lines) + " (error box on the console)",
               kControlBox);
}

// Days in a month in the longest year: a date of the run control file must
// be a day of the calendar (29 February included).
bool calendar_date(const RunContext& ctx, int day, int month) {
    if (month < 1 || month > 12) return false;
    return day >= 1 && day <= ctx.MISC.CUM_DAYS(2, month + 1) - ctx.MISC.CUM_DAYS(2, month);
}

}  // namespace

bool harmonised_mode(const RunContext& ctx) { return ctx.MISC.SHELL_MODE_TAG == "Version"; }

namespace {

// Third number of the edition label: columns 5-6 of the scenario file's
// first record, its title; an unreadable value gives 0, an empty file ends
// the run. The title is read as written, but in the harmonised mode, whose
// label shows the number, a tab before a digit within columns 1-6 would
// hide the number the user sees there: the run stops.
int edition_patch(RunContext& ctx) {
    std::string_view title;
    if (!ctx.files.next_record(kScenarioUnit, title)) {
        io::ReadResult end;
        end.status = io::ReadStatus::End;
        end.file = ctx.files.name(kScenarioUnit);
        end.record = 1;
        io::stop_on_read_fault(end);
    }
    const std::size_t columns = static_cast<std::size_t>(io::read_columns(EDITION_PATCH_FIELD));
    const std::string_view read = title.substr(0, std::min(columns, title.size()));
    const std::size_t tab = read.find('\t');
    if (harmonised_mode(ctx) && tab != std::string_view::npos &&
        read.find_first_of("0123456789", tab) != std::string_view::npos) {
        io::ReadResult r;
        r.status = io::ReadStatus::Bad;
        r.file = ctx.files.name(kScenarioUnit);
        r.record = 1;
        r.item = 1;
        r.field = std::string(read);
        r.tab_column = static_cast<int>(tab) + 1;
        r.read_columns = static_cast<int>(columns);
        io::stop_on_read_fault(r);
    }
    int patch = 0;
    const std::string records[1] = {std::string(title)};
    const io::ReadResult r = io::read_fixed(records, EDITION_PATCH_FIELD, {patch}, io::Columns::AsWritten);
    return r.ok() ? patch : 0;
}

}  // namespace

double setup_time_step(double field) {
    // The integer part is taken in double precision, so no value overflows
    // an integer conversion; NaN fails the comparison and gives 1 day.
    const double whole = std::trunc(field);
    if (std::fabs(whole - 24.0) < SP_0_001) return 1.0 / 24.0;
    return 1.0;
}

void read_control_file(RunContext& ctx) {
    auto& misc = ctx.MISC;
    auto& chr = ctx.CHAR;

    misc.EDITION_MAJOR = 5;
    ctx.driver.VERSION_TAG = "4.01";
    ctx.PEST.APPLIED_FLAG = 0;
    ctx.PEST.APPLIED_THIS_STEP = 0;
    ctx.console.write(io::format(CONSOLE_BANNER, {}));

    ctx.files.open_read(kControlUnit, "TARNO.INP");
    double step_field = 0.0;
    read_or_stop(ctx, kControlUnit, CONTROL_RUN_RECORD,
                 {misc.NUM_YEARS, misc.START_DAY, misc.START_MONTH, misc.END_DAY, misc.END_MONTH,
                  misc.SHELL_MODE_TAG, misc.EDITION_MINOR, step_field, chr.SCENARIO_KIND,
                  ctx.MET.TEMPERATURE_SHIFT});
    if (chr.SCENARIO_KIND.blank()) {
        chr.SCENARIO_KIND = "GRWT";
    } else if (!(chr.SCENARIO_KIND == "GRWT") && !(chr.SCENARIO_KIND == "SOIL")) {
        // Another kind takes no scenario code (scenario_code); the run goes on.
        input::warn(ctx, "scenario kind " + io::quoted(chr.SCENARIO_KIND.view()) + " in columns 36-39 of " +
                             control_record(ctx) +
                             " is none of GRWT, SOIL and blank: no scenario code is taken from the scenario file "
                             "name, as for a name that gives none");
    }
    input::check_on_console(ctx, kControlUnit, TEMPERATURE_SHIFT, ctx.MET.TEMPERATURE_SHIFT);

    // A number of years outside 1 to 100 would overrun the weather file
    // table or leave the initialisation without a weather file; a date
    // outside the calendar would read the day tables out of bounds.
    if (misc.NUM_YEARS < 1 || misc.NUM_YEARS > MAX_YEARS)
        console_box_stop(ctx, YEAR_LIMIT_MESSAGE, {misc.NUM_YEARS});
    if (!calendar_date(ctx, misc.START_DAY, misc.START_MONTH))
        console_box_stop(ctx, DATE_LIMIT_MESSAGE, {"START", misc.START_DAY, misc.START_MONTH});
    if (!calendar_date(ctx, misc.END_DAY, misc.END_MONTH))
        console_box_stop(ctx, DATE_LIMIT_MESSAGE, {"END", misc.END_DAY, misc.END_MONTH});

    // A one-year run that ends before it starts would simulate no day and
    // report success for nothing.
    if (misc.NUM_YEARS == 1 && (misc.END_MONTH < misc.START_MONTH ||
                                (misc.END_MONTH == misc.START_MONTH && misc.END_DAY < misc.START_DAY)))
        console_box_stop(ctx, DATE_ORDER_MESSAGE, {misc.END_DAY, misc.END_MONTH, misc.START_DAY, misc.START_MONTH});

    misc.TIME_STEP = setup_time_step(step_field);

    ctx.console.write(io::format(SIMULATION_TIME_LINE, {misc.NUM_YEARS, misc.START_DAY, misc.START_MONTH,
                                                        misc.END_DAY, misc.END_MONTH}));

    read_or_stop(ctx, kControlUnit, CONTROL_FILE_NAME_RECORD, {chr.SCENARIO_FILE_NAME});
    read_or_stop(ctx, kControlUnit, CONTROL_FILE_NAME_RECORD, {chr.SUBSTANCE_FILE_NAME});
    for (int y = 1; y <= misc.NUM_YEARS; ++y)
        read_or_stop(ctx, kControlUnit, CONTROL_FILE_NAME_RECORD, {chr.WEATHER_FILE_NAME(y)});

    int series = 0;
    read_or_stop(ctx, kControlUnit, CONTROL_PLOT_COUNT_RECORD, {series, misc.TILLAGE_DEPTH, misc.NPLOTS_EXTRA});
    input::check_on_console(ctx, kControlUnit, TILLAGE_DEPTH, misc.TILLAGE_DEPTH);
    misc.NPLOTS = series + misc.NPLOTS_EXTRA;
    if (misc.NPLOTS > MAX_PLOTS) {
        input_stop(ctx, io::record_lines(io::format(PLOT_LIMIT_MESSAGE, {misc.NPLOTS})),
                   control_record(ctx) + ": " + std::to_string(misc.NPLOTS) +
                       " time series are more than 180 (error box on the console)",
                   kControlReaderBox);
    }

    for (int i = 1; i <= misc.NPLOTS; ++i) {
        read_or_stop(ctx, kControlUnit, CONTROL_PLOT_SERIES_RECORD,
                     {chr.PLOT_NAME(i), chr.PLOT_MODE(i), chr.PLOT_DEPTH(i), misc.PLOT_CONSTANT(i),
                      chr.PLOT_COMPOUND(i)});
        input::check_on_console(ctx, kControlUnit, PLOT_DEPTH, chr.PLOT_DEPTH(i));
        // The compound indexes the compound tables.
        if (chr.PLOT_COMPOUND(i) < 0 || chr.PLOT_COMPOUND(i) > NCOMPOUNDS)
            console_box_stop(ctx, PLOT_COMPOUND_MESSAGE, {chr.PLOT_COMPOUND(i), i});
        if (chr.PLOT_COMPOUND(i) == 0) chr.PLOT_COMPOUND(i) = 1;
        // The time series reports 0 for a code or a mode it does not know.
        const std::string series = "series " + std::to_string(i) + " holds 0 in every record";
        if (!time_series_code_known(chr.PLOT_NAME(i).view()))
            input::warn(ctx, "time-series code " + io::quoted(chr.PLOT_NAME(i).view()) + " in columns 5-8 of " +
                                 control_record(ctx) + " is not a code the time series knows: " + series);
        if (!time_series_mode_known(chr.PLOT_MODE(i).view()))
            input::warn(ctx, "time-series mode " + io::quoted(chr.PLOT_MODE(i).view()) + " in columns 13-16 of " +
                                 control_record(ctx) + " is none of TSER, TCUM and MSER: " + series);
    }
}

void open_files(RunContext& ctx) {
    auto& files = ctx.files;
    auto& misc = ctx.MISC;
    const bool harmonised = harmonised_mode(ctx);

    // No file is created, emptied or written before the run holds its
    // directory: a second run started there is refused before it could
    // empty the first run's reports.
    files.lock_directory(".");

    // The check file is shared by every harmonised run under the same root
    // and held exclusively for the whole run. It is taken right after the
    // directory, before any file is created or emptied, so that a run
    // refused for it (missing, or held by another run) leaves its directory
    // and the summary file as they were.
    if (harmonised)
        files.open_read(kCheckUnit, io::Files::host_path(CHECK_FILE_NAME), io::Share::Exclusive);

    // The summary record is appended after the existing records at the end
    // of the run; opening it here creates the file when it is missing.
    if (harmonised) files.open_append(kSummaryUnit, io::Files::host_path(SUMMARY_FILE_NAME));

    files.open_read(kCatalogueUnit, "HAUDE.DAT", io::Share::Exclusive);
    files.open_read(kSubstanceUnit, ctx.CHAR.SUBSTANCE_FILE_NAME.trimmed());
    files.open_read(kScenarioUnit, ctx.CHAR.SCENARIO_FILE_NAME.trimmed(), io::Share::NoOtherWriter);
    files.open_replace(kWaterUnit, "WASSER.TRN");
    files.open_replace(kCropSurfaceUnit, "PLNTPEST.trn");
    files.write(kCropSurfaceUnit, CROP_SURFACE_HEADER);

    files.write(kWaterUnit, version_banner() + empty_record());

    files.open_replace(kEchoUnit, "ECHO.TRN", io::Share::Exclusive);
    files.open_replace(kChemUnit, "CHEM.TRN");
    files.open_replace(kConcUnit, "KONZCHEM.TRN");
    files.open_replace(kPlotUnit, "PLOT.TRN");
    ctx.UNITS.CHEM_UNIT = kChemUnit;
    ctx.UNITS.CONC_UNIT = kConcUnit;
    ctx.UNITS.PLOT_UNIT = kPlotUnit;

    misc.EDITION_PATCH = edition_patch(ctx);
    files.rewind(kScenarioUnit);

    for (int unit : {kChemUnit, kConcUnit, kPlotUnit}) {
        if (harmonised) {
            files.write(unit, io::format(EDITION_BANNER, {misc.EDITION_MAJOR, misc.EDITION_MINOR,
                                                          misc.EDITION_PATCH, ctx.driver.VERSION_TAG}));
        } else {
            files.write(unit, version_banner());
        }
        files.write(unit, empty_record());
    }
}

void call_input_and_initialisation(RunContext& ctx) {
    auto& procs = ctx.driver.procs;
    procs.READIN(ctx);
    ctx.CROP.CROP_STAGE = 1;
    const int status = ctx.MISC.INPUT_ERROR;
    if (status != 0) {
        // The box is as it stands; the line on standard error says where.
        const std::string& fault = ctx.input.INPUT_FAULT;
        const std::string said = "the input could not be read (INPUT_ERROR " + std::to_string(status) + ")" +
                                 (fault.empty() ? "" : ": " + fault) + "; see ECHO.TRN";
        if (status == 1 || status == 2) input_stop(ctx, {INPUT_STATUS_MESSAGE[status]}, said);
        stop(kExitErrorBox, said);
    }
    check_unread_scenario_values(ctx);
    check_unread_substance_values(ctx);

    procs.ECHO(ctx);
    if (ctx.MISC.THETA_FLAG > 0) procs.THCALC(ctx);
    procs.INITL(ctx);
}

void set_pf_curve(RunContext& ctx) {
    auto& h = ctx.HYDR;
    const double fc = h.FIELD_CAPACITY(1);
    const double wp = h.WILTING_POINT(1);
    // Equal values give no finite curve: every later use of it would be
    // meaningless, so the run stops before the first day.
    if (fc == wp)
        input_stop(ctx, io::record_lines(io::format(PF_CURVE_MESSAGE, {fc})),
                   "field capacity equals wilting point in compartment 1; see ECHO.TRN");
    h.PF_CURVE_B = std::log(2.1) / (fc - wp);
    h.PF_CURVE_A = SP_4_2 * std::exp(wp * h.PF_CURVE_B);
}

void run_setup(RunContext& ctx) {
    read_control_file(ctx);
    open_files(ctx);
    call_input_and_initialisation(ctx);
    set_pf_curve(ctx);
    ctx.driver.START_RECORD_FOUND = 0;
}

}  // namespace tarno
