// The settings record and the run values, and init_settings that gives them
// their start: the screen facts, the five working buffers, the command tail.
#include "kliv/settings.h"

#include <cstring>

#include "kliv/command_line.h"
#include "kliv/menviron.h"
#include "kliv/p_error.h"
#include "kliv/parser.h"
#include "screen/kit.h"

namespace kliv {

settings_record settings;
run_values values;

void copy_into_buffer(work_buffer& b, const char* text)
{
    size_t n = std::strlen(text);
    if (n >= b.size)
        n = b.size - 1u;
    std::memmove(b.text, text, n);
    b.text[n] = 0;
}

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

}  // namespace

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

}  // namespace kliv
