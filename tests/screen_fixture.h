// Helpers of the screen kit tests: virtual PCs with a screen of recognisable
// cells, and the screen read back as text lines or raw cells.
#pragma once
#include <string>
#include <vector>

#include "hosts/virtual/virtual_pc.h"

namespace screen_test {

// Letters and digits in reading order, so every cell of a small screen can be
// told apart (and a wrong restore shows where it went wrong).
inline char pattern_char(int index)
{
    static const char set[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    return set[index % 62];
}

inline vpc::config patterned(int rows, int cols)
{
    vpc::config c;
    c.rows = rows;
    c.cols = cols;
    c.cursor_row = 0;
    c.cursor_col = 0;
    for (int i = 0; i < rows * cols; i++)
        c.initial.push_back(pc::cell{uint8_t(pattern_char(i)), uint8_t(0x10 + i % 0x60)});
    return c;
}

inline vpc::config blank(int rows, int cols)
{
    vpc::config c;
    c.rows = rows;
    c.cols = cols;
    c.cursor_row = 0;
    c.cursor_col = 0;
    return c;
}

// The cells of one page.
inline std::vector<pc::cell> page_cells(vpc::virtual_pc& m, int page = 0)
{
    const pc::video& v = m.vid();
    const pc::cell* p = pc::video_page(v, page);
    return std::vector<pc::cell>(p, p + size_t(v.rows) * size_t(v.cols));
}

// The same characters in the same attributes, cell for cell.
inline bool same_cells(const std::vector<pc::cell>& a, const std::vector<pc::cell>& b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); i++)
        if (a[i].ch != b[i].ch || a[i].attr != b[i].attr)
            return false;
    return true;
}

// Attributes of a row from column `from`, `count` cells, as two hex digits each.
inline std::string attrs(vpc::virtual_pc& m, int row, int from, int count)
{
    static const char hex[] = "0123456789abcdef";
    std::string s;
    for (int c = from; c < from + count; c++) {
        uint8_t a = pc::video_at(m.vid(), m.vid().active_page, row, c).attr;
        s += hex[a >> 4];
        s += hex[a & 15];
    }
    return s;
}

}  // namespace screen_test
