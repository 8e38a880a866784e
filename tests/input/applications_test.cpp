// The application schedule of the substance file: lists, corrections,
// dropping, crop-event dates and replacing blocks.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "input/substance_parts.h"
#include "substance_fixture.h"

namespace tarno {
namespace {

class Applications : public testing::SubstanceTest {
protected:
    // Reads the application part (control record on) from `text`; returns
    // the frame's status.
    int read(const std::string& text, const char* code = "   ") {
        substance(text);
        return status_of([&] { input::read_applications(*ctx, Text<3>(code)); });
    }
    long records_read() { return ctx->files.record_number(11); }

    // Crop periods: emergence, maturation and harvest (day of year, year).
    struct Period {
        int emergence_day, emergence_year, harvest_day, harvest_year;
    };
    void periods(const std::vector<Period>& ps) {
        auto& C = ctx->CROP;
        C.NCPDS = static_cast<int>(ps.size());
        for (int k = 1; k <= C.NCPDS; ++k) {
            const Period& p = ps[k - 1];
            C.EMERGENCE_DAY(k) = p.emergence_day;
            C.EMERGENCE_YEAR(k) = p.emergence_year;
            C.MATURATION_DAY(k) = p.emergence_day + 60;
            C.MATURATION_YEAR(k) = p.emergence_year;
            C.HARVEST_DAY(k) = p.harvest_day;
            C.HARVEST_YEAR(k) = p.harvest_year;
        }
    }
    std::vector<int> days() const {
        std::vector<int> v;
        for (int i = 1; i <= ctx->PEST.NAPS; ++i) v.push_back(ctx->PEST.APP_JULIAN_DAY(i));
        return v;
    }
    std::vector<int> years() const {
        std::vector<int> v;
        for (int i = 1; i <= ctx->PEST.NAPS; ++i) v.push_back(ctx->PEST.APP_YEAR(i));
        return v;
    }
};

TEST_F(Applications, RecordsBeforeTheStartMonthAreDropped) {
    ctx->MISC.START_MONTH = 6;
    ::testing::internal::CaptureStderr();
    ASSERT_EQ(read("1 0 0\n3\n"
                   "15 3 1 1.0 0 0 0 4\n"
                   "15 7 1 2.0 0 0 0 0\n"
                   "15 3 2 3.0 0 0 0 0\n"
                   "not read\n"),
              0);
    // The dropped record is named by its line, with its date as read.
    EXPECT_EQ(::testing::internal::GetCapturedStderr(),
              "tarno: warning: application in record 3 of file \"substance.txt\" (day 15, month 3, year 1, hour 4) "
              "is not made: it is dated before the start of the run\n");
    EXPECT_EQ(ctx->PEST.NAPS, 2);
    EXPECT_EQ(days(), (std::vector<int>{15 + 181, 15 + 59}));
    EXPECT_EQ(years(), (std::vector<int>{1, 2}));
    EXPECT_EQ(ctx->PEST.APP_AMOUNT(1), 2.0);
    EXPECT_EQ(records_read(), 5);

    // The last announced record dropped: nothing more is read.
    ASSERT_EQ(read("1 0 0\n2\n15 7 1 1.0 0 0 0 0\n15 3 1 2.0 0 0 0 0\nnot read\n"), 0);
    EXPECT_EQ(ctx->PEST.NAPS, 1);
    EXPECT_EQ(records_read(), 4);

    // A single application stays.
    ASSERT_EQ(read("1 0 0\n1\n15 3 1 1.0 0 0 0 0\n"), 0);
    EXPECT_EQ(ctx->PEST.NAPS, 1);
    EXPECT_EQ(days(), (std::vector<int>{15 + 59}));
}

TEST_F(Applications, DayAndMonthCorrectionsAndFractions) {
    ASSERT_EQ(read("1 0 0\n4\n"
                   "31 4 1 1.0 0 80 1.5 0\n"
                   "30 2 1 1.0 0 0 0.5 0\n"
                   "31 14 1 1.0 0 0 0 0\n"
                   "40 1 1 1.0 0 0 0 0\n"),
              0);
    const auto& P = ctx->PEST;
    EXPECT_EQ(days(), (std::vector<int>{90 + 30, 31 + 28, 334 + 31, 31}));
    EXPECT_EQ(P.APP_DAY_OF_MONTH(1), 30);
    EXPECT_EQ(P.APP_MONTH(3), 12);
    EXPECT_EQ(P.APP_INTERCEPTION(1), 0.8);
    EXPECT_EQ(P.APP_FRACTION_POOR(1), 1.0);
    EXPECT_EQ(P.APP_FRACTION_POOR(2), 0.5);
    EXPECT_EQ(ctx->MISC.LEAP_INDEX, 1);
}

TEST_F(Applications, AnUnreadableValueIsTolerated) {
    ctx->MISC.START_MONTH = 6;
    // A word as sixth value; the record is dated before the start month but a
    // tolerated record of the default list is never dropped. The values from
    // the word on keep what a fresh slot holds (interception 0).
    ASSERT_EQ(read("1 0 0\n2\n"
                   "15 3 1 2.0 3.0 word 0.5 7\n"
                   "15 7 1 4.0 0 0 0 9\n"),
              0);
    const auto& P = ctx->PEST;
    ASSERT_EQ(P.NAPS, 2);
    EXPECT_EQ(P.APP_AMOUNT(1), 2.0);
    EXPECT_EQ(P.APP_DEPTH(1), 3.0);
    EXPECT_EQ(P.APP_INTERCEPTION(1), 0.0);
    EXPECT_EQ(P.APP_FRACTION_POOR(1), 0.0);
    EXPECT_EQ(P.APP_HOUR(1), 0);
    EXPECT_EQ(P.APP_JULIAN_DAY(1), 15 + 59);
    EXPECT_EQ(P.APP_AMOUNT(2), 4.0);
    EXPECT_EQ(P.APP_HOUR(2), 9);

    // The list ending early is an early end.
    EXPECT_EQ(read("1 0 0\n2\n15 7 1 4.0 0 0 0 9\n"), input::kInputEarlyEnd);
}

// A value a record does not give keeps what its slot stands for, taken
// once: in a replacing list the default list's record of that place, in a
// freed slot (its record dropped) what the slot held before that record.
// The record cut short gives the application of the record written out.
TEST_F(Applications, ARecordCutShortKeepsTheValuesItsSlotStandsFor) {
    struct Case {
        const char* what;
        int start_month;
        const char* cut;   // the applications with a record cut short
        const char* full;  // the same records written out
    };
    const Case cases[] = {
        {"replacing list, slash", 1, "2 0 0\n1\n10 5 1 1.00 0.0 50.0 0.30 0\n  1\n10 5 1 1.00 /\n",
         "1 0 0\n1\n10 5 1 1.00 0.0 50.0 0.30 0\n"},
        // An unreadable value also sets the hour to 0.
        {"replacing list, unreadable interception", 1,
         "2 0 0\n1\n10 5 1 1.00 2.0 50.0 0.30 4\n  1\n10 5 1 3.00 x\n",
         "1 0 0\n1\n10 5 1 3.00 2.0 50.0 0.30 0\n"},
        // Start month 6: the record of May of year 1 is dropped; the next
        // one, in its slot, holds what a fresh slot holds.
        {"default list, freed slot", 6, "1 0 0\n2\n10 5 1 1.00 7.0 50.0 0.90 5\n25 5 2 1.00 /\n",
         "1 0 0\n1\n25 5 2 1.00 0 0 0 0\n"},
        // In a replacing list a freed slot holds the default list's record.
        {"replacing list, freed slot", 6,
         "2 0 0\n1\n1 7 1 2.0 3.0 40.0 0.5 6\n  2\n10 5 1 1.00 7.0 50.0 0.90 5\n25 5 2 1.00 /\n",
         "1 0 0\n1\n25 5 2 1.00 3.0 40.0 0.5 6\n"},
        // Day and month are the slot's too, not those of the record read
        // just before (25 June, the default list's last), nor those of a
        // dropped record (10 May).
        {"replacing list, slash after the day", 1,
         "2 0 0\n2\n10 5 1 1.00 0.0 0.0 0.30 0\n25 6 2 1.00 0.0 0.0 0.30 0\n  1\n20 /\n",
         "1 0 0\n1\n20 5 1 1.00 0.0 0.0 0.30 0\n"},
        {"replacing list, month left empty", 1,
         "2 0 0\n2\n10 5 1 1.00 0.0 0.0 0.30 0\n25 6 2 1.00 0.0 0.0 0.30 0\n  1\n20,,1,1.00,0.0,0.0,0.30,0\n",
         "1 0 0\n1\n20 5 1 1.00 0.0 0.0 0.30 0\n"},
        {"replacing list, day and month left empty", 1,
         "2 0 0\n2\n10 5 1 1.00 0.0 0.0 0.30 4\n25 6 2 1.00 0.0 0.0 0.30 0\n  1\n2*,1 2.00/\n",
         "1 0 0\n1\n10 5 1 2.00 0.0 0.0 0.30 4\n"},
        {"replacing list, slash after a dropped record", 6,
         "2 0 0\n1\n1 7 1 2.00 0.0 0.0 0.30 0\n  2\n10 5 1 1.00 0.0 0.0 0.30 0\n/\n",
         "1 0 0\n1\n1 7 1 2.00 0.0 0.0 0.30 0\n"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        struct Values {
            int naps, day, year, hour;
            double amount, depth, interception, fraction_poor;
        };
        auto values = [&](const char* text) {
            ctx = make_context(console);
            ctx->MISC.INPUT_VERSION = "TARNO400";
            ctx->MISC.START_MONTH = k.start_month;
            ::testing::internal::CaptureStderr();
            EXPECT_EQ(read(text), 0);
            ::testing::internal::GetCapturedStderr();
            const auto& P = ctx->PEST;
            return Values{P.NAPS,         P.APP_JULIAN_DAY(1), P.APP_YEAR(1),         P.APP_HOUR(1),
                          P.APP_AMOUNT(1), P.APP_DEPTH(1),     P.APP_INTERCEPTION(1), P.APP_FRACTION_POOR(1)};
        };
        const Values cut = values(k.cut), full = values(k.full);
        EXPECT_EQ(cut.naps, 1);
        EXPECT_EQ(cut.naps, full.naps);
        EXPECT_EQ(cut.day, full.day);
        EXPECT_EQ(cut.year, full.year);
        EXPECT_EQ(cut.hour, full.hour);
        EXPECT_EQ(cut.amount, full.amount);
        EXPECT_EQ(cut.depth, full.depth);
        EXPECT_EQ(cut.interception, full.interception);
        EXPECT_EQ(cut.fraction_poor, full.fraction_poor);
    }
    // 50 % is taken once: the crop intercepts a half.
    ASSERT_EQ(read("2 0 0\n1\n10 5 1 1.00 0.0 50.0 0.30 0\n  1\n10 5 1 1.00 /\n"), 0);
    EXPECT_EQ(ctx->PEST.APP_INTERCEPTION(1), 0.5);
    // Date mode 9: the year a replacing list's record does not give is the
    // year the slot's record wrote, not the one its offset moved it to.
    // Offset 400 from the emergence on day 115 of year 1: day 150 of year 2.
    for (const char* list : {"2 9 9\n1\n400 0 1 1.00 0.0 0.0 0.30 0\n  1\n400 0 /\n",
                             "1 9 9\n1\n400 0 1 1.00 0.0 0.0 0.30 0\n"}) {
        SCOPED_TRACE(list);
        periods({{115, 1, 250, 1}, {120, 2, 260, 2}, {110, 3, 250, 3}});
        ASSERT_EQ(read(list), 0);
        EXPECT_EQ(days(), (std::vector<int>{150}));
        EXPECT_EQ(years(), (std::vector<int>{2}));
    }
    // A record cut short by a slash in the freed slot of date mode 9 (its
    // record dropped, its year before the harvest's) holds what a fresh
    // slot holds.
    ctx = make_context(console);
    ctx->MISC.INPUT_VERSION = "TARNO401";
    periods({{100, 2, 250, 2}, {110, 3, 260, 3}});
    ::testing::internal::CaptureStderr();
    ASSERT_EQ(read("1 0 9\n2\n-3 2 1 1 4.0 30.0 0.7 5\n0 0 3 1 /\n"), 0);
    ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(ctx->PEST.NAPS, 1);
    EXPECT_EQ(days(), (std::vector<int>{110}));
    EXPECT_EQ(ctx->PEST.APP_DEPTH(1), 0.0);
    EXPECT_EQ(ctx->PEST.APP_INTERCEPTION(1), 0.0);
    EXPECT_EQ(ctx->PEST.APP_FRACTION_POOR(1), 0.0);
    EXPECT_EQ(ctx->PEST.APP_HOUR(1), 0);
}

TEST_F(Applications, DatesBelowOneAndAmountsNotGivenStopWithABox) {
    struct Case {
        const char* text;  // from the control record on
        const char* box;   // a line of the box
        const char* says;  // held by the stop's line on standard error (null: not checked)
        const char* warned = "";  // standard error before the stop
    };
    // Start month 6: a record of year 1 in an earlier month among several
    // is dropped, but not before its date is checked.
    const Case cases[] = {
        {"1 0 0\n1\n15 0 1 1.0 0 0 0 0\n",
         " MONTH     0 OF APPLICATION RECORD     1 OF BLOCK   1 IS NOT A MONTH 1 TO 12\n", nullptr},
        {"1 0 0\n1\n15 -3 1 1.0 0 0 0 0\n",
         " MONTH    -3 OF APPLICATION RECORD     1 OF BLOCK   1 IS NOT A MONTH 1 TO 12\n", nullptr},
        {"1 0 0\n2\n10 0 1 1.0 0 0 0 0\n10 7 1 1.0 0 0 0 0\n",
         " MONTH     0 OF APPLICATION RECORD     1 OF BLOCK   1 IS NOT A MONTH 1 TO 12\n", nullptr},
        {"1 0 0\n2\n0 5 1 1.0 0 0 0 0\n10 7 1 1.0 0 0 0 0\n",
         " DAY     0 OF APPLICATION RECORD     1 OF BLOCK   1 IS NOT A DAY 1 TO 31\n", nullptr},
        // Standard error names the file and the record's line.
        {"1 0 0\n2\n10 7 1 1.0 0 0 0 0\n-5 5 2 1.0 0 0 0 0\n",
         " DAY    -5 OF APPLICATION RECORD     2 OF BLOCK   1 IS NOT A DAY 1 TO 31\n",
         "DAY    -5 OF APPLICATION RECORD     2 OF BLOCK   1 IS NOT A DAY 1 TO 31 in record 4 of file "
         "\"substance.txt\"; see ECHO.TRN"},
        // A first record that fails on its day or month leaves 0, which the
        // file did not give; its domain is that of a given value.
        // No warning precedes the stop: the warnings of a list come once
        // every list is read.
        {"1 0 0\n1\n15 x\n",
         "APPLICATION MONTH(1) WAS NOT READ: RECORD 3 OF FILE substance.txt IS UNREADABLE FROM VALUE 2 (\"x\") ON\n",
         nullptr},
        {"1 0 0\n1\nx\n",
         "APPLICATION DAY(1) WAS NOT READ: RECORD 3 OF FILE substance.txt IS UNREADABLE FROM VALUE 1 (\"x\") ON\n"
         "          IT MUST BE GIVEN WITHIN ITS DOMAIN: AT LEAST 1 (AND AT MOST 1.0E+15)\n",
         nullptr},
        // A date value of the default list the record leaves empty has no
        // value to take: not the month of the record before it, not -999.
        {"1 0 0\n2\n10 7 1 1.0 0 0 0 0\n25,,2,1.00,0.0,0.0,0.30,0\n",
         "APPLICATION MONTH(2) WAS NOT READ: RECORD 4 OF FILE substance.txt LEAVES VALUE 2 EMPTY\n",
         "APPLICATION MONTH(2) was not read: record 4 of file substance.txt leaves value 2 empty; it must be given "
         "within its domain (AT LEAST 1 (AND AT MOST 1.0E+15)); see ECHO.TRN"},
        {"1 0 0\n2\n10 7 1 1.0 0 0 0 0\n25,5,,1.00,0.0,0.0,0.30,0\n",
         "APP_YEAR(2) WAS NOT READ: RECORD 4 OF FILE substance.txt LEAVES VALUE 3 EMPTY\n"
         "          IT MUST BE GIVEN\n",
         "APP_YEAR(2) was not read: record 4 of file substance.txt leaves value 3 empty; it must be given; see "
         "ECHO.TRN"},
        // Date mode 9 likewise, cut short or unreadable before its amount.
        {"1 9 9\n2\n0 0 1 1.00 0.0 0.0 0.30 0\n10 /\n",
         "APP_REF_EVENT(2) WAS NOT READ: RECORD 4 OF FILE substance.txt ENDS WITH A SLASH BEFORE VALUE 2\n"
         "          IT MUST BE GIVEN WITHIN ITS DOMAIN: 0 TO 5\n",
         nullptr},
        {"1 9 9\n2\n0 0 1 1.00 0.0 0.0 0.30 0\n10 0 x\n",
         "APP_YEAR(2) WAS NOT READ: RECORD 4 OF FILE substance.txt IS UNREADABLE FROM VALUE 3 (\"x\") ON\n", nullptr},
        {"1 9 9\n1\n,0 1 1.00 0.0 0.0 0.30 0\n",
         "APP_DAY_OFFSET(1) WAS NOT READ: RECORD 3 OF FILE substance.txt LEAVES VALUE 1 EMPTY\n", nullptr},
        // A replacing list's slot beyond the default list's length holds no
        // record either.
        {"2 0 0\n1\n10 7 1 1.0 0 0 0 0\n  2\n10 7 1 1.0 0 0 0 0\n20 5 /\n",
         "APP_YEAR(2) WAS NOT READ: RECORD 6 OF FILE substance.txt ENDS WITH A SLASH BEFORE VALUE 3\n", nullptr},
        {"2 9 9\n1\n0 0 1 1.0 0 0 0 0\n  2\n0 0 1 1.0 0 0 0 0\n10 0 2 /\n",
         "APP_AMOUNT(2) WAS NOT READ: RECORD 6 OF FILE substance.txt ENDS WITH A SLASH BEFORE VALUE 4\n", nullptr},
        {"1 0 0\n1\n/\n",
         "APPLICATION DAY(1) WAS NOT READ: RECORD 3 OF FILE substance.txt ENDS WITH A SLASH BEFORE VALUE 1\n",
         nullptr},
        // An amount the record does not give, where the slot holds none.
        {"1 0 0\n1\n10 5 1 /\n",
         "APP_AMOUNT(1) WAS NOT READ: RECORD 3 OF FILE substance.txt ENDS WITH A SLASH BEFORE VALUE 4\n",
         "APP_AMOUNT(1) was not read: record 3 of file substance.txt ends with a slash before value 4; it must be "
         "given within its domain (AT LEAST 0 (AND AT MOST 1.0E+15)); see ECHO.TRN"},
        // An unreadable amount stops in every list, before any warning.
        {"1 0 0\n1\n10 5 1 abc 0.0 0.0 0.30 0\n",
         "APP_AMOUNT(1) WAS NOT READ: RECORD 3 OF FILE substance.txt IS UNREADABLE FROM VALUE 4 (\"abc\") ON\n",
         nullptr},
        {"2 0 0\n1\n10 5 1 1.00 0.0 50.0 0.30 0\n  1\n10 5 1 abc 0.0 0.0 0.30 0\n",
         "APP_AMOUNT(1) WAS NOT READ: RECORD 5 OF FILE substance.txt IS UNREADABLE FROM VALUE 4 (\"abc\") ON\n",
         nullptr},
        // An unreadable value before the amount hides it: never the default
        // list's amount in its place.
        {"2 0 0\n1\n10 5 1 1.00 0.0 0.0 0.30 0\n  1\n15 4 x 2.00 0.0 0.0 0.30 0\n",
         "APP_AMOUNT(1) WAS NOT READ: RECORD 5 OF FILE substance.txt IS UNREADABLE FROM VALUE 3 (\"x\") ON\n",
         "APP_AMOUNT(1) was not read: record 5 of file substance.txt is unreadable from value 3 (\"x\") on; it must "
         "be given within its domain (AT LEAST 0 (AND AT MOST 1.0E+15)); see ECHO.TRN"},
        // Counts: given, and not below 0.
        {"1 0 0\n-1\n", "VALUE -1 OF NAPS IN RECORD 2 OF FILE substance.txt\n",
         "value -1 of NAPS in RECORD 2 OF FILE substance.txt lies outside its domain (0 TO 10000); see ECHO.TRN"},
        {"2 0 0\n1\n10 5 1 1.00 0.0 0.0 0.30 0\n -1\n", "VALUE -1 OF NAPS IN RECORD 4 OF FILE substance.txt\n",
         nullptr},
        {"1 0 0\n/\n",
         "NAPS WAS NOT READ: RECORD 2 OF FILE substance.txt ENDS WITH A SLASH BEFORE VALUE 1\n"
         "          IT MUST BE GIVEN\n",
         nullptr},
        {",0,0\n", "NUM_APP_BLOCKS WAS NOT READ: RECORD 1 OF FILE substance.txt LEAVES VALUE 1 EMPTY\n", nullptr},
        {"1 /\n", "APP_DATE_MODE WAS NOT READ: RECORD 1 OF FILE substance.txt ENDS WITH A SLASH BEFORE VALUE 2\n",
         nullptr},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.text);
        ctx = make_context(console);
        ctx->files.open_replace(15, "ECHO.TRN");
        ctx->MISC.START_MONTH = 6;
        ctx->MISC.INPUT_VERSION = "TARNO400";
        substance(k.text);
        std::string said;
        ::testing::internal::CaptureStderr();
        EXPECT_EQ(stop_of([&] {
                      try {
                          input::read_applications(*ctx, Text<3>());
                      } catch (const Stop& s) {
                          said = s.message();
                          throw;
                      }
                  }),
                  kExitErrorBox);
        EXPECT_EQ(::testing::internal::GetCapturedStderr(), k.warned);
        if (k.says) {
            EXPECT_EQ(said, k.says);
        }
        const std::string echo = file("ECHO.TRN");
        EXPECT_NE(echo.find("E R R O R"), std::string::npos);
        EXPECT_NE(echo.find("\n          " + std::string(k.box)), std::string::npos) << echo;
    }
}

TEST_F(Applications, CountsAboveTheLimitStopWithTheNapsBox) {
    substance("1 0 0\n10001\n");
    EXPECT_EQ(stop_of([&] { input::read_applications(*ctx, Text<3>()); }), kExitErrorBox);
    EXPECT_NE(file("ECHO.TRN").find("\n           NAPS VALUE OF 10001 IS GREATER THAN NAPP VALUE OF 10000\n"),
              std::string::npos);
}

TEST_F(Applications, ControlRecordAndDateMode) {
    // An older file's record reads one value: the date modes after it are
    // passed over, and standard error says so.
    const std::string passed_over = "tarno: warning: record 1 of file \"substance.txt\" holds the number \"9\" after "
                                    "the value read from it: the rest of the line is passed over\n";
    struct Case {
        const char* version;
        const char* control;
        int mode;
        std::string said = "";
    } cases[] = {
        {"TARNO400", "2 0 9", 9},          {"TARNO400", "2 9 0", 0},
        {"TARNO400TILLAGE", "1 9 9", 9},   {"TARNO401", "1 0 9 /", 9},
        {"TARNO400", "1 9 /", 9},          {"0", "1 9 9", 0, passed_over},
        // A date mode left empty: the other one counts.
        {"TARNO400", "1,,9", 9},           {"TARNO400", "1,9,,", 9},
    };
    for (const auto& c : cases) {
        ctx = make_context(console);
        ctx->MISC.INPUT_VERSION = c.version;
        // Blocks with no records, passed over or replacing with nothing.
        ::testing::internal::CaptureStderr();
        EXPECT_EQ(read(std::string(c.control) + "\n0\n  0         XYZ\n"), 0) << c.control;
        EXPECT_EQ(::testing::internal::GetCapturedStderr(), c.said) << c.control;
        EXPECT_EQ(ctx->PEST.APP_DATE_MODE, c.mode) << c.version << " " << c.control;
    }
}

TEST_F(Applications, ReplacingBlocks) {
    const std::string head = "3 0 0\n1\n1 1 1 1.0 0 0 0 0\n";
    const std::string blocks =
        "  2         T_N\n2 2 1 2.0 0 0 0 0\n3 2 1 2.0 0 0 0 0\n"
        "  1         P_C\n4 4 1 3.0 0 0 0 0\n";
    // The matching block replaces the list.
    ASSERT_EQ(read(head + blocks, "P_C"), 0);
    EXPECT_EQ(days(), (std::vector<int>{4 + 90}));
    ASSERT_EQ(read(head + blocks, "T_N"), 0);
    EXPECT_EQ(days(), (std::vector<int>{2 + 31, 3 + 31}));
    // No block matches: the default list stays.
    ASSERT_EQ(read(head + blocks, "H  "), 0);
    EXPECT_EQ(days(), (std::vector<int>{1}));
    // The last matching block holds.
    ASSERT_EQ(read(head + "  1         P_C\n5 5 1 1.0 0 0 0 0\n  1         P_C\n6 6 1 1.0 0 0 0 0\n",
                   "P_C"),
              0);
    EXPECT_EQ(days(), (std::vector<int>{6 + 151}));
    // Without a scenario code a block with blank code columns replaces the list.
    ASSERT_EQ(read("2 0 0\n1\n1 1 1 1.0 0 0 0 0\n  1\n7 7 1 1.0 0 0 0 0\n"), 0);
    EXPECT_EQ(days(), (std::vector<int>{7 + 181}));
    // A replacing block drops records before the start month, and its
    // tolerated records too.
    ctx->MISC.START_MONTH = 6;
    ASSERT_EQ(read("2 0 0\n0\n  3         P_C\n1 3 1 1.0 x\n1 4 1 1.0 0 0 0 0\n1 8 1 1.0 0 0 0 0\n",
                   "P_C"),
              0);
    EXPECT_EQ(days(), (std::vector<int>{1 + 212}));
    // A skipped block that ends early ends the run with the number reader's message.
    EXPECT_EQ(stop_of([&] { read(head + "  3         T_N\n1 1 1 1 0 0 0 0\n", "P_C"); }),
              kExitIoMessage);
}

TEST_F(Applications, CropEventDates) {
    ctx->MISC.INPUT_VERSION = "TARNO401";
    // Emergence on day 5 of year 3 with offset -10; harvest on day 360 of
    // year 4 with offset +10.
    periods({{100, 1, 250, 1}, {5, 3, 360, 4}});
    ASSERT_EQ(read("1 0 9\n2\n-10 0 3 1.0 0 0 0 0\n10 2 4 1.0 0 0 0 0\n"), 0);
    EXPECT_EQ(days(), (std::vector<int>{360, 5}));
    EXPECT_EQ(years(), (std::vector<int>{2, 5}));

    // Emergences in years 1, 2 and 3; a second application in year 2 uses
    // period 2 again. Offsets before day 1 of year 1 give day 1.
    periods({{100, 1, 250, 1}, {110, 2, 260, 2}, {120, 3, 270, 3}});
    ::testing::internal::CaptureStderr();
    ASSERT_EQ(read("1 0 9\n5\n"
                   "-200 0 1 1 0 0 0 0\n0 0 2 1 0 0 0 0\n5 0 2 1 0 0 0 0\n"
                   "0 0 3 1 0 0 0 0\n1 2 3 1 0 0 0 0\n"),
              0);
    ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(days(), (std::vector<int>{1, 110, 115, 120, 271}));
    EXPECT_EQ(years(), (std::vector<int>{1, 2, 2, 3, 3}));
}

// Emergences on day 115 of year 1, 120 of year 2 and 5 of year 4. Offset
// -120 from day 115 of year 1: day -5 of year 1, made on 1 January with a
// warning. Offset 800 from day 115: day 915 = 185 + 2 x 365, day 185 of
// year 3. Offset -120 from day 120 of year 2: day 0, day 365 of year 1.
// Offset -800 from day 5 of year 4: day -795 = 300 - 3 x 365, day 300 of
// year 1. Offset -400 from day 5 of year 4 after it: day -395 = 335 - 2 x 365,
// day 335 of year 2.
TEST_F(Applications, CropEventOffsetsReachingYearsAway) {
    ctx->MISC.INPUT_VERSION = "TARNO401";
    periods({{115, 1, 250, 1}, {120, 2, 260, 2}, {5, 4, 270, 4}});
    ::testing::internal::CaptureStderr();
    ASSERT_EQ(read("1 0 9\n5\n"
                   "-120 0 1 1 0 0 0 3\n800 0 1 1 0 0 0 0\n-120 0 2 1 0 0 0 0\n"
                   "-800 0 4 1 0 0 0 0\n-400 0 4 1 0 0 0 0\n"),
              0);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(),
              "tarno: warning: application 1 in record 3 of file \"substance.txt\" (offset -120, event 0, year 1, "
              "hour 3) is made on 1 January of year 1 instead of its date, day -5 of year 1\n");
    EXPECT_EQ(days(), (std::vector<int>{1, 185, 365, 300, 335}));
    EXPECT_EQ(years(), (std::vector<int>{1, 3, 1, 1, 2}));
    // Day -795 reached from year 2 stays in year 1.
    periods({{5, 2, 270, 2}});
    ::testing::internal::CaptureStderr();
    ASSERT_EQ(read("1 0 9\n1\n-800 0 2 1 0 0 0 0\n"), 0);
    EXPECT_NE(::testing::internal::GetCapturedStderr().find("instead of its date, day -430 of year 1\n"),
              std::string::npos);
    EXPECT_EQ(days(), (std::vector<int>{1}));
    EXPECT_EQ(years(), (std::vector<int>{1}));
}

// What the reader says about the applications of a list (dropped, moved to
// 1 January) concerns the run only when that list is in force.
TEST_F(Applications, OnlyTheListInForceIsWarnedAbout) {
    ctx->MISC.START_MONTH = 6;
    const std::string lists =
        "2 0 0\n2\n10 5 1 1.0 0 0 0 0\n10 7 1 1.0 0 0 0 0\n"
        "  2         T_N\n10 4 1 1.0 0 0 0 0\n10 8 1 1.0 0 0 0 0\n";
    const std::string warning = "tarno: warning: application in record %d of file \"substance.txt\" (day 10, month "
                                "%d, year 1, hour 0) is not made: it is dated before the start of the run\n";
    char line[256];
    ::testing::internal::CaptureStderr();
    ASSERT_EQ(read(lists, "T_N"), 0);
    std::snprintf(line, sizeof line, warning.c_str(), 6, 4);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), line);
    ::testing::internal::CaptureStderr();
    ASSERT_EQ(read(lists, "P_C"), 0);
    std::snprintf(line, sizeof line, warning.c_str(), 3, 5);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), line);

    // An unreadable value: the warning only when its list is in force.
    const std::string unreadable =
        "2 0 0\n1\n10 7 1 1.0 x 0 0 0\n  1         T_N\n20 7 1 1.0 0 0 0 0\n";
    ::testing::internal::CaptureStderr();
    ASSERT_EQ(read(unreadable, "T_N"), 0);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
    ::testing::internal::CaptureStderr();
    ASSERT_EQ(read(unreadable, "P_C"), 0);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(),
              "tarno: warning: unreadable value \"x\" in record 3 of file \"substance.txt\" (value 5 of the read); "
              "the application keeps the values read before it\n");

    ctx->MISC.INPUT_VERSION = "TARNO401";
    periods({{115, 1, 250, 1}});
    ::testing::internal::CaptureStderr();
    ASSERT_EQ(read("2 0 9\n1\n-120 0 1 1 0 0 0 0\n  1\n0 0 1 1 0 0 0 0\n"), 0);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(days(), (std::vector<int>{115}));
}

TEST_F(Applications, CropEventDatesOfTheSecondCropAndDroppedApplications) {
    ctx->MISC.INPUT_VERSION = "TARNO401";
    // Event 3: two crops emerging in year 2 give the second; one crop in
    // year 3 gives that one.
    periods({{100, 1, 250, 1}, {60, 2, 150, 2}, {200, 2, 300, 2}, {90, 3, 200, 3}});
    ASSERT_EQ(read("1 0 9\n2\n0 3 2 1 0 0 0 0\n0 3 3 1 0 0 0 0\n"), 0);
    EXPECT_EQ(days(), (std::vector<int>{200, 90}));

    // An application year before the current period's event year is dropped
    // (events 0 to 2); the next record goes into its slot.
    periods({{100, 2, 250, 2}, {110, 3, 260, 3}});
    ::testing::internal::CaptureStderr();
    ASSERT_EQ(read("1 0 9\n2\n-3 2 1 1 0 0 0 5\n0 0 3 1 0 0 0 0\n"), 0);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(),
              "tarno: warning: application in record 3 of file \"substance.txt\" (offset -3, event 2, year 1, hour 5) "
              "is not made: its year lies before year 2 of the harvest of crop period 1\n");
    EXPECT_EQ(ctx->PEST.NAPS, 1);
    EXPECT_EQ(days(), (std::vector<int>{110}));
}

// Periods emerging on 5 January and 20 October of year 1, 1 September of
// year 2 and 5 January of year 3 (harvests on day 200 of year 1, 180 of
// year 2, 100 and 250 of year 3). The applications (offset, event, year)
// 0 0 1, -10 2 2, 0 0 2: day 5 of year 1; the period-2 harvest minus 10,
// day 170 of year 2; the third, in the same year as the second, searches on
// from period 2 and takes the emergence of period 3 on day 244 of year 2
// (period 2 moved into year 2 would give 20 October, a day on which no crop
// emerges).
TEST_F(Applications, CropEventInTheYearOfThePreviousApplication) {
    ctx->MISC.INPUT_VERSION = "TARNO401";
    const std::string list = "1 0 9\n3\n0 0 1 1 0 0 0 0\n-10 2 2 1 0 0 0 0\n0 0 2 1 0 0 0 0\n";
    periods({{5, 1, 200, 1}, {293, 1, 180, 2}, {244, 2, 100, 3}, {5, 3, 250, 3}});
    ASSERT_EQ(read(list), 0);
    EXPECT_EQ(days(), (std::vector<int>{5, 170, 244}));
    EXPECT_EQ(years(), (std::vector<int>{1, 2, 2}));

    // Nothing emerges in year 2: the third application gets no day.
    periods({{5, 1, 200, 1}, {293, 1, 180, 2}, {5, 3, 250, 3}});
    ASSERT_EQ(read(list), 0);
    EXPECT_EQ(ctx->PEST.APP_JULIAN_DAY(3), -999);
}

TEST_F(Applications, CropEventsThatDoNotExistGetNoDay) {
    ctx->MISC.INPUT_VERSION = "TARNO401";
    // Crops in years 1, 2 and 4: nothing emerges in year 3 or 5, nothing
    // is harvested twice in year 1. Those applications keep no day; the
    // search goes on from where it was.
    periods({{100, 1, 250, 1}, {110, 2, 260, 2}, {130, 4, 280, 4}});
    ASSERT_EQ(read("1 0 9\n5\n"
                   "0 0 3 1 0 0 0 0\n0 0 5 1 0 0 0 0\n0 0 4 1 0 0 0 0\n"
                   "0 5 9 1 0 0 0 0\n0 3 4 1 0 0 0 0\n"),
              0);
    EXPECT_EQ(ctx->PEST.NAPS, 5);
    EXPECT_EQ(days(), (std::vector<int>{-999, -999, 130, -999, 130}));

    // No crop periods at all, also for an application year of 0.
    periods({});
    ASSERT_EQ(read("1 0 9\n3\n0 0 1 1 0 0 0 0\n0 0 1 1 0 0 0 0\n0 3 0 1 0 0 0 0\n"), 0);
    EXPECT_EQ(days(), (std::vector<int>{-999, -999, -999}));
    EXPECT_EQ(years(), (std::vector<int>{1, 1, 0}));
}

TEST_F(Applications, DateModeNineTakesBlockTwoWithCropEventDates) {
    ctx->MISC.INPUT_VERSION = "TARNO401";
    periods({{100, 1, 250, 1}, {110, 2, 260, 2}});
    ASSERT_EQ(read("3 0 9\n1\n0 0 2 1 0 0 0 0\n"
                   "  2         XYZ\n1 0 1 5 0 0 0 0\n-1 2 2 6 0 0 0 0\n"
                   "  1         P_C\n0 0 1 7 0 0 0 0\n",
                   "P_C"),
              0);
    // Block 2 replaces the list whatever its code, searched from period 1.
    EXPECT_EQ(ctx->PEST.NAPS, 2);
    EXPECT_EQ(days(), (std::vector<int>{101, 259}));
    EXPECT_EQ(ctx->PEST.APP_AMOUNT(2), 6.0);
}

TEST_F(Applications, BlockApplicationWithoutItsCropEventHasNoDay) {
    ctx->MISC.INPUT_VERSION = "TARNO401";
    periods({{100, 1, 250, 1}, {110, 2, 260, 2}});
    // The default list fills slots 1 to 3 with days; in block 2 nothing
    // emerges in year 3 and nothing is harvested in year 5: those slots must
    // not keep the default list's days.
    ASSERT_EQ(read("2 0 9\n3\n0 0 1 1 0 0 0 0\n0 2 2 1 0 0 0 0\n0 2 2 1 0 0 0 0\n"
                   "  3         XYZ\n0 0 1 5 0 0 0 0\n0 0 3 6 0 0 0 0\n0 2 5 7 0 0 0 0\n"),
              0);
    EXPECT_EQ(ctx->PEST.NAPS, 3);
    EXPECT_EQ(days(), (std::vector<int>{100, -999, -999}));
    EXPECT_EQ(years(), (std::vector<int>{1, 3, 5}));
}

TEST_F(Applications, CropEventOutsideZeroToFiveIsRefused) {
    // Events 0 to 5 name emergence, maturation and harvest of the first or
    // second crop of a year; any other code names nothing to date from.
    for (const char* rec : {"0 7 1 1 0 0 0 0\n", "0 -1 1 1 0 0 0 0\n"}) {
        ctx = make_context(console);
        ctx->files.open_replace(15, "ECHO.TRN");
        ctx->MISC.INPUT_VERSION = "TARNO401";
        periods({{100, 1, 250, 1}});
        substance(std::string("1 0 9\n1\n") + rec);
        EXPECT_EQ(stop_of([&] { input::read_applications(*ctx, Text<3>()); }), kExitErrorBox) << rec;
        EXPECT_NE(file("ECHO.TRN").find("APP_REF_EVENT(1) IN RECORD 3 OF FILE"), std::string::npos)
            << file("ECHO.TRN");
    }
}

}  // namespace
}  // namespace tarno
