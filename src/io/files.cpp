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
    // The record last read; allocated at the first read, never cleared.
    std::unique_ptr<char[]> text;
    // Last transfer (a read/write stream needs a positioning between them).
    enum class Last { None, Read, Write } last = Last::None;

    ~Channel() {
        if (f) std::fclose(f);
    }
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

std::FILE* open_fd(const std::string& path, int flags, Share share, const char* mode, bool truncate) {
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
    bool regular = S_ISREG(st.st_mode);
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

}  // namespace

void Files::open_read(int unit, std::string_view name, Share share) {
    if (is_open(unit)) close(unit);
    auto ch = std::make_unique<Channel>();
    ch->name = host_path(name);
    ch->f = open_fd(ch->name, O_RDONLY, share, "rb", false);
    channels_[unit] = std::move(ch);
}

void Files::open_replace(int unit, std::string_view name, Share share) {
    if (is_open(unit)) close(unit);
    auto ch = std::make_unique<Channel>();
    ch->name = host_path(name);
    ch->f = open_fd(ch->name, O_WRONLY | O_CREAT, share, "wb", true);
    channels_[unit] = std::move(ch);
}

void Files::open_append(int unit, std::string_view name, Share share) {
    if (is_open(unit)) close(unit);
    auto ch = std::make_unique<Channel>();
    ch->name = host_path(name);
    ch->f = open_fd(ch->name, O_RDWR | O_CREAT | O_APPEND, share, "a+b", false);
    channels_[unit] = std::move(ch);
}

void Files::rewind(int unit) {
    Channel& ch = get(unit);
    if (std::fflush(ch.f) != 0 || std::fseek(ch.f, 0, SEEK_SET) != 0)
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
    std::size_t len = 0;
    bool any = false;
    errno = 0;
    for (;;) {
        const int c = getc_unlocked(f);
        if (c == EOF) break;
        any = true;
        if (c == '\n') break;
        if (len >= kMaxRecordLength)
            stop(kExitIoMessage, "record " + std::to_string(ch.record + 1) + " of file \"" + ch.name +
                                     "\" is longer than " + std::to_string(kMaxRecordLength) + " bytes");
        buf[len++] = static_cast<char>(c);
    }
    if (std::ferror(f)) fail("cannot read file", ch.name, errno ? errno : EIO);
    if (!any) return false;
    if (len > 0 && buf[len - 1] == '\r') --len;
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
