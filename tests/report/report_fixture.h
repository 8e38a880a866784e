// Shared helpers of the report tests: a scratch directory per test, a
// context whose report channels write into it, and reading a file back.
#pragma once
#include <gtest/gtest.h>

#include <filesystem>
#include <unistd.h>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "driver/context.h"

namespace tarno::testing {

// Scratch directories made by this test process, removed when it ends.
inline std::vector<std::filesystem::path>& scratch_dirs() {
    static struct Registry {
        std::vector<std::filesystem::path> dirs;
        ~Registry() {
            std::error_code ec;
            for (const auto& d : dirs) std::filesystem::remove_all(d, ec);
        }
    } registry;
    return registry.dirs;
}

// A directory of the current test's own: the process id in its name keeps
// test runs of two build trees apart.
inline std::filesystem::path scratch_dir(const std::string& name) {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string id = std::string(info->test_suite_name()) + "." + info->name() + "." + name + "." +
                     std::to_string(::getpid());
    for (char& ch : id)
        if (ch == '/') ch = '_';
    auto dir = std::filesystem::temp_directory_path() / "tarno-tests" / id;
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    scratch_dirs().push_back(dir);
    return dir;
}

inline std::string read_file(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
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
