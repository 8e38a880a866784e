// Fixed-layout and free-format reads.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "io/read.h"
#include "io/stop.h"
#include "io/text.h"
#include "scratch.h"

namespace tarno::io {
namespace {

namespace fs = std::filesystem;

// A scratch directory holding files written by a test.
class ReadFiles : public ::testing::Test {
protected:
    ::tarno::testing::TempDir scratch{"tarno-read"};
    fs::path dir = scratch.path();
    Files files;

    void TearDown() override { files.close_all(); }
    std::string write(const std::string& name, const std::string& bytes) {
        std::ofstream(dir / name, std::ios::binary) << bytes;
        return (dir / name).string();
    }
    // Opens `bytes` as a file on channel 3.
    void open(const std::string& bytes) { files.open_read(3, write("in.txt", bytes)); }
};

TEST(ReadFixed, NumericFields) {
    const Layout run{"(5I3,1X,A7,I2,F10.5,A4,F10.0)"};
    const Layout f82{"(F8.2,F8.2,E10.0,F6.0,I4)"};
    int a[5] = {9, 9, 9, 9, 9};
    Text<7> tag;
    int minor = -1;
    double step = -1, shift = -1;
    Text<4> kind;
    // Blank fields read as 0; 24 without a point in F10.5 is 24e-5.
    std::vector<std::string> rec{"  1  1  1 31 12 Version 3        24    23.5"};
    auto r = read_fixed(rec, run, {a[0], a[1], a[2], a[3], a[4], tag, minor, step, kind, shift});
    ASSERT_TRUE(r.ok());
    EXPECT_EQ(a[0], 1);
    EXPECT_EQ(a[3], 31);
    EXPECT_EQ(a[4], 12);
    EXPECT_EQ(tag, "Version");
    EXPECT_EQ(minor, 3);
    EXPECT_EQ(step, 24e-5);
    EXPECT_EQ(kind, "");
    EXPECT_EQ(shift, 23.5);

    // Embedded blanks ignored, scaling without a point, E and D exponents,
    // a short record padded with blanks.
    double x = 0, y = 0, z = 0, u = 0;
    int n = 7;
    std::vector<std::string> rec2{std::string(" 1 2 3 4") + "    1.5 " + "   1.5D2  " + "    -3"};
    r = read_fixed(rec2, f82, {x, y, z, u, n});
    ASSERT_TRUE(r.ok());
    EXPECT_EQ(x, 12.34);
    EXPECT_EQ(y, 1.5);
    EXPECT_EQ(z, 150.0);
    EXPECT_EQ(u, -3.0);
    EXPECT_EQ(n, 0);

    double e = 0;
    const Layout e10{"(F10.2)"};
    for (auto [text, want] : std::vector<std::pair<std::string, double>>{
             {"  1.5E-3", 1.5e-3}, {"    15e1", 1.5}, {"   1.5+2", 150.0}, {"-0.1d0", -0.1}, {"  -", 0.0}}) {
        std::vector<std::string> one{text};
        e = -7.0;
        auto res = read_fixed(one, e10, {e});
        ASSERT_TRUE(res.ok()) << text;
        EXPECT_EQ(e, want) << text;
    }
}

TEST(ReadFixed, UnreadableFields) {
    const Layout f{"(F6.2)"};
    const Layout i{"(I12)"};
    double x = -7.0;
    int n = -7;
    for (const char* text : {"1.5e", "nan", "1..5", "1,5", "1.5x"}) {
        std::vector<std::string> one{text};
        auto r = read_fixed(one, f, {x});
        EXPECT_EQ(r.status, ReadStatus::Bad) << text;
        EXPECT_EQ(r.item, 1);
    }
    for (const char* text : {"  - ", "1.0", "x", "9999999999"}) {
        std::vector<std::string> one{text};
        EXPECT_EQ(read_fixed(one, i, {n}).status, ReadStatus::Bad) << text;
    }
    EXPECT_EQ(x, -7.0);
    EXPECT_EQ(n, -7);
}

TEST(ReadFixed, TextFieldsAndPositions) {
    const Layout series{"(4X,A4,4X,A4,F8.0,F8.0,I8)"};
    const Layout wide{"(A9)"};
    const Layout narrow{"(A6)"};
    const Layout t{"(T5,I2,T1,I2)"};
    Text<4> name, mode;
    double depth = 0, c = 0;
    int comp = -1;
    std::vector<std::string> rec{"    SOLW    TSER    100.       1       2"};
    ASSERT_TRUE(read_fixed(rec, series, {name, mode, depth, c, comp}).ok());
    EXPECT_EQ(name, "SOLW");
    EXPECT_EQ(mode, "TSER");
    EXPECT_EQ(depth, 100.0);
    EXPECT_EQ(comp, 2);

    // A9 into 13 characters: left-justified, padded; A6 into 4: the
    // rightmost 4 of the field "<END P".
    Text<13> end;
    Text<4> four;
    std::vector<std::string> rec2{"<END PSM>"};
    ASSERT_TRUE(read_fixed(rec2, wide, {end}).ok());
    EXPECT_EQ(end, "<END PSM>");
    ASSERT_TRUE(read_fixed(rec2, narrow, {four}).ok());
    EXPECT_EQ(four, "ND P");

    // An A field cut short by the end of the record reads what the record
    // holds, then fits it to the target: A8 of "abc" into 4 characters is
    // "abc ", of "abcdef" the rightmost 4 of the 6 held.
    {
        const Layout a8{"(A8)"};
        const Layout skip_a8{"(2X,A8)"};
        const Layout a2_a8{"(A2,A8)"};
        const Layout past_end{"(T12,A3)"};
        Text<3> three;
        Text<12> twelve;
        struct Case {
            const Layout& layout;
            const char* record;
            const char* want;
        };
        const Case cases[] = {
            {a8, "abc", "abc "}, {a8, "abcdef", "cdef"}, {a8, "abcdefghij", "efgh"}, {skip_a8, "abc", "c   "},
        };
        for (const Case& c : cases) {
            std::vector<std::string> r{c.record};
            ASSERT_TRUE(read_fixed(r, c.layout, {four}).ok());
            EXPECT_EQ(four.view(), c.want) << c.layout.source() << " of " << c.record;
        }
        std::vector<std::string> r{"ab"};
        ASSERT_TRUE(read_fixed(r, a8, {twelve}).ok());
        EXPECT_EQ(twelve.view(), "ab          ");
        r = {"abcdef"};
        ASSERT_TRUE(read_fixed(r, a2_a8, {three, four}).ok());
        EXPECT_EQ(three.view(), "ab ");
        EXPECT_EQ(four.view(), "cdef");
        r = {"abcdefghij"};
        ASSERT_TRUE(read_fixed(r, past_end, {three}).ok());
        EXPECT_EQ(three.view(), "   ");
    }

    int i = 0, j = 0;
    std::vector<std::string> rec3{"12  34"};
    ASSERT_TRUE(read_fixed(rec3, t, {i, j}).ok());
    EXPECT_EQ(i, 34);
    EXPECT_EQ(j, 12);
}

TEST(ReadFixed, LongTextThroughRepeatedFields) {
    const Layout title{"(40A4)"};
    Text<160> t("old");
    std::vector<std::string> rec{"WEATHER 1990 STATION X"};
    auto pieces = text_pieces(t, 4);
    ASSERT_TRUE(read_fixed(rec, title, pieces).ok());
    EXPECT_EQ(t, "WEATHER 1990 STATION X");
}

TEST(ReadFixed, RepeatsGoOnInTheNextRecord) {
    const Layout eight{"(8F8.0)"};
    std::vector<double> v(10, -1.0);
    std::vector<Target> t;
    for (double& x : v) t.emplace_back(x);
    std::vector<std::string> recs{"       1       2       3       4       5       6       7       8",
                                  "       9      10      11"};
    auto r = read_fixed(recs, eight, t);
    ASSERT_TRUE(r.ok());
    EXPECT_EQ(v[7], 8.0);
    EXPECT_EQ(v[9], 10.0);
    EXPECT_EQ(r.record, 2);
    // Too few records: End, the values read so far kept.
    std::vector<std::string> one{recs[0]};
    v.assign(10, -1.0);
    r = read_fixed(one, eight, t);
    EXPECT_EQ(r.status, ReadStatus::End);
    EXPECT_EQ(v[7], 8.0);
    EXPECT_EQ(v[8], -1.0);
}

TEST_F(ReadFiles, FixedOutcomesCarryFileRecordAndField) {
    open("  1\n  x\n");
    const Layout i3{"(I3)"};
    int n = 0;
    EXPECT_TRUE(read_fixed(files, 3, i3, {n}).ok());
    EXPECT_EQ(n, 1);
    auto r = read_fixed(files, 3, i3, {n});
    EXPECT_EQ(r.status, ReadStatus::Bad);
    EXPECT_EQ(r.record, 2);
    EXPECT_EQ(r.field, "  x");
    EXPECT_NE(r.message().find("in.txt"), std::string::npos);
    EXPECT_NE(r.message().find("record 2"), std::string::npos);
    EXPECT_EQ(n, 1);
    r = read_fixed(files, 3, i3, {n});
    EXPECT_EQ(r.status, ReadStatus::End);
    EXPECT_EQ(r.record, 3);
    try {
        stop_on_read_fault(r);
        FAIL();
    } catch (const Stop& s) {
        EXPECT_EQ(s.status(), kExitIoMessage);
        EXPECT_NE(s.message().find("in.txt"), std::string::npos);
    }
}

// What the eye cannot see in fixed-column records. A tab, or a character
// of several bytes (UTF-8), that a value follows within the columns a
// record with a numeric field is read from (column 1 to the end of its last
// field with a target) makes the record unreadable; in a record read only
// as text, a tab before its last field that text follows there does. A tab
// that only blanks and tabs follow within a text field reads as a blank; a
// title (read as written) keeps every byte. Each case is read from records
// in hand and from a file (through the fast path where the layout allows
// it), with the same outcome.
TEST_F(ReadFiles, HiddenColumnsInFixedRecords) {
    const Layout ints{"(I3,I4,1X,I2)"};  // columns 1-3, 4-7, skip 8, 9-10
    const Layout pairs{"(2I3)"};
    const Layout three{"(I3,I3,I3)"};
    const Layout text{"(A4)"};
    const Layout text_int{"(A4,I3)"};
    const Layout int_text{"(I3,A4)"};
    const Layout text_then_int{"(A4,/,I3)"};
    const Layout header{"(A4,2X,A)"};  // a name placed by columns 1-6
    const Layout wide{"(I3,20X,I3)"};     // columns 1-3 and 24-26: the fast reader's blocks of 16
    Text<4> s, u;
    int a = 0, b = 0, c = 0;
    struct Case {
        const Layout& layout;
        std::vector<std::string> records;
        std::vector<Target> targets;
        ReadStatus status;
        int column;   // Bad: the tab's or the character's column, 0 for an unreadable field
        int bytes;    // Bad: the character's bytes, 0 for a tab
        int item;     // Bad: the first target not given
        long record;
        const char* values;  // Ok: s|u|a|b|c ("----" and -1: left unchanged)
        Columns columns = Columns::Judged;
    };
    const ReadStatus ok = ReadStatus::Ok, bad = ReadStatus::Bad;
    const std::string e_acute = "\xc3\xa9", nbsp = "\xc2\xa0", latin1_e = "\xe9";
    const Case cases[] = {
        {ints, {"  1\t  2  3"}, {a, b, c}, bad, 4, 0, 1, 1, ""},
        // In a skipped column; before an unreadable field.
        {ints, {"  1   2\t 3"}, {a, b, c}, bad, 8, 0, 1, 1, ""},
        {ints, {"  1\tx  2  3"}, {a, b, c}, bad, 4, 0, 1, 1, ""},
        // After the last value of an unreadable field: the field's fault.
        {ints, {"  1  x\t 3"}, {a, b, c}, bad, 0, 0, 2, 1, ""},
        // Blanks and tabs alone after it, or beyond the columns read.
        {ints, {"  1   2 \t"}, {a, b, c}, ok, 0, 0, 0, 1, "----|----|1|2|0"},
        {ints, {"  1   2  3\tnote 9"}, {a, b, c}, ok, 0, 0, 0, 1, "----|----|1|2|3"},
        {three, {"  1\t 2  3"}, {a}, ok, 0, 0, 0, 1, "----|----|1|-1|-1"},
        // The second record of a read: its targets from 3 on are not given.
        {pairs, {"  1  2", "\t 3"}, {a, b, c}, bad, 1, 0, 3, 2, ""},
        // Text: a record with a numeric field is judged over every column
        // read; a tab at the end of a text field reads as a blank.
        {text_int, {"\tab  7"}, {s, a}, bad, 1, 0, 1, 1, ""},
        {text_int, {"ab\t\t"}, {s, a}, ok, 0, 0, 0, 1, "ab  |----|0|-1|-1"},
        {text, {"a\tb7"}, {s}, ok, 0, 0, 0, 1, "a\tb7|----|-1|-1|-1"},
        {text, {"ab\t"}, {s}, ok, 0, 0, 0, 1, "ab  |----|-1|-1|-1"},
        {text, {"ab\t"}, {s}, ok, 0, 0, 0, 1, "ab\t |----|-1|-1|-1", Columns::AsWritten},
        {text_then_int, {"a\tbc", "  7"}, {s, a}, ok, 0, 0, 0, 2, "a\tbc|----|7|-1|-1"},
        // A record read only as text: a tab that text follows before the
        // last field moves that field; one inside or after the field stays.
        {header, {"ab\t   wxyz"}, {s, u}, ok, 0, 0, 0, 1, "ab  |wxyz|-1|-1|-1"},
        {header, {"ab\t  wxyz"}, {s, u}, bad, 3, 0, 1, 1, ""},
        {header, {"ab    w\tx\t"}, {s, u}, ok, 0, 0, 0, 1, "ab  |w\tx |-1|-1|-1"},
        {header, {"ab\t  wxyz"}, {s, u}, ok, 0, 0, 0, 1, "ab\t |xyz |-1|-1|-1", Columns::AsWritten},
        // A character of several bytes that a value follows; one after the
        // last value, a Latin-1 letter of one byte, or a title's, reads as
        // bytes.
        {text_int, {"b" + e_acute + "   7"}, {s, a}, bad, 2, 2, 1, 1, ""},
        {ints, {"  1   2" + nbsp + "3"}, {a, b, c}, bad, 8, 2, 1, 1, ""},
        {wide, {"  1" + std::string(17, ' ') + "\t  2"}, {a, b}, bad, 21, 0, 1, 1, ""},
        {wide, {"  1" + std::string(15, ' ') + nbsp + "     2"}, {a, b}, bad, 19, 2, 1, 1, ""},
        {wide, {"  1" + std::string(20, ' ') + "  2\t" + nbsp}, {a, b}, ok, 0, 0, 0, 1, "----|----|1|2|-1"},
        // Inside an unreadable field and followed by no value: the field's.
        {ints, {"  1" + nbsp + "  2"}, {a, b, c}, bad, 0, 0, 2, 1, ""},
        {int_text, {"  7ab" + e_acute}, {a, s}, ok, 0, 0, 0, 1, "ab\xc3\xa9|----|7|-1|-1"},
        {text_int, {"b" + latin1_e + "   7"}, {s, a}, ok, 0, 0, 0, 1, "b\xe9  |----|7|-1|-1"},
        {ints, {"  1   2" + e_acute}, {a, b}, ok, 0, 0, 0, 1, "----|----|1|2|-1"},
        {text_int, {"b" + e_acute + "   7"}, {s, a}, ok, 0, 0, 0, 1, "b\xc3\xa9 |----|7|-1|-1",
         Columns::AsWritten},
    };
    for (const Case& k : cases) {
        std::string bytes;
        for (const std::string& r : k.records) bytes += r + "\n";
        SCOPED_TRACE(k.layout.source() + std::string(" of ") + bytes);
        for (bool from_file : {false, true}) {
            s = Text<4>("----");
            u = Text<4>("----");
            a = b = c = -1;
            ReadResult r;
            if (from_file) {
                open(bytes);
                r = read_fixed(files, 3, k.layout, k.targets, k.columns);
                files.close(3);
            } else {
                r = read_fixed(k.records, k.layout, k.targets, k.columns);
            }
            EXPECT_EQ(r.status, k.status) << from_file;
            EXPECT_EQ(r.record, k.record) << from_file;
            if (k.status == ok) {
                EXPECT_EQ(s.str() + "|" + u.str() + "|" + std::to_string(a) + "|" + std::to_string(b) + "|" +
                              std::to_string(c),
                          k.values)
                    << from_file;
                continue;
            }
            EXPECT_EQ(k.bytes == 0 ? r.tab_column : r.wide_column, k.column) << from_file;
            EXPECT_EQ(r.wide_bytes, k.bytes) << from_file;
            EXPECT_EQ(r.item, k.item) << from_file;
            for (int t = 1; t <= static_cast<int>(k.targets.size()); ++t)
                EXPECT_EQ(r.given(t), t < k.item) << from_file << " target " << t;
        }
    }

    // The messages: the tab's and the character's, which name every column
    // the record is read from also where an unreadable field stopped the
    // read (of a record read only as text, the columns that place its last
    // field), and an unreadable field's as before.
    const std::string file = (dir / "in.txt").string();
    open("  1\t  2  3\n  1\tx  2  3\n  1  x\t 3\n  1   2" + nbsp + "3\nab\t  wxyz\n");
    for (const char* record : {"1", "2"}) {
        EXPECT_EQ(read_fixed(files, 3, ints, {a, b, c}).message(),
                  "unreadable record " + std::string(record) + " of file \"" + file +
                      "\": a tab in column 4 is followed by values within the columns the record is read from "
                      "(columns 1-10); fixed-column records need blanks, not tabs");
    }
    EXPECT_EQ(read_fixed(files, 3, ints, {a, b, c}).message(),
              "unreadable value \"  x\t\" in record 3 of file \"" + file + "\" (value 2 of the read)");
    EXPECT_EQ(read_fixed(files, 3, ints, {a, b, c}).message(),
              "unreadable record 4 of file \"" + file + "\": the character \"" + nbsp +
                  "\" in column 8 takes 2 bytes (UTF-8) and is followed by values within the columns the record is "
                  "read from (columns 1-10); fixed-column records count bytes, not characters: write such names in "
                  "ASCII or Latin-1");
    EXPECT_EQ(read_fixed(files, 3, header, {s, u}).message(),
              "unreadable record 5 of file \"" + file +
                  "\": a tab in column 3 is followed by values within the columns the record is read from "
                  "(columns 1-6); fixed-column records need blanks, not tabs");
}

TEST_F(ReadFiles, WindowsLineEndsReadAsLineFeeds) {
    const std::string unix_text = "title line\n 1 2 3  1.5\n\"a b\", 7\nlast";
    std::string dos;
    for (char c : unix_text) {
        if (c == '\n') dos += '\r';
        dos += c;
    }
    auto read_all = [&](const std::string& bytes) {
        files.open_read(3, write("f.txt", bytes));
        const Layout a{"(A)"};
        Text<20> title, word, last;
        int i = 0, j = 0, k = 0, m = 0;
        double x = 0;
        EXPECT_TRUE(read_fixed(files, 3, a, {title}).ok());
        EXPECT_TRUE(read_free(files, 3, {i, j, k, x}).ok());
        EXPECT_TRUE(read_free(files, 3, {word, m}).ok());
        EXPECT_TRUE(read_fixed(files, 3, a, {last}).ok());
        files.close(3);
        return title.str() + "|" + std::to_string(i + j + k) + "|" + std::to_string(x) + "|" + word.str() +
               "|" + std::to_string(m) + "|" + last.str();
    };
    EXPECT_EQ(read_all(unix_text), read_all(dos));
    EXPECT_EQ(read_all(dos), "title line          |6|1.500000|a b                 |7|last                ");
}

// Free format: each case is a file and one read of (int, double, text[4], int).
TEST_F(ReadFiles, FreeFormat) {
    struct Case {
        const char* text;
        ReadStatus status;
        int i;
        double d;
        const char* s;
        int j;
        long record_after;  // records consumed
        int cut = 0;        // first target a slash left unchanged
        std::uint64_t nulls = 0;  // targets given a null value (bit t - 1)
    };
    const Case cases[] = {
        {"1 2.5 abc 4\n", ReadStatus::Ok, 1, 2.5, "abc", 4, 1},
        {"1,2.5,abc,4 extra ignored\nnext\n", ReadStatus::Ok, 1, 2.5, "abc", 4, 1},
        {"1\n\n2.5\tabc\n4\n", ReadStatus::Ok, 1, 2.5, "abc", 4, 4},
        {"1 2.5 'ab c' 1*3\n", ReadStatus::Ok, 1, 2.5, "ab c", 3, 1},
        // A comma opening a record after a value is that value's separator.
        {"1\n,2 x 3\n", ReadStatus::Ok, 1, 2.0, "x", 3, 2},
        {"1,,x,\n", ReadStatus::End, 1, -1.0, "x", -1, 1, 0, 0b10},
        {",2,,5\n", ReadStatus::Ok, -1, 2.0, "----", 5, 1, 0, 0b101},
        {"3*,9\n", ReadStatus::Ok, -1, -1.0, "----", 9, 1, 0, 0b111},
        {"1 2*,,\n", ReadStatus::Ok, 1, -1.0, "----", -1, 1, 0, 0b1110},
        {"1,,/\n", ReadStatus::Ok, 1, -1.0, "----", -1, 1, 3, 0b10},
        {"1 2 /  9\n", ReadStatus::Ok, 1, 2.0, "----", -1, 1, 3},
        {"1 2 ab/c 9\n", ReadStatus::Ok, 1, 2.0, "ab", -1, 1, 4},
        {"1\n/ 2\n", ReadStatus::Ok, 1, -1.0, "----", -1, 2, 2},
        {"1 2 toolong 9\n", ReadStatus::Ok, 1, 2.0, "tool", 9, 1},
        {"1 2 'it''s' 9\n", ReadStatus::Ok, 1, 2.0, "it's", 9, 1},
        {"1 2\n", ReadStatus::End, 1, 2.0, "----", -1, 1},
        {"3.0 2 x 1\nnext\n", ReadStatus::Bad, -1, -1.0, "----", -1, 1},
        {"1 2.5.1 x 1\n", ReadStatus::Bad, 1, -1.0, "----", -1, 1},
        {"1 1e1 x 2\n", ReadStatus::Ok, 1, 10.0, "x", 2, 1},
        {"1 1.5d-1 x 2\n", ReadStatus::Ok, 1, 0.15, "x", 2, 1},
        {"1 2 x 99999999999\n", ReadStatus::Bad, 1, 2.0, "x", -1, 1},
        {"", ReadStatus::End, -1, -1.0, "----", -1, 0},
    };
    for (const Case& c : cases) {
        open(c.text);
        int i = -1, j = -1;
        double d = -1.0;
        Text<4> s("----");
        auto r = read_free(files, 3, {i, d, s, j});
        EXPECT_EQ(r.status, c.status) << c.text;
        EXPECT_EQ(i, c.i) << c.text;
        EXPECT_EQ(d, c.d) << c.text;
        EXPECT_EQ(s, c.s) << c.text;
        EXPECT_EQ(j, c.j) << c.text;
        EXPECT_EQ(files.record_number(3), c.record_after) << c.text;
        EXPECT_EQ(r.cut, c.cut) << c.text;
        EXPECT_EQ(r.nulls, c.nulls) << c.text;
        // Given: reached and not null.
        for (int t = 1; t <= 4; ++t)
            EXPECT_EQ(r.given(t), r.reached(t) && ((c.nulls >> (t - 1)) & 1U) == 0) << c.text << " target " << t;
        files.close(3);
    }
}

// What a free-format read of (int, double) says beyond its values: the last
// line holding one of its values, what its last line holds after them, a
// comma between two digits, and a failing value as written.
TEST_F(ReadFiles, FreeReadsTellTheLineOfTheirValuesAndWhatFollows) {
    struct Case {
        const char* text;
        ReadStatus status;
        long value_line;
        const char* rest;
        bool decimal_comma;
        const char* field;  // Bad: the value as written
    };
    const Case cases[] = {
        {"1 2.5\n", ReadStatus::Ok, 1, "", false, ""},
        {"1 2.5  remark 7\n", ReadStatus::Ok, 1, "remark 7", false, ""},
        {"1,2.5,3\n", ReadStatus::Ok, 1, "3", true, ""},
        {"1\n\n2.5 /\n", ReadStatus::Ok, 3, "/", false, ""},
        {"0,0139  20,0\n", ReadStatus::Ok, 1, "20,0", true, ""},
        {"1 /\n", ReadStatus::Ok, 1, "", false, ""},
        // A null value, then the end of the file after an empty line: the
        // line of the null.
        {"1,,\n\n", ReadStatus::Ok, 1, "", false, ""},
        {"1\n\n", ReadStatus::End, 1, "", false, ""},
        {"1 \"2.5\"\n", ReadStatus::Bad, 1, "", false, "\"2.5\""},
        {"1 'it''s'\n", ReadStatus::Bad, 1, "", false, "'it''s'"},
    };
    for (const Case& c : cases) {
        open(c.text);
        int i = -1;
        double d = -1.0;
        const ReadResult r = read_free(files, 3, {i, d});
        EXPECT_EQ(r.status, c.status) << c.text;
        EXPECT_EQ(r.value_line, c.value_line) << c.text;
        EXPECT_EQ(r.rest, c.rest) << c.text;
        EXPECT_EQ(r.decimal_comma, c.decimal_comma) << c.text;
        EXPECT_EQ(r.field, c.field) << c.text;
        files.close(3);
    }
    // A value that failed is shown as written, its quotes escaped.
    open("\"0.70\"\n");
    double d = 0.0;
    EXPECT_EQ(read_free(files, 3, {d}).message(),
              "unreadable value \"\\\"0.70\\\"\" in record 1 of file \"" + (dir / "in.txt").string() +
                  "\" (value 1 of the read)");
    // The first item that reads as a number.
    for (const auto& [text, item] : std::vector<std::pair<const char*, const char*>>{
             {"remark 7", "7"}, {"no numbers here", ""}, {"see 3/4, 1e-3", "1e-3"}, {",5", "5"}, {"-", ""}})
        EXPECT_EQ(number_item(text), item) << text;
}

TEST_F(ReadFiles, FreeRepeatCounts) {
    open("3*1.5 2\n2*\n4 5\n");
    double a[4] = {-1, -1, -1, -1}, b[3] = {-1, -1, -1};
    EXPECT_TRUE(read_free(files, 3, {a[0], a[1], a[2], a[3]}).ok());
    EXPECT_EQ(a[2], 1.5);
    EXPECT_EQ(a[3], 2.0);
    // Two nulls at the end of a record, then the value of the next one.
    const ReadResult r = read_free(files, 3, {b[0], b[1], b[2]});
    EXPECT_TRUE(r.ok());
    EXPECT_EQ(b[1], -1.0);
    EXPECT_EQ(b[2], 4.0);
    EXPECT_FALSE(r.given(1));
    EXPECT_FALSE(r.given(2));
    EXPECT_TRUE(r.given(3));
}

TEST_F(ReadFiles, FreeReadsAndRecordPositions) {
    open("skip me 1 2 3\n'quoted'\n5 6\n3.0 7\n8\n");
    // A read with no targets consumes exactly one record.
    EXPECT_TRUE(read_free(files, 3, {}).ok());
    EXPECT_EQ(files.record_number(3), 1);
    EXPECT_TRUE(read_free(files, 3, {}).ok());
    EXPECT_EQ(files.record_number(3), 2);
    int a = 0, b = 0;
    // The rest of the last record is skipped.
    EXPECT_TRUE(read_free(files, 3, {a}).ok());
    EXPECT_EQ(a, 5);
    // A bad value: the next read starts after the record that holds it.
    auto r = read_free(files, 3, {a, b});
    EXPECT_EQ(r.status, ReadStatus::Bad);
    EXPECT_EQ(r.item, 1);
    EXPECT_EQ(r.field, "3.0");
    EXPECT_EQ(r.record, 4);
    EXPECT_TRUE(read_free(files, 3, {b}).ok());
    EXPECT_EQ(b, 8);
    EXPECT_EQ(read_free(files, 3, {}).status, ReadStatus::End);
}

}  // namespace
}  // namespace tarno::io
