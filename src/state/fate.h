// Working values of the fate routines that persist from one call to the next.
#pragma once
#include <string>

#include "io/arr.h"

namespace tarno {

struct FateWork {
    // SLPEST (transport step): step quantities, recomputed at every call.
    Arr<double, 1, 402> AIR_POROSITY{};    // end-of-step air-filled porosity, never negative
    Arr<double, 1, 402> GAS_DIFF_COEFF{};  // vapour diffusion coefficient in the soil air [cm2/d]
    double RUNOFF_FACTOR_TOP = 0;          // runoff extraction factor of compartment 1
    double VOLAT_RESISTANCE = 0;           // resistance of the surface boundary layer [d/cm]
    // SLPEST: per-compartment coefficients of the current compound, evaluated
    // once per call and read by every phase of the step.
    Arr<double, 1, 402> STEP_KD{};          // FRNKD at the start-of-step concentration
    Arr<double, 1, 402> STEP_SOIL_TEMP{};   // soil temperature queried
    Arr<double, 1, 402> STEP_HENRY{};       // HENRYK of the step
    Arr<double, 1, 402> STEP_TRANSFORM{};   // TRANSFORM: equilibrium-domain rate [1/d]
    Arr<double, 1, 402> STEP_SOURCE{};      // SOURCE [g/cm3/d]
    Arr<double, 1, 402> STEP_SOURCE_NEQ{};  // SOURC_NEQ [g/cm2/d]
    Arr<double, 1, 402> STEP_RO{};          // start-of-step capacity of the equilibrium domain (Ro)
    // SLPEST, TRANSFORM: the daily soil-temperature amplitude SOILTP gave with
    // STEP_SOIL_TEMP, queried once per compartment and call for every compound.
    Arr<double, 1, 402> STEP_SOIL_AMPL{};
    // SLPEST: moisture and temperature factor of each formation term (at most
    // three per product) per compartment, from the kinetic phase for the
    // formation in the equilibrium domain.
    Arr2<double, 1, 402, 1, 3> STEP_TERM_MOISTURE{};
    Arr2<double, 1, 402, 1, 3> STEP_TERM_TEMPERATURE{};

    // TILLAGE: the kinetic pool of every compound in the compartments the
    // tillage of the current step mixed, as the step found it before the
    // mixing emptied it, and the number of those compartments, 0 on a step
    // without tillage (the driver clears it with the step's other hand-over
    // quantities). The pesticide report starts a period on such a step from
    // this pool: the transport step's start pool is the emptied one.
    Arr2<double, 1, 9, 1, 402> POOL_BEFORE_TILLAGE{};
    int TILLED_COMPARTMENTS = 0;

    // TRDIAG: eliminated diagonal, multipliers and eliminated right-hand side
    // of the tridiagonal solve, overwritten by every call.
    Arr<double, 1, 402> TRDIAG_BETA{};
    Arr<double, 1, 402> TRDIAG_MULT{};
    Arr<double, 1, 402> TRDIAG_Y{};

    // PLPEST: the record of the crop-surface file, built in one buffer that
    // is reused from step to step.
    std::string crop_surface_record;
};

}  // namespace tarno
