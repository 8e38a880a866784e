// The parsed form of a layout, shared by the writer (format.cpp) and the
// fixed-layout reader (read.cpp). Not for use outside src/io.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "io/format.h"

namespace tarno::io {

struct Node {
    enum class Op : std::uint8_t { Lit, I, F, E, G, A, X, T, Slash, Open, Close };
    explicit Node(Op o) : op(o) {}
    Op op;
    int w = 0;     // field width (A: 0 means the item's own length); X: count; T: column
    int d = 0;     // digits after the point (F, E, G)
    int rep = 1;   // Open: repeat count of the group; Lit and Slash: repeat count
    int jump = 0;  // Open: index of its Close; Close: index of its Open
    std::string lit;

    bool is_data() const {
        return op == Op::I || op == Op::F || op == Op::E || op == Op::G || op == Op::A;
    }
};

struct ParsedLayout {
    std::vector<Node> nodes;
    int revert = 0;         // where processing resumes when items outrun the layout
    bool has_data = false;  // holds at least one data descriptor
};

// Formats one numeric field of exactly w characters into buf (which holds at
// least w + 1 characters).
void put_I(char* buf, std::int64_t v, int w);
void put_F(char* buf, double x, int w, int d);
void put_E(char* buf, double x, int w, int d);
void put_G(char* buf, double x, int w, int d);

}  // namespace tarno::io
