// Layout semantics: records, reversion, positioning, free-format records and
// the error box writer.
#include <gtest/gtest.h>

#include <limits>
#include <stdexcept>
#include <string>
#include <vector>

#include "io/error_box.h"
#include "io/format.h"

namespace tarno::io {
namespace {

std::string stars110() { return std::string(110, '*'); }

TEST(Layout, RecordsAsGfortranWritesThem) {
    const Layout with_group{"(I2,2(I3,\"a\"))"};
    const Layout no_group{"(2I3)"};
    const Layout trailing_slash{"(I2,\"x\",/)"};
    const Layout slash_then_unused{"(I2,\"x\",/,I2)"};
    const Layout group_slash{"(2(1X,I2),/)"};
    const Layout overwrite{"(A,T3,\"xy\",T1,\"Z\")"};
    const Layout columns{"(T2,I4,T10,I6,T27,F7.4,T35,'(',F4.3,')')"};
    const Layout pairs{"(T2,5(I9,')',G10.4))"};
    const Layout literal_first{"(\"lit\",I3,\"after\")"};
    const Layout stars{"(1X,110(\"*\"))"};
    const Layout quotes{"('it''s \"q\"',\"a'b\")"};

    EXPECT_EQ(format(with_group, {1, 2, 3, 4, 5, 6, 7, 8}), " 1  2a  3a\n  4a  5a\n  6a  7a\n  8a\n");
    EXPECT_EQ(format(no_group, {1, 2, 3, 4, 5}), "  1  2\n  3  4\n  5\n");
    EXPECT_EQ(format(no_group, {1, 2, 3, 4}), "  1  2\n  3  4\n");
    EXPECT_EQ(format(trailing_slash, {1}), " 1x\n\n");
    EXPECT_EQ(format(slash_then_unused, {1}), " 1x\n\n");
    // The 1X before the unused I2 still writes its blank (gfortran drops it).
    EXPECT_EQ(format(group_slash, {1, 2, 3, 4, 5}), "  1  2\n\n  3  4\n\n  5 \n");
    EXPECT_EQ(format(overwrite, {"abcdef"}), "Zbxyef\n");
    EXPECT_EQ(format(columns, {3, 123456, 1.23456, 0.5}), "    3    123456            1.2346 (.500)\n");
    EXPECT_EQ(format(pairs, {1, 0.5, 2, 1e-5, 3, 100.0}),
              "         1)0.5000            2)0.1000E-04        3) 100.0    \n");
    EXPECT_EQ(format(literal_first, {}), "lit\n");
    EXPECT_EQ(format(stars, {}), " " + stars110() + "\n");
    EXPECT_EQ(format(quotes, {}), "it's \"q\"a'b\n");

    // D writes the letter D in a two-digit exponent, none in three digits.
    const Layout d_edit{"(D10.3,D12.4,D10.3,D9.3)"};
    EXPECT_EQ(format(d_edit, {1.23, -0.000123456, 1e100, 1.23}),
              " 0.123D+01 -0.1235D-03 0.100+1010.123D+01\n");
}

TEST(Layout, BlanksAndPositions) {
    // nX writes its blanks (a record may end in blanks); Tn only moves.
    const Layout one_x{"(1X)"};
    const Layout x_after{"(A,3X)"};
    const Layout t_right{"(A,T10)"};
    const Layout t_then_a{"(A,T10,A)"};
    const Layout t_left_x{"(A,T2,3X,A)"};
    const Layout series{"(9X,180(3X,A4,3X))"};
    EXPECT_EQ(format(one_x, {}), " \n");
    EXPECT_EQ(format(x_after, {"abc"}), "abc   \n");
    EXPECT_EQ(format(t_right, {"abc"}), "abc\n");
    EXPECT_EQ(format(t_then_a, {"abc", "X"}), "abc      X\n");
    // Moving left and skipping passes over what is there (as gfortran does).
    EXPECT_EQ(format(t_left_x, {"abcdefgh", "Z"}), "abcdZfgh\n");
    EXPECT_EQ(format(series, {}), std::string(9, ' ') + "   \n");
    EXPECT_EQ(format(series, {"SOLW", "TEMP"}), std::string(9, ' ') + "   SOLW      TEMP      \n");
}

TEST(Layout, TextFields) {
    const Layout a3{"(A3,'|',A6,'|',A,'|')"};
    EXPECT_EQ(format(a3, {"abcdef", "ab", "free"}), "abc|    ab|free|\n");
    // Texts are bytes: a single 0xB0 passes through unchanged.
    const Layout a{"(A)"};
    EXPECT_EQ(format(a, {std::string_view("\xB0" "C\xE6")}), "\xB0" "C\xE6\n");
    // G with a text or an integer edits it as A or I.
    const Layout g{"(G6.2,G4.1)"};
    EXPECT_EQ(format(g, {"ab", 12}), "    ab  12\n");
}

TEST(Layout, SummaryRecordHasNoTrailingTab) {
    const Layout summary{"(3A,7(F10.3,A),9(G12.5,A))"};
    const std::string tab = "\t";
    std::vector<Item> items{"sub.txt", tab, "scen.txt"};
    for (double v : {500.25, 800.5, 0.0, 1.25, 450.125, 300.0, 299.5}) {
        items.emplace_back(v);
        items.emplace_back(tab);
    }
    const double pct[] = {16.5, 0.0, 1.234567e-3, 0.1, 12345.6, 123456.7, 0.0, 0.0, 0.75};
    for (int i = 0; i < 9; ++i) {
        items.emplace_back(pct[i]);
        if (i < 8) items.emplace_back(tab);
    }
    EXPECT_EQ(format(summary, items),
              "sub.txt\tscen.txt   500.250\t   800.500\t     0.000\t     1.250\t   450.125\t   300.000\t"
              "   299.500\t  16.500    \t  0.0000    \t 0.12346E-02\t 0.10000    \t  12346.    \t"
              " 0.12346E+06\t  0.0000    \t  0.0000    \t 0.75000    \n");
}

TEST(Layout, MalformedLayoutsFailAtFirstUse) {
    for (const char* src : {"I4", "(I4", "(I4))", "(Q4)", "(F8)", "(F4.4)", "('abc)",
                            "(2'x')", "(I0)", "(3())", "(T0)"}) {
        const Layout bad{src};
        EXPECT_THROW(bad.parsed(), std::logic_error) << src;
    }
    const Layout wrong_kind{"(I4)"};
    EXPECT_THROW(format(wrong_kind, {1.5}), std::logic_error);
    const Layout no_data{"('x')"};
    EXPECT_THROW(format(no_data, {1}), std::logic_error);
}

// Every layout of the program is linked into this binary and registered:
// each must parse.
TEST(Layout, EveryRegisteredLayoutParses) {
    for (const Layout* l : Layout::all()) {
        EXPECT_NO_THROW(l->parsed()) << l->source();
    }
}

TEST(ListDirected, AsGfortranWritesThem) {
    EXPECT_EQ(list_directed({}), " \n");
    EXPECT_EQ(list_directed({"*** TARNO VERSION 4.01 Mar 2012 ***"}), " *** TARNO VERSION 4.01 Mar 2012 ***\n");
    EXPECT_EQ(list_directed({"IF AVAILABLE ", "USER DATA"}), " IF AVAILABLE USER DATA\n");
    EXPECT_EQ(list_directed({7}), "           7\n");
    EXPECT_EQ(list_directed({-5, 5}), "          -5           5\n");
    EXPECT_EQ(list_directed({"x", 5}), " x           5\n");
    EXPECT_EQ(list_directed({5, "x"}), "           5 x\n");
    EXPECT_EQ(list_directed({-2147483647, 2147483647}), " -2147483647  2147483647\n");
    EXPECT_EQ(list_directed({123456789012LL}), "         123456789012\n");
    EXPECT_EQ(list_directed({1.5, "z", 1.5}),
              "   1.5000000000000000      z   1.5000000000000000     \n");
    EXPECT_EQ(list_directed({0.0, -0.0, 1e300, 1e-300, 123456.0}),
              "   0.0000000000000000       -0.0000000000000000        1.0000000000000001E+300"
              "   1.0000000000000000E-300   123456.00000000000     \n");
    EXPECT_EQ(list_directed({1e-5, 0.1, 0.099, 1e16, 1e17, -2.5}),
              "   1.0000000000000001E-005  0.10000000000000001        9.9000000000000005E-002"
              "   10000000000000000.        1.0000000000000000E+017  -2.5000000000000000     \n");
    EXPECT_EQ(list_directed({1e-5f, 0.1f, 0.099f, 1e8f, 1e9f, -2.5f, 1e30f}),
              "   9.99999975E-06  0.100000001       9.89999995E-02   100000000.       1.00000000E+09"
              "  -2.50000000       1.00000002E+30\n");
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    EXPECT_EQ(list_directed({nan, inf, -inf}),
              "                       NaN                  Infinity                 -Infinity\n");
}

// The two error boxes of the run control set-up, built with the writer and
// with their layouts.
TEST(ErrorBox, WriterMatchesTheLayouts) {
    const Layout plot_limit_box{
        "(2(1X,110(\"*\"),/),/,/,50X,\"E R R O R\",/,/,10X,\" NPLOTS VALUE OF \",I5,"
        "\" IS GREATER THAN 180\",/,/,/,1X,110(\"*\"))"};
    const Layout input_status_box{
        "(1X,110(\"*\"),/,1X,110(\"*\"),/,/,50X,\"E R R O R\",/,/,10X,A,/,/,/,1X,110(\"*\"))"};
    const std::string star = " " + stars110() + "\n";
    const std::string head = std::string(50, ' ') + "E R R O R\n\n";

    std::string plot = error_box({" NPLOTS VALUE OF   181 IS GREATER THAN 180"}, 2);
    EXPECT_EQ(plot, star + star + "\n\n" + head + std::string(10, ' ') +
                        " NPLOTS VALUE OF   181 IS GREATER THAN 180\n\n\n" + star);
    EXPECT_EQ(plot, format(plot_limit_box, {181}));

    const std::string m = "END OF INPUT FILE FOUND TOO SOON - RECHECK INPUT SEQUENCE";
    std::string status = error_box({m});
    EXPECT_EQ(status, star + star + "\n" + head + std::string(10, ' ') + m + "\n\n\n" + star);
    EXPECT_EQ(status, format(input_status_box, {m}));

    // Two message lines indented by 5.
    EXPECT_EQ(error_box({"A", "B"}, 1, 5), star + star + "\n" + head + "     A\n     B\n\n\n" + star);
}

// Lines wider than the box (111 columns less the indent) go on in the next
// line: broken at the last blank within the width, or at the width where
// there is none (not inside an escaped control byte); lines that fit stay as
// they are.
TEST(ErrorBox, LinesAreFittedToTheFrame) {
    const std::string fits = std::string(100, 'a') + " b";  // 102 columns: the blank is the 101st
    const std::string name(130, 'N');
    const std::string escaped = std::string(99, 'x') + "\\x01yy";  // the width would cut "\\x" from "01"
    const std::vector<std::string> lines{"SHORT", std::string(101, 'x'), fits, "OF FILE " + name + ":", escaped};
    const std::vector<std::string> got = fit_to_box(lines);
    const std::vector<std::string> want{"SHORT",
                                        std::string(101, 'x'),
                                        std::string(100, 'a'),
                                        "b",
                                        "OF FILE",
                                        std::string(101, 'N'),
                                        std::string(29, 'N') + ":",
                                        std::string(99, 'x'),
                                        "\\x01yy"};
    EXPECT_EQ(got, want);
    for (const std::string& l : fit_to_box(lines, 5)) EXPECT_LE(l.size(), 106u) << l;

    // Nor inside a UTF-8 character: the width would end in the middle of
    // the two bytes of an "ö" and of the three of a "€".
    const std::string o = "\xc3\xb6", euro = "\xe2\x82\xac";
    const std::vector<std::string> utf8{std::string(100, 'x') + o + "yy", std::string(99, 'x') + euro + "yy"};
    EXPECT_EQ(fit_to_box(utf8), (std::vector<std::string>{std::string(100, 'x'), o + "yy", std::string(99, 'x'),
                                                          euro + "yy"}));

    // The box writer fits every line it is given, its control bytes shown
    // escaped first (a NUL and a carriage return of an input value): the
    // escaped text is what counts for the width.
    const std::string raw = std::string("VALUE 4 (\"1.") + '\0' + "00\r\") OF FILE " + name;
    const std::string star = " " + stars110() + "\n";
    EXPECT_EQ(error_box({raw}, 2),
              star + star + "\n\n" + std::string(50, ' ') + "E R R O R\n\n" + std::string(10, ' ') +
                  "VALUE 4 (\"1.\\x0000\\x0d\") OF FILE\n" + std::string(10, ' ') + std::string(101, 'N') + "\n" +
                  std::string(10, ' ') + std::string(29, 'N') + "\n\n\n" + star);
}

}  // namespace
}  // namespace tarno::io
