#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "fate/fate.h"
#include "scratch.h"
#include "state/context.h"

namespace tarno {
namespace {

// A crop residue of 1.0E-5 g/cm2 (1 kg/ha), 60 % well and 40 % poorly
// exposed, crop row 1 with relative rates 0.5; every process off until a
// test sets its rate; 20 deg C on the leaves at the reference temperature
// of the vapour pressure; the crop-surface file open on its channel.
struct Canopy {
    tarno::testing::TempDir dir{"tarno-plpest"};
    std::unique_ptr<RunContext> ctx = make_context();

    Canopy() {
        auto& P = ctx->PEST;
        P.FOLIAR_STORAGE(0) = 1.0e-5;
        P.FOLIAR_STORAGE(1) = 0.6e-5;
        P.FOLIAR_STORAGE(2) = 0.4e-5;
        P.FOLIAR_DECAY_RATE = 0.0;
        P.WASHOFF_COEFF = 0.0;
        P.IRRADIATION_REF = 500.0;
        P.LAMINAR_LAYER = 0.03;
        P.HENRY_TEMP(1) = 20.0;
        P.MOLAR_MASS(1) = 300.0;
        P.DIFF_COEFF_AIR = 5000.0;
        P.ENTHALPY_VOLAT = 95000.0;
        ctx->MET.TEMP_HAUDE = 20.0;
        ctx->CROP.CURRENT_CROP = 1;
        ctx->CROP.REL_WASHOFF_POOR(1) = 0.5;
        ctx->CROP.REL_PHOTODEG_POOR(1) = 0.5;
        ctx->CROP.REL_VOLATILISATION_POOR(1) = 0.5;
        ctx->CROP.REL_PENETRATION_POOR(1) = 0.5;
        ctx->MISC.TIME_STEP = 1.0;
        ctx->MISC.STEP_END_HOUR = 24;
        ctx->files.open_replace(100, (dir / "PLNTPEST.trn").string());
    }
    std::string file() {
        ctx->files.close(100);
        return tarno::testing::read_file(dir / "PLNTPEST.trn");
    }
    // Start residue = end residue + the step's losses.
    double residual() const {
        const auto& P = ctx->PEST;
        return P.FOLIAR_STORAGE_START(0) - (P.FOLIAR_STORAGE(0) + P.FOLIAR_DECAY_LOSS + P.FOLIAR_VOLATILISATION +
                                            P.FOLIAR_PENETRATION + P.FOLIAR_PHOTODEGRADATION + P.SOIL_INPUT_TODAY);
    }
};

TEST(Plpest, DecayAloneIsExponentialWhateverTheSubStepping) {
    for (double step : {1.0, 0.25, 1.0 / 24.0}) {
        SCOPED_TRACE(step);
        Canopy c;
        c.ctx->PEST.FOLIAR_DECAY_RATE = 0.3;
        c.ctx->MISC.TIME_STEP = step;
        PLPEST(*c.ctx);
        const double expected = 1.0e-5 * std::exp(-step * 0.3);
        EXPECT_NEAR(c.ctx->PEST.FOLIAR_STORAGE(0), expected, 1e-14 * expected);
        EXPECT_NEAR(c.ctx->PEST.FOLIAR_DECAY_LOSS, 1.0e-5 - expected, 1e-19);
        EXPECT_EQ(c.ctx->PEST.FOLIAR_STORAGE_START(0), 1.0e-5);
    }
}

TEST(Plpest, VolatilisationFromASaturatedLeafSurface) {
    // At the reference temperature: Fv = 300 x 1.0E-5 / (293.15 x 8.3143) x
    // 1.0E-6 x 5000 / 0.03 = 2.0514E-7 g/cm2/d per kg/ha of residue; the
    // whole residue well exposed, so 40 sub-steps take 1 - (1 - 5.1285E-4)^40
    // of 1.0E-5.
    Canopy c;
    auto& P = c.ctx->PEST;
    P.FOLIAR_STORAGE(1) = 1.0e-5;
    P.FOLIAR_STORAGE(2) = 0.0;
    P.VAPOUR_PRESSURE(1) = 1.0e-5;
    PLPEST(*c.ctx);
    EXPECT_NEAR(P.FOLIAR_VOLATILISATION, 2.031036462829624e-07, 1e-19);
    EXPECT_NEAR(P.FOLIAR_STORAGE(0), 9.796896353717039e-06, 1e-18);

    // Warmer leaves: the vapour pressure rises by Clausius-Clapeyron (3.6 times
    // at 30 deg C) and the diffusion coefficient a little.
    Canopy w;
    w.ctx->PEST.FOLIAR_STORAGE(1) = 1.0e-5;
    w.ctx->PEST.FOLIAR_STORAGE(2) = 0.0;
    w.ctx->PEST.VAPOUR_PRESSURE(1) = 1.0e-5;
    w.ctx->MET.TEMP_HAUDE = 30.0;
    PLPEST(*w.ctx);
    EXPECT_GT(w.ctx->PEST.FOLIAR_VOLATILISATION, 3.5 * P.FOLIAR_VOLATILISATION);
}

TEST(Plpest, EveryStepBalancesAndLossesNeverExceedTheResidue) {
    struct Case {
        const char* name;
        double vapour_pressure;
        double throughfall;
    } cases[] = {
        {"ordinary", 1.0e-5, 1.0},
        {"no throughfall", 1.0e-5, 0.0},
        // Volatilisation alone would take 50 times the residue in a sub-step.
        {"high vapour pressure", 1.0, 1.0},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        Canopy c;
        auto& P = c.ctx->PEST;
        P.FOLIAR_DECAY_RATE = 0.1;
        P.WASHOFF_COEFF = 0.2;
        P.PHOTODEG_RATE_REF = 0.4;
        P.PENETRATION_RATE = 0.3;
        P.VAPOUR_PRESSURE(1) = k.vapour_pressure;
        c.ctx->MET.RADIATION = 250.0;
        c.ctx->MET.PRECIPITATION = 2.0;
        c.ctx->MET.THROUGHFALL = k.throughfall;
        PLPEST(*c.ctx);
        EXPECT_NEAR(c.residual(), 0.0, 1e-20);
        EXPECT_GE(P.FOLIAR_STORAGE(0), 0.0);
        EXPECT_LE(P.SOIL_INPUT_TODAY, 1.0e-5);
        if (k.throughfall == 0.0) {
            EXPECT_EQ(P.SOIL_INPUT_TODAY, 0.0);
        } else {
            EXPECT_GT(P.SOIL_INPUT_TODAY, 0.0);
        }
        EXPECT_GT(P.FOLIAR_PHOTODEGRADATION, 0.0);
        EXPECT_GT(P.FOLIAR_PENETRATION, 0.0);
    }
}

TEST(Plpest, WithoutACropRowThePoorlyExposedClassTakesTheDefaultRates) {
    // A run without crop periods has no current crop row: the relative rates
    // are the crop table's default 0.2 (single precision).
    auto run = [](int crop, double rel) {
        Canopy c;
        auto& P = c.ctx->PEST;
        P.WASHOFF_COEFF = 0.2;
        P.PHOTODEG_RATE_REF = 0.4;
        P.PENETRATION_RATE = 0.3;
        P.VAPOUR_PRESSURE(1) = 1.0e-5;
        c.ctx->MET.RADIATION = 250.0;
        c.ctx->MET.PRECIPITATION = 2.0;
        c.ctx->MET.THROUGHFALL = 1.0;
        c.ctx->CROP.CURRENT_CROP = crop;
        c.ctx->CROP.REL_WASHOFF_POOR(1) = rel;
        c.ctx->CROP.REL_PHOTODEG_POOR(1) = rel;
        c.ctx->CROP.REL_VOLATILISATION_POOR(1) = rel;
        c.ctx->CROP.REL_PENETRATION_POOR(1) = rel;
        PLPEST(*c.ctx);
        return c.ctx->PEST.FOLIAR_STORAGE(2);
    };
    const double no_row = run(0, 0.9);
    EXPECT_EQ(no_row, run(1, static_cast<double>(0.2f)));
    EXPECT_NE(no_row, run(1, 0.5));
}

TEST(Plpest, WritesOneRecordPerCall) {
    // Record (3I2,I3,5G16.3), strings printed by a gfortran program (kept
    // outside the repository) running the same sub-steps: residue 1.0E-6
    // all well exposed, penetration 0.5/d and
    // wash-off 0.1/cm of 1 cm of rain give residue 5.463E-7, penetration
    // 3.781E-7 and wash-off 7.561E-8; a year index of 100 overflows its I2
    // field. Then an empty canopy: a record of zeros.
    Canopy c;
    auto& P = c.ctx->PEST;
    auto& M = c.ctx->MISC;
    P.FOLIAR_STORAGE(0) = 1.0e-6;
    P.FOLIAR_STORAGE(1) = 1.0e-6;
    P.FOLIAR_STORAGE(2) = 0.0;
    P.PENETRATION_RATE = 0.5;
    P.WASHOFF_COEFF = 0.1;
    c.ctx->MET.PRECIPITATION = 1.0;
    c.ctx->MET.THROUGHFALL = 1.0;
    M.DAY_OF_MONTH = 31;
    M.MONTH = 12;
    M.YEAR_INDEX = 100;
    PLPEST(*c.ctx);
    EXPECT_NEAR(P.FOLIAR_STORAGE(0), 5.46322667101074560e-07, 1e-20);
    EXPECT_NEAR(P.FOLIAR_PENETRATION, 3.78064444082437864e-07, 1e-20);
    EXPECT_NEAR(P.SOIL_INPUT_TODAY, 7.56128888164875570e-08, 1e-20);

    P.FOLIAR_STORAGE.fill(0.0);
    M.DAY_OF_MONTH = 1;
    M.MONTH = 5;
    M.YEAR_INDEX = 7;
    M.STEP_END_HOUR = 6;
    M.TIME_STEP = 0.25;
    PLPEST(*c.ctx);
    EXPECT_EQ(c.file(),
              "3112** 24       0.546E-06        0.00           0.378E-06       0.756E-07        0.00    \n"
              " 1 5 7  6        0.00            0.00            0.00            0.00            0.00    \n");
}

}  // namespace
}  // namespace tarno
