// The on-line help ("/?"): finds KLIV.HLP, shows the topic menu and opens the
// library screens through the kit's help view; without a help file, the
// built-in switch summary. Every way out ends the program.
#include "kliv/p_help.h"

#include <cstring>

#include "kliv/p_error.h"
#include "kliv/p_help_codes.h"
#include "kliv/settings.h"
#include "pc/dos.h"
#include "screen/kit.h"
#include "screen/library.h"
#include "screen/picture.h"

namespace kliv {

namespace {

enum colour : int {
    black = 0,
    blue = 1,
    light_green = 10,
    light_cyan = 11,
    yellow = 14,
    white = 15,
};

char help_data_folder[help_path_size] = {};

// --- the command-line summary --------------------------------------------------

constexpr int summary_col = 6;
constexpr int summary_top = 4;
constexpr int summary_head_width = 49;  // rows 4 and 5
constexpr int summary_width = 67;       // rows 6 to 22

constexpr char box_top_left = char(218), box_horizontal = char(196), box_top_right = char(191),
               box_vertical = char(179), box_tee_up = char(193), box_bottom_left = char(192),
               box_bottom_right = char(217);

// The switches, two columns between the bars of rows 7 to 21.
constexpr const char* summary_lines[] = {
    "",
    "  /A - Abort Batch file on ^C       /M - Message Output          ",
    "  /B - Coloring the Dots            /N - No Screen Output        ",
    "  /C - Setting Text Colors          /O - Specify Window Border   ",
    "  /D - Delay                        /P - Pause the Scrolling     ",
    "  /DOS - Emulate the DOS Prompt     /Q - Quite Error Messages    ",
    "  /E() - Execute a DOS Command      /S - Adding Sound            ",
    "  /F - Display File                 /T - Set TimeOut             ",
    "  /G - Set the Cycle Gap            /V - Version Information     ",
    "  /H - Wait for this Hour           /W - Enable Windows          ",
    "  /I - Ignore Environment Variable  /X - Clear and Center Prompt ",
    "  /J - Continuous \"Jingle\"          /Y - Specify the Dot Type    ",
    "  /K - Specific Key Request         /Z - Add Shadow to window    ",
    "  /L - Location of Prompt                                        ",
    "",
};

// The summary's rows 4 to 22, made once at compile time: the small title box
// whose sides run into the big box's top as two T pieces, then the big box.
constexpr int summary_rows = 3 + int(sizeof summary_lines / sizeof summary_lines[0]) + 1;

struct summary_image {
    char rows[summary_rows][summary_width];
};

constexpr summary_image make_summary()
{
    summary_image s{};
    auto fill = [&s](int row, int from, int to, char ch) {
        for (int c = from; c <= to; c++)
            s.rows[row][c] = ch;
    };
    const char title[] = "....COMMAND LINE SUMMARY....";
    fill(0, 0, 18, ' ');
    fill(0, 19, 48, box_horizontal);
    s.rows[0][19] = box_top_left;
    s.rows[0][48] = box_top_right;
    fill(1, 0, 18, ' ');
    s.rows[1][19] = s.rows[1][48] = box_vertical;
    for (int i = 0; i < 28; i++)
        s.rows[1][20 + i] = title[i];
    fill(2, 0, summary_width - 1, box_horizontal);
    s.rows[2][0] = box_top_left;
    s.rows[2][19] = s.rows[2][48] = box_tee_up;
    s.rows[2][summary_width - 1] = box_top_right;
    int row = 3;
    for (const char* text : summary_lines) {
        fill(row, 0, summary_width - 1, ' ');
        s.rows[row][0] = s.rows[row][summary_width - 1] = box_vertical;
        for (int i = 0; text[i]; i++)
            s.rows[row][1 + i] = text[i];
        row++;
    }
    fill(row, 0, summary_width - 1, box_horizontal);
    s.rows[row][0] = box_bottom_left;
    s.rows[row][summary_width - 1] = box_bottom_right;
    return s;
}

constexpr summary_image summary_picture = make_summary();

// --- the menu ------------------------------------------------------------------

struct help_topic {
    char key;
    const char* screen_name;
};
constexpr help_topic help_topics[] = {{'A', "general"}, {'B', "command"}, {'C', "system"}};
constexpr char abort_key = 'X';

struct menu_text {
    int row, col;
    const char* text;
    int foreground;
};
constexpr menu_text menu_texts[] = {
    {6, 31, "KLIV On-Line Help", yellow},
    {7, 34, "Choose Topic", white},
    {9, 30, "A...General Information", light_cyan},
    {10, 30, "B...Command Line", light_cyan},
    {11, 30, "C...System Variables", light_cyan},
    {12, 30, "X...Abort Help", light_cyan},
};

constexpr int menu_top = 5, menu_left = 20, menu_bottom = 13, menu_right = 60;
// What a small screen keeps in view: the topics and the way out.
constexpr screen::picture_area menu_keys{9, 30, 12, 52};
constexpr int menu_box_style = 6;  // double top and right side, single left and bottom
constexpr int menu_box_attr = 0x1F;
constexpr int row_after_menu = 18;
// Below the summary's frame, so the next output does not land inside it.
constexpr int row_after_summary = 23;
constexpr screen::picture_area summary_area{summary_top, summary_col, row_after_summary,
                                            summary_col + summary_width - 1};

}  // namespace

void set_help_data_folder(const char* folder)
{
    help_data_folder[0] = 0;
    if (!folder)
        return;
    std::strncpy(help_data_folder, folder, help_path_size - 1);
    help_data_folder[help_path_size - 1] = 0;
}

bool find_help_file(pc::machine& m, char* out)
{
    if (pc::dos_search_path(m, help_file_name, out, help_path_size))
        return true;
    // Then where the help is installed.
    if (help_data_folder[0] &&
        pc::dos_join_path(out, help_path_size, help_data_folder, std::strlen(help_data_folder),
                          help_file_name) &&
        m.file_exists(out))
        return true;
    out[0] = 0;
    return false;
}

void show_help(pc::machine& m)
{
    char path[help_path_size];
    if (find_help_file(m, path))
        help_menu(m, path);
    command_line_summary(m);
}

void command_line_summary(pc::machine& m)
{
    screen::clear_screen(m);
    const screen::picture_place at = screen::place_picture(
        m, summary_area, {summary_top, summary_col, summary_top, summary_col});
    for (int r = 0; r < summary_rows; r++)
        screen::picture_text(m, at, summary_top + r, summary_col, summary_picture.rows[r],
                             r < 2 ? summary_head_width : summary_width, light_green, black);

    end_help_screen(m, screen::picture_row(at, row_after_summary));
}

void help_menu(pc::machine& m, const char* path)
{
    screen::clear_screen(m);
    const screen::picture_area menu{menu_top, menu_left, menu_bottom, menu_right};
    const screen::picture_place at = screen::place_picture(m, menu, menu_keys);
    screen::picture_paint(m, at, menu, light_cyan, blue);
    screen::picture_box(m, at, menu, menu_box_style, ' ', menu_box_attr);
    for (const menu_text& t : menu_texts)
        screen::picture_text(m, at, t.row, t.col, t.text, int(std::strlen(t.text)), t.foreground,
                             blue);

    screen::library_result result;
    for (;;) {
        // An extended key comes as 0 and then its scan code; each is a key here.
        int k = pc::dos_read_char(m, true);
        if (k >= 'a' && k <= 'z')
            k -= 32;
        if (k == abort_key)
            end_help_screen(m, screen::picture_row(at, row_after_menu));  // the menu stays
        for (const help_topic& topic : help_topics) {
            if (k != topic.key)
                continue;
            if (!screen::show_library_screen(m, path, topic.screen_name, nullptr, &result, 0)) {
                // A help file that is there but cannot be shown is fatal; the
                // box shows even when /Q is on the line.
                settings.quiet_errors = 0;
                error_box(m, 3, msg_help_file);
            }
        }
    }
}

}  // namespace kliv
