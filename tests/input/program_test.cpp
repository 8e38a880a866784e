// The program on malformed or oversized scenario input: the box in
// ECHO.TRN (or the number reader's message), a clean stop and a non-zero
// exit status.
#include <sys/wait.h>

#include <cstdlib>

#include "reader_fixture.h"

namespace tarno::testing {
namespace {

namespace fs = std::filesystem;

// The outcome of one run; exit_status stays -1 unless the process exited normally.
struct ProgramRun {
    int exit_status = -1;
    std::string echo, err;
};

// Runs the built program in a scratch directory, on a control file naming s.scn, an empty
// substance file and w1.met, with the catalogue copied beside them. The scenario is written in
// binary so its line ends reach the program as given.
ProgramRun run_program_on(const std::string& scenario) {
    const TempDir scratch("tarno-input-run");
    const fs::path& dir = scratch.path();
    std::ofstream(dir / "TARNO.INP")
        << "  1  1  1 31 12 Plain   0        1.GRWT       0.0\n"
           "s.scn\ns.psm\nw1.met\n"
           "       0       0.0       0\n";
    std::ofstream(dir / "s.scn", std::ios::binary) << scenario;
    std::ofstream(dir / "s.psm") << "";
    fs::copy_file(input_data("HAUDE.DAT"), dir / "HAUDE.DAT");
    const std::string cmd = "cd '" + dir.string() + "' && '" + TARNO_EXE + "' >out.txt 2>err.txt";
    const int raw = std::system(cmd.c_str());
    ProgramRun run;
    // A run ended by a signal gives -1, which no expected exit status matches.
    run.exit_status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    run.echo = slurp(dir / "ECHO.TRN");
    run.err = slurp(dir / "err.txt");
    return run;
}

std::string stars() { return " " + std::string(110, '*') + "\n"; }

// The box the program writes last: two star lines, a blank line, the heading indented 50, the
// message indented 10, then a closing star line. The tests match it as the tail of ECHO.TRN.
std::string status_box(const std::string& message) {
    return stars() + stars() + "\n" + std::string(50, ' ') + "E R R O R\n\n" + std::string(10, ' ') +
           message + "\n\n\n" + stars();
}

bool ends_with(const std::string& s, const std::string& tail) {
    // The size check comes first so the offset passed to compare cannot underflow.
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

TEST(ScenarioProgram, MalformedInputEndsWithItsBoxOrMessage) {
    {
        SCOPED_TRACE("unreadable value: status 2");
        // Turns the snow melt coefficient 0.45 into the unreadable value 0.4x.
        const ProgramRun r = run_program_on(edited("v401.scn", "0.45", "0.4x"));
        EXPECT_EQ(r.exit_status, kExitErrorBox);
        EXPECT_TRUE(ends_with(r.echo, status_box("FORMAT ERROR IN THE INPUT SEQUENCE - RECHECK INPUT FILE")))
            << r.echo;
    }
    {
        SCOPED_TRACE("early end: status 1");
        // A single title line ends the scenario long before its first record group is complete.
        const ProgramRun r = run_program_on("Only a title\n");
        EXPECT_EQ(r.exit_status, kExitErrorBox);
        EXPECT_TRUE(ends_with(r.echo, status_box("END OF INPUT FILE FOUND TOO SOON - RECHECK INPUT SEQUENCE")))
            << r.echo;
    }
    {
        SCOPED_TRACE("end inside the crop table: the number reader's message, no box");
        // Cut inside the crop table, the reader's own message goes to stderr and no box is
        // written.
        const ProgramRun r = run_program_on(cut_after("v401.scn", "0.0  -1.0\n"));
        EXPECT_EQ(r.exit_status, kExitIoMessage);
        EXPECT_FALSE(r.err.empty());
        EXPECT_EQ(r.echo.find("E R R O R"), std::string::npos);
    }
    {
        SCOPED_TRACE("crop count beyond the limit: the limit box");
        // The crop count 2 becomes 403, one above the limit of 402, so the box carries the limit
        // message instead of a format message.
        const ProgramRun r = run_program_on(edited("v401.scn", "1.5\n2\n", "1.5\n403\n"));
        EXPECT_EQ(r.exit_status, kExitErrorBox);
        EXPECT_TRUE(ends_with(r.echo, " NDC VALUE OF   403 IS GREATER THAN NC VALUE OF   402\n\n\n" + stars()))
            << r.echo;
    }
}

}  // namespace
}  // namespace tarno::testing
