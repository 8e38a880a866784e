// What each kind of input fault does: status 1 or 2, the number reader's
// message, a tolerated record, the limit boxes and the Koc check line.
#include "reader_fixture.h"

namespace tarno::testing {
namespace {

// This is one line of 110 asterisks after a blank.
std::string stars() { return " " + std::string(110, '*') + "\n"; }

// The limit box around one message line (indented by 10 blanks).
std::string limit_box(const std::string& line) {
    // The box is two star lines and two empty lines, then the heading after 50 blanks. It ends
    // with the message, three line ends and one more star line.
    return stars() + stars() + "\n\n" + std::string(50, ' ') + "E R R O R\n\n" +
           std::string(10, ' ') + line + "\n\n\n" + stars();
}

TEST(InputFaults, EarlyEndAndUnreadableValueEndReadinWithStatus) {
    struct Case {
        const char* what;
        std::string scenario;
        int status;
    };
    // Status 1 marks a file that ends early, and 2 marks a value that cannot be read.
    const std::vector<Case> cases = {
        {"empty scenario file", "", 1},
        {"title record only", "Only a title\n", 1},
        {"unreadable value in the ET record", edited("v401.scn", "0.45", "0.4x"), 2},
        {"unreadable crop record value (integer curve number written 50.0)",
         edited("v401.scn", "  50  75", "  50.0  75"), 2},
        {"end inside the rotation", cut_after("v401.scn", "0.80\n2\n"), 1},
        {"unreadable rotation field", edited("v401.scn", "150801", "15x801"), 2},
        {"end inside the horizons", cut_after("v401.scn", "0.30  0.10  1.20  6.5  1.00\n"), 1},
        {"end inside the initial levels", cut_after("v401.scn", "    4.00\n"), 1},
        {"unreadable output frequency", edited("v401.scn", "YEAR       3", "YEAR       x"), 2},
        // The short runoff record of an older file needs its third value,
        // the latitude.
        {"end before the runoff record", cut_after("v401.scn", "YEAR       3\n"), 1},
        {"end after two runoff values", cut_after("v401.scn", "YEAR       3\n0  2.0"), 1},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        Reader r;
        r.scenario_text(k.scenario);
        r.catalogue();
        EXPECT_EQ(r.read_all(), k.status);
        // The reader writes nothing to the echo for these faults.
        EXPECT_EQ(r.echo(), "");  // the driver writes the status box
    }
    // An empty scenario file ends before the catalogue is read; a title-only
    // file after it.
    Reader empty;
    // The empty file ends before the catalogue is read, so catalogue row 0 stays blank. The
    // title-only file has the catalogue read, giving row 1 its first crop.
    empty.scenario_text("");
    empty.catalogue();
    EXPECT_EQ(empty.read_all(), 1);
    EXPECT_TRUE(empty.ctx().CROP.CROP_CATALOG_NAME(0).blank());
    Reader title;
    title.scenario_text("Only a title\n");
    title.catalogue();
    EXPECT_EQ(title.read_all(), 1);
    EXPECT_EQ(title.ctx().CROP.CROP_CATALOG_NAME(1), "WINTER WHEAT");
}

TEST(InputFaults, NumberReaderMessageEndsTheRun) {
    struct Case {
        const char* what;
        std::string scenario;
        std::string catalogue;
    };
    const std::string haude = slurp(input_data("HAUDE.DAT"));
    const std::string v401 = slurp(input_data("v401.scn"));
    const std::string tail = "0  2.0  5.0  1.0  10.0  0.5  0.1\n";
    // Each case breaks either the scenario or the crop catalogue while the other stays whole.
    const std::vector<Case> cases = {
        {"end inside the crop table", cut_after("v401.scn", "0.0  -1.0\n"), haude},
        {"unreadable runoff record", edited("v401.scn", tail, "0  2.0  5.x  1.0  10.0  0.5  0.1\n"),
         haude},
        {"no latitude record", cut_after("v401.scn", tail), haude},
        {"unreadable latitude", edited("v401.scn", "-50.0", "-5o.0"), haude},
        {"unreadable catalogue count", v401, "x3\n" + haude.substr(3)},
        {"unreadable catalogue factor", v401, haude.substr(0, haude.size() - 4) + "1.x\n"},
        {"missing catalogue crop line", v401, haude.substr(0, haude.rfind("SUGAR"))},
        {"catalogue without header", v401, " 0\n"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        Reader r;
        r.scenario_text(k.scenario);
        r.catalogue_text(k.catalogue);
        // Each case ends with the I/O message status, a non-empty stop message and an empty echo.
        EXPECT_EQ(r.stop_status([](RunContext& c) { read_input(c, no_substance); }), kExitIoMessage);
        EXPECT_FALSE(r.stop_message.empty());
        EXPECT_EQ(r.echo(), "");
    }
}

TEST(InputFaults, CatalogueCounts) {
    // Count 0: an empty catalogue, the scenario goes on.
    Reader none;
    none.scenario("v400.scn");
    none.catalogue_text(" 0\nCROP  JAN\n");
    // A count of 0 followed by a header gives an empty catalogue, and the run still returns 0.
    EXPECT_EQ(none.read_all(), 0);
    EXPECT_TRUE(none.ctx().CROP.CROP_CATALOG_NAME(0).blank());

    // Count 50 fills rows 0 to 49; 51 stops before any crop line is read.
    std::string lines;
    for (int r = 0; r < 51; ++r) {
        char name[16];
        // "CROP " plus a left-justified 10-wide number is 15 characters, which fits the 16-byte
        // buffer with its terminator.
        std::snprintf(name, sizeof name, "CROP %-10d", r);
        lines += std::string(name) + "  0.20  0.20  0.20  0.20  0.20  0.20  0.20  0.20  0.20  0.20  0.20  0.30\n";
    }
    Reader fifty;
    fifty.scenario("v400.scn");
    fifty.catalogue_text("50\nheader\n" + lines);
    // Each line carries 12 factors, the last being 0.30, so row 49 month 12 is 0.30 and row 50
    // stays blank.
    EXPECT_EQ(fifty.read_all(), 0);
    EXPECT_EQ(fifty.ctx().CROP.CROP_CATALOG_NAME(49), "CROP 49");
    EXPECT_DOUBLE_EQ(fifty.ctx().HYDR.HAUDE_FACTOR(49, 12), 0.30);
    EXPECT_TRUE(fifty.ctx().CROP.CROP_CATALOG_NAME(50).blank());

    Reader over;
    over.scenario("v400.scn");
    over.catalogue_text("51\nheader\n" + lines);
    // A count of 51 stops before any crop line is read, so row 0 stays blank and the box reports
    // 51 against 50.
    EXPECT_EQ(over.stop_status([](RunContext& c) { read_input(c, no_substance); }), kExitErrorBox);
    EXPECT_EQ(over.echo(), limit_box(" NUMBER OF CROPS IN HAUDE.DAT OF    51 IS GREATER THAN    50"));
    EXPECT_TRUE(over.ctx().CROP.CROP_CATALOG_NAME(0).blank());
}

void kd_count_3(RunContext& c) {
    // The horizon count 3 disagrees with the two horizons of v401.scn. The file name and record
    // number appear in the stop message.
    c.PEST.NUM_KD_HORIZONS = 3;
    c.CHAR.SUBSTANCE_FILE_NAME = "X.PSM";
    c.input.KD_HORIZON_COUNT_RECORD = 5;
}
// This is one more than the limit of 402 compartments.
void kd_count_403(RunContext& c) { c.PEST.NUM_KD_HORIZONS = 403; }

TEST(InputFaults, LimitBoxesStopTheRun) {
    struct Case {
        const char* what;
        std::string scenario;
        void (*substance)(RunContext&);
        std::string line;
        // The end of the line on standard error where it says more than the
        // box: the files and records of the two counts.
        const char* said = nullptr;
    };
    // Horizon-wise grid on: 30 cm at 1 cm (31) and 400 cm at 1 cm make 431.
    std::string horizon_grid = edited("v401.scn", " 2           0", " 2           1");
    // The second horizon grows to 400 cm with factor 0.90, above 0.5, so it is cut at 1 cm.
    horizon_grid.replace(horizon_grid.find("2  120.0"), 8, "2  400.0");
    horizon_grid.replace(horizon_grid.find("0.60  -99  0.40"), 15, "0.60  -99  0.90");
    // Each count goes one past its limit of 402, or the month leaves 1 to 13.
    const std::vector<Case> cases = {
        {"crop count", edited("v401.scn", "1.5\n2\n", "1.5\n403\n"), no_substance,
         " NDC VALUE OF   403 IS GREATER THAN NC VALUE OF   402"},
        {"crop period count", edited("v401.scn", "0.80\n2\n", "0.80\n403\n"), no_substance,
         " NCPDS VALUE OF   403 IS GREATER THAN NC VALUE OF   402"},
        {"compartment count", edited("v401.scn", "1.00005  30", "1.00005  402"), no_substance,
         " NCOM2+1 VALUE OF   403 IS GREATER THAN NCMPTS VALUE OF   402"},
        {"horizon-wise compartment count", horizon_grid, no_substance,
         " NCOM2+1 VALUE OF   432 IS GREATER THAN NCMPTS VALUE OF   402"},
        {"sorption records against horizons", slurp(input_data("v401.scn")), kd_count_3,
         " NHORIZ VALUE OF     2 IS DIFFERENT FROM NUMBER OF KD-VALUES OF     3",
         "\" gives 2 horizons, record 5 of file \"X.PSM\" 3 horizon-wise sorption records per compound; see "
         "ECHO.TRN"},
        {"sorption record count", slurp(input_data("v401.scn")), kd_count_403,
         " NUMBER OF KD-VALUES OF   403 IS GREATER THAN NCMPTS VALUE OF   402"},
        {"rotation month 0", edited("v401.scn", "150801", "150001"), no_substance,
         " MONTH     0 OF THE MATURATION DATE OF CROP PERIOD     1 IS NOT A MONTH 1 TO 13"},
        {"rotation month 14", edited("v401.scn", "200802", "201402"), no_substance,
         " MONTH    14 OF THE MATURATION DATE OF CROP PERIOD     2 IS NOT A MONTH 1 TO 13"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        Reader r;
        r.scenario_text(k.scenario);
        r.catalogue();
        // Every case stops with the error-box status and echoes the box around its line.
        EXPECT_EQ(r.stop_status([&](RunContext& c) { read_input(c, k.substance); }), kExitErrorBox);
        EXPECT_EQ(r.echo(), limit_box(k.line));
        // Standard error repeats the box's message in one line.
        if (k.said) {
            // The message starts with the box's line without its leading blank, followed by the
            // record of the scenario file.
            EXPECT_EQ(r.stop_message.rfind(k.line.substr(1) + ": record 12 of file \"", 0), 0u) << r.stop_message;
            EXPECT_TRUE(r.stop_message.ends_with(k.said)) << r.stop_message;
        } else {
            // Without file details the message is the box's line plus a pointer to ECHO.TRN.
            EXPECT_EQ(r.stop_message, k.line.substr(1) + "; see ECHO.TRN");
        }
    }
    // At the limits the counts are accepted.
    Reader at_limit;
    // 401 compartments make NCOM2+1 = 402, which equals the limit and is accepted.
    at_limit.scenario_text(edited("v400.scn", "0.0  20", "0.0  401"));
    at_limit.catalogue();
    EXPECT_EQ(at_limit.read_all(), 0);
    EXPECT_EQ(at_limit.ctx().HYDR.NCOM2, 401);
}

TEST(InputFaults, TillageMonthOutsideTableStopsOnlyWhenConverted) {
    Reader r;
    // The edit turns the month of the tillage date 240401 into 15.
    r.scenario_text(edited("v400tillage.scn", "240401", "241501"));
    r.catalogue();
    EXPECT_EQ(r.stop_status([](RunContext& c) { read_input(c, no_substance); }), kExitErrorBox);
    EXPECT_EQ(r.echo(),
              limit_box(" MONTH    15 OF THE TILLAGE DATE OF CROP PERIOD     1 IS NOT A MONTH 1 TO 13"));
}

}  // namespace
}  // namespace tarno::testing
