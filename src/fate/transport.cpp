// The transport step of one compound (see fate/transport.h for the phases).
// Every present compound passes here once per step, so the routine is the hot
// loop of a run: it allocates nothing, throws nothing on its normal path and
// evaluates every coefficient of a compartment once, caching it in FateWork
// for the later phases (each call would return the same value).
#include "fate/transport.h"

#include <algorithm>
#include <cmath>

#include "fate/fate.h"
#include "fate/resolve.h"
#include "fate/runoff.h"
#include "fate/solver.h"
#include "fate/sorption.h"
#include "fate/transform.h"
#include "io/numeric.h"
#include "state/context.h"
#include "water/water.h"

namespace tarno {

namespace {

// Tortuosity exponent 10/3 of the soil air, single precision (3.3333332538604736).
const double SP_10_3 = static_cast<double>(10.0f / 3.0f);
// 1 / (273.15 + 20) with the single-precision 273.15: temperatures referred to 20 deg C.
constexpr double INV_T20 = 0.0034112229944412513;
// Tolerance of the start-of-step re-solution of the macropore bypass.
constexpr float kTolBypass = 1.0e-6f;

// Coefficient of Cn(K+1) in row K: -dt x Q(K+1) / delta, read left to
// right; with water flowing up into K from below, -dt x (Q(K+1) / delta +
// the upward advection term).
double super_diagonal(double dt, double Q_next, double delta, double into_from_below) {
    return into_from_below != 0.0 ? -dt * (Q_next / delta + into_from_below) : -dt * Q_next / delta;
}

// Temperature factor of the diffusion coefficient in air.
double air_diffusion_temperature_factor(double T) { return std::pow((T + SP_273_15) * INV_T20, 1.75); }

// Step 1: air-filled porosity and the vapour diffusion coefficient. Only the
// applied substance has a gas phase (products have a Henry coefficient of 0),
// so only its call pays for the powers. Every compound queries each
// compartment's soil temperature and amplitude once here: the temperatures
// are not stored in the step, so every later query (the Henry coefficient,
// each pathway's temperature factor) would return the same values. A
// compartment without air (porosity at or below the water content, porosity
// 0 included) has no diffusion instead of 0/0.
void soil_air_diffusion(RunContext& ctx, int ic, int N) {
    auto& W = ctx.HYDR;
    auto& F = ctx.fate;
    const double Dair = ctx.PEST.DIFF_COEFF_AIR;
    for (int K = 1; K <= N; ++K) {
        const double phi = W.POROSITY(K);
        double a = phi - W.SOIL_WATER_CONTENT(K);
        if (a < 0.0) a = 0.0;
        F.AIR_POROSITY(K) = a;
        ctx.PEST.STORE_SOIL_TEMP_FLAG = 0;
        double T = 0.0, A = 0.0;
        int k = K;
        SOILTP(ctx, k, T, A);
        F.STEP_SOIL_TEMP(K) = T;
        F.STEP_SOIL_AMPL(K) = A;
        double g = 0.0;
        if (ic == 1 && a > 0.0)
            g = Dair * (std::pow(a, SP_10_3) / (phi * phi) * a) * air_diffusion_temperature_factor(T);
        F.GAS_DIFF_COEFF(K) = g;
    }
}

// Re-solves compartment K of compound ic from the equilibrium part of its
// total per water, with `add` [g/cm3 water] added to it. The kinetic pool
// (rho x SORBED_NEQ / theta_o of the total) takes no part in the equilibrium;
// re-solving the whole total would put it into solution a second time.
void resolve_equilibrium_part(RunContext& ctx, int ic, int K, double add) {
    auto& P = ctx.PEST;
    const double theta_o = ctx.HYDR.SOIL_WATER_CONTENT_OLD(K);
    const double kinetic = ctx.HYDR.BULK_DENSITY(K) * P.SORBED_NEQ(ic, K) / theta_o;
    double eq = P.CONC_TOTAL_PER_WATER(ic, K) - kinetic + add;
    if (eq < 0.0) eq = 0.0;  // a source emptied to rounding
    const auto r = resolve_equilibrium(ctx, ic, K, theta_o, eq, HenrySource::Old, kTolBypass);
    P.CONC_TOTAL_PER_WATER(ic, K) = r.total + kinetic;
}

// Step 3: solute carried with the macropore water from compartments 1 and 2
// to the compartments 3 and deeper that receive it. The targets end at the
// column's bottom (a macropore bottom below the column would read past it);
// a compartment that receives no water is not re-solved; a source gives at
// most its equilibrium part, the kinetic pool stays where it is.
void macropore_bypass(RunContext& ctx, int ic, int N) {
    auto& W = ctx.HYDR;
    auto& P = ctx.PEST;
    const double mft = W.MACROPORE_FLOW_TOTAL;
    if (W.SOIL_HYDRAULICS_MODULE < 2 || !(mft > 0.0) || counts_as_zero(mft)) return;
    const int last = std::min(W.MACROPORE_BOTTOM_COMP, N);
    const double fr = W.COMP_THICKNESS(1) / (W.COMP_THICKNESS(1) + W.COMP_THICKNESS(2));
    for (int J = 1; J <= 2; ++J) {
        const double share = J == 1 ? fr : 1.0 - fr;
        const double th = W.SOIL_WATER_CONTENT_OLD(J);
        const double dx = W.COMP_THICKNESS(J);
        double M = mft * share * P.CONC_SOLUTION(ic, J) / (th * dx);
        const double eq = P.CONC_TOTAL_PER_WATER(ic, J) - W.BULK_DENSITY(J) * P.SORBED_NEQ(ic, J) / th;
        if (eq <= M) M = eq > 0.0 ? eq : 0.0;
        for (int K = 3; K <= last; ++K) {
            const double q = W.MACROPORE_FLOW_TO_COMP(K);
            if (!(q > 0.0)) continue;
            resolve_equilibrium_part(ctx, ic, K,
                                     q / mft * M * th * dx / (W.SOIL_WATER_CONTENT_OLD(K) * W.COMP_THICKNESS(K)));
            resolve_equilibrium_part(ctx, ic, J, -(q * M / mft));
        }
    }
}

// Step 4: dispersion coefficients from the dispersion lengths, less half a
// compartment (the scheme's own numerical dispersion). One length below half
// its compartment stops the recomputation for good; the coefficients then
// keep the values they hold. The coefficient takes the speed of the water,
// whichever way it flows.
void dispersion_coefficients(RunContext& ctx, int N) {
    auto& M = ctx.MISC;
    if (M.DPFLAG == 0) return;
    const auto& W = ctx.HYDR;
    for (int K = 1; K <= N; ++K)
        if (W.DISPERSION_LENGTH(K) < 0.5 * W.COMP_THICKNESS(K)) M.DPFLAG = 0;
    if (M.DPFLAG > 0) {
        for (int K = 1; K <= N; ++K)
            ctx.PEST.DISPERSION_COEFF(K) =
                (W.DISPERSION_LENGTH(K) - 0.5 * W.COMP_THICKNESS(K)) * std::fabs(W.PORE_WATER_VELOCITY(K));
    }
}

// Steps 5 to 7: the kinetic pool, per compartment. Evaluates and keeps the
// sorption coefficient (at the start-of-step concentration, after the bypass),
// the start-of-step capacity Ro of the equilibrium domain and the formation
// from the precursors' kinetic domain.
void kinetic_sorption(RunContext& ctx, int ic, int N, double dt, const StepPlans& plans) {
    auto& P = ctx.PEST;
    auto& W = ctx.HYDR;
    auto& F = ctx.fate;
    for (int K = 1; K <= N; ++K) {
        int k = K;
        const double kd_total = FRNKD(ctx, k);
        F.STEP_KD(K) = kd_total;
        const double Kdfr = kd_total * P.EQ_SITE_FRACTION(ic, K) * W.BULK_DENSITY(K);
        const double th_o = W.SOIL_WATER_CONTENT_OLD(K);
        F.STEP_RO(K) = th_o + Kdfr + (W.POROSITY(K) - th_o) * P.HENRY_OLD(ic, K);
        const double s0 = P.SORBED_NEQ(ic, K);
        P.SORBED_NEQ_START(ic, K) = s0;
        const double rate = P.NEQ_DESORPTION_RATE(ic, K);
        const bool kinetic_sites = !counts_as_zero(rate);
        if (!kinetic_sites) {
            P.CONC_AFTER_NEQ(ic, K) = P.CONC_SOLUTION(ic, K);
        } else {
            const double kn = transform_rate_neq(ctx, K, F.STEP_SOIL_TEMP(K), F.STEP_SOIL_AMPL(K), plans.of[ic]);
            P.NEQ_RATE_TMP = kn;
            const KineticState s =
                kinetic_substep(P.CONC_SOLUTION(ic, K), s0, kd_total, P.EQ_SITE_FRACTION(ic, K), W.BULK_DENSITY(K),
                                th_o, (W.POROSITY(K) - th_o) * P.HENRY_OLD(ic, K), rate, kn, dt);
            if (!s.sound) [[unlikely]]
                no_solution_concentration(ctx, ic, K, th_o);
            P.CONC_AFTER_NEQ(ic, K) = s.conc;
            P.SORBED_NEQ(ic, K) = s.sorbed;
        }
        // The applied substance is formed from nothing.
        const double formed = ic == 1 ? 0.0
                                      : source_neq_at(ctx, K, F.STEP_SOIL_TEMP(K), F.STEP_SOIL_AMPL(K), plans,
                                                      &F.STEP_TERM_MOISTURE(K, 1), &F.STEP_TERM_TEMPERATURE(K, 1));
        F.STEP_SOURCE_NEQ(K) = formed;
        if (formed > 0.0) {
            // Where the compound has no kinetic sites nothing would ever leave
            // its pool again (no exchange, no transformation): what is formed
            // there enters the equilibrium domain of the step instead, as a
            // solution concentration over the capacity Ro by which row K
            // takes C* into its old storage. Only products are formed, and a
            // product has no gas phase: Ro = theta_o + Kd f rho > 0.
            if (kinetic_sites)
                P.SORBED_NEQ(ic, K) += formed * dt / (W.BULK_DENSITY(K) * W.COMP_THICKNESS(K));
            else
                P.CONC_AFTER_NEQ(ic, K) += formed * dt / (F.STEP_RO(K) * W.COMP_THICKNESS(K));
        }
    }
}

// Phase 2: the rows of the implicit system. Face (K, K+1) carries the water
// flux q = theta(K) v(K): downwards it carries Cn(K), upwards Cn(K+1), so
// upward flow never advects from the receiving compartment. The bottom face
// carries water out only downwards (a compartment below the column holds
// nothing to bring up).
void build_system(RunContext& ctx, int ic, int N, double dt, const StepPlans& plans) {
    auto& P = ctx.PEST;
    auto& W = ctx.HYDR;
    auto& F = ctx.fate;

    // Boundary layer at the surface.
    P.STORE_SOIL_TEMP_FLAG = 0;
    {
        const double Da = P.DIFF_COEFF_AIR * air_diffusion_temperature_factor(F.STEP_SOIL_TEMP(1));
        F.VOLAT_RESISTANCE = P.VOLAT_LAYER_DEPTH / Da;
    }

    const double s = P.SORBED_PHASE_DEGRADATION(ic);
    for (int K = 1; K <= N; ++K) {
        // HENRYK at the temperature phase 1 queried (0 for a product).
        F.STEP_HENRY(K) = ic == 1 ? henry_at_temperature(ctx, ic, K, F.STEP_SOIL_TEMP(K)) : 0.0;
        F.STEP_TRANSFORM(K) = transform_rate(ctx, K, F.STEP_SOIL_TEMP(K), F.STEP_SOIL_AMPL(K), plans.of[ic]);
        // The formation terms' factors are those the kinetic phase formed.
        F.STEP_SOURCE(K) = ic == 1 ? 0.0
                                   : source_at(ctx, K, F.STEP_SOIL_TEMP(K), F.STEP_SOIL_AMPL(K),
                                               &F.STEP_TERM_MOISTURE(K, 1), &F.STEP_TERM_TEMPERATURE(K, 1));
    }

    const double r = F.VOLAT_RESISTANCE;
    const double erosion = P.EROSION_EXTRACT_COEF;
    // Row K's coefficients from the values of K and its neighbours; q_up is
    // the water flux of face (K-1, K), q of face (K, K+1).
    double Q_prev = 0.0, q_up = 0.0, dx_prev = 0.0;
    double th = W.SOIL_WATER_CONTENT(1);
    double dx = W.COMP_THICKNESS(1);
    double H = F.STEP_HENRY(1);
    double Q = th * P.DISPERSION_COEFF(1) + H * F.GAS_DIFF_COEFF(1);
    for (int K = 1; K <= N; ++K) {
        const bool bottom = K == N;
        const double v = W.PORE_WATER_VELOCITY(K);
        const double q = th * v;
        const double Kdfr = F.STEP_KD(K) * P.EQ_SITE_FRACTION(ic, K) * W.BULK_DENSITY(K);
        const double a = F.AIR_POROSITY(K);
        const double R = th + Kdfr + H * a;
        const double k = F.STEP_TRANSFORM(K);
        const double decay = k * (th + s * (Kdfr + H * a));

        double th_next = 0.0, dx_next = 0.0, H_next = 0.0, Q_next = 0.0;
        if (!bottom) {
            th_next = W.SOIL_WATER_CONTENT(K + 1);
            dx_next = W.COMP_THICKNESS(K + 1);
            H_next = F.STEP_HENRY(K + 1);
            Q_next = th_next * P.DISPERSION_COEFF(K + 1) + H_next * F.GAS_DIFF_COEFF(K + 1);
        }
        // Advection out of K: down through the lower face, up through the upper one.
        const double out_down = q >= 0.0 ? q / dx : 0.0;
        const double out_up = q_up < 0.0 ? -q_up / dx : 0.0;
        const double into_from_below = (!bottom && q < 0.0) ? -q / dx : 0.0;
        const double into_from_above = q_up > 0.0 ? q_up / dx : 0.0;

        double A, B, C;
        const double rhs = P.CONC_AFTER_NEQ(ic, K) * F.STEP_RO(K) + dt * F.STEP_SOURCE(K);
        if (K == 1) {
            const double d1 = dx * 0.5 * (dx + dx_next);
            const double volat = H != 0.0 ? H / (dx * r) : 0.0;
            A = 0.0;
            B = R + erosion + F.RUNOFF_FACTOR_TOP / dx + dt * (decay + (out_down + out_up) + Q / d1 + volat);
            C = super_diagonal(dt, Q_next, d1, into_from_below);
            // The amount washed off the crop in the step enters as it is.
            P.TRIDIAG_RHS(1) = ic == 1 ? rhs + P.SOIL_INPUT_TODAY / dx : rhs;
        } else {
            const double dminus = 0.5 * dx * (dx + dx_prev);
            A = -dt * (Q_prev / dminus + into_from_above);
            const double runoff = RUNOFF(ctx, K) / dx;
            if (!bottom) {
                const double dplus = 0.5 * dx * (dx + dx_next);
                // No water stored: no uptake (the report books none either).
                const double sws = W.SOIL_WATER_STORAGE(K);
                const double U = sws > 0.0 ? (W.ET_EXTRACTION(K) * P.PLANT_UPTAKE_FACTOR_COMP(ic, K) / dt) * th / sws
                                           : 0.0;
                B = R + runoff + dt * (Q / dminus + Q / dplus + (out_down + out_up) + decay + U);
                C = super_diagonal(dt, Q_next, dplus, into_from_below);
            } else {
                // The bottom row exchanges by dispersion with N-1 only; the
                // column loses by advection through its bottom face.
                B = R + runoff + dt * (Q / dminus + (out_down + out_up) + decay);
                C = 0.0;
            }
            P.TRIDIAG_RHS(K) = rhs;
        }
        P.TRIDIAG_SUBDIAG(K) = A;
        P.TRIDIAG_DIAG(K) = B;
        P.TRIDIAG_SUPERDIAG(K) = C;

        Q_prev = Q;
        q_up = q;
        dx_prev = dx;
        th = th_next;
        dx = dx_next;
        H = H_next;
        Q = Q_next;
    }
}

// Phase 3: fluxes, losses and profile totals from the new concentrations.
void fluxes(RunContext& ctx, int ic, int N, double dt) {
    auto& P = ctx.PEST;
    auto& W = ctx.HYDR;
    auto& F = ctx.fate;
    const double s = P.SORBED_PHASE_DEGRADATION(ic);

    if (ic == 1) P.VOLAT_FLUX(1) = -F.STEP_HENRY(1) * P.CONC_SOLUTION_NEW(ic, 1) / F.VOLAT_RESISTANCE * dt;

    double tot_uptake = 0.0, tot_degr = 0.0, tot_eq = 0.0, tot_neq = 0.0, tot_source = 0.0;
    for (int K = 1; K <= N; ++K) {
        const double cn = P.CONC_SOLUTION_NEW(ic, K);
        const double th = W.SOIL_WATER_CONTENT(K);
        const double dx = W.COMP_THICKNESS(K);
        const double v = W.PORE_WATER_VELOCITY(K);
        const double Dth = P.DISPERSION_COEFF(K) * th;
        if (K < N) {
            const double cn1 = P.CONC_SOLUTION_NEW(ic, K + 1);
            const double dx1 = W.COMP_THICKNESS(K + 1);
            const double th1 = W.SOIL_WATER_CONTENT(K + 1);
            const double h = 0.5 * (dx + dx1);
            const double Dth1 = P.DISPERSION_COEFF(K + 1) * th1;
            // The water part of the face flux the solver used; the vapour
            // part is VOLAT_FLUX.
            P.DISP_FLUX(ic, K) = K == 1 ? (Dth * cn - Dth1 * cn1) / h : Dth * cn / h - Dth1 * cn1 / h;
            // Upward water carries the concentration of the compartment below.
            // (v Cn theta and Cn v theta have the same bits: one product of
            // two commutes.)
            P.ADV_FLUX(ic, K) = v >= 0.0 ? v * cn * th : v * cn1 * th;
            if (ic == 1 && K >= 2)
                P.VOLAT_FLUX(K) = dt * (F.STEP_HENRY(K) * F.GAS_DIFF_COEFF(K) * cn -
                                        F.STEP_HENRY(K + 1) * F.GAS_DIFF_COEFF(K + 1) * cn1) / h;
            if (K >= 2) {
                P.PLANT_UPTAKE(ic, K) = W.SOIL_WATER_STORAGE(K) > 0.0
                                            ? W.ET_EXTRACTION(K) * P.PLANT_UPTAKE_FACTOR_COMP(ic, K) * cn
                                            : 0.0;
            }
        } else {
            P.DISP_FLUX(ic, K) = 0.0;
            P.VOLAT_FLUX(K) = 0.0;
            P.PLANT_UPTAKE(ic, K) = 0.0;
            P.ADV_FLUX(ic, K) = v >= 0.0 ? v * cn * th : 0.0;
        }
        const double source = F.STEP_SOURCE(K) * dx + F.STEP_SOURCE_NEQ(K);
        P.SOURCE_FLUX(ic, K) = source;

        const double rho = W.BULK_DENSITY(K);
        const double neq = (W.SOIL_WATER_CONTENT_OLD(K) * P.CONC_TOTAL_PER_WATER(ic, K) -
                            (rho * P.SORBED_NEQ(ic, K) + F.STEP_RO(K) * P.CONC_AFTER_NEQ(ic, K))) *
                               dx / dt +
                           F.STEP_SOURCE_NEQ(K);
        const double eq = (th + s * (F.STEP_KD(K) * P.EQ_SITE_FRACTION(ic, K) * rho + F.STEP_HENRY(K) * F.AIR_POROSITY(K))) *
                          F.STEP_TRANSFORM(K) * dx * cn;
        double degr = eq + neq;
        if (degr <= SP_1E_20) degr = 0.0;
        P.NEQ_DEGR(ic, K) = neq;
        P.EQ_DEGR(ic, K) = eq;
        P.DEGR(ic, K) = degr;

        tot_uptake += P.PLANT_UPTAKE(ic, K);
        tot_degr += degr;
        tot_eq += eq;
        tot_neq += neq;
        tot_source += source;
    }
    P.TOT_PLANT_UPTAKE(ic) = tot_uptake;
    P.TOT_DEGR(ic) = tot_degr;
    P.TOT_EQ_DEGR(ic) = tot_eq;
    P.TOT_NEQ_DEGR(ic) = tot_neq;
    P.TOT_SOURCE(ic) = tot_source;

    const double cn1 = P.CONC_SOLUTION_NEW(ic, 1);
    P.SURF_INPUT(ic) = ic == 1 ? P.SOIL_INPUT_TODAY : 0.0;
    P.RUNOFF_LOSS1(ic) = F.RUNOFF_FACTOR_TOP * cn1 / dt;
    P.RUNOFF_LOSS2(ic) = RUNOFF(ctx, 2) * P.CONC_SOLUTION_NEW(ic, 2) / dt;
    P.RUNOFF_LOSS(ic) = P.RUNOFF_LOSS2(ic) + P.RUNOFF_LOSS1(ic);
    P.EROSION_LOSS(ic) = W.COMP_THICKNESS(1) * P.EROSION_EXTRACT_COEF * cn1 / dt;

    // Below the root zone and out of the column. The bottom face loses by
    // advection only, so the core flux is the leaching that leaves.
    const int rz = ctx.CROP.ROOT_ZONE_COMPARTMENT;
    if (rz >= 1 && rz < N) {
        const double h = 0.5 * (W.COMP_THICKNESS(rz) + W.COMP_THICKNESS(rz + 1));
        P.ROOT_ZONE_FLUX(ic) = P.ADV_FLUX(ic, rz) + (P.DISPERSION_COEFF(rz) * W.SOIL_WATER_CONTENT(rz) *
                                                          P.CONC_SOLUTION_NEW(ic, rz) -
                                                      P.DISPERSION_COEFF(rz + 1) * W.SOIL_WATER_CONTENT(rz + 1) *
                                                          P.CONC_SOLUTION_NEW(ic, rz + 1)) /
                                                         h;
    } else if (rz == N) {
        P.ROOT_ZONE_FLUX(ic) = P.ADV_FLUX(ic, N);
    } else {
        P.ROOT_ZONE_FLUX(ic) = 0.0;
    }
    P.CORE_FLUX(ic) = P.ADV_FLUX(ic, N);
}

}  // namespace

KineticState kinetic_substep(double c0, double s0, double kd_total, double f, double rho, double theta_o,
                             double air_henry, double kd, double kn, double dt) {
    // The soil air belongs to the equilibrium domain: leaving it out of the
    // retardations would move (porosity - theta_o) x H x (C0 - C*) per volume
    // between the phases unbooked, which the step reports as transformation
    // (or, cut at zero, creates). For a product air_henry is 0 and adds
    // nothing.
    const double r_eq = 1.0 + (kd_total * rho * f + air_henry) / theta_o;
    const double r_tot = 1.0 + (kd_total * rho + air_henry) / theta_o;
    // Without a positive capacity no concentration holds what the domain
    // takes (as in the re-solution); with nothing to exchange nothing moves.
    if (!(r_eq > 0.0)) return {c0, s0, c0 == 0.0 && s0 == 0.0};
    const double a = rho * kd / (theta_o * r_eq);
    const double b = r_tot * kd / r_eq;
    const double sum = b + kn;
    const double prod = (b - kd) * kn;
    const double root = std::sqrt(sum * sum - 4.0 * prod);
    const double l1 = (-sum + root) * 0.5;
    const double l2 = (-sum - root) * 0.5;
    const double e1 = std::exp(l1 * dt);
    const double e2 = std::exp(l2 * dt);
    KineticState s;
    s.conc = c0 * ((kn + kd + l1) * e1 - (kn + kd + l2) * e2) / (l1 - l2) + a * s0 * (e1 - e2) / (l1 - l2);
    s.sorbed =
        s0 * ((kn + kd + l1) * e2 - (kn + kd + l2) * e1) / (l1 - l2) + c0 * kd_total * (1.0 - f) * kd * (e1 - e2) / (l1 - l2);
    return s;
}

void SLPEST(RunContext& ctx) {
    const int ic = ctx.PEST.CUR_COMPOUND;
    const int N = ctx.HYDR.NCOM2;
    const double dt = ctx.MISC.TIME_STEP;
    ctx.PEST.STORE_SOIL_TEMP_FLAG = 0;

    soil_air_diffusion(ctx, ic, N);
    ctx.fate.RUNOFF_FACTOR_TOP = RUNOFF(ctx, 1);
    macropore_bypass(ctx, ic, N);
    dispersion_coefficients(ctx, N);
    StepPlans plans;
    plan_compound_and_precursors(ctx, ic, plans);
    kinetic_sorption(ctx, ic, N, dt, plans);

    build_system(ctx, ic, N, dt, plans);
    TRDIAG(ctx, N);

    fluxes(ctx, ic, N, dt);
}

}  // namespace tarno
