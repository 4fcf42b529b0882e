// The renderer's cursor moves (render_cursor.cpp).
#pragma once
#include <string>

#include "hosts/terminal/render_state.h"

namespace terminal {

enum class move_kind { none, cr, forward, back, backspaces, column, cr_forward, absolute };

// The cheapest way from where the cursor stands (row or col -1: not known)
// to (row, col), and its bytes: a carriage return, backspaces, a step
// forward or back, a column, a return and a step, or an absolute position.
int move_cost(int from_row, int from_col, int row, int col, move_kind& kind);
// A decimal number; a CSI sequence with its count (none when 1).
void append_number(std::string& out, int n);
void append_csi(std::string& out, int n, char final);

// Moves the cursor to (row, col), recording it.
void render_move(render_state& st, int row, int col, std::string& out);

}  // namespace terminal
