#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "io/format.h"
#include "io/stop.h"
#include "scratch.h"
#include "state/channels.h"
#include "state/context.h"
#include "state/input_stop.h"

namespace tarno {
namespace {

const std::string kStars = " " + std::string(110, '*') + "\n";
const std::string kHead = std::string(50, ' ') + "E R R O R\n\n";

// Each form of the input stop: the box's bytes where it goes (the echo file,
// or the console, which does not show the first character of a record), the
// status and the line for standard error. The date-mismatch box's form
// (message at column 6) gives the bytes of its layout.
TEST(InputStop, EachFormWritesItsBoxAndStops) {
    const io::Layout date_mismatch_box{
        "(1X,110('*'),/,1X,110('*'),/,/,50X,'E R R O R',/,/,5X,'SIMULATION DATE (',I2,'/',I2,'/',I2,"
        "') AND ','DATE IN METEOROLOGICAL FILE (',I2,'/',I2,'/',I2,')',/,5X,'DO NOT MATCH',/,/,/,"
        "1X,110('*'))"};
    struct Case {
        const char* what;
        std::vector<std::string> lines;
        BoxForm form;
        bool echo_open;
        std::string echo, console;
    };
    const std::string a = "A LIMIT OF THE READER";
    const std::string dates = "SIMULATION DATE ( 2/ 1/ 1) AND DATE IN METEOROLOGICAL FILE ( 3/ 1/ 1)";
    const Case cases[] = {
        {"reader's box", {a}, kReaderBox, true, kStars + kStars + "\n\n" + kHead + "          " + a + "\n\n\n" + kStars,
         ""},
        {"date-mismatch form", {dates, "DO NOT MATCH"}, BoxForm{1, 5}, true,
         io::format(date_mismatch_box, {2, 1, 1, 3, 1, 1}), ""},
        // Before the echo file is open the box is not written; the run still
        // stops with its line.
        {"echo file not open", {a}, kRunBox, false, "", ""},
        {"run control file's box", {a, "SECOND"}, kControlBox, true, "",
         std::string(110, '*') + "\n" + std::string(110, '*') + "\n\n" + std::string(49, ' ') + "E R R O R\n\n" +
             std::string(9, ' ') + a + "\n" + std::string(9, ' ') + "SECOND\n\n\n" + std::string(110, '*')},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        testing::TempDir dir("tarno-input-stop");
        std::ostringstream console;
        auto ctx = make_context(console);
        if (k.echo_open) ctx->files.open_replace(kEchoUnit, (dir / "ECHO.TRN").string());
        try {
            input_stop(*ctx, k.lines, "said", k.form);
            ADD_FAILURE() << "no stop";
        } catch (const Stop& s) {
            EXPECT_EQ(s.status(), kExitErrorBox);
            EXPECT_EQ(s.message(), "said");
        }
        ctx->console.finish();
        if (k.echo_open) ctx->files.close(kEchoUnit);
        EXPECT_EQ(testing::read_file(dir / "ECHO.TRN"), k.echo);
        EXPECT_EQ(console.str(), k.console + (k.console.empty() ? "" : "\n"));
    }

    // Records that are not a box are written as they stand, a control byte
    // escaped; the short form says the box's lines in one.
    testing::TempDir dir("tarno-input-stop");
    auto ctx = make_context();
    ctx->files.open_replace(kEchoUnit, (dir / "ECHO.TRN").string());
    EXPECT_THROW(input_stop_records(*ctx, std::string("Combination\x07 of pKa\n"), "koc"), Stop);
    try {
        input_stop(*ctx, {"HORIZON 1:", "  CHECK IT  "});
        ADD_FAILURE() << "no stop";
    } catch (const Stop& s) {
        EXPECT_EQ(s.message(), "HORIZON 1: CHECK IT; see ECHO.TRN");
    }
    ctx->files.close(kEchoUnit);
    EXPECT_EQ(testing::read_file(dir / "ECHO.TRN"),
              "Combination\\x07 of pKa\n" + kStars + kStars + "\n" + kHead + "          HORIZON 1:\n" +
                  "            CHECK IT  \n\n\n" + kStars);
}

}  // namespace
}  // namespace tarno
