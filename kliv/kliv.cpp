// The run sequence of kliv from start to exit code: the settings and the
// devices made ready, the echoed command line blanked, the options, the /E()
// command, the prompt text; then the layout, the wait, the clean-up and the
// exit. The layout and the waits are files of their own.
#include "kliv/kliv.h"

#include <cstdio>
#include <cstring>

#include "kliv/command_line.h"
#include "kliv/layout.h"
#include "kliv/menviron.h"
#include "kliv/p_error.h"
#include "kliv/parser.h"
#include "kliv/settings.h"
#include "kliv/wait_end.h"
#include "kliv/wait_time.h"
#include "kliv/waits.h"
#include "pc/dos.h"
#include "screen/kit.h"

namespace kliv {

namespace {

struct buffer_spec {
    work_buffer settings_record::*buffer;
    uint16_t size;
    int message;  // the memory error box when it cannot be allocated
};

// In the order they are allocated.
constexpr buffer_spec buffer_specs[] = {
    {&settings_record::system_variable, system_variable_buffer_size, msg_no_system_variable},
    {&settings_record::temporary, temporary_buffer_size, msg_no_temporary},
    {&settings_record::hold, hold_buffer_size, msg_no_hold},
    {&settings_record::keys, key_buffer_size, msg_no_key},
    {&settings_record::run, run_buffer_size, msg_no_run},
};

constexpr int tail_count_offset = 0x80, tail_text_offset = 0x81, tail_max = 127;

void write_blanks(pc::machine& m, int count)
{
    static constexpr char blanks[] = "                                ";
    constexpr int chunk = int(sizeof blanks) - 1;
    while (count > 0) {
        int n = count < chunk ? count : chunk;
        m.write_handle(1, blanks, size_t(n));
        count -= n;
    }
}

int answer_of(int code) { return code == 1 && default_answers() ? settings.default_code : code; }

[[noreturn]] void clean_up(pc::machine& m, int c)
{
    // Keys typed ahead are swallowed; the last look lets no time pass.
    while (pc::dos_key_waiting(m, true))
        pc::dos_read_char(m, true);
    if (!settings.message_mode && prompt_area_taken())
        restore_prompt_area(m, settings.cursor_row, c, settings.prompt_length);
    close_display_file(m);
    if (settings.wait_clock_shown) {
        // The cell where the hour-wait marker may stand.
        int row = settings.max_row - 1, col = settings.max_col - 1;
        screen::write_rect(m, row, col, row, col, " ", 0, settings.current_foreground,
                           settings.current_background, 0);
    }
    if (settings.message_mode && window_on())
        settings.cursor_row = int16_t(settings.cursor_row + 1);
    if (settings.clear_center_mode == 2 && screen_copy_taken())
        restore_screen(m);
    else
        screen::set_cursor(m, settings.cursor_row, settings.cursor_col);
    if (values.use_mouse)
        screen::hook_mouse_events(m, 1);
    screen::set_cursor_shape(m, values.cursor_hidden, values.cursor_first_line,
                             values.cursor_last_line, 0);
    screen::set_tone(m, 0);
    end_program(m, values.exit_code & 0xFF);  // with --print, the answer's line
}

}  // namespace

void run(pc::machine& m)
{
    run_start(m);
    run_prompt(m);
}

void start_machine(pc::machine& m)
{
    reset_layout();
    reset_waits();
    reset_wait_time();

    // The shell's questions (--help, --version, a mistyped option) are
    // answered on the script's own output before anything is drawn.
    take_command_line(m);
    init_settings(m);
    if (screen::detect_mouse(m) != 0)
        values.use_mouse = 1;  // also "no driver": the first poll finds out
    if (screen::set_extended_keyboard(m, 1) == -1)
        screen::set_extended_keyboard(m, 0);
    pc::dos_set_break(m, pc::break_action::handler, break_handler);
}

void init_settings(pc::machine& m)
{
    settings = settings_record{};
    values = run_values{};
    menviron_reset();  // the master environment is looked for anew in every run

    // Screen facts first: the fatal box of an allocation failure needs the
    // display, the page and the cursor to give back.
    int mode = 0, columns = 0, page = 0;
    values.colour_display = int16_t(screen::get_video_mode(m, mode, columns, page));
    values.start_video_mode = int16_t(mode);
    values.start_page = int16_t(page);
    settings.max_col = int16_t(columns);
    settings.max_row = int16_t(screen::screen_rows(m));
    int fg = 0, bg = 0;
    screen::read_char_attr(m, fg, bg);
    settings.current_foreground = int16_t(fg);
    settings.current_background = int16_t(bg);
    int row = 0, col = 0, first = 0, last = 0;
    values.cursor_hidden = int16_t(screen::get_cursor(m, row, col, first, last));
    values.cursor_first_line = int16_t(first);
    values.cursor_last_line = int16_t(last);
    settings.cursor_row = int16_t(row);
    settings.cursor_col = int16_t(col);

    for (const buffer_spec& spec : buffer_specs) {
        void* block = m.allocate(spec.size);
        if (!block)
            error_box(m, 3, spec.message);
        work_buffer& b = settings.*spec.buffer;
        b.text = static_cast<char*>(block);
        b.size = spec.size;
        b.pos = 0;
        std::memset(b.text, 0, b.size);
    }
    settings.exec_command = settings.run.text;
    settings.key_list = settings.keys.text;

    // The command tail as typed; with long options or "--", the DOS text
    // that the command line made of the arguments.
    if (run_command_line.from_tail) {
        const uint8_t* psp = m.psp();
        int count = psp[tail_count_offset];
        if (count > tail_max)
            count = tail_max;
        screen::far_copy(psp + tail_text_offset, settings.hold.text, size_t(count));
    } else {
        copy_into_buffer(settings.hold, run_command_line.dos_text);
    }
    settings.print_answer = run_command_line.print ? 1 : 0;

    settings.text_attribute = int16_t(settings.current_background * 16 + 15);
    settings.dot_attribute = int16_t(settings.current_background * 16 + 7);
}

void run_start(pc::machine& m)
{
    start_machine(m);
    erase_echoed_command(m);

    prescan_options(m);
    walk_options(m);
    if (settings.exec_enabled)
        run_exec_command(m);
    finish_prompt_text(m);
}

void run_prompt(pc::machine& m)
{
    layout_prepare();
    values.exit_code = 0;
    start_timeout(m);  // from the very moment the wait begins

    if (settings.no_screen_output) {
        // Nothing is drawn, so nothing is saved or put back.
        values.exit_code = int16_t(answer_of(silent_wait(m)));
        clean_up(m, 0);
    }

    if (settings.clear_center_mode != 0)
        clear_and_centre(m);
    int c = layout_column(m);
    if (settings.custom_prompt)
        settings.prompt_text = settings.system_variable.text;
    layout_frame(m, c);

    // A display file always scrolls; otherwise pause-scrolling and message
    // mode stand the text still.
    int code;
    if ((!settings.pause_scrolling && !settings.message_mode) || settings.display_file_enabled)
        code = scroll_wait(m, settings.prompt_text, settings.cursor_row, settings.prompt_length, c);
    else
        code = static_wait(m, settings.prompt_text, settings.cursor_row, c, settings.message_mode);
    values.exit_code = int16_t(answer_of(code));
    clean_up(m, c);
}

void erase_echoed_command(pc::machine& m)
{
    char* line = settings.scratch_line;
    // Positions 0 .. max_col: the last one reads the last column again.
    int positions = settings.max_col + 1;
    if (positions > scratch_line_size - 1)
        positions = scratch_line_size - 1;
    std::memset(line, 0, size_t(positions));
    int row = settings.cursor_row - 1;
    for (int i = 0; i < positions; ++i) {
        screen::set_cursor(m, row, i);
        int fg = 0, bg = 0;
        line[i] = char(screen::read_char_attr(m, fg, bg));
    }
    line[positions] = 0;
    for (char* p = line; *p; ++p)
        if (*p >= 'a' && *p <= 'z')
            *p = char(*p - 'a' + 'A');

    if (std::strstr(line, "KLIV")) {
        // The command that started us: blank it and stand at its start.
        screen::set_cursor(m, row, 0);
        write_blanks(m, settings.max_col - 1);
        pc::dos_write(m, 1, "\r");
    } else {
        pc::dos_write(m, 1, "\n");
        if (window_on())
            pc::dos_write(m, 1, "\n");
    }
}

void run_exec_command(pc::machine& m)
{
    char* line = settings.scratch_line;
    std::snprintf(line, scratch_line_size, " Executing %s... ", settings.exec_command);
    int len = int(std::strlen(line));
    int row = settings.cursor_row + 1;
    screen::write_rect(m, row, 5, row, 4 + len, line, 0, 14, 1, 0);
    screen::set_cursor_shape(m, values.cursor_hidden, values.cursor_first_line,
                             values.cursor_last_line, 0);
    screen::set_cursor(m, settings.cursor_row, settings.cursor_col);
    m.run_command(settings.exec_command);  // its result is not ours to judge
    screen::set_cursor_shape(m, 1, 0, 13, 1);
}

}  // namespace kliv
