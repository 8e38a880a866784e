// Concentration profiles (KONZCHEM.TRN and KONZC_A1.TRN to KONZC_D2.TRN, on
// channel CONC_UNIT): after the last step of a selected day, one block of
// the current compound's total, adsorbed, DOC-complexed, dissolved and
// soil-air concentrations in every OUTPUT_LAYER_FREQ_3-th compartment.
// The driver decides which days are selected; this routine writes only on
// the day's last step.
#include <initializer_list>
#include <string>
#include <string_view>

#include "fate/sorption.h"
#include "io/format.h"
#include "io/numeric.h"
#include "report/report.h"
#include "report/single_range.h"
#include "state/context.h"

namespace tarno {
namespace {

using io::Item;
using io::Layout;

const Layout PROFILE_HEAD{
    "('1',T2,'PESTICIDE CONCENTRATION PROFILE',/,/,T2,'DATE (DAY-MONTH-YEAR)',T27,I2,' ',A4,', ',I2,/,/,/,"
    "T2,'HORIZON',T14,'COMPARTMENT',T31,'TOTAL',T42,'ADSORBED',T53,'COMPLEXED',T64,'DISSOLVED',T75,'SOIL AIR',/,"
    "T31,'(MG/KG)',T42,'(MG/KG)',T53,'(MG/L)',T64,'(MG/L)',T75,'(MG/L)',/,T2,73('-'),/,/)"};
const Layout PROFILE_ROW{"(I4,T10,I8,T31,G10.4,T42,G10.4,T53,G10.4,T64,G10.4,T75,G10.4)"};

// A single-precision column of row L that cannot hold its value: the block
// is not written.
[[noreturn]] void beyond_single_row(RunContext& ctx, const char* column, int ic, int L, double value) {
    stop_beyond_single(ctx, ctx.files.name(ctx.UNITS.CONC_UNIT),
                       std::string(column) + " (MG/L) OF COMPOUND " + std::to_string(ic) + " IN COMPARTMENT " +
                           std::to_string(L),
                       value);
}

}  // namespace

void OUTCNC(RunContext& ctx) {
    const auto& M = ctx.MISC;
    if (!(M.TIME_STEP >= SP_0_9 || M.STEP_END_HOUR == 24)) return;

    auto& P = ctx.PEST;
    const auto& H = ctx.HYDR;
    int ic = P.CUR_COMPOUND;
    // The driver sets the compound; any other value has no profile to write.
    if (ic < 1 || ic > NCOMPOUNDS) return;

    std::string& out = ctx.report.CONC_RECORDS;
    out.clear();
    const std::string_view month = (M.MONTH >= 1 && M.MONTH <= 12) ? ctx.CHAR.MONTH_NAME(M.MONTH).view() : "    ";
    io::format_to(out, PROFILE_HEAD, std::initializer_list<Item>{M.DAY_OF_MONTH, month, M.YEAR_INDEX});

    // Every F-th compartment from the first: (N + F - 1) / F rows, so a
    // negative frequency lists none; a frequency of 0 (a blank field), which
    // would never advance, lists every compartment. The column never reaches
    // beyond the arrays.
    const int step = M.OUTPUT_LAYER_FREQ_3 == 0 ? 1 : M.OUTPUT_LAYER_FREQ_3;
    const int n = H.NCOM2 <= NCMPTS ? H.NCOM2 : NCMPTS;
    for (int L = 1; step > 0 && L <= n; L += step) {
        const double cn = P.CONC_SOLUTION_NEW(ic, L);
        const double dissolved = 1.0e6 * cn / P.DOC_FACTOR(ic);
        const double adsorbed = FRNKD(ctx, L) * (1.0e6 * cn * P.EQ_SITE_FRACTION(ic, L));
        const double complexed_d = 1.0e6 * cn * P.DOC_SOIL_WATER * P.DOC_EQ_CONST(ic) / P.DOC_FACTOR(ic);
        const double soil_air_d = HENRYK(ctx, ic, L) * 1.0e6 * cn;
        if (beyond_single(complexed_d)) beyond_single_row(ctx, "COMPLEXED", ic, L, complexed_d);
        if (beyond_single(soil_air_d)) beyond_single_row(ctx, "SOIL AIR", ic, L, soil_air_d);
        const float complexed = static_cast<float>(complexed_d);
        const float soil_air = static_cast<float>(soil_air_d);
        const double phi = H.POROSITY(L);
        const double theta = H.SOIL_WATER_CONTENT(L);
        const double rho = H.BULK_DENSITY(L);
        // A compartment without bulk density holds no soil to refer the
        // total to: 0 instead of an infinite or undefined value.
        const double total = rho == 0.0 ? 0.0
                                        : ((phi - theta) * static_cast<double>(soil_air) + adsorbed * rho +
                                           (dissolved + static_cast<double>(complexed)) * theta) /
                                              rho;
        // The complexed and soil-air values are single-precision items.
        io::format_to(out, PROFILE_ROW,
                      std::initializer_list<Item>{M.HORIZON_NUMBER(L), L, total, adsorbed, complexed, dissolved,
                                                  soil_air});
    }
    ctx.files.write(ctx.UNITS.CONC_UNIT, out);
}

}  // namespace tarno
