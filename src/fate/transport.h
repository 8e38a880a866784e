// The transport step SLPEST (declared in fate/fate.h): one compound, the one
// in CUR_COMPOUND, through one time step of the whole column, in three phases.
//
//   1. Start of the step: soil-air diffusion coefficients, the runoff factor
//      of compartment 1, the macropore bypass (moves solute from compartments
//      1 and 2 straight to 3 and deeper), the dispersion coefficients, and the
//      kinetic-sorption sub-step, which takes CONC_SOLUTION to CONC_AFTER_NEQ
//      and the kinetic pool SORBED_NEQ to its end-of-step value. What the
//      precursors' kinetic domain forms joins the kinetic pool, or, where the
//      compound has no kinetic sites, CONC_AFTER_NEQ.
//   2. The implicit balance of every compartment (advection, dispersion and
//      vapour diffusion, volatilisation, transformation, uptake, runoff,
//      erosion, formation, wash-off) solved by TRDIAG into CONC_SOLUTION_NEW.
//   3. Fluxes, losses and profile totals for the balance, the reports and the
//      time series.
//
// What phase 3 leaves, and in which unit, is the contract with the reports:
//   rates per day   DISP_FLUX, ADV_FLUX, SOURCE_FLUX, EQ_DEGR, NEQ_DEGR, DEGR,
//                   RUNOFF_LOSS1/2, RUNOFF_LOSS, EROSION_LOSS, ROOT_ZONE_FLUX,
//                   CORE_FLUX and the TOT_ sums of the rates;
//   step amounts    VOLAT_FLUX (applied substance only), PLANT_UPTAKE,
//                   TOT_PLANT_UPTAKE, SURF_INPUT.
// The step quantities of phase 1 and the per-compartment coefficients of the
// step live in FateWork; nothing of them carries over to the next call.
// SOILTP and HENRYK are only queried: the stored soil temperatures do not move.
#pragma once

namespace tarno {
struct RunContext;

// Solution concentration and kinetic pool after the kinetic-sorption
// sub-step of one compartment.
struct KineticState {
    double conc;    // C*, g/cm3 water
    double sorbed;  // S, g/g soil
    // false: the equilibrium domain has no positive capacity (water above the
    // porosity with a large Henry coefficient) while the compartment holds
    // substance; conc and sorbed are then left as they came in.
    bool sound = true;
};

// Exact solution over dt of the exchange between the equilibrium domain and
// the kinetic sites (desorption rate kd > 0) with first-order transformation
// kn in the kinetic pool. kd_total is the total sorption coefficient, f the
// equilibrium share of the sites, rho the bulk density, theta_o the
// start-of-step water content, air_henry the start-of-step soil air's share
// of the equilibrium domain, (porosity - theta_o) x the Henry coefficient of
// the previous step. The equilibrium domain holds theta_o x R_eq x C, the
// amount by which the rest of the step measures it, so that
// theta_o x R_eq x C + rho x S is kept where kn = 0.
KineticState kinetic_substep(double c0, double s0, double kd_total, double f, double rho, double theta_o,
                             double air_henry, double kd, double kn, double dt);

}  // namespace tarno
