#include <gtest/gtest.h>

#include <cmath>

#include "fate/fate.h"
#include "fate/transport.h"
#include "fate/transport_fixture.h"
#include "state/context.h"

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
    const KineticState s = kinetic_substep(1.0e-6, 0.0, 1.5, 2.0 / 3.0, 1.5, 0.3, 0.05, 0.0, 1.0);
    expect_rel(s.conc, 9.79887396680579e-07, 1e-14, "C*");
    expect_rel(s.sorbed, 2.4135123983304885e-08, 1e-13, "S");
    // theta_o * R_eq * C + rho * S is conserved.
    EXPECT_NEAR(0.3 * 6.0 * s.conc + 1.5 * s.sorbed, 0.3 * 6.0 * 1.0e-6, 1e-20);

    // With transformation in the kinetic pool the total only falls, and a
    // pool that starts full gives back to the solution.
    const KineticState d = kinetic_substep(1.0e-6, 2.0e-6, 1.5, 2.0 / 3.0, 1.5, 0.3, 0.05, 0.1, 1.0);
    EXPECT_LT(0.3 * 6.0 * d.conc + 1.5 * d.sorbed, 0.3 * 6.0 * 1.0e-6 + 1.5 * 2.0e-6);
    EXPECT_GT(d.conc, 1.0e-6);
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
        kinetic_substep(2.0e-6, 1.0e-7, P.KD(kProduct, 3) / (2.0 / 3.0), 2.0 / 3.0, 1.5, 0.3, 0.02, 0.0, 1.0);
    expect_rel(P.CONC_AFTER_NEQ(kProduct, 3), s.conc, 1e-14, "C*");
    expect_rel(P.SORBED_NEQ(kProduct, 3), s.sorbed, 1e-14, "S");
    EXPECT_NEAR(mass_residual(*ctx, kProduct, before), 0.0, 1e-14 * before);
    // Without sorption ageing and without kinetic transformation nothing is
    // booked as kinetic-domain transformation.
    EXPECT_NEAR(P.TOT_NEQ_DEGR(kProduct), 0.0, 1e-14 * before);
    EXPECT_EQ(P.TOT_DEGR(kProduct), 0.0);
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
