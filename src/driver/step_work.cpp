// The driver's own work inside a step: the applications due, the daily
// deposition, the tillage date and the end-of-step update with the ageing
// of the sorption coefficients.
#include "driver/step_work.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "fate/resolve.h"
#include "fate/sorption.h"
#include "io/numeric.h"
#include "state/clock.h"
#include "state/context.h"

namespace tarno {

namespace {

bool same_bits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// 1.0E-5 in single precision: kg/ha to g/cm2 for the daily deposition.
const double SP_1E_5 = static_cast<double>(1.0e-5f);  // 9.999999747378752E-06
// The ageing increment per day of a yearly increase in percent.
constexpr double kPercentPerYearToDay = 1.0 / 36500.0;  // 2.7397260273972603E-05

int schedule_length(const RunContext& ctx) { return std::clamp(ctx.PEST.NAPS, 0, NAPP); }

// Application n is dated before the current weather record.
bool date_passed(const RunContext& ctx, int n) {
    const auto& P = ctx.PEST;
    const auto& d = ctx.driver;
    const int year = ctx.MISC.YEAR_INDEX;
    if (P.APP_YEAR(n) != year) return P.APP_YEAR(n) < year;
    if (P.APP_MONTH(n) != d.REC_MONTH) return P.APP_MONTH(n) < d.REC_MONTH;
    return P.APP_DAY_OF_MONTH(n) < d.REC_DAY;
}

// Application a is dated before application b, in the order in which the
// run meets their dates (an application without a day, month 0, comes
// before every day of its year).
bool dated_before(const PestRecord& P, int a, int b) {
    if (P.APP_YEAR(a) != P.APP_YEAR(b)) return P.APP_YEAR(a) < P.APP_YEAR(b);
    if (P.APP_MONTH(a) != P.APP_MONTH(b)) return P.APP_MONTH(a) < P.APP_MONTH(b);
    return P.APP_DAY_OF_MONTH(a) < P.APP_DAY_OF_MONTH(b);
}

// An application before application n in the list is dated after it. Asked
// only of an application whose date passed, off the normal path of a step.
bool held_back(const PestRecord& P, int n) {
    for (int i = n - 1; i >= 1; --i)
        if (dated_before(P, n, i)) return true;
    return false;
}

// An application dated from a crop event that does not happen in its year
// has no day: it is named by its event, and that is why it is not made.
bool without_day(const PestRecord& P, int n) {
    const int event = P.APP_REF_EVENT(n);
    return P.APP_DATE_MODE == DATE_MODE_CROP_EVENT && (P.APP_JULIAN_DAY(n) < 1 || P.APP_JULIAN_DAY(n) > 365) &&
           event >= 0 && event <= 5;
}

// "application n (day 10, month 5, year 1, hour 0)", or with the offset and
// the event of one without a day.
std::string application_text(const PestRecord& P, int n) {
    char text[160];
    if (without_day(P, n))
        std::snprintf(text, sizeof text, "application %d (offset %d, event %d, year %d, hour %d)", n,
                      P.APP_DAY_OFFSET(n), P.APP_REF_EVENT(n), P.APP_YEAR(n), P.APP_HOUR(n));
    else
        std::snprintf(text, sizeof text, "application %d (day %d, month %d, year %d, hour %d)", n,
                      P.APP_DAY_OF_MONTH(n), P.APP_MONTH(n), P.APP_YEAR(n), P.APP_HOUR(n));
    return text;
}

bool date_matches(const RunContext& ctx, int n) {
    const auto& P = ctx.PEST;
    const auto& d = ctx.driver;
    return d.REC_DAY == P.APP_DAY_OF_MONTH(n) && d.REC_MONTH == P.APP_MONTH(n) &&
           ctx.MISC.YEAR_INDEX == P.APP_YEAR(n);
}

// On its date: a whole-day step makes it at any hour, hour 0 is made on the
// first step, and any other hour on the first step that reaches it.
bool hour_reached(const RunContext& ctx, int n) {
    const int hour = ctx.PEST.APP_HOUR(n);
    return whole_day_step(ctx) || (first_step_of_day(ctx) && hour == 0) || ctx.MISC.STEP_END_HOUR >= hour;
}

// FRNKD of compound ic (CUR_COMPOUND) in compartment K, taken from the
// memo when every value it reads has kept its bits since it was formed.
double remembered_frnkd(RunContext& ctx, int ic, int K) {
    const auto& P = ctx.PEST;
    auto& m = ctx.driver.EOS_FRNKD[ic - 1][K - 1];
    const double conc = P.CONC_SOLUTION(ic, K), kd = P.KD(ic, K), exponent = P.FREUNDLICH_EXP(ic, K);
    const double site_fraction = P.EQ_SITE_FRACTION(ic, K), min_conc = P.FREUNDLICH_MIN_CONC(ic);
    if (m.valid && same_bits(m.conc, conc) && same_bits(m.kd, kd) && same_bits(m.exponent, exponent) &&
        same_bits(m.site_fraction, site_fraction) && same_bits(m.min_conc, min_conc))
        return m.value;
    int k = K;
    m = {true, conc, kd, exponent, site_fraction, min_conc, FRNKD(ctx, k)};
    return m.value;
}

}  // namespace

void report_skipped_application(const RunContext& ctx, int n, const char* reason) {
    const auto& P = ctx.PEST;
    if (without_day(P, n)) {
        const int event = P.APP_REF_EVENT(n);
        std::fprintf(stderr,
                     "tarno: warning: application %d (offset %d, event %d, year %d, hour %d) is not made: the %s of "
                     "the %s crop does not happen in year %d\n",
                     n, P.APP_DAY_OFFSET(n), event, P.APP_YEAR(n), P.APP_HOUR(n), CROP_EVENT_NAME[event % 3],
                     event < 3 ? "first" : "second", P.APP_YEAR(n));
        return;
    }
    std::fprintf(stderr, "tarno: warning: application %d (day %d, month %d, year %d, hour %d) is not made: %s\n", n,
                 P.APP_DAY_OF_MONTH(n), P.APP_MONTH(n), P.APP_YEAR(n), P.APP_HOUR(n), reason);
}

void report_held_back_applications(const RunContext& ctx, int first) {
    const auto& P = ctx.PEST;
    const int naps = schedule_length(ctx);
    // The latest-dated application so far (of equal dates the last, which
    // the run makes last).
    int latest = first;
    for (int n = first + 1; n <= naps; ++n) {
        if (dated_before(P, n, latest)) {
            const std::string reason =
                application_text(P, latest) + " comes before it in the list and is dated after it";
            report_skipped_application(ctx, n, reason.c_str());
        } else {
            latest = n;
        }
    }
}

void apply_due_application(RunContext& ctx) {
    auto& P = ctx.PEST;
    const int naps = schedule_length(ctx);
    for (;;) {
        const int n = P.NEXT_APPLICATION;
        if (n < 1 || n > naps) return;
        if (date_passed(ctx, n)) {
            // One that an application before it in the list holds back was
            // named before the first day.
            if (!held_back(P, n)) report_skipped_application(ctx, n, "its date passed before it was due");
            P.NEXT_APPLICATION = n + 1;
            continue;
        }
        if (!date_matches(ctx, n)) return;
        // A later application's date resets the ageing of the sorption.
        if (P.APPLIED_FLAG == 1) P.APPLIED_THIS_STEP = 1;
        if (!hour_reached(ctx, n)) return;
        P.CUR_COMPOUND = 1;
        ctx.driver.procs.PESTAP(ctx);
        P.NEXT_APPLICATION = n + 1;
    }
}

void add_daily_deposition(RunContext& ctx) {
    auto& P = ctx.PEST;
    const auto& H = ctx.HYDR;
    if (P.DAILY_DEPOSITION == 0.0 || !first_step_of_day(ctx)) return;
    double amount = 1.0 / (H.SOIL_WATER_CONTENT_OLD(1) * H.COMP_THICKNESS(1)) * (SP_1E_5 * P.DAILY_DEPOSITION);
    P.CUR_COMPOUND = 1;
    P.CONC_TOTAL_PER_WATER(1, 1) = P.CONC_TOTAL_PER_WATER(1, 1) + amount;
    int K = 1;
    ctx.driver.procs.VERTEIL(ctx, K, amount);
    P.APPLIED_TO_COMP(1) = P.APPLIED_TO_COMP(1) + SP_1E_5 * P.DAILY_DEPOSITION;
}

void till_on_date(RunContext& ctx) {
    const auto& C = ctx.CROP;
    const auto& M = ctx.MISC;
    const int season = C.CROP_SEASON;
    if (season == 0 || !(M.TILLAGE_DEPTH > 0.0)) return;
    // Day and year of one crop period: the current one (a tillage on or
    // after its emergence, the default) or the next one (a tillage before
    // that period's emergence).
    const int periods = std::min(C.NCPDS, NC);
    auto tillage_today = [&](int i) {
        return i >= 1 && i <= periods && C.TILLAGE_DAY(i) == M.DAY_OF_YEAR && C.TILLAGE_YEAR(i) == M.YEAR_INDEX;
    };
    if (tillage_today(season) || tillage_today(season + 1)) ctx.driver.procs.TILLAGE(ctx);
}

void end_of_step_update(RunContext& ctx) {
    auto& P = ctx.PEST;
    const auto& H = ctx.HYDR;
    const int ncom = std::clamp(H.NCOM2, 0, NCMPTS);
    // The ageing of a step is the daily increment times the step length, so
    // a day ages alike however many steps it is cut into.
    const double step = ctx.MISC.TIME_STEP;
    for (int ic = 1; ic <= NCOMPOUNDS; ++ic) {
        P.CUR_COMPOUND = ic;
        for (int K = 1; K <= ncom; ++K) {
            int IC = ic, k = K;
            const double theta = H.SOIL_WATER_CONTENT(K);
            const double air = H.POROSITY(K) - theta;
            const double rho = H.BULK_DENSITY(K);
            const double C = P.CONC_SOLUTION_NEW(ic, K);
            const double f = P.EQ_SITE_FRACTION(ic, K);

            // The Henry coefficient of the step: HENRYK clears the soil-
            // temperature flag before its query, so every call within the
            // update gives the same value.
            const double henry = HENRYK(ctx, IC, k);
            // Equilibrium-domain amount per water with the coefficient before
            // this step's ageing.
            const double kd_before = P.KD(ic, K);
            const double kf_before = remembered_frnkd(ctx, ic, K);
            const double equilibrium = (1.0 / theta) * ((henry * air + theta) * C + kf_before * f * C * rho);
            P.CONC_TOTAL_PER_WATER(ic, K) = equilibrium;
            P.HENRY_OLD(ic, K) = henry;
            if (K >= 2 && P.APPLIED_FLAG == 1)
                P.KD(ic, K) = P.KD(ic, K) + P.SORPTION_INCREASE_PER_YEAR(ic) * P.KD_START(ic, K) *
                                                kPercentPerYearToDay * step;
            if (P.APPLIED_THIS_STEP == 1) P.KD(ic, K) = P.KD_START(ic, K);
            P.CONC_TOTAL_PER_WATER_OLD(ic, K) = P.CONC_TOTAL_PER_WATER(ic, K);
            // FRNKD again with the aged coefficient: nothing else it reads
            // has changed since the first call, so an unchanged coefficient
            // gives the same value and the same amount.
            const bool kd_kept = same_bits(P.KD(ic, K), kd_before);
            const double kf_after = kd_kept ? kf_before : FRNKD(ctx, k);
            P.CONC_AFTER_NEQ(ic, K) =
                kd_kept ? equilibrium : (1.0 / theta) * ((henry * air + theta) * C + kf_after * f * C * rho);
            // The re-solution starts from C. When the concentration FRNKD
            // read equals C (the same bits, or +0 and -0, where FRNKD takes
            // the minimum concentration alike), its storage factor there is
            // formed here from the same values in the same order.
            const bool same_start = P.CONC_SOLUTION(ic, K) == C;
            P.CONC_SOLUTION(ic, K) = C;
            if (same_start) {
                const double start = theta + rho * f * kf_after + air * henry;
                resolve_end_of_step(ctx, K, &start);
            } else {
                FRNNEU(ctx, k);
            }
            // The total carried into the next step is the amount there is:
            // the equilibrium amount re-solved above with the aged
            // coefficient, plus the kinetic pool. Built with the aged
            // coefficient from the old concentration, it would create or
            // destroy mass whenever the coefficient changed.
            P.CONC_TOTAL_PER_WATER(ic, K) = rho * P.SORBED_NEQ(ic, K) / theta + equilibrium;
        }
    }
}

}  // namespace tarno
