// The run's own files: a run in a directory held by another run, or in the
// harmonised-scenario mode without its check file, is refused before it
// touches any file; the summary record is the run's last act, is missing when
// another file could not be written, and is never left in part.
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

// Every file under `root` but the console captures of the test, with its
// bytes and the time of its last change.
std::map<std::string, std::pair<std::string, fs::file_time_type>> tree(const fs::path& root) {
    std::map<std::string, std::pair<std::string, fs::file_time_type>> m;
    for (const auto& e : fs::recursive_directory_iterator(root)) {
        const std::string name = e.path().filename().string();
        if (!e.is_regular_file() || name == "console.out" || name == "console.err") continue;
        m[fs::relative(e.path(), root).string()] = {read_file(e.path()), fs::last_write_time(e.path())};
    }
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

// The check file is held for the whole run by the harmonised run that has it.
// A run refused for it (held or missing) leaves every file of its directory,
// the reports of an earlier run included, and the summary file as they were.
TEST(RunFiles, ARunRefusedForItsCheckFileLeavesEveryFileAsItWas) {
    struct Case {
        const char* what;
        bool held;  // held by another run, else missing
        const char* message;
    };
    const Case cases[] = {
        {"held", true, "\"../../../Miraxcheck.dat\" is in use by another run"},
        {"missing", false, "cannot open file \"../../../Miraxcheck.dat\": No such file or directory"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        const ExampleCopy c(1, true);
        ASSERT_EQ(c.run().status, kExitNormal);
        const fs::path check = c.root() / "Miraxcheck.dat";
        // A missing summary file must not be created either.
        if (!k.held) {
            fs::remove(check);
            fs::remove(c.summary());
        }
        const auto before = tree(c.root());
        for (const auto& name : report_files()) ASSERT_FALSE(before.at("a/b/run/" + name).first.empty()) << name;
        const int fd = k.held ? ::open(check.c_str(), O_RDONLY) : -1;
        if (k.held) {
            ASSERT_EQ(::flock(fd, LOCK_EX), 0);
        }
        const ProgramOutcome o = c.run();
        if (fd >= 0) ::close(fd);
        EXPECT_EQ(o.status, kExitIoMessage);
        EXPECT_NE(o.err.find(k.message), std::string::npos) << o.err;
        const auto after = tree(c.root());
        EXPECT_EQ(after.size(), before.size());
        for (const auto& [name, file] : before) {
            ASSERT_EQ(after.count(name), 1u) << name;
            EXPECT_TRUE(after.at(name).first == file.first) << name << ": other bytes";
            EXPECT_TRUE(after.at(name).second == file.second) << name << ": changed again";
        }
    }
}

// A summary record that fits only in part (a file-size limit a few bytes
// above the summary file's size) is taken out again: the file keeps its
// former bytes, the run ends with the file system's message, and the next
// run appends its whole record right after them.
TEST(RunFiles, ASummaryRecordThatFitsOnlyInPartIsTakenOutAgain) {
    const ExampleCopy reference(1, true);
    ASSERT_EQ(reference.run().status, kExitNormal);
    const std::string record = read_file(reference.summary());
    ASSERT_EQ(records(record), 1);

    struct Case {
        const char* what;
        rlim_t room;     // bytes the limit leaves above the summary file
        bool line_end;   // the file's last record ends with a line end
        bool ignored;    // the program starts with SIGXFSZ ignored
    };
    const Case cases[] = {
        {"50 bytes of room", 50, true, true},
        {"1 byte of room, after a record without its line end", 1, false, true},
        {"the signal at its default action", 50, true, false},
    };
    // Earlier records, larger than any report of a one-year run, so that the
    // summary file is the only one to reach the limit.
    std::string earlier;
    for (int i = 0; i < 8000; ++i) earlier += "run " + std::to_string(i) + "\t" + std::string(120, '0') + "\n";
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        const ExampleCopy c(1, true);
        const std::string before = k.line_end ? earlier : earlier.substr(0, earlier.size() - 1);
        ExampleCopy::write(c.summary(), before);
        const ProgramOutcome o = c.run_with_file_size_limit(before.size() + k.room, k.ignored);
        EXPECT_EQ(o.status, kExitIoMessage);
        EXPECT_NE(o.err.find("cannot write the summary file: File too large"), std::string::npos) << o.err;
        EXPECT_TRUE(read_file(c.summary()) == before) << "the summary file changed";
        ASSERT_EQ(c.run().status, kExitNormal);
        EXPECT_TRUE(read_file(c.summary()) == before + (k.line_end ? "" : "\n") + record);
    }
}

}  // namespace
}  // namespace tarno::testing
