// The substance file: title, application schedule, and the order of its
// sections (crop surface and volatilisation, transformation and sorption of
// the applied substance, product sections), then the product report files
// and the titles on the time-series file.
#include "input/substance.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

#include "input/frame.h"
#include "input/substance_domains.h"
#include "io/console.h"
#include "io/error_box.h"
#include "input/substance_parts.h"
#include "io/format.h"
#include "state/context.h"

namespace tarno {

namespace input {
namespace {

constexpr int U = kSubstanceUnit;
constexpr int kNoDay = -999;  // the missing marker

// An application record tolerates an unreadable value; its end is an early end.
constexpr FaultRule kApplicationRecord{Fault::Tolerate, Fault::Status};

const io::Layout TITLE_RECORD{"(A)"};
const io::Layout BLOCK_HEADER{"(I3,9X,A)"};
const io::Layout NAPS_LIMIT_LINE{"(' NAPS VALUE OF ',I5,' IS GREATER THAN NAPP VALUE OF ',I5)"};
const io::Layout APP_MONTH_LINE{
    "(' MONTH ',I5,' OF APPLICATION RECORD ',I5,' OF BLOCK ',I3,' IS NOT A MONTH 1 TO 12')"};
const io::Layout APP_DAY_LINE{
    "(' DAY ',I5,' OF APPLICATION RECORD ',I5,' OF BLOCK ',I3,' IS NOT A DAY 1 TO 31')"};
const io::Layout SUBSTANCE_TITLE_LINE{"(10X,A)"};
const io::Layout SCENARIO_TITLE_LINE{"(10X,15A4)"};
const io::Layout PLOT_SCENARIO_TITLE{"(40A4)"};
const io::Layout PLOT_SUBSTANCE_TITLE{"(A)"};

int saturate(std::int64_t v) {
    return static_cast<int>(std::clamp<std::int64_t>(v, std::numeric_limits<int>::min(),
                                                     std::numeric_limits<int>::max()));
}

// Reads the application lists. Day and month of the record being read are
// kept from record to record (a record that fails on them keeps the previous
// ones); the crop-period pointer of date mode 9 moves forward with the
// applications, which are expected in chronological order.
//
// A value a record does not give (cut short by a slash, or after an
// unreadable value) keeps what its slot holds: the state's initial value in
// the default list, what the default list left there in a replacing list.
// The interception is stored as a fraction, so the reader keeps each slot's
// interception in percent as its record gave it and reads into that: a value
// kept from the slot is taken once, never divided by 100 again, and a record
// cut short gives the same application as the record written out.
class ApplicationReader {
public:
    explicit ApplicationReader(RunContext& ctx)
        : ctx_(ctx), P_(ctx.PEST) {
        ncp_ = std::clamp(ctx.CROP.NCPDS, 0, NC);
    }

    void read(const Text<3>& code) {
        // Application control: new files give the block count and the date
        // mode twice; the last value read is the date mode.
        if (new_input_version(ctx_.MISC.INPUT_VERSION))
            read_free(ctx_, U, {num_blocks_, P_.APP_DATE_MODE, P_.APP_DATE_MODE});
        else
            read_free(ctx_, U, {num_blocks_});
        mode_ = P_.APP_DATE_MODE;

        int count = 0;
        read_free(ctx_, U, {count});
        check_count(count);
        event_period_ = 1;
        read_list(count, 1);

        for (int b = 2; b <= num_blocks_; ++b) {
            int block_count = 0;
            Text<3> block_code;
            read_fixed(ctx_, U, BLOCK_HEADER, {block_count, block_code});
            const bool replaces = mode_ == DATE_MODE_CROP_EVENT ? b == 2 : block_code == code;
            if (replaces) {
                check_count(block_count);
                // A replacing list of crop-event dates is searched from the
                // first crop period again.
                event_period_ = 1;
                read_list(block_count, b);
            } else {
                skip_records(ctx_, U, block_count, kMessage);
            }
        }
        // Only the list in force is the schedule: what the reader did to the
        // applications of a list it replaced concerns no application of the
        // run.
        for (const std::string& line : said_) std::fputs(line.c_str(), stderr);
    }

private:
    RunContext& ctx_;
    PestRecord& P_;
    int ncp_ = 0;
    int num_blocks_ = 0;
    int mode_ = 0;
    int day_ = 0;
    int month_ = 0;
    int event_period_ = 1;
    // Per slot, the interception in percent as its record gave it (0 in a
    // slot no record filled); as long as the longest list read.
    std::vector<double> interception_percent_;
    // The warnings about the applications of the list being read, and those
    // of the list in force, written once every list is read.
    std::vector<std::string> saying_;
    std::vector<std::string> said_;

    // What a slot holds, to free it again when its record is dropped.
    struct Slot {
        int year, julian_day, day_of_month, month, hour, offset, event;
        double amount, depth, interception, interception_percent, fraction_poor;
    };
    Slot slot(int i) const {
        return {P_.APP_YEAR(i),     P_.APP_JULIAN_DAY(i),   P_.APP_DAY_OF_MONTH(i),   P_.APP_MONTH(i),
                P_.APP_HOUR(i),     P_.APP_DAY_OFFSET(i),   P_.APP_REF_EVENT(i),      P_.APP_AMOUNT(i),
                P_.APP_DEPTH(i),    P_.APP_INTERCEPTION(i), interception_percent_[i], P_.APP_FRACTION_POOR(i)};
    }
    void restore(int i, const Slot& s) {
        P_.APP_YEAR(i) = s.year;
        P_.APP_JULIAN_DAY(i) = s.julian_day;
        P_.APP_DAY_OF_MONTH(i) = s.day_of_month;
        P_.APP_MONTH(i) = s.month;
        P_.APP_HOUR(i) = s.hour;
        P_.APP_DAY_OFFSET(i) = s.offset;
        P_.APP_REF_EVENT(i) = s.event;
        P_.APP_AMOUNT(i) = s.amount;
        P_.APP_DEPTH(i) = s.depth;
        P_.APP_INTERCEPTION(i) = s.interception;
        interception_percent_[i] = s.interception_percent;
        P_.APP_FRACTION_POOR(i) = s.fraction_poor;
    }

    // The values of an application that is kept; `r` is the outcome of its
    // record's read (targets: day or offset, month or event, year, amount,
    // depth, interception, poorly exposed fraction, hour).
    void check_values(const io::ReadResult& r, int i, double fraction_poor) {
        namespace D = substance_domain;
        check_read(ctx_, U, r, 4, D::APP_AMOUNT, P_.APP_AMOUNT(i), i);
        check_read(ctx_, U, r, 5, D::APP_DEPTH, P_.APP_DEPTH(i), i);
        check_read(ctx_, U, r, 6, D::APP_INTERCEPTION, interception_percent_[i], i);
        check_read(ctx_, U, r, 7, D::APP_FRACTION_POOR, fraction_poor, i);
        check(ctx_, U, D::APP_HOUR, P_.APP_HOUR(i), i);
        if (mode_ == DATE_MODE_CROP_EVENT) check_read(ctx_, U, r, 2, D::APP_REF_EVENT, P_.APP_REF_EVENT(i), i);
    }

    // The box of a calendar date; standard error names the record's line.
    [[noreturn]] void date_stop(const io::Layout& line, std::initializer_list<io::Item> items) {
        echo_stop(ctx_, io::error_box(line, items, 2, 10),
                  io::one_line(io::format(line, items)) + " in record " +
                      std::to_string(ctx_.files.record_number(U)) + " of file \"" + ctx_.files.name(U) +
                      "\"; see ECHO.TRN");
    }

    // A calendar date needs a day and a month of 1 or more, whatever its
    // year and whether or not it is dropped: a month below 1 lies outside
    // the day table, and a day below 1 would count back into the month
    // before (day 0 of May is 30 April). Above the month's length or the
    // year's the reader takes the last day or month instead. A value the
    // record did not give is named as not read.
    void check_calendar_date(const io::ReadResult& r, int i, int n, int block) {
        namespace D = substance_domain;
        if (day_ < 1) {
            if (!r.reached(1)) unreached_stop(ctx_, U, r, D::APP_DAY, i);
            date_stop(APP_DAY_LINE, {day_, n, block});
        }
        if (month_ < 1) {
            if (!r.reached(2)) unreached_stop(ctx_, U, r, D::APP_MONTH, i);
            date_stop(APP_MONTH_LINE, {month_, n, block});
        }
    }

    // The date of application i as its record gives it, for standard error.
    std::string date_as_read(int i) const {
        char date[96];
        if (mode_ == DATE_MODE_CROP_EVENT)
            std::snprintf(date, sizeof date, "offset %d, event %d, year %d, hour %d", P_.APP_DAY_OFFSET(i),
                          P_.APP_REF_EVENT(i), P_.APP_YEAR(i), P_.APP_HOUR(i));
        else
            std::snprintf(date, sizeof date, "day %d, month %d, year %d, hour %d", day_, month_, P_.APP_YEAR(i),
                          P_.APP_HOUR(i));
        return date;
    }

    // A warning about the application of the list being read in slot i,
    // named by its record's line and, when it stays in the schedule, by its
    // number there (one the reader leaves out has none).
    void say(int i, bool kept, const std::string& what) {
        const std::string number = kept ? " " + std::to_string(i) : std::string();
        saying_.push_back("tarno: warning: application" + number + " in record " +
                          std::to_string(ctx_.files.record_number(U)) + " of file \"" +
                          io::escape_controls(ctx_.files.name(U)) + "\" (" + date_as_read(i) + ") " + what + "\n");
    }

    // An application the reader leaves out is named in the words of those
    // the run does not make.
    void report_dropped(int i, const std::string& reason) { say(i, false, "is not made: " + reason); }

    void check_count(int count) {
        if (count > NAPP) limit_stop(ctx_, NAPS_LIMIT_LINE, {count, NAPP});
    }

    // Reads `count` records into slots 1, 2, ...; NAPS ends as the number kept.
    void read_list(int count, int block) {
        namespace D = substance_domain;
        P_.NAPS = count;
        saying_.clear();
        if (count >= static_cast<int>(interception_percent_.size()))
            interception_percent_.resize(static_cast<std::size_t>(count) + 1, 0.0);
        int i = 1;
        for (int n = 1; n <= count; ++n) {
            // A dropped record frees its slot for the next record: the slot
            // then holds what it held before.
            const Slot before = slot(i);
            double& percent = interception_percent_[i];
            io::ReadResult r;
            if (mode_ != DATE_MODE_CROP_EVENT)
                r = read_free(ctx_, U,
                              {day_, month_, P_.APP_YEAR(i), P_.APP_AMOUNT(i), P_.APP_DEPTH(i), percent,
                               P_.APP_FRACTION_POOR(i), P_.APP_HOUR(i)},
                              kApplicationRecord);
            else
                r = read_free(ctx_, U,
                              {P_.APP_DAY_OFFSET(i), P_.APP_REF_EVENT(i), P_.APP_YEAR(i), P_.APP_AMOUNT(i),
                               P_.APP_DEPTH(i), percent, P_.APP_FRACTION_POOR(i), P_.APP_HOUR(i)},
                              kApplicationRecord);
            const bool tolerated = !r.ok();
            if (tolerated) {
                // An amount the record holds but that cannot be read is never
                // replaced by another: the run would apply an amount the
                // user did not give.
                if (r.item == 4) unreached_stop(ctx_, U, r, D::APP_AMOUNT, i);
                P_.APP_HOUR(i) = 0;
                // Tolerated, but not in silence: the user learns which record
                // lost its later values.
                std::fprintf(stderr, "tarno: warning: %s; the application keeps the values read before it\n",
                             io::escape_controls(r.message()).c_str());
            }
            P_.APP_INTERCEPTION(i) = 0.01 * percent;

            if (mode_ != DATE_MODE_CROP_EVENT) check_calendar_date(r, i, n, block);

            // Applications dated before the start month of the first year are
            // dropped; the next record goes into the same slot.
            if (mode_ != DATE_MODE_CROP_EVENT && P_.NAPS > 1 && month_ < ctx_.MISC.START_MONTH &&
                P_.APP_YEAR(i) == 1 && !(tolerated && block == 1)) {
                report_dropped(i, "it is dated before the start of the run");
                restore(i, before);
                --P_.NAPS;
                continue;
            }

            if (month_ > 12) month_ = 12;
            if (day_ > 31) day_ = 31;
            if (day_ > 30 && !(month_ == 1 || month_ == 3 || month_ == 5 || month_ == 7 ||
                               month_ == 8 || month_ == 10 || month_ == 12))
                day_ = 30;
            if (month_ == 2 && day_ > 28) day_ = 28;
            const double fraction_poor = P_.APP_FRACTION_POOR(i);
            if (P_.APP_FRACTION_POOR(i) > 1.0) P_.APP_FRACTION_POOR(i) = 1.0;

            P_.APP_DAY_OF_MONTH(i) = day_;
            P_.APP_MONTH(i) = month_;
            ctx_.MISC.LEAP_INDEX = 1;

            if (mode_ != DATE_MODE_CROP_EVENT) {
                P_.APP_JULIAN_DAY(i) = day_ + ctx_.MISC.CUM_DAYS(1, month_);
            } else if (!crop_event_date(i)) {
                restore(i, before);
                --P_.NAPS;
                continue;
            }
            check_values(r, i, fraction_poor);
            ++i;
        }
        said_ = std::move(saying_);
        saying_.clear();
    }

    // Year of crop event column c (0 emergence, 1 maturation, 2 harvest) of
    // period k; 0 past the last crop period.
    int table_year(int k, int c) const {
        if (k < 1 || k > ncp_) return 0;
        const auto& C = ctx_.CROP;
        return c == 0 ? C.EMERGENCE_YEAR(k) : c == 1 ? C.MATURATION_YEAR(k) : C.HARVEST_YEAR(k);
    }
    int event_day(int k, int c) const {
        const auto& C = ctx_.CROP;
        return c == 0 ? C.EMERGENCE_DAY(k) : c == 1 ? C.MATURATION_DAY(k) : C.HARVEST_DAY(k);
    }
    // First period from k on whose event year in column c is not below y;
    // stops at the end of the crop periods.
    int search(int k, int c, int y) const {
        while (table_year(k, c) != 0 && table_year(k, c) < y) ++k;
        return k;
    }

    // An application whose crop event does not exist keeps the missing
    // marker as its day and is never made.
    bool no_day(int i) {
        P_.APP_JULIAN_DAY(i) = kNoDay;
        return true;
    }

    // Day of year of a crop-event application. Returns false when the
    // application is dropped (its year lies before the event year of the
    // current period, events of the first crop), which standard error
    // names. The period used is the first one from the current period on
    // whose event year is the application's year; when there is none, the
    // event does not exist: the application keeps no derived day and the
    // period pointer stays where it was.
    bool crop_event_date(int i) {
        const int y = P_.APP_YEAR(i);
        const int e = P_.APP_REF_EVENT(i);
        // Without its event the application has no day, whatever the slot
        // held before (a replacing block reuses the slots of the default
        // list).
        if (e < 0 || e > 5) return no_day(i);
        const int c = e % 3;
        int k = event_period_;
        if (e <= 2 && y < table_year(k, c)) {
            const std::string reason = "its year lies before year " + std::to_string(table_year(k, c)) + " of the " +
                                       CROP_EVENT_NAME[c] + " of crop period " + std::to_string(k);
            report_dropped(i, reason);
            return false;
        }
        // The search runs for every application, also one in the year of
        // the application before it: keeping the current period then would
        // take an event of an earlier year's period as the day in this
        // year, a day on which no crop has that event.
        k = search(k, c, y);
        // A table year of 0 marks the end of the crop periods, even for an
        // application year of 0.
        if (table_year(k, c) == 0 || table_year(k, c) != y) return no_day(i);
        // Events 3 to 5: the second crop with this event in the year, when
        // there is one.
        if (e >= 3 && table_year(k + 1, c) == table_year(k, c)) ++k;
        event_period_ = k;

        // The offset may reach several years away from its event: whole
        // years of 365 days move the day into its year, but not back past
        // year 1, where a day before 1 January is taken as 1 January.
        std::int64_t day = static_cast<std::int64_t>(event_day(k, c)) + P_.APP_DAY_OFFSET(i);
        std::int64_t year = y;
        if (day < 1) {
            std::int64_t back = (365 - day) / 365;
            if (year >= 1) back = std::min(back, year - 1);
            day += 365 * back;
            year -= back;
            if (day < 1) {
                say(i, true, "is made on 1 January of year 1 instead of its date, day " + std::to_string(day) +
                              " of year 1");
                day = 1;
            }
        } else if (day > 365) {
            const std::int64_t ahead = (day - 1) / 365;
            day -= 365 * ahead;
            year += ahead;
        }
        P_.APP_JULIAN_DAY(i) = saturate(day);
        P_.APP_YEAR(i) = saturate(year);
        return true;
    }
};

std::string to_lower(std::string_view s) {
    std::string out(s);
    for (char& ch : out) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    return out;
}

}  // namespace

void split_substance_title(RunContext& ctx) {
    const std::string title = ctx.CHAR.SUBSTANCE_TITLE.str();
    const std::size_t lt = title.find('<');
    if (lt == std::string::npos) return;
    std::string_view after = std::string_view(title).substr(lt + 1, 40);
    const std::size_t gt = after.find('>');
    if (gt != std::string_view::npos) {
        ctx.CHAR.COMPOUND_NAME(1) = after.substr(0, gt);
    } else {
        // No closing bracket within the name's 40 characters: the name is
        // those characters, trailing blanks dropped by the padded field.
        ctx.CHAR.COMPOUND_NAME(1) = after;
    }
    ctx.CHAR.SUBSTANCE_TITLE = std::string_view(title).substr(0, lt);
}

Text<3> scenario_code(const RunContext& ctx) {
    const std::string_view name = ctx.CHAR.SCENARIO_FILE_NAME.view();
    const std::string_view c3 = name.substr(9, 3);
    const std::string_view c2 = name.substr(9, 2);
    if (ctx.CHAR.SCENARIO_KIND == "SOIL") {
        for (std::string_view code : {"T_N", "T_C", "T_S", "P_N", "P_C", "P_S"})
            if (c3 == code || c3 == to_lower(code)) return Text<3>(code);
    } else if (ctx.CHAR.SCENARIO_KIND == "GRWT") {
        for (std::string_view code : {"C_", "H_", "J_", "K_", "N_", "P_", "O_", "S_", "T_"})
            if (c2 == code || c2 == to_lower(code)) return Text<3>(code.substr(0, 1));
    }
    return Text<3>();
}

void read_applications(RunContext& ctx, const Text<3>& code) {
    ApplicationReader(ctx).read(code);
}

}  // namespace input

void read_substance(RunContext& ctx) {
    using namespace input;
    auto& CH = ctx.CHAR;

    skip_record(ctx, U);
    read_fixed(ctx, U, TITLE_RECORD, {CH.SUBSTANCE_TITLE});
    split_substance_title(ctx);
    skip_records(ctx, U, 2);
    read_record(ctx, U, {{ctx.PEST.NUM_KD_HORIZONS, "NUM_KD_HORIZONS"}});
    ctx.input.KD_HORIZON_COUNT_RECORD = ctx.files.record_number(U);
    check_kd_horizon_count(ctx);
    skip_records(ctx, U, 2);

    const Text<3> code = scenario_code(ctx);
    read_applications(ctx, code);

    if (!code.blank()) {
        const std::string prefixed = "(" + code.str() + ") " + CH.SUBSTANCE_TITLE.str();
        CH.SUBSTANCE_TITLE = prefixed;
    }
    ctx.console.write(io::format(SUBSTANCE_TITLE_LINE, {CH.SUBSTANCE_TITLE.view().substr(0, 60)}));
    {
        std::vector<io::Item> items;
        for (int k = 1; k <= 15; ++k) items.emplace_back(CH.SCENARIO_TITLE(k));
        ctx.console.write(io::format(SCENARIO_TITLE_LINE, items));
    }

    read_crop_surface_and_volatilisation(ctx);
    read_transformation(ctx, 1);
    read_product_sections(ctx);

    ctx.PEST.CUR_COMPOUND = 1;
    ctx.PEST.CUR_PATHWAY = 1;
    open_product_files(ctx);

    const int plot = ctx.UNITS.PLOT_UNIT;
    std::vector<io::Item> items;
    for (int k = 1; k <= 40; ++k) items.emplace_back(CH.SCENARIO_TITLE(k));
    ctx.files.write(plot, io::format(PLOT_SCENARIO_TITLE, items));
    ctx.files.write(plot, io::format(PLOT_SUBSTANCE_TITLE, {CH.SUBSTANCE_TITLE}));
    ctx.files.write(plot, io::list_directed({}));
}

}  // namespace tarno
