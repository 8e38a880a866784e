#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "io/stop.h"
#include "state/context.h"
#include "water/echo_file.h"
#include "water/flow.h"
#include "water/water.h"

namespace tarno {
namespace {

// Five compartments of 0.1, 4.9, 5, 5, 5 cm at field capacity 0.3 and
// wilting point 0.1; crop 1 (catalogue crop 7) on the field at stage 2 with
// a pan coefficient of 1; June with a 12 h day.
std::unique_ptr<RunContext> et_context(int method) {
    auto ctx = make_context();
    HydrRecord& H = ctx->HYDR;
    H.NCOM2 = 5;
    const double dx[] = {0.1, 4.9, 5.0, 5.0, 5.0};
    for (int i = 1; i <= 5; ++i) {
        H.COMP_THICKNESS(i) = dx[i - 1];
        H.FIELD_CAPACITY_STORAGE(i) = 0.3 * dx[i - 1];
        H.WILTING_POINT_STORAGE(i) = 0.1 * dx[i - 1];
        H.SOIL_WATER_STORAGE(i) = H.FIELD_CAPACITY_STORAGE(i);
    }
    H.ET_COMPARTMENTS = 3;
    ctx->MET.ET_METHOD_FLAG = method;
    ctx->MISC.TIME_STEP = 1.0;
    ctx->MISC.MONTH = 6;
    ctx->MISC.CROP_ON_FIELD = 1;
    ctx->CROP.CURRENT_CROP = 1;
    ctx->CROP.CROP_STAGE = 2;
    ctx->CROP.CROP_CATALOG_NO(1) = 7;
    ctx->MET.PAN_COEFF(1, 0) = 0.6;
    ctx->MET.PAN_COEFF(1, 1) = 1.0;
    ctx->MET.PAN_COEFF(1, 2) = 0.8;
    ctx->MET.DAYLIGHT_HOURS(6) = 12.0;
    H.HAUDE_FACTOR(7, 6) = 0.3;
    H.HAUDE_FACTOR(0, 6) = 0.2;
    H.HAUDE_CROP_COUNT = 8;
    ctx->MET.AIR_TEMP = 25.0;
    ctx->MET.TEMP_HAUDE = 25.0;
    ctx->MET.REL_HUMIDITY = 70.0;
    return ctx;
}

TEST(SaturationVapourPressure, TableAndLimits) {
    EXPECT_EQ(ES(40.0), static_cast<double>(55.324f));
    EXPECT_EQ(ES(45.0), static_cast<double>(55.324f));
    EXPECT_EQ(ES(25.0), static_cast<double>(23.756f));
    EXPECT_EQ(ES(-5.0), static_cast<double>(4.926f));
    EXPECT_NEAR(ES(1.5), 5.110, 5e-7);
}

TEST(CropCoefficient, ByCropStage) {
    auto ctx = et_context(0);
    const double expected[] = {0.6, 0.8, 1.0, 0.9};
    for (int stage = 0; stage <= 3; ++stage) {
        ctx->CROP.CROP_STAGE = stage;
        EXPECT_DOUBLE_EQ(KC(*ctx), expected[stage]) << stage;
    }
}

TEST(PotentialEvapotranspiration, ByMethod) {
    const double temperature_25 = 0.24106759932995156;  // 0.021 x 144 x ES(25) / 298
    const double haude_25 = 0.21380400466918942;        // 0.3 x 0.3 x ES(25) x 0.1
    struct Case {
        const char* what;
        int method;
        double et_input, air_temp, rel_humidity;
        int on_field;
        double pet;
    };
    const Case cases[] = {
        {"pan", 0, 0.4, 25.0, 70.0, 1, 0.4},
        {"temperature", 1, -1.0, 25.0, 70.0, 1, temperature_25},
        {"temperature below 1 C", 1, -1.0, -5.0, 70.0, 1,
         0.021f * 144.0 * static_cast<double>(4.926f) / 274.0},
        {"temperature above 40 C", 1, -1.0, 45.0, 70.0, 1,
         0.021f * 144.0 * static_cast<double>(55.324f) / 313.0},
        {"pan given", 2, 0.4, 25.0, 70.0, 1, 0.4},
        {"pan missing", 2, -1.0, 25.0, 70.0, 1, temperature_25},
        {"haude", 3, 0.4, 25.0, 70.0, 1, haude_25},
        {"haude without a crop on the field", 3, 0.4, 25.0, 70.0, 0, haude_25 * 2.0 / 3.0},
        {"given", 4, 0.35, 25.0, 70.0, 1, 0.35},
        {"given missing", 4, -1.0, 25.0, 70.0, 1, haude_25},
        {"pan value -0 counts as given", 0, -0.0, 25.0, 70.0, 1, 0.0},
        {"humidity above 100", 3, 0.4, 25.0, 120.0, 1, 0.0},
    };
    for (const Case& c : cases) {
        auto ctx = et_context(c.method);
        ctx->MET.ET_INPUT = c.et_input;
        ctx->MET.AIR_TEMP = c.air_temp;
        ctx->MET.REL_HUMIDITY = c.rel_humidity;
        ctx->MISC.CROP_ON_FIELD = c.on_field;
        ctx->MISC.TIME_STEP = 0.5;
        ctx->HYDR.CANOPY_STORAGE = 0.01;
        EVPOTR(*ctx);
        EXPECT_NEAR(ctx->HYDR.POTENTIAL_ET, 0.5 * c.pet, 1e-15) << c.what;
        EXPECT_GE(ctx->HYDR.CANOPY_STORAGE, 0.0) << c.what;
        EXPECT_LE(ctx->HYDR.CANOPY_STORAGE, 0.01) << c.what;
    }
}

// HAUDE.DAT with lines for catalogue crops 0 to 6 only: crop 7 has no
// factors. A step that needs them stops with the box; the methods and
// records that do not need them run on.
TEST(PotentialEvapotranspiration, HaudeFactorsOfACropWithoutCatalogueLine) {
    struct Case {
        const char* what;
        int method;
        double et_input;
        int on_field;
        bool stops;
    };
    const Case cases[] = {
        {"haude", 3, 0.4, 1, true},
        {"given missing", 4, -1.0, 1, true},
        {"given", 4, 0.35, 1, false},
        {"haude without a crop on the field: row 0", 3, 0.4, 0, false},
        {"temperature", 1, -1.0, 1, false},
        {"pan", 0, 0.4, 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto ctx = et_context(c.method);
        ctx->HYDR.HAUDE_CROP_COUNT = 7;
        ctx->MET.ET_INPUT = c.et_input;
        ctx->MISC.CROP_ON_FIELD = c.on_field;
        testing::EchoFile echo(*ctx, "haude_line");
        try {
            EVPOTR(*ctx);
            EXPECT_FALSE(c.stops);
            EXPECT_GT(ctx->HYDR.POTENTIAL_ET, 0.0);
        } catch (const Stop& s) {
            EXPECT_TRUE(c.stops);
            EXPECT_EQ(s.status(), kExitErrorBox);
            const std::string line = "HAUDE METHOD: HAUDE.DAT HAS NO LINE FOR CATALOGUE CROP 7 (ITS LINES: CROPS 0 TO 6)";
            EXPECT_EQ(s.message(), line + "; see ECHO.TRN");
            EXPECT_NE(echo.text().find("          " + line + "\n"), std::string::npos) << echo.text();
        }
    }
    // Without any crop line even the bare field has no factors.
    auto bare = et_context(3);
    bare->HYDR.HAUDE_CROP_COUNT = 0;
    bare->MISC.CROP_ON_FIELD = 0;
    try {
        EVPOTR(*bare);
        ADD_FAILURE() << "no stop without crop lines";
    } catch (const Stop& s) {
        EXPECT_EQ(s.message(),
                  "HAUDE METHOD: HAUDE.DAT HAS NO LINE FOR CATALOGUE CROP 0 (IT HAS NO CROP LINES); see ECHO.TRN");
    }
}

// Method 0 takes the pan evaporation of every record. The weather reader
// stops on a record without one (negative) that the run steps on, so such a
// value reaching a step is a fault of the program: the step stops with
// status 4 instead of taking a negative evapotranspiration.
TEST(PotentialEvapotranspiration, MethodZeroNeverTakesANegativePanEvaporation) {
    for (double et_input : {-1.0, -0.001}) {
        auto ctx = et_context(0);
        ctx->MET.ET_INPUT = et_input;
        try {
            EVPOTR(*ctx);
            ADD_FAILURE() << "no stop at " << et_input;
        } catch (const Stop& s) {
            EXPECT_EQ(s.status(), kExitInternal) << s.message();
        }
    }
}

TEST(PotentialEvapotranspiration, UnknownMethodStops) {
    auto ctx = et_context(7);
    EXPECT_THROW(EVPOTR(*ctx), Stop);
}

TEST(Transpiration, CanopyEvaporatesFirst) {
    auto ctx = et_context(0);
    ctx->MET.ET_INPUT = 0.3;
    ctx->HYDR.CANOPY_STORAGE = 0.5;
    EVPOTR(*ctx);
    EXPECT_DOUBLE_EQ(ctx->HYDR.CANOPY_EVAPORATION, 0.3);
    EXPECT_DOUBLE_EQ(ctx->HYDR.CANOPY_STORAGE, 0.2);
    EXPECT_EQ(ctx->HYDR.ET_SOIL_TOTAL, 0.0);
    for (int i = 1; i <= 5; ++i) EXPECT_EQ(ctx->HYDR.ET_EXTRACTION(i), 0.0);

    auto part = et_context(0);
    part->MET.ET_INPUT = 0.5;
    part->HYDR.CANOPY_STORAGE = 0.2;
    EVPOTR(*part);
    EXPECT_DOUBLE_EQ(part->HYDR.CANOPY_EVAPORATION, 0.2);
    EXPECT_EQ(part->HYDR.CANOPY_STORAGE, 0.0);
    EXPECT_NEAR(part->HYDR.ET_SOIL_TOTAL, 0.3, 1e-15);
}

TEST(Transpiration, WeightedSplitOverTheZone) {
    // Zone of 3 at field capacity: water above the wilting point 0.98 and 1.0
    // cm, depth ranks 2 and 1, so compartment 2 takes 1.96 / 2.96 of 0.5 cm.
    auto ctx = et_context(0);
    ctx->MET.ET_INPUT = 0.5;
    EVPOTR(*ctx);
    EXPECT_EQ(ctx->HYDR.ET_EXTRACTION(1), 0.0);
    EXPECT_NEAR(ctx->HYDR.ET_EXTRACTION(2), 0.5 * 1.96 / 2.96, 1e-15);
    EXPECT_NEAR(ctx->HYDR.ET_EXTRACTION(3), 0.5 * 1.0 / 2.96, 1e-15);
    EXPECT_EQ(ctx->HYDR.ET_EXTRACTION(4), 0.0);
    EXPECT_NEAR(ctx->HYDR.ET_SOIL_TOTAL, 0.5, 1e-15);

    // The Haude methods use the whole column as the zone.
    auto haude = et_context(4);
    haude->MET.ET_INPUT = 0.5;
    EVPOTR(*haude);
    EXPECT_GT(haude->HYDR.ET_EXTRACTION(5), 0.0);
    EXPECT_NEAR(haude->HYDR.ET_SOIL_TOTAL, 0.5, 1e-15);

    // A zone of one compartment extracts nothing.
    auto one = et_context(0);
    one->MET.ET_INPUT = 0.5;
    one->HYDR.ET_COMPARTMENTS = 1;
    EVPOTR(*one);
    EXPECT_EQ(one->HYDR.ET_SOIL_TOTAL, 0.0);
}

TEST(Transpiration, ReducedBelowSixtyPercent) {
    // A zone of compartments 1 and 2, compartment 1 without capacity; the
    // share of compartment 2 is the whole reduced demand.
    struct Case {
        double fraction, factor;
    };
    const Case cases[] = {
        {1.0, 1.0},
        {0.7, 1.0},
        // A ratio of exactly 0.6 in double is below the single-precision 0.6.
        {0.6, 0.6 * 1.6666666004392863},
        {0.3, 0.3 * 1.6666666004392863},
    };
    for (const Case& c : cases) {
        auto ctx = et_context(0);
        HydrRecord& H = ctx->HYDR;
        H.ET_COMPARTMENTS = 2;
        H.FIELD_CAPACITY_STORAGE(1) = H.WILTING_POINT_STORAGE(1) = H.SOIL_WATER_STORAGE(1) = 0.0;
        H.WILTING_POINT_STORAGE(2) = 0.0;
        H.FIELD_CAPACITY_STORAGE(2) = 1.0;
        H.SOIL_WATER_STORAGE(2) = c.fraction;
        ctx->MET.ET_INPUT = 0.2;
        EVPOTR(*ctx);
        EXPECT_NEAR(H.ET_EXTRACTION(2), 0.2 * c.factor, 1e-15) << c.fraction;
    }
}

TEST(Transpiration, DryCompartmentsFaultsMended) {
    // Compartment 3 below its wilting point: it gets no share and does not
    // inflate the share of compartment 2 (AW 1.0 of FW 2.0: demand x 0.5/0.6).
    {
        auto ctx = et_context(0);
        ctx->HYDR.SOIL_WATER_STORAGE(3) = 0.3;
        ctx->MET.ET_INPUT = 0.5;
        EVPOTR(*ctx);
        EXPECT_NEAR(ctx->HYDR.ET_EXTRACTION(2), 0.5 * 0.5 * 1.6666666004392863, 1e-15);
        EXPECT_EQ(ctx->HYDR.ET_EXTRACTION(3), 0.0);
    }
    // Every compartment 2 to 3 at its wilting point, compartment 1 above it:
    // the weights sum to 0 and nothing is extracted.
    {
        auto ctx = et_context(0);
        ctx->HYDR.SOIL_WATER_STORAGE(2) = ctx->HYDR.WILTING_POINT_STORAGE(2);
        ctx->HYDR.SOIL_WATER_STORAGE(3) = ctx->HYDR.WILTING_POINT_STORAGE(3);
        ctx->MET.ET_INPUT = 0.5;
        EVPOTR(*ctx);
        for (int i = 1; i <= 5; ++i) EXPECT_EQ(ctx->HYDR.ET_EXTRACTION(i), 0.0) << i;
        EXPECT_EQ(ctx->HYDR.ET_SOIL_TOTAL, 0.0);
    }
    // A zone deeper than the column (and than the arrays) extracts from the
    // column alone.
    {
        auto ctx = et_context(0);
        ctx->HYDR.ET_COMPARTMENTS = 450;
        ctx->MET.ET_INPUT = 0.5;
        EVPOTR(*ctx);
        double sum = 0.0;
        for (int i = 2; i <= 5; ++i) sum += ctx->HYDR.ET_EXTRACTION(i);
        EXPECT_NEAR(sum, 0.5, 1e-15);
        EXPECT_NEAR(ctx->HYDR.ET_SOIL_TOTAL, 0.5, 1e-15);
    }
}

}  // namespace
}  // namespace tarno
