// What the version screen must look like, drawn from its layout: five windows
// at their places, each over the ones before, a double frame one cell outside
// where the palette has one, and the lines of each window at their places.
// The maker's own lines (credit, telephone number, the credits of window 5)
// are wildcards here: any characters, in the window's colours. The golden
// files pin them exactly; tests check their places and lengths.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "pc/video.h"

namespace version_golden {

constexpr int rows = 25, cols = 80;

// A cell whose character the layout leaves to the maker's texts.
constexpr uint8_t any_char = 0;

struct line {
    int row, col;       // inside the window
    const char* text;   // nullptr: a maker's line of `length` characters (or to_row_end)
    int length;
    int attr;           // -1: the window's own
};

struct window {
    int rows, cols, row, col;  // interior size and top-left cell on the screen
    uint8_t attr;
    bool framed;
    uint8_t frame_attr;
    std::vector<line> lines;
};

struct palette {
    bool framed;
    uint8_t window_1, window_3, window_4, window_5;
};
constexpr palette colour{false, 0x3F, 0x1F, 0x2E, 0x5F};
constexpr palette mono{true, 0x0F, 0x0F, 0x0F, 0x0F};

// The rest of a window's row from col is the maker's (length unknown).
constexpr int to_row_end = -1;

// The revision line points into revision_shown, which must outlive the result.
inline std::vector<window> windows(const palette& p, const std::string& revision_shown)
{
    const int revision_col = 15 - int(revision_shown.size()) / 2;
    return {
        {8, 30, 1, 6, p.window_1, p.framed, p.window_1,
         {{1, 11, "K L I V", 0, -1}, {2, revision_col, revision_shown.c_str(), 0, -1}, {3, 5, nullptr, 20, -1}}},
        {3, 30, 2, 45, 0x0B, true, 0x0C,
         {{0, 7, "THE", 0, 0x0F},
          {0, 11, "VORNACH", 0, 0x0E},
          {0, 19, "BBS", 0, 0x0F},
          {1, 8, nullptr, 14, 0x0B},
          {2, 4, "300/1200/2400/9600", 0, 0x0A},
          {2, 23, "HST", 0, 0x09}}},
        {13, 60, 6, 9, p.window_3, p.framed, p.window_3,
         {{1, 18, "The DOS Pause Replacement", 0, -1},
          {2, 21, "With so much more", 0, -1},
          {4, 12, "COLOR", 0, -1},
          {4, 36, "CONTROL-C CATCHING", 0, -1},
          {5, 12, "SOUND", 0, -1},
          {5, 34, "USER DEFINED LOCATIONS", 0, -1},
          {6, 11, "WINDOWS", 0, -1},
          {6, 39, "MESSAGE MODE", 0, -1},
          {7, 11, "TIMEOUTS", 0, -1},
          {7, 32, "USER DEFINED WINDOW BORDER", 0, -1},
          {8, 8, "SPECIFIC KEYS", 0, -1},
          {8, 36, "BACKGROUND JINGLE", 0, -1},
          {9, 7, "SYSTEM VARIABLES", 0, -1},
          {9, 36, "    SHADOWS", 0, -1},
          {10, 5, "ENVIRONMENT VARIABLE", 0, -1}}},
        {5, 33, 18, 40, p.window_4, p.framed, p.window_4,
         {{0, 12, "PLUS...", 0, -1},
          {1, 8, "A custom prompt", 0, -1},
          {2, 1, "that scrolls across the screen", 0, -1},
          {4, 2, "THE ULTIMATE PAUSE COMMAND!", 0, -1}}},
        {5, 32, 18, 2, p.window_5, p.framed, p.window_5,
         {{0, 7, nullptr, 17, -1},
          {1, 14, "by", 0, -1},
          {2, 3, nullptr, to_row_end, -1},
          {3, 1, nullptr, to_row_end, -1},
          {4, 6, nullptr, to_row_end, -1}}},
    };
}

// The whole screen: every cell's character (any_char in a maker's line) and attribute.
inline std::vector<pc::cell> expected_screen(const palette& p, const std::string& revision_shown)
{
    std::vector<pc::cell> s(size_t(rows) * size_t(cols), pc::blank_cell);
    auto put = [&](int r, int c, uint8_t ch, uint8_t attr) {
        if (r >= 0 && r < rows && c >= 0 && c < cols)
            s[size_t(r) * size_t(cols) + size_t(c)] = pc::cell{ch, attr};
    };
    for (const window& w : windows(p, revision_shown)) {
        if (w.framed) {
            const int top = w.row - 1, left = w.col - 1;
            const int bottom = w.row + w.rows, right = w.col + w.cols;
            for (int c = left + 1; c < right; c++) {
                put(top, c, 0xCD, w.frame_attr);
                put(bottom, c, 0xCD, w.frame_attr);
            }
            for (int r = top + 1; r < bottom; r++) {
                put(r, left, 0xBA, w.frame_attr);
                put(r, right, 0xBA, w.frame_attr);
            }
            put(top, left, 0xC9, w.frame_attr);
            put(top, right, 0xBB, w.frame_attr);
            put(bottom, left, 0xC8, w.frame_attr);
            put(bottom, right, 0xBC, w.frame_attr);
        }
        for (int r = 0; r < w.rows; r++)
            for (int c = 0; c < w.cols; c++)
                put(w.row + r, w.col + c, ' ', w.attr);
        for (const line& l : w.lines) {
            const uint8_t attr = l.attr < 0 ? w.attr : uint8_t(l.attr);
            const std::string text = l.text ? l.text : "";
            const int length = l.text                   ? int(text.size())
                               : l.length == to_row_end ? w.cols - l.col
                                                        : l.length;
            for (int i = 0; i < length; i++)
                put(w.row + l.row, w.col + l.col + i,
                    i < int(text.size()) ? uint8_t(text[size_t(i)]) : any_char, attr);
        }
    }
    return s;
}

}  // namespace version_golden
