// The help library writer: turns screen sources (text with colour marks and a
// few head lines describing the pop-up window) into a screen library file.
// The reader and the format's constants are in screen/library.h.
//
// A source is a head of "keyword values" lines, then the line "body", then one
// line per image row:
//
//   # comment (head only)
//   name         GENERAL             name of the screen (stored as written)
//   description  What it is about    kept in the directory, not shown
//   view         3 4 21 77           top left bottom right: 1-based screen cells
//   start        1 1                 first image row and column shown (default 1 1)
//   width        74                  image columns; the body lines give the rows
//   colour       7 1                 foreground background of the text and blanks
//   border       15 15 1             box style 0-15, "none" or "char X"; colours
//   title        bottom-centre 14 1 "text"   or "none" (the default)
//   style        h 14 1              {h} in the body switches to yellow on blue
//   body
//
// In the body "{x}" switches to style x, "{}" back to the text colour, "{{" is
// a "{"; every line starts in the text colour. Text is UTF-8, mapped to code
// page 437; a line wider than the image is an error, a shorter one is padded.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "pc/video.h"

namespace hlp {

// One screen as the library stores it; coordinates 1-based as in the file.
struct screen_source {
    std::string name;
    std::string description;
    int top = 1, left = 1, bottom = 1, right = 1;
    int first_row = 1, first_col = 1;
    int fg = 7, bg = 0;  // of the blank cells
    int border = 0, border_fg = 7, border_bg = 0;
    int title_position = 255, title_fg = 7, title_bg = 0;
    std::string title;  // code page 437
    int rows = 0, cols = 0;
    std::vector<pc::cell> cells;  // rows * cols, row after row
};

// Packs the cells: the two markers, the unpacked size, the token stream.
// Markers are bytes no cell shows where there are such; a cell whose
// character equals a marker is written as a run of one. Trailing cells equal
// to blank are left out, since the reader starts from blanks.
std::vector<uint8_t> pack_image(const std::vector<pc::cell>& cells, pc::cell blank);

// The library file of the screens, in the given order; false (and why) when a
// screen does not fit the format's fields.
bool write_library(const std::vector<screen_source>& screens, std::vector<uint8_t>& out,
                   std::string& error);

// The screen every view must fit on (1-based bottom row and right column).
constexpr int smallest_screen_rows = 25, smallest_screen_cols = 80;

// Parses one source text; false with "line N: why" (or "NAME: why" for the
// view) on an error.
bool parse_source(const std::string& text, screen_source& out, std::string& error);

}  // namespace hlp
