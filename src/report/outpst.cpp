// The pesticide report of the current compound (CHEM.TRN, CHEM_A1.TRN to
// CHEM_D2.TRN on channel CHEM_UNIT): daily, monthly and annual sums of its
// fluxes per compartment and over the profile, the crop-surface sums, the
// storage at the start of each period, a block at the end of every day,
// month or year that output option 2 selects, and the year's amount leached
// below the evaluation depth handed back to the driver.
//
// All sums are kg/ha (g/cm2 x 1.0E5). Rates per day from the transport step
// are multiplied by the step length; amounts of the step (plant uptake,
// vapour fluxes, the crop-surface input and the crop-surface amounts) are
// added as they are.
#include <algorithm>
#include <initializer_list>
#include <span>

#include "fate/sorption.h"
#include "io/format.h"
#include "io/numeric.h"
#include "report/report.h"
#include "state/clock.h"
#include "state/context.h"

namespace tarno {
namespace {

constexpr double KG_HA = 1.0e5;  // g/cm2 to kg/ha
// A compartment's decay below this prints as 0 (single-precision 1.0E-16).
const double SP_1E_16 = static_cast<double>(1.0e-16f);

using io::Item;
using io::Layout;

const Layout DAILY_BANNER{"('1****************************',/,' * DAILY PESTICIDE OUTPUT   *')"};
const Layout MONTHLY_BANNER{"('1****************************',/,' * MONTHLY PESTICIDE OUTPUT *')"};
const Layout ANNUAL_BANNER{"('1****************************',/,' * ANNUAL PESTICIDE OUTPUT  *')"};
const Layout REPORT_DATE_BOX{
    "(' *                          *',/,' * DATE:     ',I2,' ',A4,', ',I2,4X,'*',/,"
    "' ****************************',/,T31,'STORAGE UNITS IN KG/HA',/,"
    "T31,'FLUX UNITS IN KG/HA/OUTPUT TIMESTEP')"};
const Layout REPORT_CONDITIONS_BLOCK{
    "(/,T2,'CURRENT CONDITIONS',/,T2,'------------------',/,/,T2,'CROP NUMBER',T41,I5)"};
const Layout REPORT_FLUX_HEADING{
    "(/,/,/,T2,'FLUXES AND STORAGES FOR THIS PERIOD',/,T2,'-----------------------------------')"};
const Layout REPORT_CANOPY_RECORD{
    "(1X,T25,'FOLIAR',T40,'PREVIOUS',T73,'FOLIAR',T110,'FOLIAR',T132,'CURRENT',/,"
    "1X,T25,'APPLICATION',T40,'STORAGE',T58,'DECAY',T73,'VOLATILISATION',T88,'WASHOFF',T110,'PENETRATION',"
    "T132,'STORAGE',/,1X,/,1X,T25,G10.3,T39,G10.4,T57,G10.4,T72,G10.4,T90,G10.4,T109,G10.4,T128,G10.4,/,"
    "1X,T9,'CANOPY',/)"};
const Layout SOIL_HEADING_APPLIED{
    "(1X,T6,'HO-',T14,'COM-',T24,'SOIL',T35,'PREVIOUS',T50,'LEACHING',T63,'DECAY*',T76,'GAS**',T86,'PLANT',"
    "T98,'LEACHING',T110,'CURRENT',T122,'STORAGE IN',/,"
    "1X,T6,'RIZON PARTMENT',T21,'APPLICATION',T35,'STORAGE',T50,'INPUT',T74,'DIFFUSION',T86,'UPTAKE',"
    "T98,'OUTPUT',T110,'STORAGE',T122,'NEQ-DOMAIN',/,1X,1X,132('-'),/,1X)"};
const Layout SOIL_HEADING_PRODUCT{
    "(1X,T6,'HO-',T14,'COM-',T22,'TRANSFORM',T35,'PREVIOUS',T50,'LEACHING',T63,'DECAY*',T76,'GAS**',"
    "T86,'PLANT',T98,'LEACHING',T110,'CURRENT',T122,'STORAGE IN',/,"
    "1X,T6,'RIZON PARTMENT',T23,'INPUT',T35,'STORAGE',T50,'INPUT',T74,'DIFFUSION',T86,'UPTAKE',"
    "T98,'OUTPUT',T110,'STORAGE',T122,'NEQ-DOMAIN',/,1X,1X,132('-'),/,1X)"};
const Layout HORIZON_SEPARATOR{"(1X)"};
const Layout REPORT_SOIL_ROW{
    "(1X,I4,3X,I4,T21,G10.4,T35,G10.4,T49,G10.4,T62,G10.4,T74,G10.4,T86,G10.4,T98,G10.4,2X,G10.4,4X,G10.4,"
    "2X,G10.4)"};
const Layout SUMMARY_BLOCK_APPLIED{
    "(/,/,T6,'* DECAY FOR ','COMPARTMENT 1 INCLUDES PHOTOLYSIS, EROSION AND WASHOFF LOSS.',/,"
    "1X,T6,'** (-) INDICATES UPWARD DIFFUSION FLUX, (+) IS ','DOWNWARD.',/,"
    "1X,' *** (+) INDICATES GAIN , (-) IS ','LOSS',/,/,/,"
    "T2,'SUMMARY FLUXES AND STORAGES FOR SOIL',/,T2,'------------------------------------',/,/,"
    "T2,'TOTAL PLANT UPTAKE OF PESTICIDE',T40,G10.4,/,T2,'TOTAL DECAY OF PESTICIDE',T40,G10.4,/,"
    "T2,'TOTAL VOLATILIZATION OF PESTICDE',"
    "T40,G10.4,/,T2,'TOTAL EROSION OF PESTICIDE',T40,G10.4,/,T2,'TOTAL RUNOFF OF PESTICIDE',T40,G10.4,/,"
    "T2,'PESTICIDE LEACHED BELOW ROOT ZONE',T40,G10.4,/,T2,'PESTICIDE LEACHED BELOW CORE     ',T40,G10.4,/)"};
const Layout SUMMARY_BLOCK_PRODUCT{
    "(/,/,T6,'* DECAY FOR ','COMPARTMENT 1 INCLUDES PHOTOLYSIS, EROSION AND WASHOFF LOSS.',/,"
    "1X,T6,'** (-) INDICATES UPWARD DIFFUSION FLUX, (+) IS ','DOWNWARD.',/,"
    "1X,' *** (+) INDICATES GAIN , (-) IS ','LOSS',/,/,/,"
    "T2,'SUMMARY FLUXES AND STORAGES FOR SOIL',/,T2,'------------------------------------',/,/,"
    "T2,'TOTAL PLANT UPTAKE OF PESTICIDE',T40,G10.4,/,T2,'TOTAL DECAY OF PESTICIDE',T40,G10.4,/,"
    "T2,'TOTAL SOURCE OF PESTICDE',"
    "T40,G10.4,/,T2,'TOTAL EROSION OF PESTICIDE',T40,G10.4,/,T2,'TOTAL RUNOFF OF PESTICIDE',T40,G10.4,/,"
    "T2,'PESTICIDE LEACHED BELOW ROOT ZONE',T40,G10.4,/,T2,'PESTICIDE LEACHED BELOW CORE     ',T40,G10.4,/)"};
const Layout REPORT_CORE_TOTAL_RECORD{"(T2,'TOTAL PESTICIDE IN CORE',T40,G10.4)"};
const Layout REPORT_BALANCE_BLOCK{
    "(/,/,/,T2,'MATERIAL BALANCE',/,T2,'----------------',/,/,T2,'PESTICIDE BALANCE ERROR',T40,G10.4,/,"
    "T2,'CUMULATIVE ERROR',T40,G10.4)"};

using Column = Arr2<double, 1, 9, 1, 402>;
using PerCompound = Arr<double, 1, 9>;

// The sums and start storages of one period.
struct Period {
    const Layout& banner;
    Column& leach_out;
    Column& uptake;
    Column& decay;
    Column& transf_in;
    Column& gas_diff;
    Column& storage_prev;
    Arr<double, 1, 402>& soil_appl;
    PerCompound& washoff;
    PerCompound& runoff1;
    PerCompound& runoff2;
    PerCompound& erosion;
    PerCompound& uptake_tot;
    PerCompound& decay_tot;
    PerCompound& source_tot;
    double& foliar_appl;
    double& foliar_decay;
    double& foliar_volat;
    double& foliar_penetr;
    double& foliar_stor_prev;
};

Period daily(AccumRecord& a) {
    return {DAILY_BANNER,          a.LEACH_OUT_SUM_DAY,    a.UPTAKE_SUM_DAY,       a.DECAY_SUM_DAY,
            a.TRANSF_IN_SUM_DAY,   a.GAS_DIFF_SUM_DAY,     a.PEST_STOR_PREV_DAY,   a.SOIL_APPL_SUM_DAY,
            a.WASHOFF_SUM_DAY,     a.PEST_RUNOFF1_SUM_DAY, a.PEST_RUNOFF2_SUM_DAY, a.EROSION_SUM_DAY,
            a.UPTAKE_TOT_SUM_DAY,  a.DECAY_TOT_SUM_DAY,    a.SOURCE_TOT_SUM_DAY,   a.FOLIAR_APPL_SUM_DAY,
            a.FOLIAR_DECAY_SUM_DAY, a.FOLIAR_VOLAT_SUM_DAY, a.FOLIAR_PENETR_SUM_DAY, a.FOLIAR_STOR_PREV_DAY};
}
Period monthly(AccumRecord& a) {
    return {MONTHLY_BANNER,          a.LEACH_OUT_SUM_MONTH,    a.UPTAKE_SUM_MONTH,       a.DECAY_SUM_MONTH,
            a.TRANSF_IN_SUM_MONTH,   a.GAS_DIFF_SUM_MONTH,     a.PEST_STOR_PREV_MONTH,   a.SOIL_APPL_SUM_MONTH,
            a.WASHOFF_SUM_MONTH,     a.PEST_RUNOFF1_SUM_MONTH, a.PEST_RUNOFF2_SUM_MONTH, a.EROSION_SUM_MONTH,
            a.UPTAKE_TOT_SUM_MONTH,  a.DECAY_TOT_SUM_MONTH,    a.SOURCE_TOT_SUM_MONTH,   a.FOLIAR_APPL_SUM_MONTH,
            a.FOLIAR_DECAY_SUM_MONTH, a.FOLIAR_VOLAT_SUM_MONTH, a.FOLIAR_PENETR_SUM_MONTH, a.FOLIAR_STOR_PREV_MONTH};
}
Period annual(AccumRecord& a) {
    return {ANNUAL_BANNER,          a.LEACH_OUT_SUM_YEAR,    a.UPTAKE_SUM_YEAR,       a.DECAY_SUM_YEAR,
            a.TRANSF_IN_SUM_YEAR,   a.GAS_DIFF_SUM_YEAR,     a.PEST_STOR_PREV_YEAR,   a.SOIL_APPL_SUM_YEAR,
            a.WASHOFF_SUM_YEAR,     a.PEST_RUNOFF1_SUM_YEAR, a.PEST_RUNOFF2_SUM_YEAR, a.EROSION_SUM_YEAR,
            a.UPTAKE_TOT_SUM_YEAR,  a.DECAY_TOT_SUM_YEAR,    a.SOURCE_TOT_SUM_YEAR,   a.FOLIAR_APPL_SUM_YEAR,
            a.FOLIAR_DECAY_SUM_YEAR, a.FOLIAR_VOLAT_SUM_YEAR, a.FOLIAR_PENETR_SUM_YEAR, a.FOLIAR_STOR_PREV_YEAR};
}

// An element of a per-compartment sum; an index outside the column (a root
// zone or evaluation depth below it, or none) reads as 0.
double column_value(const RunContext& ctx, const Column& a, int ic, int i) {
    return (i >= 1 && i <= column_length(ctx)) ? a(ic, i) : 0.0;
}

// Zeroes the period's sums of compound ic. The crop-surface sums and the
// soil application belong to the applied substance's call.
void start_period(RunContext& ctx, const Period& p, int ic, int n) {
    if (ic == 1) {
        p.foliar_appl = p.foliar_volat = p.foliar_decay = p.foliar_penetr = 0.0;
        p.foliar_stor_prev = KG_HA * ctx.PEST.FOLIAR_STORAGE_PREV;
        for (int i = 1; i <= n; ++i) p.soil_appl(i) = 0.0;
    }
    p.washoff(ic) = p.runoff1(ic) = p.runoff2(ic) = p.erosion(ic) = 0.0;
    p.uptake_tot(ic) = p.decay_tot(ic) = p.source_tot(ic) = 0.0;
    for (int i = 1; i <= n; ++i) {
        p.leach_out(ic, i) = p.uptake(ic, i) = p.decay(ic, i) = 0.0;
        p.transf_in(ic, i) = p.gas_diff(ic, i) = 0.0;
    }
}

void add_step(RunContext& ctx, const Period& p, int ic, int n) {
    const auto& P = ctx.PEST;
    const double dt = ctx.MISC.TIME_STEP;
    for (int i = 1; i <= n; ++i) {
        p.leach_out(ic, i) += (P.DISP_FLUX(ic, i) + P.ADV_FLUX(ic, i)) * dt * KG_HA;
        p.uptake(ic, i) += P.PLANT_UPTAKE(ic, i) * KG_HA;
        p.decay(ic, i) += P.DEGR(ic, i) * dt * KG_HA;
        p.transf_in(ic, i) += P.SOURCE_FLUX(ic, i) * dt * KG_HA;
    }
    if (ic == 1) {
        for (int i = 1; i <= n; ++i) {
            p.soil_appl(i) += P.APPLIED_TO_COMP(i) * KG_HA;
            p.gas_diff(1, i) += P.VOLAT_FLUX(i) * KG_HA;
        }
        // The crop surface carries the applied substance only: its sums are
        // added once per step, on the applied substance's call.
        p.foliar_appl += P.FOLIAR_APPLICATION * KG_HA;
        p.foliar_decay += P.FOLIAR_PHOTODEGRADATION * KG_HA;
        p.foliar_volat += P.FOLIAR_VOLATILISATION * KG_HA;
        p.foliar_penetr += P.FOLIAR_PENETRATION * KG_HA;
    }
    p.washoff(ic) += P.SURF_INPUT(ic) * KG_HA;
    p.runoff1(ic) += P.RUNOFF_LOSS1(ic) * dt * KG_HA;
    p.runoff2(ic) += P.RUNOFF_LOSS2(ic) * dt * KG_HA;
    p.erosion(ic) += P.EROSION_LOSS(ic) * dt * KG_HA;
    p.uptake_tot(ic) += P.TOT_PLANT_UPTAKE(ic) * KG_HA;
    p.decay_tot(ic) += P.TOT_DEGR(ic) * dt * KG_HA;
    p.source_tot(ic) += P.TOT_SOURCE(ic) * dt * KG_HA;
}

// Periods that start with this step. The first call of a compound's report
// starts all three whatever the date, so that the first blocks of a run that
// starts inside a month or a year begin with the storage the run starts
// from.
void start_periods(RunContext& ctx, int ic, int n) {
    auto& A = ctx.ACCUM;
    const auto& P = ctx.PEST;
    const auto& H = ctx.HYDR;
    const auto& M = ctx.MISC;
    const bool first_call = ctx.report.PEST_REPORT_STARTED(ic) == 0;
    ctx.report.PEST_REPORT_STARTED(ic) = 1;
    if (!first_step_of_day_report(ctx) && !first_call) return;

    start_period(ctx, daily(A), ic, n);
    // The amount at the start of this step: the kinetic sorbed part at the
    // start of the step and the equilibrium part per water that the previous
    // step's end-of-step update left, times the water content at the start.
    // Where a tillage of this step mixed the soil, the pool at the start of
    // the step is the one it emptied; the mixing then shows in the period's
    // residual, as it does when the tillage falls inside the period.
    auto start_amount = [&](int i, double pool) {
        const double dz = H.COMP_THICKNESS(i);
        A.PEST_STOR_PREV_DAY(ic, i) = KG_HA * (H.BULK_DENSITY(i) * pool * dz +
                                                dz * P.CONC_TOTAL_PER_WATER_OLD(ic, i) * H.SOIL_WATER_CONTENT_OLD(i));
    };
    for (int i = 1; i <= n; ++i) start_amount(i, P.SORBED_NEQ_START(ic, i));
    for (int i = 1; i <= std::min(ctx.fate.TILLED_COMPARTMENTS, n); ++i)
        start_amount(i, ctx.fate.POOL_BEFORE_TILLAGE(ic, i));
    if (M.DAY_OF_MONTH != 1 && !first_call) return;
    start_period(ctx, monthly(A), ic, n);
    for (int i = 1; i <= n; ++i) A.PEST_STOR_PREV_MONTH(ic, i) = A.PEST_STOR_PREV_DAY(ic, i);
    if (M.DAY_OF_YEAR != 1 && !first_call) return;
    start_period(ctx, annual(A), ic, n);
    for (int i = 1; i <= n; ++i) A.PEST_STOR_PREV_YEAR(ic, i) = A.PEST_STOR_PREV_MONTH(ic, i);
}

// Storages of compound ic at the end of the step per compartment (gas,
// solution, equilibrium and kinetic sorbed) and in the kinetic domain alone;
// returns their sum over the column.
double end_storages(RunContext& ctx, int ic, int n) {
    auto& W = ctx.report;
    const auto& P = ctx.PEST;
    const auto& H = ctx.HYDR;
    double core = 0.0;
    for (int i = 1; i <= n; ++i) {
        const double theta = H.SOIL_WATER_CONTENT(i);
        // Water above the porosity leaves no air rather than a negative gas store.
        const double air = std::max(0.0, H.POROSITY(i) - theta);
        const double dz = H.COMP_THICKNESS(i);
        const double rho = H.BULK_DENSITY(i);
        const double cn = P.CONC_SOLUTION_NEW(ic, i);
        const double neq = rho * P.SORBED_NEQ(ic, i) * dz * KG_HA;
        const double henry = HENRYK(ctx, ic, i);
        const double kd = FRNKD(ctx, i);
        W.PEST_STORAGE_NEQ(i) = neq;
        W.PEST_STORAGE_NOW(i) =
            ((henry * air + theta) * cn + kd * P.EQ_SITE_FRACTION(ic, i) * cn * rho) * dz * KG_HA + neq;
        core += W.PEST_STORAGE_NOW(i);
    }
    return core;
}

void write_block(RunContext& ctx, const Period& p, int ic, int n, double core) {
    const auto& P = ctx.PEST;
    const auto& M = ctx.MISC;
    const auto& W = ctx.report;
    std::string& out = ctx.report.PEST_REPORT_TEXT;
    out.clear();
    auto put = [&out](const Layout& l, std::initializer_list<Item> items) {
        io::format_to(out, l, std::span<const Item>(items.begin(), items.size()));
    };

    put(p.banner, {});
    static const Text<4> no_month{};
    const Text<4>& month = (M.MONTH >= 1 && M.MONTH <= 12) ? ctx.CHAR.MONTH_NAME(M.MONTH) : no_month;
    put(REPORT_DATE_BOX, {M.DAY_OF_MONTH, month, M.YEAR_INDEX});
    put(REPORT_CONDITIONS_BLOCK, {ctx.CROP.CURRENT_CROP});
    put(REPORT_FLUX_HEADING, {});
    const double foliar_now = ic == 1 ? KG_HA * P.FOLIAR_STORAGE(0) : 0.0;
    put(REPORT_CANOPY_RECORD, {p.foliar_appl, p.foliar_stor_prev, p.foliar_decay, p.foliar_volat, p.washoff(ic),
                               p.foliar_penetr, foliar_now});
    put(ic == 1 ? SOIL_HEADING_APPLIED : SOIL_HEADING_PRODUCT, {});

    // Every F-th compartment from the first; a frequency of 0 (a blank
    // field) shows every compartment, a negative one none.
    const int f = M.OUTPUT_LAYER_FREQ_2 == 0 ? 1 : M.OUTPUT_LAYER_FREQ_2;
    if (f > 0) {
        for (int i = 1; i <= n; i += f) {
            if (i > 1 && M.HORIZON_NUMBER(i) >= 2 && M.HORIZON_NUMBER(i) != M.HORIZON_NUMBER(i - 1))
                put(HORIZON_SEPARATOR, {});
            const double input = ic == 1 ? p.soil_appl(i) : p.transf_in(ic, i);
            const double leach_in = i == 1 ? p.washoff(ic) : p.leach_out(ic, i - 1);
            double decay = p.decay(ic, i);
            if (i == 1) decay = decay + p.erosion(ic) + p.runoff1(ic);
            if (i == 2) decay = decay + p.runoff2(ic);
            if (decay < SP_1E_16) decay = 0.0;
            put(REPORT_SOIL_ROW, {M.HORIZON_NUMBER(i), i, input, p.storage_prev(ic, i), leach_in, decay,
                                  p.gas_diff(ic, i), p.uptake(ic, i), p.leach_out(ic, i),
                                  std::max(0.0, W.PEST_STORAGE_NOW(i)), std::max(0.0, W.PEST_STORAGE_NEQ(i))});
        }
    }

    // The volatilisation as a positive amount for a loss; subtracted from
    // +0 so that nothing volatilised prints 0, not a negated zero.
    const double third = ic == 1 ? 0.0 - p.gas_diff(ic, 1) : p.source_tot(ic);
    put(ic == 1 ? SUMMARY_BLOCK_APPLIED : SUMMARY_BLOCK_PRODUCT,
        {p.uptake_tot(ic), p.decay_tot(ic), third, p.erosion(ic), p.runoff2(ic) + p.runoff1(ic),
         column_value(ctx, p.leach_out, ic, ctx.CROP.ROOT_ZONE_COMPARTMENT),
         column_value(ctx, p.leach_out, ic, ctx.HYDR.NCOM2)});
    put(REPORT_CORE_TOTAL_RECORD, {core});
    put(REPORT_BALANCE_BLOCK, {KG_HA * P.PEST_BALANCE_ERROR, KG_HA * P.PEST_BALANCE_ERROR_CUM(ic)});
    ctx.files.write(ctx.UNITS.CHEM_UNIT, out);
}

}  // namespace

void OUTPST(RunContext& ctx, Arr<double, 1, 9>& annual_leached) {
    auto& A = ctx.ACCUM;
    const auto& M = ctx.MISC;
    const int ic = ctx.PEST.CUR_COMPOUND;
    const int n = column_length(ctx);

    start_periods(ctx, ic, n);
    add_step(ctx, daily(A), ic, n);
    add_step(ctx, monthly(A), ic, n);
    add_step(ctx, annual(A), ic, n);

    if (M.STEP_END_HOUR != 24) return;

    const bool leap_ok = M.LEAP_INDEX == 1 || M.LEAP_INDEX == 2;
    const bool month_end =
        leap_ok && M.MONTH >= 1 && M.MONTH <= 12 && M.DAY_OF_YEAR == M.CUM_DAYS(M.LEAP_INDEX, M.MONTH + 1);
    const bool year_end = leap_ok && M.DAY_OF_YEAR == M.CUM_DAYS(M.LEAP_INDEX, 13);

    // The year's amount leached below the evaluation depth goes back to the
    // driver at the end of every year, whether or not an annual block is
    // written: the annual concentrations are the run's result.
    if (year_end) annual_leached(ic) = column_value(ctx, A.LEACH_OUT_SUM_YEAR, ic, M.EVAL_DEPTH_COMPARTMENT);

    if (!(ctx.CHAR.OUTPUT_NAME(2) == "PEST")) return;
    const auto& step = ctx.CHAR.OUTPUT_TIME_STEP(2);
    const bool every_day = step == " DAY";
    const bool months = every_day || step == "MNTH";
    const bool years = months || step == "YEAR";
    const bool daily_due = every_day;
    const bool monthly_due = months && month_end;
    const bool annual_due = years && year_end;
    if (!daily_due && !monthly_due && !annual_due) return;

    const double core = end_storages(ctx, ic, n);
    if (daily_due) write_block(ctx, daily(A), ic, n, core);
    if (monthly_due) write_block(ctx, monthly(A), ic, n, core);
    if (annual_due) write_block(ctx, annual(A), ic, n, core);
}

}  // namespace tarno
