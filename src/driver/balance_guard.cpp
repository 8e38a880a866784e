/*
 * Keeps two running sums per compound in ctx.driver: the mass that has entered the soil and the
 * balance error mass. start_balance_guard seeds them before the first step, add_step_balance adds
 * each transport step after its MASBAL, and check_day_balance tests them at the end of each day. A
 * compound that fails stops the run through balance_stop, which writes the error box to the echo
 * file and exits.
 */
#include "driver/balance_guard.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "state/channels.h"
#include "io/error_box.h"
#include "io/stop.h"
#include "state/clock.h"
#include "state/context.h"

namespace tarno {

namespace {

// 1 g/cm2 is 1e-3 kg over 1e-8 ha, so it is 1e5 kg/ha.
constexpr double KG_HA = 1.0e5;  // g/cm2 to kg/ha

std::string compound_named(const RunContext& ctx, int ic) {
    const std::string name(ctx.CHAR.COMPOUND_NAME(ic).trimmed());
    // Compound 1 is named as the applied substance and the others by their product code; the name
    // from the input is added in parentheses only when it is not blank.
    std::string s = ic == 1 ? std::string("THE APPLIED SUBSTANCE") : std::string("PRODUCT ") + PRODUCT_CODE[ic];
    if (!name.empty()) s += " (" + name + ")";
    return s;
}

std::string kg_ha(double v) {
    char s[32];
    // %10.3E gives, for example, " 1.234E-05 KG/HA", well within the 32 bytes.
    std::snprintf(s, sizeof s, "%10.3E KG/HA", v);
    return s;
}

[[noreturn]] void balance_stop(RunContext& ctx, int ic, double error, double entered) {
    const std::string date = simulation_date(ctx);
    const std::string who = compound_named(ctx, ic);
    // The residual is inputs minus outputs minus the storage increase: a
    // negative sum means the soil holds mass that never entered it.
    ctx.files.write(kEchoUnit,
                    io::error_box({"THE MASS BALANCE OF " + who + " NO LONGER CLOSES",
                                   "AT THE END OF " + date + ":",
                                   "ERROR SINCE THE START OF THE RUN: " + kg_ha(error) +
                                       " (-: MASS CREATED, +: MASS LOST)",
                                   "ENTERED THE SOIL SO FAR:          " + kg_ha(entered) +
                                       " (INITIAL AMOUNT, APPLICATIONS, DEPOSITION,",
                                   "                                                  "
                                   "  WASH-OFF FROM THE CROP, FORMATION)",
                                   "THE ERROR EXCEEDS 1.0E-3 OF WHAT HAS ENTERED. EXTREME HENRY CONSTANTS (OR THE",
                                   "TEMPERATURE DEPENDENCE TWO OF THEM IMPLY), FREUNDLICH EXPONENTS OR Q10 VALUES CAN",
                                   "CAUSE THIS - RECHECK INPUT"},
                                  2, 10));
    char figures[96];
    std::snprintf(figures, sizeof figures, "error %.3E kg/ha, %.3E kg/ha entered the soil", error, entered);
    stop(kExitErrorBox, "the mass balance of " + std::string(ic == 1 ? "the applied substance" : "product ") +
                            (ic == 1 ? "" : PRODUCT_CODE[ic]) + " no longer closes at the end of " + date + " (" +
                            figures + "); see ECHO.TRN");
}

}  // namespace

// For example, with 2.0 kg/ha entered the limit is max(2.0e-3, 1.0e-9) = 2.0e-3, so an error of
// 0.003 breaks the balance. With nothing entered, only the 1.0e-9 floor applies.
bool balance_broken(double error, double entered) {
    // Written so that a NaN of either value breaks the balance too.
    return !(std::fabs(error) <= std::max(kBalanceErrorShare * entered, kBalanceErrorFloor));
}

void start_balance_guard(RunContext& ctx) {
    const auto& P = ctx.PEST;
    const auto& H = ctx.HYDR;
    auto& d = ctx.driver;
    const int n = column_length(ctx);
    for (int ic = 1; ic <= NCOMPOUNDS; ++ic) {
        // The amount at the start as the first step's balance takes it.
        double amount = 0.0;
        // Old water content times the total concentration per water times the thickness gives each
        // compartment's amount per area. Seeding MASS_ENTERED with this sum lets the initial
        // amount count as entered.
        for (int K = 1; K <= n; ++K)
            amount += H.SOIL_WATER_CONTENT_OLD(K) * P.CONC_TOTAL_PER_WATER(ic, K) * H.COMP_THICKNESS(K);
        d.MASS_ENTERED(ic) = amount;
        d.BALANCE_ERROR_MASS(ic) = 0.0;
    }
}

void add_step_balance(RunContext& ctx, int ic) {
    const auto& P = ctx.PEST;
    auto& d = ctx.driver;
    const double dt = ctx.MISC.TIME_STEP;
    // The surface input is already a mass, while the source is a rate and is multiplied by the
    // step length.
    double entered = P.SURF_INPUT(ic) + P.TOT_SOURCE(ic) * dt;
    if (ic == 1) {
        const int n = column_length(ctx);
        // Only the applied substance takes soil applications, and this sum covers the whole
        // column.
        for (int K = 1; K <= n; ++K) entered += P.APPLIED_TO_COMP(K);
    }
    d.MASS_ENTERED(ic) += entered;
    d.BALANCE_ERROR_MASS(ic) += P.PEST_BALANCE_ERROR * dt;
}

void check_day_balance(RunContext& ctx) {
    const auto& d = ctx.driver;
    for (int ic = 1; ic <= NCOMPOUNDS; ++ic) {
        // Compounds flagged absent (KD_FLAG below 0) are never tested.
        if (ctx.MISC.KD_FLAG(ic) < 0) continue;
        // The sums are kept per cm2, so both are converted to kg/ha to match the limits.
        const double error = KG_HA * d.BALANCE_ERROR_MASS(ic);
        const double entered = KG_HA * d.MASS_ENTERED(ic);
        if (balance_broken(error, entered)) balance_stop(ctx, ic, error, entered);
    }
}

}  // namespace tarno
