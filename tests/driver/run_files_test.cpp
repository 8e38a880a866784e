// The run's own files: a run in a directory held by another run is refused
// before it touches any file; the summary record is the run's last act and is
// missing when another file could not be written.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <unistd.h>

#include <map>

#include "driver/example_copy.h"
#include "io/stop.h"

namespace tarno::testing {
namespace {

namespace fs = std::filesystem;

std::map<std::string, std::string> reports(const ExampleCopy& c) {
    std::map<std::string, std::string> m;
    for (const auto& name : report_files()) m[name] = c.file(name);
    return m;
}

int records(const std::string& text) {
    int n = 0;
    for (char ch : text) n += ch == '\n';
    return n;
}

TEST(RunFiles, ARunInAHeldDirectoryIsRefusedBeforeItTouchesAnyFile) {
    const ExampleCopy c(2, true);
    ASSERT_EQ(c.run().status, kExitNormal);
    const auto alone = reports(c);
    ASSERT_FALSE(alone.at("WASSER.TRN").empty());
    ASSERT_EQ(records(read_file(c.summary())), 1);
    {
        // Another run holds the directory.
        const int fd = ::open(c.dir().c_str(), O_RDONLY | O_DIRECTORY);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(::flock(fd, LOCK_EX), 0);
        const ProgramOutcome second = c.run();
        ::close(fd);
        EXPECT_EQ(second.status, kExitIoMessage);
        EXPECT_NE(second.err.find("in use by another run"), std::string::npos) << second.err;
        EXPECT_EQ(reports(c), alone);
        EXPECT_EQ(records(read_file(c.summary())), 1);
    }
    // Once the directory is free again a later run runs and adds its record.
    EXPECT_EQ(c.run().status, kExitNormal);
    EXPECT_EQ(reports(c), alone);
    EXPECT_EQ(records(read_file(c.summary())), 2);
}

TEST(RunFiles, TwoRunsStartedInOneDirectoryLeaveTheFilesOfARunAlone) {
    const ExampleCopy reference(3, true);
    ASSERT_EQ(reference.run().status, kExitNormal);
    const ExampleCopy c(3, true);
    const std::string exe = TARNO_EXE;
    const std::string cmd = "cd '" + c.dir().string() + "' && { ('" + exe + "' >o1 2>e1; echo $? >s1) & ('" +
                            exe + "' >o2 2>e2; echo $? >s2) & wait; }";
    ASSERT_EQ(std::system(cmd.c_str()), 0);
    const int s1 = std::stoi(c.file("s1"));
    const int s2 = std::stoi(c.file("s2"));
    // Each run either ran or was refused; at least one ran.
    for (int s : {s1, s2}) EXPECT_TRUE(s == kExitNormal || s == kExitIoMessage) << s;
    EXPECT_TRUE(s1 == kExitNormal || s2 == kExitNormal);
    EXPECT_EQ(reports(c), reports(reference));
    EXPECT_EQ(records(read_file(c.summary())), (s1 == kExitNormal) + (s2 == kExitNormal));
}

TEST(RunFiles, AFullDiskEndsWithStatus2AndNoSummaryRecord) {
    // WASSER.TRN fails while the run writes it; the two small files fail only
    // when they are closed at the end.
    for (const char* name : {"WASSER.TRN", "PLNTPEST.trn", "PLOT.TRN"}) {
        SCOPED_TRACE(name);
        const ExampleCopy c(1, true);
        fs::create_symlink("/dev/full", c.dir() / name);
        const ProgramOutcome o = c.run();
        EXPECT_EQ(o.status, kExitIoMessage);
        EXPECT_NE(o.err.find("cannot write file"), std::string::npos) << o.err;
        EXPECT_NE(o.err.find(std::string(name) + "\": No space left on device"), std::string::npos) << o.err;
        EXPECT_EQ(read_file(c.summary()), "");
    }
}

}  // namespace
}  // namespace tarno::testing
