// Transformation rates and formation of products. Every pathway's rate is the
// study rate times the moisture and temperature factors of that pathway, so
// the rate loops step CUR_PATHWAY through the five slots (and leave it at 6);
// the formation routines point CUR_COMPOUND and CUR_PATHWAY at each precursor
// and pathway and restore both. The applied substance in the surface
// compartment also photolyses, with no temperature or moisture factor.
#include "fate/transform.h"

#include <bit>
#include <cstddef>
#include <cstdint>

#include "fate/factors.h"
#include "fate/sorption.h"
#include "io/numeric.h"
#include "state/context.h"
#include "water/water.h"

namespace tarno {

namespace {
constexpr int S = kSink;
constexpr int X = kNoPathway;
// Product of pathway j (columns 1..5) of each compound (rows 1..9).
constexpr int kNetwork[10][6] = {
    {X, X, X, X, X, X},
    {X, 2, 3, 4, 5, S},  // applied substance: A1, B1, C1, D1, sink
    {X, 3, 6, 7, S, X},  // A1: B1, A2, B2, sink
    {X, 4, 7, 8, S, X},  // B1: C1, B2, C2, sink
    {X, 5, 8, 9, S, X},  // C1: D1, C2, D2, sink
    {X, S, 9, S, S, X},  // D1: sink, D2, sink, sink
    {X, 7, S, X, X, X},  // A2: B2, sink
    {X, 8, S, X, X, X},  // B2: C2, sink
    {X, 9, S, X, X, X},  // C2: D2, sink
    {X, S, S, X, X, X},  // D2: sink, sink
};

// Formation of each product in the order in which its terms are computed.
constexpr FormationTerm kFormation[] = {
    {1, 1},                  // A1
    {1, 2}, {2, 1},          // B1
    {1, 3}, {3, 1},          // C1
    {1, 4}, {4, 1},          // D1
    {2, 2},                  // A2
    {3, 2}, {2, 3}, {6, 1},  // B2
    {4, 2}, {3, 3}, {7, 1},  // C2
    {5, 2}, {4, 3}, {8, 1},  // D2
};
// First entry of compound t's terms in kFormation (t = 1..9, and the end).
constexpr int kFormationStart[11] = {0, 0, 0, 1, 3, 5, 7, 8, 11, 14, 17};

// 1/86400 as a double: a daily radiation sum in kJ/m2 times 1000/86400 is the
// mean flux in W/m2, the unit of the reference radiation.
constexpr double kPerSecondOfDay = 1.0 / 86400.0;

// Saves CUR_COMPOUND and CUR_PATHWAY and puts them back when it goes.
class KeepIndices {
public:
    explicit KeepIndices(PestRecord& P) : P_(P), compound_(P.CUR_COMPOUND), pathway_(P.CUR_PATHWAY) {}
    ~KeepIndices() {
        P_.CUR_COMPOUND = compound_;
        P_.CUR_PATHWAY = pathway_;
    }
    KeepIndices(const KeepIndices&) = delete;
    KeepIndices& operator=(const KeepIndices&) = delete;

private:
    PestRecord& P_;
    int compound_, pathway_;
};
}  // namespace

int pathway_product(int c, int j) {
    if (c < 1 || c > NCOMPOUNDS) index_out_of_range(c, 1, NCOMPOUNDS);
    if (j < 1 || j > 5) index_out_of_range(j, 1, 5);
    return kNetwork[c][j];
}

std::span<const FormationTerm> formation_terms(int t) {
    if (t < 1 || t > NCOMPOUNDS) index_out_of_range(t, 1, NCOMPOUNDS);
    const int first = kFormationStart[t];
    const int last = kFormationStart[t + 1];
    return std::span<const FormationTerm>(kFormation + first, static_cast<std::size_t>(last - first));
}

double surface_photolysis(RunContext& ctx, int j) {
    auto& P = ctx.PEST;
    const double rate = P.PHOTOLYSIS_RATE(j);
    const double reference = P.PHOTOLYSIS_RADIATION(j);
    double r = 0.0;
    // A substance file whose photolysis record was cut short leaves rate and
    // reference at 0: the term would be 0/0 and make compartment 1 NaN.
    if (reference > 0.0 && rate != 0.0)
        r = rate / reference * 1000.0 * ctx.MET.RADIATION * kPerSecondOfDay * (1.0 - ctx.CROP.CROP_COVER);
    P.PHOTOLYSIS_RATE_STEP(j) = r;
    return r;
}

namespace {
bool same_bits(double a, double b) { return std::bit_cast<std::uint64_t>(a) == std::bit_cast<std::uint64_t>(b); }

// The moisture and temperature factors of pathways 1..5 of compound c in
// compartment L, each evaluated once per distinct set of parameters.
struct PathwayFactors {
    double fm[6];
    double fq[6];
};
PathwayFactors pathway_factors(RunContext& ctx, int c, int L, double T, double A, const PathwayPlan& plan) {
    PathwayFactors f;
    PowMemo moisture_pow, temperature_pow;
    for (int j = 1; j <= 5; ++j) {
        f.fm[j] = plan.same_moisture[j] ? f.fm[j - 1] : moisture_factor(ctx, c, j, L, moisture_pow);
        f.fq[j] = plan.same_temperature[j] ? f.fq[j - 1] : temperature_factor(ctx, c, j, T, A, temperature_pow);
    }
    return f;
}
}  // namespace

namespace {
constexpr int kLastAmplitudeStep = 250;  // last entry of a daily-cycle table

// True when the daily-cycle tables of pathways j and j-1 of compound c hold
// the same bits in every entry, so DAYVAR gives both the same factor.
bool same_daily_cycle(const RunContext& ctx, int c, int j) {
    auto& F = ctx.VAR.DIURNAL_FACTOR;
    const float* a = &F(0, c, j);
    const float* b = &F(0, c, j - 1);
    const std::ptrdiff_t stride = &F(1, c, j) - a;
    for (std::ptrdiff_t k = 0; k <= kLastAmplitudeStep; ++k)
        if (std::bit_cast<std::uint32_t>(a[k * stride]) != std::bit_cast<std::uint32_t>(b[k * stride])) return false;
    return true;
}
}  // namespace

PathwayPlan pathway_plan(const RunContext& ctx, int c) {
    const auto& P = ctx.PEST;
    // Without hourly weather the daily-cycle factor of each pathway comes
    // from its own table.
    const bool no_daily_cycle = ctx.MISC.HOURLY_WEATHER != 0;
    PathwayPlan plan;
    for (int j = 2; j <= 5; ++j) {
        plan.same_moisture[j] = same_bits(P.TRANSF_MOIST_EXP(c, j), P.TRANSF_MOIST_EXP(c, j - 1)) &&
                                same_bits(P.TRANSF_MOIST_REL(c, j), P.TRANSF_MOIST_REL(c, j - 1)) &&
                                same_bits(P.TRANSF_MOIST_ABS(c, j), P.TRANSF_MOIST_ABS(c, j - 1));
        plan.same_temperature[j] = same_bits(P.TRANSF_Q10(c, j), P.TRANSF_Q10(c, j - 1)) &&
                                   same_bits(P.TRANSF_TEMP(c, j), P.TRANSF_TEMP(c, j - 1)) &&
                                   (no_daily_cycle || same_daily_cycle(ctx, c, j));
    }
    return plan;
}

double transform_rate(RunContext& ctx, int L, double T, double A, const PathwayPlan& plan) {
    auto& P = ctx.PEST;
    const int c = P.CUR_COMPOUND;
    const PathwayFactors f = pathway_factors(ctx, c, L, T, A, plan);
    double k = 0.0;
    for (P.CUR_PATHWAY = 1; P.CUR_PATHWAY <= 5; ++P.CUR_PATHWAY) {
        const int j = P.CUR_PATHWAY;
        k = k + P.TRANSF_RATE(c, j, L) * f.fm[j] * f.fq[j];
    }
    if (L == 1 && c == 1)
        for (int j = 1; j <= 5; ++j) k = k + surface_photolysis(ctx, j);
    return k;
}

double TRANSFORM(RunContext& ctx, int L) {
    auto& P = ctx.PEST;
    int K = L;
    if (P.STORE_SOIL_TEMP_FLAG == 0) {
        // A soil temperature that is not stored is a query: each pathway's
        // Q10RUL would get the same one.
        double T = 0.0, A = 0.0;
        SOILTP(ctx, K, T, A);
        return transform_rate(ctx, L, T, A, pathway_plan(ctx, P.CUR_COMPOUND));
    }
    const int c = P.CUR_COMPOUND;
    double k = 0.0;
    for (P.CUR_PATHWAY = 1; P.CUR_PATHWAY <= 5; ++P.CUR_PATHWAY) {
        const double rate = P.TRANSF_RATE(c, P.CUR_PATHWAY, L);
        const double fm = FMOI(ctx, K);
        const double fq = Q10RUL(ctx, K);
        k = k + rate * fm * fq;
    }
    if (L == 1 && c == 1)
        for (int j = 1; j <= 5; ++j) k = k + surface_photolysis(ctx, j);
    return k;
}

namespace {
// TRANSFORM_NEQ of compound c in compartment L from its pathways' factors.
double sum_neq(PestRecord& P, int c, int L, const PathwayFactors& f) {
    double k = 0.0;
    for (P.CUR_PATHWAY = 1; P.CUR_PATHWAY <= 5; ++P.CUR_PATHWAY) {
        const int j = P.CUR_PATHWAY;
        k = k + f.fm[j] * f.fq[j] * P.TRANSF_RATE(c, j, L) * P.TRANSF_REL_NEQ(c, j);
    }
    return k;
}
}  // namespace

double transform_rate_neq(RunContext& ctx, int L, double T, double A, const PathwayPlan& plan) {
    auto& P = ctx.PEST;
    const int c = P.CUR_COMPOUND;
    return sum_neq(P, c, L, pathway_factors(ctx, c, L, T, A, plan));
}

double TRANSFORM_NEQ(RunContext& ctx, int L) {
    auto& P = ctx.PEST;
    int K = L;
    if (P.STORE_SOIL_TEMP_FLAG == 0) {
        double T = 0.0, A = 0.0;
        SOILTP(ctx, K, T, A);
        return transform_rate_neq(ctx, L, T, A, pathway_plan(ctx, P.CUR_COMPOUND));
    }
    const int c = P.CUR_COMPOUND;
    double k = 0.0;
    for (P.CUR_PATHWAY = 1; P.CUR_PATHWAY <= 5; ++P.CUR_PATHWAY) {
        const double fm = FMOI(ctx, K);
        const double fq = Q10RUL(ctx, K);
        k = k + fm * fq * P.TRANSF_RATE(c, P.CUR_PATHWAY, L) * P.TRANSF_REL_NEQ(c, P.CUR_PATHWAY);
    }
    return k;
}

void plan_compound_and_precursors(const RunContext& ctx, int c, StepPlans& plans) {
    plans.of[c] = pathway_plan(ctx, c);
    for (const FormationTerm& f : formation_terms(c)) plans.of[f.precursor] = pathway_plan(ctx, f.precursor);
}

namespace {
// SOUCALC for precursor CUR_COMPOUND along CUR_PATHWAY with the soil
// temperature T and amplitude A of compartment L already queried; HENRYK
// would query the same temperature.
double soucalc_at(RunContext& ctx, int L, int T, double Tsoil, double A, const double* known_fm,
                  const double* known_fq) {
    auto& P = ctx.PEST;
    const auto& H = ctx.HYDR;
    const int p = P.CUR_COMPOUND;
    const int j = P.CUR_PATHWAY;
    int K = L;

    const double theta = H.SOIL_WATER_CONTENT(L);
    const double a = H.POROSITY(L) - theta;

    PowMemo moisture_pow, temperature_pow;
    const double fm = known_fm ? *known_fm : moisture_factor(ctx, p, j, L, moisture_pow);
    const double fq = known_fq ? *known_fq : temperature_factor(ctx, p, j, Tsoil, A, temperature_pow);
    double R = fm * fq * P.TRANSF_RATE(p, j, L);
    if (p == 1 && L == 1) R = R + surface_photolysis(ctx, j);

    const double kf = FRNKD(ctx, K);
    P.STORE_SOIL_TEMP_FLAG = 0;  // as HENRYK leaves it
    const double kh = henry_at_temperature(ctx, p, L, Tsoil);
    const double W = theta + P.SORBED_PHASE_DEGRADATION(p) * (H.BULK_DENSITY(L) * kf * P.EQ_SITE_FRACTION(p, L) + a * kh);

    return P.MOLAR_MASS(T) / P.MOLAR_MASS(p) * W * R * P.CONC_SOLUTION_NEW(p, L);
}
}  // namespace

double SOUCALC(RunContext& ctx, int L, int T) {
    auto& P = ctx.PEST;
    if (P.STORE_SOIL_TEMP_FLAG == 0) {
        double Tsoil = 0.0, A = 0.0;
        int K = L;
        SOILTP(ctx, K, Tsoil, A);
        return soucalc_at(ctx, L, T, Tsoil, A, nullptr, nullptr);
    }
    const auto& H = ctx.HYDR;
    int p = P.CUR_COMPOUND;
    const int j = P.CUR_PATHWAY;
    int K = L;

    // Air-filled porosity as it is, also when the soil holds more water.
    const double theta = H.SOIL_WATER_CONTENT(L);
    const double a = H.POROSITY(L) - theta;

    const double fm = FMOI(ctx, K);
    const double fq = Q10RUL(ctx, K);
    double R = fm * fq * P.TRANSF_RATE(p, j, L);
    if (p == 1 && L == 1) R = R + surface_photolysis(ctx, j);

    // The phases that transform, per unit of solution concentration.
    const double kf = FRNKD(ctx, K);
    const double kh = HENRYK(ctx, p, K);
    const double W = theta + P.SORBED_PHASE_DEGRADATION(p) * (H.BULK_DENSITY(L) * kf * P.EQ_SITE_FRACTION(p, L) + a * kh);

    return P.MOLAR_MASS(T) / P.MOLAR_MASS(p) * W * R * P.CONC_SOLUTION_NEW(p, L);
}

double source_at(RunContext& ctx, int L, double Tsoil, double A, const double* fm, const double* fq) {
    auto& P = ctx.PEST;
    const KeepIndices keep(P);
    const int t = P.CUR_COMPOUND;
    double r = 0.0;
    bool first = true;
    int i = 0;
    for (const FormationTerm& f : formation_terms(t)) {
        P.CUR_COMPOUND = f.precursor;
        P.CUR_PATHWAY = f.pathway;
        const double term = soucalc_at(ctx, L, t, Tsoil, A, fm ? fm + i : nullptr, fq ? fq + i : nullptr);
        ++i;
        r = first ? term : term + r;
        first = false;
    }
    return r;
}

double SOURCE(RunContext& ctx, int L) {
    auto& P = ctx.PEST;
    if (P.STORE_SOIL_TEMP_FLAG == 0) {
        double Tsoil = 0.0, A = 0.0;
        int K = L;
        SOILTP(ctx, K, Tsoil, A);
        return source_at(ctx, L, Tsoil, A);
    }
    const KeepIndices keep(P);
    const int t = P.CUR_COMPOUND;
    double r = 0.0;
    bool first = true;
    for (const FormationTerm& f : formation_terms(t)) {
        P.CUR_COMPOUND = f.precursor;
        P.CUR_PATHWAY = f.pathway;
        const double term = SOUCALC(ctx, L, t);
        // Each later term is added to the sum of the earlier ones.
        r = first ? term : term + r;
        first = false;
    }
    return r;
}

double source_neq_at(RunContext& ctx, int L, double Tsoil, double A, const StepPlans& plans, double* fm,
                     double* fq) {
    auto& P = ctx.PEST;
    const KeepIndices keep(P);
    const int t = P.CUR_COMPOUND;
    double r = 0.0;
    int i = 0;
    for (const FormationTerm& f : formation_terms(t)) {
        const int p = f.precursor;
        const int j = f.pathway;
        P.CUR_COMPOUND = p;
        P.CUR_PATHWAY = j;
        // The pathway's own factors are those its precursor's total uses.
        const PathwayFactors pf = pathway_factors(ctx, p, L, Tsoil, A, plans.of[p]);
        if (fm) fm[i] = pf.fm[j];
        if (fq) fq[i] = pf.fq[j];
        ++i;
        const double part = pf.fm[j] * pf.fq[j] * P.TRANSF_RATE(p, j, L) * P.TRANSF_REL_NEQ(p, j);
        const double total = sum_neq(P, p, L, pf);  // moves CUR_PATHWAY
        const double g = counts_as_zero(total) ? 0.0 : part / total;
        r = r + P.MOLAR_MASS(t) / P.MOLAR_MASS(p) * P.NEQ_DEGR(p, L) * g;
    }
    return r;
}

double SOURC_NEQ(RunContext& ctx, int L) {
    auto& P = ctx.PEST;
    if (P.STORE_SOIL_TEMP_FLAG == 0) {
        double Tsoil = 0.0, A = 0.0;
        int K = L;
        SOILTP(ctx, K, Tsoil, A);
        StepPlans plans;
        plan_compound_and_precursors(ctx, P.CUR_COMPOUND, plans);
        return source_neq_at(ctx, L, Tsoil, A, plans);
    }
    const KeepIndices keep(P);
    const int t = P.CUR_COMPOUND;
    int K = L;
    double r = 0.0;
    for (const FormationTerm& f : formation_terms(t)) {
        const int p = f.precursor;
        const int j = f.pathway;
        P.CUR_COMPOUND = p;
        P.CUR_PATHWAY = j;
        const double fm = FMOI(ctx, K);
        const double fq = Q10RUL(ctx, K);
        const double part = fm * fq * P.TRANSF_RATE(p, j, L) * P.TRANSF_REL_NEQ(p, j);
        const double total = TRANSFORM_NEQ(ctx, L);  // moves CUR_PATHWAY
        const double g = counts_as_zero(total) ? 0.0 : part / total;
        r = r + P.MOLAR_MASS(t) / P.MOLAR_MASS(p) * P.NEQ_DEGR(p, L) * g;
    }
    return r;
}

}  // namespace tarno
