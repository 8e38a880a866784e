// The parsed form of a layout, shared by the writer (format.cpp) and the
// fixed-layout reader (read.cpp). Not for use outside src/io.
#pragma once
#include <cstddef>
#include <cstdint>
#include <stdexcept>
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
    char exponent_letter = 'E';  // E: 'D' for a D edit descriptor
    std::string lit;

    bool is_data() const {
        return op == Op::I || op == Op::F || op == Op::E || op == Op::G || op == Op::A;
    }
};

struct ParsedLayout {
    std::vector<Node> nodes;
    int revert = 0;         // where processing resumes when items outrun the layout
    bool has_data = false;  // holds at least one data descriptor

    // The flattened form (flatten_layout, built with the parse): indices of
    // the nodes in the order they are processed, repeat groups unrolled, and
    // the flat position of the reversion point. Not built (flat_ok false)
    // for a layout that unrolls to more than a few thousand nodes.
    std::vector<int> flat;
    int flat_revert = 0;
    bool flat_ok = false;
    int flat_data = 0;        // data descriptors in the flat form
    bool flat_one_record = false;  // no '/' and no A: one record of numeric fields
    int flat_read_columns = 0;  // one record of numeric fields: its fields read columns 1 to this
};

// Where the nodes of a layout put the fields of a record: a literal and nX
// move on by their width, Tn moves to column n, a field takes its width from
// the cursor on. Every read and every check of the columns a record is read
// from walks its layout through this one cursor.
struct FieldCursor {
    std::size_t pos = 0;  // the next column, from 0

    // Moves past a literal, an X or a T node (true); false for any other.
    bool move(const Node& n) {
        switch (n.op) {
            case Node::Op::Lit:
                pos += n.lit.size();
                return true;
            case Node::Op::X:
                pos += static_cast<std::size_t>(n.w);
                return true;
            case Node::Op::T:
                pos = static_cast<std::size_t>(n.w - 1);
                return true;
            default:
                return false;
        }
    }
    // The first column (from 0) of a field of width w; moves past it.
    std::size_t take(std::size_t w) {
        const std::size_t at = pos;
        pos += w;
        return at;
    }
};

// Steps through a layout in the order its nodes are processed: repeat groups
// are entered and repeated here, so that next() hands out only literals,
// positioning, '/' and data descriptors. At the end of the layout the caller
// either stops or calls revert() to go on at the reversion point.
class LayoutWalk {
public:
    LayoutWalk(const ParsedLayout& p, const char* source) : p_(p), source_(source) {}

    // The next node to process; nullptr at the end of the layout.
    const Node* next() {
        const int count = static_cast<int>(p_.nodes.size());
        while (pc_ < count) {
            const Node& n = p_.nodes[pc_];
            if (n.op == Node::Op::Open) {
                if (depth_ == kMaxDepth)
                    throw std::logic_error(std::string("layout \"") + source_ + "\" nests groups too deeply");
                stack_[depth_++] = {pc_, n.rep};
                ++pc_;
            } else if (n.op == Node::Op::Close) {
                if (--stack_[depth_ - 1].left > 0) {
                    pc_ = stack_[depth_ - 1].open + 1;
                } else {
                    --depth_;
                    ++pc_;
                }
            } else {
                ++pc_;
                return &n;
            }
        }
        return nullptr;
    }

    // Goes on at the last top-level group (or the start of the layout).
    void revert() { pc_ = p_.revert; }

private:
    static constexpr int kMaxDepth = 32;
    struct Level {
        int open;
        int left;
    };
    const ParsedLayout& p_;
    const char* source_;
    int pc_ = 0;
    int depth_ = 0;
    Level stack_[kMaxDepth];
};

// Formats one numeric field of exactly w characters into buf (which holds at
// least w + 1 characters). put_F and put_G try the fast path of fast_edit.h
// first; the _general forms never do (the tests compare the two).
void put_I(char* buf, std::int64_t v, int w);
void put_F(char* buf, double x, int w, int d);
// put_E writes `exponent_letter` before a two-digit exponent; put_G with
// `single` chooses between its fixed and exponent forms as for a
// single-precision value (x then holds that value exactly).
void put_E(char* buf, double x, int w, int d, char exponent_letter = 'E');
void put_G(char* buf, double x, int w, int d, bool single = false);
void put_F_general(char* buf, double x, int w, int d);
void put_E_general(char* buf, double x, int w, int d, char exponent_letter = 'E');
void put_G_general(char* buf, double x, int w, int d, bool single = false);

// format_to without the fast writer.
void format_to_general(std::string& out, const Layout& layout, std::span<const Item> items);

}  // namespace tarno::io
