// Time series: the record in exact bytes (from gfortran), the day counter,
// the three modes with the month sums of a sub-daily 1st, and every
// quantity code against the state it reads, at a compartment, at
// compartment 2 (thickness-weighted) and outside the column.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "io/numeric.h"
#include "report/report.h"
#include "report/report_fixture.h"
#include "state/clock.h"
#include "state/context.h"

namespace tarno {
namespace {

using namespace tarno::testing;
namespace fs = std::filesystem;

struct Series {
    const char* code;
    const char* mode;
    int compartment;
    int compound;
    double constant;
};

struct PlotRun {
    std::unique_ptr<RunContext> ctx = make_context();
    fs::path file;

    PlotRun(const std::string& name, const std::vector<Series>& series) : file(scratch_dir(name) / "PLOT.TRN") {
        auto& c = *ctx;
        c.UNITS.PLOT_UNIT = 41;
        c.files.open_replace(41, file.string());
        c.HYDR.NCOM2 = 4;
        c.MISC.NPLOTS = static_cast<int>(series.size());
        for (int i = 1; i <= c.MISC.NPLOTS; ++i) {
            const Series& s = series[static_cast<std::size_t>(i - 1)];
            c.CHAR.PLOT_NAME(i) = s.code;
            c.CHAR.PLOT_MODE(i) = s.mode;
            c.MISC.PLOT_COMPARTMENT(i) = s.compartment;
            c.CHAR.PLOT_COMPOUND(i) = s.compound;
            c.MISC.PLOT_CONSTANT(i) = s.constant;
        }
        c.MISC.START_DAY = 1;
        c.MISC.START_MONTH = 1;
        c.MISC.LEAP_INDEX = 1;
    }
    // One step of the day `day_of_year` (calendar row LEAP_INDEX).
    void step(int day_of_year, double time_step, int hour) {
        auto& M = ctx->MISC;
        M.DAY_OF_YEAR = day_of_year;
        set_month_and_day(*ctx);
        M.TIME_STEP = time_step;
        M.STEP_END_HOUR = hour;
        OUTTSR(*ctx);
    }
    void day(int day_of_year, int steps = 1) {
        for (int s = 1; s <= steps; ++s) step(day_of_year, 1.0 / steps, s * 24 / steps);
    }
    std::vector<std::string> records() {
        ctx->files.close(41);
        return lines_of(read_file(file));
    }
};

// Values 1.5e-6, -2 and 0 (an unknown code) after a start on 1 March:
// counter 59 days before March + 1 = 60 in a common year, 61 in a leap year.
TEST(TimeSeries, RecordBytesAndFirstCounter) {
    for (const int leap : {1, 2}) {
        PlotRun r("record", {{"INTS", "TSER", 1, 1, 0.0}, {"TVOX", "TSER", 1, 1, 0.0}, {"XXXX", "TSER", 1, 1, 0.0}});
        auto& c = *r.ctx;
        c.MISC.START_MONTH = 3;
        c.MISC.LEAP_INDEX = leap;
        c.HYDR.CANOPY_STORAGE = 1.5e-6;
        c.PEST.VOLAT_FLUX(1) = -2.0;
        r.day(c.MISC.CUM_DAYS(leap, 3) + 1);
        const auto rec = r.records();
        ASSERT_EQ(rec.size(), 1u);
        EXPECT_EQ(rec[0], leap == 1 ? "    60 24 0.150E-05-0.200E+01 0.000E+00"
                                    : "    61 24 0.150E-05-0.200E+01 0.000E+00");
    }
}

// The counter grows once per day, on the day's first step, across the end of
// the year; each step writes a record with its own hour.
TEST(TimeSeries, CounterPerDayAndRecordPerStep) {
    PlotRun r("counter", {{"TETD", "TSER", 1, 1, 0.0}});
    r.ctx->MISC.START_DAY = 30;
    r.ctx->MISC.START_MONTH = 12;
    r.day(364);
    r.day(365, 3);
    r.ctx->MISC.LEAP_INDEX = 2;
    r.day(1, 24);
    r.day(2);
    const auto rec = r.records();
    ASSERT_EQ(rec.size(), 1u + 3u + 24u + 1u);
    EXPECT_EQ(rec[0], "   364 24 0.000E+00");
    EXPECT_EQ(rec[1], "   365  8 0.000E+00");
    EXPECT_EQ(rec[3], "   365 24 0.000E+00");
    EXPECT_EQ(rec[4], "   366  1 0.000E+00");
    EXPECT_EQ(rec[27], "   366 24 0.000E+00");
    EXPECT_EQ(rec[28], "   367 24 0.000E+00");
}

// "TSER" takes the step's value, "TCUM" the running sum, an unknown mode
// stays 0; a constant of 0 reports the quantity itself, 1.0E5 turns g/cm2
// into kg/ha; a code in lower case is no code.
TEST(TimeSeries, ModesAndConstants) {
    PlotRun r("modes", {{"RUNF", "TSER", 1, 1, 0.0},
                        {"RUNF", "TCUM", 1, 1, 0.0},
                        {"RUNF", "tcum", 1, 1, 0.0},
                        {"FPST", "TSER", 1, 1, 1.0e5},
                        {"runf", "TSER", 1, 1, 0.0},
                        {"RUNF", "TCUM", 1, 1, 2.0}});
    auto& c = *r.ctx;
    c.MISC.START_DAY = 10;
    c.PEST.FOLIAR_STORAGE(0) = 1.5e-5;
    c.HYDR.RUNOFF_DEPTH = 0.25;
    r.day(10);
    c.HYDR.RUNOFF_DEPTH = 0.5;
    r.day(11);
    const auto& V = c.MISC.PLOT_VALUE;
    EXPECT_EQ(V(1), 0.5);
    EXPECT_EQ(V(2), 0.75);
    EXPECT_EQ(V(3), 0.0);
    EXPECT_EQ(V(4), 1.5e-5 * 1.0e5);
    EXPECT_EQ(V(5), 0.0);
    EXPECT_EQ(V(6), 1.5);
    EXPECT_EQ(r.records()[1], "    11 24 0.500E+00 0.750E+00 0.000E+00 0.150E+01 0.000E+00 0.150E+01");
}

// "MSER" as series 1: a record on each month end only, with the month's
// sum; the counter grows on those days only. The 1st of January runs in
// three steps: all three count (the sum is 3 x 1 + 30 x 1 = 33, not 31).
// February ends on day 28, or 29 in a leap year; the "TCUM" series beside
// runs on.
TEST(TimeSeries, MonthlySumsOnMonthEnds) {
    for (const int leap : {1, 2}) {
        SCOPED_TRACE("calendar row " + std::to_string(leap));
        PlotRun r("monthly", {{"RUNF", "MSER", 1, 1, 0.0}, {"RUNF", "TCUM", 1, 1, 0.0}});
        r.ctx->MISC.LEAP_INDEX = leap;
        r.ctx->HYDR.RUNOFF_DEPTH = 1.0;
        r.day(1, 3);
        const int last_of_feb = leap == 2 ? 60 : 59;
        for (int d = 2; d <= last_of_feb + 2; ++d) r.day(d, d == 32 ? 2 : 1);
        const auto rec = r.records();
        ASSERT_EQ(rec.size(), 2u);
        EXPECT_EQ(rec[0], "     1 24 0.330E+02 0.330E+02");
        // February: two steps on the 1st, then one per day.
        const double feb = 2.0 + (last_of_feb - 32);
        const double all = 33.0 + 2.0 + (last_of_feb - 32);
        char expected[64];
        std::snprintf(expected, sizeof expected, "     2 24 0.%03dE+02 0.%03dE+02", static_cast<int>(feb * 10),
                      static_cast<int>(all * 10));
        EXPECT_EQ(rec[1], expected);
        // The 1st of March restarts the month's sum.
        EXPECT_EQ(r.ctx->MISC.PLOT_VALUE(1), 2.0);
    }
}

// "MSER" in a series other than the first writes on every step.
TEST(TimeSeries, MonthlySumBehindTheFirstSeries) {
    PlotRun r("monthly second", {{"RUNF", "TSER", 1, 1, 0.0}, {"RUNF", "MSER", 1, 1, 0.0}});
    r.ctx->MISC.START_DAY = 31;
    r.ctx->HYDR.RUNOFF_DEPTH = 0.5;
    r.day(31);
    r.day(32);
    r.day(33);
    const auto rec = r.records();
    ASSERT_EQ(rec.size(), 3u);
    EXPECT_EQ(rec[0], "    31 24 0.500E+00 0.500E+00");  // the first call starts from 0
    EXPECT_EQ(rec[1], "    32 24 0.500E+00 0.500E+00");  // 1 February restarts
    EXPECT_EQ(rec[2], "    33 24 0.500E+00 0.100E+01");
}

// The fixture of the quantity codes: four compartments (0.125, 4.875, 5, 5
// cm), a product (compound 2, no Henry coefficient) with Freundlich
// exponent 1 so that FRNKD is KD / f; the runs take steps of 1/4 day.
//
//          C      theta  rho  phi   f     KD    S      (FRNKD)
//   L = 1  0.25   0.25   2    0.5   0.5   1     0.125  (2)
//   L = 2  0.5    0.5    1    0.5   1     0.5   0.1    (0.5)
//   L = 3  0.125  0.375  2    0.5   0.5   0.5   0.25   (1)
void code_state(RunContext& c) {
    auto& P = c.PEST;
    auto& H = c.HYDR;
    auto& W = c.MET;
    H.NCOM2 = 4;
    const double dz[5] = {0, 0.125, 4.875, 5, 5};
    const double C[5] = {0, 0.25, 0.5, 0.125, 0};
    const double theta[5] = {0, 0.25, 0.5, 0.375, 0.3};
    const double rho[5] = {0, 2, 1, 2, 1.5};
    const double f[5] = {0, 0.5, 1, 0.5, 1};
    const double kd[5] = {0, 1, 0.5, 0.5, 0};
    const double S[5] = {0, 0.125, 0.1, 0.25, 0};
    for (int L = 1; L <= 4; ++L) {
        H.COMP_THICKNESS(L) = dz[L];
        H.SOIL_WATER_CONTENT(L) = theta[L];
        H.BULK_DENSITY(L) = rho[L];
        H.POROSITY(L) = 0.5;
        for (int ic = 1; ic <= 2; ++ic) {
            P.CONC_SOLUTION_NEW(ic, L) = P.CONC_SOLUTION(ic, L) = C[L];
            P.EQ_SITE_FRACTION(ic, L) = f[L];
            P.KD(ic, L) = kd[L];
            P.FREUNDLICH_EXP(ic, L) = 1.0;
            P.SORBED_NEQ(ic, L) = S[L];
        }
        H.SOIL_WATER_STORAGE(L) = 10.0 + L;
        H.ET_EXTRACTION(L) = 0.03125 * L;
        H.SOIL_TEMPERATURE(L) = 12.5 + L;
        H.WATER_INFLOW(L) = 0.625 / L;
    }
    H.WATER_INFLOW(5) = 0.0625;  // percolation out of the column
    P.FREUNDLICH_MIN_CONC(1) = P.FREUNDLICH_MIN_CONC(2) = 1.0e-20;

    H.CANOPY_STORAGE = 0.0625;
    H.SNOW_PACK = 1.25;
    W.PRECIPITATION = 2.5;
    W.IRRIGATION = 0.5;
    W.SNOWFALL = 0.75;
    W.THROUGHFALL = 1.75;
    H.RUNOFF_DEPTH = 0.3125;
    H.CANOPY_EVAPORATION = 0.1875;
    H.ET_SOIL_TOTAL = 0.4375;
    H.SEDIMENT_YIELD = 0.15625;
    P.FOLIAR_STORAGE(0) = 0.09375;
    P.FOLIAR_DECAY_LOSS = 0.015625;
    P.VOLAT_FLUX(1) = -0.75;
    P.VOLAT_FLUX(2) = 9.0;

    P.FOLIAR_APPLICATION = 0.5;
    P.APPLIED_TO_COMP(1) = 0.125;
    P.APPLIED_TO_COMP(2) = 0.25;
    P.TOT_SOURCE(2) = 2.5e-3;
    P.SURF_INPUT(2) = 0.375;
    P.DISP_FLUX(2, 3) = 0.5;
    P.ADV_FLUX(2, 3) = 1.5;
    P.DISP_FLUX(2, 2) = 2.0;
    P.ADV_FLUX(2, 2) = 4.0;
    P.DEGR(2, 3) = 0.75;
    P.NEQ_DEGR(2, 3) = 0.625;
    P.EQ_DEGR(2, 3) = 0.875;
    P.PLANT_UPTAKE(2, 3) = 0.0625;
    P.RUNOFF_LOSS(2) = 4.0;
    P.EROSION_LOSS(2) = 2.0;
    P.ROOT_ZONE_FLUX(2) = 3.0;
    P.CORE_FLUX(2) = 5.0;
    P.TOT_PLANT_UPTAKE(2) = 7.0;
    P.TOT_DEGR(2) = 8.0;
    P.TOT_EQ_DEGR(2) = 12.0;
    P.TOT_NEQ_DEGR(2) = 16.0;
}

struct CodeCase {
    const char* code;
    int compartment;
    int compound;
    double expected;
};

// Hand computation, per volume: Q = theta C + KD' f C rho + a H C, N = rho S,
// T = Q + N; per mass: Q' = theta C / rho + KD' f C + a H C / rho, T' = Q' + S.
//   L = 1: Q 0.0625 + 0.5 = 0.5625, N 0.25, T 0.8125, Q' 0.28125, T' 0.40625
//   L = 2: Q 0.25 + 0.25 = 0.5, N 0.1, T 0.6, Q' 0.5, T' 0.6
//   L = 3: Q 0.046875 + 0.125 = 0.171875, N 0.5, T 0.671875, Q' 0.0859375,
//          T' 0.3359375
// At compartment 2: (0.125 X(1) + 4.875 X(2)) x 1/5; N and S in single
// precision.
double mean(double x1, double x2) { return (0.125 * x1 + 4.875 * x2) * (1.0 / 5.0); }

TEST(TimeSeries, EveryQuantityCodeAgainstTheState) {
    const CodeCase cases[] = {
        {"INTS", 3, 2, 0.0625},
        {"SWTR", 3, 2, 13.0},
        {"SWTR", 2, 2, 12.0},
        {"SNOP", 3, 2, 1.25},
        {"THET", 3, 2, 0.375},
        {"THET", 2, 2, 0.5},
        {"PRCP", 3, 2, 2.0},
        {"SNOF", 3, 2, 0.75},
        {"PRSN", 3, 2, 2.75},
        {"THRF", 3, 2, 1.75},
        {"INFL", 3, 2, 0.625 / 3},
        {"INFL", 5, 2, 0.0625},  // below the last compartment: the percolation
        {"RUNF", 3, 2, 0.3125},
        {"CEVP", 3, 2, 0.1875},
        {"SLET", 3, 2, 0.09375},
        {"TETD", 3, 2, 0.4375},
        {"TEMP", 3, 2, 15.5},
        {"TEMP", 2, 2, 14.5},
        {"ESLS", 3, 2, 0.15625},
        {"FPST", 3, 2, 0.09375},
        {"TPST", 3, 2, 0.671875},
        {"NPST", 3, 2, 0.5},
        {"QPST", 3, 2, 0.171875},
        {"TPSC", 3, 2, 0.3359375},
        {"NPSC", 3, 2, 0.25},
        {"QPSC", 3, 2, 0.0859375},
        {"SPST", 3, 2, 0.046875},
        {"SPSC", 3, 2, 0.125},
        {"TPST", 2, 2, mean(0.8125, 0.5 + 0.1)},
        {"NPST", 2, 2, sp(mean(0.25, 0.1))},
        {"QPST", 2, 2, mean(0.5625, 0.5)},
        {"TPSC", 2, 2, mean(0.40625, 0.5 + 0.1)},
        {"NPSC", 2, 2, sp(mean(0.125, 0.1))},
        {"QPSC", 2, 2, mean(0.28125, 0.5)},
        {"SPST", 2, 2, mean(0.0625, 0.25)},
        {"SPSC", 2, 2, (0.25 * 0.25 * 0.125 + 0.5 * 0.5 * 4.875) * (1.0 / (0.25 * 0.125 + 0.5 * 4.875))},
        {"TPAP", 3, 1, 0.875},  // crop 0.5 + soil 0.125 + 0.25
        {"TPAP", 3, 2, 2.5e-3},
        {"FPDL", 3, 2, 0.015625},
        {"WFLX", 3, 2, 0.375},
        {"DFLX", 3, 2, 0.125},
        {"PFLX", 3, 2, 0.5},
        {"AFLX", 3, 2, 0.375},
        {"PFLX", 2, 2, 1.5},
        {"DKFX", 3, 2, 0.75},
        {"DKFN", 3, 2, 0.625},
        {"DKFQ", 3, 2, 0.875},
        {"UFLX", 3, 2, 0.0625},
        {"RFLX", 3, 2, 1.0},
        {"EFLX", 3, 2, 0.5},
        {"TVOX", 3, 2, -0.75},  // the applied substance's, whatever the compound
        {"RZFX", 3, 2, 3.0},
        {"COFX", 3, 2, 5.0},
        {"TUPF", 3, 2, 7.0},
        {"TDKF", 3, 2, 2.0},
        {"TDKQ", 3, 2, 3.0},
        {"TDKN", 3, 2, 4.0},
        {"LEAC", 3, 2, 0.5 / 0.15625},  // water leaving compartment 3: 0.625 / 4
        {"LEAC", 2, 2, 1.5 / (0.625 / 3)},
        {"ABCD", 3, 2, 0.0},
        {"tpst", 3, 2, 0.0},
    };
    std::vector<Series> series;
    for (const CodeCase& k : cases) series.push_back({k.code, "TSER", k.compartment, k.compound, 0.0});
    PlotRun r("codes", series);
    code_state(*r.ctx);
    r.day(100, 4);  // steps of 1/4 day
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const CodeCase& k = cases[i];
        EXPECT_EQ(r.ctx->MISC.PLOT_VALUE(static_cast<int>(i) + 1), k.expected)
            << k.code << " at compartment " << k.compartment << ", compound " << k.compound;
    }
    // FRNKD served the compound of each series; the last one stays.
    EXPECT_EQ(r.ctx->PEST.CUR_COMPOUND, 2);
}

// The applied substance's vapour share: a H C with the Henry coefficient of
// the compartment (1e-3 at the reference temperature); 0.5 - 0.375 = 0.125
// of air at compartment 3.
TEST(TimeSeries, VapourShareOfTheAppliedSubstance) {
    PlotRun r("vapour", {{"QPST", "TSER", 3, 1, 0.0}, {"QPSC", "TSER", 3, 1, 0.0}});
    auto& c = *r.ctx;
    code_state(c);
    for (int L = 1; L <= 4; ++L) c.HYDR.SOIL_TEMPERATURE(L) = 20.0;
    c.MET.AIR_TEMP = 20.0;
    c.PEST.HENRY_TEMP(1) = 20.0;
    c.PEST.HENRY_Q10 = 2.0;
    c.PEST.HENRY_CONST(1, 1) = 1.0e-3 * ((20.0 + SP_273_15) * SP_8_3143);
    r.day(100, 4);  // steps of 1/4 day
    EXPECT_NEAR(c.MISC.PLOT_VALUE(1), 0.171875 + 0.125 * 1.0e-3 * 0.125, 1e-16);
    EXPECT_NEAR(c.MISC.PLOT_VALUE(2), 0.0859375 + 0.125 * 1.0e-3 * 0.125 / 2.0, 1e-16);
}

// The values the codes clip, and states that would divide by zero or read
// outside the arrays: each reports 0.
TEST(TimeSeries, ClippedValuesAndGuardsGiveZero) {
    const CodeCase cases[] = {
        {"TETD", 3, 2, 0.0},  // evapotranspiration -0.25
        {"NPST", 3, 2, 0.0},  // S -0.25 at compartment 3
        {"NPSC", 3, 2, 0.0},
        {"TPAP", 3, 2, 0.0},  // formation rate 1e-31
        {"TPAP", 3, 3, 0.0},  // negative formation rate
        {"LEAC", 4, 2, 0.0},  // no water leaving compartment 4
        {"TPSC", 4, 2, 0.0},  // compartment 4 without bulk density
        {"QPSC", 4, 2, 0.0},
        {"SPSC", 2, 2, 0.0},  // compartments 1 and 2 without water
        {"TPST", 0, 2, 0.0},  // compartment outside the column
        {"THET", 5, 2, 0.0},
        {"SWTR", 402, 2, 0.0},
        {"INFL", 6, 2, 0.0},
        {"LEAC", 5, 2, 0.0},
        {"TPST", 3, 0, 0.0},  // compound outside the table
        {"RZFX", 3, 10, 0.0},
        {"TPAP", 3, -1, 0.0},
        {"INTS", 3, 12, 0.0625},  // a whole-field quantity needs no compound
    };
    std::vector<Series> series;
    for (const CodeCase& k : cases) series.push_back({k.code, "TSER", k.compartment, k.compound, 0.0});
    PlotRun r("guards", series);
    auto& c = *r.ctx;
    code_state(c);
    c.HYDR.ET_SOIL_TOTAL = -0.25;
    c.PEST.SORBED_NEQ(2, 3) = -0.25;
    c.PEST.TOT_SOURCE(2) = 1.0e-31;
    c.PEST.TOT_SOURCE(3) = -1.0;
    c.HYDR.WATER_INFLOW(5) = 0.0;
    c.HYDR.BULK_DENSITY(4) = 0.0;
    c.PEST.DISP_FLUX(2, 4) = 1.0;
    c.HYDR.SOIL_WATER_CONTENT(1) = c.HYDR.SOIL_WATER_CONTENT(2) = 0.0;
    // Values beyond the column that a missing guard would report.
    c.HYDR.SOIL_WATER_CONTENT(5) = 0.3;
    c.HYDR.SOIL_WATER_STORAGE(402) = 1.0;
    c.HYDR.WATER_INFLOW(6) = 1.0;
    c.PEST.DISP_FLUX(2, 5) = 1.0;
    c.PEST.CUR_COMPOUND = 2;
    r.day(100, 4);  // steps of 1/4 day
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const CodeCase& k = cases[i];
        EXPECT_EQ(r.ctx->MISC.PLOT_VALUE(static_cast<int>(i) + 1), k.expected)
            << k.code << " at compartment " << k.compartment << ", compound " << k.compound;
    }
    // A compound outside the table is never made the current one.
    EXPECT_EQ(c.PEST.CUR_COMPOUND, 2);
}

}  // namespace
}  // namespace tarno
