// The version screen: five kit windows drawn one after the other and released
// at once, so that only their images stay; later windows cover earlier ones.
// The palette follows the video mode and the adapter; window 2 keeps its own.
#include "kliv/version.h"

#include <algorithm>
#include <cstring>

#include "kliv/p_help_codes.h"
#include "pc/dos.h"
#include "screen/kit.h"
#include "screen/picture.h"

namespace kliv {

namespace {

// The kit has no error number of its own for a window it could not show,
// so the two ways it fails are told apart here.
constexpr int window_no_memory = 1;  // create_window found no room
constexpr int window_refused = 2;    // show_window would not show it

constexpr uint16_t border_none = 0;
constexpr uint16_t border_double = 16;  // box style 15: double lines on all four sides

struct palette {
    uint16_t border;
    uint8_t window_1, window_3, window_4, window_5;
};
constexpr palette colour_palette{border_none, 0x3F, 0x1F, 0x2E, 0x5F};
constexpr palette mono_palette{border_double, 0x0F, 0x0F, 0x0F, 0x0F};

constexpr uint8_t window_2_attr = 0x0B;
constexpr uint8_t window_2_border_attr = 0x0C;

// Modes without colour: the black-and-white text and graphics modes and the
// monochrome ones.
bool mono_mode(int mode)
{
    return mode == 0 || mode == 2 || mode == 5 || mode == 6 || mode == 7 || mode == 15;
}

// A line placed with the window's cursor and written in its attribute.
struct window_line {
    int row, col;
    const char* text;
};

// A line written at its place in its own foreground, on black.
struct coloured_line {
    int row, col;
    const char* text;
    int foreground;
};

constexpr char author_credit[] = "Coded by Aldo Brenck";  // 20 characters

constexpr coloured_line board_lines[] = {
    {0, 7, "THE", 15},
    {0, 11, "VORNACH", 14},
    {0, 19, "BBS", 15},
    {1, 8, "(555) 555-0148", 11},  // 14 characters
    {2, 4, "300/1200/2400/9600", 10},
    {2, 23, "HST", 9},
};

constexpr window_line feature_lines[] = {
    {1, 18, "The DOS Pause Replacement"},
    {2, 21, "With so much more"},
    {4, 12, "COLOR"},
    {4, 36, "CONTROL-C CATCHING"},
    {5, 12, "SOUND"},
    {5, 34, "USER DEFINED LOCATIONS"},
    {6, 11, "WINDOWS"},
    {6, 39, "MESSAGE MODE"},
    {7, 11, "TIMEOUTS"},
    {7, 32, "USER DEFINED WINDOW BORDER"},
    {8, 8, "SPECIFIC KEYS"},
    {8, 36, "BACKGROUND JINGLE"},
    {9, 7, "SYSTEM VARIABLES"},
    {9, 36, "    SHADOWS"},
    {10, 5, "ENVIRONMENT VARIABLE"},
};

constexpr window_line slogan_lines[] = {
    {0, 12, "PLUS..."},
    {1, 8, "A custom prompt"},
    {2, 1, "that scrolls across the screen"},
    {4, 2, "THE ULTIMATE PAUSE COMMAND!"},
};

constexpr window_line credit_lines[] = {
    {0, 7, "Copyright 1990-91"},  // 17 characters
    {1, 14, "by"},
    {2, 3, "Vornach Software Works Inc."},
    {3, 1, "4127 Larkspur Ridge Rd, Ste 9"},
    {4, 6, "Harwell Falls, MN 55999"},
};

struct version_window {
    int rows, cols, row, col;
};
constexpr version_window title_window{8, 30, 1, 6};
constexpr version_window board_window{3, 30, 2, 45};
constexpr version_window feature_window{13, 60, 6, 9};
constexpr version_window slogan_window{5, 33, 18, 40};
constexpr version_window credit_window{5, 32, 18, 2};

// Where the windows go: the active page of the display found at start, and
// the screen's place for the picture.
struct display {
    int colour_adapter, page;
    screen::picture_place at;
};

// The windows span rows 1-22 and columns 2-75, a border round each on a
// monochrome display; a small screen shows their middle.
screen::picture_place version_place(pc::machine& m)
{
    return screen::place_picture(m, {0, 1, 23, 76}, {12, 40, 12, 40});
}

// Creates the window, shows it with its border and makes it current. The
// window, or none; error says which step failed (0: none did, the window
// lies off the screen).
screen::window* open_window(pc::machine& m, const display& d, const version_window& place,
                            uint8_t attr, uint16_t border, uint8_t border_attr, int& error)
{
    // Of a window the screen cuts, the part on it shows; its border is drawn
    // one cell outside that part, where the cut puts it off the screen.
    const int row = d.at.row + place.row, col = d.at.col + place.col;
    const int top = row < 0 ? -row : 0, left = col < 0 ? -col : 0;
    const int rows = std::min(place.rows, d.at.rows - row) - top;
    const int cols = std::min(place.cols, d.at.cols - col) - left;
    error = 0;
    if (rows < 1 || cols < 1)
        return nullptr;
    screen::window* w = screen::create_window(m, place.rows, place.cols, attr);
    if (!w) {
        error = window_no_memory;
        return nullptr;
    }
    screen::location_record where{d.colour_adapter, d.page, row + top, col + left};
    screen::border_record frame;
    frame.flags = border;
    frame.attribute = border_attr;
    if (!screen::show_window(m, w, where, rows, cols, top, left, frame)) {
        error = window_refused;
        screen::destroy_window(m, w);
        return nullptr;
    }
    screen::select_window(m, w);
    return w;
}

void report_failure(pc::machine& m, int error)
{
    if (error)
        pc::dos_printf(m, 1, "Error %d while creating window\n", error);
}

// Lines in the window's own attribute, each at its place.
struct window_lines {
    const window_line* first;
    int count;
    template <size_t n>
    constexpr window_lines(const window_line (&lines)[n]) : first(lines), count(int(n))
    {
    }
};

void write_lines(pc::machine& m, window_lines lines)
{
    for (int i = 0; i < lines.count; i++) {
        screen::window_cursor(m, lines.first[i].row, lines.first[i].col);
        screen::window_printf(m, "%s", lines.first[i].text);
    }
}

// A window in the palette's colours with its lines; false when it could not
// be shown, error saying why.
bool draw_window(pc::machine& m, const display& d, const version_window& place, uint8_t attr,
                 uint16_t border, window_lines lines, int& error)
{
    screen::window* w = open_window(m, d, place, attr, border, attr, error);
    if (!w)
        return false;
    write_lines(m, lines);
    screen::destroy_window(m, w);
    return true;
}

}  // namespace

void show_version(pc::machine& m, char* revision)
{
    int mode = 0, columns = 0, page = 0;
    const int colour_adapter = screen::get_video_mode(m, mode, columns, page);
    screen::clear_screen(m);
    const palette& p = (mono_mode(mode) || !colour_adapter) ? mono_palette : colour_palette;
    const display d{colour_adapter, page, version_place(m)};

    // " Revision:   0.3.0  ": the keyword's markers go, whatever they are.
    const int length = int(std::strlen(revision));
    if (length > 0) {
        revision[0] = ' ';
        revision[length - 1] = 0;
    }
    const window_line title_lines[] = {
        {1, 11, "K L I V"},
        {2, 15 - (length > 0 ? length - 1 : 0) / 2, revision},
        {3, 5, author_credit},
    };

    int error = 0;
    if (!draw_window(m, d, title_window, p.window_1, p.border, title_lines, error))
        report_failure(m, error);

    screen::window* w =
        open_window(m, d, board_window, window_2_attr, border_double, window_2_border_attr, error);
    if (w) {
        for (const coloured_line& line : board_lines)
            screen::window_put(m, line.row, line.col, 0, line.text, line.foreground, 0, 0);
        screen::destroy_window(m, w);
    } else {
        report_failure(m, error);
    }

    // The other windows are not checked: one that cannot be shown is left out.
    draw_window(m, d, feature_window, p.window_3, p.border, feature_lines, error);
    draw_window(m, d, slogan_window, p.window_4, p.border, slogan_lines, error);
    draw_window(m, d, credit_window, p.window_5, p.border, credit_lines, error);
}

void version_screen(pc::machine& m)
{
    char revision[sizeof revision_keyword];
    std::memcpy(revision, revision_keyword, sizeof revision);
    show_version(m, revision);
    end_help_screen(m, screen::picture_row(version_place(m), 23));
}

}  // namespace kliv
