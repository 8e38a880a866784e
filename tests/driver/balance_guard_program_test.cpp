// The built program on the example cut to three years, with inputs inside
// their domains that break a compound's balance: each run either stops with
// the balance box and status 1, or, where the cause is mended, ends with
// status 0 and a closed balance; none ends in success with a broken balance
// or with Infinity in a report. Volatile substances, whose balance closes
// to a few 1.0E-4 of their input, still run to the end.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "driver/example_copy.h"
#include "io/stop.h"

namespace tarno::testing {
namespace {

// The last "CUMULATIVE ERROR" value of a pesticide report [kg/ha].
double last_cumulative_error(const std::string& report) {
    const std::string key = " CUMULATIVE ERROR";
    const std::size_t at = report.rfind(key);
    if (at == std::string::npos) return NAN;
    return std::stod(report.substr(at + 39, 10));
}

struct Case {
    const char* what;
    std::vector<std::pair<const char*, const char*>> edits;  // in EXAMPLE.PSM
    const char* compound;  // named by the box
    const char* report;    // that compound's report
    int status;            // 1: the balance box; 0: the cause is mended
};

TEST(BalanceGuardProgram, ABrokenBalanceNeverEndsInSuccess) {
    const Case cases[] = {
        // Henry constants whose implied Q10 (2.2E-4) makes the coefficient
        // enormous in cold soil; each value lies inside its domain. With
        // the soil air part of the kinetic sites' exchange the balance
        // closes up to 1.0E+4; at 1.0E+8 it still breaks, in the third
        // year.
        {"Henry 1.0E+0 and 2.2E-4", {{"1.0E-4  100.0", "1.0E+0  100.0"}}, "THE APPLIED SUBSTANCE (EXAMPLAZOL)",
         "CHEM.TRN", kExitNormal},
        {"Henry 1.0E+4 and 2.2E-4", {{"1.0E-4  100.0", "1.0E+4  100.0"}}, "THE APPLIED SUBSTANCE (EXAMPLAZOL)",
         "CHEM.TRN", kExitNormal},
        {"Henry 1.0E+8 and 2.2E-4", {{"1.0E-4  100.0", "1.0E+8  100.0"}}, "THE APPLIED SUBSTANCE (EXAMPLAZOL)",
         "CHEM.TRN", kExitErrorBox},
        // The re-solution finds the root where the fixed-point iteration
        // does not converge: the balance closes.
        {"A1 Freundlich exponent 3.0", {{"15.0  0.90  7.0", "15.0  3.0  7.0"}}, "PRODUCT A1 (EXAMPLAZOL-ACID)",
         "CHEM_A1.TRN", kExitNormal},
        // The solver's cut of concentrations below 1.0E-30 g/cm3 to 0 drops
        // what the strong sorption at such concentrations still holds.
        {"A1 Freundlich exponent 0.1", {{"15.0  0.90  7.0", "15.0  0.1  7.0"}}, "PRODUCT A1 (EXAMPLAZOL-ACID)",
         "CHEM_A1.TRN", kExitErrorBox},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        const ExampleCopy c(3);
        for (const auto& [from, to] : k.edits) ASSERT_TRUE(c.edit("EXAMPLE.PSM", from, to)) << from;
        const ProgramOutcome o = c.run();
        for (const auto& name : report_files()) EXPECT_EQ(first_bad_field(c.file(name), false), "") << name;
        EXPECT_EQ(o.status, k.status) << o.err;
        if (o.status == kExitNormal) {
            // Mended: the running sum of rates, which may overstate the mass
            // up to 24 times, stays below 1.0E-3 of the 3 kg/ha applied.
            EXPECT_LT(std::fabs(last_cumulative_error(c.file(k.report))), 3.0e-3);
            continue;
        }
        const std::string echo = c.file("ECHO.TRN");
        EXPECT_NE(echo.find(std::string("THE MASS BALANCE OF ") + k.compound + " NO LONGER CLOSES"),
                  std::string::npos)
            << echo.substr(echo.size() > 2000 ? echo.size() - 2000 : 0);
        EXPECT_NE(echo.find("OF SIMULATION YEAR "), std::string::npos);
        EXPECT_NE(echo.find("EXTREME HENRY CONSTANTS"), std::string::npos);
        EXPECT_NE(o.err.find("no longer closes at the end of"), std::string::npos) << o.err;
    }
}

// Henry constants of 1.0E+4 to 1.0E+10 at 20 C with 2.2 times as much at
// 30 C (the example's ratio): these runs end normally.
TEST(BalanceGuardProgram, VolatileSubstancesRunToTheirEnd) {
    for (const char* e : {"4", "10"}) {
        SCOPED_TRACE(e);
        const ExampleCopy c(3);
        ASSERT_TRUE(c.edit("EXAMPLE.PSM", "1.0E-4  100.0", std::string("1.0E+") + e + "  100.0"));
        ASSERT_TRUE(c.edit("EXAMPLE.PSM", "2.2E-4  120.0", std::string("2.2E+") + e + "  120.0"));
        const ProgramOutcome o = c.run();
        EXPECT_EQ(o.status, kExitNormal) << o.err;
        EXPECT_EQ(o.err, "");
    }
}

// Every "CUMULATIVE ERROR" value of a pesticide report [kg/ha].
std::vector<double> cumulative_errors(const std::string& report) {
    std::vector<double> v;
    const std::string key = " CUMULATIVE ERROR";
    for (std::size_t at = report.find(key); at != std::string::npos; at = report.find(key, at + 1))
        v.push_back(std::stod(report.substr(at + 39, 10)));
    return v;
}

// Volatile soil-applied substances (Henry constants of 34 to 100 Pa m3/mol)
// with kinetic sorption sites (all of them kinetic beyond the equilibrium
// share, desorption rate 0.1/d): the exchange with the kinetic sites keeps
// the substance in the soil air, so every balance of the year closes.
TEST(BalanceGuardProgram, VolatileSubstanceWithKineticSitesCloses) {
    struct Run {
        const char* henry20;
        const char* henry30;
        const char* sorption;
    };
    const Run runs[] = {
        {"3.4000E+01", "7.4800E+01", "60  1.3  7.0  20.0  1.0E-20  10.0  0.0  1.0  0.0  -99.0  1.0  0.1"},
        {"1.0000E+02", "2.2000E+02", "60  1.1  7.0  20.0  1.0E-20  10.0  0.0  1.0  0.0  -99.0  1.0  0.1"},
        {"1.0000E+02", "2.2000E+02", "3.0  0.9  7.0  20.0  1.0E-20  10.0  0.0  1.0  0.0  -99.0  1.0  0.1"},
    };
    for (const Run& r : runs) {
        SCOPED_TRACE(std::string(r.henry20) + " " + r.sorption);
        const ExampleCopy c(1);
        ASSERT_TRUE(c.edit("EXAMPLE.PSM", "1.0E-4  100.0", std::string(r.henry20) + "  100.0"));
        ASSERT_TRUE(c.edit("EXAMPLE.PSM", "2.2E-4  120.0", std::string(r.henry30) + "  120.0"));
        ASSERT_TRUE(c.edit("EXAMPLE.PSM", "60.0  0.90  7.0  20.0  1.0E-20  10.0  0.0  1.0  0.0  -99.0  0.30  0.01",
                           r.sorption));
        const ProgramOutcome o = c.run();
        EXPECT_EQ(o.status, kExitNormal) << o.err;
        for (const char* report : {"CHEM.TRN", "CHEM_A1.TRN", "CHEM_A2.TRN"}) {
            const std::vector<double> errors = cumulative_errors(c.file(report));
            EXPECT_GE(errors.size(), 12u) << report;
            for (const double e : errors) EXPECT_LT(std::fabs(e), 1.0e-6) << report;
        }
    }
}

}  // namespace
}  // namespace tarno::testing
