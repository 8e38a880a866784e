// Concentration profiles: the block in exact bytes (as gfortran printed the
// hand-computed values with the same layouts; that program is kept outside
// the repository), the day's last step, the
// compartments listed by the layer frequency, and a compartment without
// bulk density.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "io/numeric.h"
#include "report/report.h"
#include "report/report_fixture.h"
#include "state/context.h"

namespace tarno {
namespace {

using namespace tarno::testing;
namespace fs = std::filesystem;

// One compartment's sorption and water state; FRNKD gives kd / f with a
// Freundlich exponent of 1.
void set_compartment(RunContext& c, int ic, int L, double cn, double kd, double f, double theta, double rho,
                     double phi) {
    auto& P = c.PEST;
    auto& H = c.HYDR;
    P.CONC_SOLUTION_NEW(ic, L) = cn;
    P.CONC_SOLUTION(ic, L) = cn;
    P.KD(ic, L) = kd;
    P.FREUNDLICH_EXP(ic, L) = 1.0;
    P.EQ_SITE_FRACTION(ic, L) = f;
    H.SOIL_WATER_CONTENT(L) = theta;
    H.BULK_DENSITY(L) = rho;
    H.POROSITY(L) = phi;
}

struct ProfileRun {
    std::unique_ptr<RunContext> ctx = make_context();
    fs::path file;

    ProfileRun(const std::string& name, int ic) : file(scratch_dir(name) / "KONZ.TRN") {
        auto& c = *ctx;
        c.PEST.CUR_COMPOUND = ic;
        c.UNITS.CONC_UNIT = 30 + ic;
        c.files.open_replace(30 + ic, file.string());
        c.PEST.FREUNDLICH_MIN_CONC(ic) = 1.0e-20;
        c.PEST.DOC_FACTOR(ic) = 1.0;
        c.MISC.OUTPUT_LAYER_FREQ_3 = 1;
        c.MISC.DAY_OF_MONTH = 31;
        c.MISC.MONTH = 3;
        c.MISC.YEAR_INDEX = 7;
        c.MISC.TIME_STEP = 1.0;
        c.MISC.STEP_END_HOUR = 24;
    }
    void column(int n) {
        ctx->HYDR.NCOM2 = n;
        for (int L = 1; L <= n; ++L) {
            ctx->MISC.HORIZON_NUMBER(L) = L <= 2 ? 1 : 2;
            ctx->HYDR.COMP_THICKNESS(L) = L == 1 ? 0.1 : (L == 2 ? 4.9 : 5.0);
        }
    }
    std::string text() {
        ctx->files.close(ctx->UNITS.CONC_UNIT);
        return read_file(file);
    }
};

const std::string kHead =
    "1PESTICIDE CONCENTRATION PROFILE\n"
    "\n"
    " DATE (DAY-MONTH-YEAR)    31 MAR.,  7\n"
    "\n"
    "\n"
    " HORIZON     COMPARTMENT      TOTAL      ADSORBED   COMPLEXED  DISSOLVED  SOIL AIR\n"
    "                              (MG/KG)    (MG/KG)    (MG/L)     (MG/L)     (MG/L)\n"
    " -------------------------------------------------------------------------\n"
    "\n"
    "\n";

// A product without DOC at Cn 1e-9, theta 0.3, Kd 2, f 1, rho 1.5, phi 0.45:
// dissolved 1e-3 mg/L, adsorbed 2e-3 mg/kg, total (2e-3 x 1.5 + 1e-3 x 0.3)
// / 1.5 = 2.2e-3 mg/kg, no vapour. A day of two steps writes its block after
// the second only.
TEST(ConcentrationProfile, ProductBlockOnTheDaysLastStep) {
    ProfileRun r("product", 2);
    r.column(4);
    for (int L = 1; L <= 4; ++L) set_compartment(*r.ctx, 2, L, 0.0, 2.0, 1.0, 0.3, 1.5, 0.45);
    set_compartment(*r.ctx, 2, 4, 1.0e-9, 2.0, 1.0, 0.3, 1.5, 0.45);
    r.ctx->MISC.OUTPUT_LAYER_FREQ_3 = 3;  // compartments 1 and 4
    r.ctx->MISC.TIME_STEP = 0.5;
    r.ctx->MISC.STEP_END_HOUR = 12;
    OUTCNC(*r.ctx);
    r.ctx->MISC.STEP_END_HOUR = 24;
    OUTCNC(*r.ctx);
    EXPECT_EQ(r.text(), kHead +
                            "   1            1              0.000      0.000      0.000      0.000      0.000    \n"
                            "   2            4             0.2200E-02 0.2000E-02  0.000     0.1000E-02  0.000    \n");
}

// The applied substance with DOC complexation and a soil-air share, at Cn
// 2e-8, theta 0.25, rho 1.25, phi 0.5, Kd 0.5 on a site fraction 0.8 (FRNKD
// 0.625), DOC 0.02 x constant 25 (factor 1.5) and a Henry coefficient of
// 1e-3 at 20 degrees: dissolved 0.01333, complexed 0.006667, adsorbed 0.01,
// soil air 2e-5, total 0.014 mg/kg. Compartment 1 holds nothing.
TEST(ConcentrationProfile, SubstanceWithComplexationAndVapour) {
    ProfileRun r("substance", 1);
    r.column(4);
    auto& c = *r.ctx;
    for (int L = 1; L <= 4; ++L) {
        set_compartment(c, 1, L, 0.0, 0.5, 0.8, 0.25, 1.25, 0.5);
        c.HYDR.SOIL_TEMPERATURE(L) = 20.0;
    }
    set_compartment(c, 1, 3, 2.0e-8, 0.5, 0.8, 0.25, 1.25, 0.5);
    c.PEST.DOC_SOIL_WATER = 0.02;
    c.PEST.DOC_EQ_CONST(1) = 25.0;
    c.PEST.DOC_FACTOR(1) = 1.5;
    // Henry coefficient: constant / ((T + 273.15) x 8.3143) at the reference temperature.
    c.MET.AIR_TEMP = 20.0;
    c.PEST.HENRY_TEMP(1) = 20.0;
    c.PEST.HENRY_Q10 = 2.0;
    c.PEST.HENRY_CONST(1, 1) = 1.0e-3 * ((20.0 + SP_273_15) * SP_8_3143);
    c.HYDR.WILTING_POINT(1) = 0.1;
    c.HYDR.FIELD_CAPACITY(1) = 0.3;
    c.MISC.OUTPUT_LAYER_FREQ_3 = 2;  // compartments 1 and 3
    OUTCNC(c);
    EXPECT_EQ(r.text(), kHead +
                            "   1            1              0.000      0.000      0.000      0.000      0.000    \n"
                            "   2            3             0.1400E-01 0.1000E-01 0.6667E-02 0.1333E-01 0.2000E-04\n");
}

// Rows 1, 1 + F, 1 + 2F, ... up to the last compartment, (N + F - 1) / F of
// them: a negative frequency lists none; 0 lists every compartment instead
// of looping for ever.
TEST(ConcentrationProfile, CompartmentsByLayerFrequency) {
    struct Case {
        int freq, n;
        std::vector<int> rows;
    };
    const Case cases[] = {
        {3, 10, {1, 4, 7, 10}}, {4, 10, {1, 5, 9}}, {1, 3, {1, 2, 3}},
        {20, 10, {1}},          {0, 3, {1, 2, 3}},  {-2, 3, {}}, {-1, 1, {}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE("frequency " + std::to_string(k.freq) + ", " + std::to_string(k.n) + " compartments");
        ProfileRun r("frequency", 2);
        r.column(k.n);
        for (int L = 1; L <= k.n; ++L) set_compartment(*r.ctx, 2, L, 1.0e-9, 1.0, 1.0, 0.3, 1.5, 0.45);
        r.ctx->MISC.OUTPUT_LAYER_FREQ_3 = k.freq;
        OUTCNC(*r.ctx);
        const auto lines = lines_of(r.text());
        std::vector<int> rows;
        for (std::size_t i = 10; i < lines.size(); ++i) rows.push_back(std::stoi(lines[i].substr(9, 8)));
        EXPECT_EQ(rows, k.rows);
    }
}

// No block on a step that does not end the day, however the day is cut.
TEST(ConcentrationProfile, NothingBeforeTheDaysEnd) {
    const std::pair<double, int> steps[] = {{1.0 / 24.0, 1}, {1.0 / 24.0, 23}, {0.5, 12}, {1.0 / 3.0, 16}};
    for (const auto& [step, hour] : steps) {
        ProfileRun r("not yet", 2);
        r.column(3);
        r.ctx->MISC.TIME_STEP = step;
        r.ctx->MISC.STEP_END_HOUR = hour;
        OUTCNC(*r.ctx);
        EXPECT_EQ(r.text(), "") << "step " << step << " hour " << hour;
    }
}

// A compartment without bulk density prints a total of 0 instead of an
// infinite value; its other columns are as usual.
TEST(ConcentrationProfile, ZeroBulkDensityGivesTotalZero) {
    ProfileRun r("no soil", 2);
    r.column(2);
    set_compartment(*r.ctx, 2, 1, 0.0, 2.0, 1.0, 0.3, 1.5, 0.45);
    set_compartment(*r.ctx, 2, 2, 1.0e-9, 2.0, 1.0, 0.3, 0.0, 0.45);
    OUTCNC(*r.ctx);
    EXPECT_TRUE(has_line(r.text(),
                         "   1            2              0.000     0.2000E-02  0.000     0.1000E-02  0.000    "));
}

// COMPLEXED and SOIL AIR are single-precision values and print as gfortran
// prints a REAL: 0.99995 rounded to single precision (0.99994999170...)
// lies on the G10.4 bound of that kind and prints " 1.000", where the same
// value in double precision prints "0.9999". Expected bytes from gfortran.
TEST(ConcentrationProfile, SinglePrecisionColumnsUseTheSinglePrecisionGRule) {
    ProfileRun r("single G", 2);
    r.column(1);
    set_compartment(*r.ctx, 2, 1, 0.99995e-6, 0.0, 1.0, 0.3, 1.5, 0.45);
    r.ctx->PEST.DOC_SOIL_WATER = 1.0;
    r.ctx->PEST.DOC_EQ_CONST(2) = 1.0;
    OUTCNC(*r.ctx);
    EXPECT_TRUE(has_line(r.text(),
                         "   1            1             0.4000      0.000      1.000      1.000      0.000    "));
}

}  // namespace
}  // namespace tarno
