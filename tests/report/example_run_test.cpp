// End-to-end runs of the built program in scratch copies of the example:
// a short run, the whole 26-year example, and runs on broken input.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cmath>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "io/stop.h"
#include "report/report_fixture.h"

namespace tarno {
namespace {

using namespace tarno::testing;
namespace fs = std::filesystem;

// A scratch copy of the example directory.
fs::path copy_example(const std::string& name) {
    const fs::path dir = scratch_dir(name);
    fs::copy(TARNO_EXAMPLES, dir, fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    return dir;
}

// Runs the program in `dir`; returns its exit status.
int run_program_in(const fs::path& dir) {
    const std::string cmd = "cd '" + dir.string() + "' && '" + std::string(TARNO_EXE) +
                            "' >console.out 2>console.err";
    const int raw = std::system(cmd.c_str());
    return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
}

// Keeps the first `years` years of the example's run control file.
void shorten_run(const fs::path& dir, int years) {
    auto lines = lines_of(read_file(dir / "TARNO.INP"));
    const int all = std::stoi(lines[0].substr(0, 3));
    std::string text;
    char head[4];
    std::snprintf(head, sizeof head, "%3d", years);
    text += head + lines[0].substr(3) + "\n";
    for (std::size_t i = 1; i < lines.size(); ++i) {
        const bool dropped_year = i >= 3 + static_cast<std::size_t>(years) && i < 3 + static_cast<std::size_t>(all);
        if (!dropped_year) text += lines[i] + "\n";
    }
    write_file(dir / "TARNO.INP", text);
}

double number(const std::string& field) {
    std::size_t used = 0;
    const double v = std::stod(field, &used);
    return v;
}

struct Block {
    std::string kind;  // DAILY, MONTHLY, ANNUAL
    std::string date;
    std::vector<std::string> lines;
};

std::vector<Block> water_blocks(const std::string& text) {
    std::vector<Block> blocks;
    for (const auto& line : lines_of(text)) {
        if (line.rfind(" * ", 0) == 0 && line.find("WATER OUTPUT") != std::string::npos) {
            blocks.push_back({line.substr(3, line.find(' ', 3) - 3), "", {}});
            continue;
        }
        if (blocks.empty()) continue;
        if (line.rfind(" * DATE:", 0) == 0) blocks.back().date = line.substr(13, 11);
        blocks.back().lines.push_back(line);
    }
    return blocks;
}

// The water balance of a block from its printed values: storage at the
// start plus infiltration, minus transpiration, minus the recharge below the
// core, minus the storage at the end. Compartment 1's current storage may be
// cut by the water content that follows it; it is then taken as its
// thickness (from the start storage and water content) times the water
// content.
double balance_residual(const Block& b) {
    double previous = 0, current = 0, transpiration = 0, infiltration = 0, recharge = 0;
    bool rows = false;
    for (const auto& l : b.lines) {
        if (l.rfind(" SURFACE", 0) == 0) infiltration = number(l.substr(78, 9));
        if (l.rfind(" ---", 0) == 0 && l.size() > 100) {
            rows = true;
            continue;
        }
        if (l.rfind(" SUMMARY", 0) == 0) rows = false;
        if (l.rfind(" RECHARGE BELOW CORE", 0) == 0) recharge = number(l.substr(39));
        if (!rows || l.size() < 120) continue;
        const double prev = number(l.substr(26, 7));
        const double prev_theta = number(l.substr(35, 4));
        const double theta = number(l.substr(105, 4));
        previous += prev;
        transpiration += number(l.substr(60, 11));
        const std::string cur = l.substr(96, 9);
        if (cur.find('(') == std::string::npos) current += number(cur);
        else current += prev / prev_theta * theta;
    }
    return previous + infiltration - transpiration - recharge - current;
}

TEST(ExampleRun, ShortRunWritesEveryFileAndClosesItsWaterBalance) {
    const fs::path dir = copy_example("short");
    shorten_run(dir, 2);
    ASSERT_EQ(run_program_in(dir), 0) << read_file(dir / "console.err");

    for (const char* f : {"ECHO.TRN", "WASSER.TRN", "CHEM.TRN", "KONZCHEM.TRN", "PLOT.TRN", "PLNTPEST.trn"})
        EXPECT_TRUE(fs::exists(dir / f)) << f;
    EXPECT_EQ(read_file(dir / "console.err"), "");

    // The echo lists the two weather years and ends with the report requests.
    const std::string echo = read_file(dir / "ECHO.TRN");
    // (the 60 characters of the title listed include two trailing blanks)
    EXPECT_TRUE(has_line(echo, "          YEAR  2: Year 1976: synthetic daily weather, temperate site at 52 N  "));
    EXPECT_EQ(echo.find("YEAR  3:"), std::string::npos);
    EXPECT_NE(echo.find("   WATR      MNTH             1\n   PEST      MNTH             1\n"), std::string::npos);

    // The water report: its banner, then a monthly block at the end of every
    // month and an annual one after December's.
    const std::string water = read_file(dir / "WASSER.TRN");
    EXPECT_EQ(water.substr(0, 39), " *** TARNO VERSION 4.01 Mar 2012 ***\n \n");
    const auto blocks = water_blocks(water);
    ASSERT_EQ(blocks.size(), 26u);
    EXPECT_EQ(blocks[0].kind, "MONTHLY");
    EXPECT_EQ(blocks[0].date, "31 JAN.,  1");
    EXPECT_EQ(blocks[12].kind, "ANNUAL");
    EXPECT_EQ(blocks[12].date, "31 DEC.,  1");
    EXPECT_EQ(blocks[14].date, "29 FEB.,  2");  // 1976 is a leap year
    EXPECT_EQ(blocks[25].kind, "ANNUAL");
    for (const auto& b : blocks) {
        SCOPED_TRACE(b.kind + " " + b.date);
        EXPECT_NEAR(balance_residual(b), 0.0, 0.05);
    }
}

TEST(ExampleRun, WholeExampleEndsNormallyAndEveryYearsWaterBalanceCloses) {
    const fs::path dir = copy_example("whole");
    ASSERT_EQ(run_program_in(dir), 0) << read_file(dir / "console.err");
    const auto blocks = water_blocks(read_file(dir / "WASSER.TRN"));
    int annual = 0;
    for (const auto& b : blocks) {
        SCOPED_TRACE(b.kind + " " + b.date);
        // The balance error the run computed for the block's last step, and
        // its running sum.
        for (const auto& l : b.lines) {
            if (l.rfind(" WATER BALANCE ERROR", 0) == 0 || l.rfind(" CUMULATIVE ERROR", 0) == 0) {
                EXPECT_NEAR(number(l.substr(39)), 0.0, 1.0e-6) << l;
            }
        }
        if (b.kind != "ANNUAL") continue;
        ++annual;
        EXPECT_NEAR(balance_residual(b), 0.0, 0.05);
    }
    EXPECT_EQ(annual, 26);
}

// An input error: the status box in the echo file, a clean stop and a
// non-zero exit status.
TEST(ExampleRun, InputErrorsEndWithTheStatusBox) {
    struct Case {
        const char* name;
        const char* scenario;  // replaces the example's scenario file
        const char* message;
    };
    const std::string stars = " " + std::string(110, '*');
    const Case cases[] = {
        {"unreadable value", "A broken scenario\nx.70  0.45  3  30.0  1  3  1.00  0.60  TARNO401\n",
         "FORMAT ERROR IN THE INPUT SEQUENCE - RECHECK INPUT FILE"},
        {"early end", "A scenario that ends after its title\n",
         "END OF INPUT FILE FOUND TOO SOON - RECHECK INPUT SEQUENCE"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        const fs::path dir = copy_example(k.name);
        write_file(dir / "EXAMPLE.SCN", k.scenario);
        const int status = run_program_in(dir);
        EXPECT_NE(status, 0);
        EXPECT_EQ(status, 1);
        const std::string box = stars + "\n" + stars + "\n\n" + std::string(50, ' ') + "E R R O R\n\n" +
                                std::string(10, ' ') + k.message + "\n\n\n" + stars + "\n";
        const std::string echo = read_file(dir / "ECHO.TRN");
        ASSERT_GE(echo.size(), box.size());
        EXPECT_EQ(echo.substr(echo.size() - box.size()), box);
        // No simulation ran: the water report holds only its banner.
        EXPECT_EQ(read_file(dir / "WASSER.TRN"), " *** TARNO VERSION 4.01 Mar 2012 ***\n \n");
    }
}

// Each way a run ends has its exit status (the table in README.md): 0 a
// normal end, 1 an error box, 2 a message of the file system or of the
// number reader naming file, record and field, 3 a weather file that ends
// early. One-year runs of the example, broken one way each.
TEST(ExampleRun, EachWayOfEndingHasItsExitStatus) {
    struct Case {
        const char* name;
        std::function<void(const fs::path&)> breaks;
        int status;
        const char* message;  // held by standard error; "" for none
    };
    const Case cases[] = {
        {"normal end", [](const fs::path&) {}, kExitNormal, ""},
        {"input status box",
         [](const fs::path& d) { write_file(d / "EXAMPLE.SCN", "A scenario that ends after its title\n"); },
         kExitErrorBox, "see ECHO.TRN"},
        {"missing weather file", [](const fs::path& d) { fs::remove(d / "weather" / "Y1975.MET"); },
         kExitIoMessage, "cannot open file \"weather/Y1975.MET\""},
        {"unreadable crop catalogue value",
         [](const fs::path& d) {
             std::string text = read_file(d / "HAUDE.DAT");
             const std::size_t at = text.find("BARE SOIL") + 17;
             text.replace(at, 1, "x");
             write_file(d / "HAUDE.DAT", text);
         },
         kExitIoMessage, "unreadable value \"  x.20\" in record 3 of file \"HAUDE.DAT\" (value 2 of the read)"},
        {"weather file ending early",
         [](const fs::path& d) {
             const auto lines = lines_of(read_file(d / "weather" / "Y1975.MET"));
             std::string text;
             for (std::size_t i = 0; i < 101; ++i) text += lines[i] + "\n";
             write_file(d / "weather" / "Y1975.MET", text);
         },
         kExitEarlyEnd, "weather file weather/Y1975.MET ended before the simulated period (after record 101)"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        const fs::path dir = copy_example(std::string("status-") + k.name);
        shorten_run(dir, 1);
        k.breaks(dir);
        EXPECT_EQ(run_program_in(dir), k.status);
        const std::string err = read_file(dir / "console.err");
        if (*k.message == '\0') {
            EXPECT_EQ(err, "");
        } else {
            EXPECT_NE(err.find(k.message), std::string::npos) << err;
        }
    }
}

}  // namespace
}  // namespace tarno
