// The frame's warning of a number that a record holds after the values it
// reads: only a record read complete whose last line holds, before any item
// that begins with a slash, an item that reads as a number; never a line
// read for a text alone.
#include <gtest/gtest.h>

#include <string>

#include "reader_fixture.h"

namespace tarno::testing {
namespace {

TEST(NumberPassedOver, OnlyANumberAfterEveryValueOfACompleteRecord) {
    struct Case {
        const char* what;
        const char* text;
        int values;  // read as numbers; 0: one text
        const char* said;  // after `record N of file "…" holds the number `; "" for none
    };
    const Case cases[] = {
        {"a value too many", "1 2 3\n", 2,
         "1|\"3\" after the 2 values read from it: the rest of the line is passed over"},
        {"a number after a word and a word with a slash", "1 2 in kg/ha 5e-1\n", 2,
         "1|\"5e-1\" after the 2 values read from it: the rest of the line is passed over"},
        {"a record of one value", "7, 8\n", 1,
         "1|\"8\" after the value read from it: the rest of the line is passed over"},
        // The last line is judged: the one after the first value.
        {"a record over two lines", "1\n2 3\n", 2,
         "2|\"3\" after the 2 values read from it: the rest of the line is passed over"},
        {"decimal commas", "1,5  2,5\n", 2,
         "1|\"2\" after the 2 values read from it: the rest of the line is passed over; a comma between two digits "
         "in the record may be a decimal comma, which splits a number in two"},
        {"a remark without a number", "1 2 rate at pH 7.5a\n", 2, ""},
        {"a remark after a slash", "1 2 / at 20 C\n", 2, ""},
        {"a record that a slash ends early", "1 / 3\n", 2, ""},
        {"a decimal comma that splits no number too many", "1,5\n", 2, ""},
        {"a line read for a text", "heading 12 values\n", 0, ""},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        Reader r;
        r.scenario_text(k.text);
        RunContext& ctx = r.ctx();
        double v[2] = {0.0, 0.0};
        Text<10> word;
        const input::Field numbers[2] = {input::Field(v[0], "A").otherwise(input::kKeep),
                                         input::Field(v[1], "B").otherwise(input::kKeep)};
        const input::Field text[1] = {input::Field(word, "HEADING")};
        ::testing::internal::CaptureStderr();
        if (k.values > 0)
            input::read_record(ctx, input::kScenarioUnit, std::span<const input::Field>(numbers, k.values));
        else
            input::read_record(ctx, input::kScenarioUnit, text);
        const std::string said = ::testing::internal::GetCapturedStderr();
        std::string expected;
        if (*k.said != '\0') {
            const std::string s = k.said;
            const std::size_t bar = s.find('|');
            expected = "tarno: warning: record " + s.substr(0, bar) + " of file \"" +
                       ctx.files.name(input::kScenarioUnit) + "\" holds the number " + s.substr(bar + 1) + "\n";
        }
        EXPECT_EQ(said, expected);
    }
}

}  // namespace
}  // namespace tarno::testing
