// The terminal host: the PC made real in a Linux or macOS terminal. Video
// memory is presented on the controlling terminal by difference, keys and the
// mouse are decoded from its input, ticks come from the monotonic clock and
// every wait sleeps. The terminal is given back as it was on every way out.
// One class, its members defined by concern: terminal_pc.cpp (start and end),
// present.cpp, input.cpp (input and waiting), signals.cpp (signals and
// giving the terminal back), dos.cpp (the DOS facilities), script_io.cpp
// (the arguments and the script's own output).
#pragma once
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "hosts/common/keyboard_host.h"
#include "hosts/common/timer.h"
#include "hosts/common/key_decoder.h"
#include "hosts/terminal/render.h"
#include "pc/machine.h"

namespace terminal {

// The size of the terminal on fd, held to the largest screen the host keeps
// (255 rows and columns, as a BIOS count can say): at the start, after a
// resize and after a command alike, so no size costs more than the start's.
// False when the terminal tells no size.
bool terminal_size(int fd, int& rows, int& cols);

class terminal_pc final : public hosts::keyboard_host {
public:
    // program: the program's name, which the echoed command line shows.
    terminal_pc(int argc, char** argv, const char* program);
    ~terminal_pc() override;
    terminal_pc(const terminal_pc&) = delete;
    terminal_pc& operator=(const terminal_pc&) = delete;

    // The end of a program that returned: the terminal given back; the code
    // for main to return.
    int finish(int code);

    // --- machine: start and end (terminal_pc.cpp) ---------------------------
    [[noreturn]] void exit(int code) override;
    uint16_t dos_version() override { return 0x0500; }

    // --- presenting (present.cpp) --------------------------------------------
    pc::video& vid() override { return video_; }
    bool set_video_mode(uint8_t mode, int rows) override;
    void beep() override;
    void speaker(uint16_t hz) override;

    // --- input and waiting (input.cpp) ---------------------------------------
    bool enhanced_keyboard_present() override { return true; }
    bool key_peek_now(pc::key_code& k) override;
    int mouse_reset() override;
    void mouse_watch(bool on) override;
    bool mouse_next(pc::mouse_event& e) override;
    uint32_t ticks() override;
    uint64_t timer_counts() override { return counts_now(); }
    pc::dos_date date() override;
    pc::dos_time time_of_day() override;
    int64_t calendar_seconds() override;

    // --- breaks (signals.cpp) ------------------------------------------------
    bool take_break() override;
    [[noreturn]] void break_default() override;
    // Everything drawn erased, the terminal given back, then the interrupt's
    // own action: the shell sees a program that Ctrl-C ended.
    [[noreturn]] void end_interrupted();

    // --- the shell interface (script_io.cpp) --------------------------------
    bool script_write(int handle, const char* data, size_t count) override;
    int argument_count() override;
    const char* argument(int i) override;
    bool screen_seen() override;
    bool input_ended() override;
    // Keeps the arguments apart for the program (argv[0] is the program).
    void keep_arguments(int argc, char** argv);
    // Ctrl-C (the interrupt) ends the program as an interrupted one, after
    // giving the screen back, rather than being a key: for the programs with
    // no break handling of their own.
    void interrupt_on_break() { interrupt_on_break_ = true; }
    // A terminal with no cursor addressing (TERM=dumb): the text is written
    // as plain lines, once, when it stands still; nothing else is sent.
    bool plain() const { return plain_; }

    // --- the DOS facilities (dos.cpp) ----------------------------------------
    bool current_directory(int drive, char* out, size_t size) override;
    bool disk_free(int drive, pc::disk_space& out) override;
    int run_command(const char* command) override;
    void write_handle(int handle, const char* data, size_t count) override;
    const char* master_environment_block() override;
    // The host path of a DOS path: drive C: is the host's own file system,
    // relative paths start in the process's current folder.
    std::string host_path(const char* dos_path) const override;

private:
    static constexpr int64_t ns_per_s = 1000000000;
    static constexpr int64_t esc_wait_ns = 50 * 1000000;  // a lone Esc is told from a sequence
    static constexpr int64_t report_wait_ns = 300 * 1000000;  // the time limit of a cursor report

    // terminal_pc.cpp
    void take_terminal();
    void start_terminal();
    // The fresh row on terminal row `row` of `rows`: the bytes that scroll the
    // terminal up to bring it near the bottom appended to lead; its row then.
    static int scroll_fresh_row(int row, int rows, std::string& lead);
    // present.cpp
    void present() override;
    void write_tty(const char* data, size_t n);
    // Plain lines: each row whose text changed since it was last written, as
    // it is now, at a moment the picture stands still (a wait for a key, a
    // long sleep, the end).
    void print_plain_rows();
    void before_long_sleep() override { print_plain_rows(); }
    // input.cpp
    // The waits' poll: a key may be read only when one is asked for.
    void poll(int64_t timeout_ns, poll_for what) override;
    void present_if_lost() override;
    void picture_shown() override { need_present_ = false; }
    void look_from_queue() override { handle_signals(); }
    bool input_over() const override { return input_eof_; }
    // Waits up to timeout_ns (-1: no limit) for input or a signal, then takes
    // in what came. Returns at once when something was taken in.
    // want_key: the program asks for a key, so input may be read (else only
    // the answer the terminal owes and the rest of a key begun).
    void pump(int64_t timeout_ns, bool want_key);
    void read_input();
    void take_input(const uint8_t* data, size_t n);
    void take_report(int row, int col);
    void decode_ready(bool timed_out);
    // No terminal: what an empty poll means once the input has ended.
    void request_report(bool after_stop);
    // The interrupt signal taken: a Ctrl-C key at the head of the keyboard
    // buffer, or the end of an interrupted program.
    void take_break_flag() override;
    // The start-up report in two halves, the request and the wait for its
    // answer, so that other work can go on between them.
    void begin_cursor_report();
    bool await_cursor_report();
    bool ask_cursor_report();
    void await_outstanding_report();
    int64_t now_ns() const override;
    uint64_t counts_now() const override;
    // signals.cpp
    void enter_raw();
    void leave_raw();
    void give_back(bool final_position);
    void update_restore_text();
    bool shows_nothing(int row, int col, const shown_cell& s) const;
    void handle_signals();
    // The terminal shared: a resize or a stop moved its text about (or the
    // shell wrote meanwhile); the picture is placed anew below that text.
    void after_resize(int rows, int cols);
    void after_stop();
    // Places the fresh row on terminal row t (the terminal scrolling up so
    // that it is at most the third row from the bottom), nothing shown known.
    void anchor_fresh_row(int t, int rows, int cols);
    // Where the fresh row stands on the terminal (-1: scrolled away).
    int fresh_terminal_row() const { return fresh_row_ >= 0 ? fresh_row_ - view_top_ : -1; }
    // The row the script's next output starts on at the end: the start of a
    // line below everything that stays (rows may be the screen's, to scroll).
    int end_row() const;

    pc::video video_;
    render_state shown_;
    render_options look_;
    hosts::decoder decoder_;
    int tty_ = -1;        // the controlling terminal, -1 when there is none
    int input_fd_ = -1;   // where keys come from: the terminal, or standard input
    bool input_eof_ = false;
    bool raw_ = false;
    int fresh_row_ = -1;  // the row that plays the echoed command line
    // The program's row shown on the terminal's top row: after a resize or a
    // stop the picture moves with the terminal's text (may be negative).
    int view_top_ = 0;
    std::vector<pc::cell> view_cells_;  // the frame shown when view_top_ is not 0
    bool placing_ = false;
    bool interrupt_on_break_ = false;
    bool plain_ = false;
    std::vector<std::string> plain_rows_;  // what each row showed when last written              // handle_signals at work: it is not entered again
    std::string echo_;    // what reads of it find; the terminal shows none of it
    std::string out_;
    int presented_page_ = -1;  // the page the last present showed (-1: none yet)

    int64_t esc_deadline_ = 0;  // when a pending Esc stands alone
    uint64_t events_ = 0;       // events decoded so far
    // Endless input (a pipe from yes, a flood of keys) is taken in bursts:
    // after burst_events events within a tick, input waits for the tick's
    // end, so what the program ignores costs little and nothing more is read.
    static constexpr int burst_events = 32;
    int burst_count_ = 0;
    int64_t burst_end_ns_ = 0;
    bool burst_spent(int64_t now) const { return burst_count_ >= burst_events && now < burst_end_ns_; }
    // Key looks after a key was taken that answer from the queue alone: a
    // break check and a status look, twice, cover a swallowing loop's test.
    static constexpr int looks_from_queue = 4;

    std::vector<pc::mouse_event> mouse_events_;
    bool mouse_on_ = false, mouse_ever_ = false;
    int64_t last_press_ns_[3] = {0, 0, 0};


    int64_t start_mono_ns_ = 0;
    uint64_t start_counts_of_day_ = 0;  // timer counts since midnight at start
    uint8_t start_cursor_start_ = 0, start_cursor_end_ = 0;
    [[maybe_unused]] bool speaker_open_ = false;  // used only with the speaker built in
    uint16_t tone_ = 0;
    bool finished_ = false;
    bool need_present_ = false;  // the terminal lost its picture (stop, resize)
    // The cursor position request: one at a time, its answer expected until
    // it comes; the last answer.
    bool report_outstanding_ = false;
    bool report_after_stop_ = false;  // asked after a stop: the shell may have written
    int64_t report_asked_ns_ = 0;
    bool got_report_ = false;
    int report_row_ = 0, report_col_ = 0;
    // Where a command's output ended: the script's next output goes below it.
    int floor_row_ = -1, floor_col_ = 0;
    // Where the terminal's cursor goes when it is given back in a hurry (a
    // stop); a report asked for after a stop tells whether the shell wrote below.
    int restore_row_ = -1;
    // Per row, the first and last cell the restore text erases (-1: none),
    // for the renderer's generation restore_generation_.
    struct restore_span {
        int first, last;
    };
    std::vector<restore_span> restore_extent_;
    unsigned restore_generation_ = 0;
    int stops_seen_ = 0;

    std::string program_;
    std::vector<std::string> arguments_;
    bool arguments_kept_ = false;
};

}  // namespace terminal
