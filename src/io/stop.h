// A stop ends the run: thrown anywhere below main, caught in main, which
// flushes and closes every open file, writes nothing more and returns the
// exit status carried here.
#pragma once
#include <stdexcept>
#include <string>
#include <utility>

namespace tarno {

// Exit statuses of a run.
inline constexpr int kExitNormal = 0;
inline constexpr int kExitErrorBox = 1;    // limit box, input status box, date mismatch, stop in a routine
inline constexpr int kExitIoMessage = 2;   // file system or number reader message
inline constexpr int kExitEarlyEnd = 3;    // a weather file ended before the simulated period
inline constexpr int kExitInternal = 4;    // index out of range, value not convertible: a fault of the program

class Stop : public std::runtime_error {
public:
    Stop(int status, std::string message)
        : std::runtime_error(message), status_(status), message_(std::move(message)) {}
    int status() const { return status_; }
    // The one line for standard error; empty when the run has already said
    // all it has to say in its files or on the console. Kept whole: a value
    // it quotes from an input file may hold any byte, a NUL byte included
    // (what() would end there); main shows it escaped (io::escape_message).
    const std::string& message() const { return message_; }

private:
    int status_;
    std::string message_;
};

// Every stop says on standard error why the run ends, in one line.
[[noreturn]] inline void stop(int status, std::string message) {
    throw Stop(status, std::move(message));
}

}  // namespace tarno
