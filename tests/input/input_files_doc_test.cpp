// The reference of the input files, docs/input-files.md, against the
// program. Each domain a reader checks (the tables of domains beside the
// readers, the weather record's and the run control file's in the driver)
// is read from its source and must stand in the reference, in the section
// of its file, as a row naming its field whose "accepted" cell gives its
// range; no row may give a range its field does not have. The time-series
// codes and modes of the reference must be those the time series knows, and
// those the run control file's reader knows (it warns of any other).
//
// The domains are read from the source text and built with the helpers of
// input/domain.h, so a new domain, a changed bound or a changed helper
// shows here without a list to keep; a definition the parser cannot read
// fails the test instead of being passed over.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <set>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "input/domain.h"
#include "input/scenario_domains.h"
#include "scratch.h"

namespace tarno::testing {
namespace {

namespace fs = std::filesystem;
using input::Domain;

const fs::path kSource = TARNO_SOURCE_DIR;

// ------------------------------------------------------------ the domains

std::string trim(const std::string& s) {
    const std::size_t a = s.find_first_not_of(" \t\r\n");
    if (a == std::string::npos) return {};
    const std::size_t b = s.find_last_not_of(" \t\r\n");
    return s.substr(a, b - a + 1);
}

std::string without_namespace(std::string s) {
    for (std::size_t at; (at = s.find("input::")) != std::string::npos;) s.erase(at, 7);
    return s;
}

// A bound as the definitions write it: a number or a named limit of
// domain.h, with or without a minus sign.
double bound(const std::string& text) {
    std::string t = trim(text);
    double sign = 1.0;
    if (!t.empty() && t[0] == '-') {
        sign = -1.0;
        t = trim(t.substr(1));
    }
    if (t == "kHugeValue") return sign * input::kHugeValue;
    if (t == "kTinyValue") return sign * input::kTinyValue;
    if (t == "kLongestLength") return sign * input::kLongestLength;
    if (t == "kCropRows") return sign * input::scenario_domain::kCropRows;
    char* end = nullptr;
    const double v = std::strtod(t.c_str(), &end);
    if (t.empty() || *end != '\0') throw std::runtime_error("bound not understood: " + text);
    return sign * v;
}

bool flag(const std::string& text) {
    const std::string t = trim(text);
    if (t == "true") return true;
    if (t == "false") return false;
    throw std::runtime_error("flag not understood: " + text);
}

std::vector<std::string> split_args(const std::string& s) {
    std::vector<std::string> out;
    std::string cur;
    bool quoted = false;
    for (char c : s) {
        if (c == '"') quoted = !quoted;
        if (c == ',' && !quoted) {
            out.push_back(trim(cur));
            cur.clear();
        } else {
            cur += c;
        }
    }
    out.push_back(trim(cur));
    return out;
}

struct Declared {
    std::string name;   // the constant, e.g. PAN_COEFF_ROW
    std::string field;  // the field as the boxes name it, e.g. PAN_COEFF
    Domain domain;
};

// One definition's right-hand side, built with the helpers it names.
Declared evaluate(const std::string& name, const std::string& expression) {
    const std::string e = without_namespace(trim(expression));
    const bool braces = e.rfind("Domain{", 0) == 0;
    const std::size_t open = e.find(braces ? '{' : '(');
    const std::size_t close = e.rfind(braces ? '}' : ')');
    if (open == std::string::npos || close == std::string::npos || close != e.size() - 1)
        throw std::runtime_error(name + ": definition not understood: " + expression);
    const std::string helper = e.substr(0, open);
    const std::vector<std::string> args = split_args(e.substr(open + 1, close - open - 1));
    const std::string& quoted = args.at(0);
    if (quoted.size() < 2 || quoted.front() != '"' || quoted.back() != '"')
        throw std::runtime_error(name + ": field not understood: " + expression);
    const std::string field = quoted.substr(1, quoted.size() - 2);
    const char* f = field.c_str();
    Domain d{};
    using One = Domain (*)(const char*);
    const std::map<std::string, One> one = {
        {"positive", input::positive}, {"length", input::length},   {"depth", input::depth},
        {"non_negative", input::non_negative}, {"fraction", input::fraction}, {"percent", input::percent},
        {"finite", input::finite},
    };
    if (braces && helper == "Domain" && args.size() == 5) {
        d = Domain{f, bound(args[1]), bound(args[2]), flag(args[3]), flag(args[4])};
    } else if (one.count(helper) && args.size() == 1) {
        d = one.at(helper)(f);
    } else if (helper == "between" && args.size() == 3) {
        d = input::between(f, bound(args[1]), bound(args[2]));
    } else if (helper == "above" && args.size() == 2) {
        d = input::above(f, bound(args[1]));
    } else {
        throw std::runtime_error(name + ": helper \"" + helper + "\" with " + std::to_string(args.size()) +
                                 " arguments is not known here; teach this test: " + expression);
    }
    d.field = nullptr;  // `field` goes out of scope
    return {name, field, d};
}

// ------------------------------------------------ scanning the source text

bool is_space(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v'; }

std::size_t skip_spaces(const std::string& text, std::size_t at) {
    while (at < text.size() && is_space(text[at])) ++at;
    return at;
}

// End of the run of characters from `at` that `keep` accepts.
template <class Keep>
std::size_t span(const std::string& text, std::size_t at, Keep keep) {
    while (at < text.size() && keep(text[at])) ++at;
    return at;
}

bool name_char(char c) { return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_'; }

// Every definition `Domain NAME = expression;` of a source file.
std::vector<Declared> declared_domains(const fs::path& file) {
    const std::string text = read_file(file);
    const std::string keyword = "Domain";
    std::vector<Declared> out;
    std::size_t at = text.find(keyword);
    while (at != std::string::npos) {
        const std::size_t after = at + keyword.size();
        const std::size_t name = skip_spaces(text, after);
        const std::size_t name_end = span(text, name, name_char);
        const std::size_t eq = skip_spaces(text, name_end);
        const std::size_t expression = skip_spaces(text, eq + 1);
        const std::size_t semicolon = text.find(';', expression);
        if (name == after || name_end == name || eq >= text.size() || text[eq] != '=' ||
            semicolon == std::string::npos || semicolon == expression) {
            at = text.find(keyword, after);
            continue;
        }
        out.push_back(evaluate(text.substr(name, name_end - name), text.substr(expression, semicolon - expression)));
        at = text.find(keyword, semicolon + 1);
    }
    return out;
}

std::string number(double v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%g", v);
    std::string s = buf;
    for (const char* from : {"e+0", "e+", "e-0"}) {
        const std::size_t at = s.find(from);
        if (at != std::string::npos) s.replace(at, std::char_traits<char>::length(from), from[1] == '-' ? "e-" : "e");
    }
    return s;
}

// The range as the reference writes it: [a, b], (a, b], >= a, > a, <= b,
// any. The bound of every value (+-1e15) is left out, and the least
// positive value (1e-15) is written as an open 0.
std::string notation(const Domain& d) {
    const bool no_low = d.lo <= -input::kHugeValue;
    const bool no_high = d.hi >= input::kHugeValue;
    const bool tiny = d.lo == input::kTinyValue;
    const std::string lo = tiny ? "0" : number(d.lo);
    const bool lo_open = d.lo_open || tiny;
    if (no_low && no_high) return "any";
    if (no_high) return (lo_open ? "> " : "≥ ") + lo;
    if (no_low) return (d.hi_open ? "< " : "≤ ") + number(d.hi);
    return (lo_open ? "(" : "[") + lo + ", " + number(d.hi) + (d.hi_open ? ")" : "]");
}

TEST(InputFilesReference, NotationOfTheRanges) {
    EXPECT_EQ(notation(input::positive("x")), "> 0");
    EXPECT_EQ(notation(input::length("x")), "(0, 1e6]");
    EXPECT_EQ(notation(input::depth("x")), "[0, 1e6]");
    EXPECT_EQ(notation(input::non_negative("x")), "≥ 0");
    EXPECT_EQ(notation(input::finite("x")), "any");
    EXPECT_EQ(notation(input::between("x", -99, 99)), "[-99, 99]");
    EXPECT_EQ(notation(input::between("x", -input::kHugeValue, input::kLongestLength)), "≤ 1e6");
    EXPECT_EQ(notation(input::above("x", -1.0)), "> -1");
    EXPECT_EQ(notation(Domain{"x", -273.15, 100, true, false}), "(-273.15, 100]");
    EXPECT_EQ(notation(Domain{"x", 0, 1, true, false}), "(0, 1]");
}

TEST(InputFilesReference, DefinitionsAreReadWithTheHelpersTheyName) {
    const Declared a = evaluate("A", R"(input::Domain{"TEMP", -273.15, input::kHugeValue, true, false})");
    EXPECT_EQ(a.field, "TEMP");
    EXPECT_EQ(notation(a.domain), "> -273.15");
    EXPECT_EQ(notation(evaluate("B", R"(between("APPLICATION MONTH", 1, kHugeValue))").domain), "≥ 1");
    EXPECT_THROW(evaluate("C", R"(at_most("X", 3))"), std::runtime_error);
    EXPECT_THROW(evaluate("D", R"(between("X", 1, kSomeLimit))"), std::runtime_error);
}

// ----------------------------------------------------------- the reference

struct Row {
    std::vector<std::string> fields;     // backquoted names of the field cell, indices dropped
    std::vector<std::string> notations;  // backquoted ranges of the accepted cell
    std::string line;
};

std::vector<std::string> cells(const std::string& line) {
    std::vector<std::string> out;
    std::size_t at = line.find('|');
    while (at != std::string::npos) {
        const std::size_t next = line.find('|', at + 1);
        if (next == std::string::npos) break;
        out.push_back(trim(line.substr(at + 1, next - at - 1)));
        at = next;
    }
    return out;
}

std::vector<std::string> quoted(const std::string& cell) {
    std::vector<std::string> out;
    std::size_t at = cell.find('`');
    while (at != std::string::npos) {
        const std::size_t end = cell.find('`', at + 1);
        if (end == std::string::npos) break;
        out.push_back(cell.substr(at + 1, end - at - 1));
        at = cell.find('`', end + 1);
    }
    return out;
}

bool is_notation(const std::string& s) {
    if (s == "any") return true;
    for (const char* start : {"[", "(", "≥ ", "> ", "≤ ", "< "})
        if (s.rfind(start, 0) == 0) return true;
    return false;
}

// The lines of the section whose heading ("## ...") begins with `heading`.
std::vector<std::string> section(const std::string& doc, const std::string& heading) {
    std::vector<std::string> out;
    std::istringstream in(doc);
    std::string line;
    bool inside = false;
    while (std::getline(in, line)) {
        if (line.rfind("## ", 0) == 0) inside = line.rfind("## " + heading, 0) == 0;
        else if (inside) out.push_back(line);
    }
    return out;
}

// The rows of the tables of a section whose header has both columns.
std::vector<Row> rows(const std::vector<std::string>& lines, const std::string& key_column,
                      const std::string& value_column) {
    std::vector<Row> out;
    int key = -1, value = -1;
    bool in_table = false;
    for (const std::string& line : lines) {
        if (line.rfind("|", 0) != 0) {
            in_table = false;
            continue;
        }
        const std::vector<std::string> c = cells(line);
        if (!in_table) {
            in_table = true;
            key = value = -1;
            for (std::size_t i = 0; i < c.size(); ++i) {
                if (c[i] == key_column) key = static_cast<int>(i);
                if (!value_column.empty() && c[i] == value_column) value = static_cast<int>(i);
            }
            continue;
        }
        if (key < 0 || (!value_column.empty() && value < 0) || line.rfind("|---", 0) == 0) continue;
        Row r;
        r.line = line;
        for (std::string name : quoted(c.at(static_cast<std::size_t>(key)))) {
            const std::size_t paren = name.find('(');
            if (paren != std::string::npos) name.erase(paren);
            r.fields.push_back(name);
        }
        if (value >= 0)
            for (const std::string& q : quoted(c.at(static_cast<std::size_t>(value))))
                if (is_notation(q)) r.notations.push_back(q);
        out.push_back(r);
    }
    return out;
}

const std::string& reference() {
    static const std::string doc = read_file(kSource / "docs" / "input-files.md");
    return doc;
}

struct FileDomains {
    const char* heading;               // the section of the reference
    std::vector<const char*> sources;  // where the readers define its domains
};

TEST(InputFilesReference, EveryCheckedRangeStandsWithItsFieldAndNoOther) {
    ASSERT_FALSE(reference().empty()) << "docs/input-files.md not found under " << kSource;
    const FileDomains files[] = {
        {"Run control file", {"src/driver/setup.cpp"}},
        {"Crop catalogue", {"src/input/catalogue_domains.h"}},
        {"Scenario file", {"src/input/scenario_domains.h"}},
        {"Substance file", {"src/input/substance_domains.h"}},
        {"Weather files", {"src/driver/weather_domains.h"}},
    };
    for (const FileDomains& file : files) {
        SCOPED_TRACE(file.heading);
        std::vector<Declared> domains;
        for (const char* source : file.sources) {
            const std::vector<Declared> d = declared_domains(kSource / source);
            EXPECT_FALSE(d.empty()) << "no domain definition found in " << source;
            domains.insert(domains.end(), d.begin(), d.end());
        }
        const std::vector<std::string> lines = section(reference(), file.heading);
        ASSERT_FALSE(lines.empty()) << "no section \"## " << file.heading << "\" in docs/input-files.md";
        const std::vector<Row> table = rows(lines, "field", "accepted");

        // Each checked range is given with its field.
        std::map<std::string, std::set<std::string>> ranges;
        for (const Declared& d : domains) {
            const std::string n = notation(d.domain);
            ranges[d.field].insert(n);
            bool found = false;
            for (const Row& r : table)
                for (const std::string& f : r.fields)
                    for (const std::string& q : r.notations) found = found || (f == d.field && q == n);
            EXPECT_TRUE(found) << d.name << ": no row with field `" << d.field << "` and accepted `" << n << "`";
        }
        // No row gives a range its field does not have; a field with
        // ranges gives one in every row.
        for (const Row& r : table) {
            std::set<std::string> allowed;
            bool checked = false;
            for (const std::string& f : r.fields)
                if (ranges.count(f)) {
                    checked = true;
                    allowed.insert(ranges[f].begin(), ranges[f].end());
                }
            for (const std::string& q : r.notations)
                EXPECT_TRUE(allowed.count(q)) << "range `" << q << "` is not checked by the reader: " << r.line;
            if (checked) {
                EXPECT_FALSE(r.notations.empty()) << "checked field without its range: " << r.line;
            }
        }
    }
}

// The quoted texts compared with `variable` in the source, e.g. every
// code of `code == "INFL"`.
std::set<std::string> compared_texts(const std::string& text, const std::string& variable) {
    std::set<std::string> out;
    for (std::size_t at = text.find(variable); at != std::string::npos; at = text.find(variable, at + 1)) {
        const std::size_t op = skip_spaces(text, at + variable.size());
        if (text.compare(op, 2, "==") != 0) continue;
        const std::size_t quote = skip_spaces(text, op + 2);
        if (quote >= text.size() || text[quote] != '"') continue;
        const std::size_t close = text.find('"', quote + 1);
        if (close == std::string::npos) break;
        out.insert(text.substr(quote + 1, close - quote - 1));
    }
    return out;
}

std::set<std::string> first_column(const std::vector<Row>& table) {
    std::set<std::string> out;
    for (const Row& r : table) out.insert(r.fields.begin(), r.fields.end());
    return out;
}

TEST(InputFilesReference, TimeSeriesCodesAndModesAreThoseOfTheTimeSeries) {
    const std::string source = read_file(kSource / "src/report/outtsr.cpp");
    std::set<std::string> codes = compared_texts(source, "code");
    // The storages are compared through their table: {"CODE", Pesticide::...
    const std::string open = "{\"", close = "\", Pesticide::";
    for (std::size_t at = source.find(open); at != std::string::npos; at = source.find(open, at + 1)) {
        const std::size_t code = at + open.size();
        if (span(source, code, [](char c) { return c >= 'A' && c <= 'Z'; }) == code + 4 &&
            source.compare(code + 4, close.size(), close) == 0)
            codes.insert(source.substr(code, 4));
    }
    const std::set<std::string> modes = compared_texts(source, "mode");
    ASSERT_GE(codes.size(), 40u);
    ASSERT_EQ(modes.size(), 3u);
    // The list the reader's warning takes the known codes from.
    const std::string list = "SERIES_CODES[] = {";
    const std::size_t from = source.find(list);
    ASSERT_NE(from, std::string::npos);
    std::set<std::string> listed;
    const std::size_t to = source.find("};", from);
    for (std::size_t at = source.find('"', from); at < to; at = source.find('"', source.find('"', at + 1) + 1))
        listed.insert(source.substr(at + 1, source.find('"', at + 1) - at - 1));
    EXPECT_EQ(listed, codes);

    const std::vector<std::string> lines = section(reference(), "Reports and time series");
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(first_column(rows(lines, "code", "")), codes);
    EXPECT_EQ(first_column(rows(lines, "mode", "")), modes);
}

}  // namespace
}  // namespace tarno::testing
