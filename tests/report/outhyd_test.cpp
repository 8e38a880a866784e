// The water report: blocks in exact bytes, the choice of blocks, the period
// sums, the long-term sums and the annual percolation handed back.
#include <gtest/gtest.h>

#include <string>

#include "report/report.h"
#include "report/report_fixture.h"
#include "state/context.h"

namespace tarno {
namespace {

using namespace tarno::testing;
namespace fs = std::filesystem;

// A column of five compartments (horizon 2 from compartment 4), capacity
// flow, and the same fluxes on every step; the values are exact in binary.
void small_column(RunContext& c) {
    auto& H = c.HYDR;
    auto& M = c.MISC;
    H.NCOM2 = 5;
    H.SOIL_HYDRAULICS_MODULE = 0;
    M.EVAL_DEPTH_COMPARTMENT = 4;
    c.CROP.ROOT_ZONE_COMPARTMENT = 3;
    c.CROP.CURRENT_CROP = 2;
    c.CROP.CROP_COVER = 0.5;
    H.CANOPY_CAPACITY = 0.125;
    H.ET_COMPARTMENTS = 3;
    const double dz[6] = {0, 0.125, 4.875, 5, 5, 5};
    const int horizon[6] = {0, 1, 1, 1, 2, 2};
    const double temperature[6] = {0, 8.5, 8.25, 8.0, 7.75, 7.5};
    for (int i = 1; i <= 5; ++i) {
        H.COMP_THICKNESS(i) = dz[i];
        M.HORIZON_NUMBER(i) = horizon[i];
        H.SOIL_WATER_CONTENT_OLD(i) = 0.3125;
        H.SOIL_WATER_CONTENT(i) = 0.25;
        H.SOIL_TEMPERATURE(i) = temperature[i];
        // Start values of the month and the year, as the initialisation sets them.
        c.ACCUM.WATER_STOR_PREV_MONTH(i) = c.ACCUM.WATER_STOR_PREV_YEAR(i) = dz[i] * 0.375;
    }
    H.CANOPY_STORAGE = 0.125;
    H.CANOPY_STORAGE_START = 0.0625;
    H.SNOW_PACK = 0.5;
    H.SNOW_PACK_START = 0.25;
    H.WATER_BALANCE_ERROR = 0.0;
    H.WATER_BALANCE_ERROR_CUM = 1.5e-15;

    c.MET.PRECIPITATION = 0.5;
    c.MET.IRRIGATION = 0.125;
    c.MET.SNOWFALL = 0.25;
    H.SNOW_MELT = 0.125;
    H.CANOPY_EVAPORATION = 0.0625;
    c.MET.THROUGHFALL = 0.25;
    H.RUNOFF_DEPTH = 0.015625;
    H.ET_SOIL_TOTAL = 0.0625;
    H.SEDIMENT_YIELD = 0.5;
    H.POTENTIAL_ET = 0.125;
    const double inflow[7] = {0, 0.0625, 0.25, 0.25, 0.125, 0.125, 0.0625};
    for (int i = 1; i <= 6; ++i) H.WATER_INFLOW(i) = inflow[i];
    H.ET_EXTRACTION(2) = H.ET_EXTRACTION(3) = 0.03125;

    c.CHAR.OUTPUT_NAME(1) = "WATR";
    c.CHAR.OUTPUT_TIME_STEP(1) = " DAY";
    M.OUTPUT_LAYER_FREQ_1 = 1;
    M.YEAR_INDEX = 7;
    M.LEAP_INDEX = 1;
}

struct WaterRun {
    std::unique_ptr<RunContext> ctx = make_context();
    fs::path dir;
    fs::path file;
    double percolation = -1.0;  // as the driver would hold it

    explicit WaterRun(const std::string& name) : dir(scratch_dir(name)), file(dir / "WASSER.TRN") {
        small_column(*ctx);
        ctx->files.open_replace(4, file.string());
    }
    void step(int day_of_year, int month, int day, double time_step, int hour) {
        set_clock(*ctx, day_of_year, month, day, time_step, hour);
        OUTHYD(*ctx, percolation);
    }
    std::string text() {
        ctx->files.close(4);
        return read_file(file);
    }
};

// 30 December in one step, 31 December in two: the daily block of the 30th,
// then on the 31st the daily, monthly and annual blocks in this order. The
// day's sums restart on the first step of the 31st; the month and year sums
// cover the run since its start. The expected file holds the bytes that
// gfortran printed from the hand-computed values with the same layouts; that
// program is kept outside the repository (a record (1X) holds one blank).
TEST(WaterReport, ThreeBlocksOnTheLastDayOfTheYear) {
    WaterRun r("three blocks");
    r.step(364, 12, 30, 1.0, 24);
    EXPECT_EQ(r.percolation, -1.0);
    r.step(365, 12, 31, 0.5, 12);
    EXPECT_EQ(r.percolation, -1.0);  // not the last step of the year
    r.step(365, 12, 31, 0.5, 24);
    EXPECT_EQ(r.text(), read_file(fs::path(TARNO_TEST_DATA) / "report" / "outhyd_blocks.expected"));

    // The percolation handed back is the leaching output of the evaluation
    // compartment in the annual block: 3 steps of 0.125 cm.
    EXPECT_EQ(r.percolation, 0.375);
    EXPECT_EQ(r.ctx->ACCUM.WATER_OUT_SUM_YEAR(4), 0.375);

    // Year 7: the long-term sums run (precipitation includes the snow).
    const auto& A = r.ctx->ACCUM;
    EXPECT_EQ(A.PRECIPITATION_SUM_LONGTERM, 3 * (0.5 - 0.125 + 0.25));
    EXPECT_EQ(A.IRRIGATION_SUM_LONGTERM, 0.375);
    EXPECT_EQ(A.RUNOFF_SUM_LONGTERM, 3 * 0.015625);
    EXPECT_EQ(A.ET_SUM_LONGTERM, 0.1875);
    EXPECT_EQ(A.POTENTIAL_ET_SUM_LONGTERM, 0.375);
    EXPECT_EQ(A.PERC_EVAL_SUM_LONGTERM, 0.375);     // water leaving compartment 4
    EXPECT_EQ(A.PERC_BOTTOM_SUM_LONGTERM, 0.1875);  // water leaving compartment 5
}

TEST(WaterReport, LongTermSumsStartInYearSeven) {
    WaterRun r("year six");
    r.ctx->MISC.YEAR_INDEX = 6;
    r.step(364, 12, 30, 1.0, 24);
    EXPECT_EQ(r.ctx->ACCUM.PRECIPITATION_SUM_LONGTERM, 0.0);
    EXPECT_EQ(r.ctx->ACCUM.PERC_EVAL_SUM_LONGTERM, 0.0);
    EXPECT_EQ(r.ctx->ACCUM.ET_SUM_DAY, 0.0625);  // the period sums run all the same
}

TEST(WaterReport, SumsRestartOnTheFirstStepOfEachPeriod) {
    WaterRun r("restart");
    r.ctx->CHAR.OUTPUT_NAME(1) = "    ";
    r.step(31, 1, 31, 1.0, 24);
    r.step(32, 2, 1, 1.0, 24);  // 1 February: day and month restart, the year runs on
    const auto& A = r.ctx->ACCUM;
    EXPECT_EQ(A.ET_SUM_DAY, 0.0625);
    EXPECT_EQ(A.ET_SUM_MONTH, 0.0625);
    EXPECT_EQ(A.ET_SUM_YEAR, 0.125);
    EXPECT_EQ(A.WATER_STOR_PREV_MONTH(2), 4.875 * 0.3125);
    EXPECT_EQ(A.WATER_STOR_PREV_YEAR(2), 4.875 * 0.375);
    EXPECT_EQ(A.CANOPY_STOR_PREV_MONTH, 0.0625);
    r.step(1, 1, 1, 1.0, 24);  // 1 January: all three restart
    EXPECT_EQ(A.ET_SUM_YEAR, 0.0625);
    EXPECT_EQ(A.WATER_STOR_PREV_YEAR(2), 4.875 * 0.3125);
    EXPECT_EQ(A.SNOWPACK_PREV_YEAR, 0.25);
    // A later step of the day adds without restarting.
    r.step(2, 1, 2, 0.5, 12);
    r.step(2, 1, 2, 0.5, 24);
    EXPECT_EQ(A.ET_SUM_DAY, 0.125);
    // Capacity flow: compartment 1 receives five times its inflow element.
    EXPECT_EQ(A.WATER_IN_SUM_DAY(1), 2 * 5 * 0.0625);
    EXPECT_EQ(A.WATER_IN_SUM_DAY(2), 2 * 0.25);
}

// Which blocks are written at the end of a day: by the time step of output
// option 1, the month end and the year end (leap year: February ends on day
// 60).
TEST(WaterReport, BlocksByPeriodAndCalendar) {
    struct Case {
        const char* name;
        const char* step;
        int leap, day_of_year, month, day;
        int daily, monthly, annual;
    };
    const Case cases[] = {
        {"WATR", " DAY", 1, 100, 4, 10, 1, 0, 0},
        {"WATR", " DAY", 1, 365, 12, 31, 1, 1, 1},
        {"WATR", "MNTH", 1, 100, 4, 10, 0, 0, 0},
        {"WATR", "MNTH", 1, 59, 2, 28, 0, 1, 0},
        {"WATR", "MNTH", 2, 59, 2, 28, 0, 0, 0},
        {"WATR", "MNTH", 2, 60, 2, 29, 0, 1, 0},
        {"WATR", "MNTH", 1, 60, 3, 1, 0, 0, 0},
        {"WATR", "MNTH", 2, 366, 12, 31, 0, 1, 1},
        {"WATR", "YEAR", 1, 334, 11, 30, 0, 0, 0},
        {"WATR", "YEAR", 1, 365, 12, 31, 0, 0, 1},
        {"WATR", "YEAR", 2, 365, 12, 30, 0, 0, 0},
        {"WATR", "DAY ", 1, 365, 12, 31, 0, 0, 0},
        {"PEST", " DAY", 1, 365, 12, 31, 0, 0, 0},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(std::string(k.name) + "/" + k.step + " day " + std::to_string(k.day_of_year));
        WaterRun r("blocks");
        r.ctx->CHAR.OUTPUT_NAME(1) = k.name;
        r.ctx->CHAR.OUTPUT_TIME_STEP(1) = k.step;
        r.ctx->MISC.LEAP_INDEX = k.leap;
        r.step(k.day_of_year, k.month, k.day, 1.0, 24);
        const std::string text = r.text();
        auto count = [&text](const std::string& banner) {
            int n = 0;
            for (std::size_t at = text.find(banner); at != std::string::npos; at = text.find(banner, at + 1)) ++n;
            return n;
        };
        EXPECT_EQ(count(" * DAILY WATER OUTPUT"), k.daily);
        EXPECT_EQ(count(" * MONTHLY WATER OUTPUT"), k.monthly);
        EXPECT_EQ(count(" * ANNUAL WATER OUTPUT"), k.annual);
    }
}

// The year's percolation goes back to the driver on the last step of every
// 31 December, also when no annual block is written, and only then.
TEST(WaterReport, AnnualPercolationWhateverTheOutputOptions) {
    for (const char* name : {"WATR", "PEST", "    "}) {
        SCOPED_TRACE(name);
        WaterRun r("percolation");
        r.ctx->CHAR.OUTPUT_NAME(1) = name;
        r.ctx->CHAR.OUTPUT_TIME_STEP(1) = "YEAR";
        r.step(364, 12, 30, 1.0, 24);
        EXPECT_EQ(r.percolation, -1.0);
        r.step(365, 12, 31, 1.0, 24);
        EXPECT_EQ(r.percolation, 0.25);
    }
}

// Rows every F-th compartment; a blank record before a row that starts a new
// horizon (only when the horizon differs from the compartment just above).
TEST(WaterReport, LayerFrequencyAndHorizonSeparators) {
    struct Case {
        int freq;
        int horizon_change;  // first compartment of horizon 2
        std::vector<int> rows;
        int separators;
    };
    const Case cases[] = {
        {5, 8, {1, 6, 11, 16, 21}, 0},  // row 11's horizon equals that of compartment 10
        {5, 11, {1, 6, 11, 16, 21}, 1},
        {1, 8, {}, 1},                  // every compartment
        {0, 8, {}, 1},                  // a blank field reads as 0: every compartment
        {-1, 8, {}, 0},                 // no rows
        {30, 2, {1}, 0},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE("frequency " + std::to_string(k.freq));
        WaterRun r("layers");
        auto& c = *r.ctx;
        c.HYDR.NCOM2 = 22;
        for (int i = 1; i <= 22; ++i) {
            c.HYDR.COMP_THICKNESS(i) = 5.0;
            c.MISC.HORIZON_NUMBER(i) = i < k.horizon_change ? 1 : 2;
        }
        c.MISC.OUTPUT_LAYER_FREQ_1 = k.freq;
        r.step(100, 4, 10, 1.0, 24);
        std::vector<int> rows;
        int separators = 0;
        bool in_rows = false;
        for (const auto& line : lines_of(r.text())) {
            if (line.rfind(" ---", 0) == 0 && line.size() > 100) {
                in_rows = true;
                continue;
            }
            if (!in_rows) continue;
            if (line.rfind(" SUMMARY FLUXES", 0) == 0) break;
            if (line == " ") ++separators;
            if (line.size() > 20) rows.push_back(std::stoi(line.substr(9, 6)));
        }
        if (k.freq == 1 || k.freq == 0) {
            EXPECT_EQ(rows.size(), 22u);
        } else {
            EXPECT_EQ(rows, k.rows);
        }
        EXPECT_EQ(separators, k.separators);
    }
}

// Indices that name no compartment of the column read as 0, and a month
// outside the calendar prints blanks.
TEST(WaterReport, IndicesOutsideTheColumn) {
    WaterRun r("outside");
    auto& c = *r.ctx;
    c.CROP.ROOT_ZONE_COMPARTMENT = 0;
    c.MISC.EVAL_DEPTH_COMPARTMENT = 0;
    c.CHAR.OUTPUT_TIME_STEP(1) = "YEAR";
    r.step(365, 12, 31, 1.0, 24);
    EXPECT_EQ(r.percolation, 0.0);
    EXPECT_EQ(c.ACCUM.PERC_EVAL_SUM_LONGTERM, 0.0);
    const std::string text = r.text();
    EXPECT_TRUE(has_line(text, " RECHARGE BELOW ROOT ZONE               0.000    "));

    WaterRun deep("outside deep");
    deep.ctx->CROP.ROOT_ZONE_COMPARTMENT = 500;
    deep.ctx->MISC.EVAL_DEPTH_COMPARTMENT = 403;
    deep.ctx->CHAR.OUTPUT_TIME_STEP(1) = " DAY";
    deep.step(100, 4, 10, 1.0, 24);
    deep.step(101, 13, 11, 1.0, 24);
    const std::string deep_text = deep.text();
    EXPECT_TRUE(has_line(deep_text, " * DATE:     11     ,  7    *"));
    EXPECT_TRUE(has_line(deep_text, " RECHARGE BELOW ROOT ZONE               0.000    "));
}

}  // namespace
}  // namespace tarno
