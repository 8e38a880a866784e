// Whole runs of the example cut to its first year with a Freundlich exponent
// above 2, where the fixed-point re-solution of the equilibrium does not
// converge. A concentration left off the root would be booked by the next
// transport step as transformation in the kinetic domain (left below the
// root) or lost from the balance (left above it, where the transformation
// is floored at 0).
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "driver/driver_fixture.h"
#include "driver/example_fixture.h"
#include "io/stop.h"

namespace tarno {
namespace {

using namespace tarno::testing_driver;

// The example's first year with the sorption record that begins `from`
// given the exponent `exponent` (its second field).
void prepare(const ScratchDir& dir, const std::string& from, const std::string& exponent) {
    fs::copy(TARNO_EXAMPLES, dir.run(), fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    keep_years(dir.run(), 1);
    auto psm = split_lines(read_file(dir.run() / "EXAMPLE.PSM"));
    int edited = 0;
    for (auto& l : psm)
        if (l.rfind(from, 0) == 0) l.replace(from.size(), 4, exponent), ++edited;
    ASSERT_EQ(edited, 1);
    write_file(dir.run() / "EXAMPLE.PSM", join_lines(psm));
}

struct Watch {
    double applied = 0.0;        // soil input of the substance so far [g/cm2]
    double kinetic_degr = 0.0;   // sum of |NEQ_DEGR| x step of the substance [g/cm2]
    double core_end_of_may = -1.0, applied_by_end_of_may = 0.0;
};

void watch(RunContext& ctx, const std::shared_ptr<Watch>& w) {
    auto& procs = ctx.driver.procs;
    auto slpest = procs.SLPEST;
    procs.SLPEST = [=](RunContext& c) {
        slpest(c);
        if (c.PEST.CUR_COMPOUND != 1) return;
        for (int K = 1; K <= c.HYDR.NCOM2; ++K) {
            w->applied += c.PEST.APPLIED_TO_COMP(K);
            w->kinetic_degr += c.MISC.TIME_STEP * std::fabs(c.PEST.NEQ_DEGR(1, K));
        }
        w->applied += c.PEST.SURF_INPUT(1);
    };
    auto update = procs.end_of_step_update;
    procs.end_of_step_update = [=](RunContext& c) {
        update(c);
        const auto& M = c.MISC;
        if (M.MONTH != 5 || M.DAY_OF_MONTH != 31 || M.STEP_END_HOUR != 24) return;
        double core = 0.0;
        for (int K = 1; K <= c.HYDR.NCOM2; ++K)
            core += c.HYDR.SOIL_WATER_STORAGE(K) * c.PEST.CONC_TOTAL_PER_WATER(1, K);
        w->core_end_of_may = core;
        w->applied_by_end_of_may = w->applied;
    };
}

TEST(StrongSorptionRun, SubstanceWithExponent2_5StaysInTheSoil) {
    ScratchDir dir;
    prepare(dir, "60.0  ", "2.50");
    auto w = std::make_shared<Watch>();
    RunResult r = run_in(dir, nullptr, [&](RunContext& ctx) { watch(ctx, w); });
    ASSERT_EQ(r.status, kExitNormal) << r.err;
    // The May application (0.87 kg/ha into the soil) is the year's only one;
    // little is washed off the crop later.
    ASSERT_GT(w->applied_by_end_of_may, 0.8e-5);
    EXPECT_NEAR(w->applied, w->applied_by_end_of_may, 0.01 * w->applied);
    // The substance has no transformation in its kinetic domain: nothing is
    // booked there but rounding (a concentration off the root books the
    // whole application there within days).
    EXPECT_LT(w->kinetic_degr, 1e-6 * w->applied);
    // Three weeks after the application much of it is still in the soil
    // (about half; far from the root it was all but gone).
    EXPECT_GT(w->core_end_of_may, 0.25 * w->applied_by_end_of_may);
    EXPECT_LT(std::fabs(r.ctx->PEST.PEST_BALANCE_ERROR_CUM(1)), 1e-15);
}

TEST(StrongSorptionRun, ProductWithExponent3ClosesItsBalance) {
    // Product A1 with an exponent of 3: a concentration above the root made
    // the transformation negative, floored at 0, and the balance lost about
    // 400 kg/ha within the first year.
    ScratchDir dir;
    prepare(dir, "15.0  ", "3.00");
    RunResult r = run_in(dir, nullptr);
    ASSERT_EQ(r.status, kExitNormal) << r.err;
    for (int c : {1, 2, 6}) EXPECT_LT(std::fabs(r.ctx->PEST.PEST_BALANCE_ERROR_CUM(c)), 1e-15) << c;
    // A1 was formed and is there.
    double a1 = 0.0;
    for (int K = 1; K <= r.ctx->HYDR.NCOM2; ++K)
        a1 += r.ctx->HYDR.SOIL_WATER_STORAGE(K) * r.ctx->PEST.CONC_TOTAL_PER_WATER(2, K);
    EXPECT_GT(a1, 1e-7);
}

}  // namespace
}  // namespace tarno
