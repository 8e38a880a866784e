// End-to-end runs of the built program in scratch copies of the example:
// a short run, the whole 26-year example, and runs on broken input.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <sstream>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "io/stop.h"
#include "report/printed_report.h"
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

// The time-series records of PLOT.TRN: day counter, step-end hour and the
// values of the series, each with its print precision (E10.3).
struct SeriesRecord {
    int day = 0, hour = 0;
    std::vector<Printed> values;
};

std::vector<SeriesRecord> series_records(const std::string& text, int series) {
    std::vector<SeriesRecord> records;
    for (const auto& line : lines_of(text)) {
        if (line.size() != 9 + 10 * static_cast<std::size_t>(series)) continue;
        if (line.find_first_not_of(" 0123456789") < 9) continue;
        SeriesRecord r{std::stoi(line.substr(0, 6)), std::stoi(line.substr(6, 3)), {}};
        for (int i = 0; i < series; ++i) r.values.push_back(printed(line.substr(9 + 10 * i, 10)));
        records.push_back(r);
    }
    return records;
}

// A field too narrow for its value prints asterisks; a value that is not a
// number prints "NaN" or "Infinity". Asterisks that belong to the reports'
// frames and footnotes stand at the start of a line or touch a letter
// ("DECAY*", "CM**3", "KONZ*.TRN"); a run of asterisks between blanks and
// digits inside a line is an overflowed field.
std::string first_unprintable(const std::string& text) {
    for (const auto& line : lines_of(text)) {
        for (const char* word : {"NaN", "nan", "Infinity", "inf"}) {
            for (std::size_t at = line.find(word); at != std::string::npos; at = line.find(word, at + 1)) {
                const std::size_t end = at + std::strlen(word);
                const bool alone = (at == 0 || !std::isalpha(static_cast<unsigned char>(line[at - 1]))) &&
                                   (end == line.size() || !std::isalpha(static_cast<unsigned char>(line[end])));
                if (alone) return line;
            }
        }
        const std::size_t lead = line.find_first_not_of(" 1");
        if (lead == std::string::npos || line[lead] == '*') continue;
        for (std::size_t at = line.find('*'); at != std::string::npos;) {
            std::size_t end = line.find_first_not_of('*', at);
            if (end == std::string::npos) end = line.size();
            const bool by_letter = (at > 0 && std::isalpha(static_cast<unsigned char>(line[at - 1]))) ||
                                   (end < line.size() && std::isalpha(static_cast<unsigned char>(line[end])));
            if (!by_letter) return line;
            at = line.find('*', end);
        }
    }
    return "";
}

bool leap(int calendar_year) { return calendar_year % 4 == 0; }  // 1975 to 2000

// The whole 26-year example through the built program, checked as a user
// would read it. The example holds the substance and its products A1 (from
// the substance, in the soil and by photolysis at the surface) and A2 (from
// A1), kinetic sorption and sorption ageing of the substance, erosion, a
// 20 cm tillage before each sowing, and five time series.
TEST(ExampleRun, WholeExampleEndsNormallyWithClosedBalancesAndAgreeingSeries) {
    const fs::path dir = copy_example("whole");
    ASSERT_EQ(run_program_in(dir), 0) << read_file(dir / "console.err");
    EXPECT_EQ(read_file(dir / "console.err"), "");
    constexpr int kYears = 26;

    // The example shows what it is meant to show.
    const std::string echo = read_file(dir / "ECHO.TRN");
    for (const char* shown : {
             "          TILLAGE DEPTH CONSIDERED IN THIS SIMULATION (CM):      20.00",
             "          REFERENCE PHOTOLYSIS RATE [1/D]  0.1000     0.000     0.000     0.000     0.000    ",
             "          [VESKA] DESORPTION RATE [1/D]:                               0.1000E-01",
             "          INCREASE OF SORPTION PER YEAR [%]:                            10.00    ",
             "*** PARAMETERS OF METABOLITE A2 (EXAMPLAZOL-DESMETHYL-ACID)***"}) {
        EXPECT_TRUE(has_line(echo, shown)) << shown;
    }
    double eroded = 0.0, formed_a2 = 0.0;
    for (const auto& l : lines_of(read_file(dir / "CHEM.TRN")))
        if (l.rfind(" TOTAL EROSION OF PESTICIDE", 0) == 0) eroded += number(l.substr(39, 10));
    for (const auto& l : lines_of(read_file(dir / "CHEM_A2.TRN")))
        if (l.rfind(" TOTAL SOURCE OF PESTICDE", 0) == 0) formed_a2 += number(l.substr(39, 10));
    EXPECT_GT(eroded, 0.0);
    EXPECT_GT(formed_a2, 0.0);

    // No output holds a value that could not be printed.
    for (const char* f : {"ECHO.TRN", "WASSER.TRN", "CHEM.TRN", "CHEM_A1.TRN", "CHEM_A2.TRN", "KONZCHEM.TRN",
                          "KONZC_A1.TRN", "KONZC_A2.TRN", "PLNTPEST.trn", "PLOT.TRN"}) {
        SCOPED_TRACE(f);
        const std::string text = read_file(dir / f);
        EXPECT_GT(text.size(), 1000u);
        EXPECT_EQ(first_unprintable(text), "");
    }

    // The water report: the balance error of each block's last step and its
    // running sum at rounding level, and the balance of each year's printed
    // values closed to their print precision.
    const auto blocks = water_blocks(read_file(dir / "WASSER.TRN"));
    int annual = 0;
    double precipitation = 0.0, worst_water = 0.0;
    for (const auto& b : blocks) {
        SCOPED_TRACE(b.kind + " " + b.date);
        for (const auto& l : b.lines) {
            if (l.rfind(" WATER BALANCE ERROR", 0) == 0 || l.rfind(" CUMULATIVE ERROR", 0) == 0) {
                EXPECT_NEAR(number(l.substr(39)), 0.0, 1.0e-6) << l;
                worst_water = std::max(worst_water, std::fabs(number(l.substr(39))));
            }
            if (b.kind == "ANNUAL" && l.rfind(" CANOPY ", 0) == 0) {
                std::istringstream fields(l.substr(7));
                double before = 0, rain = 0;
                fields >> before >> rain;
                precipitation += rain;
            }
        }
        if (b.kind != "ANNUAL") continue;
        ++annual;
        EXPECT_NEAR(balance_residual(b), 0.0, 0.05);
    }
    EXPECT_EQ(annual, kYears);
    // About 70 cm of precipitation a year; the running sum of the step
    // residuals over 26 years stays within 1e-12 of the water that came in.
    EXPECT_GT(precipitation, 1000.0);
    EXPECT_LE(worst_water, 1.0e-12 * precipitation);

    // Every compound's balance: the running sum of the step residuals, at
    // every block, within 1e-10 of the amount applied over the run (the
    // products are formed from it). The amount applied is the foliar and the
    // soil application of the annual blocks: one kg/ha a year.
    const auto substance = pesticide_blocks(read_file(dir / "CHEM.TRN"));
    double applied = 0.0;
    for (const auto& b : substance) {
        if (b.kind != "ANNUAL") continue;
        applied += b.foliar_application.value;
        for (const auto& r : b.rows) applied += r.application.value;
    }
    EXPECT_NEAR(applied, 26.0, 0.01);
    std::vector<std::vector<PesticideBlock>> reports{substance};
    for (const char* f : {"CHEM_A1.TRN", "CHEM_A2.TRN"}) reports.push_back(pesticide_blocks(read_file(dir / f)));
    for (std::size_t ic = 0; ic < reports.size(); ++ic) {
        SCOPED_TRACE("compound " + std::to_string(ic + 1));
        int annual_blocks = 0;
        for (const auto& b : reports[ic]) {
            annual_blocks += b.kind == "ANNUAL";
            ASSERT_EQ(b.rows.size(), 31u);
            EXPECT_LE(std::fabs(b.cumulative_error.value), 1.0e-10 * applied);
            EXPECT_LE(std::fabs(b.balance_error.value), 1.0e-10 * applied);
        }
        EXPECT_EQ(annual_blocks, kYears);
    }

    // The time series against the pesticide report. Series 2 is "PFLX" of
    // the substance at 100 cm as a running sum ("TCUM") times 1e5, series 3
    // "PFLX" of A1 at 100 cm summed over each month ("MSER") times 1e5. A
    // depth of 100 cm on this grid (0.1, 4.9, then 5 cm) is compartment 21,
    // which ends at 100 cm and is the evaluation compartment (the echo lists
    // both). PFLX there is the dispersive plus advective flux out of
    // compartment 21 times the step length, the amount each step adds to the
    // report's "LEACHING OUTPUT" of compartment 21; times 1e5 it is kg/ha, the
    // report's unit. So:
    //   TCUM at the last step of 31 December of year y, less the same at the
    //   end of year y - 1 (0 before year 1) = the annual block's leaching
    //   output of compartment 21 in year y;
    //   the twelve month-end MSER values of year y add up to the annual
    //   leaching output of compartment 21 in CHEM_A1.TRN.
    // Each printed value is within half a unit of its last digit of the value
    // it prints (E10.3 in PLOT.TRN: 3 significant digits; G10.4 in the
    // report: 4), so each side may differ by the sum of those half units.
    EXPECT_NE(echo.find(" PFLX               TCUM                 100.      21"), std::string::npos);
    EXPECT_NE(echo.find(" PFLX               MSER                 100.      21"), std::string::npos);
    EXPECT_NE(echo.find(" Total number of layers in the top meter:                   21"), std::string::npos);
    const auto records = series_records(read_file(dir / "PLOT.TRN"), 5);
    std::vector<const SeriesRecord*> day_end;  // the last record of each day
    for (const auto& r : records) {
        if (!day_end.empty() && day_end.back()->day == r.day) day_end.back() = &r;
        else day_end.push_back(&r);
    }
    ASSERT_EQ(day_end.size(), 19u * 365u + 7u * 366u);
    std::vector<PesticideBlock> annual_of[2];
    for (int s = 0; s < 2; ++s)
        for (const auto& b : reports[s])
            if (b.kind == "ANNUAL") annual_of[s].push_back(b);
    static const int month_days[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    std::size_t day = 0;
    Printed cum_before{0.0, 0.0};
    int leaching_years = 0;
    for (int y = 1; y <= kYears; ++y) {
        SCOPED_TRACE("year " + std::to_string(y));
        Printed month_sum{0.0, 0.0};
        for (int m = 0; m < 12; ++m) {
            day += month_days[m] + (m == 1 && leap(1974 + y) ? 1 : 0);
            const SeriesRecord& end = *day_end[day - 1];
            ASSERT_EQ(end.day, static_cast<int>(day));
            ASSERT_EQ(end.hour, 24);
            month_sum.value += end.values[2].value;
            month_sum.half += end.values[2].half;
        }
        const SeriesRecord& year_end = *day_end[day - 1];
        const Printed cum = year_end.values[1];
        const SoilRow& row = annual_of[0][y - 1].rows[20];
        const SoilRow& row_a1 = annual_of[1][y - 1].rows[20];
        ASSERT_EQ(row.compartment, 21);
        ASSERT_EQ(row_a1.compartment, 21);
        const double year_sum = cum.value - cum_before.value;
        // (plus 1e-12 of the running sum for the order of the additions)
        const double allowed = cum.half + cum_before.half + row.leaching_output.half + 1.0e-12 * cum.value;
        EXPECT_LE(std::fabs(year_sum - row.leaching_output.value), allowed)
            << year_sum << " " << row.leaching_output.value;
        EXPECT_LE(std::fabs(month_sum.value - row_a1.leaching_output.value),
                  month_sum.half + row_a1.leaching_output.half)
            << month_sum.value << " " << row_a1.leaching_output.value;
        leaching_years += row.leaching_output.value > 0.0 && row_a1.leaching_output.value > 0.0;
        cum_before = cum;
    }
    // Both compounds reach 1 m in most years, so the comparisons compare
    // something.
    EXPECT_GE(leaching_years, 20);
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
