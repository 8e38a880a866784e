// Report columns that hold single-precision values: a value that lies beyond
// the single-precision range stops the run with a box in the echo file
// naming the report file, the quantity and the date, and the report gets no
// Infinity; the largest values of the range still print. Expected bytes of
// the printed values from gfortran (REAL 3.4E38 in G10.4, the double of REAL
// 3.0E38 in E10.3).
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "io/numeric.h"
#include "io/stop.h"
#include "report/report.h"
#include "report/report_fixture.h"
#include "state/context.h"

namespace tarno {
namespace {

using namespace tarno::testing;
namespace fs = std::filesystem;

constexpr double kInf = std::numeric_limits<double>::infinity();

// A context with the echo file and one report file open, on 31 March of
// year 7, the day's last step.
struct ReportRun {
    std::unique_ptr<RunContext> ctx = make_context();
    fs::path dir, report;

    ReportRun(const std::string& name, int unit, const char* file) : dir(scratch_dir(name)), report(dir / file) {
        auto& c = *ctx;
        c.files.open_replace(15, (dir / "ECHO.TRN").string());
        c.files.open_replace(unit, report.string());
        c.MISC.DAY_OF_MONTH = 31;
        c.MISC.MONTH = 3;
        c.MISC.YEAR_INDEX = 7;
        c.MISC.TIME_STEP = 1.0;
        c.MISC.STEP_END_HOUR = 24;
    }
    // Runs `report_call`; the exit status of its stop, or -1 without one.
    template <class F>
    int status_of(F report_call) {
        try {
            report_call(*ctx);
        } catch (const Stop& s) {
            err = s.message();
            return s.status();
        }
        return -1;
    }
    std::string file(const char* name) {
        ctx->files.close_all();
        return read_file(dir / name);
    }
    std::string err;
};

TEST(SingleRange, ThePlaceWhereDoublesLeaveTheRange) {
    // 2^128 - 2^103 is the first magnitude that rounds to an infinite float.
    const double edge = 0x1.ffffffp+127;
    EXPECT_FALSE(beyond_single(std::nextafter(edge, 0.0)));
    EXPECT_TRUE(std::isfinite(static_cast<float>(std::nextafter(edge, 0.0))));
    EXPECT_TRUE(beyond_single(edge));
    EXPECT_TRUE(beyond_single(-edge));
    EXPECT_TRUE(beyond_single(kInf));
    EXPECT_FALSE(beyond_single(std::numeric_limits<double>::quiet_NaN()));
}

// A product in one compartment: COMPLEXED = 1.0E6 x 1.0E-6 x DOC 1 x the DOC
// constant, so the constant is the printed value.
TEST(SingleRange, ConcentrationProfileStopsOnAComplexedValueBeyondTheRange) {
    struct Case {
        double value;
        bool stops;
    };
    const Case cases[] = {{3.4e38, false}, {0x1.ffffffp+127, true}, {1.0e39, true}, {-1.0e39, true}, {kInf, true}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.value);
        ReportRun r("complexed", 32, "KONZC_A1.TRN");
        auto& c = *r.ctx;
        c.PEST.CUR_COMPOUND = 2;
        c.UNITS.CONC_UNIT = 32;
        c.HYDR.NCOM2 = 1;
        c.MISC.OUTPUT_LAYER_FREQ_3 = 1;
        c.MISC.HORIZON_NUMBER(1) = 1;
        c.PEST.CONC_SOLUTION_NEW(2, 1) = 1.0e-6;
        c.PEST.CONC_SOLUTION(2, 1) = 1.0e-6;
        c.PEST.KD(2, 1) = 0.0;
        c.PEST.FREUNDLICH_EXP(2, 1) = 1.0;
        c.PEST.FREUNDLICH_MIN_CONC(2) = 1.0e-20;
        c.PEST.EQ_SITE_FRACTION(2, 1) = 1.0;
        c.PEST.DOC_FACTOR(2) = 1.0;
        c.PEST.DOC_SOIL_WATER = 1.0;
        c.PEST.DOC_EQ_CONST(2) = k.value;
        c.HYDR.SOIL_WATER_CONTENT(1) = 0.3;
        c.HYDR.BULK_DENSITY(1) = 1.5;
        c.HYDR.POROSITY(1) = 0.45;
        const int status = r.status_of(OUTCNC);
        const std::string profile = r.file("KONZC_A1.TRN");
        const std::string echo = r.file("ECHO.TRN");
        if (!k.stops) {
            EXPECT_EQ(status, -1) << r.err;
            EXPECT_NE(profile.find(" 0.3400E+39  1.000 "), std::string::npos) << profile;
            continue;
        }
        EXPECT_EQ(status, kExitErrorBox);
        EXPECT_EQ(profile, "");  // the block is not written
        EXPECT_NE(echo.find("E R R O R"), std::string::npos);
        EXPECT_NE(echo.find("OF COMPLEXED (MG/L) OF COMPOUND 2 IN COMPARTMENT 1"), std::string::npos) << echo;
        EXPECT_NE(echo.find("ON 31.03. OF SIMULATION YEAR 7, STEP ENDING AT HOUR 24 CANNOT BE WRITTEN TO"),
                  std::string::npos)
            << echo;
        EXPECT_NE(echo.find("KONZC_A1.TRN"), std::string::npos);
        EXPECT_NE(r.err.find("COMPLEXED (MG/L) OF COMPOUND 2 IN COMPARTMENT 1"), std::string::npos) << r.err;
    }
}

// The soil air of the applied substance: a Henry constant of 1.0E50 gives a
// coefficient near 4E46, times 1.0E6 x 1.0E-9.
TEST(SingleRange, ConcentrationProfileStopsOnASoilAirValueBeyondTheRange) {
    ReportRun r("soil air", 31, "KONZCHEM.TRN");
    auto& c = *r.ctx;
    c.PEST.CUR_COMPOUND = 1;
    c.UNITS.CONC_UNIT = 31;
    c.HYDR.NCOM2 = 1;
    c.MISC.OUTPUT_LAYER_FREQ_3 = 1;
    c.PEST.CONC_SOLUTION_NEW(1, 1) = 1.0e-9;
    c.PEST.FREUNDLICH_EXP(1, 1) = 1.0;
    c.PEST.FREUNDLICH_MIN_CONC(1) = 1.0e-20;
    c.PEST.DOC_FACTOR(1) = 1.0;
    c.HYDR.SOIL_WATER_CONTENT(1) = 0.3;
    c.HYDR.FIELD_CAPACITY(1) = 0.3;
    c.HYDR.WILTING_POINT(1) = 0.1;
    c.HYDR.SOIL_TEMPERATURE(1) = 20.0;
    c.HYDR.BULK_DENSITY(1) = 1.5;
    c.HYDR.POROSITY(1) = 0.45;
    c.PEST.HENRY_Q10 = 1.0;
    c.PEST.HENRY_TEMP(1) = 20.0;
    c.PEST.HENRY_CONST(1, 1) = 1.0e50;
    EXPECT_EQ(r.status_of(OUTCNC), kExitErrorBox);
    EXPECT_EQ(r.file("KONZCHEM.TRN"), "");
    EXPECT_NE(r.file("ECHO.TRN").find("OF SOIL AIR (MG/L) OF COMPOUND 1 IN COMPARTMENT 1"), std::string::npos);
}

// "NPST" and "NPSC" at compartment 2 are single-precision means of
// compartments 1 and 2 (both 1 cm here, bulk density 1): a kinetic amount of
// 3.0E38 still prints, 1.0E39 stops the run.
TEST(SingleRange, TimeSeriesStopsOnAMeanBeyondTheRange) {
    struct Case {
        const char* code;
        double sorbed;
        const char* record;  // nullptr: the run stops
    };
    const Case cases[] = {{"NPST", 3.0e38, "    90 24 0.300E+39"},
                          {"NPSC", 3.0e38, "    90 24 0.300E+39"},
                          {"NPST", 1.0e39, nullptr},
                          {"NPSC", 1.0e39, nullptr}};
    for (const Case& k : cases) {
        SCOPED_TRACE(std::string(k.code) + " " + std::to_string(k.sorbed));
        ReportRun r("series", 41, "PLOT.TRN");
        auto& c = *r.ctx;
        c.UNITS.PLOT_UNIT = 41;
        c.HYDR.NCOM2 = 2;
        c.MISC.NPLOTS = 1;
        c.CHAR.PLOT_NAME(1) = k.code;
        c.CHAR.PLOT_MODE(1) = "TSER";
        c.MISC.PLOT_COMPARTMENT(1) = 2;
        c.CHAR.PLOT_COMPOUND(1) = 1;
        c.MISC.PLOT_CONSTANT(1) = 0.0;
        c.MISC.START_DAY = 31;
        c.MISC.START_MONTH = 3;
        c.MISC.LEAP_INDEX = 1;
        c.MISC.DAY_OF_YEAR = 90;
        for (int L = 1; L <= 2; ++L) {
            c.HYDR.COMP_THICKNESS(L) = 1.0;
            c.HYDR.BULK_DENSITY(L) = 1.0;
            c.HYDR.SOIL_WATER_CONTENT(L) = 0.3;
            c.HYDR.POROSITY(L) = 0.3;
            c.PEST.SORBED_NEQ(1, L) = k.sorbed;
        }
        const int status = r.status_of(OUTTSR);
        const std::string plot = r.file("PLOT.TRN");
        if (k.record) {
            EXPECT_EQ(status, -1) << r.err;
            EXPECT_EQ(plot, std::string(k.record) + "\n");
            continue;
        }
        EXPECT_EQ(status, kExitErrorBox);
        EXPECT_EQ(plot, "");
        const std::string echo = r.file("ECHO.TRN");
        EXPECT_NE(echo.find("OF SERIES " + std::string(k.code) + " OF COMPOUND 1 AT COMPARTMENT 2"),
                  std::string::npos)
            << echo;
        EXPECT_NE(echo.find("PLOT.TRN"), std::string::npos);
    }
}

}  // namespace
}  // namespace tarno
