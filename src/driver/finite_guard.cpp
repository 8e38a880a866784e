#include "driver/finite_guard.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <cstdio>
#include <cstring>
#include <string>

#include "state/channels.h"
#include "io/error_box.h"
#include "io/stop.h"
#include "state/clock.h"
#include "state/context.h"

namespace tarno {

namespace {

struct Named {
    const char* name;
    double value;
};

[[noreturn]] void not_finite(RunContext& ctx, const char* quantity, int compound, int k, double value) {
    const std::string date = simulation_date(ctx);
    std::string what = quantity;
    if (compound > 0) what += " OF COMPOUND " + std::to_string(compound);
    const std::string where = k > 0 ? "IN COMPARTMENT " + std::to_string(k) : std::string("OF THE COLUMN");
    char shown[32];
    std::snprintf(shown, sizeof shown, "%g", value);
    const std::string line1 = "NON-FINITE VALUE (" + std::string(shown) + ") OF " + what + " " + where;
    const std::string line2 = "AT THE END OF " + date + " - RECHECK INPUT";
    ctx.files.write(kEchoUnit, io::error_box({line1, line2}, 2, 10));
    stop(kExitErrorBox, "the value of " + what + " " + where + " is not finite at the end of " + date +
                            "; see ECHO.TRN");
}

// Adds 0 x v for each of the n values from p: the sum stays zero while every
// value is finite and turns NaN at the first infinity or NaN. Two operations
// a value, so the daily screen costs little beside the day's work.
typedef double Pair __attribute__((vector_size(16)));

double screen(double acc, const double* p, int n) {
    // Two values an operation; the order of the additions does not matter,
    // only whether a NaN appears.
    Pair s0 = {0.0, 0.0}, s1 = {0.0, 0.0};
    int i = 0;
    for (; i + 4 <= n; i += 4) {
        Pair v0, v1;
        std::memcpy(&v0, p + i, sizeof v0);
        std::memcpy(&v1, p + i + 2, sizeof v1);
        s0 += v0 * 0.0;
        s1 += v1 * 0.0;
    }
    for (; i < n; ++i) acc += p[i] * 0.0;
    const Pair s = s0 + s1;
    return acc + s[0] + s[1];
}

// True when every quantity the guard looks at is finite.
bool all_finite(const RunContext& ctx) {
    const auto& h = ctx.HYDR;
    const auto& a = ctx.ACCUM;
    const auto& p = ctx.PEST;
    const int n = std::clamp(h.NCOM2, 0, NCMPTS);
    const double column[] = {h.CANOPY_STORAGE,
                             h.SNOW_PACK,
                             h.RUNOFF_DEPTH,
                             h.POTENTIAL_ET,
                             h.ET_SOIL_TOTAL,
                             h.MACROPORE_FLOW_TOTAL,
                             ctx.MET.AIR_TEMP,
                             p.FOLIAR_STORAGE(0),
                             a.POTENTIAL_ET_SUM_LONGTERM,
                             a.PRECIPITATION_SUM_LONGTERM,
                             a.IRRIGATION_SUM_LONGTERM,
                             a.RUNOFF_SUM_LONGTERM,
                             a.ET_SUM_LONGTERM,
                             a.PERC_EVAL_SUM_LONGTERM,
                             a.PERC_BOTTOM_SUM_LONGTERM};
    double acc = screen(0.0, column, static_cast<int>(std::size(column)));
    for (const auto* q : {&h.SOIL_WATER_CONTENT, &h.SOIL_WATER_STORAGE, &h.WATER_INFLOW, &h.ET_EXTRACTION,
                          &h.SOIL_TEMPERATURE, &p.VOLAT_FLUX})
        acc = screen(acc, q->data(), n);
    if (n > 0) {
        for (int c = 1; c <= NCOMPOUNDS; ++c) {
            if (ctx.MISC.KD_FLAG(c) < 0) continue;
            // A compound's values of compartments 1 to n lie side by side.
            for (const auto* q : {&p.CONC_TOTAL_PER_WATER, &p.CONC_SOLUTION, &p.SORBED_NEQ, &p.ADV_FLUX,
                                  &p.DISP_FLUX, &p.DEGR, &p.PLANT_UPTAKE})
                acc = screen(acc, &(*q)(c, 1), n);
        }
    }
    return acc == 0.0;
}

}  // namespace

void check_day_finite(RunContext& ctx) {
    if (all_finite(ctx)) return;
    // Something is not finite: find the first one, in the order below, and
    // name it.
    const auto& h = ctx.HYDR;
    const auto& a = ctx.ACCUM;
    const auto& p = ctx.PEST;
    const int n = h.NCOM2;

    // Storages and water quantities of the column and the long-term sums.
    const Named column[] = {{"CANOPY_STORAGE", h.CANOPY_STORAGE},
                            {"SNOW_PACK", h.SNOW_PACK},
                            {"RUNOFF_DEPTH", h.RUNOFF_DEPTH},
                            {"POTENTIAL_ET", h.POTENTIAL_ET},
                            {"ET_SOIL_TOTAL", h.ET_SOIL_TOTAL},
                            {"MACROPORE_FLOW_TOTAL", h.MACROPORE_FLOW_TOTAL},
                            {"AIR_TEMP", ctx.MET.AIR_TEMP},
                            {"FOLIAR_STORAGE", p.FOLIAR_STORAGE(0)},
                            {"POTENTIAL_ET_SUM_LONGTERM", a.POTENTIAL_ET_SUM_LONGTERM},
                            {"PRECIPITATION_SUM_LONGTERM", a.PRECIPITATION_SUM_LONGTERM},
                            {"IRRIGATION_SUM_LONGTERM", a.IRRIGATION_SUM_LONGTERM},
                            {"RUNOFF_SUM_LONGTERM", a.RUNOFF_SUM_LONGTERM},
                            {"ET_SUM_LONGTERM", a.ET_SUM_LONGTERM},
                            {"PERC_EVAL_SUM_LONGTERM", a.PERC_EVAL_SUM_LONGTERM},
                            {"PERC_BOTTOM_SUM_LONGTERM", a.PERC_BOTTOM_SUM_LONGTERM}};
    for (const Named& q : column)
        if (!std::isfinite(q.value)) not_finite(ctx, q.name, 0, 0, q.value);

    // Water and temperature of each compartment.
    for (int k = 1; k <= n; ++k) {
        const Named q[] = {{"SOIL_WATER_CONTENT", h.SOIL_WATER_CONTENT(k)},
                           {"SOIL_WATER_STORAGE", h.SOIL_WATER_STORAGE(k)},
                           {"WATER_INFLOW", h.WATER_INFLOW(k)},
                           {"ET_EXTRACTION", h.ET_EXTRACTION(k)},
                           {"SOIL_TEMPERATURE", h.SOIL_TEMPERATURE(k)},
                           {"VOLAT_FLUX", p.VOLAT_FLUX(k)}};
        for (const Named& v : q)
            if (!std::isfinite(v.value)) not_finite(ctx, v.name, 0, k, v.value);
    }

    // Concentrations and fluxes of each present compound. The fate adds its
    // quantities here as they are built.
    for (int c = 1; c <= NCOMPOUNDS; ++c) {
        if (ctx.MISC.KD_FLAG(c) < 0) continue;
        for (int k = 1; k <= n; ++k) {
            const Named q[] = {{"CONC_TOTAL_PER_WATER", p.CONC_TOTAL_PER_WATER(c, k)},
                               {"CONC_SOLUTION", p.CONC_SOLUTION(c, k)},
                               {"SORBED_NEQ", p.SORBED_NEQ(c, k)},
                               {"ADV_FLUX", p.ADV_FLUX(c, k)},
                               {"DISP_FLUX", p.DISP_FLUX(c, k)},
                               {"DEGR", p.DEGR(c, k)},
                               {"PLANT_UPTAKE", p.PLANT_UPTAKE(c, k)}};
            for (const Named& v : q)
                if (!std::isfinite(v.value)) not_finite(ctx, v.name, c, k, v.value);
        }
    }
}

}  // namespace tarno
