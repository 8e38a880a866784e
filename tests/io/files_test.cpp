// Files on channels, sharing locks, and the console.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "io/console.h"
#include "io/files.h"
#include "io/stop.h"
#include "scratch.h"

namespace tarno::io {
namespace {

namespace fs = std::filesystem;

class FilesTest : public ::testing::Test {
protected:
    ::tarno::testing::TempDir scratch{"tarno-files"};
    fs::path dir = scratch.path();
    std::string path(const std::string& name) const { return (dir / name).string(); }
    std::string slurp(const std::string& name) const { return ::tarno::testing::read_file(dir / name); }
};

// The stop a call ends in (status and message), or status -1.
template <typename F>
std::pair<int, std::string> stop_of(F f) {
    try {
        f();
    } catch (const Stop& s) {
        return {s.status(), s.message()};
    }
    return {-1, ""};
}

TEST(HostPath, TrailingBlanksAndBackslashes) {
    EXPECT_EQ(Files::host_path("..\\..\\..\\summary.TRN   "), "../../../summary.TRN");
    EXPECT_EQ(Files::host_path("scen ario.txt  "), "scen ario.txt");
    EXPECT_EQ(Files::host_path("   "), "");
}

TEST_F(FilesTest, ReplaceWriteRewindRead) {
    Files f;
    f.open_replace(4, path("out.trn") + "   ");
    f.write(4, "one\ntwo\n");
    f.close(4);
    EXPECT_EQ(slurp("out.trn"), "one\ntwo\n");
    // Replacing empties the file.
    f.open_replace(4, path("out.trn"));
    f.write(4, "x\n");
    f.open_read(7, path("out.trn"));  // another channel on the same file
    std::string r;
    f.close(4);
    f.rewind(7);
    ASSERT_TRUE(f.read_record(7, r));
    EXPECT_EQ(r, "x");
    EXPECT_EQ(f.record_number(7), 1);
    EXPECT_FALSE(f.read_record(7, r));
    f.rewind(7);
    EXPECT_EQ(f.record_number(7), 0);
    ASSERT_TRUE(f.read_record(7, r));
    EXPECT_EQ(f.name(7), path("out.trn"));
}

TEST_F(FilesTest, AppendAndLineEnd) {
    Files f;
    // Created when missing.
    f.open_append(70, path("summary.TRN"));
    EXPECT_FALSE(f.needs_line_end(70));
    f.write(70, "first");
    EXPECT_TRUE(f.needs_line_end(70));
    f.close(70);
    f.open_append(70, path("summary.TRN"));
    std::string r;
    ASSERT_TRUE(f.read_record(70, r));
    EXPECT_EQ(r, "first");
    EXPECT_FALSE(f.read_record(70, r));
    EXPECT_TRUE(f.needs_line_end(70));
    f.write(70, "\nsecond\n");
    EXPECT_FALSE(f.needs_line_end(70));
    f.close_all();
    EXPECT_EQ(slurp("summary.TRN"), "first\nsecond\n");
}

TEST_F(FilesTest, FailuresStopWithTheFileName) {
    Files f;
    auto [status, msg] = stop_of([&] { f.open_read(3, path("missing.txt")); });
    EXPECT_EQ(status, kExitIoMessage);
    EXPECT_NE(msg.find("missing.txt"), std::string::npos);
    EXPECT_FALSE(f.is_open(3));
    auto [s2, m2] = stop_of([&] { f.open_replace(4, path("no/such/dir/x.trn")); });
    EXPECT_EQ(s2, kExitIoMessage);
    EXPECT_NE(m2.find("x.trn"), std::string::npos);
    auto [s3, m3] = stop_of([&] { f.open_read(3, dir.string()); });
    EXPECT_EQ(s3, kExitIoMessage);
    EXPECT_EQ(stop_of([&] { f.write(9, "x\n"); }).first, kExitInternal);
}

TEST_F(FilesTest, SharingLocks) {
    std::ofstream(dir / "in.dat") << "1\n";
    Files a, b;
    // Two readers excluding other writers share the file.
    a.open_read(3, path("in.dat"), Share::NoOtherWriter);
    b.open_read(3, path("in.dat"), Share::NoOtherWriter);
    // An exclusive open is refused while a reader holds it.
    auto [status, msg] = stop_of([&] { b.open_read(14, path("in.dat"), Share::Exclusive); });
    EXPECT_EQ(status, kExitIoMessage);
    EXPECT_NE(msg.find("in.dat"), std::string::npos);
    a.close(3);
    b.close(3);
    // The echo file of one run refuses a second writer and keeps its text.
    a.open_replace(15, path("ECHO.TRN"), Share::Exclusive);
    a.write(15, "run one\n");
    a.close_all();
    a.open_replace(15, path("ECHO.TRN"), Share::Exclusive);
    a.write(15, "run two\n");
    EXPECT_EQ(stop_of([&] { b.open_replace(15, path("ECHO.TRN"), Share::Exclusive); }).first, kExitIoMessage);
    a.close_all();
    EXPECT_EQ(slurp("ECHO.TRN"), "run two\n");
}

// Inputs that never end or never deliver: a record beyond the limit ends the
// run naming file and record, a named pipe is refused without waiting for a
// writer, a device that ends reads like an empty file.
TEST_F(FilesTest, RecordLimitPipesAndDevices) {
    {
        std::ofstream(path("long.txt")) << "first\n" << std::string(kMaxRecordLength + 1, 'x') << "\n";
        Files f;
        f.open_read(3, path("long.txt"));
        std::string rec;
        ASSERT_TRUE(f.read_record(3, rec));
        const auto [status, message] = stop_of([&] { f.read_record(3, rec); });
        EXPECT_EQ(status, kExitIoMessage);
        EXPECT_NE(message.find("record 2 of file \"" + path("long.txt") + "\" is longer than 65536 bytes"),
                  std::string::npos)
            << message;
    }
    {
        // A record of exactly the limit is read.
        std::ofstream(path("edge.txt")) << std::string(kMaxRecordLength, 'y');
        Files f;
        f.open_read(3, path("edge.txt"));
        std::string rec;
        ASSERT_TRUE(f.read_record(3, rec));
        EXPECT_EQ(rec.size(), kMaxRecordLength);
        EXPECT_FALSE(f.read_record(3, rec));
    }
    {
        Files f;
        f.open_read(3, "/dev/zero");
        std::string rec;
        EXPECT_EQ(stop_of([&] { f.read_record(3, rec); }).first, kExitIoMessage);
    }
    {
        ASSERT_EQ(::mkfifo(path("pipe").c_str(), 0600), 0);
        Files f;
        const auto [status, message] = stop_of([&] { f.open_read(3, path("pipe")); });
        EXPECT_EQ(status, kExitIoMessage);
        EXPECT_NE(message.find("not a regular file"), std::string::npos) << message;
    }
    {
        Files f;
        f.open_read(3, "/dev/null");
        std::string rec;
        EXPECT_FALSE(f.read_record(3, rec));
    }
}

// The ways editors save a file: each is read as the same records, numbered
// from 1, whatever its line ends, its byte-order mark or its Ctrl-Z at the
// end. A carriage return or a Ctrl-Z that text follows is data.
TEST_F(FilesTest, EveryWayOfSavingReadsTheSameRecords) {
    const std::vector<std::string> three{"1 2", "", "last"};
    const std::string bom = "\xef\xbb\xbf";
    struct Saved {
        const char* what;
        std::string bytes;
        std::vector<std::string> records;
    };
    std::vector<Saved> saved{
        {"LF", "1 2\n\nlast\n", three},
        {"LF, last line without its line end", "1 2\n\nlast", three},
        {"CR LF", "1 2\r\n\r\nlast\r\n", three},
        {"CR CR LF", "1 2\r\r\n\r\r\nlast\r\r\n", three},
        {"CR alone", "1 2\r\rlast\r", three},
        {"CR alone, last line without its line end", "1 2\r\rlast", three},
    };
    for (std::size_t i = 0, n = saved.size(); i < n; ++i)
        saved.push_back({"UTF-8 byte-order mark", bom + saved[i].bytes, saved[i].records});
    const std::vector<Saved> more{
        {"Ctrl-Z glued to the last value, LF after", "1 2\n\nlast\x1a\n", three},
        {"Ctrl-Z glued to the last value, nothing after", "1 2\n\nlast\x1a", three},
        {"Ctrl-Z glued to the last value, line ends after", "1 2\r\n\r\nlast\x1a\r\n\r\n", three},
        {"Ctrl-Z glued to the last value of a CR file", "1 2\r\rlast\x1a\r", three},
        {"Ctrl-Z alone on a last line", "1 2\n\nlast\n\x1a", three},
        {"Ctrl-Z alone on a last line, CR LF after", bom + "1 2\r\n\r\nlast\r\n\x1a\r\n", three},
        {"Ctrl-Z that text follows in its line", "1 2\n\nla\x1ast\n", {"1 2", "", "la\x1ast"}},
        {"Ctrl-Z that text follows after line ends", "a\x1a\r\n\r\nb\n", {"a\x1a", "", "b"}},
        {"CR inside a line of an LF file", "a\rb\r\n", {"a\rb"}},
        {"byte-order mark after the start", "x\n" + bom + "y\n", {"x", bom + "y"}},
        // The first line feed after the first read of the open.
        {"first line feed after 4096 bytes", std::string(5000, 'x') + "\r\nb\r\n", {std::string(5000, 'x'), "b"}},
    };
    saved.insert(saved.end(), more.begin(), more.end());
    std::vector<std::string> many(3000, "r");
    saved.push_back({"CR alone, 6000 bytes", "", many});
    for (const std::string& r : many) saved.back().bytes += r + "\r";

    for (const Saved& k : saved) {
        SCOPED_TRACE(k.what);
        std::ofstream(dir / "in.txt", std::ios::binary) << k.bytes;
        Files f;
        f.open_read(3, path("in.txt"));
        std::vector<std::string> got;
        std::string r;
        while (f.read_record(3, r)) {
            got.push_back(r);
            EXPECT_EQ(f.record_number(3), static_cast<long>(got.size()));
        }
        EXPECT_EQ(got, k.records);
        EXPECT_FALSE(f.read_record(3, r));
    }
}

// A rewind goes back past the byte-order mark and keeps the line end.
TEST_F(FilesTest, RewindAfterAByteOrderMark) {
    std::ofstream(path("in.txt"), std::ios::binary) << "\xef\xbb\xbf" << "first\rsecond\r";
    Files f;
    f.open_read(3, path("in.txt"));
    std::string r;
    ASSERT_TRUE(f.read_record(3, r));
    ASSERT_TRUE(f.read_record(3, r));
    EXPECT_EQ(r, "second");
    f.rewind(3);
    ASSERT_TRUE(f.read_record(3, r));
    EXPECT_EQ(r, "first");
    EXPECT_EQ(f.record_number(3), 1);
}

// A file saved as UTF-16 (either byte order) is refused as it is opened.
TEST_F(FilesTest, Utf16IsRefusedNamingTheFile) {
    for (const char* mark : {"\xff\xfe", "\xfe\xff"}) {
        std::ofstream(path("TARNO.INP"), std::ios::binary) << mark << std::string("1\0\n\0", 4);
        Files f;
        const auto [status, message] = stop_of([&] { f.open_read(3, path("TARNO.INP")); });
        EXPECT_EQ(status, kExitIoMessage);
        EXPECT_EQ(message, "file \"" + path("TARNO.INP") +
                               "\" is saved as UTF-16 (it begins with a UTF-16 byte-order mark): save it as plain "
                               "text (ASCII, Latin-1 or UTF-8)");
        EXPECT_FALSE(f.is_open(3));
    }
}

// Control bytes of a message are shown escaped; tabs stay.
TEST(ConsoleTest, ControlBytesEscaped) {
    EXPECT_EQ(escape_controls("a\x1b[2Jb\tc\x7f"), "a\\x1b[2Jb\tc\\x7f");
    std::ostringstream out;
    Console c(out);
    c.write(" title\x07\n");
    c.finish();
    EXPECT_EQ(out.str(), "title\\x07\n");
}

// A message shows as \xNN every byte that acts on a terminal, that is no
// part of valid UTF-8, or that belongs to a character showing as a blank or
// as nothing; a UTF-8 letter shows as itself.
TEST(ConsoleTest, MessageEscapes) {
    const std::pair<std::string, std::string> cases[] = {
        {"a\tb", "a\\x09b"},
        {std::string("a\0b", 3), "a\\x00b"},
        {"a\x7f", "a\\x7f"},
        {"K\xe9ln.MET", "K\\xe9ln.MET"},            // Latin-1 é
        {"K\xc3\xb6ln.MET", "K\xc3\xb6ln.MET"},      // ö
        {"SUGAR B\xc3\x89" "ET", "SUGAR B\xc3\x89" "ET"},
        {"\xf0\x9f\x8c\xbe", "\xf0\x9f\x8c\xbe"},     // U+1F33E, four bytes
        {"SCN\xc2\xa0", "SCN\\xc2\\xa0"},            // no-break space
        {"SCN\xe2\x80\x8b.", "SCN\\xe2\\x80\\x8b."},  // zero-width space
        {"a\xe2\x80\x8f" "b\xe2\x80\x90", "a\\xe2\\x80\\x8fb\xe2\x80\x90"},  // right-to-left mark; hyphen
        {"1\xe2\x80\xaf" "000", "1\\xe2\\x80\\xaf000"},  // narrow no-break space
        {"a\xe2\x81\xa0" "b", "a\\xe2\\x81\\xa0b"},      // word joiner
        {"\xef\xbb\xbf" "TARNO", "\\xef\\xbb\\xbfTARNO"},  // byte-order mark
        {"a\xc2\x85" "b", "a\\xc2\\x85b"},               // next line (C1)
        {"a\xc2\xad" "b", "a\\xc2\\xadb"},               // soft hyphen
        {"x\xe2\x82", "x\\xe2\\x82"},                   // cut short at the end
        {"\xe2\x82" "x", "\\xe2\\x82x"},
        {"\xc0\xaf", "\\xc0\\xaf"},                     // overlong '/'
        {"\xed\xa0\x80", "\\xed\\xa0\\x80"},             // surrogate
        {"\xf4\x90\x80\x80", "\\xf4\\x90\\x80\\x80"},    // above U+10FFFF
        {"\xa9\xc3\xa9", "\\xa9\xc3\xa9"},              // a lone continuation byte, then é
    };
    for (const auto& [text, shown] : cases) EXPECT_EQ(escape_message(text), shown) << shown;
}

TEST(ConsoleTest, CarriageControl) {
    std::ostringstream out;
    Console c(out);
    c.write(" banner\n\n title\n");
    c.write("+ month 1\n");
    c.write("+ month 2\n");
    c.write("1next\n");
    c.finish();
    EXPECT_EQ(out.str(), "banner\n\ntitle\r month 1\r month 2\nnext\n");
}

}  // namespace
}  // namespace tarno::io

namespace tarno::io {
namespace {

// Records still buffered when the run ends and that cannot be written must
// be reported, not dropped silently.
TEST(FilesCloseAll, ReportsAFileThatCouldNotBeWritten) {
    Files f;
    f.open_replace(4, "/dev/full");
    f.write(4, " a record\n");
    EXPECT_EQ(f.close_all(), "/dev/full");
    EXPECT_FALSE(f.is_open(4));
    EXPECT_EQ(f.close_all(), "");
}

}  // namespace
}  // namespace tarno::io
