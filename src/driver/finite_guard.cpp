#include "driver/finite_guard.h"

#include <cmath>
#include <cstdio>
#include <string>

#include "driver/channels.h"
#include "io/error_box.h"
#include "io/stop.h"
#include "state/context.h"

namespace tarno {

namespace {

struct Named {
    const char* name;
    double value;
};

[[noreturn]] void not_finite(RunContext& ctx, const char* quantity, int compound, int k, double value) {
    const auto& m = ctx.MISC;
    char date[64];
    std::snprintf(date, sizeof date, "%02d.%02d. OF SIMULATION YEAR %d", m.DAY_OF_MONTH, m.MONTH, m.YEAR_INDEX);
    std::string what = quantity;
    if (compound > 0) what += " OF COMPOUND " + std::to_string(compound);
    const std::string where = k > 0 ? "IN COMPARTMENT " + std::to_string(k) : std::string("OF THE COLUMN");
    char shown[32];
    std::snprintf(shown, sizeof shown, "%g", value);
    const std::string line1 = "NON-FINITE VALUE (" + std::string(shown) + ") OF " + what + " " + where;
    const std::string line2 = "AT THE END OF " + std::string(date) + " - RECHECK INPUT";
    ctx.files.write(kEchoUnit, io::error_box({line1, line2}, 2, 10));
    stop(kExitErrorBox, "the value of " + what + " " + where + " is not finite at the end of " + date +
                            "; see ECHO.TRN");
}

}  // namespace

void check_day_finite(RunContext& ctx) {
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
