// A scratch copy of the example scenario three directories below a root (the
// harmonised-scenario mode keeps its summary and check files there), and runs
// of the built program in it.
#pragma once
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "scratch.h"

namespace tarno::testing {

// One change of an input file of the copy: the first `from` becomes `to`
// (which may hold any byte, a NUL byte included).
struct Edit {
    const char* file;
    const char* from;
    std::string to;
};

struct ProgramOutcome {
    int status = -1;
    std::string out, err;
};

class ExampleCopy {
public:
    // The example cut to its first `years` years; `harmonised` writes the
    // tag "Version" into the run control file and creates the check file.
    explicit ExampleCopy(int years = 1, bool harmonised = false) : tmp_("tarno-example") {
        namespace fs = std::filesystem;
        run_ = tmp_.path() / "a" / "b" / "run";
        fs::create_directories(run_);
        const fs::path examples = TARNO_EXAMPLES;
        for (const auto& entry : fs::directory_iterator(examples))
            if (entry.is_regular_file()) fs::copy_file(entry.path(), run_ / entry.path().filename());
        std::vector<std::string> lines = split(read_file(run_ / "TARNO.INP"));
        // Only the weather files of the years kept.
        for (int y = 0; y < years; ++y) {
            const fs::path weather = lines[3 + static_cast<std::size_t>(y)];
            fs::create_directories(run_ / weather.parent_path());
            fs::copy_file(examples / weather, run_ / weather);
        }
        const int all = std::stoi(lines[0].substr(0, 3));
        char head[4];
        std::snprintf(head, sizeof head, "%3d", years);
        lines[0] = head + lines[0].substr(3);
        if (harmonised) {
            lines[0].replace(16, 7, "Version");
            write(tmp_.path() / "Miraxcheck.dat", "check\n");
        }
        std::string text;
        for (std::size_t i = 0; i < lines.size(); ++i) {
            const bool dropped = i >= 3 + static_cast<std::size_t>(years) && i < 3 + static_cast<std::size_t>(all);
            if (!dropped) text += lines[i] + "\n";
        }
        write(run_ / "TARNO.INP", text);
    }

    const std::filesystem::path& dir() const { return run_; }
    std::filesystem::path root() const { return tmp_.path(); }
    std::filesystem::path summary() const { return tmp_.path() / "summary.TRN"; }
    std::string file(const std::string& name) const { return read_file(run_ / name); }

    // Replaces the first occurrence of `from` in input file `name` by `to`;
    // false when `from` is not there.
    bool edit(const std::string& name, const std::string& from, const std::string& to) const {
        std::string text = read_file(run_ / name);
        const std::size_t at = text.find(from);
        if (at == std::string::npos) return false;
        text.replace(at, from.size(), to);
        write(run_ / name, text);
        return true;
    }

    ProgramOutcome run() const { return outcome(std::system(command().c_str())); }

    // The same with every file the run writes limited to `bytes` (the
    // process's file-size limit); `ignore_signal` starts the program with
    // SIGXFSZ ignored, else with the signal's default action (the program
    // must then see to it itself that a write fails instead of killing it).
    ProgramOutcome run_with_file_size_limit(rlim_t bytes, bool ignore_signal) const {
        const std::string cmd = command();
        const pid_t pid = ::fork();
        if (pid == 0) {
            const struct rlimit limit {bytes, bytes};
            ::setrlimit(RLIMIT_FSIZE, &limit);
            std::signal(SIGXFSZ, ignore_signal ? SIG_IGN : SIG_DFL);
            ::execl("/bin/sh", "sh", "-c", cmd.c_str(), static_cast<char*>(nullptr));
            ::_exit(127);
        }
        int raw = -1;
        if (pid > 0)
            while (::waitpid(pid, &raw, 0) < 0 && errno == EINTR) {
            }
        return outcome(raw);
    }

    static void write(const std::filesystem::path& p, const std::string& text) {
        std::ofstream f(p, std::ios::binary);
        f << text;
    }

    static std::vector<std::string> split(const std::string& text) {
        std::vector<std::string> lines;
        std::istringstream in(text);
        std::string line;
        while (std::getline(in, line)) lines.push_back(line);
        return lines;
    }

private:
    std::string command() const {
        return "cd '" + run_.string() + "' && timeout 60 '" + std::string(TARNO_EXE) +
               "' >console.out 2>console.err </dev/null";
    }

    ProgramOutcome outcome(int raw) const {
        ProgramOutcome o;
        o.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
        o.out = read_file(run_ / "console.out");
        o.err = read_file(run_ / "console.err");
        return o;
    }

    TempDir tmp_;
    std::filesystem::path run_;
};

// The report files a run writes in its directory.
inline const std::vector<std::string>& report_files() {
    static const std::vector<std::string> names{"ECHO.TRN", "WASSER.TRN", "CHEM.TRN", "KONZCHEM.TRN",
                                                "PLOT.TRN", "PLNTPEST.trn", "CHEM_A1.TRN", "KONZC_A1.TRN"};
    return names;
}

// The first value in a report that is not finite (NaN, Inf, Infinity as the
// records write them) or a field of asterisks (a value too wide for its
// field), with its line; empty when there is none. Banner lines ("*** TARNO
// ...") and lines that begin with an asterisk are text. Without `stars_too`
// only the non-finite values count.
inline std::string first_bad_field(const std::string& text, bool stars_too = true) {
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
        std::istringstream words(line);
        std::string w;
        // Banners, headings framed by asterisks and rows of asterisks
        // (report decoration, error boxes) are text, not fields.
        const std::size_t first = line.find_first_not_of(' ');
        const bool banner = line.find("TARNO") != std::string::npos ||
                            (first != std::string::npos && line[first] == '*');
        while (words >> w) {
            if (w == "NaN" || w == "Inf" || w == "-Inf" || w == "Infinity" || w == "-Infinity") return line;
            if (w.find("NaN") != std::string::npos) return line;
            const bool stars = w.size() >= 2 && w.find_first_not_of('*') == std::string::npos;
            if (stars_too && stars && !banner) return line;
        }
    }
    return {};
}

}  // namespace tarno::testing
