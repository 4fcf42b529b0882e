// Windows: off-screen buffers of cells shown over a saved background with a
// border and titles, written into by cursor, and taken off restoring what
// they covered, in any order.
#pragma once
#include <cstdint>

#include "pc/machine.h"

namespace screen {

// Border record of show_window.
struct border_record {
    uint16_t flags = 0;  // bits 0-4: 0 none, 1-16 draw_box style + 1, 31 custom character;
                         // 20h/40h/80h top title left/centre/right, 100h/200h/400h bottom
    uint8_t attribute = 0x07;
    uint8_t ch = ' ';
    const char* top_title = nullptr;
    const char* bottom_title = nullptr;
    uint8_t top_title_attr = 0x07;
    uint8_t bottom_title_attr = 0x07;
};

constexpr uint16_t border_custom = 31;
constexpr uint16_t title_top_left = 0x20, title_top_centre = 0x40, title_top_right = 0x80;
constexpr uint16_t title_bottom_left = 0x100, title_bottom_centre = 0x200,
                   title_bottom_right = 0x400;

// Location record of show_window.
struct location_record {
    int display = 1;  // 1 colour, 0 monochrome adapter
    int page = 0;
    int row = 0;      // of the interior's top-left cell
    int col = 0;
};

struct window;

// A window of rows x columns blanks in attr, its cursor at (0, 0); nullptr
// when memory is short.
window* create_window(pc::machine& m, int rows, int columns, int attr);
// Option 6 value 1: the hardware cursor is hidden while the window is current.
window* set_window_option(pc::machine& m, window* w, int option, int value);
// Shows rows_shown x columns_shown cells of the buffer from (first_row,
// first_col), the interior's top-left at the location, saving what is beneath
// and drawing the border one cell outside. nullptr on error.
window* show_window(pc::machine& m, window* w, const location_record& where, int rows_shown,
                    int columns_shown, int first_row, int first_col, const border_record& border);
// Makes it current; the hardware cursor goes to the window's cursor.
window* select_window(pc::machine& m, window* w);
// Moves the current window's cursor; nullptr when there is none.
window* window_cursor(pc::machine& m, int row, int col);
// Formatted write (up to 1023 characters) at the current window's cursor in
// its default attribute; returns characters written.
int window_printf(pc::machine& m, const char* format, ...) __attribute__((format(printf, 2, 3)));
// Writes the text at (row, col) of the current window without control
// handling; count 0 = the whole text; colours -1 = the window's own.
int window_put(pc::machine& m, int row, int col, int count, const char* text, int foreground,
               int background, int flags);
// Teletype write at the window's cursor: 07h beeps, 08h back, 0Ah next line,
// 0Dh column 0; wraps and scrolls the window.
void window_write(pc::machine& m, window* w, const char* text, int count, int foreground,
                  int background, int flags);
// Takes the window off the screen, restoring what it covered.
window* hide_window(pc::machine& m, window* w);
// Frees the window; a shown window's image stays on the screen.
int destroy_window(pc::machine& m, window* w);

}  // namespace screen
