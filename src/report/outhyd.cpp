// The water report (WASSER.TRN, channel 4): daily, monthly, annual and
// long-term sums of the water balance, a block at the end of every day, month
// or year that output option 1 selects, and the year's percolation at the
// evaluation depth handed back to the driver.
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "io/format.h"
#include "report/report.h"
#include "state/clock.h"
#include "state/channels.h"
#include "state/context.h"

namespace tarno {
namespace {

using io::Item;
using io::Layout;

// The three banners differ only in the period word; each Period carries one of them, so
// write_block heads every block with the right one.
const Layout DAILY_BANNER{"('1****************************',/,' * DAILY WATER OUTPUT       *')"};
const Layout MONTHLY_BANNER{"('1****************************',/,' * MONTHLY WATER OUTPUT     *')"};
const Layout ANNUAL_BANNER{"('1****************************',/,' * ANNUAL WATER OUTPUT      *')"};
// Items go in as day of month (I2), the four-character month name (A4) and year index (I2), in the
// order write_block passes them.
const Layout REPORT_DATE_BOX{
    "(' *                          *',/,' * DATE:     ',I2,' ',A4,', ',I2,4X,'*',/,"
    "' ****************************',/,T31,'ALL HYDROLOGY UNITS ARE CM OF WATER',/,"
    "T31,'SEDIMENT UNITS ARE METRIC TONNES',/,T31,'NUMBERS IN PARENTHESES ARE SOIL WATER CONTENTS')"};
const Layout REPORT_CONDITIONS_BLOCK{
    "(/,T2,'CURRENT CONDITIONS',/,T2,'------------------',/,/,T2,'CROP NUMBER',T40,I6,/,"
    "T2,'FRACTION OF GROUND COVER',T40,G10.4,/,T2,'INTERCEPTION POTENTIAL (CM)',T40,G10.4,/,"
    "T2,'DEPTH TO WHICH ET EXTRACTED(CM)',T40,G10.4)"};
const Layout FLUXES_HEADING{
    "(/,/,/,T2,'FLUXES AND STORAGES FOR THIS PERIOD',/,T2,'-----------------------------------',/)"};
const Layout REPORT_CANOPY_RECORD{
    "(/,/,T27,'PREVIOUS',T115,'CURRENT',/,T27,'STORAGE',T43,'PRECIPITATION',T61,'IRRIGATION',"
    "T79,'EVAPORATION',T97,'THROUGHFALL',T115,'STORAGE',/,/,' CANOPY',T26,6(G9.4,9X))"};
const Layout REPORT_SNOWPACK_RECORD{
    "(/,/,T26,'PREVIOUS',T97,'CURRENT',/,T26,'SNOWPACK',T43,'SNOW',T79,'SNOWMELT',T97,'SNOWPACK',/,/,"
    "' SNOWPACK',T26,2(G9.4,9X),T79,2(G9.4,9X))"};
const Layout REPORT_SURFACE_RECORD{
    "(/,/,T43,'THROUGHFALL',T61,'RUNOFF',T79,'INFILTRATION',/,/,' SURFACE',T43,3(G9.4,9X))"};
const Layout REPORT_SOIL_HEADING{
    "(/,/,T27,'PREVIOUS',T43,'LEACHING',T79,'LEACHING',T97,'CURRENT',/,"
    "T2,'SOIL LAYERS',T27,'STORAGE',T43,'INPUT',T61,'TRANSPIRATION',T79,'OUTPUT',T97,'STORAGE',"
    "T113,'TEMPERATURE',/,T2,'HORIZON   COMPARTMENT',/,T2,130('-'),/)"};
const Layout HORIZON_SEPARATOR{"(1X)"};
// Ten items in this order: horizon, compartment, previous storage, previous content, leaching in,
// transpiration, leaching out, current storage, current content and temperature.
const Layout REPORT_SOIL_ROW{
    "(T2,I4,T10,I6,T27,F7.4,T35,'(',F4.3,')',T43,G9.4,T61,G11.4,T79,G9.4,T97,G9.4,T105,'(',F4.3,')',"
    "T113,F10.2)"};
const Layout REPORT_SUMMARY_BLOCK{
    "(/,/,/,T2,'SUMMARY FLUXES',/,T2,'--------------',/,/,T2,'TOTAL SEDIMENT ERODED FROM SURFACE',T40,G10.4,/,"
    "T2,'TOTAL ET FROM PROFILE',T40,G10.4)"};
const Layout RECHARGE_ROOT_ZONE{"(T2,'RECHARGE BELOW ROOT ZONE',T40,G10.4)"};
const Layout RECHARGE_CORE{"(T2,'RECHARGE BELOW CORE     ',T40,G10.4)"};
const Layout REPORT_BALANCE_BLOCK{
    "(/,/,/,1X,'MATERIAL BALANCE',/,1X,'----------------',/,/,1X,'WATER BALANCE ERROR',T40,G10.4,/,"
    "1X,'CUMULATIVE ERROR',T40,G10.4)"};

// The sums of one period.
struct Period {
    // Every member but the banner is a reference into AccumRecord, so a Period passed by value
    // still writes through to the stored sums.
    const Layout& banner;
    double& canopy_prev;
    double& snowpack_prev;
    double& precipitation;
    double& irrigation;
    double& snowfall;
    double& canopy_evap;
    double& throughfall;
    double& runoff;
    double& snowmelt;
    double& et;
    double& sediment;
    Arr<double, 1, 402>& water_in;
    Arr<double, 1, 402>& water_out;
    Arr<double, 1, 402>& transpiration;
    Arr<double, 1, 402>& storage_prev;
};

// daily, monthly and annual bind the same roles to the day, month and year fields, so
// start_period, add_step and write_block serve every period with one body.
Period daily(AccumRecord& a) {
    return {DAILY_BANNER,          a.CANOPY_STOR_PREV_DAY, a.SNOWPACK_PREV_DAY,   a.PRECIPITATION_SUM_DAY,
            a.IRRIGATION_SUM_DAY,  a.SNOWFALL_SUM_DAY,     a.CANOPY_EVAP_SUM_DAY, a.THROUGHFALL_SUM_DAY,
            a.RUNOFF_SUM_DAY,      a.SNOWMELT_SUM_DAY,     a.ET_SUM_DAY,          a.SEDIMENT_SUM_DAY,
            a.WATER_IN_SUM_DAY,    a.WATER_OUT_SUM_DAY,    a.TRANSPIRATION_SUM_DAY, a.WATER_STOR_PREV_DAY};
}
Period monthly(AccumRecord& a) {
    return {MONTHLY_BANNER,          a.CANOPY_STOR_PREV_MONTH, a.SNOWPACK_PREV_MONTH,   a.PRECIPITATION_SUM_MONTH,
            a.IRRIGATION_SUM_MONTH,  a.SNOWFALL_SUM_MONTH,     a.CANOPY_EVAP_SUM_MONTH, a.THROUGHFALL_SUM_MONTH,
            a.RUNOFF_SUM_MONTH,      a.SNOWMELT_SUM_MONTH,     a.ET_SUM_MONTH,          a.SEDIMENT_SUM_MONTH,
            a.WATER_IN_SUM_MONTH,    a.WATER_OUT_SUM_MONTH,    a.TRANSPIRATION_SUM_MONTH, a.WATER_STOR_PREV_MONTH};
}
Period annual(AccumRecord& a) {
    return {ANNUAL_BANNER,          a.CANOPY_STOR_PREV_YEAR, a.SNOWPACK_PREV_YEAR,   a.PRECIPITATION_SUM_YEAR,
            a.IRRIGATION_SUM_YEAR,  a.SNOWFALL_SUM_YEAR,     a.CANOPY_EVAP_SUM_YEAR, a.THROUGHFALL_SUM_YEAR,
            a.RUNOFF_SUM_YEAR,      a.SNOWMELT_SUM_YEAR,     a.ET_SUM_YEAR,          a.SEDIMENT_SUM_YEAR,
            a.WATER_IN_SUM_YEAR,    a.WATER_OUT_SUM_YEAR,    a.TRANSPIRATION_SUM_YEAR, a.WATER_STOR_PREV_YEAR};
}

// An element of a per-compartment sum; an index outside the column reads
// as 0.
double column_value(const RunContext& ctx, const Arr<double, 1, 402>& a, int i) {
    // A root-zone or evaluation compartment of 0, or one past the column, reads as 0 rather than
    // indexing the array.
    return (i >= 1 && i <= column_length(ctx)) ? a(i) : 0.0;
}

// Zeroes the flux sums and takes the canopy and snowpack the period starts from; storage_prev is
// left to the caller, which OUTHYD fills right after this call.
void start_period(RunContext& ctx, Period p) {
    p.precipitation = p.irrigation = p.snowfall = p.canopy_evap = p.throughfall = 0.0;
    p.runoff = p.snowmelt = p.et = p.sediment = 0.0;
    p.canopy_prev = ctx.HYDR.CANOPY_STORAGE_START;
    p.snowpack_prev = ctx.HYDR.SNOW_PACK_START;
    const int n = column_length(ctx);
    for (int i = 1; i <= n; ++i) {
        // Only the first n compartments are cleared; entries past the column keep whatever they
        // held.
        p.water_in(i) = p.water_out(i) = p.transpiration(i) = 0.0;
    }
}

// Water that entered compartment 1 in the step: the capacity schemes keep a
// fifth of the infiltration in element 1 and put the rest straight into
// compartment 2.
double inflow(const RunContext& ctx, int i) {
    const int module = ctx.HYDR.SOIL_HYDRAULICS_MODULE;
    // With module 2 and WATER_INFLOW(1) = 0.2, compartment 1 is credited with 1.0 cm.
    if (i == 1 && (module == 0 || module == 2)) return 5.0 * ctx.HYDR.WATER_INFLOW(1);
    return ctx.HYDR.WATER_INFLOW(i);
}

void add_step(RunContext& ctx, Period p) {
    const auto& HYDR = ctx.HYDR;
    const auto& MET = ctx.MET;
    // MET.PRECIPITATION includes the irrigation, so the irrigation is taken out here and kept in
    // its own sum; snowfall stays separate, unlike in the long-term precipitation.
    p.precipitation += MET.PRECIPITATION - MET.IRRIGATION;
    p.irrigation += MET.IRRIGATION;
    p.snowfall += MET.SNOWFALL;
    p.canopy_evap += HYDR.CANOPY_EVAPORATION;
    p.throughfall += MET.THROUGHFALL;
    p.runoff += HYDR.RUNOFF_DEPTH;
    p.snowmelt += HYDR.SNOW_MELT;
    p.et += HYDR.ET_SOIL_TOTAL;
    p.sediment += HYDR.SEDIMENT_YIELD;
}

// Two doubles added lane by lane: each lane is the one addition of the
// scalar sum, so the sums are bit for bit those of one compartment at a time.
typedef double Pair __attribute__((vector_size(16)));

// memcpy loads two doubles from any address, so the pointers need not meet the 16-byte alignment
// of the vector type.
Pair load_pair(const double* p) {
    Pair v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

// Reads the two sums, adds the pair and stores the result back through memcpy, again without
// needing alignment.
void add_pair(double* sum, Pair v) {
    const Pair s = load_pair(sum) + v;
    std::memcpy(sum, &s, sizeof s);
}

// The per-compartment sums of the day, the month and the year, in one pass
// over plain arrays (element i at i - 1), two compartments at a time: n < 402,
// so element i + 1 of the inflows exists. The nine sums are distinct arrays
// apart from the step's inflows and extractions they read.
void add_step_columns(RunContext& ctx, const Period& day, const Period& month, const Period& year) {
    // The cap keeps flow[n], the water below the last compartment taken, inside the array; a
    // column of no compartments adds nothing.
    const int n = std::min(column_length(ctx), NCMPTS - 1);
    if (n < 1) return;
    const double* flow = ctx.HYDR.WATER_INFLOW.data();
    const double* et = ctx.HYDR.ET_EXTRACTION.data();
    double* const in_d = day.water_in.data();
    double* const in_m = month.water_in.data();
    double* const in_y = year.water_in.data();
    double* const out_d = day.water_out.data();
    double* const out_m = month.water_out.data();
    double* const out_y = year.water_out.data();
    double* const tr_d = day.transpiration.data();
    double* const tr_m = month.transpiration.data();
    double* const tr_y = year.transpiration.data();

    // Compartment 1 takes its inflow from inflow().
    const double in1 = inflow(ctx, 1);
    in_d[0] += in1;
    in_m[0] += in1;
    in_y[0] += in1;
    // flow[1] is WATER_INFLOW(2), the water passing from compartment 1 into compartment 2, which
    // is compartment 1's output; et[0] is compartment 1's extraction.
    out_d[0] += flow[1];
    out_m[0] += flow[1];
    out_y[0] += flow[1];
    tr_d[0] += et[0];
    tr_m[0] += et[0];
    tr_y[0] += et[0];

    // Plain index i is compartment i + 1: its input is flow[i], its output flow[i + 1] and its
    // extraction et[i]. Each pass takes two compartments while both lie within n; with n = 4, i =
    // 1 covers compartments 2 and 3, and the tail loop takes compartment 4.
    int i = 1;
    for (; i + 1 < n; i += 2) {
        const Pair in = load_pair(flow + i);
        const Pair out = load_pair(flow + i + 1);
        const Pair tr = load_pair(et + i);
        add_pair(in_d + i, in);
        add_pair(in_m + i, in);
        add_pair(in_y + i, in);
        add_pair(out_d + i, out);
        add_pair(out_m + i, out);
        add_pair(out_y + i, out);
        add_pair(tr_d + i, tr);
        add_pair(tr_m + i, tr);
        add_pair(tr_y + i, tr);
    }
    // Finishes the compartment left over when the pairs run out; with n = 2 the pair loop does
    // nothing and this loop takes compartment 2 alone.
    for (; i < n; ++i) {
        const double in = flow[i];
        const double out = flow[i + 1];
        const double tr = et[i];
        in_d[i] += in;
        in_m[i] += in;
        in_y[i] += in;
        out_d[i] += out;
        out_m[i] += out;
        out_y[i] += out;
        tr_d[i] += tr;
        tr_m[i] += tr;
        tr_y[i] += tr;
    }
}

void add_long_term(RunContext& ctx) {
    auto& A = ctx.ACCUM;
    const auto& HYDR = ctx.HYDR;
    const auto& MET = ctx.MET;
    // Unlike the period sums, the long-term precipitation adds snowfall to the rain.
    A.PRECIPITATION_SUM_LONGTERM += MET.PRECIPITATION - MET.IRRIGATION + MET.SNOWFALL;
    A.IRRIGATION_SUM_LONGTERM += MET.IRRIGATION;
    A.RUNOFF_SUM_LONGTERM += HYDR.RUNOFF_DEPTH;
    A.ET_SUM_LONGTERM += HYDR.ET_SOIL_TOTAL;
    A.POTENTIAL_ET_SUM_LONGTERM += HYDR.POTENTIAL_ET;
    const int n = column_length(ctx);
    // WATER_INFLOW(n + 1) is the water leaving the bottom of the column; n < NCMPTS keeps that
    // index in range, so a column filling every compartment adds nothing.
    if (n >= 1 && n < NCMPTS) A.PERC_BOTTOM_SUM_LONGTERM += HYDR.WATER_INFLOW(n + 1);
    const int eval = ctx.MISC.EVAL_DEPTH_COMPARTMENT;
    // The evaluation compartment must lie inside the column; the flow out of its bottom,
    // WATER_INFLOW(eval + 1), is what gets summed.
    if (eval >= 1 && eval <= n && eval < NCMPTS) A.PERC_EVAL_SUM_LONGTERM += HYDR.WATER_INFLOW(eval + 1);
}

void write_block(RunContext& ctx, const Period& p) {
    const auto& HYDR = ctx.HYDR;
    const auto& MISC = ctx.MISC;
    const auto& CROP = ctx.CROP;
    // The shared string is emptied for each block, so each block is formatted whole and written to
    // the water channel on its own.
    std::string& out = ctx.report.water_block;
    out.clear();
    auto put = [&out](const Layout& l, std::initializer_list<Item> items) {
        io::format_to(out, l, std::span<const Item>(items.begin(), items.size()));
    };

    put(p.banner, {});
    static const Text<4> no_month{};
    // A month outside 1..12 would index past MONTH_NAME, so the empty no_month text is printed
    // instead.
    const Text<4>& month =
        (MISC.MONTH >= 1 && MISC.MONTH <= 12) ? ctx.CHAR.MONTH_NAME(MISC.MONTH) : no_month;
    put(REPORT_DATE_BOX, {MISC.DAY_OF_MONTH, month, MISC.YEAR_INDEX});

    double et_depth = 0.0;
    // The ET depth is the summed thickness of the first ET_COMPARTMENTS compartments; with
    // thicknesses 5, 5 and 10 and three ET compartments it prints 20.
    for (int i = 1; i <= HYDR.ET_COMPARTMENTS && i <= NCMPTS; ++i) et_depth += HYDR.COMP_THICKNESS(i);
    put(REPORT_CONDITIONS_BLOCK, {CROP.CURRENT_CROP, CROP.CROP_COVER, HYDR.CANOPY_CAPACITY, et_depth});
    put(FLUXES_HEADING, {});
    put(REPORT_CANOPY_RECORD, {p.canopy_prev, p.precipitation, p.irrigation, p.canopy_evap, p.throughfall,
                               HYDR.CANOPY_STORAGE});
    // The snowpack record appears only when the period started with snow or had snowfall; melt
    // alone does not bring it up.
    if (p.snowpack_prev != 0.0 || p.snowfall != 0.0)
        put(REPORT_SNOWPACK_RECORD, {p.snowpack_prev, p.snowfall, p.snowmelt, HYDR.SNOW_PACK});
    // Infiltration is compartment 1's input sum, so under modules 0 and 2 it carries the scaled
    // inflow from inflow().
    put(REPORT_SURFACE_RECORD, {p.throughfall, p.runoff, column_value(ctx, p.water_in, 1)});
    put(REPORT_SOIL_HEADING, {});

    // Every F-th compartment from the first; a frequency of 0 (a blank
    // field) shows every compartment, a negative one none.
    const int n = column_length(ctx);
    // For example, a frequency of 3 with 10 compartments prints rows 1, 4, 7 and 10.
    const int f = MISC.OUTPUT_LAYER_FREQ_1 == 0 ? 1 : MISC.OUTPUT_LAYER_FREQ_1;
    if (f > 0) {
        for (int i = 1; i <= n; i += f) {
            // A blank line marks a change of horizon number, but only where the new horizon is
            // above 1.
            if (i >= 2 && MISC.HORIZON_NUMBER(i) > 1 && MISC.HORIZON_NUMBER(i) != MISC.HORIZON_NUMBER(i - 1))
                put(HORIZON_SEPARATOR, {});
            const double dz = HYDR.COMP_THICKNESS(i);
            const double theta = HYDR.SOIL_WATER_CONTENT(i);
            // storage_prev(i) / dz turns the start storage back into a water content for the first
            // bracketed column; dz * theta is the current storage, and theta is its content.
            put(REPORT_SOIL_ROW, {MISC.HORIZON_NUMBER(i), i, p.storage_prev(i), p.storage_prev(i) / dz,
                                  p.water_in(i), p.transpiration(i), p.water_out(i), dz * theta, theta,
                                  HYDR.SOIL_TEMPERATURE(i)});
        }
    }

    put(REPORT_SUMMARY_BLOCK, {p.sediment, p.et});
    // Recharge is the output sum of the root-zone compartment and of compartment NCOM2; either
    // index outside the column prints 0.
    put(RECHARGE_ROOT_ZONE, {column_value(ctx, p.water_out, CROP.ROOT_ZONE_COMPARTMENT)});
    put(RECHARGE_CORE, {column_value(ctx, p.water_out, HYDR.NCOM2)});
    put(REPORT_BALANCE_BLOCK, {HYDR.WATER_BALANCE_ERROR, HYDR.WATER_BALANCE_ERROR_CUM});
    ctx.files.write(kWaterUnit, out);
}

}  // namespace

void OUTHYD(RunContext& ctx, double& annual_percolation) {
    auto& MISC = ctx.MISC;
    auto& A = ctx.ACCUM;
    const int n = column_length(ctx);

    // First step of the day: the day's sums start afresh, and on the 1st of
    // a month and on 1 January also those of the month and the year.
    if (first_step_of_day_report(ctx)) {
        // The resets nest: a new month also starts a new day, and a new year also starts a new
        // month, so the year's start storage can copy the month's.
        start_period(ctx, daily(A));
        // Plain arrays (compartment i at i - 1): n is at most their length.
        const double* thickness = ctx.HYDR.COMP_THICKNESS.data();
        const double* theta_old = ctx.HYDR.SOIL_WATER_CONTENT_OLD.data();
        double* stored = A.WATER_STOR_PREV_DAY.data();
        // Start storage is thickness times the water content at the start of the step, in cm of
        // water.
        for (int i = 0; i < n; ++i) stored[i] = thickness[i] * theta_old[i];
        if (MISC.DAY_OF_MONTH == 1) {
            start_period(ctx, monthly(A));
            for (int i = 1; i <= n; ++i)
                A.WATER_STOR_PREV_MONTH(i) = ctx.HYDR.COMP_THICKNESS(i) * ctx.HYDR.SOIL_WATER_CONTENT_OLD(i);
            if (MISC.DAY_OF_YEAR == 1) {
                start_period(ctx, annual(A));
                for (int i = 1; i <= n; ++i) A.WATER_STOR_PREV_YEAR(i) = A.WATER_STOR_PREV_MONTH(i);
            }
        }
    }

    // Long-term sums gather only from year index 7 on.
    if (MISC.YEAR_INDEX >= 7) add_long_term(ctx);
    add_step(ctx, daily(A));
    add_step(ctx, monthly(A));
    add_step(ctx, annual(A));
    // Sums are added after the resets above, so a step that opens a day is counted in the new day,
    // month and year.
    add_step_columns(ctx, daily(A), monthly(A), annual(A));

    // Only a step that ends at hour 24 closes a day; earlier steps only add to the sums.
    if (MISC.STEP_END_HOUR != 24) return;

    const bool leap_ok = MISC.LEAP_INDEX == 1 || MISC.LEAP_INDEX == 2;
    // A month ends when the day of the year equals CUM_DAYS for the leap index and the next month;
    // a LEAP_INDEX outside 1..2 closes neither a month nor a year.
    const bool month_end = leap_ok && MISC.MONTH >= 1 && MISC.MONTH <= 12 &&
                           MISC.DAY_OF_YEAR == MISC.CUM_DAYS(MISC.LEAP_INDEX, MISC.MONTH + 1);
    // Column 13 of CUM_DAYS marks the year's last day.
    const bool year_end = leap_ok && MISC.DAY_OF_YEAR == MISC.CUM_DAYS(MISC.LEAP_INDEX, 13);

    // The year's percolation at the evaluation depth goes back to the driver
    // at the end of every year, whether or not an annual block is written.
    if (year_end) annual_percolation = column_value(ctx, A.WATER_OUT_SUM_YEAR, MISC.EVAL_DEPTH_COMPARTMENT);

    // The water report is written only when output slot 1 is named WATR.
    if (!(ctx.CHAR.OUTPUT_NAME(1) == "WATR")) return;
    const auto& step = ctx.CHAR.OUTPUT_TIME_STEP(1);
    const bool every_day = step == " DAY";
    const bool months = every_day || step == "MNTH";
    // The options nest: " DAY" writes daily, monthly and annual blocks, "MNTH" monthly and annual,
    // and "YEAR" annual only. Under " DAY", a day that ends both a month and a year writes three
    // blocks, the daily one first.
    const bool years = months || step == "YEAR";
    // Blocks read the sums without resetting them; the next day's first step resets them.
    if (every_day) write_block(ctx, daily(A));
    if (months && month_end) write_block(ctx, monthly(A));
    if (years && year_end) write_block(ctx, annual(A));
}

}  // namespace tarno
