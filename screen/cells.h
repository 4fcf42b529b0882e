// Cell operations of the kit: reading and writing characters and attributes,
// rectangles, scrolling. All positions are clamped to the screen.
#pragma once
#include <cstdint>

#include "pc/machine.h"

namespace screen {

constexpr int rect_pairs = 0x02;  // write_rect/save_rect: text is char/attr pairs

// Text modes (0-3 and 7): the operations marked "text modes only" write video
// memory directly and do nothing in the others.
bool text_mode(const pc::video& v);

// The character under the cursor, and its colours.
int read_char_attr(pc::machine& m, int& foreground, int& background);
// Writes the character count times from the cursor on; the cursor stays.
int put_char_attr(pc::machine& m, int foreground, int background, int ch, int count);
// count blanks from (row, col), attributes kept.
int blank_run(pc::machine& m, int row, int col, int count);
// Every cell of the current page a blank in 07h; the cursor stays.
void clear_screen(pc::machine& m);
// Writes exactly rows x columns characters of text into the rectangle, row
// after row; foreground and background -1 keep the attributes; flags 02h: the
// text is character/attribute pairs. Returns cells written.
int write_rect(pc::machine& m, int top, int left, int bottom, int right, const void* text, int skip,
               int foreground, int background, int flags);
// Copies the rectangle into buffer (characters, or pairs with flags 02h);
// returns cells copied.
int save_rect(pc::machine& m, int top, int left, int bottom, int right, void* buffer, int skip,
              int flags);
// Sets the attribute of every cell in the rectangle; returns cells painted.
int paint_rect(pc::machine& m, int top, int left, int bottom, int right, int foreground,
               int background);
// Scrolls up (direction 0) or down by count rows; count 0 or more than the
// height blanks the rectangle. Returns the count used.
int scroll_rows(pc::machine& m, int count, int attr, int top, int left, int bottom, int right,
                int direction);
// Shifts the cells sideways by count columns; direction 1 to the left, blanks
// of attr entering at the right (direction 0: to the right). Count 0 or more
// than the width blanks the rectangle. Returns the count used.
int scroll_columns(pc::machine& m, int count, int attr, int top, int left, int bottom, int right,
                   int direction);

}  // namespace screen
