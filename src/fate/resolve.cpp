#include "fate/resolve.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include "fate/fate.h"
#include "fate/sorption.h"
#include "io/error_box.h"
#include "io/numeric.h"
#include "io/stop.h"
#include "state/channels.h"
#include "state/context.h"

namespace tarno {

namespace {

// Tolerances of the relative change, compared in single precision.
constexpr float kTolEndOfStep = 1.0e-15f;
constexpr float kTolApplication = 1.0e-10f;
constexpr float kTolStartOfStep = 1.0e-6f;

// Pass from which an iteration is watched for a cycle. A converging
// iteration is seldom still going there, so it pays nothing for the watch.
constexpr int kWatchFrom = 32;

double henry_value(RunContext& ctx, int c, int K, HenrySource henry) {
    if (henry == HenrySource::Old) return ctx.PEST.HENRY_OLD(c, K);
    int ic = c, k = K;
    return HENRYK(ctx, ic, k);
}

// Storage factor of the equilibrium domain at the concentration that
// CONC_SOLUTION(c, K) holds now, theta + rho f Kf + a H, read left to right.
double storage_factor(RunContext& ctx, int c, int K, double theta, HenrySource henry) {
    const double rho = ctx.HYDR.BULK_DENSITY(K);
    const double air = ctx.HYDR.POROSITY(K) - theta;
    return theta + rho * ctx.PEST.EQ_SITE_FRACTION(c, K) * freundlich_coefficient(ctx, c, K) +
           air * henry_value(ctx, c, K, henry);
}

// The storage factor of a re-solution's bracketing at a concentration,
// formed again only when the concentration changed, as the iteration forms
// it (see resolve_equilibrium).
class Storage {
public:
    // s is the factor at the concentration x, which CONC_SOLUTION(c, K)
    // holds now.
    Storage(RunContext& ctx, int c, int K, double theta, HenrySource henry, double x, double s)
        : ctx_(ctx), c_(c), K_(K), theta_(theta), henry_(henry), conc_(ctx.PEST.CONC_SOLUTION(c, K)), x_(x), s_(s) {}
    // The factor at x, which CONC_SOLUTION(c, K) must hold.
    double at(double x) {
        if (!(x == x_)) {
            s_ = storage_factor(ctx_, c_, K_, theta_, henry_);
            x_ = x;
        }
        return s_;
    }
    // The equilibrium amount per volume S(x) x x; leaves x in CONC_SOLUTION.
    double amount(double x) {
        conc_ = x;
        return at(x) * x;
    }
    // d(S(x) x x)/dx = theta + a H + e x rho f Kf(x), with e the exponent of
    // the sorbed amount at x; after amount(x).
    double slope(double x, double air_term) {
        return air_term + freundlich_local_exponent(ctx_, c_, K_) * (at(x) - air_term);
    }
    double theta_air_term() {
        const double air = ctx_.HYDR.POROSITY(K_) - theta_;
        return theta_ + air * henry_value(ctx_, c_, K_, henry_);
    }
    double exponent() const { return ctx_.PEST.FREUNDLICH_EXP(c_, K_); }
    RunContext& ctx() { return ctx_; }
    int compound() const { return c_; }
    int compartment() const { return K_; }
    double theta() const { return theta_; }
    double x() const { return x_; }
    double s() const { return s_; }

private:
    RunContext& ctx_;
    const int c_, K_;
    const double theta_;
    const HenrySource henry_;
    double& conc_;
    double x_, s_;
};

// Non-negative doubles order as their bit patterns.
std::uint64_t bits_of(double x) {
    std::uint64_t b;
    std::memcpy(&b, &x, sizeof b);
    return b;
}
double double_of(std::uint64_t b) {
    double x;
    std::memcpy(&x, &b, sizeof x);
    return x;
}

// Where a bisection of bit patterns ended: on x, whose miss was close
// enough, or on the adjacent doubles with patterns a and b and their misses.
struct Crossing {
    std::uint64_t a, b;
    double miss_a, miss_b;
    bool found;
    double x;
};

// Bisects the bit patterns of [lo, hi] (both >= +0) for the crossing of
// miss(x), below 0 at lo and at least 0 at hi, so adjacent doubles are
// reached within 64 halvings whatever the scale of the root; ends at the
// first x whose miss is close(miss) enough.
template <class Miss, class Close>
Crossing bisect_bits(double lo, double hi, Miss miss, Close close) {
    Crossing r{bits_of(lo), bits_of(hi), miss(lo), miss(hi), false, 0.0};
    while (r.b - r.a > 1) {
        const std::uint64_t m = r.a + (r.b - r.a) / 2;
        const double x = double_of(m);
        const double g = miss(x);
        if (close(g)) {
            r.found = true;
            r.x = x;
            return r;
        }
        if (g < 0.0) {
            r.a = m;
            r.miss_a = g;
        } else {
            r.b = m;
            r.miss_b = g;
        }
    }
    return r;
}

// The end of a bisection's last pair with the smaller miss.
double nearer_end(const Crossing& r) {
    return std::fabs(r.miss_a) <= std::fabs(r.miss_b) ? double_of(r.a) : double_of(r.b);
}

// Concentration in [lo, hi] (both >= +0) at which S(C) x C meets y, the
// amount lying below y at lo and at least at y at hi; ends when the amount
// is within the tolerance of y, else on adjacent doubles with the end
// nearer to y.
double bisect(Storage& st, double lo, double hi, double y, float tolerance) {
    const Crossing r = bisect_bits(
        lo, hi, [&](double x) { return st.amount(x) - y; },
        [&](double g) { return std::fabs(g) < static_cast<double>(tolerance) * y; });
    return r.found ? r.x : nearer_end(r);
}

// Whether the total rebuilt from a concentration, S(C) x C / theta, holds
// the total the re-solution was given to its tolerance.
bool holds_total(double held, double total, float tolerance) {
    return std::fabs(held - total) < static_cast<double>(tolerance) * total;
}

// The total rebuilt from the concentration x, S(x) x x / theta, as the
// re-solution rebuilds it at its end; leaves x in CONC_SOLUTION.
double held_at(Storage& st, double x) { return st.amount(x) / st.theta(); }

// Doubles on either side of the crossing that a bisection judged by the
// rebuilt total tries one by one (see bisect_held).
constexpr std::uint64_t kNeighbourSteps = 64;

// Concentration in [lo, hi] (both >= +0) whose rebuilt total meets the
// total, lying below it at lo and at least at it at hi: the bisection of
// the bit patterns above, judged by the rebuilt total itself, so that it
// ends on the test its result must pass. The Freundlich coefficient
// Kd x base^e / base does not rise or fall evenly at the last bit, and
// where the storage factor is a small difference of large terms that
// unevenness can exceed the tolerance: the rebuilt total then zigzags over
// a few doubles around its crossing, so that the bisection's last pair may
// miss the total while a double beside it holds it. So when the bisection
// ends on adjacent doubles without a concentration that holds the total,
// the doubles beside them are tried, nearest first, up to kNeighbourSteps
// on each side. Returns a concentration that holds the total, else the end
// of the last pair nearer to it.
double bisect_held(Storage& st, double lo, double hi, double total, float tolerance) {
    const Crossing r = bisect_bits(
        lo, hi, [&](double x) { return held_at(st, x) - total; },
        [&](double g) { return std::fabs(g) < static_cast<double>(tolerance) * total; });
    if (r.found) return r.x;
    const std::uint64_t first = bits_of(lo), last = bits_of(hi);
    for (std::uint64_t d = 1; d <= kNeighbourSteps; ++d) {
        if (r.a - first >= d && holds_total(held_at(st, double_of(r.a - d)), total, tolerance))
            return double_of(r.a - d);
        if (last - r.b >= d && holds_total(held_at(st, double_of(r.b + d)), total, tolerance))
            return double_of(r.b + d);
    }
    return nearer_end(r);
}

// Largest concentration a bracket reaches [g/cm3]: 10^6 times it, the
// isotherm's concentration in mg/L, stays finite.
constexpr double kLargestConcentration = 1.0e300;

[[noreturn]] void no_equilibrium(Storage& st) {
    no_solution_concentration(st.ctx(), st.compound(), st.compartment(), st.theta());
}

// Leaves in CONC_SOLUTION the concentration C at which S(C) x C = theta x
// total, for an iteration that has not converged or ended on a
// concentration that does not hold the total; false (the last iterate kept)
// when theta x total is not a positive number. S(C) x C is (theta + a H) x C
// plus the sorbed amount, which rises as C^e for the Freundlich exponent
// e > 0 (linearly at and below the isotherm's minimum concentration).
//  - theta + a H > 0: the amount rises strictly; one root, in
//    [0, y / (theta + a H)].
//  - theta + a H <= 0 (water above the porosity and a large Henry value):
//    with e >= 1 the amount is convex in C and 0 at 0, so it lies below y up
//    to its one positive root and above y beyond it. With e < 1 it is
//    concave: it rises to a peak and falls, and meets y twice or not at all;
//    the root taken is the one on the rising side (where more solute holds
//    more amount, and the one the iteration settles on from below), found
//    below the peak, where the slope changes sign.
//    The amount there can leave the double range (the Freundlich
//    coefficient overflows long before the largest bound) or step over y
//    between adjacent doubles (where S(C) crosses 0 it is a small difference
//    of large terms), so the bisection is judged by the total as the
//    re-solution rebuilds it, and the concentration found must hold it.
//    Where no double does the run stops rather than create or destroy
//    substance.
bool bracket_equilibrium(Storage& st, double total, float tolerance) {
    const double y = st.theta() * total;
    if (!(y > 0.0) || !std::isfinite(y)) return false;
    const double b = st.theta_air_term();
    if (b > 0.0) {
        // The amount at the bound holds y but for rounding; the bisection
        // then ends at the bound.
        st.amount(bisect(st, 0.0, y / b, y, tolerance));
        return true;
    }
    double hi = 0.0;
    if (st.exponent() >= 1.0) {
        hi = kLargestConcentration;
    } else {
        // The peak: the slope falls from its value at 0 to 0 and below.
        st.amount(0.0);
        if (st.slope(0.0, b) > 0.0) {
            std::uint64_t a = 0, z = bits_of(kLargestConcentration);
            while (z - a > 1) {
                const std::uint64_t m = a + (z - a) / 2;
                const double x = double_of(m);
                st.amount(x);
                if (st.slope(x, b) > 0.0)
                    a = m;
                else
                    z = m;
            }
            hi = st.amount(double_of(a)) >= st.amount(double_of(z)) ? double_of(a) : double_of(z);
        }
    }
    if (!(held_at(st, hi) >= total)) no_equilibrium(st);
    const double x = bisect_held(st, 0.0, hi, total, tolerance);
    if (!holds_total(held_at(st, x), total, tolerance)) no_equilibrium(st);
    return true;
}

// Whether an iteration that ended (converged, or broke off on a negative or
// not-a-number change) on the iterate `next` must be bracketed instead: for
// a positive total, a negative concentration (only where the storage factor
// is negative, water above the porosity with a large Henry value; it may
// rebuild the total through the constant coefficient below the isotherm's
// minimum, but no solution is negative), or a break-off whose iterate does
// not hold the total (the factor negative or 0 at a positive iterate, or a
// start that is not a number: the iterate would make or lose substance).
// held() is the total rebuilt from the iterate, formed only where needed.
template <class Held>
bool ended_unsound(double total, double next, float r, Held held, float tolerance) {
    return total > 0.0 && (next < 0.0 || (!(r >= 0.0f) && !holds_total(held(), total, tolerance)));
}

// Where a re-solution stands: the passes made, whether the concentration
// was found by bisection, and the storage factor s at the concentration x
// (the one in CONC_SOLUTION).
struct Standing {
    int passes;
    bool bracketed;
    double x, s;
};

// The bracketing of a re-solution whose iteration holds the factor s at x;
// kept out of the iteration's own code, which it would only slow.
[[gnu::cold, gnu::noinline]] Standing bracket_from(RunContext& ctx, int c, int K, double theta, HenrySource henry,
                                                   int passes, double x, double s, double total, float tolerance) {
    Storage st(ctx, c, K, theta, henry, x, s);
    const bool found = bracket_equilibrium(st, total, tolerance);
    return {passes, found, st.x(), st.s()};
}

// How a re-solution in a compartment whose water content lies above its
// porosity ends: where theta + a H <= 0 (air_outweighs), with the
// concentration in CONC_SOLUTION, found by bisection or not, and the total
// `held` rebuilt from it.
struct AboveEnd {
    bool air_outweighs;
    bool bracketed;
    double held;
};

// The end of a re-solution in a compartment whose water content lies above
// its porosity, with the storage factor s at the concentration x (the one
// in CONC_SOLUTION) and the total `held` rebuilt from it. Where
// theta + a H > 0 that end is the common one. Where theta + a H <= 0 the
// factor there can change so fast that an iterate converged to the
// tolerance does not hold the total, and a division of the rebuilt total by
// the factor can move the concentration off the one that holds it. So a
// converged iterate that does not hold the total is bracketed, and the
// concentration found is left as it is: it rebuilds exactly the total
// returned. Takes and returns plain values, so that the iteration's own
// state stays in registers.
[[gnu::cold, gnu::noinline]] AboveEnd end_above_porosity(RunContext& ctx, int c, int K, double theta,
                                                         HenrySource henry, bool bracketed, double x, double s,
                                                         double held, double total, float tolerance) {
    Storage st(ctx, c, K, theta, henry, x, s);
    if (st.theta_air_term() > 0.0) return {false, bracketed, held};
    if (total > 0.0 && !bracketed && !holds_total(held, total, tolerance) &&
        bracket_equilibrium(st, total, tolerance))
        return {true, true, held_at(st, st.x())};
    return {true, bracketed, held};
}

// The iteration of a re-solution that has not converged within kWatchFrom
// passes, with the same passes, watched for a cycle: an iterate that comes
// back with the same bits starts the same sequence again, which has not
// converged. Each iterate is compared with a checkpoint taken after passes
// kWatchFrom, 2 kWatchFrom, 4 kWatchFrom, ..., so a cycle of any length is
// met within twice its length after it began (or after pass kWatchFrom).
// At a cycle or at the pass cap the root is bracketed: the last iterate may
// lie far from it (exponents above 2 with strong sorption), and the next
// transport step would book the difference as transformation or lose it
// from the balance. So it is where the loop breaks off without holding the
// total.
[[gnu::cold, gnu::noinline]] Standing watched_iteration(RunContext& ctx, int c, int K, double theta, double total,
                                                        HenrySource henry, float tolerance, int passes, double x,
                                                        double s) {
    double& conc = ctx.PEST.CONC_SOLUTION(c, K);
    Storage st(ctx, c, K, theta, henry, x, s);
    std::uint64_t checkpoint = bits_of(conc);
    int next_checkpoint = std::min(2 * passes, kMaxResolvePasses);
    while (passes < kMaxResolvePasses) {
        const double prev = conc;
        const double next = theta * total / st.at(prev);
        conc = next;
        ++passes;
        const float r = static_cast<float>(std::fabs(prev - next) / next);
        if (!(r >= tolerance)) {
            if (ended_unsound(total, next, r, [&] { return st.at(next) * next / theta; }, tolerance)) break;
            return {passes, false, st.x(), st.s()};
        }
        const std::uint64_t next_bits = bits_of(next);
        if (next_bits == checkpoint) break;
        if (passes == next_checkpoint) {
            checkpoint = next_bits;
            next_checkpoint = std::min(2 * next_checkpoint, kMaxResolvePasses);
        }
    }
    const bool found = bracket_equilibrium(st, total, tolerance);
    return {passes, found, st.x(), st.s()};
}

}  // namespace

void no_solution_concentration(RunContext& ctx, int c, int K, double theta) {
    const auto& W = ctx.HYDR;
    char values[160];
    std::snprintf(values, sizeof values, "WATER CONTENT %.6g, POROSITY %.6g", theta, W.POROSITY(K));
    const std::string where = "COMPOUND " + std::to_string(c) + " IN COMPARTMENT " + std::to_string(K);
    ctx.files.write(kEchoUnit, io::error_box({"NO SOLUTION CONCENTRATION HOLDS THE AMOUNT OF " + where + ":",
                                              std::string(values) + ": THE SOIL AIR TAKES MORE THAN THE WATER",
                                              "HOLDS - RECHECK THE WATER CONTENTS, THE POROSITY AND THE HENRY CONSTANT"}));
    stop(kExitErrorBox, "no solution concentration holds the amount of compound " + std::to_string(c) +
                            " in compartment " + std::to_string(K) +
                            " (water content above porosity with a large Henry coefficient); see ECHO.TRN");
}

ResolveResult resolve_equilibrium(RunContext& ctx, int c, int K, double theta, double total,
                                  HenrySource henry, float tolerance, const double* start_factor) {
    double& conc = ctx.PEST.CONC_SOLUTION(c, K);
    // The storage factor depends on the concentration alone within one
    // re-solution (HENRYK gives the same value and leaves the same state on
    // every call of a step), so it is formed again only when the
    // concentration changed. Equal concentrations have the same bits but for
    // +0 and -0, and the Freundlich coefficient at either zero is the one at
    // the minimum concentration.
    double s_conc = conc;
    double s = start_factor ? *start_factor : storage_factor(ctx, c, K, theta, henry);
    auto factor_at = [&](double x) {
        if (!(x == s_conc)) {
            s = storage_factor(ctx, c, K, theta, henry);
            s_conc = x;
        }
        return s;
    };
    auto take = [&](const Standing& w) {
        s_conc = w.x;
        s = w.s;
        return w.bracketed;
    };
    ResolveResult res;
    for (;;) {
        const double prev = conc;
        const double next = theta * total / factor_at(prev);
        conc = next;
        ++res.passes;
        const float r = static_cast<float>(std::fabs(prev - next) / next);
        // A negative or not-a-number change ends the loop as well.
        if (!(r >= tolerance)) {
            if (ended_unsound(total, next, r, [&] { return factor_at(next) * next / theta; }, tolerance))
                [[unlikely]] {
                res.bracketed = take(bracket_from(ctx, c, K, theta, henry, res.passes, s_conc, s, total, tolerance));
            }
            break;
        }
        if (res.passes >= kWatchFrom) [[unlikely]] {
            const Standing w =
                watched_iteration(ctx, c, K, theta, total, henry, tolerance, res.passes, s_conc, s);
            res.passes = w.passes;
            res.bracketed = take(w);
            break;
        }
    }
    const double sf = factor_at(conc);
    res.total = sf * conc / theta;
    // With the air-filled porosity not negative theta + a H >= theta > 0
    // (Henry values are never negative), and every converged iteration
    // stands as it is.
    if (!(ctx.HYDR.POROSITY(K) >= theta)) [[unlikely]] {
        const AboveEnd e =
            end_above_porosity(ctx, c, K, theta, henry, res.bracketed, s_conc, s, res.total, total, tolerance);
        if (e.air_outweighs) {
            res.bracketed = e.bracketed;
            res.total = e.held;
            return res;
        }
    }
    conc = theta * res.total / sf;
    return res;
}

void FRNNEU(RunContext& ctx, int& K) { resolve_end_of_step(ctx, K, nullptr); }

void resolve_end_of_step(RunContext& ctx, int K, const double* start_factor) {
    const int c = ctx.PEST.CUR_COMPOUND;
    const auto r = resolve_equilibrium(ctx, c, K, ctx.HYDR.SOIL_WATER_CONTENT(K), ctx.PEST.CONC_TOTAL_PER_WATER(c, K),
                                       HenrySource::Now, kTolEndOfStep, start_factor);
    ctx.PEST.CONC_TOTAL_PER_WATER(c, K) = r.total;
}

void VERTEIL(RunContext& ctx, int& K, double& AMOUNT) {
    const int c = ctx.PEST.CUR_COMPOUND;
    const double theta = ctx.HYDR.SOIL_WATER_CONTENT_OLD(K);
    // The total is rebuilt from the solution concentration, not read.
    const double c0 = ctx.PEST.CONC_SOLUTION(c, K);
    double total = storage_factor(ctx, c, K, theta, HenrySource::Old) * c0 / theta + AMOUNT;
    // Without a solution concentration and an amount the recorded total is
    // taken instead: its equilibrium part only, since the kinetic pool stays
    // where it is and would otherwise be counted twice.
    if (counts_as_zero(total))
        total = ctx.PEST.CONC_TOTAL_PER_WATER(c, K) - ctx.HYDR.BULK_DENSITY(K) * ctx.PEST.SORBED_NEQ(c, K) / theta;
    resolve_equilibrium(ctx, c, K, theta, total, HenrySource::Old, kTolApplication);
}

void VERTEI2(RunContext& ctx, int& K) {
    int c = ctx.PEST.CUR_COMPOUND;
    VERTEI3(ctx, c, K);
}

void VERTEI3(RunContext& ctx, int& IC, int& K) {
    const auto r = resolve_equilibrium(ctx, IC, K, ctx.HYDR.SOIL_WATER_CONTENT_OLD(K),
                                       ctx.PEST.CONC_TOTAL_PER_WATER(IC, K), HenrySource::Old, kTolStartOfStep);
    ctx.PEST.CONC_TOTAL_PER_WATER(IC, K) = r.total;
}

}  // namespace tarno
