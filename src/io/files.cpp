// Files on channels, with advisory locks for the sharing modes.
#include "io/files.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "io/stop.h"

namespace tarno::io {

struct Files::Channel {
    std::FILE* f = nullptr;
    std::string name;
    long record = 0;
    // The byte that ends a record: a line feed, or a carriage return in a
    // file with carriage returns and no line feed (as old Mac editors save).
    int line_end = '\n';
    // Where record 1 begins: past a UTF-8 byte-order mark, at 3.
    long start = 0;
    // A regular file: it can be read ahead and gone back in.
    bool seekable = false;
    // The record last read; allocated at the first read, never cleared.
    std::unique_ptr<char[]> text;
    // Last transfer (a read/write stream needs a positioning between them).
    enum class Last { None, Read, Write } last = Last::None;

    ~Channel() {
        if (f) std::fclose(f);
    }

    bool ctrl_z_ends_file();
};

namespace {

[[noreturn]] void fail(const std::string& what, const std::string& name, int err) {
    stop(kExitIoMessage, what + " \"" + name + "\": " + std::strerror(err));
}

// Takes the lock a sharing mode asks for; a refused lock ends the run.
void lock(int fd, Share share, const std::string& name) {
    if (share == Share::Default) return;
    int op = (share == Share::Exclusive ? LOCK_EX : LOCK_SH) | LOCK_NB;
    while (flock(fd, op) != 0) {
        if (errno == EINTR) continue;
        int err = errno;
        ::close(fd);
        if (err == EWOULDBLOCK)
            stop(kExitIoMessage, "file \"" + name + "\" is in use by another run (lock refused)");
        fail("cannot lock file", name, err);
    }
}

}  // namespace

Files::Files() = default;
Files::~Files() {
    close_all();
    release_directory_lock();
}

void Files::lock_directory(std::string_view dir) {
    if (dir_lock_fd_ >= 0) return;
    const std::string path(dir);
    int fd;
    do {
        fd = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) fail("cannot open directory", path, errno);
    while (flock(fd, LOCK_EX | LOCK_NB) != 0) {
        if (errno == EINTR) continue;
        int err = errno;
        ::close(fd);
        if (err == EWOULDBLOCK)
            stop(kExitIoMessage, "directory \"" + path + "\" is in use by another run (lock refused)");
        fail("cannot lock directory", path, err);
    }
    dir_lock_fd_ = fd;
}

void Files::release_directory_lock() {
    if (dir_lock_fd_ >= 0) ::close(dir_lock_fd_);
    dir_lock_fd_ = -1;
}

std::string Files::host_path(std::string_view name) {
    std::size_t n = name.size();
    while (n > 0 && (name[n - 1] == ' ' || name[n - 1] == '\0')) --n;
    std::string s(name.substr(0, n));
    for (char& c : s)
        if (c == '\\') c = '/';
    return s;
}

Files::Channel& Files::get(int unit) {
    auto it = channels_.find(unit);
    if (it == channels_.end())
        stop(kExitInternal, "file channel " + std::to_string(unit) + " is not open");
    return *it->second;
}

const Files::Channel& Files::get(int unit) const {
    auto it = channels_.find(unit);
    if (it == channels_.end())
        stop(kExitInternal, "file channel " + std::to_string(unit) + " is not open");
    return *it->second;
}

bool Files::is_open(int unit) const { return channels_.count(unit) != 0; }

namespace {

constexpr std::size_t kBufferSize = 64 * 1024;
constexpr int kCtrlZ = 0x1A;

std::FILE* open_fd(const std::string& path, int flags, Share share, const char* mode, bool truncate,
                   bool& regular) {
    // Opened without blocking, so that a named pipe cannot hold the run
    // before it is recognised and refused.
    int fd;
    do {
        fd = ::open(path.c_str(), flags | O_CLOEXEC | O_NONBLOCK, 0666);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) fail("cannot open file", path, errno);
    struct stat st {};
    if (fstat(fd, &st) != 0) {
        int err = errno;
        ::close(fd);
        fail("cannot open file", path, err);
    }
    regular = S_ISREG(st.st_mode);
    if (S_ISDIR(st.st_mode)) {
        ::close(fd);
        fail("cannot open file", path, EISDIR);
    }
    // Records come from regular files or devices; a pipe or a socket may
    // never end or never deliver.
    if (S_ISFIFO(st.st_mode) || S_ISSOCK(st.st_mode)) {
        ::close(fd);
        stop(kExitIoMessage, "cannot open file \"" + path + "\": not a regular file (a pipe or socket)");
    }
    const int fl = fcntl(fd, F_GETFL);
    if (fl < 0 || fcntl(fd, F_SETFL, fl & ~O_NONBLOCK) != 0) {
        int err = errno;
        ::close(fd);
        fail("cannot open file", path, err);
    }
    lock(fd, share, path);
    // Truncated only once the lock is held, so that a refused lock leaves
    // another run's file as it was. Devices and pipes have nothing to empty.
    if (truncate && regular && ftruncate(fd, 0) != 0) {
        int err = errno;
        ::close(fd);
        fail("cannot replace file", path, err);
    }
    std::FILE* f = fdopen(fd, mode);
    if (!f) {
        int err = errno;
        ::close(fd);
        fail("cannot open file", path, err);
    }
    // Reports go out (and inputs come in) in 64 KiB transfers.
    std::setvbuf(f, nullptr, _IOFBF, kBufferSize);
    return f;
}

// How a regular input file was saved, from its first bytes and its first
// line feed: a UTF-16 file is refused; a UTF-8 byte-order mark is passed
// over (record 1 begins after it); a file with carriage returns and without
// any line feed has its lines ended by carriage returns. Read with pread in
// chunks up to the first line feed, so that an ordinary file costs one small
// read.
void read_text_form(int fd, long& start, int& line_end, const std::string& name) {
    char buf[4096];
    off_t at = 0;
    bool carriage_return = false;
    for (;;) {
        const ssize_t n = pread(fd, buf, sizeof buf, at);
        if (n < 0) {
            if (errno == EINTR) continue;
            fail("cannot read file", name, errno);
        }
        if (at == 0 && n >= 2) {
            const unsigned char b0 = static_cast<unsigned char>(buf[0]), b1 = static_cast<unsigned char>(buf[1]);
            if ((b0 == 0xFF && b1 == 0xFE) || (b0 == 0xFE && b1 == 0xFF))
                stop(kExitIoMessage, "file \"" + name +
                                         "\" is saved as UTF-16 (it begins with a UTF-16 byte-order mark): save it "
                                         "as plain text (ASCII, Latin-1 or UTF-8)");
            if (n >= 3 && b0 == 0xEF && b1 == 0xBB && static_cast<unsigned char>(buf[2]) == 0xBF) start = 3;
        }
        if (n == 0) {
            // No line feed: carriage returns end the lines, if it has any
            // (a file that holds no line end yet, empty say, keeps the line
            // feed for what is written to it later).
            if (carriage_return) line_end = '\r';
            return;
        }
        if (std::memchr(buf, '\n', static_cast<std::size_t>(n))) return;
        carriage_return = carriage_return || std::memchr(buf, '\r', static_cast<std::size_t>(n));
        at += n;
    }
}

}  // namespace

// A Ctrl-Z (0x1A, the end-of-file mark of DOS editors) just read ends the
// file when nothing but line-end bytes follow it; anywhere else it is data.
// The bytes after it are read ahead and, unless they end the file, read
// again, so the check costs nothing until a 0x1A byte is met. A channel that
// cannot go back (a device) keeps the byte as data.
bool Files::Channel::ctrl_z_ends_file() {
    if (!seekable) return false;
    const long at = std::ftell(f);
    if (at < 0) fail("cannot read file", name, errno);
    for (;;) {
        const int c = getc_unlocked(f);
        if (c == EOF) break;
        if (c != '\r' && c != '\n') {
            if (std::fseek(f, at, SEEK_SET) != 0) fail("cannot read file", name, errno);
            return false;
        }
    }
    if (std::ferror(f)) fail("cannot read file", name, errno ? errno : EIO);
    return true;
}

void Files::open_read(int unit, std::string_view name, Share share) {
    if (is_open(unit)) close(unit);
    auto ch = std::make_unique<Channel>();
    ch->name = host_path(name);
    ch->f = open_fd(ch->name, O_RDONLY, share, "rb", false, ch->seekable);
    // Devices keep the line feed and have no byte-order mark.
    if (ch->seekable) {
        read_text_form(fileno(ch->f), ch->start, ch->line_end, ch->name);
        if (ch->start != 0 && std::fseek(ch->f, ch->start, SEEK_SET) != 0)
            fail("cannot read file", ch->name, errno);
    }
    channels_[unit] = std::move(ch);
}

void Files::open_replace(int unit, std::string_view name, Share share) {
    if (is_open(unit)) close(unit);
    auto ch = std::make_unique<Channel>();
    ch->name = host_path(name);
    bool regular = false;
    ch->f = open_fd(ch->name, O_WRONLY | O_CREAT, share, "wb", true, regular);
    channels_[unit] = std::move(ch);
}

void Files::open_append(int unit, std::string_view name, Share share) {
    if (is_open(unit)) close(unit);
    auto ch = std::make_unique<Channel>();
    ch->name = host_path(name);
    bool regular = false;
    ch->f = open_fd(ch->name, O_RDWR | O_CREAT | O_APPEND, share, "a+b", false, regular);
    channels_[unit] = std::move(ch);
}

void Files::rewind(int unit) {
    Channel& ch = get(unit);
    // Back to record 1: past a byte-order mark, with the same line end.
    if (std::fflush(ch.f) != 0 || std::fseek(ch.f, ch.start, SEEK_SET) != 0)
        fail("cannot rewind file", ch.name, errno);
    std::clearerr(ch.f);
    ch.record = 0;
    ch.last = Channel::Last::None;
}

void Files::close(int unit) {
    auto it = channels_.find(unit);
    if (it == channels_.end()) return;
    std::unique_ptr<Channel> ch = std::move(it->second);
    channels_.erase(it);
    std::FILE* f = ch->f;
    ch->f = nullptr;
    if (std::fclose(f) != 0) fail("cannot write file", ch->name, errno);
}

std::string Files::close_all() {
    // Closing at the end of a run (also after a stop) never throws: the name
    // of the first file whose buffered records could not be written is
    // handed back, so that a normal end can still report it.
    std::string failed;
    for (auto& [unit, ch] : channels_) {
        if (ch->f && std::fclose(ch->f) != 0 && failed.empty()) {
            failed = ch->name;
            close_error_ = errno;
        }
        ch->f = nullptr;
    }
    channels_.clear();
    return failed;
}

void Files::write(int unit, std::string_view records) {
    Channel& ch = get(unit);
    if (records.empty()) return;
    if (ch.last == Channel::Last::Read && std::fseek(ch.f, 0, SEEK_END) != 0)
        fail("cannot write file", ch.name, errno);
    ch.last = Channel::Last::Write;
    if (std::fwrite(records.data(), 1, records.size(), ch.f) != records.size())
        fail("cannot write file", ch.name, errno);
}

bool Files::read_record(int unit, std::string& record) {
    std::string_view view;
    if (!next_record(unit, view)) return false;
    record.assign(view);
    return true;
}

bool Files::next_record(int unit, std::string_view& record) {
    Channel& ch = get(unit);
    if (ch.last == Channel::Last::Write && std::fflush(ch.f) != 0)
        fail("cannot write file", ch.name, errno);
    ch.last = Channel::Last::Read;
    // Byte by byte up to the line end into the channel's own buffer, with a
    // limit: a device that never sends a line end (/dev/zero) must not
    // exhaust the memory. The buffer keeps its size from record to record.
    if (!ch.text) ch.text.reset(new char[kMaxRecordLength]);
    char* buf = ch.text.get();
    std::FILE* f = ch.f;
    const int line_end = ch.line_end;
    std::size_t len = 0;
    bool ended = false;  // by its line end
    errno = 0;
    for (;;) {
        const int c = getc_unlocked(f);
        if (c == EOF) break;
        // The line end and Ctrl-Z lie below 0x1B: text costs one comparison
        // a byte for both.
        if (c <= kCtrlZ) {
            if (c == line_end) {
                ended = true;
                break;
            }
            if (c == kCtrlZ && ch.ctrl_z_ends_file()) break;
        }
        if (len >= kMaxRecordLength)
            stop(kExitIoMessage, "record " + std::to_string(ch.record + 1) + " of file \"" + ch.name +
                                     "\" is longer than " + std::to_string(kMaxRecordLength) + " bytes");
        buf[len++] = static_cast<char>(c);
    }
    if (std::ferror(f)) fail("cannot read file", ch.name, errno ? errno : EIO);
    if (!ended && len == 0) return false;
    // Every carriage return before the line feed belongs to the line end (a
    // file converted twice ends its lines CR CR LF).
    while (len > 0 && buf[len - 1] == '\r') --len;
    record = std::string_view(buf, len);
    ++ch.record;
    return true;
}

long Files::record_number(int unit) const { return get(unit).record; }

const std::string& Files::name(int unit) const { return get(unit).name; }

bool Files::needs_line_end(int unit) {
    Channel& ch = get(unit);
    if (std::fflush(ch.f) != 0) fail("cannot write file", ch.name, errno);
    int fd = fileno(ch.f);
    struct stat st;
    if (fstat(fd, &st) != 0) fail("cannot read file", ch.name, errno);
    if (st.st_size == 0) return false;
    char c = 0;
    if (pread(fd, &c, 1, st.st_size - 1) != 1) fail("cannot read file", ch.name, errno ? errno : EIO);
    return c != '\n';
}

}  // namespace tarno::io
