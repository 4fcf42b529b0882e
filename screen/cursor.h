// Cursor and video-mode operations of the kit (BIOS int 10h as the programs
// use it). They change only the machine's video model.
#pragma once
#include "pc/machine.h"

namespace screen {

// Moves the cursor of the current page, clamping both values to the screen;
// returns row * 256 + column after clamping.
int set_cursor(pc::machine& m, int row, int col);
// Reads the cursor of the current page; returns 1 when it is hidden, else 0.
int get_cursor(pc::machine& m, int& row, int& col, int& first_line, int& last_line);
// hidden 1 makes the cursor invisible; scale 1 maps lines of a 0-13 scale to
// the cell height, scale 0 takes them as given. Returns hidden.
int set_cursor_shape(pc::machine& m, int hidden, int first_line, int last_line, int scale);
// Mode (bit 7 cleared), columns and active page; returns 1 colour adapter, 0 mono.
int get_video_mode(pc::machine& m, int& mode, int& columns, int& page);
// mode -1 keeps the current mode; rows 25, 30, 43, 50, 60. 0, or -1 when not supported.
int set_video_mode(pc::machine& m, int mode, int rows);
// Makes the page the displayed one (clamped to the mode's pages); returns it.
int select_display_page(pc::machine& m, int page);
// Number of text rows.
int screen_rows(pc::machine& m);

}  // namespace screen
