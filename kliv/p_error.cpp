// The fatal error box (yellow on red, one key, exit 201) and the Ctrl-Break
// handler (the farewell box, a beep, exit 200 or the break handed on). Both
// rely only on the screen state that init_settings recorded at start.
#include "kliv/p_error.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "kliv/parser_keys.h"
#include "kliv/settings.h"
#include "kliv/warnings.h"
#include "pc/dos.h"
#include "screen/kit.h"

namespace kliv {

namespace {

// The table's row length, and also the upper limit that error_box puts on its line count.
constexpr int fatal_message_lines = 3;
// The row order is that of the fatal_message values in p_error.h, which serve as indexes:
// msg_help_file is 8, the KLIV.HLP row. A new message needs its row and its value at the same
// place. Each row fills all three strings, since error_box measures them with strlen and a missing
// one would be null.
constexpr const char* fatal_messages[][fatal_message_lines] = {
    {"The /E() switch requires both the beginning",
     "and ending parenthesis.  The beginning parenthesis",
     "is missing.  See ZIVARUR.COM for more information."},
    {"An empty EXEC command was found using the /E() switch.",
     "This switch requires a DOS Command in the",
     "parentheses.  See ZIVARUR.COM for more information."},
    {"The /E() switch requires both the beginning",
     "and ending parenthesis.  The ending parenthesis",
     "is missing.  See ZIVARUR.COM for more information."},
    {"Memory Error", "I cannot allocate the System Variable Buffer.", "Program Terminated"},
    {"Memory Error", "I cannot allocate the Temporary Buffer.", "Program Terminated"},
    {"Memory Error", "I cannot allocate the Hold Buffer.", "Program Terminated"},
    {"Memory Error", "I cannot allocate the Key Buffer.", "Program Terminated"},
    {"Memory Error", "I cannot allocate the Run Buffer.", "Program Terminated"},
    {"Error loading KLIV.HLP", "Confirm that KLIV.HLP is either in the current",
     "directory in in your PATH."},
    {"Memory Error", "I cannot allocate the Screen Buffer.", "Program Terminated"},
};
constexpr int fatal_message_count = int(sizeof fatal_messages / sizeof fatal_messages[0]);

// Text attributes with the background in the high digit and the foreground in the low one: 4Eh is
// yellow (14) on red (4), 4Fh bright white on red.
constexpr int error_interior = 0x4E, error_frame = 0x4F;
constexpr int break_interior = 0x1F, break_frame = 0x1E;
constexpr uint16_t double_all_round = 16;  // draw_box style 15 + 1
constexpr int hide_cursor_option = 6;
// The longer farewell line has 32 characters and starts at column 2, which leaves two columns free
// on its right: 2 + 32 + 2 = 36.
constexpr int break_box_rows = 2, break_box_columns = 36;

// The box descriptions and the box now shown.
screen::border_record box_border;
screen::location_record box_location;
// Null whenever no box is up, also when create_window had no memory; the code below tests it
// before each use of the box.
screen::window* shown_box = nullptr;

// The shape comes from the values recorded at the start, while the place is the caller's choice:
// error_box returns to the recorded position, break_handler goes below its box.
void restore_cursor(pc::machine& m, int row, int col)
{
    screen::set_cursor_shape(m, values.cursor_hidden, values.cursor_first_line,
                             values.cursor_last_line, 0);
    screen::set_cursor(m, row, col);
}

}  // namespace

namespace {

// --print: the answer as a line of its own on standard output, once, for
// every ending (an empty line for one that is no key of the list); a key of
// the list answers with exit code 0, so a script under "set -e" goes on. An
// answer that cannot be written ends with an exit code of its own, and a
// line on standard error says so.
int print_answer(pc::machine& m, int code)
{
    if (!settings.print_answer)
        return code;
    settings.print_answer = 0;  // once
    char line[8] = "\n";
    if (settings.key_list_given && code >= 33 && code <= 126) {
        line[0] = char(code);
        line[1] = '\n';
        line[2] = 0;
    } else if (settings.key_list_given && code >= 151 && code <= 162) {
        std::snprintf(line, sizeof line, "F%d\n", code - 150);
    } else if (const char* name = settings.key_list_given ? named_key_name(code) : nullptr) {
        std::snprintf(line, sizeof line, "%s\n", name);
    }
    if (line[0] != '\n')
        code = 0;
    if (!m.script_write(1, line, std::strlen(line))) {
        static constexpr char lost[] = "kliv: the answer could not be written to standard output\n";
        m.script_write(2, lost, sizeof lost - 1);
        code = answer_not_written;
    }
    return code;
}

}  // namespace

void end_program(pc::machine& m, int code)
{
    // A warning leaves nothing behind: the script's next output finds the
    // screen as it was under the line.
    take_back_warnings(m);
    code = print_answer(m, code);
    m.exit(code);
    std::abort();  // the machine's exit does not come back
}

void error_box(pc::machine& m, int line_count, int message_index)
{
    if (!settings.quiet_errors) {
        if (message_index < 0 || message_index >= fatal_message_count)
            message_index = fatal_message_count - 1;
        if (line_count < 0)
            line_count = 0;
        if (line_count > fatal_message_lines)
            line_count = fatal_message_lines;
        const char* const* lines = fatal_messages[message_index];
        if (!m.screen_seen()) {
            // Nobody sees the box: the script gets its lines as one line on
            // standard error.
            char text[256] = "kliv:";
            for (int i = 0; i < line_count; ++i) {
                size_t have = std::strlen(text);
                std::snprintf(text + have, sizeof text - have, " %s", lines[i]);
            }
            size_t have = std::strlen(text);
            std::snprintf(text + have, sizeof text - have, "\n");
            m.script_write(2, text, std::strlen(text));
        }
        int width = 0;
        for (int i = 0; i < line_count; ++i)
            if (int(std::strlen(lines[i])) > width)
                width = int(std::strlen(lines[i]));
        int columns = width + 4;

        // With memory too short for the box, nothing shows but the key is
        // still awaited.
        shown_box = screen::create_window(m, line_count, columns, error_interior);
        if (shown_box) {
            screen::set_window_option(m, shown_box, hide_cursor_option, 1);
            box_border = screen::border_record{};
            box_border.flags = double_all_round | screen::title_bottom_centre;
            box_border.attribute = error_frame;
            box_border.bottom_title = "\xB5 press any key \xC6";
            box_border.bottom_title_attr = error_frame;
            box_location = screen::location_record{};
            box_location.display = values.colour_display;
            box_location.page = values.start_page;
            box_location.row = 6;
            box_location.col = settings.max_col / 2 - columns / 2;
            screen::show_window(m, shown_box, box_location, line_count, columns, 0, 0, box_border);
            screen::select_window(m, shown_box);
            for (int i = 0; i < line_count; ++i) {
                screen::window_cursor(m, i, columns / 2 - int(std::strlen(lines[i])) / 2);
                screen::window_write(m, shown_box, lines[i], 0, 14, 4, 0);
            }
        }
        pc::dos_read_char(m, true);
        if (shown_box) {
            screen::hide_window(m, shown_box);
            screen::destroy_window(m, shown_box);
            shown_box = nullptr;
        }
    }
    restore_cursor(m, settings.cursor_row, settings.cursor_col);
    end_program(m, 201);
}

void break_handler(pc::machine& m)
{
    // A second break while we say goodbye changes nothing.
    pc::dos_set_break(m, pc::break_action::ignore);
    screen::clear_screen(m);

    shown_box = screen::create_window(m, break_box_rows, break_box_columns, break_interior);
    if (shown_box) {
        screen::set_window_option(m, shown_box, hide_cursor_option, 1);
        box_border = screen::border_record{};
        box_border.flags = double_all_round;
        box_border.attribute = break_frame;
        box_location = screen::location_record{};
        box_location.display = values.colour_display;
        box_location.page = values.start_page;
        box_location.row = 10;
        box_location.col = settings.max_col / 2 - break_box_columns / 2;
        screen::show_window(m, shown_box, box_location, break_box_rows, break_box_columns, 0, 0,
                            box_border);
        screen::select_window(m, shown_box);
        screen::window_cursor(m, 0, 2);
        screen::window_printf(m, "Control-Break Interrupt Detected");
        screen::window_cursor(m, 1, 9);
        screen::window_printf(m, "KLIV Leaving...BYE!");
    }

    screen::set_tone(m, 450);
    screen::wait_ticks(m, 9);
    screen::set_tone(m, 0);

    // Below the box, so the command interpreter's next output does not cover it.
    restore_cursor(m, 15, 0);
    if (values.use_mouse)
        screen::hook_mouse_events(m, 1);
    if (settings.abort_batch) {
        // The line first: the break handed on ends the program at once.
        take_back_warnings(m);
        print_answer(m, 200);
        pc::dos_set_break(m, pc::break_action::default_action);
        pc::dos_raise_break(m);
    }
    end_program(m, 200);
}

}  // namespace kliv
