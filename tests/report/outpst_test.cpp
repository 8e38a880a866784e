// The pesticide report: blocks in exact bytes, period sums and start
// storages, the choice of blocks, the rows, and the annual leached amount
// handed back to the driver.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "report/report.h"
#include "report/report_fixture.h"
#include "state/context.h"

namespace tarno {
namespace {

using namespace tarno::testing;
namespace fs = std::filesystem;

constexpr double G = 1.0e-5;  // 1 kg/ha in g/cm2

// Seven compartments (horizon 2 from compartment 5, horizon 3 at 7), linear
// sorption with Kd 2 on equilibrium sites only, no Henry coefficient, solution
// concentration i x 1e-9 g/cm3 in compartment i (compartment 7 slightly
// negative), kinetic sorbed 1e-9 g/g in compartment 3. Storage of compartment
// i: (0.25 + 2 x 1.5) x Cn x dz x 1.0E5 (+ 1.5 x 1e-9 x 5 x 1.0E5 = 7.5E-4 in
// compartment 3).
void pest_column(RunContext& c) {
    auto& H = c.HYDR;
    auto& P = c.PEST;
    auto& M = c.MISC;
    H.NCOM2 = 7;
    M.EVAL_DEPTH_COMPARTMENT = 5;
    c.CROP.ROOT_ZONE_COMPARTMENT = 3;
    c.CROP.CURRENT_CROP = 3;
    const int horizon[8] = {0, 1, 1, 1, 1, 2, 2, 3};
    for (int i = 1; i <= 7; ++i) {
        H.COMP_THICKNESS(i) = i == 1 ? 0.1 : (i == 2 ? 4.9 : 5.0);
        M.HORIZON_NUMBER(i) = horizon[i];
        H.SOIL_WATER_CONTENT(i) = H.SOIL_WATER_CONTENT_OLD(i) = 0.25;
        H.POROSITY(i) = 0.5;
        H.BULK_DENSITY(i) = 1.5;
        H.FIELD_CAPACITY(i) = 0.2;
        H.WILTING_POINT(i) = 0.1;
        for (int ic = 1; ic <= 9; ++ic) {
            P.KD(ic, i) = 2.0;
            P.FREUNDLICH_EXP(ic, i) = 1.0;
            P.EQ_SITE_FRACTION(ic, i) = 1.0;
            P.CONC_SOLUTION(ic, i) = 1.0e-9;
            P.CONC_SOLUTION_NEW(ic, i) = i == 7 ? -2.0e-10 : i * 1.0e-9;
            P.CONC_TOTAL_PER_WATER_OLD(ic, i) = 4.0e-9;
        }
    }
    for (int ic = 1; ic <= 9; ++ic) P.FREUNDLICH_MIN_CONC(ic) = 1.0e-20;
    P.SORBED_NEQ(1, 3) = 1.0e-9;
    P.HENRY_Q10 = 1.0;
    c.CHAR.OUTPUT_NAME(2) = "PEST";
    c.CHAR.OUTPUT_TIME_STEP(2) = " DAY";
    M.OUTPUT_LAYER_FREQ_2 = 2;
    M.YEAR_INDEX = 7;
    M.LEAP_INDEX = 1;
}

// The fluxes of one step of the applied substance (per day for rates, per
// step for amounts), in kg/ha x 1.0E-5.
void step_fluxes(RunContext& c, bool with_application) {
    auto& P = c.PEST;
    for (int i = 1; i <= 7; ++i) {
        P.ADV_FLUX(1, i) = (8 - i) * 0.01 * G;
        P.DISP_FLUX(1, i) = 0.001 * G;
        P.DEGR(1, i) = 0.002 * i * G;
        P.PLANT_UPTAKE(1, i) = i <= 3 ? 0.0005 * G : 0.0;
        P.APPLIED_TO_COMP(i) = 0.0;
        P.VOLAT_FLUX(i) = 0.0;
    }
    P.VOLAT_FLUX(1) = -0.003 * G;
    P.VOLAT_FLUX(2) = 0.0004 * G;
    P.SURF_INPUT(1) = 0.02 * G;
    P.RUNOFF_LOSS1(1) = 0.004 * G;
    P.RUNOFF_LOSS2(1) = 0.001 * G;
    P.EROSION_LOSS(1) = 0.002 * G;
    P.TOT_PLANT_UPTAKE(1) = 0.0015 * G;
    P.TOT_DEGR(1) = 0.056 * G;
    P.FOLIAR_PHOTODEGRADATION = 0.01 * G;
    P.FOLIAR_VOLATILISATION = 0.005 * G;
    P.FOLIAR_PENETRATION = 0.002 * G;
    P.FOLIAR_APPLICATION = with_application ? 0.3 * G : 0.0;
    if (with_application) {
        P.APPLIED_TO_COMP(1) = 0.5 * G;
        P.APPLIED_TO_COMP(2) = 0.25 * G;
    }
}

struct PestRun {
    std::unique_ptr<RunContext> ctx = make_context();
    fs::path file;
    Arr<double, 1, 9> leached{};  // as the driver holds it

    explicit PestRun(const std::string& name) : file(scratch_dir(name) / "CHEM.TRN") {
        pest_column(*ctx);
        leached.fill(-1.0);
        ctx->files.open_replace(21, file.string());
        ctx->UNITS.CHEM_UNIT = 21;
    }
    // One step of compound ic; the crop-surface storage is carried over as
    // the driver carries it.
    void step(int day_of_year, int month, int day, double time_step, int hour, int ic = 1) {
        set_clock(*ctx, day_of_year, month, day, time_step, hour);
        ctx->PEST.CUR_COMPOUND = ic;
        OUTPST(*ctx, leached);
    }
    void end_step() { ctx->PEST.FOLIAR_STORAGE_PREV = ctx->PEST.FOLIAR_STORAGE(0); }
    std::string text() {
        ctx->files.close(21);
        return read_file(file);
    }
};

std::vector<std::string> rows_of(const std::string& text) {
    std::vector<std::string> rows;
    bool in_rows = false;
    bool heading_end = false;  // the heading's last record, a lone blank
    for (const auto& line : lines_of(text)) {
        if (line.rfind("  ---", 0) == 0) {
            in_rows = heading_end = true;
            continue;
        }
        if (heading_end) {
            heading_end = false;
            continue;
        }
        if (line.rfind("     * DECAY FOR", 0) == 0) in_rows = false;
        if (in_rows && !line.empty()) rows.push_back(line);
    }
    return rows;
}

int count(const std::string& text, const std::string& what) {
    int n = 0;
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

// 30 December in one step with an application, 31 December in two half-day
// steps: the daily block of the 30th, then the daily, monthly and annual
// blocks of the 31st. The end-of-step update doubles the total per water
// after the first step, so the 31st's daily start storage is twice the
// run's. Rows of compartments 1, 3, 5 and 7 (frequency 2) with a separator
// before 5 and 7 (new horizons); compartment 7's negative storage prints 0
// and counts in the core total. The expected file holds the bytes that
// gfortran printed from the hand-computed values with the same layouts; that
// program is kept outside the repository (a record of a lone 1X holds one
// blank, as in the water report).
TEST(PesticideReport, DailyMonthlyAndAnnualBlocksInExactBytes) {
    PestRun r("pest blocks");
    auto& P = r.ctx->PEST;
    step_fluxes(*r.ctx, true);
    P.FOLIAR_STORAGE(0) = 0.25 * G;
    P.PEST_BALANCE_ERROR = 1.5e-20;
    P.PEST_BALANCE_ERROR_CUM(1) = 3.0e-20;
    r.step(364, 12, 30, 1.0, 24);
    r.end_step();
    EXPECT_EQ(r.leached(1), -1.0);

    for (int i = 1; i <= 7; ++i) P.CONC_TOTAL_PER_WATER_OLD(1, i) = 8.0e-9;
    step_fluxes(*r.ctx, false);
    P.FOLIAR_STORAGE(0) = 0.2 * G;
    r.step(365, 12, 31, 0.5, 12);
    r.end_step();
    EXPECT_EQ(r.leached(1), -1.0);  // not the last step of the year
    P.FOLIAR_STORAGE(0) = 0.18 * G;
    P.PEST_BALANCE_ERROR = 2.5e-20;
    P.PEST_BALANCE_ERROR_CUM(1) = 5.5e-20;
    r.step(365, 12, 31, 0.5, 24);
    EXPECT_EQ(r.text(), read_file(fs::path(TARNO_TEST_DATA) / "report" / "outpst_blocks.expected"));

    // The amount handed back is the leaching output of the evaluation
    // compartment 5 in the annual block (0.031 kg/ha on each of two days).
    EXPECT_EQ(r.leached(1), r.ctx->ACCUM.LEACH_OUT_SUM_YEAR(1, 5));
    EXPECT_NEAR(r.leached(1), 0.062, 1e-15);
    EXPECT_EQ(r.leached(2), -1.0);
}

// Storage of a compartment: (θ + Kd f ρ) C dz x 1.0E5 = (0.3 + 2 x 1 x 1.5)
// x 1e-9 x 5 x 1.0E5 = 0.00165 kg/ha. Water above the porosity gives no
// negative gas storage: with a Henry coefficient the storage is the same.
TEST(PesticideReport, StorageOfACompartment) {
    for (double henry : {0.0, 5.0e-3}) {
        SCOPED_TRACE(henry);
        PestRun r("storage");
        auto& c = *r.ctx;
        c.HYDR.NCOM2 = 3;
        c.MISC.OUTPUT_LAYER_FREQ_2 = 1;
        for (int i = 1; i <= 3; ++i) {
            c.HYDR.SOIL_WATER_CONTENT(i) = 0.3;
            c.PEST.CONC_SOLUTION_NEW(1, i) = 1.0e-9;
        }
        c.HYDR.POROSITY(3) = 0.25;  // water content above the porosity
        c.PEST.SORBED_NEQ(1, 3) = 0.0;
        c.PEST.HENRY_CONST(1, 1) = henry;
        r.step(100, 4, 10, 1.0, 24);
        EXPECT_NEAR(c.report.PEST_STORAGE_NOW(3), 0.00165, 1e-17);
        const auto rows = rows_of(r.text());
        ASSERT_EQ(rows.size(), 3u);
        EXPECT_EQ(rows[2].substr(109, 10), "0.1650E-02");
    }
}

// A tillage on the first step of 1 May mixed compartments 1 to 3 and emptied
// their kinetic pool before the transport step took its start pool. The day
// and the month start from the pool the step began with: in compartment 3
// 1.0E5 x (1.5 x 2e-9 x 5 + 5 x 4e-9 x 0.25) = 2e-3 kg/ha; below the mixed
// layer the transport step's start pool (1e-9 g/g) counts, not what an
// earlier tillage kept there: 1.0E5 x (1.5 x 1e-9 x 5 + 5e-9) = 1.25e-3.
TEST(PesticideReport, APeriodStartsFromThePoolBeforeTheTillageOfItsFirstStep) {
    PestRun r("tilled period start");
    auto& c = *r.ctx;
    step_fluxes(c, false);
    c.PEST.SORBED_NEQ_START(1, 3) = 0.0;
    c.PEST.SORBED_NEQ_START(1, 4) = 1.0e-9;
    c.fate.TILLED_COMPARTMENTS = 3;
    c.fate.POOL_BEFORE_TILLAGE(1, 3) = 2.0e-9;
    c.fate.POOL_BEFORE_TILLAGE(1, 4) = 7.0e-9;
    r.step(121, 5, 1, 0.5, 12);
    for (const auto* start : {&c.ACCUM.PEST_STOR_PREV_DAY, &c.ACCUM.PEST_STOR_PREV_MONTH}) {
        EXPECT_NEAR((*start)(1, 3), 2.0e-3, 1e-18);
        EXPECT_NEAR((*start)(1, 4), 1.25e-3, 1e-18);
    }
    // The day's second step starts nothing.
    c.fate.TILLED_COMPARTMENTS = 0;
    r.step(121, 5, 1, 0.5, 24);
    EXPECT_NEAR(c.ACCUM.PEST_STOR_PREV_DAY(1, 3), 2.0e-3, 1e-18);
}

// Which blocks are written at the end of a day, in which order; the amount
// leached is handed back on the last step of every 31 December whatever the
// output options.
TEST(PesticideReport, BlocksByPeriodAndCalendar) {
    struct Case {
        const char* name;
        const char* step;
        int leap, day_of_year, month, day;
        const char* banners;  // D daily, M monthly, A annual, in file order
        bool hands_back;
    };
    const Case cases[] = {
        {"PEST", " DAY", 1, 100, 4, 10, "D", false},
        {"PEST", " DAY", 1, 120, 4, 30, "DM", false},
        {"PEST", " DAY", 1, 365, 12, 31, "DMA", true},
        {"PEST", "MNTH", 1, 59, 2, 28, "M", false},
        {"PEST", "MNTH", 2, 59, 2, 28, "", false},
        {"PEST", "MNTH", 2, 60, 2, 29, "M", false},
        {"PEST", "MNTH", 2, 366, 12, 31, "MA", true},
        {"PEST", "MNTH", 2, 365, 12, 30, "", false},
        {"PEST", "YEAR", 1, 334, 11, 30, "", false},
        {"PEST", "YEAR", 1, 365, 12, 31, "A", true},
        {"PEST", "DAY ", 1, 365, 12, 31, "", true},
        {"pest", " DAY", 1, 365, 12, 31, "", true},
        {"WATR", "YEAR", 1, 365, 12, 31, "", true},
        {"    ", "    ", 2, 366, 12, 31, "", true},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(std::string(k.name) + "/" + k.step + " day " + std::to_string(k.day_of_year));
        PestRun r("pest periods");
        r.ctx->CHAR.OUTPUT_NAME(2) = k.name;
        r.ctx->CHAR.OUTPUT_TIME_STEP(2) = k.step;
        r.ctx->MISC.LEAP_INDEX = k.leap;
        step_fluxes(*r.ctx, false);
        r.step(k.day_of_year, k.month, k.day, 0.5, 12);
        EXPECT_EQ(r.leached(1), -1.0);
        r.step(k.day_of_year, k.month, k.day, 0.5, 24);
        std::string banners;
        for (const auto& line : lines_of(r.text())) {
            if (line == " * DAILY PESTICIDE OUTPUT   *") banners += 'D';
            if (line == " * MONTHLY PESTICIDE OUTPUT *") banners += 'M';
            if (line == " * ANNUAL PESTICIDE OUTPUT  *") banners += 'A';
        }
        EXPECT_EQ(banners, k.banners);
        if (k.hands_back) {
            EXPECT_NEAR(r.leached(1), 0.031, 1e-15);  // one day's leaching out of compartment 5
        } else {
            EXPECT_EQ(r.leached(1), -1.0);
        }
    }
}

// A run that starts on 15 March: its first monthly block (31 March) and its
// first annual block (31 December) start from the storage at the start of
// the run and cover the days since then. A later month starts afresh.
TEST(PesticideReport, FirstBlocksOfARunThatStartsInsideAMonth) {
    PestRun r("15 march");
    auto& c = *r.ctx;
    c.CHAR.OUTPUT_TIME_STEP(2) = "MNTH";
    step_fluxes(c, false);
    int month = 3, day = 15;
    const int month_end[13] = {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334, 365};
    for (int doy = 74; doy <= 365; ++doy) {
        if (doy == 75) {  // after the first step, a doubled total per water
            for (int i = 1; i <= 7; ++i) c.PEST.CONC_TOTAL_PER_WATER_OLD(1, i) = 8.0e-9;
        }
        r.step(doy, month, day, 1.0, 24);
        if (doy == 90) {
            // 17 days of 0.031 kg/ha out of compartment 5; start storage
            // 1.0E5 x 5 x 4e-9 x 0.25 = 5e-4 kg/ha.
            EXPECT_NEAR(c.ACCUM.LEACH_OUT_SUM_MONTH(1, 5), 17 * 0.031, 1e-13);
            EXPECT_NEAR(c.ACCUM.PEST_STOR_PREV_MONTH(1, 5), 5.0e-4, 1e-18);
        }
        if (doy == 91) {
            EXPECT_NEAR(c.ACCUM.PEST_STOR_PREV_MONTH(1, 5), 1.0e-3, 1e-18);
            EXPECT_NEAR(c.ACCUM.LEACH_OUT_SUM_MONTH(1, 5), 0.031, 1e-15);
        }
        ++day;
        if (doy == month_end[month]) {
            ++month;
            day = 1;
        }
    }
    const auto& A = c.ACCUM;
    EXPECT_NEAR(A.LEACH_OUT_SUM_YEAR(1, 5), 292 * 0.031, 1e-12);
    EXPECT_NEAR(A.PEST_STOR_PREV_YEAR(1, 5), 5.0e-4, 1e-18);
    EXPECT_NEAR(A.PEST_STOR_PREV_YEAR(1, 1), 0.1 * 4.0e-9 * 0.25 * 1.0e5, 1e-20);
    EXPECT_EQ(r.leached(1), A.LEACH_OUT_SUM_YEAR(1, 5));

    const std::string text = r.text();
    EXPECT_EQ(count(text, " * MONTHLY PESTICIDE OUTPUT *"), 10);
    EXPECT_EQ(count(text, " * ANNUAL PESTICIDE OUTPUT  *"), 1);
    const auto rows = rows_of(text);
    // First monthly block: compartment 5's previous storage and leaching
    // output (rows 1 and 3, a separator, row 5).
    ASSERT_GE(rows.size(), 4u);
    EXPECT_EQ(rows[3].substr(0, 12), "    2      5");
    EXPECT_EQ(rows[3].substr(34, 10), "0.5000E-03");
    EXPECT_EQ(rows[3].substr(97, 10), "0.5270    ");
}

// The crop-surface sums count each step once whatever the number of
// compounds; a product's gas-diffusion sums stay 0 and its report shows the
// applied substance's crop-surface sums.
TEST(PesticideReport, CropSurfaceCountedOnceWithThreeCompounds) {
    PestRun r("three compounds");
    auto& c = *r.ctx;
    c.CHAR.OUTPUT_TIME_STEP(2) = "MNTH";
    for (int day = 1; day <= 3; ++day) {
        step_fluxes(c, true);
        for (int i = 1; i <= 7; ++i) {
            c.PEST.VOLAT_FLUX(i) = -0.001 * G;  // read on the applied substance's call only
            c.PEST.SOURCE_FLUX(2, i) = 0.004 * G;
        }
        c.PEST.TOT_SOURCE(2) = 0.028 * G;
        for (int ic = 1; ic <= 3; ++ic) r.step(120 + day - 3, 4, 27 + day, 1.0, 24, ic);
    }
    const auto& A = c.ACCUM;
    EXPECT_NEAR(A.FOLIAR_APPL_SUM_MONTH, 3 * 0.3, 1e-15);
    EXPECT_NEAR(A.FOLIAR_DECAY_SUM_MONTH, 3 * 0.01, 1e-15);
    EXPECT_NEAR(A.SOIL_APPL_SUM_MONTH(1), 3 * 0.5, 1e-15);
    for (int i = 1; i <= 7; ++i) {
        EXPECT_EQ(A.GAS_DIFF_SUM_MONTH(2, i), 0.0);
        EXPECT_EQ(A.GAS_DIFF_SUM_MONTH(3, i), 0.0);
    }
    EXPECT_NEAR(A.GAS_DIFF_SUM_MONTH(1, 1), -0.003, 1e-15);

    // The product's block (the second in the file): its heading and rows show
    // the formation, its canopy line the applied substance's sums, and its
    // summary the formation in the third line.
    const std::string text = r.text();
    const auto lines = lines_of(text);
    std::vector<std::size_t> starts;
    for (std::size_t i = 0; i < lines.size(); ++i)
        if (lines[i] == " * MONTHLY PESTICIDE OUTPUT *") starts.push_back(i);
    ASSERT_EQ(starts.size(), 3u);
    const std::vector<std::string> product(lines.begin() + starts[1], lines.begin() + starts[2]);
    EXPECT_EQ(product[19].substr(24, 6), " 0.900");  // canopy: application (G10.3)
    EXPECT_EQ(product[22].substr(21, 9), "TRANSFORM");
    EXPECT_EQ(product[23].substr(22, 5), "INPUT");
    EXPECT_EQ(product[26].substr(20, 10), "0.1200E-01");  // 3 x 0.004: formation in compartment 1
    EXPECT_EQ(product[26].substr(73, 10), " 0.000    ");  // no gas diffusion
    const std::string formation = " TOTAL SOURCE OF PESTICDE              0.8400E-01";
    EXPECT_TRUE(has_line(text, formation));
    EXPECT_TRUE(has_line(text, " TOTAL VOLATILIZATION OF PESTICDE      0.3000E-02"));
}

// Nothing volatilised: the summary's volatilisation, a positive amount for a
// loss, prints as gfortran prints a G10.4 zero, not the "-0.000" of a
// negated zero sum.
TEST(PesticideReport, NoVolatilisationPrintsAPlainZero) {
    PestRun r("no volatilisation");
    step_fluxes(*r.ctx, false);
    for (int i = 1; i <= 7; ++i) r.ctx->PEST.VOLAT_FLUX(i) = 0.0;
    r.step(100, 4, 10, 1.0, 24);
    const std::string text = r.text();
    EXPECT_TRUE(has_line(text, " TOTAL VOLATILIZATION OF PESTICDE       0.000    "));
    EXPECT_EQ(text.find("-0.000"), std::string::npos);
}

// A day of 24 hourly steps whose amounts are 1/24 of a whole-day step's
// (rates the same) gives the same daily sums; the daily sums restart on the
// step ending at hour 1.
TEST(PesticideReport, TwentyFourStepsSumLikeOne) {
    PestRun whole("whole day");
    PestRun hourly("hourly day");
    step_fluxes(*whole.ctx, false);
    whole.step(100, 4, 10, 1.0, 24);
    step_fluxes(*hourly.ctx, false);
    hourly.step(99, 4, 9, 1.0, 24);  // a day before: counts in the month only
    auto& P = hourly.ctx->PEST;
    for (int i = 1; i <= 7; ++i) {
        P.PLANT_UPTAKE(1, i) /= 24.0;
        P.VOLAT_FLUX(i) /= 24.0;
    }
    P.SURF_INPUT(1) /= 24.0;
    P.TOT_PLANT_UPTAKE(1) /= 24.0;
    P.FOLIAR_PHOTODEGRADATION /= 24.0;
    for (int h = 1; h <= 24; ++h) hourly.step(100, 4, 10, 1.0 / 24.0, h);
    const auto& a = whole.ctx->ACCUM;
    const auto& b = hourly.ctx->ACCUM;
    for (int i = 1; i <= 7; ++i) {
        EXPECT_NEAR(b.LEACH_OUT_SUM_DAY(1, i), a.LEACH_OUT_SUM_DAY(1, i), 1e-15);
        EXPECT_NEAR(b.DECAY_SUM_DAY(1, i), a.DECAY_SUM_DAY(1, i), 1e-15);
        EXPECT_NEAR(b.UPTAKE_SUM_DAY(1, i), a.UPTAKE_SUM_DAY(1, i), 1e-15);
        EXPECT_NEAR(b.GAS_DIFF_SUM_DAY(1, i), a.GAS_DIFF_SUM_DAY(1, i), 1e-15);
    }
    EXPECT_NEAR(b.WASHOFF_SUM_DAY(1), a.WASHOFF_SUM_DAY(1), 1e-15);
    EXPECT_NEAR(b.PEST_RUNOFF1_SUM_DAY(1), a.PEST_RUNOFF1_SUM_DAY(1), 1e-15);
    EXPECT_NEAR(b.FOLIAR_DECAY_SUM_DAY, a.FOLIAR_DECAY_SUM_DAY, 1e-15);
    EXPECT_NEAR(b.LEACH_OUT_SUM_MONTH(1, 5), 2 * 0.031, 1e-15);
}

// Rows every F-th compartment (0 reads as 1, a negative frequency prints
// none); a separator before a row whose horizon differs from the
// compartment directly above.
TEST(PesticideReport, LayerFrequencyAndHorizonSeparators) {
    struct Case {
        int freq;
        int horizon_change;  // first compartment of horizon 2
        std::vector<int> rows;
        int separators;
    };
    const Case cases[] = {
        {3, 6, {1, 4, 7, 10}, 0},  // compartment 6 is not printed
        {3, 7, {1, 4, 7, 10}, 1},
        {4, 6, {1, 5, 9}, 0},
        {1, 6, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}, 1},
        {0, 6, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}, 1},
        {11, 2, {1}, 0},
        {-2, 6, {}, 0},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE("frequency " + std::to_string(k.freq) + " horizon " + std::to_string(k.horizon_change));
        PestRun r("pest layers");
        auto& c = *r.ctx;
        c.HYDR.NCOM2 = 10;
        for (int i = 1; i <= 10; ++i) {
            c.HYDR.COMP_THICKNESS(i) = 5.0;
            c.MISC.HORIZON_NUMBER(i) = i < k.horizon_change ? 1 : 2;
        }
        c.MISC.OUTPUT_LAYER_FREQ_2 = k.freq;
        r.step(100, 4, 10, 1.0, 24);
        std::vector<int> rows;
        int separators = 0;
        for (const auto& line : rows_of(r.text())) {
            if (line == " ") ++separators;
            else rows.push_back(std::stoi(line.substr(8, 4)));
        }
        EXPECT_EQ(rows, k.rows);
        EXPECT_EQ(separators, k.separators);
    }
}

// Decay below the single-precision 1.0E-16 prints 0, negative values
// included; indices outside the column read 0; year 100 prints asterisks.
TEST(PesticideReport, SmallDecayIndicesOutsideTheColumnAndWideYears) {
    struct Case {
        double decay;  // g/cm2 per day in compartment 3
        const char* printed;
    };
    for (const Case& k : {Case{-1.0e-25, " 0.000    "}, Case{2.0e-21, "0.2000E-15"}}) {
        SCOPED_TRACE(k.printed);
        PestRun r("small decay");
        auto& c = *r.ctx;
        c.MISC.OUTPUT_LAYER_FREQ_2 = 1;
        c.PEST.DEGR(1, 3) = k.decay;
        c.CROP.ROOT_ZONE_COMPARTMENT = 0;
        c.MISC.EVAL_DEPTH_COMPARTMENT = 8;  // below the column
        c.MISC.YEAR_INDEX = 100;
        r.step(365, 12, 31, 1.0, 24);
        EXPECT_EQ(r.leached(1), 0.0);
        const std::string text = r.text();
        const auto rows = rows_of(text);
        ASSERT_GE(rows.size(), 3u);
        EXPECT_EQ(rows[2].substr(61, 10), k.printed);
        EXPECT_TRUE(has_line(text, " * DATE:     31 DEC., **    *"));
        EXPECT_TRUE(has_line(text, " PESTICIDE LEACHED BELOW ROOT ZONE      0.000    "));
    }
}

}  // namespace
}  // namespace tarno
