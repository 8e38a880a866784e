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
#include "io/utf8.h"
#include "state/context.h"
#include "state/input_stop.h"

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

// Reads the application lists; the crop-period pointer of date mode 9 moves
// forward with the applications, which are expected in chronological order.
//
// Each record is read into a copy of what its slot holds: the values the
// record that filled that place last in a list read before gave (in a
// replacing list, an earlier replacing list's record where one filled it,
// else the default list's), as that record wrote them. A value the record does
// not give (a slash ends it before the value, the value is left empty, or an
// unreadable value stands at or before it) thus takes what its slot holds,
// and a record cut short gives the same application as the record written
// out. The copy goes into the slot only when the application is kept: a
// dropped record leaves its slot as it was for the next record.
//
// A slot no list filled holds no date and no amount: a record that does not
// give one of them stops the run, naming it as not read. Its other values
// are those of a fresh slot (depth, interception, share and hour 0). An
// amount the record holds but that cannot be read, or that an unreadable
// value before it hides, stops the run in every list: the run would apply
// an amount the user did not give.
class ApplicationReader {
public:
    explicit ApplicationReader(RunContext& ctx)
        : ctx_(ctx), P_(ctx.PEST) {
        ncp_ = std::clamp(ctx.CROP.NCPDS, 0, NC);
    }

    void read(const Text<3>& code) {
        // Application control: new files give the block count and the date
        // mode twice; the last date mode the record gives counts.
        if (new_input_version(ctx_.MISC.INPUT_VERSION)) {
            read_record(ctx_, U,
                        {Field(num_blocks_, "NUM_APP_BLOCKS"),
                         Field(P_.APP_DATE_MODE, "APP_DATE_MODE").otherwise(given_by(3)),
                         Field(P_.APP_DATE_MODE, "APP_DATE_MODE").otherwise(given_by(2))});
        } else {
            read_record(ctx_, U, {Field(num_blocks_, "NUM_APP_BLOCKS")});
        }
        mode_ = P_.APP_DATE_MODE;

        int count = 0;
        read_record(ctx_, U, {Field(count, "NAPS")});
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
    // The values of an application record as the record writes them: the
    // day and month of a calendar date (date mode 9: the offset and the
    // crop event), the year before an offset moves it, the interception in
    // percent, the poorly exposed share before it is cut to 1.
    struct Written {
        int day = 0, month = 0, year = 0;
        double amount = 0.0, depth = 0.0, interception_percent = 0.0, fraction_poor = 0.0;
        int hour = 0;
    };
    // The date of a kept application as the schedule holds it (day and
    // month of a calendar date as corrected; 0 in date mode 9, where the
    // echo listing derives them from the day of year).
    struct Dated {
        int julian_day = kNoDay, year = 0, day = 0, month = 0;
    };

    RunContext& ctx_;
    PestRecord& P_;
    int ncp_ = 0;
    int num_blocks_ = 0;
    int mode_ = 0;
    int event_period_ = 1;
    // Per slot, the record that filled it; slots 1 to filled_ hold one of a
    // list read before the one being read.
    std::vector<Written> slots_;
    int filled_ = 0;
    // The warnings about the applications of the list being read, and those
    // of the list in force, written once every list is read.
    std::vector<std::string> saying_;
    std::vector<std::string> said_;

    bool crop_events() const { return mode_ == DATE_MODE_CROP_EVENT; }

    // The values of an application record, read into `w`, which holds what
    // slot i holds. A value the record does not give takes the slot's, but
    // the date values and the amount have nothing to take in a slot no list
    // filled, and no amount where an unreadable value at or before it ended
    // the read (a null amount, or one after a slash, takes the slot's). After
    // an unreadable value the hour is 0.
    io::ReadResult read_record_into(Written& w, int i) {
        namespace D = substance_domain;
        const Missing slot = i <= filled_ ? kKeep : kStop;
        const Field fields[8] = {
            (crop_events() ? Field(w.day, "APP_DAY_OFFSET", i) : Field(w.day, D::APP_DAY, i)).otherwise(slot),
            Field(w.month, crop_events() ? D::APP_REF_EVENT : D::APP_MONTH, i).otherwise(slot),
            Field(w.year, "APP_YEAR", i).otherwise(slot),
            Field(w.amount, D::APP_AMOUNT, i).otherwise(slot).on_unreadable(kStop),
            Field(w.depth, D::APP_DEPTH, i).otherwise(kKeep),
            Field(w.interception_percent, D::APP_INTERCEPTION, i).otherwise(kKeep),
            Field(w.fraction_poor, D::APP_FRACTION_POOR, i).otherwise(kKeep),
            Field(w.hour, D::APP_HOUR, i).otherwise(kKeep).on_unreadable(take(0))};
        return read_record(ctx_, U, fields, kApplicationRecord);
    }

    // The values of an application that is kept; `r` is the outcome of its
    // record's read (targets: day or offset, month or event, year, amount,
    // depth, interception, poorly exposed fraction, hour).
    void check_values(const io::ReadResult& r, int i, const Written& w) {
        namespace D = substance_domain;
        check_read(ctx_, U, r, 4, D::APP_AMOUNT, w.amount, i);
        check_read(ctx_, U, r, 5, D::APP_DEPTH, w.depth, i);
        check_read(ctx_, U, r, 6, D::APP_INTERCEPTION, w.interception_percent, i);
        check_read(ctx_, U, r, 7, D::APP_FRACTION_POOR, w.fraction_poor, i);
        check(ctx_, U, D::APP_HOUR, w.hour, i);
        if (crop_events()) check_read(ctx_, U, r, 2, D::APP_REF_EVENT, w.month, i);
    }

    // The box of a calendar date; standard error names the record's line.
    [[noreturn]] void date_stop(const io::Layout& line, std::initializer_list<io::Item> items) {
        const std::vector<std::string> lines = io::record_lines(io::format(line, items));
        input_stop(ctx_, lines,
                   io::one_line(lines) + " in record " + std::to_string(ctx_.files.record_number(U)) + " of file \"" +
                       ctx_.files.name(U) + "\"; see ECHO.TRN",
                   kReaderBox);
    }

    // A calendar date needs a day and a month of 1 or more, whatever its
    // year and whether or not it is dropped: a month below 1 lies outside
    // the day table, and a day below 1 would count back into the month
    // before (day 0 of May is 30 April). Above the month's length or the
    // year's the reader takes the last day or month instead.
    void check_calendar_date(const Written& w, int n, int block) {
        if (w.day < 1) date_stop(APP_DAY_LINE, {w.day, n, block});
        if (w.month < 1) date_stop(APP_MONTH_LINE, {w.month, n, block});
    }

    // The date of an application as its record gives it, for standard error.
    std::string date_as_read(const Written& w) const {
        char date[96];
        std::snprintf(date, sizeof date,
                      crop_events() ? "offset %d, event %d, year %d, hour %d" : "day %d, month %d, year %d, hour %d",
                      w.day, w.month, w.year, w.hour);
        return date;
    }

    // A warning about the application of the list being read in slot i,
    // named by its record's line and, when it stays in the schedule, by its
    // number there (one the reader leaves out has none).
    void say(int i, const Written& w, bool kept, const std::string& what) {
        const std::string number = kept ? " " + std::to_string(i) : std::string();
        saying_.push_back("tarno: warning: application" + number + " in record " +
                          std::to_string(ctx_.files.record_number(U)) + " of file \"" +
                          io::escape_message(ctx_.files.name(U)) + "\" (" + date_as_read(w) + ") " + what + "\n");
    }

    // An application the reader leaves out is named in the words of those
    // the run does not make.
    void report_dropped(int i, const Written& w, const std::string& reason) {
        say(i, w, false, "is not made: " + reason);
    }

    // The count of a list the run reads: within the schedule's capacity,
    // and not below 0 (a list of 0 records holds no application).
    void check_count(int count) {
        if (count > NAPP) limit_stop(ctx_, NAPS_LIMIT_LINE, {count, NAPP});
        if (count < 0)
            domain_stop(ctx_, "NAPS", count,
                        "RECORD " + std::to_string(ctx_.files.record_number(U)) + " OF FILE " + ctx_.files.name(U),
                        "0 TO " + std::to_string(NAPP));
    }

    // Reads `count` records into slots 1, 2, ...; NAPS ends as the number kept.
    void read_list(int count, int block) {
        P_.NAPS = count;
        saying_.clear();
        if (count >= static_cast<int>(slots_.size())) slots_.resize(static_cast<std::size_t>(count) + 1);
        int i = 1;
        for (int n = 1; n <= count; ++n) {
            Written w = i <= filled_ ? slots_[static_cast<std::size_t>(i)] : Written{};
            const io::ReadResult r = read_record_into(w, i);
            const bool tolerated = !r.ok();
            if (tolerated) {
                // Tolerated, but not in silence: the user learns which record
                // lost its later values.
                saying_.push_back("tarno: warning: " + io::escape_message(r.message()) +
                                  "; the application keeps the values read before it\n");
            }

            if (!crop_events()) {
                check_calendar_date(w, n, block);
                // Applications dated before the start month of the first
                // year are dropped; the next record goes into the same slot.
                if (P_.NAPS > 1 && w.month < ctx_.MISC.START_MONTH && w.year == 1 && !(tolerated && block == 1)) {
                    report_dropped(i, w, "it is dated before the start of the run");
                    --P_.NAPS;
                    continue;
                }
            }
            Dated dated{};
            if (crop_events()) {
                if (!crop_event_date(i, w, dated)) {
                    --P_.NAPS;
                    continue;
                }
            } else {
                dated = calendar_date(w);
            }
            check_values(r, i, w);
            keep(i, w, dated);
            ++i;
        }
        filled_ = std::max(filled_, P_.NAPS);
        said_ = std::move(saying_);
        saying_.clear();
    }

    // Day of year of a calendar date, with the day and month corrected.
    Dated calendar_date(const Written& w) {
        int day = w.day, month = w.month;
        if (month > 12) month = 12;
        if (day > 31) day = 31;
        if (day > 30 && !(month == 1 || month == 3 || month == 5 || month == 7 || month == 8 || month == 10 ||
                          month == 12))
            day = 30;
        if (month == 2 && day > 28) day = 28;
        return {day + ctx_.MISC.CUM_DAYS(1, month), w.year, day, month};
    }

    // Application i of the list into the schedule, and its record into its
    // slot.
    void keep(int i, const Written& w, const Dated& dated) {
        slots_[static_cast<std::size_t>(i)] = w;
        P_.APP_YEAR(i) = dated.year;
        P_.APP_JULIAN_DAY(i) = dated.julian_day;
        P_.APP_AMOUNT(i) = w.amount;
        P_.APP_DEPTH(i) = w.depth;
        P_.APP_INTERCEPTION(i) = 0.01 * w.interception_percent;
        P_.APP_FRACTION_POOR(i) = w.fraction_poor > 1.0 ? 1.0 : w.fraction_poor;
        P_.APP_HOUR(i) = w.hour;
        P_.APP_DAY_OF_MONTH(i) = dated.day;
        P_.APP_MONTH(i) = dated.month;
        if (crop_events()) {
            P_.APP_DAY_OFFSET(i) = w.day;
            P_.APP_REF_EVENT(i) = w.month;
        }
        ctx_.MISC.LEAP_INDEX = 1;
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

    // Date of the crop-event application of record `w` in slot i. Returns
    // false when the application is dropped (its year lies before the event
    // year of the current period, events of the first crop), which standard
    // error names. The period used is the first one from the current period
    // on whose event year is the application's year; when there is none, the
    // event does not exist: the application keeps the missing marker as its
    // day, is never made, and the period pointer stays where it was.
    bool crop_event_date(int i, const Written& w, Dated& dated) {
        const int y = w.year;
        const int e = w.month;
        dated = Dated{kNoDay, y, 0, 0};
        // Without its event the application has no day.
        if (e < 0 || e > 5) return true;
        const int c = e % 3;
        int k = event_period_;
        if (e <= 2 && y < table_year(k, c)) {
            const std::string reason = "its year lies before year " + std::to_string(table_year(k, c)) + " of the " +
                                       CROP_EVENT_NAME[c] + " of crop period " + std::to_string(k);
            report_dropped(i, w, reason);
            return false;
        }
        // The search runs for every application, also one in the year of
        // the application before it: keeping the current period then would
        // take an event of an earlier year's period as the day in this
        // year, a day on which no crop has that event.
        k = search(k, c, y);
        // A table year of 0 marks the end of the crop periods, even for an
        // application year of 0.
        if (table_year(k, c) == 0 || table_year(k, c) != y) return true;
        // Events 3 to 5: the second crop with this event in the year, when
        // there is one.
        if (e >= 3 && table_year(k + 1, c) == table_year(k, c)) ++k;
        event_period_ = k;

        // The offset may reach several years away from its event: whole
        // years of 365 days move the day into its year, but not back past
        // year 1, where a day before 1 January is taken as 1 January.
        std::int64_t day = static_cast<std::int64_t>(event_day(k, c)) + w.day;
        std::int64_t year = y;
        if (day < 1) {
            std::int64_t back = (365 - day) / 365;
            if (year >= 1) back = std::min(back, year - 1);
            day += 365 * back;
            year -= back;
            if (day < 1) {
                say(i, w, true,
                    "is made on 1 January of year 1 instead of its date, day " + std::to_string(day) + " of year 1");
                day = 1;
            }
        } else if (day > 365) {
            const std::int64_t ahead = (day - 1) / 365;
            day -= 365 * ahead;
            year += ahead;
        }
        dated.julian_day = saturate(day);
        dated.year = saturate(year);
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

namespace {

// Characters `from` to `from + n - 1` (from 0) of a text, a valid UTF-8
// sequence counting as one character (as the user sees a name) and any
// other byte as one.
std::string_view characters(std::string_view s, std::size_t from, std::size_t n) {
    std::size_t i = 0;
    auto skip = [&](std::size_t count) {
        for (; count > 0 && i < s.size(); --count) i += std::max<std::size_t>(1, io::utf8_sequence(s, i));
    };
    skip(from);
    const std::size_t begin = std::min(i, s.size());
    skip(n);
    return s.substr(begin, std::min(i, s.size()) - begin);
}

}  // namespace

Text<3> scenario_code(const RunContext& ctx) {
    const std::string_view name = ctx.CHAR.SCENARIO_FILE_NAME.view();
    const std::string_view c3 = characters(name, 9, 3);
    const std::string_view c2 = characters(name, 9, 2);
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
    read_fixed(ctx, U, TITLE_RECORD, {CH.SUBSTANCE_TITLE}, kCommon, io::Columns::AsWritten);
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
