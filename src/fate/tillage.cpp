// Tillage: TILLAGE mixes every compound evenly per cm over the compartments
// down to the tillage depth, moves the kinetic (non-equilibrium) pool into
// the equilibrium domain and re-solves every mixed compartment.
//
// The amount of a compound in the mixed layer is built from the current
// state: the solution concentration with its equilibrium storage (start-of-
// step water content and the Henry coefficient the re-solutions use) plus
// the kinetic pool. Built from the previous step's solver output instead, it
// would drop whatever an application or the deposition added earlier in the
// same step, and on the first step the whole initial state.
//
// The pool it empties is kept for the step (FateWork): a report period that
// begins on this step begins with the storage the step started from.
#include <algorithm>

#include "fate/fate.h"
#include "fate/resolve.h"
#include "fate/sorption.h"
#include "io/numeric.h"
#include "state/context.h"

namespace tarno {

void TILLAGE(RunContext& ctx) {
    auto& P = ctx.PEST;
    const auto& H = ctx.HYDR;
    const double depth = ctx.MISC.TILLAGE_DEPTH;
    if (counts_as_zero(depth) || !(depth > 0.0)) return;

    // Mixed layer: whole compartments down to the first whose bottom reaches
    // the tillage depth; a depth below the column mixes the whole column.
    const int ncom = std::clamp(H.NCOM2, 0, NCMPTS);
    double z = 0.0;
    int N = 0;
    while (N < ncom && z < depth) {
        ++N;
        z = z + H.COMP_THICKNESS(N);
    }
    if (N == 0) return;

    auto& F = ctx.fate;
    double M[NCOMPOUNDS + 1] = {};
    for (int L = 1; L <= N; ++L) {
        const double theta = H.SOIL_WATER_CONTENT_OLD(L);
        const double air = H.POROSITY(L) - theta;
        const double rho = H.BULK_DENSITY(L);
        const double dx = H.COMP_THICKNESS(L);
        for (int c = 1; c <= NCOMPOUNDS; ++c) {
            const double h = P.HENRY_OLD(c, L);
            const double kf = freundlich_coefficient(ctx, c, L);
            const double C = P.CONC_SOLUTION(c, L);
            M[c] = M[c] + ((h * air + theta) * C + kf * P.EQ_SITE_FRACTION(c, L) * C * rho) * dx +
                   rho * P.SORBED_NEQ(c, L) * dx;
            F.POOL_BEFORE_TILLAGE(c, L) = P.SORBED_NEQ(c, L);
        }
    }
    F.TILLED_COMPARTMENTS = N;
    // A mixing leaves the soil-temperature flag cleared, as a query of the
    // Henry coefficient within the step does.
    P.STORE_SOIL_TEMP_FLAG = 0;

    for (int c = 1; c <= NCOMPOUNDS; ++c) {
        for (int L = 1; L <= N; ++L) {
            P.CONC_TOTAL_PER_WATER(c, L) = M[c] / (z * H.SOIL_WATER_CONTENT_OLD(L));
            P.SORBED_NEQ(c, L) = 0.0;
            P.SORBED_NEQ_START(c, L) = 0.0;
            int ic = c, k = L;
            VERTEI3(ctx, ic, k);
        }
    }
}

}  // namespace tarno
