// Inputs that look the same to their user run the same: a tab that only
// blanks follow at the end of a name, a code or a keyword, and empty lines
// after the last record of the first weather file, give the reports of the
// file written without them; a harmonised run stops where a tab hides the
// edition number of the scenario title.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "driver/example_copy.h"
#include "io/stop.h"

namespace tarno::testing {
namespace {

namespace fs = std::filesystem;

// A second application list, coded N, after the example's default list; a
// scenario file named so that its code (characters 10 and 11 under the
// scenario kind GRWT) is N: list N replaces the default one.
const std::vector<Edit> kListN = {
    {"EXAMPLE.PSM", "\n1  0  0\n26\n", "\n2  0  0\n26\n"},
    {"EXAMPLE.PSM", "25   5  26  1.00  0.0  0.0  0.30  0\n",
     "25   5  26  1.00  0.0  0.0  0.30  0\n  2         N\n10   5   1  2.00  0.0  0.0  0.30  0\n"
     "25   5   2  0.50  0.0  0.0  0.30  0\n"},
    {"TARNO.INP", "\nEXAMPLE.SCN\n", "\nEXAMPLE__N_.SCN\n"}};

// A run of the example cut to two years with `edits` (after the list edits
// with `lists`), the scenario file renamed to `scenario` when given and
// `tail` appended to the first weather file.
struct EditedRun {
    ExampleCopy copy{2};
    ProgramOutcome outcome;

    EditedRun(const std::vector<Edit>& edits, bool lists, const std::string& scenario, const std::string& tail) {
        std::vector<Edit> all = lists ? kListN : std::vector<Edit>{};
        all.insert(all.end(), edits.begin(), edits.end());
        const std::string name = lists ? "EXAMPLE__N_.SCN" : scenario;
        if (!name.empty()) fs::rename(copy.dir() / "EXAMPLE.SCN", copy.dir() / name);
        for (const Edit& e : all) EXPECT_TRUE(copy.edit(e.file, e.from, e.to)) << e.file << ": " << e.from;
        const char* const weather = "weather/Y1975.MET";
        if (!tail.empty()) ExampleCopy::write(copy.dir() / weather, copy.file(weather) + tail);
        outcome = copy.run();
    }
};

TEST(UnseenBytesProgram, InputsThatLookTheSameRunTheSame) {
    struct Case {
        const char* what;
        std::vector<Edit> seen;     // as the user sees the file
        std::vector<Edit> written;  // as it is written
        bool lists = false;
        std::string tail{};  // appended to the first weather file as written
        bool echo = true;    // ECHO.TRN compared too (it shows names as written)
        const char* seen_scenario = "";
        const char* scenario = "";
    };
    const Case cases[] = {
        {"a file name ending in a tab", {}, {{"TARNO.INP", "\nEXAMPLE.SCN\n", "\nEXAMPLE.SCN\t\n"}}},
        // The scenario kind a tab (blank: GRWT, which takes the code N).
        {"a scenario kind that is a tab", {{"TARNO.INP", "1.GRWT       0.0", "1."}},
         {{"TARNO.INP", "1.GRWT       0.0", "1.\t"}}, true},
        {"a list code ending in a tab", {}, {{"EXAMPLE.PSM", "  2         N\n", "  2         N\t\n"}}, true},
        {"a volatilisation header ending in a tab", {}, {{"EXAMPLE.PSM", "Temperature>\n", "Temperature>\t\n"}}},
        {"a product name ending in a tab", {}, {{"EXAMPLE.PSM", "EXAMPLAZOL-ACID\n", "EXAMPLAZOL-ACID\t\n"}}},
        // Lines after the last record of the first weather file that hold
        // nothing but blanks, tabs and control bytes are no days of the
        // start temperature's mean.
        {"an empty line after the first weather file's last record", {}, {}, false, "\n"},
        {"empty lines, blanks, a tab and a form feed after it", {}, {}, false, "\n   \n\t\n\f\n\n\n\n\n\n\n"},
        // A Latin-1 letter is one byte, one column: the catalogue reads on.
        {"a Latin-1 letter in a crop name", {}, {{"HAUDE.DAT", "SUGAR BEET ", "SUGAR B\xc9" "ET "}}, false, "",
         false},
        // The scenario code counts characters: a letter of two bytes
        // before it does not move it, and list T_N replaces the default
        // list in both runs.
        {"the scenario code after a letter of two bytes",
         {{"TARNO.INP", "\nEXAMPLE.SCN\n", "\nscenario_T_N.SCN\n"}, {"TARNO.INP", "1.GRWT", "1.SOIL"},
          {"EXAMPLE.PSM", "\n1  0  0\n26\n", "\n2  0  0\n26\n"},
          {"EXAMPLE.PSM", "25   5  26  1.00  0.0  0.0  0.30  0\n",
           "25   5  26  1.00  0.0  0.0  0.30  0\n  2         T_N\n10   5   1  2.00  0.0  0.0  0.30  0\n"
           "25   5   2  0.50  0.0  0.0  0.30  0\n"}},
         {{"TARNO.INP", "\nEXAMPLE.SCN\n", "\nsc\xc3\xa9nario_T_N.SCN\n"}, {"TARNO.INP", "1.GRWT", "1.SOIL"},
          {"EXAMPLE.PSM", "\n1  0  0\n26\n", "\n2  0  0\n26\n"},
          {"EXAMPLE.PSM", "25   5  26  1.00  0.0  0.0  0.30  0\n",
           "25   5  26  1.00  0.0  0.0  0.30  0\n  2         T_N\n10   5   1  2.00  0.0  0.0  0.30  0\n"
           "25   5   2  0.50  0.0  0.0  0.30  0\n"}},
         false, "", false, "scenario_T_N.SCN", "sc\xc3\xa9nario_T_N.SCN"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        const EditedRun seen(k.seen, k.lists, k.seen_scenario, "");
        const EditedRun written(k.written, k.lists, k.scenario, k.tail);
        ASSERT_EQ(seen.outcome.status, kExitNormal) << seen.outcome.err;
        ASSERT_EQ(written.outcome.status, kExitNormal) << written.outcome.err;
        EXPECT_EQ(written.outcome.err, seen.outcome.err);
        for (const std::string& name : report_files()) {
            if (name == "ECHO.TRN" && !k.echo) continue;
            EXPECT_EQ(written.copy.file(name), seen.copy.file(name)) << name;
        }
    }
}

// The harmonised mode labels its reports with the edition number of columns
// 5-6 of the scenario title: a tab before a digit there hides the number
// the user sees, and the run stops; a title without a digit there reads 0,
// and the plain mode, which shows no label, does not judge the title.
TEST(UnseenBytesProgram, HarmonisedEditionHiddenByATab) {
    const std::string title = "Example scenario:";
    struct Case {
        const char* what;
        std::string title;
        bool harmonised;
        int status;
        const char* label;  // the first line of CHEM.TRN, or the line on standard error
    };
    const Case cases[] = {
        {"edition 12", "    12 scenario:", true, kExitNormal, "*** MIRAXTARNO  5. 0.12 *** (TARNO 4.01  )"},
        {"a tab before the edition", "  \t 12 scenario:", true, kExitIoMessage,
         "tarno: unreadable record 1 of file \"EXAMPLE.SCN\": a tab in column 3 is followed by values within the "
         "columns the record is read from (columns 1-6); fixed-column records need blanks, not tabs\n"},
        {"a tab and no digit", "Ex\tample scenario:", true, kExitNormal, "*** MIRAXTARNO  5. 0. 0 *** (TARNO 4.01  )"},
        {"a tab before the edition in the plain mode", "  \t 12 scenario:", false, kExitNormal,
         " *** TARNO VERSION 4.01 Mar 2012 ***"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        const ExampleCopy c(1, k.harmonised);
        ASSERT_TRUE(c.edit("EXAMPLE.SCN", title, k.title));
        const ProgramOutcome o = c.run();
        EXPECT_EQ(o.status, k.status) << o.err;
        if (k.status == kExitNormal) {
            EXPECT_EQ(ExampleCopy::split(c.file("CHEM.TRN")).at(0), k.label);
        } else {
            EXPECT_EQ(o.err, k.label);
        }
    }
}

}  // namespace
}  // namespace tarno::testing
