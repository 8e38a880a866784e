// Reading values back from the printed reports, each with the precision it
// was printed with.
#pragma once
#include <cctype>
#include <cmath>
#include <string>
#include <vector>

#include "report/report_fixture.h"

namespace tarno::testing {

inline double number(const std::string& field) { return std::stod(field); }

// Half a unit of the last digit a printed E or G field shows: the largest
// distance of the printed number from the value it stands for.
inline double half_unit(const std::string& field) {
    const std::size_t first = field.find_first_not_of(' ');
    const std::size_t last = field.find_last_not_of(' ');
    const std::string f = field.substr(first, last - first + 1);
    const std::size_t e = f.find('E');
    const std::string mantissa = f.substr(0, e);
    const std::size_t dot = mantissa.find('.');
    const int digits = dot == std::string::npos ? 0 : static_cast<int>(mantissa.size() - dot - 1);
    const int exponent = e == std::string::npos ? 0 : std::stoi(f.substr(e + 1));
    return 0.5 * std::pow(10.0, exponent - digits);
}

// A printed value with its print precision.
struct Printed {
    double value = 0.0;
    double half = 0.0;  // half a unit of its last digit
};

inline Printed printed(const std::string& field) { return {number(field), half_unit(field)}; }

// One compartment row of a pesticide report block.
struct SoilRow {
    int compartment = 0;
    Printed application, previous_storage, leaching_output, current_storage, neq_storage;
};

struct PesticideBlock {
    std::string kind;  // DAILY, MONTHLY, ANNUAL
    Printed foliar_application, balance_error, cumulative_error, core_total;
    std::vector<SoilRow> rows;
};

// The blocks of a pesticide report, with the fields the checks below read
// at the columns of the report's layout.
inline std::vector<PesticideBlock> pesticide_blocks(const std::string& text) {
    std::vector<PesticideBlock> blocks;
    std::string previous;
    for (const auto& line : lines_of(text)) {
        if (line.rfind(" * ", 0) == 0 && line.find("PESTICIDE OUTPUT") != std::string::npos) {
            blocks.push_back({line.substr(3, line.find(' ', 3) - 3), {}, {}, {}, {}, {}});
        } else if (!blocks.empty()) {
            PesticideBlock& b = blocks.back();
            const bool row = line.size() >= 107 && std::isdigit(static_cast<unsigned char>(line[4])) &&
                             std::isdigit(static_cast<unsigned char>(line[11])) &&
                             line.find_first_not_of(" 0123456789", 1) >= 12;
            if (line.rfind("        CANOPY", 0) == 0) b.foliar_application = printed(previous.substr(24, 10));
            if (row)
                b.rows.push_back({std::stoi(line.substr(8, 4)), printed(line.substr(20, 10)),
                                  printed(line.substr(34, 10)), printed(line.substr(97, 10)),
                                  printed(line.substr(109, 10)), printed(line.substr(123, 10))});
            if (line.rfind(" TOTAL PESTICIDE IN CORE", 0) == 0) b.core_total = printed(line.substr(39, 10));
            if (line.rfind(" PESTICIDE BALANCE ERROR", 0) == 0) b.balance_error = printed(line.substr(39, 10));
            if (line.rfind(" CUMULATIVE ERROR", 0) == 0) b.cumulative_error = printed(line.substr(39, 10));
        }
        previous = line;
    }
    return blocks;
}

// The annual leaching output of each compartment in the water report's
// annual blocks [cm], in year order: element [y][i - 1] is compartment i.
inline std::vector<std::vector<Printed>> annual_water_leaching(const std::string& text) {
    std::vector<std::vector<Printed>> years;
    bool annual = false;
    for (const auto& line : lines_of(text)) {
        if (line.rfind(" * ", 0) == 0 && line.find("WATER OUTPUT") != std::string::npos) {
            annual = line.find("ANNUAL") != std::string::npos;
            if (annual) years.emplace_back();
            continue;
        }
        const bool row = line.size() >= 113 && line[34] == '(' && std::isdigit(static_cast<unsigned char>(line[14])) &&
                         line.find_first_not_of(" 0123456789") >= 15;
        if (annual && row) years.back().push_back(printed(line.substr(78, 9)));
    }
    return years;
}

}  // namespace tarno::testing
