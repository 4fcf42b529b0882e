// The colour help and the key-code help: screens drawn straight into the page
// with the kit's cell operations, keys read from the DOS console. Both leave
// their last screen standing and end the program through end_help_screen.
#include "kliv/p_help_codes.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "kliv/p_error.h"
#include "kliv/settings.h"
#include "pc/dos.h"
#include "screen/kit.h"
#include "screen/picture.h"

namespace kliv {

namespace {

enum colour : int {
    black = 0,
    red = 4,
    brown = 6,
    light_green = 10,
    light_cyan = 11,
    light_red = 12,
    yellow = 14,
    white = 15,
};

constexpr int key_escape = 27, key_return = 13;

// The /C labels and a key's number are formatted here.
constexpr int number_text_size = 18;

// Writes the text on one row of the picture over exactly its own length.
void put_text(pc::machine& m, const screen::picture_place& at, int row, int col, const char* text,
              int foreground, int background)
{
    screen::picture_text(m, at, row, col, text, int(std::strlen(text)), foreground, background);
}

// --- colour help -------------------------------------------------------------

constexpr int first_list_row = 2;
constexpr int page_end_row = 20;  // a page holds rows 2-19
constexpr int footer_row = 22;
constexpr int last_attribute = 254;  // 255 is never listed

// Where the three attributes of a row go: the label, then the sample.
struct colour_column {
    int label_col, sample_col;
};
constexpr colour_column colour_columns[] = {{5, 12}, {35, 42}, {60, 67}};

constexpr char sample_text[] = "This Color";

struct footer_part {
    int col;
    const char* text;
    int foreground;
};
constexpr footer_part footer_parts[] = {
    {20, "[", white},       {21, "ESC", yellow},       {24, "ape", brown},
    {27, "]", white},       {28, " to ", light_green}, {32, "EXIT", light_red},
    {36, ", any other key for more", light_cyan},
};

// The chart on the screen in use. Down: as drawn for 25 rows on a taller
// screen (and on one too small for any other), else a shorter page with the
// footer two rows below it, and no title under 8 rows. Across: as drawn for
// 80 columns on a wider screen; a narrower one lists as many attributes a
// row as fit, from the left, under the title and over the footer, which stay
// in its middle.
struct colour_layout {
    screen::picture_place at, centred;  // the list; the title and the footer
    int title = 0, first = first_list_row, page_end = page_end_row, footer = footer_row;
    int columns = 3;
};

colour_layout colour_rows(pc::machine& m)
{
    colour_layout l;
    l.at = screen::place_picture(m, {0, 0, footer_row + 1, screen::picture_cols - 1},
                                 {footer_row, 0, footer_row, 0});
    const int rows = l.at.rows, cols = l.at.cols;
    if (rows < screen::picture_rows && rows >= 4) {
        l.at.row = 0;
        l.footer = rows >= 8 ? rows - 3 : rows - 1;
        l.page_end = l.footer - 2;
        if (rows < 8)
            l.title = -1, l.first = 0;
    }
    l.centred = l.at;
    if (cols < screen::picture_cols) {
        l.at.col = 0;
        // The footer's start, "[ESCape] to EXIT", stays in view.
        l.centred.col = std::max((cols - screen::picture_cols) / 2, -footer_parts[0].col);
        l.columns = 1;
        while (l.columns < 3 && colour_columns[l.columns].sample_col + 10 <= cols)
            l.columns++;
    }
    return l;
}

void colour_title(pc::machine& m, const colour_layout& l)
{
    screen::clear_screen(m);
    put_text(m, l.centred, l.title, 35, "Color Help", white, black);
}

// One attribute: its label in light cyan, then the sample in the attribute
// itself, blink bit included; a three-digit label's last blank goes under it.
void colour_entry(pc::machine& m, const screen::picture_place& at, int row,
                  const colour_column& where, int value)
{
    char label[number_text_size];
    std::snprintf(label, sizeof label, "/C%d = ", value);
    put_text(m, at, row, where.label_col, label, light_cyan, black);
    put_text(m, at, row, where.sample_col, sample_text, value & 15, value >> 4);
}

void colour_footer(pc::machine& m, const colour_layout& l)
{
    for (const footer_part& part : footer_parts)
        put_text(m, l.centred, l.footer, part.col, part.text, part.foreground, black);
}

// --- key-code help -----------------------------------------------------------

constexpr char key_prompt[] = "Press the key, I will tell you the return code (Return to exit)";

}  // namespace

void end_help_screen(pc::machine& m, int row)
{
    screen::set_cursor_shape(m, values.cursor_hidden, values.cursor_first_line,
                             values.cursor_last_line, 0);
    screen::set_cursor(m, row, 0);
    end_program(m, 0);
}

void color_help(pc::machine& m)
{
    const colour_layout l = colour_rows(m);
    colour_title(m, l);
    int row = l.first;
    for (int n = 0; n < last_attribute + 1; n += l.columns) {
        for (int i = 0; i < l.columns && n + i <= last_attribute; i++)
            colour_entry(m, l.at, row, colour_columns[i], n + i);
        if (++row < l.page_end)
            continue;
        colour_footer(m, l);
        if (pc::dos_read_char(m, true) == key_escape)
            break;
        colour_title(m, l);
        row = l.first;
    }

    // The -1 line goes where the list stopped: under the last page, or on
    // the page's end row when Escape ended it at a footer.
    put_text(m, l.centred, l.footer, 20, "                                                                 ",
             -1, -1);
    put_text(m, l.at, row, 5, "/C-1  = ", light_cyan, black);
    put_text(m, l.at, row, 12, sample_text, settings.current_foreground,
             settings.current_background);
    put_text(m, l.at, row + 1, 5,
             "NOTE:  -1 will use the current foreground and background attributes", white, black);
    put_text(m, l.centred, l.footer, 31, "That's all folks!", light_green, black);
    end_help_screen(m, screen::picture_row(l.at, l.footer + 1));
}

void key_code_help(pc::machine& m)
{
    screen::clear_screen(m);
    screen::set_cursor(m, 0, 0);
    // Across, the lines sit as on an 80-column screen: in the middle of a
    // wider one; on a narrower one the prompt with "(Return to exit)" in
    // view, and the answer in the middle.
    screen::picture_place at = screen::place_picture(m, {0, 8, 0, 70}, {0, 8, 0, 70});
    screen::picture_place answer = screen::place_picture(m, {0, 23, 0, 56}, {0, 23, 0, 56});
    int row = 0;
    for (;;) {
        // The newline of the last line may have scrolled the screen, so the
        // prompt goes wherever the cursor now stands.
        int col = 0, first = 0, last = 0;
        screen::get_cursor(m, row, col, first, last);
        at.row = row;
        put_text(m, at, 0, 8, key_prompt, white, black);
        int k = pc::dos_read_char(m, true);
        if (k == key_return)
            break;
        pc::dos_write(m, 1, "\r");
        const int from = screen::picture_col(at, 0);
        screen::blank_run(m, row, from, at.cols - from < 71 ? at.cols - from : 71);
        if (k >= 'a' && k <= 'z')
            k -= 32;
        answer.row = row;
        put_text(m, answer, 0, 23, "You pressed [", light_cyan, black);
        const char key = char(k);
        screen::picture_text(m, answer, 0, 36, &key, 1, white, red);
        put_text(m, answer, 0, 37, "], the return is ", light_cyan, black);
        char number[number_text_size];
        std::snprintf(number, sizeof number, "%d", k);
        put_text(m, answer, 0, 54, number, yellow, red);
        screen::set_cursor(m, row, screen::picture_col(answer, 57));
        pc::dos_write(m, 1, "\n");
    }
    end_help_screen(m, row + 1);
}

}  // namespace kliv
