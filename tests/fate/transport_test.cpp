#include <gtest/gtest.h>

#include <cmath>

#include "fate/fate.h"
#include "fate/transport.h"
#include "fate/transport_fixture.h"
#include "io/stop.h"
#include "state/context.h"
#include "water/echo_file.h"

namespace tarno {
namespace {

using test::end_amount;
using test::mass_residual;
using test::next_step;
using test::set_start;
using test::start_amount;
using test::transport_column;
using test::uniform_column;

// Compound 2 (a product: no gas phase) in every test unless it says otherwise.
constexpr int kProduct = 2;

void expect_rel(double actual, double expected, double tol, const char* what) {
    EXPECT_NEAR(actual, expected, tol * std::fabs(expected)) << what;
}

// First-order transformation of compound c along pathway 1 at rate k in every
// compartment, at the reference temperature (factor 1) and moisture factor 1.
void decay(RunContext& ctx, int c, double k) {
    ctx.PEST.TRANSF_Q10(c, 1) = 2.2;
    ctx.PEST.TRANSF_TEMP(c, 1) = 20.0;
    for (int K = 1; K <= ctx.HYDR.NCOM2; ++K) ctx.PEST.TRANSF_RATE(c, 1, K) = k;
}

TEST(KineticSubstep, ExchangeWithTheKineticSites) {
    // Kd 1.5, f 2/3, rho 1.5, theta_o 0.3, kd 0.05, dt 1, C0 1e-6, S0 0, no
    // transformation: R_eq = 1 + 1.5*1.5*(2/3)/0.3 = 6, R_tot = 8.5,
    // a = 1.5*0.05/(0.3*6), b = 8.5*0.05/6, eigenvalues 0 and -b.
    const KineticState s = kinetic_substep(1.0e-6, 0.0, 1.5, 2.0 / 3.0, 1.5, 0.3, 0.0, 0.05, 0.0, 1.0);
    expect_rel(s.conc, 9.79887396680579e-07, 1e-14, "C*");
    expect_rel(s.sorbed, 2.4135123983304885e-08, 1e-13, "S");
    // theta_o * R_eq * C + rho * S is conserved.
    EXPECT_NEAR(0.3 * 6.0 * s.conc + 1.5 * s.sorbed, 0.3 * 6.0 * 1.0e-6, 1e-20);

    // With transformation in the kinetic pool the total only falls, and a
    // pool that starts full gives back to the solution.
    const KineticState d = kinetic_substep(1.0e-6, 2.0e-6, 1.5, 2.0 / 3.0, 1.5, 0.3, 0.0, 0.05, 0.1, 1.0);
    EXPECT_LT(0.3 * 6.0 * d.conc + 1.5 * d.sorbed, 0.3 * 6.0 * 1.0e-6 + 1.5 * 2.0e-6);
    EXPECT_GT(d.conc, 1.0e-6);
}

TEST(KineticSubstep, TheSoilAirBelongsToTheEquilibriumDomain) {
    // The same exchange with soil air: porosity 0.4 at theta_o 0.3 and a
    // Henry coefficient of 6, (0.4 - 0.3) * 6 = 0.6: R_eq = 1 + (1.5 + 0.6) /
    // 0.3 = 8 and R_tot = 1 + (2.25 + 0.6) / 0.3 = 10.5, so a = 1.5 * 0.05 /
    // 2.4 = 0.03125 and b = 10.5 * 0.05 / 8 = 0.065625: eigenvalues 0 and -b,
    //   C* = C0 (kd + (b - kd) e^-b) / b = 1e-6 (0.05 + 0.015625 e^-0.065625) / 0.065625,
    //   S = C0 Kd (1 - f) kd (1 - e^-b) / b.
    // The capacity theta_o R_eq = 2.4 is the one the step's old storage
    // takes, theta_o + Kd f rho + (porosity - theta_o) H.
    const double e = std::exp(-0.065625);
    const KineticState s = kinetic_substep(1.0e-6, 0.0, 1.5, 2.0 / 3.0, 1.5, 0.3, 0.6, 0.05, 0.0, 1.0);
    expect_rel(s.conc, 1.0e-6 * (0.05 + 0.015625 * e) / 0.065625, 1e-14, "C*");
    expect_rel(s.sorbed, 1.0e-6 * 0.5 * 0.05 * (1.0 - e) / 0.065625, 1e-13, "S");
    EXPECT_NEAR(2.4 * s.conc + 1.5 * s.sorbed, 2.4 * 1.0e-6, 1e-21);
    // A pool that gives back: what leaves the sites stays in the domain.
    const KineticState g = kinetic_substep(1.0e-6, 2.0e-6, 1.5, 2.0 / 3.0, 1.5, 0.3, 0.6, 0.05, 0.0, 0.25);
    EXPECT_NEAR(2.4 * g.conc + 1.5 * g.sorbed, 2.4 * 1.0e-6 + 1.5 * 2.0e-6, 1e-20);

    // Water above the porosity with a large Henry coefficient: no positive
    // capacity. Nothing to exchange passes; substance is not sound.
    const double air_henry = (0.25 - 0.3) * 100.0;
    const KineticState empty = kinetic_substep(0.0, 0.0, 1.5, 2.0 / 3.0, 1.5, 0.3, air_henry, 0.05, 0.0, 1.0);
    EXPECT_TRUE(empty.sound);
    EXPECT_EQ(empty.conc, 0.0);
    EXPECT_EQ(empty.sorbed, 0.0);
    for (const auto& [c0, s0] : {std::pair{1.0e-6, 0.0}, std::pair{0.0, 1.0e-7}}) {
        const KineticState held = kinetic_substep(c0, s0, 1.5, 2.0 / 3.0, 1.5, 0.3, air_henry, 0.05, 0.0, 1.0);
        EXPECT_FALSE(held.sound) << c0 << " " << s0;
    }
}

TEST(Transport, HandComputedFourCompartmentStep) {
    // dx 1, 2, 2, 1 cm; theta 0.25 = porosity; Kd 0.2 with rho 1.5, so
    // R = Ro = 0.55; v 4 cm/d (q = 1 cm/d); D 2 cm2/d (theta D = 0.5);
    // dt 0.5 d; C0 = 4, 3, 2, 1 (x 1e-6).
    //   row 1: d1 = 1 * 0.5 * 3 = 1.5;  B = 0.55 + 0.5 (1 + 0.5/1.5) = 1.21666..,
    //          C = -0.5 * 0.5/1.5 = -1/6
    //   row 2: d- = 0.5*2*3 = 3, d+ = 0.5*2*4 = 4;  A = -0.5 (0.5/3 + 1/2) = -1/3,
    //          B = 0.55 + 0.5 (1/6 + 1/8 + 1/2) = 0.55 + 19/48, C = -0.5*0.5/4 = -1/16
    //   row 3: d- = 4, d+ = 3;  A = -0.5 (1/8 + 1/2) = -5/16, B = 0.55 + 19/48, C = -1/12
    //   row 4: d- = 0.5*1*3 = 1.5 (the face it shares with row 3);
    //          A = -0.5 (0.5/1.5 + 1) = -2/3, B = 0.55 + 0.5 (0.5/1.5 + 1) = 0.55 + 2/3
    //   right-hand sides 0.55 * C0.
    // Solved in exact fractions: Cn = 2.171821322151297, 2.654295651704469,
    // 2.18529381098738, 1.6494760608150028 (x 1e-6).
    auto ctx = transport_column({1.0, 2.0, 2.0, 1.0});
    auto& P = ctx->PEST;
    auto& W = ctx->HYDR;
    ctx->MISC.TIME_STEP = 0.5;
    const double c0[] = {4.0e-6, 3.0e-6, 2.0e-6, 1.0e-6};
    for (int K = 1; K <= 4; ++K) {
        W.SOIL_WATER_CONTENT(K) = W.SOIL_WATER_CONTENT_OLD(K) = W.POROSITY(K) = 0.25;
        W.SOIL_WATER_STORAGE(K) = 0.25 * W.COMP_THICKNESS(K);
        W.PORE_WATER_VELOCITY(K) = 4.0;
        P.DISPERSION_COEFF(K) = 2.0;
        P.KD(kProduct, K) = 0.2;
        set_start(*ctx, kProduct, K, c0[K - 1]);
    }
    const double before = start_amount(*ctx, kProduct);
    P.CUR_COMPOUND = kProduct;
    SLPEST(*ctx);

    struct Row {
        double A, B, C, D, Cn;
    };
    const Row rows[] = {
        {0.0, 0.55 + 2.0 / 3.0, -1.0 / 6.0, 0.55 * 4.0e-6, 2.171821322151297e-6},
        {-1.0 / 3.0, 0.55 + 19.0 / 48.0, -1.0 / 16.0, 0.55 * 3.0e-6, 2.654295651704469e-6},
        {-5.0 / 16.0, 0.55 + 19.0 / 48.0, -1.0 / 12.0, 0.55 * 2.0e-6, 2.18529381098738e-6},
        {-2.0 / 3.0, 0.55 + 2.0 / 3.0, 0.0, 0.55 * 1.0e-6, 1.6494760608150028e-6},
    };
    for (int K = 1; K <= 4; ++K) {
        const Row& r = rows[K - 1];
        SCOPED_TRACE(K);
        EXPECT_NEAR(P.TRIDIAG_SUBDIAG(K), r.A, 1e-15);
        EXPECT_NEAR(P.TRIDIAG_DIAG(K), r.B, 1e-15);
        EXPECT_NEAR(P.TRIDIAG_SUPERDIAG(K), r.C, 1e-15);
        expect_rel(P.TRIDIAG_RHS(K), r.D, 1e-15, "D");
        expect_rel(P.CONC_SOLUTION_NEW(kProduct, K), r.Cn, 1e-14, "Cn");
    }
    const double cn1 = rows[0].Cn, cn2 = rows[1].Cn, cn3 = rows[2].Cn, cn4 = rows[3].Cn;
    // Fluxes per day: water part of each face's dispersion over the mean
    // distance of the two centres; advection with the water of the upper side.
    expect_rel(P.DISP_FLUX(kProduct, 1), (0.5 * cn1 - 0.5 * cn2) / 1.5, 1e-14, "disp 1");
    expect_rel(P.DISP_FLUX(kProduct, 3), (0.5 * cn3 - 0.5 * cn4) / 1.5, 1e-14, "disp 3");
    EXPECT_EQ(P.DISP_FLUX(kProduct, 4), 0.0);
    expect_rel(P.ADV_FLUX(kProduct, 2), cn2, 1e-15, "adv 2");
    expect_rel(P.ADV_FLUX(kProduct, 4), cn4, 1e-15, "adv 4");
    // Leaving the column by advection only, also with dispersion in row 4.
    EXPECT_EQ(P.CORE_FLUX(kProduct), P.ADV_FLUX(kProduct, 4));
    expect_rel(P.ROOT_ZONE_FLUX(kProduct), cn2 + (0.5 * cn2 - 0.5 * cn3) / 2.0, 1e-14, "root zone");
    // The column keeps what did not leave through the bottom.
    EXPECT_NEAR(end_amount(*ctx, kProduct) + 0.5 * cn4, before, 1e-14 * before);
    EXPECT_NEAR(mass_residual(*ctx, kProduct, before), 0.0, 1e-14 * before);
}

TEST(Transport, SuperDiagonalReadsLeftToRightUnlessWaterFlowsUp) {
    // dx 2, 3, 3 cm; theta 0.3, D 1.3 (Q = 0.39); a third of a day. Row 1:
    // delta = 2 x 0.5 x 5 = 5; row 2: delta+ = 0.5 x 3 x 6 = 9. Downwards
    // C = (-dt x Q) / delta, which differs in the last bit from
    // -dt x (Q / delta) for these values; with water flowing up from 2 into
    // 1 (q = -0.3 cm/d) row 1 holds -dt x (Q / delta + 0.3 / 2).
    const double dt = 1.0 / 3.0, Q = 0.3 * 1.3;
    ASSERT_NE(-dt * Q / 5.0, -dt * (Q / 5.0));
    ASSERT_NE(-dt * Q / 9.0, -dt * (Q / 9.0));
    for (const double v1 : {1.0, -1.0}) {
        SCOPED_TRACE(v1);
        auto ctx = transport_column({2.0, 3.0, 3.0});
        ctx->MISC.TIME_STEP = dt;
        for (int K = 1; K <= 3; ++K) {
            ctx->PEST.DISPERSION_COEFF(K) = 1.3;
            ctx->HYDR.PORE_WATER_VELOCITY(K) = 1.0;
        }
        ctx->HYDR.PORE_WATER_VELOCITY(1) = v1;
        ctx->PEST.CUR_COMPOUND = kProduct;
        SLPEST(*ctx);
        const double up = 0.3 * -v1 / 2.0;
        EXPECT_EQ(ctx->PEST.TRIDIAG_SUPERDIAG(1), v1 > 0.0 ? -dt * Q / 5.0 : -dt * (Q / 5.0 + up));
        EXPECT_EQ(ctx->PEST.TRIDIAG_SUPERDIAG(2), -dt * Q / 9.0);
    }
}

TEST(Transport, PureDecayInAClosedColumn) {
    // No flow, no gas phase, all phases transforming: each step is
    // R Cn + dt k R Cn = R C0, so C falls by 1/(1 + k dt) a step.
    struct Case {
        double dt;
        int steps;
        double fraction;  // (1 + 0.0693 dt)^-steps, to 5 digits
    };
    for (const Case& t : {Case{1.0, 10, 0.51169}, Case{1.0 / 24.0, 240, 0.50057}}) {
        auto ctx = transport_column({0.1, 4.9, 5.0});
        ctx->MISC.TIME_STEP = t.dt;
        decay(*ctx, kProduct, 0.0693);
        for (int K = 1; K <= 3; ++K) {
            ctx->PEST.KD(kProduct, K) = 1.0;
            set_start(*ctx, kProduct, K, 1.0e-6);
        }
        ctx->PEST.CUR_COMPOUND = kProduct;
        for (int i = 0; i < t.steps; ++i) {
            const double before = start_amount(*ctx, kProduct);
            SLPEST(*ctx);
            EXPECT_NEAR(mass_residual(*ctx, kProduct, before), 0.0, 1e-14 * before);
            next_step(*ctx, kProduct);
        }
        for (int K = 1; K <= 3; ++K) {
            const double c = ctx->PEST.CONC_SOLUTION(kProduct, K) / 1.0e-6;
            EXPECT_NEAR(c, std::pow(1.0 + 0.0693 * t.dt, -t.steps), 1e-12) << t.dt;
            EXPECT_NEAR(c, t.fraction, 5e-6) << t.dt;
        }
    }
}

TEST(Transport, ProductWithoutFlowOrReactionsKeepsItsAmount) {
    // Water content 0.3 at the start and 0.25 at the end, Kd 0.5 with two
    // thirds of the sites in equilibrium and a slow kinetic exchange in
    // compartment 3: Cn = C* Ro / R with Ro = 0.3 + 0.5 * (2/3) * 1.5 = 0.8
    // and R = 0.25 + 0.5 = 0.75.
    auto ctx = transport_column({0.1, 4.9, 5.0});
    auto& P = ctx->PEST;
    for (int K = 1; K <= 3; ++K) {
        ctx->HYDR.SOIL_WATER_CONTENT(K) = 0.25;
        ctx->HYDR.SOIL_WATER_STORAGE(K) = 0.25 * ctx->HYDR.COMP_THICKNESS(K);
        P.EQ_SITE_FRACTION(kProduct, K) = 2.0 / 3.0;
        P.KD(kProduct, K) = 0.5 * 2.0 / 3.0;  // total coefficient KD/f = 0.5
        P.NEQ_DESORPTION_RATE(kProduct, K) = K == 3 ? 0.02 : 0.0;
        set_start(*ctx, kProduct, K, 2.0e-6, K == 3 ? 1.0e-7 : 0.0);
    }
    const double before = start_amount(*ctx, kProduct);
    P.CUR_COMPOUND = kProduct;
    SLPEST(*ctx);
    for (int K = 1; K <= 3; ++K) {
        const double cstar = P.CONC_AFTER_NEQ(kProduct, K);
        expect_rel(P.CONC_SOLUTION_NEW(kProduct, K), cstar * 0.8 / 0.75, 1e-14, "Cn = C* Ro / R");
    }
    EXPECT_EQ(P.CONC_AFTER_NEQ(kProduct, 1), 2.0e-6);  // no kinetic sites: C* = C0
    EXPECT_EQ(P.SORBED_NEQ(kProduct, 1), 0.0);
    EXPECT_EQ(P.SORBED_NEQ_START(kProduct, 3), 1.0e-7);
    const KineticState s =
        kinetic_substep(2.0e-6, 1.0e-7, P.KD(kProduct, 3) / (2.0 / 3.0), 2.0 / 3.0, 1.5, 0.3, 0.0, 0.02, 0.0, 1.0);
    expect_rel(P.CONC_AFTER_NEQ(kProduct, 3), s.conc, 1e-14, "C*");
    expect_rel(P.SORBED_NEQ(kProduct, 3), s.sorbed, 1e-14, "S");
    EXPECT_NEAR(mass_residual(*ctx, kProduct, before), 0.0, 1e-14 * before);
    // Without sorption ageing and without kinetic transformation nothing is
    // booked as kinetic-domain transformation.
    EXPECT_NEAR(P.TOT_NEQ_DEGR(kProduct), 0.0, 1e-14 * before);
    EXPECT_EQ(P.TOT_DEGR(kProduct), 0.0);
}

TEST(Transport, FormationFromTheKineticDomainEntersWhereTheProductSorbs) {
    // The applied substance transformed 1e-7 g/cm2/d in its kinetic domain in
    // compartment 2 and 2e-7 in compartment 3, all along its pathway 1 to A1
    // (equal molar masses): A1 is formed there at those rates. A1 sorbs with
    // Kd 0.5 on equilibrium sites only, Ro = R = 0.3 + 0.5 * 1.5 = 1.05, and
    // has kinetic sites (desorption rate 0.02, still empty) in compartment 3
    // only; no flow, no transformation of A1; dt 0.5 d.
    //   compartment 2, no kinetic sites: C* = C0 + 1e-7 * 0.5 / (1.05 * 4.9),
    //     with C0 = 2e-8: C* = Cn = 2e-8 + 9.718172983479106e-09; the pool
    //     stays empty;
    //   compartment 3: its pool takes 2e-7 * 0.5 / (1.5 * 5) = 1.3333e-8 g/g.
    auto ctx = transport_column({0.1, 4.9, 5.0});
    auto& P = ctx->PEST;
    ctx->MISC.TIME_STEP = 0.5;
    decay(*ctx, 1, 0.05);
    P.TRANSF_REL_NEQ(1, 1) = 0.5;
    const double neq_degr[] = {0.0, 1.0e-7, 2.0e-7};
    for (int K = 1; K <= 3; ++K) {
        P.NEQ_DEGR(1, K) = neq_degr[K - 1];
        P.KD(kProduct, K) = 0.5;
        set_start(*ctx, kProduct, K, K == 2 ? 2.0e-8 : 0.0);
    }
    P.NEQ_DESORPTION_RATE(kProduct, 3) = 0.02;
    const double before = start_amount(*ctx, kProduct);
    P.CUR_COMPOUND = kProduct;
    SLPEST(*ctx);

    expect_rel(P.CONC_AFTER_NEQ(kProduct, 2), 2.0e-8 + 9.718172983479106e-09, 1e-15, "C* 2");
    expect_rel(P.CONC_SOLUTION_NEW(kProduct, 2), 2.0e-8 + 9.718172983479106e-09, 1e-15, "Cn 2");
    EXPECT_EQ(P.SORBED_NEQ(kProduct, 2), 0.0);
    EXPECT_EQ(P.CONC_AFTER_NEQ(kProduct, 3), 0.0);
    expect_rel(P.SORBED_NEQ(kProduct, 3), 2.0e-7 * 0.5 / 7.5, 1e-15, "pool 3");
    EXPECT_EQ(P.CONC_SOLUTION_NEW(kProduct, 1), 0.0);
    // The formation is reported where it happened and nothing of it as
    // transformation; the column holds exactly what was formed.
    EXPECT_EQ(P.SOURCE_FLUX(kProduct, 2), 1.0e-7);
    EXPECT_EQ(P.SOURCE_FLUX(kProduct, 3), 2.0e-7);
    EXPECT_EQ(P.DEGR(kProduct, 2), 0.0);
    EXPECT_NEAR(P.NEQ_DEGR(kProduct, 2), 0.0, 1e-22);
    expect_rel(end_amount(*ctx, kProduct) - before, 0.5 * 3.0e-7, 1e-13, "formed");
    EXPECT_NEAR(mass_residual(*ctx, kProduct, before), 0.0, 1e-22);
}

TEST(Transport, PulseCentreMovesWithTheRetardedWater) {
    // 1 cm compartments, theta v = 1 cm/d, R = 0.3 + 2 * 1.5 = 3.3: away from
    // the boundaries the first moment of the column's content moves by
    // q dt / R = 0.30303 cm a step (upwind advection conserves it exactly;
    // dispersion is symmetric).
    auto ctx = uniform_column(60, 1.0);
    auto& P = ctx->PEST;
    for (int K = 1; K <= 60; ++K) {
        ctx->HYDR.PORE_WATER_VELOCITY(K) = 1.0 / 0.3;
        P.DISPERSION_COEFF(K) = 0.5;
        P.KD(kProduct, K) = 2.0;
        set_start(*ctx, kProduct, K, (K >= 18 && K <= 22) ? 1.0e-6 : 0.0);
    }
    auto centre = [&](auto conc) {
        double m = 0.0, mx = 0.0;
        for (int K = 1; K <= 60; ++K) {
            m += conc(K);
            mx += conc(K) * (K - 0.5);
        }
        return mx / m;
    };
    P.CUR_COMPOUND = kProduct;
    double x = centre([&](int K) { return P.CONC_SOLUTION(kProduct, K); });
    for (int i = 0; i < 10; ++i) {
        SLPEST(*ctx);
        const double x1 = centre([&](int K) { return P.CONC_SOLUTION_NEW(kProduct, K); });
        EXPECT_NEAR(x1 - x, 1.0 / 3.3, 1e-9);
        EXPECT_NEAR(x1 - x, 0.30303, 5e-6);
        x = x1;
        next_step(*ctx, kProduct);
    }
}

TEST(Transport, SteadyFlowMatchesTheConvectionDispersionSolution) {
    // 50 compartments of 1 cm, theta 0.3, v 2 cm/d (q = 0.6 cm/d), Kd 0.2
    // (R = 0.6), dispersion length 1 cm, decay 0.01/d in all phases, a pulse
    // in compartment 1, dt 0.05 d.
    //
    // The scheme solves R c' = (theta D c_x)_x - q c_x - k R c with upwind
    // advection and backward Euler in time; both add numerical dispersion:
    // q dx / 2 in space (which the half compartment taken off the length
    // cancels) and q^2 dt / (2R) in time. Its decay per step is 1/(1 + k dt),
    // a rate of ln(1 + k dt)/dt. The top face lets nothing disperse out and
    // the bottom face only advects: the flux conditions of a finite column,
    // for which the fraction that leaves (Wehner and Wilhelm) is
    //   4a exp(Pe/2) / ((1+a)^2 exp(a Pe/2) - (1-a)^2 exp(-a Pe/2)),
    //   Pe = q L / (theta D_eff), a = sqrt(1 + 4 k' R theta D_eff / q^2).
    const int n = 50;
    const double dt = 0.05, q = 0.6, R = 0.6, k = 0.01, lambda = 1.0, L = n;
    auto ctx = uniform_column(n, 1.0);
    auto& P = ctx->PEST;
    ctx->MISC.TIME_STEP = dt;
    ctx->MISC.DPFLAG = 1;
    decay(*ctx, kProduct, k);
    for (int K = 1; K <= n; ++K) {
        ctx->HYDR.PORE_WATER_VELOCITY(K) = 2.0;
        ctx->HYDR.DISPERSION_LENGTH(K) = lambda;
        P.KD(kProduct, K) = 0.2;
        set_start(*ctx, kProduct, K, K == 1 ? 1.0e-6 : 0.0);
    }
    const double pulse = start_amount(*ctx, kProduct);
    double left = 0.0, peak = 0.0, peak_time = 0.0;
    P.CUR_COMPOUND = kProduct;
    for (int i = 1; i <= 8000; ++i) {
        SLPEST(*ctx);
        const double out = P.ADV_FLUX(kProduct, n);
        left += out * dt;
        if (out > peak) {
            peak = out;
            peak_time = i * dt;
        }
        next_step(*ctx, kProduct);
    }
    const double thetaD = q * lambda + q * q * dt / (2.0 * R);
    const double kk = std::log(1.0 + k * dt) / dt;
    const double pe = q * L / thetaD;
    const double a = std::sqrt(1.0 + 4.0 * kk * R * thetaD / (q * q));
    const double expected = 4.0 * a * std::exp(pe / 2.0) /
                            ((1.0 + a) * (1.0 + a) * std::exp(a * pe / 2.0) -
                             (1.0 - a) * (1.0 - a) * std::exp(-a * pe / 2.0));
    EXPECT_NEAR(left / pulse, expected, 1e-3 * expected);
    // The peak arrives after about R L / q = 50 d (dispersion brings it a
    // little forward).
    EXPECT_GT(peak_time, 0.9 * R * L / q);
    EXPECT_LT(peak_time, 1.02 * R * L / q);
}

}  // namespace
}  // namespace tarno

namespace tarno {
namespace {

// The applied substance with a gas phase: Henry constant 2.4 Pa m3/mol
// (kh about 1e-3 at 20 C), porosity 0.45 everywhere.
void volatile_substance(RunContext& ctx) {
    ctx.PEST.HENRY_CONST(1, 1) = 2.4;
    for (int K = 1; K <= ctx.HYDR.NCOM2; ++K) {
        ctx.HYDR.POROSITY(K) = 0.45;
        ctx.PEST.HENRY_OLD(1, K) = test::henry(ctx, 1, K);
    }
}

TEST(Transport, EveryProcessKeepsEachCompoundsMassIdentity) {
    // Ten compartments; the applied substance volatilises, diffuses in the
    // soil air, transforms into A1 (compound 2), is washed off the crop,
    // carried off by runoff and erosion, taken up by the roots and bypassed
    // through macropores whose bottom lies below the column; A1 sorbs on
    // kinetic sites as well and transforms. Water moves up through faces 5 to
    // 7 and down elsewhere; the water content changes from step to step;
    // steps of a day and of a quarter day alternate. Each compound's end
    // storage must be its start storage plus what the fluxes of the step say.
    auto ctx = transport_column({0.1, 4.9, 5.0, 5.0, 5.0, 5.0, 5.0, 5.0, 5.0, 5.0});
    auto& P = ctx->PEST;
    auto& W = ctx->HYDR;
    const int N = 10;
    volatile_substance(*ctx);
    decay(*ctx, 1, 0.05);  // pathway 1 of the applied substance forms A1
    decay(*ctx, 2, 0.02);
    ctx->MISC.DPFLAG = 1;
    W.SOIL_HYDRAULICS_MODULE = 2;
    W.MACROPORE_BOTTOM_COMP = N + 3;
    W.MACROPORE_FLOW_TO_COMP(N + 1) = 0.3;  // left over from a deeper column
    ctx->CROP.ROOT_ZONE_COMPARTMENT = 4;
    for (int K = 1; K <= N; ++K) {
        W.DISPERSION_LENGTH(K) = 2.5 + 0.1 * K;
        P.KD(1, K) = 0.4;
        P.KD(2, K) = 0.6;
        P.EQ_SITE_FRACTION(2, K) = 0.7;
        P.NEQ_DESORPTION_RATE(2, K) = 0.03;
        P.PLANT_UPTAKE_FACTOR_COMP(1, K) = 0.5;
        P.PLANT_UPTAKE_FACTOR_COMP(2, K) = 0.8;
        set_start(*ctx, 1, K, 1.0e-6 / K);
        set_start(*ctx, 2, K, 2.0e-7, 1.0e-7);
    }
    for (int step = 1; step <= 24; ++step) {
        ctx->MISC.TIME_STEP = step % 2 ? 1.0 : 0.25;
        for (int K = 1; K <= N; ++K) {
            const double th = 0.25 + 0.01 * ((K + step) % 5);
            W.SOIL_WATER_CONTENT(K) = th;
            W.SOIL_WATER_STORAGE(K) = th * W.COMP_THICKNESS(K);
            W.PORE_WATER_VELOCITY(K) = (K >= 5 && K <= 7) ? -0.4 : 0.3 + 0.05 * (step % 3);
            W.ET_EXTRACTION(K) = K <= 4 ? 0.02 : 0.0;
        }
        W.RUNOFF_DEPTH = step % 4 == 0 ? 0.5 : 0.0;
        P.EROSION_EXTRACT_COEF = step % 4 == 0 ? 0.01 : 0.0;
        P.SOIL_INPUT_TODAY = step % 3 == 0 ? 3.0e-7 : 0.0;
        W.MACROPORE_FLOW_TOTAL = step % 5 == 0 ? 1.0 : 0.0;
        W.MACROPORE_FLOW_TO_COMP(3) = 0.4;
        W.MACROPORE_FLOW_TO_COMP(4) = 0.0;
        W.MACROPORE_FLOW_TO_COMP(5) = 0.6;
        for (int c = 1; c <= 2; ++c) {
            const double before = start_amount(*ctx, c);
            P.CUR_COMPOUND = c;
            SLPEST(*ctx);
            SCOPED_TRACE(::testing::Message() << "step " << step << " compound " << c);
            EXPECT_NEAR(mass_residual(*ctx, c, before), 0.0, 1e-13 * before);
            for (int K = 1; K <= N; ++K) EXPECT_GE(P.CONC_SOLUTION_NEW(c, K), 0.0);
        }
        // The applied substance has no kinetic sites: nothing is booked there.
        EXPECT_NEAR(P.TOT_NEQ_DEGR(1), 0.0, 1e-13 * start_amount(*ctx, 1));
        EXPECT_LT(P.VOLAT_FLUX(1), 0.0);
        EXPECT_GT(P.TOT_SOURCE(2), 0.0);
        for (int c = 1; c <= 2; ++c) next_step(*ctx, c);
    }
}

TEST(Transport, KineticSitesOfAVolatileSubstanceKeepItsMass) {
    // The applied substance with a Henry coefficient of about 0.04 in a
    // porosity of 0.45 and a share of kinetic sites, starting out of
    // equilibrium with them, without any transformation; the water content
    // changes from step to step, so the soil air's share of the
    // equilibrium domain does too. The exchange with the kinetic sites keeps
    // the amount the step measures: nothing is booked as transformation in
    // the kinetic domain, and the mass identity closes.
    auto ctx = transport_column({0.1, 4.9, 5.0, 5.0, 5.0});
    auto& P = ctx->PEST;
    auto& W = ctx->HYDR;
    const int N = 5;
    volatile_substance(*ctx);
    P.HENRY_CONST(1, 1) = 100.0;
    for (int K = 1; K <= N; ++K) {
        P.HENRY_OLD(1, K) = test::henry(*ctx, 1, K);
        P.KD(1, K) = 0.4;
        P.EQ_SITE_FRACTION(1, K) = 0.6;
        P.NEQ_DESORPTION_RATE(1, K) = 0.1;
        W.PORE_WATER_VELOCITY(K) = 0.5;
        set_start(*ctx, 1, K, 1.0e-6 / K, K % 2 ? 0.0 : 4.0e-7);
    }
    P.CUR_COMPOUND = 1;
    for (int step = 1; step <= 12; ++step) {
        SCOPED_TRACE(step);
        ctx->MISC.TIME_STEP = step % 2 ? 1.0 : 0.25;
        for (int K = 1; K <= N; ++K) {
            const double th = 0.2 + 0.03 * ((K + step) % 4);
            W.SOIL_WATER_CONTENT(K) = th;
            W.SOIL_WATER_STORAGE(K) = th * W.COMP_THICKNESS(K);
        }
        const double before = start_amount(*ctx, 1);
        SLPEST(*ctx);
        EXPECT_NEAR(P.TOT_NEQ_DEGR(1), 0.0, 1e-14 * before);
        EXPECT_NEAR(mass_residual(*ctx, 1, before), 0.0, 1e-14 * before);
        next_step(*ctx, 1);
    }
}

TEST(Transport, KineticSitesWithoutACapacityOfTheEquilibriumDomainStopTheRun) {
    // Compartment 2 holds more water (0.3) than its porosity (0.2) and the
    // Henry value of the previous step is 1.0E+4: the soil air's share,
    // -0.1 x 1.0E+4, outweighs water and sorption, so no concentration
    // holds what the domain takes. The compartment holds substance: the run
    // stops with the box rather than divide by a capacity of -999.
    auto ctx = transport_column({0.1, 4.9, 5.0});
    auto& P = ctx->PEST;
    for (int K = 1; K <= 3; ++K) {
        P.KD(1, K) = 0.4;
        P.EQ_SITE_FRACTION(1, K) = 0.6;
        P.NEQ_DESORPTION_RATE(1, K) = 0.1;
        set_start(*ctx, 1, K, 1.0e-6);
    }
    ctx->HYDR.POROSITY(2) = 0.2;
    P.HENRY_OLD(1, 2) = 1.0e4;
    P.CUR_COMPOUND = 1;
    testing::EchoFile echo(*ctx, "kinetic-no-capacity");
    try {
        SLPEST(*ctx);
        ADD_FAILURE() << "no stop";
    } catch (const Stop& s) {
        EXPECT_EQ(s.status(), kExitErrorBox);
        EXPECT_NE(s.message().find("compound 1 in compartment 2"), std::string::npos) << s.message();
    }
    EXPECT_NE(echo.text().find("NO SOLUTION CONCENTRATION HOLDS THE AMOUNT OF COMPOUND 1 IN COMPARTMENT 2:"),
              std::string::npos);
}

TEST(Transport, UpwardWaterCarriesTheConcentrationBelow) {
    // Three 1 cm compartments without sorption (R = 0.3), water moving up
    // from 3 to 2 at q = -1 cm/d for a day, solute only in 3:
    //   row 3: (0.3 + 1) Cn3 = 0.3e-6;  row 2: 0.3 Cn2 - 1 Cn3 = 0;  Cn1 = 0.
    auto ctx = transport_column({1.0, 1.0, 1.0});
    auto& P = ctx->PEST;
    ctx->HYDR.PORE_WATER_VELOCITY(2) = -1.0 / 0.3;
    set_start(*ctx, kProduct, 3, 1.0e-6);
    P.CUR_COMPOUND = kProduct;
    SLPEST(*ctx);
    const double cn3 = 0.3e-6 / 1.3;
    EXPECT_EQ(P.CONC_SOLUTION_NEW(kProduct, 1), 0.0);
    expect_rel(P.CONC_SOLUTION_NEW(kProduct, 2), cn3 / 0.3, 1e-14, "Cn2");
    expect_rel(P.CONC_SOLUTION_NEW(kProduct, 3), cn3, 1e-14, "Cn3");
    expect_rel(P.ADV_FLUX(kProduct, 2), -cn3, 1e-14, "flux up across face 2-3");
    EXPECT_EQ(P.ADV_FLUX(kProduct, 3), 0.0);
}

TEST(Transport, WashOffEntersWholeOnAShortStep) {
    // A quarter-day step with 1e-6 g/cm2 washed off the crop and nothing
    // else happening: the column gains exactly that amount.
    auto ctx = transport_column({0.1, 4.9, 5.0});
    auto& P = ctx->PEST;
    ctx->MISC.TIME_STEP = 0.25;
    P.SOIL_INPUT_TODAY = 1.0e-6;
    for (int c : {1, kProduct}) {
        for (int K = 1; K <= 3; ++K) set_start(*ctx, c, K, 0.0);
        P.CUR_COMPOUND = c;
        SLPEST(*ctx);
        const double gained = end_amount(*ctx, c);
        EXPECT_NEAR(gained, c == 1 ? 1.0e-6 : 0.0, 1e-20) << c;
        EXPECT_EQ(P.SURF_INPUT(c), c == 1 ? 1.0e-6 : 0.0) << c;
    }
}

TEST(Transport, SoilAirDiffusion) {
    // g = Dair * (a^(10/3) / phi^2 * a) * ((T + 273.15) / 293.15)^1.75;
    // at 20 C the temperature factor is 1 to rounding.
    struct Case {
        double phi, theta, air, g;
    };
    const double e = static_cast<double>(10.0f / 3.0f);
    const Case cases[] = {
        {0.45, 0.3, 0.45 - 0.3, 0.43 * (std::pow(0.45 - 0.3, e) / (0.45 * 0.45) * (0.45 - 0.3))},
        {0.3, 0.35, 0.0, 0.0},  // wetter than its pores: no air
        {0.0, 0.0, 0.0, 0.0},   // no pores at all: 0, not 0/0
    };
    for (const Case& t : cases) {
        auto ctx = transport_column({0.1, 4.9, 5.0});
        ctx->HYDR.POROSITY(2) = t.phi;
        ctx->HYDR.SOIL_WATER_CONTENT(2) = t.theta;
        ctx->HYDR.SOIL_WATER_STORAGE(2) = t.theta * 4.9;
        ctx->PEST.KD(1, 2) = 1.0;  // a dry compartment still holds the sorbed part
        ctx->PEST.CUR_COMPOUND = 1;
        SLPEST(*ctx);
        EXPECT_EQ(ctx->fate.AIR_POROSITY(2), t.air) << t.phi;
        EXPECT_NEAR(ctx->fate.GAS_DIFF_COEFF(2), t.g, 1e-6 * t.g) << t.phi;
        EXPECT_FALSE(std::isnan(ctx->PEST.CONC_SOLUTION_NEW(1, 2)));
    }
}

TEST(Transport, SoilTemperaturesAreOnlyQueried) {
    auto ctx = transport_column({0.1, 4.9, 5.0});
    volatile_substance(*ctx);
    decay(*ctx, 1, 0.05);
    ctx->MET.AIR_TEMP = 30.0;  // a stored query would move them
    ctx->PEST.STORE_SOIL_TEMP_FLAG = 1;
    for (int K = 1; K <= 3; ++K) set_start(*ctx, 1, K, 1.0e-6);
    ctx->PEST.CUR_COMPOUND = 1;
    SLPEST(*ctx);
    for (int K = 1; K <= 3; ++K) EXPECT_EQ(ctx->HYDR.SOIL_TEMPERATURE(K), 20.0);
    EXPECT_EQ(ctx->PEST.STORE_SOIL_TEMP_FLAG, 0);
}

TEST(Transport, DispersionCoefficientsFromLengths) {
    // Compartments of 2 cm, v 3 cm/d (-3 in compartment 3, water moving up).
    struct Case {
        double length2;  // dispersion length of compartment 2; the others 1.5
        int flag;
        double d2, d3;
    };
    const Case cases[] = {
        {1.5, 1, (1.5 - 1.0) * 3.0, (1.5 - 1.0) * 3.0},
        {1.0, 1, 0.0, (1.5 - 1.0) * 3.0},  // exactly half the compartment: D = 0
        {0.9, 0, 7.0, 7.0},                // below half: the coefficients held stay
    };
    for (const Case& t : cases) {
        auto ctx = transport_column({2.0, 2.0, 2.0});
        ctx->MISC.DPFLAG = 1;
        for (int K = 1; K <= 3; ++K) {
            ctx->HYDR.DISPERSION_LENGTH(K) = K == 2 ? t.length2 : 1.5;
            ctx->HYDR.PORE_WATER_VELOCITY(K) = K == 3 ? -3.0 : 3.0;
            ctx->PEST.DISPERSION_COEFF(K) = 7.0;
        }
        ctx->PEST.CUR_COMPOUND = kProduct;
        SLPEST(*ctx);
        EXPECT_EQ(ctx->MISC.DPFLAG, t.flag) << t.length2;
        EXPECT_EQ(ctx->PEST.DISPERSION_COEFF(2), t.d2) << t.length2;
        EXPECT_EQ(ctx->PEST.DISPERSION_COEFF(3), t.d3) << t.length2;
        // Once cleared, the flag stays cleared with every length valid again.
        ctx->HYDR.DISPERSION_LENGTH(2) = 1.5;
        SLPEST(*ctx);
        EXPECT_EQ(ctx->MISC.DPFLAG, t.flag) << t.length2;
    }
}

TEST(Transport, MacroporeBypass) {
    // No sorption, theta_o 0.3, compartments 0.1, 4.9, 5, 5, 5; 1 cm of
    // macropore water, 0.25 to compartment 3 and 0.75 to 4; the macropore
    // bottom at 8 lies below the column, whose element 6 holds a stale share.
    // Top share fr = 0.1/5 = 0.02:
    //   J = 1: M1 = 1 * 0.02 * C1 / (0.3 * 0.1), amount M1 * 0.03 moved;
    //   J = 2: M2 = 1 * 0.98 * C2 / (0.3 * 4.9), amount M2 * 1.47 moved;
    // each split 1:3 between compartments 3 and 4 (1.5 cm of water each).
    const double c1 = 1.0e-6, c2 = 2.0e-6;
    const double m1 = 0.02 * c1 / 0.03, m2 = 0.98 * c2 / 1.47;
    struct Case {
        const char* what;
        int bottom;
        double mft, s1;  // macropore water; kinetic pool of compartment 1
        double tpw1, tpw3;
    };
    const double kin1 = 1.5 * 2.0e-6 / 0.3;  // rho S / theta_o of compartment 1
    const Case cases[] = {
        {"bottom below the column", 8, 1.0, 0.0, c1 - m1, 0.25 * (m1 * 0.03 + m2 * 1.47) / 1.5},
        {"bottom at 2", 2, 1.0, 0.0, c1, 0.0},
        {"no macropore water", 8, 0.0, 0.0, c1, 0.0},
        // 50 cm of macropore water: M1 = 3.3e-5 and M2 = 6.7e-5 per water
        // exceed what either source holds in equilibrium (1e-6 and 2e-6 of
        // totals 1.1e-5 and 2e-6): each gives its equilibrium part, and
        // compartment 1 keeps its kinetic pool (1e-5 per water).
        {"source limited to its equilibrium part", 8, 50.0, 2.0e-6, kin1, 0.25 * (c1 * 0.03 + c2 * 1.47) / 1.5},
    };
    for (const Case& t : cases) {
        auto ctx = transport_column({0.1, 4.9, 5.0, 5.0, 5.0});
        auto& W = ctx->HYDR;
        auto& P = ctx->PEST;
        W.SOIL_HYDRAULICS_MODULE = 2;
        W.MACROPORE_BOTTOM_COMP = t.bottom;
        W.MACROPORE_FLOW_TOTAL = t.mft;
        W.MACROPORE_FLOW_TO_COMP(3) = 0.25 * t.mft;
        W.MACROPORE_FLOW_TO_COMP(4) = 0.75 * t.mft;
        W.MACROPORE_FLOW_TO_COMP(6) = 0.5;
        P.CONC_TOTAL_PER_WATER(kProduct, 6) = 0.0;
        set_start(*ctx, kProduct, 1, c1, t.s1);
        set_start(*ctx, kProduct, 2, c2);
        for (int K = 3; K <= 5; ++K) set_start(*ctx, kProduct, K, 0.0);
        const double before = start_amount(*ctx, kProduct);
        P.CUR_COMPOUND = kProduct;
        SLPEST(*ctx);
        SCOPED_TRACE(t.what);
        EXPECT_NEAR(P.CONC_TOTAL_PER_WATER(kProduct, 1), t.tpw1, 1e-14 * t.tpw1);
        EXPECT_NEAR(P.CONC_TOTAL_PER_WATER(kProduct, 3), t.tpw3, 1e-14 * t.tpw3);
        EXPECT_EQ(P.CONC_TOTAL_PER_WATER(kProduct, 6), 0.0);
        EXPECT_GE(P.CONC_SOLUTION(kProduct, 1), 0.0);
        // The bypass moves solute within the column and the kinetic pool stays.
        EXPECT_NEAR(start_amount(*ctx, kProduct), before, 1e-14 * before);
        EXPECT_EQ(P.SORBED_NEQ(kProduct, 1), t.s1);
        EXPECT_NEAR(mass_residual(*ctx, kProduct, before), 0.0, 1e-14 * before);
    }
}

TEST(Transport, FluxesAndLossesAtTheirEdges) {
    auto ctx = transport_column({0.1, 4.9, 5.0, 5.0});
    auto& P = ctx->PEST;
    auto& W = ctx->HYDR;
    for (int K = 1; K <= 4; ++K) {
        W.PORE_WATER_VELOCITY(K) = 1.0;
        P.DISPERSION_COEFF(K) = 3.0;
        W.ET_EXTRACTION(K) = 0.1;
        P.PLANT_UPTAKE_FACTOR_COMP(kProduct, K) = 1.0;
        set_start(*ctx, kProduct, K, 1.0e-6);
    }
    // Compartment 3 holds no water: no uptake there, in the row or the report.
    W.SOIL_WATER_STORAGE(3) = 0.0;
    decay(*ctx, kProduct, 1.0e-16);  // transformation far below 1e-20 g/cm2/d
    P.SOIL_INPUT_TODAY = 5.0e-7;
    for (int K = 1; K <= 4; ++K) P.VOLAT_FLUX(K) = 9.0;  // the applied substance's values
    ctx->CROP.ROOT_ZONE_COMPARTMENT = 7;                  // below the column
    P.CUR_COMPOUND = kProduct;
    const double before = start_amount(*ctx, kProduct);
    SLPEST(*ctx);

    EXPECT_EQ(P.VOLAT_FLUX(1), 9.0);
    EXPECT_EQ(P.VOLAT_FLUX(3), 9.0);
    EXPECT_EQ(P.VOLAT_FLUX(4), 0.0);
    EXPECT_EQ(P.SURF_INPUT(kProduct), 0.0);
    EXPECT_EQ(P.ROOT_ZONE_FLUX(kProduct), 0.0);
    EXPECT_EQ(P.PLANT_UPTAKE(kProduct, 1), 0.0);
    EXPECT_EQ(P.PLANT_UPTAKE(kProduct, 3), 0.0);
    EXPECT_EQ(P.PLANT_UPTAKE(kProduct, 4), 0.0);
    EXPECT_EQ(P.PLANT_UPTAKE(kProduct, 2), 0.1 * P.CONC_SOLUTION_NEW(kProduct, 2));
    EXPECT_EQ(P.TOT_PLANT_UPTAKE(kProduct), P.PLANT_UPTAKE(kProduct, 2));
    EXPECT_GT(P.EQ_DEGR(kProduct, 2), 0.0);
    EXPECT_EQ(P.DEGR(kProduct, 2), 0.0);
    EXPECT_EQ(P.TOT_DEGR(kProduct), 0.0);
    EXPECT_EQ(P.RUNOFF_LOSS(kProduct), 0.0);
    EXPECT_EQ(P.EROSION_LOSS(kProduct), 0.0);
    // Dispersion across faces of unequal compartments over the distance of
    // their centres: face 2-3 lies 4.95 cm between them.
    const double cn2 = P.CONC_SOLUTION_NEW(kProduct, 2), cn3 = P.CONC_SOLUTION_NEW(kProduct, 3);
    const double dth = 3.0 * 0.3, h = 0.5 * (4.9 + 5.0);
    EXPECT_EQ(P.DISP_FLUX(kProduct, 2), dth * cn2 / h - dth * cn3 / h);
    EXPECT_EQ(P.CORE_FLUX(kProduct), P.ADV_FLUX(kProduct, 4));
    EXPECT_NEAR(mass_residual(*ctx, kProduct, before), 0.0, 1e-14 * before);

    // A root zone at the bottom compartment gives the core flux.
    ctx->CROP.ROOT_ZONE_COMPARTMENT = 4;
    SLPEST(*ctx);
    EXPECT_EQ(P.ROOT_ZONE_FLUX(kProduct), P.CORE_FLUX(kProduct));
}

}  // namespace
}  // namespace tarno
