// Pictures drawn for the PC's 25 x 80 screen, on a screen of any size: where
// one goes, and writes that move its cells there and leave out what falls off
// the screen (the kit's own operations clamp to the screen, which would pile
// the cut-off part onto the edge). On a 25 x 80 screen every picture lands
// exactly where it was drawn.
#pragma once
#include "pc/machine.h"

namespace screen {

constexpr int picture_rows = 25, picture_cols = 80;

// A span of rows or columns of the picture, first to last.
struct picture_area {
    int top, left, bottom, right;
};

// Where the picture's cell (0, 0) lands on the screen (either may be
// negative), and the screen's size.
struct picture_place {
    int row = 0, col = 0;
    int rows = picture_rows, cols = picture_cols;
};

// Per axis: a larger screen shows the whole 25 x 80 picture centred; a smaller
// one shows `used` (the part the picture draws on) centred, cut on both sides
// when it is larger, and then moved as little as it takes to keep `keep` (the
// way out: the key to press) in view, its end when it is longer than the screen.
picture_place place_picture(pc::machine& m, const picture_area& used, const picture_area& keep);

// The screen row of a picture row, kept on the screen (for the cursor).
int picture_row(const picture_place& p, int row);
// The screen column of a picture column, kept on the screen.
int picture_col(const picture_place& p, int col);

// The text on one picture row from col on, in the colours; what lies off the
// screen is left out. flags as write_rect's (rect_pairs: char/attr pairs).
void picture_text(pc::machine& m, const picture_place& p, int row, int col, const void* text,
                  int length, int foreground, int background, int flags = 0);
// paint_rect over the part of the picture's rectangle on the screen.
void picture_paint(pc::machine& m, const picture_place& p, const picture_area& a, int foreground,
                   int background);
// A frame of the picture (box styles as draw_box), its off-screen cells left out.
void picture_box(pc::machine& m, const picture_place& p, const picture_area& a, int style, int ch,
                 int attr);

}  // namespace screen
