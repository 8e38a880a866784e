// Time series (PLOT.TRN, channel PLOT_UNIT): on every step, the value of
// each series the run control file selects (a quantity code at one
// compartment for one compound, times a constant) as the step's value, a
// running sum, or a sum since the 1st of the month, and one record with the
// day counter, the step's end hour and every series' value.
//
// A series whose compartment or compound lies outside the column or the
// compound table reads nothing and reports 0, as do an unknown code and the
// per-mass and per-water values of a compartment without bulk density or
// water.
#include <string>
#include <string_view>
#include <vector>

#include "fate/sorption.h"
#include "io/format.h"
#include "io/numeric.h"
#include "report/report.h"
#include "report/single_range.h"
#include "state/clock.h"
#include "state/context.h"

namespace tarno {
namespace {

const io::Layout TIME_SERIES_RECORD{"(I6,I3,180(E10.3))"};

// 1.0E-30 in single precision: smaller formation rates report as 0.
const double SP_1E_30 = static_cast<double>(1.0e-30f);  // 1.0000000031710769e-30

constexpr int MONTH_LENGTH[13] = {0, 31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};

bool last_day_of_month(const MiscRecord& M) {
    if (M.MONTH < 1 || M.MONTH > 12) return false;
    const int length = (M.MONTH == 2 && M.LEAP_INDEX == 2) ? 29 : MONTH_LENGTH[M.MONTH];
    return M.DAY_OF_MONTH == length;
}

// The pesticide terms of compartment L for the compound of the series.
struct Terms {
    double Q, N, T;        // per volume of soil [g/cm3]
    double Qm, S, Tm;      // per mass of dry soil [g/g]
    double dissolved;      // theta x C
};

Terms terms(RunContext& ctx, int ic, int L) {
    const auto& P = ctx.PEST;
    const auto& H = ctx.HYDR;
    const double C = P.CONC_SOLUTION_NEW(ic, L);
    const double theta = H.SOIL_WATER_CONTENT(L);
    const double rho = H.BULK_DENSITY(L);
    const double a = H.POROSITY(L) - theta;
    const double h = HENRYK(ctx, ic, L);
    const double kd = FRNKD(ctx, L);
    const double f = P.EQ_SITE_FRACTION(ic, L);
    const double S = P.SORBED_NEQ(ic, L);
    Terms t{};
    t.Q = theta * C + kd * f * C * rho + a * h * C;
    t.N = rho * S;
    t.T = t.Q + t.N;
    t.S = S;
    // Per mass of a compartment without bulk density: 0 rather than an
    // infinite or undefined value.
    if (rho != 0.0) {
        t.Qm = theta * C / rho + kd * f * C + a * h * C / rho;
        t.Tm = t.Qm + S;
    }
    t.dissolved = theta * C;
    return t;
}

// Thickness-weighted mean of compartments 1 and 2.
double weighted(const HydrRecord& H, double x1, double x2) {
    const double dz1 = H.COMP_THICKNESS(1), dz2 = H.COMP_THICKNESS(2);
    const double dz = dz2 + dz1;
    if (dz == 0.0) return 0.0;
    return (dz1 * x1 + dz2 * x2) * (1.0 / dz);
}

enum class Pesticide { T, N, Q, Tm, S, Qm, Dissolved };

double pick(const Terms& t, Pesticide what) {
    switch (what) {
        case Pesticide::T: return t.T;
        case Pesticide::N: return t.N;
        case Pesticide::Q: return t.Q;
        case Pesticide::Tm: return t.Tm;
        case Pesticide::S: return t.S;
        case Pesticide::Qm: return t.Qm;
        case Pesticide::Dissolved: return t.dissolved;
    }
    return 0.0;
}

// The codes of the storages in a compartment.
struct Storage {
    const char* code;
    Pesticide what;
};
constexpr Storage STORAGES[] = {
    {"TPST", Pesticide::T},  {"NPST", Pesticide::N}, {"QPST", Pesticide::Q},
    {"TPSC", Pesticide::Tm}, {"NPSC", Pesticide::S}, {"QPSC", Pesticide::Qm},
    {"SPST", Pesticide::Dissolved},
};

// A pesticide term at K; at compartment 2 the thickness-weighted mean of
// compartments 1 and 2, whose storage terms are cut to single precision and
// to 0 when negative (a mean without a single-precision value stops the run).
double pesticide_term(RunContext& ctx, int ic, int K, const Storage& code) {
    const Pesticide what = code.what;
    if (K == 2) {
        const double v = weighted(ctx.HYDR, pick(terms(ctx, ic, 1), what), pick(terms(ctx, ic, 2), what));
        if (what == Pesticide::N || what == Pesticide::S) {
            if (beyond_single(v))
                stop_beyond_single(ctx, ctx.files.name(ctx.UNITS.PLOT_UNIT),
                                   std::string("SERIES ") + code.code + " OF COMPOUND " + std::to_string(ic) +
                                       " AT COMPARTMENT 2",
                                   v);
            const double s = sp(v);
            return s < 0.0 ? 0.0 : s;
        }
        return v;
    }
    const double v = pick(terms(ctx, ic, K), what);
    if ((what == Pesticide::N || what == Pesticide::S) && !(v > 0.0)) return 0.0;
    return v;
}

// Concentration in the soil solution; at compartment 2 weighted by the
// water held in compartments 1 and 2 (0 when they hold none).
double solution_concentration(const RunContext& ctx, int ic, int K) {
    const auto& P = ctx.PEST;
    const auto& H = ctx.HYDR;
    if (K != 2) return P.CONC_SOLUTION_NEW(ic, K);
    const double w1 = H.SOIL_WATER_CONTENT(1) * H.COMP_THICKNESS(1);
    const double w2 = H.SOIL_WATER_CONTENT(2) * H.COMP_THICKNESS(2);
    const double w = w1 + w2;
    if (w == 0.0) return 0.0;
    return (H.SOIL_WATER_CONTENT(1) * P.CONC_SOLUTION_NEW(ic, 1) * H.COMP_THICKNESS(1) +
            H.SOIL_WATER_CONTENT(2) * P.CONC_SOLUTION_NEW(ic, 2) * H.COMP_THICKNESS(2)) *
           (1.0 / w);
}

// Every code code_value answers, the storages' included; the run control
// file's reader warns of any other.
constexpr std::string_view SERIES_CODES[] = {
    "INTS", "SNOP", "PRCP", "SNOF", "PRSN", "THRF", "RUNF", "CEVP", "TETD", "ESLS", "FPST",
    "FPDL", "TVOX", "SWTR", "THET", "SLET", "TEMP", "INFL", "TPST", "NPST", "QPST", "TPSC",
    "NPSC", "QPSC", "SPST", "SPSC", "TPAP", "DFLX", "PFLX", "AFLX", "DKFX", "DKFN", "DKFQ",
    "UFLX", "LEAC", "WFLX", "RFLX", "EFLX", "RZFX", "COFX", "TUPF", "TDKF", "TDKQ", "TDKN",
};

// The value of one quantity code at compartment K for compound ic; 0 for a
// code the table lacks, and for a compartment or compound the code needs
// but that lies outside the column or the compound table.
double code_value(RunContext& ctx, std::string_view code, int K, int ic, double soil_application) {
    const auto& P = ctx.PEST;
    const auto& H = ctx.HYDR;
    const auto& W = ctx.MET;
    const double dt = ctx.MISC.TIME_STEP;
    const int n = H.NCOM2 <= NCMPTS - 1 ? H.NCOM2 : NCMPTS - 1;
    const bool k_in = K >= 1 && K <= n;
    const bool c_in = ic >= 1 && ic <= NCOMPOUNDS;
    const bool kc_in = k_in && c_in;

    // Whole-field quantities.
    if (code == "INTS") return H.CANOPY_STORAGE;
    if (code == "SNOP") return H.SNOW_PACK;
    if (code == "PRCP") return W.PRECIPITATION - W.IRRIGATION;
    if (code == "SNOF") return W.SNOWFALL;
    if (code == "PRSN") return W.PRECIPITATION + W.SNOWFALL - W.IRRIGATION;
    if (code == "THRF") return W.THROUGHFALL;
    if (code == "RUNF") return H.RUNOFF_DEPTH;
    if (code == "CEVP") return H.CANOPY_EVAPORATION;
    if (code == "TETD") return H.ET_SOIL_TOTAL > 0.0 ? H.ET_SOIL_TOTAL : 0.0;
    if (code == "ESLS") return H.SEDIMENT_YIELD;
    if (code == "FPST") return P.FOLIAR_STORAGE(0);
    if (code == "FPDL") return P.FOLIAR_DECAY_LOSS;
    if (code == "TVOX") return P.VOLAT_FLUX(1);

    // Water state of a compartment; the water entering K may be that of the
    // boundary below the last compartment.
    if (code == "SWTR") return k_in ? H.SOIL_WATER_STORAGE(K) : 0.0;
    if (code == "THET") return k_in ? H.SOIL_WATER_CONTENT(K) : 0.0;
    if (code == "SLET") return k_in ? H.ET_EXTRACTION(K) : 0.0;
    if (code == "TEMP") return k_in ? H.SOIL_TEMPERATURE(K) : 0.0;
    if (code == "INFL") return (K >= 1 && K <= n + 1) ? H.WATER_INFLOW(K) : 0.0;

    // Storages in a compartment.
    for (const Storage& s : STORAGES)
        if (code == s.code) return kc_in ? pesticide_term(ctx, ic, K, s) : 0.0;
    if (code == "SPSC") return kc_in ? solution_concentration(ctx, ic, K) : 0.0;

    // Fluxes of the compound.
    if (code == "TPAP") {
        if (ic == 1) return P.FOLIAR_APPLICATION + soil_application;
        if (!c_in) return 0.0;
        return P.TOT_SOURCE(ic) < SP_1E_30 ? 0.0 : P.TOT_SOURCE(ic);
    }
    if (code == "DFLX") return kc_in ? P.DISP_FLUX(ic, K) * dt : 0.0;
    if (code == "PFLX") return kc_in ? (P.DISP_FLUX(ic, K) + P.ADV_FLUX(ic, K)) * dt : 0.0;
    if (code == "AFLX") return kc_in ? P.ADV_FLUX(ic, K) * dt : 0.0;
    if (code == "DKFX") return kc_in ? P.DEGR(ic, K) : 0.0;
    if (code == "DKFN") return kc_in ? P.NEQ_DEGR(ic, K) : 0.0;
    if (code == "DKFQ") return kc_in ? P.EQ_DEGR(ic, K) : 0.0;
    if (code == "UFLX") return kc_in ? P.PLANT_UPTAKE(ic, K) : 0.0;
    if (code == "LEAC") {
        // Concentration of the water leaving K downwards.
        if (!kc_in || !(H.WATER_INFLOW(K + 1) > 0.0)) return 0.0;
        return (P.DISP_FLUX(ic, K) + P.ADV_FLUX(ic, K)) * dt / H.WATER_INFLOW(K + 1);
    }
    if (!c_in) return 0.0;
    if (code == "WFLX") return P.SURF_INPUT(ic);
    if (code == "RFLX") return P.RUNOFF_LOSS(ic) * dt;
    if (code == "EFLX") return P.EROSION_LOSS(ic) * dt;
    if (code == "RZFX") return P.ROOT_ZONE_FLUX(ic);
    if (code == "COFX") return P.CORE_FLUX(ic);
    if (code == "TUPF") return P.TOT_PLANT_UPTAKE(ic);
    if (code == "TDKF") return P.TOT_DEGR(ic) * dt;
    if (code == "TDKQ") return P.TOT_EQ_DEGR(ic) * dt;
    if (code == "TDKN") return P.TOT_NEQ_DEGR(ic) * dt;
    return 0.0;
}

}  // namespace

bool time_series_code_known(std::string_view code) {
    for (std::string_view known : SERIES_CODES)
        if (code == known) return true;
    return false;
}

bool time_series_mode_known(std::string_view mode) { return mode == "TSER" || mode == "TCUM" || mode == "MSER"; }

void OUTTSR(RunContext& ctx) {
    auto& M = ctx.MISC;
    auto& C = ctx.CHAR;
    auto& P = ctx.PEST;
    auto& R = ctx.report;
    const int nplots = M.NPLOTS <= MAX_PLOTS ? M.NPLOTS : MAX_PLOTS;
    const bool first_call = !R.PLOT_STARTED;

    const int n = ctx.HYDR.NCOM2 <= NCMPTS ? ctx.HYDR.NCOM2 : NCMPTS;
    double soil_application = 0.0;
    for (int i = 1; i <= n; ++i) soil_application += P.APPLIED_TO_COMP(i);

    // The month's sums restart on the first step of the 1st only, so that
    // the month keeps every step of a 1st cut into several steps.
    const bool month_start = M.DAY_OF_MONTH == 1 && first_step_of_day(ctx);

    for (int i = 1; i <= nplots; ++i) {
        const int K = M.PLOT_COMPARTMENT(i);
        const int ic = C.PLOT_COMPOUND(i);
        if (ic >= 1 && ic <= NCOMPOUNDS) P.CUR_COMPOUND = ic;
        if (first_call) M.PLOT_VALUE(i) = 0.0;

        double v = code_value(ctx, C.PLOT_NAME(i).view(), K, ic, soil_application);
        const double c = M.PLOT_CONSTANT(i);
        v = v * (c == 0.0 ? 1.0 : c);

        const auto& mode = C.PLOT_MODE(i);
        if (mode == "TSER") {
            M.PLOT_VALUE(i) = v;
        } else if (mode == "TCUM") {
            M.PLOT_VALUE(i) += v;
        } else if (mode == "MSER") {
            if (month_start) M.PLOT_VALUE(i) = v;
            else M.PLOT_VALUE(i) += v;
        }
    }

    if (first_call) {
        M.PLOT_RECORD_COUNTER = M.START_DAY - 1 + M.CUM_DAYS(M.LEAP_INDEX, M.START_MONTH);
        R.PLOT_STARTED = true;
    }

    if (nplots >= 1 && C.PLOT_MODE(1) == "MSER" && !last_day_of_month(M)) return;

    if (M.TIME_STEP > SP_0_9) ++M.PLOT_RECORD_COUNTER;
    if (M.TIME_STEP < SP_0_9 && first_step_of_day(ctx)) ++M.PLOT_RECORD_COUNTER;

    auto& items = R.PLOT_ITEMS;
    items.clear();
    items.reserve(MAX_PLOTS + 2);
    items.emplace_back(M.PLOT_RECORD_COUNTER);
    items.emplace_back(M.STEP_END_HOUR);
    for (int i = 1; i <= nplots; ++i) items.emplace_back(M.PLOT_VALUE(i));
    R.PLOT_RECORD.clear();
    io::format_to(R.PLOT_RECORD, TIME_SERIES_RECORD, items);
    ctx.files.write(ctx.UNITS.PLOT_UNIT, R.PLOT_RECORD);
}

}  // namespace tarno
