// The colour help and the key-code help: screens drawn straight into the page
// with the kit's cell operations, keys read from the DOS console. Both leave
// their last screen standing and end the program through end_help_screen.
#include "kliv/p_help_codes.h"

#include <cstdio>
#include <cstring>

#include "kliv/p_error.h"
#include "kliv/settings.h"
#include "pc/dos.h"
#include "screen/kit.h"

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

// Writes the text on one row over exactly its own length.
void put_text(pc::machine& m, int row, int col, const char* text, int foreground, int background)
{
    int length = int(std::strlen(text));
    screen::write_rect(m, row, col, row, col + length - 1, text, 0, foreground, background, 0);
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

void colour_title(pc::machine& m)
{
    screen::clear_screen(m);
    put_text(m, 0, 35, "Color Help", white, black);
}

// One attribute: its label in light cyan, then the sample in the attribute
// itself, blink bit included; a three-digit label's last blank goes under it.
void colour_entry(pc::machine& m, int row, const colour_column& where, int value)
{
    char label[number_text_size];
    std::snprintf(label, sizeof label, "/C%d = ", value);
    put_text(m, row, where.label_col, label, light_cyan, black);
    put_text(m, row, where.sample_col, sample_text, value & 15, value >> 4);
}

void colour_footer(pc::machine& m)
{
    for (const footer_part& part : footer_parts)
        put_text(m, footer_row, part.col, part.text, part.foreground, black);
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
    colour_title(m);
    int row = first_list_row;
    for (int n = 0; n < last_attribute + 1; n += 3) {
        for (int i = 0; i < 3; i++)
            colour_entry(m, row, colour_columns[i], n + i);
        if (++row < page_end_row)
            continue;
        colour_footer(m);
        if (pc::dos_read_char(m, true) == key_escape)
            break;
        colour_title(m);
        row = first_list_row;
    }

    // The -1 line goes where the list stopped: under the last page, or on
    // row 20 when Escape ended it at a footer.
    screen::blank_run(m, footer_row, 20, 65);
    put_text(m, row, 5, "/C-1  = ", light_cyan, black);
    put_text(m, row, 12, sample_text, settings.current_foreground, settings.current_background);
    put_text(m, row + 1, 5, "NOTE:  -1 will use the current foreground and background attributes",
             white, black);
    put_text(m, footer_row, 31, "That's all folks!", light_green, black);
    end_help_screen(m, 23);
}

void key_code_help(pc::machine& m)
{
    screen::clear_screen(m);
    screen::set_cursor(m, 0, 0);
    int row = 0;
    for (;;) {
        // The newline of the last line may have scrolled the screen, so the
        // prompt goes wherever the cursor now stands.
        int col = 0, first = 0, last = 0;
        screen::get_cursor(m, row, col, first, last);
        put_text(m, row, 8, key_prompt, white, black);
        int k = pc::dos_read_char(m, true);
        if (k == key_return)
            break;
        pc::dos_write(m, 1, "\r");
        screen::blank_run(m, row, 0, 71);
        if (k >= 'a' && k <= 'z')
            k -= 32;
        put_text(m, row, 23, "You pressed [", light_cyan, black);
        screen::set_cursor(m, row, 36);
        screen::put_char_attr(m, white, red, k, 1);
        put_text(m, row, 37, "], the return is ", light_cyan, black);
        char number[number_text_size];
        std::snprintf(number, sizeof number, "%d", k);
        put_text(m, row, 54, number, yellow, red);
        screen::set_cursor(m, row, 57);
        pc::dos_write(m, 1, "\n");
    }
    end_help_screen(m, row + 1);
}

}  // namespace kliv
