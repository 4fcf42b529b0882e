// The settings record and the run values: the one process-wide state that
// every module of kliv reads. init_settings (the run's start) fills it; the
// switches, the run sequence and the layout then set their own fields.
#pragma once
#include <cstdint>

#include "kliv/text_file.h"

namespace kliv {

// Sizes of the working buffers and fixed text fields.
constexpr int system_variable_buffer_size = 1600;
constexpr int temporary_buffer_size = 1600;
constexpr int hold_buffer_size = 256;
constexpr int key_buffer_size = 100;
constexpr int run_buffer_size = 256;
constexpr int scratch_line_size = 260;
constexpr int path_size = 260;

constexpr int16_t no_window = 999;          // window_attribute: no window
constexpr uint16_t gap_of_prompt = 999;     // cycle_gap: the prompt length, set by the layout
constexpr int16_t default_border_style = 16;
constexpr int16_t default_scroll_delay = 2;
constexpr int16_t default_dot_char = '.';

// The built-in prompt, and its length.
inline constexpr char default_prompt[] = "Press Any Key To Continue!";
constexpr int default_prompt_length = 26;

// A working buffer: allocated once, zero-filled, with the one position that
// moves through it (where the next text is appended or read).
struct work_buffer {
    char* text = nullptr;
    uint16_t size = 0;
    uint16_t pos = 0;
};

// The two codes the keyboard delivers for a function key.
struct fkey_code {
    int16_t ch = 0;
    int16_t scan = 0;
};

struct settings_record {
    // --- screen facts, read once at start ---------------------------------
    int16_t current_foreground = 0;
    int16_t current_background = 0;
    int16_t max_row = 25;  // rows of the screen; also the largest row /L accepts
    int16_t max_col = 80;  // columns of the screen
    int16_t cursor_row = 0;  // at start; the layout moves it to the prompt's row
    int16_t cursor_col = 0;

    // --- settings of the switches -----------------------------------------
    int16_t text_attribute = 0x0F;  // /C
    int16_t dot_attribute = 0x07;   // /B
    int16_t no_dots = 0;            // /B-2
    int16_t scroll_delay = default_scroll_delay;  // /D, ticks after each animation step
    uint16_t cycle_gap = gap_of_prompt;           // /G, animation steps of the gap
    int16_t exec_enabled = 0;                     // /E()
    char* exec_command = nullptr;                 // /E(): the start of the Run Buffer
    int16_t display_file_enabled = 0;             // /F
    char display_file_path[path_size] = {};
    int16_t wait_until_enabled = 0;  // /H
    int16_t wait_hour = 0;           // 0-23, 99 = any hour
    int16_t wait_minute = 0;         // 0-59, 99 = any minute
    int16_t wait_clock_shown = 0;    // /H with a third field: only the clock ends the wait
    int16_t jingle_enabled = 0;      // /J
    char jingle_file_path[path_size] = {};
    text_file jingle_stream;         // the tune file, open while jingle_enabled
    char* key_list = nullptr;        // /K: the start of the Key Buffer
    int16_t key_list_given = 0;
    int16_t key_count = 0;           // not 0: function-key matching is on
    char fkey_marks[12] = {};        // F1-F12 accepted (1) or not (0)
    fkey_code fkey_codes[12] = {};
    char named_key_marks[5] = {};    // [Enter] [Esc] [Tab] [Space] [Bksp] accepted (1)
    int16_t location_given = 0;      // /L
    int16_t prompt_row = 0;
    int16_t prompt_col = 0;
    int16_t message_mode = 0;        // /M
    int16_t no_screen_output = 0;    // /N
    int16_t border_style = default_border_style;  // /O, 0-16; 0 = border_char
    uint8_t border_char = 0;
    int16_t pause_scrolling = 0;     // /P
    int16_t quiet_errors = 0;        // /Q
    int16_t sound_frequency = 0;     // /S, Hz; 0 = silent
    uint16_t timeout_seconds = 0;    // /T; 0 = no time-out
    uint64_t start_counts = 0;       // timer counts when the time-out started counting
    int16_t window_attribute = no_window;  // /W
    int16_t clear_center_mode = 0;   // /X: 1 clear and centre, 2 also restore the screen
    int16_t dot_char = default_dot_char;  // /Y; the low 8 bits are shown
    int16_t shadow_enabled = 0;      // /Z
    int16_t shadow_attribute = 0;
    int16_t abort_batch = 0;         // /A
    int16_t verbose = 0;             // $V: long day and month names
    long countdown_widest = 0;       // $R, $r: the longest value shown, which sets their width
    int16_t default_code = -1;       // --default: the exit code a time-out answers (-1: none)
    int16_t print_answer = 0;        // --print: the answer on standard output, exit 0 (0 once printed)

    // --- derived prompt values --------------------------------------------
    int16_t custom_prompt = 0;       // the collected prompt text is not empty once trimmed
    const char* prompt_text = default_prompt;
    int16_t prompt_length = 0;

    // --- working buffers and fields ---------------------------------------
    work_buffer system_variable;  // the prompt text (collected, then expanded)
    work_buffer temporary;        // the option text; later the trimmed prompt text
    work_buffer hold;             // the command tail; later a switch's argument
    work_buffer keys;             // key_list
    work_buffer run;              // exec_command
    char scratch_line[scratch_line_size] = {};
};

// Values of one run beside the settings.
struct run_values {
    int16_t start_video_mode = 3;
    int16_t start_page = 0;
    int16_t colour_display = 1;  // the boxes are shown on this display
    int16_t cursor_hidden = 0;   // the cursor shape found at start
    int16_t cursor_first_line = 0;
    int16_t cursor_last_line = 0;
    int16_t use_mouse = 0;       // the waits poll the mouse
    int16_t exit_code = 0;
    int16_t last_scan_code = 0;
    uint32_t last_mouse_event = 0;
};

// The one instance of each, for the life of the process (init_settings
// resets them at the start of every run, so one process can run many).
extern settings_record settings;
extern run_values values;

// Copies text into a buffer from its start, cut to fit, terminated.
void copy_into_buffer(work_buffer& b, const char* text);

// The current colours: the attribute found under the cursor at start.
inline int16_t current_colours()
{
    return int16_t(settings.current_background * 16 + settings.current_foreground);
}

// A window is on / dots are shown.
inline bool window_on() { return settings.window_attribute != no_window; }
inline bool dots_shown() { return settings.no_dots == 0; }

}  // namespace kliv
