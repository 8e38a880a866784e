/*
 * Checks how THCALC derives each horizon's field capacity, wilting point and drainage parameter
 * from sand, clay, organic carbon and bulk density. The helper soil builds a fresh context for a
 * THETA_FLAG, a SOIL_HYDRAULICS_MODULE and a list of horizons. Each test then runs THCALC while an
 * EchoFile captures what it writes to the echo file. Under THETA_FLAG 1 the results must match
 * exact values, and a horizon whose values fall out of range stops the run with a Stop and an
 * error box. Under THETA_FLAG 2 the texture rule applies, and the module decides whether a table
 * is written and whether drainage parameters are computed.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "io/stop.h"
#include "state/context.h"
#include "water/echo_file.h"
#include "water/water.h"

namespace tarno {
namespace {

// One horizon's inputs in brace order: sand and clay percent, organic carbon and bulk density.
struct Horizon { double sand, clay, carbon, density; };

// Horizons are numbered from 1 in list order, and NHORIZ is set to their count, so an empty list
// gives 0. The preset drainage parameter of 0.05 lets tests tell whether THCALC overwrote it.
std::unique_ptr<RunContext> soil(int theta_flag, int module, std::initializer_list<Horizon> horizons) {
    auto ctx = make_context();
    ctx->MISC.THETA_FLAG = theta_flag;
    ctx->HYDR.SOIL_HYDRAULICS_MODULE = module;
    int h = 0;
    for (const Horizon& x : horizons) {
        ++h;
        ctx->HYDR.SAND_PERCENT(h) = x.sand;
        ctx->HYDR.CLAY_PERCENT(h) = x.clay;
        ctx->PEST.ORGANIC_CARBON(h) = x.carbon;
        ctx->HYDR.BULK_DENSITY(h) = x.density;
        ctx->HYDR.DRAINAGE_PARAMETER(h) = 0.05;  // as read
    }
    ctx->MISC.NHORIZ = h;
    return ctx;
}

// Both modules are run under THETA_FLAG 1 and compared with EXPECT_EQ, so any change in operation
// order or precision shows up here. The drainage parameter stays at its preset value even under
// module 1, and the echo stays empty.
TEST(WaterRetention, RegressionOnTextureCarbonAndDensityWritesNoTable) {
    for (int module : {0, 1}) {
        auto ctx = soil(1, module, {{70, 10, 0.5, 1.6}, {40, 20, 1, 1.5}});
        testing::EchoFile echo(*ctx, "thcalc_regression");
        THCALC(*ctx);
        EXPECT_EQ(ctx->HYDR.FIELD_CAPACITY(1), 0.16317360521092414);
        EXPECT_EQ(ctx->HYDR.WILTING_POINT(1), 0.0827963991440706);
        EXPECT_EQ(ctx->HYDR.FIELD_CAPACITY(2), 0.28320720305262803);
        EXPECT_EQ(ctx->HYDR.WILTING_POINT(2), 0.15113279833474458);
        EXPECT_EQ(ctx->HYDR.DRAINAGE_PARAMETER(1), 0.05);
        EXPECT_EQ(echo.text(), "");
    }
}

// The regression's results must meet what given values must. Hand values
// with the single-precision coefficients: sand 100 and bulk density 2.25
// give field capacity 0.1686 - 0.0738 x 2.25 = 0.00255 below the wilting
// point 0.0454 - 0.0182 x 2.25 = 0.00445; density 2.3 gives field capacity
// -0.00114; no sand and density 4.7 give field capacity 0.00174 and wilting
// point -0.00014; organic carbon 100 gives field capacity 4.2. The loam
// horizon before the faulty one, and sand at the example's 1.45 (0.0616
// and 0.0190), pass.
TEST(WaterRetention, RegressionResultsThatGivenValuesCouldNotHaveStopTheRun) {
    // The second horizon to try, and the rule its Stop message must contain; the one case with a
    // null rule must pass and is checked by value instead.
    struct Case {
        Horizon second;
        const char* rule;  // null: no stop
    } cases[] = {
        {{100, 0, 0, 2.25}, "FIELD CAPACITY MUST LIE ABOVE THE WILTING POINT"},
        {{100, 0, 0, 2.3}, "FIELD CAPACITY MUST LIE IN 0 TO 1"},
        {{0, 0, 0, 4.7}, "THE WILTING POINT MUST LIE ABOVE 0 AND AT MOST 1"},
        {{0, 0, 100, 1.0}, "FIELD CAPACITY MUST LIE IN 0 TO 1"},
        // A peaty horizon: 0.3486 - 0.018 + 0.039 + 18 x 0.0228 x 1.724
        // - 0.0738 x 0.8 = 1.018.
        {{10, 10, 18, 0.8}, "FIELD CAPACITY MUST LIE IN 0 TO 1"},
        {{100, 0, 0, 1.45}, nullptr},
    };
    // Each failing horizon follows a loam horizon that passes, so the stop must name horizon 2.
    // The densities differ from case to case, which lets SCOPED_TRACE identify the failing case.
    for (const Case& k : cases) {
        SCOPED_TRACE(k.second.density);
        auto ctx = soil(1, 0, {{40, 20, 1, 1.5}, k.second});
        // The scenario file name is written into the stop message, as the full box below shows.
        ctx->CHAR.SCENARIO_FILE_NAME = "SAND.SCN";
        testing::EchoFile echo(*ctx, "thcalc_regression_stop");
        if (k.rule == nullptr) {
            THCALC(*ctx);
            EXPECT_EQ(ctx->HYDR.FIELD_CAPACITY(2), 0.06159000676125288);
            EXPECT_EQ(ctx->HYDR.WILTING_POINT(2), 0.019010000140406193);
            EXPECT_EQ(echo.text(), "");
            continue;
        }
        // THCALC must throw; reaching ADD_FAILURE means it returned normally. The thrown message
        // carries the rule followed by the pointer to ECHO.TRN, and the echo file must hold the
        // rule as well.
        try {
            THCALC(*ctx);
            ADD_FAILURE() << "no stop";
        } catch (const Stop& s) {
            EXPECT_EQ(s.status(), kExitErrorBox);
            EXPECT_NE(s.message().find(std::string(k.rule) + " - RECHECK SOIL INPUT; see ECHO.TRN"),
                      std::string::npos)
                << s.message();
        }
        EXPECT_NE(echo.text().find(k.rule), std::string::npos);
    }

    // The whole box and line of the first case.
    auto ctx = soil(1, 0, {{40, 20, 1, 1.5}, {100, 0, 0, 2.25}});
    ctx->CHAR.SCENARIO_FILE_NAME = "SAND.SCN";
    testing::EchoFile echo(*ctx, "thcalc_regression_box");
    // If no Stop is thrown, the message check is skipped, but the echo comparison below still
    // fails because the echo would be empty.
    try {
        THCALC(*ctx);
    } catch (const Stop& s) {
        // The stop message is one line: horizon, theta flag, both results, the four inputs under
        // their indexed names, the file, and then the rule.
        EXPECT_EQ(s.message(),
                  "HORIZON 2: THE REGRESSION ON TEXTURE (THETA FLAG 1) GIVES FIELD CAPACITY 0.002550009 AND WILTING "
                  "POINT 0.00445 FROM SAND_PERCENT(2) 100, CLAY_PERCENT(2) 0, ORGANIC_CARBON(2) 0 AND "
                  "BULK_DENSITY(2) 2.25 OF FILE SAND.SCN: FIELD CAPACITY MUST LIE ABOVE THE WILTING POINT - "
                  "RECHECK SOIL INPUT; see ECHO.TRN");
    }
    // A space and 110 asterisks make a 111-column frame line. The echo copy wraps the text at a
    // 10-space indent, and unlike the thrown message it ends at "RECHECK SOIL INPUT" without the
    // ECHO.TRN pointer.
    const std::string stars = " " + std::string(110, '*') + "\n";
    EXPECT_EQ(echo.text(), stars + stars +
                               "\n"
                               "                                                  E R R O R\n"
                               "\n"
                               "          HORIZON 2: THE REGRESSION ON TEXTURE (THETA FLAG 1) GIVES FIELD CAPACITY "
                               "0.002550009\n"
                               "          AND WILTING POINT 0.00445 FROM SAND_PERCENT(2) 100, CLAY_PERCENT(2) 0,\n"
                               "          ORGANIC_CARBON(2) 0 AND BULK_DENSITY(2) 2.25 OF FILE SAND.SCN:\n"
                               "          FIELD CAPACITY MUST LIE ABOVE THE WILTING POINT - RECHECK SOIL INPUT\n"
                               "\n\n" +
                               stars);
}

// Inputs written with all their digits make the longest lines: each stays
// within the box's 111 columns, a name with its value on one line.
TEST(WaterRetention, RegressionBoxKeepsWithinItsFrame) {
    // Two identical passing horizons make the failing one horizon 3. Its field capacity of
    // 0.01719275 lies below its wilting point of 0.02018997, and its many-digit inputs produce the
    // longest possible lines.
    auto ctx = soil(1, 0, {{40, 20, 1, 1.5}, {40, 20, 1, 1.5}, {83.33333, 3.333333, 0.1234567, 2.7}});
    ctx->CHAR.SCENARIO_FILE_NAME = "EXAMPLE.SCN";
    testing::EchoFile echo(*ctx, "thcalc_regression_frame");
    EXPECT_THROW(THCALC(*ctx), Stop);
    const std::string box = echo.text();
    EXPECT_NE(box.find("\n          HORIZON 3: THE REGRESSION ON TEXTURE (THETA FLAG 1) GIVES FIELD CAPACITY "
                       "0.01719275\n"
                       "          AND WILTING POINT 0.02018997 FROM SAND_PERCENT(3) 83.33333, CLAY_PERCENT(3) "
                       "3.333333,\n"
                       "          ORGANIC_CARBON(3) 0.1234567 AND BULK_DENSITY(3) 2.7 OF FILE EXAMPLE.SCN:\n"),
              std::string::npos)
        << box;
    // Each line is measured up to its newline. If the text does not end in a newline, the last
    // find returns npos and the length check fails.
    std::size_t start = 0;
    while (start < box.size()) {
        const std::size_t end = box.find('\n', start);
        EXPECT_LE(end - start, 111u) << box.substr(start, end - start);
        start = end + 1;
    }
}

// Under THETA_FLAG 2 with module 2, results are compared to within 1e-12, and the two clay-50
// cases sit on either side of the factor change.
TEST(WaterRetention, TextureRule) {
    struct Case { double sand, clay, fc, wp; } cases[] = {
        {70, 10, 0.28, 0.065},
        {40, 20, 0.36, 0.1},
        {30, 50, 0.44, 0.173},      // clay 50: factor 30
        {30, 50.5, 0.441, 0.22465},  // clay above 50: factor 40
    };
    for (const Case& k : cases) {
        auto ctx = soil(2, 2, {{k.sand, k.clay, 1, 1.5}});
        THCALC(*ctx);
        EXPECT_NEAR(ctx->HYDR.FIELD_CAPACITY(1), k.fc, 1e-12) << k.sand << "/" << k.clay;
        EXPECT_NEAR(ctx->HYDR.WILTING_POINT(1), k.wp, 1e-12) << k.sand << "/" << k.clay;
        EXPECT_EQ(ctx->HYDR.DRAINAGE_PARAMETER(1), 0.05);  // not the drainage scheme
    }
}

// The module 1 table. The pure-sand horizon has a drainage of HUGE_VAL, which overflows its field
// and prints as asterisks.
const char* const kDrainageTable =
    "\n\n\n\n"
    "                    CALCULATED HYDRAULIC PROPERTIES\n"
    "\n"
    " HORIZON    FIELD CAPACITY        WILTING POINT         DRAINAGE PARAMETER\n"
    "              [CM3/CM3]             [CM3/CM3]                 [1/D]\n"
    " ------------------------------------------------------------------------\n"
    "   1             0.2800               0.0650                  0.6301\n"
    "   2             0.3600               0.1000                  0.3151\n"
    "   3             0.2000               0.0300             ***********\n";

// The module 0 table has no drainage column. Its header line keeps its trailing spaces, and each
// row ends after the wilting point.
const char* const kCapacityTable =
    "\n\n\n\n"
    "          CALCULATED HYDRAULIC PROPERTIES\n"
    "\n"
    " HORIZON    FIELD CAPACITY        WILTING POINT         \n"
    "              [CM3/CM3]             [CM3/CM3]   \n"
    " --------------------------------------------------\n"
    "   1             0.2800               0.0650\n"
    "   2             0.3600               0.1000\n"
    "   3             0.2000               0.0300\n";

// Under THETA_FLAG 2, module 1 writes the drainage table and module 0 the capacity table, while
// modules 2 and 3 write nothing.
TEST(WaterRetention, TableInTheEchoFile) {
    struct Case { int module; const char* table; } cases[] = {
        {1, kDrainageTable}, {0, kCapacityTable}, {2, ""}, {3, ""},
    };
    for (const Case& k : cases) {
        // The third horizon is pure sand, whose drainage is unlimited.
        auto ctx = soil(2, k.module, {{70, 10, 1, 1.5}, {40, 20, 1, 1.5}, {100, 0, 1, 1.5}});
        testing::EchoFile echo(*ctx, "thcalc_table");
        THCALC(*ctx);
        EXPECT_EQ(echo.text(), k.table) << "module " << k.module;
        if (k.module == 1) {
            // Horizon 1 has 20% silt, so its texture term is (5 x 10 + 3 x 20) x 0.01 = 1.1, and
            // ln 2 / 1.1 = 0.6301. Pure sand gives a term of 0, hence HUGE_VAL.
            EXPECT_EQ(ctx->HYDR.DRAINAGE_PARAMETER(1), 0.63013380050904111);
            EXPECT_EQ(ctx->HYDR.DRAINAGE_PARAMETER(3), HUGE_VAL);
        } else {
            EXPECT_EQ(ctx->HYDR.DRAINAGE_PARAMETER(1), 0.05);
        }
    }
}

}  // namespace
}  // namespace tarno

namespace tarno {
namespace {

// ln 2 x 1 / ((5 clay + 3 silt) x 0.01), evaluated from the left: the
// quotient, not ln 2 times the reciprocal (which ends in ...276 here).
TEST(WaterRetention, DrainageParameterIsLnTwoOverTheTextureTerm) {
    // Sand 20 and clay 10 leave 70 silt, so the term is (50 + 210) x 0.01 = 2.6, and ln 2 / 2.6 =
    // 0.26659506944613282.
    auto ctx = soil(2, 1, {{20, 10, 1, 1.5}});
    testing::EchoFile echo(*ctx, "thcalc_drainage");
    THCALC(*ctx);
    EXPECT_EQ(ctx->HYDR.DRAINAGE_PARAMETER(1), 0.26659506944613282);
}

}  // namespace
}  // namespace tarno
