// Files on channels keyed by the unit numbers the program uses (2, 3, 4, 7,
// 11, 14, 15, 16, 21-29, 31-39, 41, 70, 100). A channel stays open until it is
// closed or the run ends; records are lines ending in a line feed.
//
// Input files are read as editors save them. A channel opened for reading
// decides once, as it opens a regular file, how its lines end: a file with
// carriage returns and without a line feed anywhere has its lines ended by
// carriage returns (old Mac editors); elsewhere every carriage return right
// before a line feed belongs to the line end (CR LF, and CR CR LF of a file
// converted twice). A UTF-8 byte-order mark at the start is passed over, also after a rewind;
// a file that begins with a UTF-16 byte-order mark is refused at the open
// (kExitIoMessage). A Ctrl-Z (0x1A) that only line-end bytes follow ends the
// file (the DOS end-of-file mark); elsewhere it is data, as it is on a
// device, whose lines end in a line feed.
//
// A file name that comes from an input file has its trailing blanks removed
// and its backslashes mapped to '/' (host_path), so the parent-directory
// paths of the harmonised-scenario mode work here.
//
// Sharing modes are advisory locks: NoOtherWriter takes a shared lock on a
// file opened for reading; Exclusive takes an exclusive lock (other readers
// and writers excluded; used for reading the crop catalogue and the check
// file and for writing the echo file). A lock that cannot be had ends the run
// with a message naming the file.
//
// A file is opened without blocking and must be a regular file or a device:
// a named pipe or a socket is refused.
//
// Every failure to open, read or write ends the run with the file system's
// message naming the file (Stop with kExitIoMessage).
#pragma once
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <string_view>

namespace tarno::io {

enum class Share { Default, NoOtherWriter, Exclusive };

inline constexpr std::size_t kMaxRecordLength = 65536;

class Files {
public:
    Files();
    ~Files();  // closes every channel
    Files(const Files&) = delete;
    Files& operator=(const Files&) = delete;

    void open_read(int unit, std::string_view name, Share share = Share::Default);
    void open_replace(int unit, std::string_view name, Share share = Share::Default);
    // Opened for reading and appending, created when missing.
    void open_append(int unit, std::string_view name, Share share = Share::Default);
    void rewind(int unit);
    void close(int unit);
    // Flushes and closes every channel; returns the name of the first file
    // that could not be written completely (empty when all went well).
    std::string close_all();
    // The file system's reason (errno) for the failure close_all reported.
    int close_error() const { return close_error_; }

    // Takes an exclusive lock of the directory `dir` (the run's own files
    // live there) without blocking; a directory held by another run ends this
    // one before it touches any file. The lock is held until it is released
    // or the object goes; closing the channels keeps it.
    void lock_directory(std::string_view dir);
    void release_directory_lock();
    bool is_open(int unit) const;

    // Writes whole records (text ending in '\n'). Writing to a channel that is
    // not open is a fault of the program (Stop with kExitInternal).
    void write(int unit, std::string_view records);

    // Reads the next record without its line end (trailing '\r's are
    // removed). Returns false at the end of the file. A record longer than
    // kMaxRecordLength bytes ends the run naming the file and the record.
    bool read_record(int unit, std::string& record);
    // The same without a copy: `record` views the channel's buffer and stays
    // valid until the next transfer on the channel.
    bool next_record(int unit, std::string_view& record);
    // Number of the record last read (1 = first record of the file).
    long record_number(int unit) const;
    // The name under which the channel was opened (as host_path gave it).
    const std::string& name(int unit) const;

    // The last byte of the file on `unit` (opened for appending) is not a line
    // end and the file is not empty.
    bool needs_line_end(int unit);

    static std::string host_path(std::string_view name);

private:
    struct Channel;
    std::map<int, std::unique_ptr<Channel>> channels_;
    int close_error_ = 0;
    int dir_lock_fd_ = -1;
    Channel& get(int unit);
    const Channel& get(int unit) const;
};

}  // namespace tarno::io
