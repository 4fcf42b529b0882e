// The renderer's cursor moves: the cheapest way from where the cursor stands
// to where it goes, and the bytes of each.
#include "hosts/terminal/render_cursor.h"

namespace terminal {

namespace {

// Assumes n is not negative, and counts 10000 and above as five digits.
int digits(int n)
{
    return n < 10 ? 1 : n < 100 ? 2 : n < 1000 ? 3 : n < 10000 ? 4 : 5;
}

}  // namespace

int move_cost(int from_row, int from_col, int row, int col, move_kind& kind)
{
    kind = move_kind::absolute;
    // Row and column are sent 1-based and a first column is left out, so row 4, column 9 is
    // "ESC[5;10H", 3 + 1 + 1 + 2 = 7 bytes.
    int best = 3 + digits(row + 1) + (col > 0 ? 1 + digits(col + 1) : 0);
    // The relative moves below need a known column on the same row.
    if (from_row != row || from_col < 0)
        return best;
    auto consider = [&](move_kind k, int cost) {
        // On a tie the earlier candidate stays, so the order of the calls matters: going back 4
        // columns costs 4 bytes either way and uses backspaces.
        if (cost < best) {
            best = cost;
            kind = k;
        }
    };
    if (from_col == col) {
        kind = move_kind::none;
        return 0;
    }
    int n = col > from_col ? col - from_col : from_col - col;
    // Must match append_csi, which leaves out a count of 1.
    int step = 3 + (n > 1 ? digits(n) : 0);
    if (col == 0)
        consider(move_kind::cr, 1);
    if (col < from_col) {
        consider(move_kind::backspaces, n);
        consider(move_kind::back, step);
    } else {
        consider(move_kind::forward, step);
    }
    consider(move_kind::column, 3 + (col > 0 ? digits(col + 1) : 0));
    if (col > 0)
        consider(move_kind::cr_forward, 4 + (col > 1 ? digits(col) : 0));
    return best;
}

void append_number(std::string& out, int n)
{
    char buf[12];
    int len = 0;
    do {
        // Digits come lowest first, so the buffer fills from its end; the do loop still writes one
        // digit for 0.
        buf[sizeof buf - 1 - size_t(len++)] = char('0' + n % 10);
        n /= 10;
    } while (n > 0 && len < 11);
    out.append(buf + sizeof buf - size_t(len), size_t(len));
}

void append_csi(std::string& out, int n, char final)
{
    out += "\033[";
    if (n > 1)
        append_number(out, n);
    out += final;
}

void render_move(render_state& st, int row, int col, std::string& out)
{
    move_kind kind;
    move_cost(st.row, st.col, row, col, kind);
    switch (kind) {
    case move_kind::none:
        break;
    case move_kind::cr:
        out += '\r';
        break;
    case move_kind::forward:
        append_csi(out, col - st.col, 'C');
        break;
    case move_kind::back:
        append_csi(out, st.col - col, 'D');
        break;
    case move_kind::backspaces:
        out.append(size_t(st.col - col), '\b');
        break;
    case move_kind::column:
        append_csi(out, col + 1, 'G');
        break;
    case move_kind::cr_forward:
        out += '\r';
        append_csi(out, col, 'C');
        break;
    case move_kind::absolute:
        out += "\033[";
        append_number(out, row + 1);
        if (col > 0) {
            out += ';';
            append_number(out, col + 1);
        }
        out += 'H';
        break;
    }
    // Recorded only after the switch, because the steps above are measured from the old st.col.
    st.row = row;
    st.col = col;
}

}  // namespace terminal
