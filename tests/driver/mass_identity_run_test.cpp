// Each compound's mass over every step of whole program runs, computed here
// from the state before and after the transport step and apart from the
// balance routine of the reports (whose kinetic-domain transformation is a
// difference of the step's own storages and would hide an error):
//   amount after the transport step = amount at the start of the step
//     + the soil application of the step + the wash-off from the crop
//     + formation - transformation in the equilibrium domain - runoff
//     - erosion - leaching out of the bottom - plant uptake - volatilisation.
// The amount at the start of a step is taken before the water flow, from
// the totals the previous step's end-of-step update carried over, so the
// applications, the deposition, the tillage and the macropore bypass of the
// step all lie between the two amounts. The runs are three years of the
// example with its applications and products A1 and A2, runoff and erosion,
// days cut into steps by heavy rain and days of hourly weather, under the
// drainage scheme (with upward flow) and under the capacity scheme with
// macropores. Sorption is linear (1/n = 1) so that every re-solution of
// the equilibrium (application, tillage, macropore bypass) is exact: with a
// Freundlich exponent they hold only to their convergence tolerance (the
// bypass's relative change of 1e-6 leaves about 1e-8 of the amount moved).
// In the first two runs no compound transforms in the kinetic domain and the
// one with kinetic sites (A1, in the first run) has no gas phase, so the
// kinetic-domain transformation the transport step reports must be 0 to
// rounding; that holds with sorption ageing too (the second run), and the
// end-of-step update, which ages the sorption, must leave each compound's
// amount as it is. In the third run the substance has kinetic sites and
// transforms there too (half its rate), forming A1, which has no kinetic
// sites: the substance's identity then takes its kinetic-domain
// transformation as the step reports it, A1's must hold without one (what
// is formed from the substance's kinetic domain enters A1's equilibrium
// domain, and nothing of it may be booked as A1's transformation), A1's
// kinetic pool must stay empty at every step, and its report must show an
// empty pool in every row.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "driver/driver_fixture.h"
#include "driver/example_fixture.h"
#include "fate/transport_fixture.h"
#include "io/stop.h"
#include "report/printed_report.h"

namespace tarno {
namespace {

using namespace tarno::testing_driver;

struct Variant {
    const char* name;
    int scheme;              // 1 drainage, 2 capacity with macropores
    const char* substance;   // the substance's sorption record
    const char* product_a1;  // A1's sorption record
    bool kinetic_transformation;  // the substance transforms in its kinetic domain
};

// Sorption records: Koc, 1/n, pH, pKa, minimum concentration, increase per
// year [%], DOC, relative change, Koc2, pH2, kinetic-site factor, desorption
// rate.
constexpr const char* kSubstancePlain = "60.0  1.00  7.0  20.0  1.0E-20  0.0  0.0  1.0  0.0  -99.0  0.0  0.0";
constexpr const char* kSubstanceAgeing = "60.0  1.00  7.0  20.0  1.0E-20  10.0  0.0  1.0  0.0  -99.0  0.0  0.0";
constexpr const char* kSubstanceKinetic = "60.0  1.00  7.0  20.0  1.0E-20  0.0  0.0  1.0  0.0  -99.0  0.30  0.01";
constexpr const char* kA1Plain = "15.0  1.00  7.0  20.0  1.0E-20  0.0  0.0  1.0  0.0  -99.0  0.0  0.0";
constexpr const char* kA1Kinetic = "15.0  1.00  7.0  20.0  1.0E-20  0.0  0.0  1.0  0.0  -99.0  0.30  0.01";

void prepare(const ScratchDir& dir, const Variant& v) {
    fs::copy(TARNO_EXAMPLES, dir.run(), fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    keep_years(dir.run(), 3);
    hourly_days(dir.run());
    auto scn = split_lines(read_file(dir.run() / "EXAMPLE.SCN"));
    for (auto& l : scn) {
        if (l.rfind("150.0  1.0  30", 0) == 0) l = "150.0  1.0  30  0  0  " + std::to_string(v.scheme);
        if (v.scheme == 2 && l.rfind("1  2.0  0.0  0.0", 0) == 0) l = "1  2.0  0.0  0.0  30.0  0.5  0.3";
        // Under the drainage scheme water moves up only out of a compartment
        // that holds more than its porosity: the deepest horizon starts with
        // 0.30 at a porosity of 0.226 (bulk density 2.05), and on the dry
        // first day its excess is pushed up into the horizon above, through
        // the substance that the initial levels put into every compartment.
        if (v.scheme == 1 && l == "3  90.0  1.60  5.0  0.20  0.50") l = "3  90.0  2.05  5.0  0.30  0.50";
    }
    if (v.scheme == 1) {
        const auto at = std::find(scn.begin(), scn.end(), "0.22  0.07  0.20  7.0  0.30");
        ASSERT_NE(at, scn.end());
        ASSERT_EQ(*(at + 1), "0");  // no initial levels in the example
        std::vector<std::string> levels{"1"};
        for (int k = 0; k < 31; k += 8) {  // 0.5 mg/kg in each of the 31 compartments
            std::string rec;
            for (int j = k; j < std::min(k + 8, 31); ++j) rec += "     0.5";
            levels.push_back(rec);
        }
        scn.erase(at + 1);
        scn.insert(at + 1, levels.begin(), levels.end());
        const fs::path weather = dir.run() / "weather" / "Y1975.MET";
        auto days = split_lines(read_file(weather));
        days[1].replace(7, 10, "     0.000");  // a dry 1 January
        write_file(weather, join_lines(days));
    }
    ASSERT_EQ(scn[2], "1");  // erosion on, as in the example
    write_file(dir.run() / "EXAMPLE.SCN", join_lines(scn));
    auto psm = split_lines(read_file(dir.run() / "EXAMPLE.PSM"));
    int sorption = 0;
    for (auto& l : psm) {
        if (l.rfind("60.0  0.90", 0) == 0) l = v.substance, ++sorption;
        if (l.rfind("15.0  0.90", 0) == 0) l = v.product_a1, ++sorption;
        if (l.rfind("8.0  0.90", 0) == 0) l.replace(5, 4, "1.00"), ++sorption;
    }
    ASSERT_EQ(sorption, 3);
    // The relative rate in the kinetic domain ends each of the substance's
    // transformation records; its two active pathways lead to A1 and to the
    // sink.
    int pathways = 0;
    for (auto& l : psm) {
        if (!v.kinetic_transformation || (l.rfind("0.0139  20.0", 0) != 0 && l.rfind("0.0208  20.0", 0) != 0))
            continue;
        ASSERT_EQ(l.substr(l.size() - 5), "  0.0");
        l.replace(l.size() - 3, 3, "0.5");
        ++pathways;
    }
    ASSERT_EQ(pathways, v.kinetic_transformation ? 2 : 0);
    write_file(dir.run() / "EXAMPLE.PSM", join_lines(psm));
}

// Amount of compound c in the column as the end-of-step update (or the
// initialisation) left it [g/cm2]: total per water times the water stored.
double carried_amount(const RunContext& ctx, int c) {
    double m = 0.0;
    for (int K = 1; K <= ctx.HYDR.NCOM2; ++K)
        m += ctx.HYDR.SOIL_WATER_STORAGE(K) * ctx.PEST.CONC_TOTAL_PER_WATER(c, K);
    return m;
}

struct Watch {
    Arr<double, 1, 9> start{};  // amount of each compound at the start of the step
    // The largest residuals, each relative to the amount in play in its
    // step (start, inputs and formation).
    double identity = 0.0, neq_degr = 0.0, update = 0.0;
    int steps = 0, sub_daily = 0, hourly = 0, applications = 0, wash_off = 0, runoff = 0, erosion = 0,
        bypass = 0, upward = 0, upward_solute = 0, tillage = 0, kinetic_pool = 0, formed_a2 = 0,
        formed_a1_kinetic = 0;
    double kd_first = 0.0, kd_last = 0.0;  // KD of the substance in compartment 2
};

// `kinetic_substance`: the substance transforms in its kinetic domain.
void watch_the_mass(RunContext& ctx, const std::shared_ptr<Watch>& w, bool kinetic_substance) {
    auto& procs = ctx.driver.procs;
    auto present = [](const RunContext& c, int ic) { return c.MISC.KD_FLAG(ic) >= 0; };
    auto hydrol = procs.HYDROL;
    procs.HYDROL = [=](RunContext& c) {
        for (int ic = 1; ic <= NCOMPOUNDS; ++ic)
            if (present(c, ic)) w->start(ic) = carried_amount(c, ic);
        if (w->steps == 0) w->kd_first = c.PEST.KD(1, 2);
        hydrol(c);
        ++w->steps;
        if (c.MISC.TIME_STEP < 0.9) ++w->sub_daily;
        if (c.MISC.HOURLY_WEATHER != 0) ++w->hourly;
    };
    auto flows = [=](DriverProcs::Proc flow) {
        return [=](RunContext& c) {
            flow(c);
            bool up = false;
            for (int K = 1; K <= c.HYDR.NCOM2; ++K) up = up || c.HYDR.PORE_WATER_VELOCITY(K) < 0.0;
            w->upward += up;
            w->bypass += c.HYDR.MACROPORE_FLOW_TOTAL > 0.0;
        };
    };
    procs.HYDR2 = flows(procs.HYDR2);
    procs.HYDR3 = flows(procs.HYDR3);
    auto tillage = procs.TILLAGE;
    procs.TILLAGE = [=](RunContext& c) {
        tillage(c);
        ++w->tillage;
    };
    auto slpest = procs.SLPEST;
    procs.SLPEST = [=](RunContext& c) {
        slpest(c);
        const int ic = c.PEST.CUR_COMPOUND;
        const auto& P = c.PEST;
        const double dt = c.MISC.TIME_STEP;
        double applied = 0.0, formed = 0.0, neq = 0.0;
        for (int K = 1; K <= c.HYDR.NCOM2; ++K) {
            if (ic == 1) applied += P.APPLIED_TO_COMP(K);
            formed += P.SOURCE_FLUX(ic, K);
            neq += std::fabs(P.NEQ_DEGR(ic, K));
        }
        const double in_play = w->start(ic) + applied + P.SURF_INPUT(ic) + dt * formed;
        if (in_play <= 0.0) return;
        double residual = test::mass_residual(c, ic, w->start(ic) + applied);
        if (ic == 1 && kinetic_substance) {
            residual += dt * P.TOT_NEQ_DEGR(1);
        } else {
            w->neq_degr = std::max(w->neq_degr, dt * neq / in_play);
        }
        w->identity = std::max(w->identity, std::fabs(residual) / in_play);
        if (ic == 1) {
            w->applications += applied > 0.0 || P.FOLIAR_APPLICATION > 0.0;
            w->wash_off += P.SURF_INPUT(1) > 0.0;
            w->runoff += P.RUNOFF_LOSS(1) > 0.0;
            w->erosion += P.EROSION_LOSS(1) > 0.0;
            bool up = false;
            for (int K = 1; K < c.HYDR.NCOM2; ++K) up = up || P.ADV_FLUX(1, K) < 0.0;
            w->upward_solute += up;
        }
        if (ic == 2) {
            bool pool = false, formed_kinetic = false;
            for (int K = 1; K <= c.HYDR.NCOM2; ++K) {
                pool = pool || P.SORBED_NEQ(2, K) > 0.0;
                formed_kinetic = formed_kinetic || c.fate.STEP_SOURCE_NEQ(K) > 0.0;
            }
            w->kinetic_pool += pool;
            w->formed_a1_kinetic += formed_kinetic;
        }
        if (ic == 6) w->formed_a2 += P.TOT_SOURCE(6) > 0.0;
    };
    auto update = procs.end_of_step_update;
    procs.end_of_step_update = [=](RunContext& c) {
        Arr<double, 1, 9> before{};
        for (int ic = 1; ic <= NCOMPOUNDS; ++ic)
            if (present(c, ic)) before(ic) = test::end_amount(c, ic);
        update(c);
        for (int ic = 1; ic <= NCOMPOUNDS; ++ic) {
            if (!present(c, ic) || before(ic) <= 0.0) continue;
            w->update = std::max(w->update, std::fabs(carried_amount(c, ic) - before(ic)) / before(ic));
        }
        w->kd_last = c.PEST.KD(1, 2);
    };
}

TEST(MassOfTheRun, EveryCompoundsStepIdentityHoldsAndTheUpdateKeepsItsAmount) {
    const Variant variants[] = {
        {"drainage flow with upward flow, kinetic sorption of A1", 1, kSubstancePlain, kA1Kinetic, false},
        {"capacity flow with macropores, sorption ageing of the substance", 2, kSubstanceAgeing, kA1Plain, false},
        {"capacity flow with macropores, A1 formed from the substance's kinetic domain", 2, kSubstanceKinetic,
         kA1Plain, true},
    };
    for (const Variant& v : variants) {
        SCOPED_TRACE(v.name);
        ScratchDir dir;
        prepare(dir, v);
        auto w = std::make_shared<Watch>();
        RunResult r =
            run_in(dir, nullptr, [&](RunContext& ctx) { watch_the_mass(ctx, w, v.kinetic_transformation); });
        ASSERT_EQ(r.status, kExitNormal) << r.err;
        // Each compound's amount to rounding: step by step, and through the
        // end-of-step update (which ages the sorption in the second run);
        // nothing is booked as kinetic-domain transformation.
        EXPECT_LT(w->identity, 1e-12);
        EXPECT_LT(w->neq_degr, 1e-12);
        EXPECT_LT(w->update, 1e-12);

        // The runs went through what the identity is to cover.
        EXPECT_GT(w->steps, 3 * 365);
        EXPECT_GT(w->sub_daily, 0);
        EXPECT_GT(w->hourly, 0);
        EXPECT_EQ(w->applications, 3);
        EXPECT_GT(w->wash_off, 0);
        EXPECT_GT(w->runoff, 0);
        EXPECT_GT(w->erosion, 0);
        EXPECT_EQ(w->tillage, 3);
        EXPECT_GT(w->formed_a2, 0);
        EXPECT_EQ(w->bypass > 0, v.scheme == 2);
        EXPECT_EQ(w->upward > 0, v.scheme == 1);
        EXPECT_EQ(w->upward_solute > 0, v.scheme == 1);
        EXPECT_EQ(w->kinetic_pool > 0, v.product_a1 == kA1Kinetic);
        EXPECT_EQ(w->formed_a1_kinetic > 0, v.kinetic_transformation);
        // A1's report: storage in the kinetic domain in every row of every
        // block, 0 wherever A1 has no kinetic sites.
        int rows = 0, filled = 0;
        for (const auto& b : tarno::testing::pesticide_blocks(read_file(dir.run() / "CHEM_A1.TRN"))) {
            for (const auto& row : b.rows) {
                ++rows;
                filled += row.neq_storage.value != 0.0;
            }
        }
        EXPECT_GE(rows, 36 * 31);
        EXPECT_EQ(filled > 0, v.product_a1 == kA1Kinetic) << filled << " of " << rows << " rows";
        if (v.substance == kSubstanceAgeing) {
            EXPECT_GT(w->kd_last, w->kd_first);
        } else {
            EXPECT_EQ(w->kd_last, w->kd_first);
        }
    }
}

}  // namespace
}  // namespace tarno
