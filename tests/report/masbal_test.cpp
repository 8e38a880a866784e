// Balance residuals: the water residual of a step, a hand-computed pesticide
// residual on a half-day step, and a step that conserves mass.
#include <gtest/gtest.h>

#include "report/report.h"
#include "state/context.h"

namespace tarno {
namespace {

// Three compartments of linear sorption (Kd 2 on equilibrium sites only,
// bulk density 1.5) without a Henry coefficient, water content 0.3 at the
// start and 0.35 at the end of the step.
std::unique_ptr<RunContext> column() {
    auto c = make_context();
    auto& H = c->HYDR;
    auto& P = c->PEST;
    H.NCOM2 = 3;
    const double dx[4] = {0, 0.1, 4.9, 5.0};
    for (int L = 1; L <= 3; ++L) {
        H.COMP_THICKNESS(L) = dx[L];
        H.SOIL_WATER_CONTENT_OLD(L) = 0.3;
        H.SOIL_WATER_CONTENT(L) = 0.35;
        H.POROSITY(L) = 0.5;
        H.BULK_DENSITY(L) = 1.5;
        H.FIELD_CAPACITY(L) = 0.2;
        H.WILTING_POINT(L) = 0.1;
        for (int ic = 1; ic <= 9; ++ic) {
            P.KD(ic, L) = 2.0;
            P.FREUNDLICH_EXP(ic, L) = 1.0;
            P.EQ_SITE_FRACTION(ic, L) = 1.0;
            P.CONC_SOLUTION(ic, L) = 1.0e-9;
        }
    }
    for (int ic = 1; ic <= 9; ++ic) P.FREUNDLICH_MIN_CONC(ic) = 1.0e-20;
    P.HENRY_Q10 = 1.0;
    c->MISC.TIME_STEP = 0.5;
    return c;
}

// Precipitation 1.0, runoff 0.25, percolation out of the bottom 0.25, ET
// 0.125 and a storage that grows by 3 x 0.125 = 0.375: the residual is 0
// exactly; with a percolation of 0.125 it is 0.125. A product's call leaves
// the water residual alone; the running sum adds each step's residual.
TEST(BalanceResiduals, WaterResidualOfAStep) {
    auto c = column();
    auto& H = c->HYDR;
    for (int L = 1; L <= 3; ++L) {
        H.COMP_THICKNESS(L) = 1.0;
        H.SOIL_WATER_CONTENT_OLD(L) = 0.25;
        H.SOIL_WATER_CONTENT(L) = 0.375;
    }
    c->MET.PRECIPITATION = 1.0;
    H.RUNOFF_DEPTH = 0.25;
    H.WATER_INFLOW(4) = 0.25;
    H.ET_EXTRACTION(1) = 0.125;
    c->PEST.CUR_COMPOUND = 1;
    MASBAL(*c);
    EXPECT_EQ(H.WATER_BALANCE_ERROR, 0.0);

    H.WATER_INFLOW(4) = 0.125;
    MASBAL(*c);
    EXPECT_EQ(H.WATER_BALANCE_ERROR, 0.125);
    EXPECT_EQ(H.WATER_BALANCE_ERROR_CUM, 0.125);

    // The snow pack and the canopy storage count as storages.
    H.SNOW_PACK_START = 0.5;
    H.SNOW_PACK = 0.25;
    H.CANOPY_STORAGE_START = 0.0625;
    H.CANOPY_STORAGE = 0.125;
    H.CANOPY_EVAPORATION = 0.0625;
    c->MET.SNOWFALL = 0.125;
    MASBAL(*c);
    EXPECT_EQ(H.WATER_BALANCE_ERROR, 0.125 + 0.125 + 0.25 - 0.0625 - 0.0625);
    EXPECT_EQ(H.WATER_BALANCE_ERROR_CUM, 0.125 + 0.375);

    c->PEST.CUR_COMPOUND = 2;
    H.WATER_INFLOW(4) = 5.0;
    MASBAL(*c);
    EXPECT_EQ(H.WATER_BALANCE_ERROR, 0.375);
    EXPECT_EQ(H.WATER_BALANCE_ERROR_CUM, 0.5);
}

// Product A1 on a half-day step in two compartments (dx 2 and 3, θo 0.25,
// θ 0.3, storage factor θ + Kd f ρ = 3.3):
//   start             -runoff 1e-10 - erosion 2e-10 - leaching 3e-10 = -6e-10
//   L = 1  T = 1.5 x 1e-10 + 3.3 x 1e-9 = 3.45e-9
//          (0.25 x 8e-9 - 3.45e-9) x 2 / 0.5 = -5.8e-9
//          -6e-10 - decay 4e-10 - uptake 1e-10 / 0.5 = -1.2e-9; + formation 5e-10
//          -> -6.5e-9
//   L = 2  T = 3.3 x 0.5e-9 = 1.65e-9
//          (0.25 x 4e-9 - 1.65e-9) x 3 / 0.5 = -3.9e-9
//          -6.5e-9 - decay 1e-10 = -6.6e-9; + formation 2e-10
//          -> -1.03e-8
TEST(BalanceResiduals, HandComputedProductResidualOnAHalfDayStep) {
    auto c = column();
    auto& H = c->HYDR;
    auto& P = c->PEST;
    H.NCOM2 = 2;
    H.COMP_THICKNESS(1) = 2.0;
    H.COMP_THICKNESS(2) = 3.0;
    for (int L = 1; L <= 2; ++L) {
        H.SOIL_WATER_CONTENT_OLD(L) = 0.25;
        H.SOIL_WATER_CONTENT(L) = 0.3;
    }
    P.CUR_COMPOUND = 2;
    P.CONC_TOTAL_PER_WATER(2, 1) = 8e-9;
    P.CONC_TOTAL_PER_WATER(2, 2) = 4e-9;
    P.CONC_SOLUTION_NEW(2, 1) = 1e-9;
    P.CONC_SOLUTION_NEW(2, 2) = 0.5e-9;
    P.SORBED_NEQ(2, 1) = 1e-10;
    P.RUNOFF_LOSS(2) = 1e-10;
    P.EROSION_LOSS(2) = 2e-10;
    P.ADV_FLUX(2, 2) = 3e-10;
    P.ADV_FLUX(2, 1) = 7e-10;   // inside the column: not a loss
    P.DISP_FLUX(2, 2) = 9e-10;  // the bottom row's dispersion is an exchange with the row above
    P.DEGR(2, 1) = 4e-10;
    P.DEGR(2, 2) = 1e-10;
    P.PLANT_UPTAKE(2, 1) = 1e-10;
    P.SOURCE_FLUX(2, 1) = 5e-10;
    P.SOURCE_FLUX(2, 2) = 2e-10;
    // The crop surface and the surface volatilisation belong to the applied
    // substance.
    P.FOLIAR_STORAGE_START(0) = 1e-8;
    P.VOLAT_FLUX(1) = -1e-9;
    H.WATER_BALANCE_ERROR = 7.0;
    P.PEST_BALANCE_ERROR_CUM(2) = 1e-9;

    MASBAL(*c);
    EXPECT_NEAR(P.PEST_BALANCE_ERROR, -1.03e-8, 1e-23);
    EXPECT_NEAR(P.PEST_BALANCE_ERROR_CUM(2), 1e-9 - 1.03e-8, 1e-23);
    EXPECT_EQ(P.PEST_BALANCE_ERROR_CUM(1), 0.0);
    EXPECT_EQ(H.WATER_BALANCE_ERROR, 7.0);
}

// The applied substance on a half-day step that conserves mass: 2e-9 g/cm2
// left the crop surface as wash-off and entered compartment 1 as the amount
// of the step; the column lost volatilisation and plant uptake (amounts of
// the step), runoff, erosion, leaching out of the bottom and decay (rates
// per day), and its end storage is what remains. The residual, a rate per
// day, is 0 within rounding; with the crop-surface terms taken as they are
// it would be wash-off - wash-off / Δt = -2e-9 per day.
TEST(BalanceResiduals, ConservingHalfDayStepWithWashOff) {
    auto c = column();
    auto& H = c->HYDR;
    auto& P = c->PEST;
    P.CUR_COMPOUND = 1;
    const double dt = 0.5;
    const double old_total[4] = {0, 6e-9, 5e-9, 2e-9};
    double start = 0.0;
    for (int L = 1; L <= 3; ++L) {
        P.CONC_TOTAL_PER_WATER(1, L) = old_total[L];
        start += 0.3 * old_total[L] * H.COMP_THICKNESS(L);
    }
    P.FOLIAR_STORAGE_START(0) = 1e-8;
    P.FOLIAR_STORAGE(0) = 7e-9;
    P.FOLIAR_DECAY_LOSS = 5e-10;
    P.FOLIAR_VOLATILISATION = 3e-10;
    P.FOLIAR_PENETRATION = 1e-10;
    P.FOLIAR_PHOTODEGRADATION = 1e-10;
    const double washoff = 2e-9;
    P.VOLAT_FLUX(1) = -1e-10;
    P.RUNOFF_LOSS(1) = 2e-10;
    P.EROSION_LOSS(1) = 1e-10;
    P.ADV_FLUX(1, 3) = 4e-10;
    P.DISP_FLUX(1, 3) = 3e-10;
    P.DEGR(1, 1) = 1e-10;
    P.DEGR(1, 2) = 2e-10;
    P.DEGR(1, 3) = 1e-10;
    P.PLANT_UPTAKE(1, 2) = 1e-10;
    const double end = start + washoff + P.VOLAT_FLUX(1) - dt * (2e-10 + 1e-10 + 4e-10 + 4e-10) - 1e-10;

    // End concentrations: compartments 2 and 3 chosen, compartment 1 holds
    // the rest (storage factor θ + Kd f ρ = 0.35 + 3 = 3.35).
    P.CONC_SOLUTION_NEW(1, 2) = 0.5e-9;
    P.CONC_SOLUTION_NEW(1, 3) = 0.2e-9;
    const double rest = end - 3.35 * 0.5e-9 * 4.9 - 3.35 * 0.2e-9 * 5.0;
    P.CONC_SOLUTION_NEW(1, 1) = rest / (3.35 * 0.1);
    ASSERT_GT(P.CONC_SOLUTION_NEW(1, 1), 0.0);

    MASBAL(*c);
    EXPECT_NEAR(P.PEST_BALANCE_ERROR, 0.0, 1e-23);
    EXPECT_NEAR(P.PEST_BALANCE_ERROR_CUM(1), 0.0, 1e-23);
}

}  // namespace
}  // namespace tarno
