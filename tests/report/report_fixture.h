// Shared helpers of the report tests: a scratch directory per test, a
// context whose report channels write into it, and reading a file back.
#pragma once
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "scratch.h"
#include "state/context.h"

namespace tarno::testing {

// The report's clock: day of year, date, step length and step-end hour.
inline void set_clock(RunContext& c, int day_of_year, int month, int day, double step, int hour) {
    c.MISC.DAY_OF_YEAR = day_of_year;
    c.MISC.MONTH = month;
    c.MISC.DAY_OF_MONTH = day;
    c.MISC.TIME_STEP = step;
    c.MISC.STEP_END_HOUR = hour;
}

// A directory of the current test's own, removed when the test process ends.
inline std::filesystem::path scratch_dir(const std::string& name) {
    static std::vector<std::unique_ptr<TempDir>> dirs;
    std::string prefix = "tarno-report-" + name;
    for (char& ch : prefix)
        if (ch == '/' || ch == ' ' || ch == ',') ch = '_';
    dirs.push_back(std::make_unique<TempDir>(prefix));
    return dirs.back()->path();
}

inline void write_file(const std::filesystem::path& p, const std::string& text) {
    std::ofstream out(p, std::ios::binary);
    out << text;
}

inline std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> lines;
    std::string line;
    std::istringstream in(text);
    while (std::getline(in, line)) lines.push_back(line);
    return lines;
}

inline bool has_line(const std::string& text, const std::string& line) {
    for (const auto& l : lines_of(text))
        if (l == line) return true;
    return false;
}

}  // namespace tarno::testing
