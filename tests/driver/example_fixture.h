// Scratch copies of the example scenario for whole runs in this process:
// fewer years, and days of hourly weather records among the daily ones.
#pragma once
#include <cstdio>
#include <string>
#include <vector>

#include "driver/driver_fixture.h"

namespace tarno::testing_driver {

inline std::vector<std::string> split_lines(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t begin = 0;
    while (begin < text.size()) {
        std::size_t end = text.find('\n', begin);
        if (end == std::string::npos) end = text.size();
        lines.push_back(text.substr(begin, end - begin));
        begin = end + 1;
    }
    return lines;
}

inline std::string join_lines(const std::vector<std::string>& lines) {
    std::string text;
    for (const auto& l : lines) text += l + "\n";
    return text;
}

// The first `years` years of the example's run control file.
inline void keep_years(const fs::path& dir, int years) {
    auto lines = split_lines(read_file(dir / "TARNO.INP"));
    const int all = std::stoi(lines[0].substr(0, 3));
    char head[4];
    std::snprintf(head, sizeof head, "%3d", years);
    lines[0] = head + lines[0].substr(3);
    lines.erase(lines.begin() + 3 + years, lines.begin() + 3 + all);
    write_file(dir / "TARNO.INP", join_lines(lines));
}

// Every ninth day of the first weather file becomes 24 hourly records that
// carry the day's rain, half of it in one hour.
inline void hourly_days(const fs::path& dir) {
    const fs::path file = dir / "weather" / "Y1975.MET";
    auto lines = split_lines(read_file(file));
    std::vector<std::string> out{lines[0]};
    for (std::size_t n = 1; n < lines.size(); ++n) {
        const std::string& s = lines[n];
        if (n % 9 != 5) {
            out.push_back(s);
            continue;
        }
        const double rain = std::stod(s.substr(7, 10));
        for (int h = 1; h <= 24; ++h) {
            char field[16];
            std::snprintf(field, sizeof field, "%10.4f", rain * (h == 15 ? 0.5 : 0.5 / 23));
            out.push_back(s.substr(0, 7) + field + s.substr(17, 60) + "         1");
        }
    }
    write_file(file, join_lines(out));
}

}  // namespace tarno::testing_driver
