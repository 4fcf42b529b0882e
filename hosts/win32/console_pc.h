// The Windows console host: the PC made real in a Windows console. The screen
// is the console's visible window, read at start and presented by difference;
// keys and the mouse come from the console's input events; ticks from the
// performance counter; every wait sleeps on the console input. The console's
// modes and cursor are given back on every way out.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "hosts/common/keyboard_host.h"
#include "hosts/common/key_decoder.h"
#include "pc/machine.h"

namespace win32 {

class console_pc final : public hosts::keyboard_host {
public:
    console_pc();
    ~console_pc() override;
    console_pc(const console_pc&) = delete;
    console_pc& operator=(const console_pc&) = delete;

    // The end of a program that returned: the console given back; the code
    // for main to return.
    int finish(int code);

    // --- machine -------------------------------------------------------------
    pc::video& vid() override { return video_; }
    bool set_video_mode(uint8_t mode, int rows) override;
    void beep() override;
    bool key_peek(pc::key_code& k) override;
    bool key_peek_now(pc::key_code& k) override;
    pc::key_code key_read() override;
    bool enhanced_keyboard_present() override { return true; }
    int mouse_reset() override;
    void mouse_watch(bool on) override;
    bool mouse_next(pc::mouse_event& e) override;
    uint32_t ticks() override;
    void wait_ticks(uint16_t n) override;
    uint64_t timer_counts() override { return counts_now(); }
    bool wait_input(uint64_t until) override;
    pc::dos_date date() override;
    pc::dos_time time_of_day() override;
    int64_t calendar_seconds() override;
    void speaker(uint16_t hz) override;
    uint16_t dos_version() override { return 0x0500; }
    int current_drive() override;
    bool current_directory(int drive, char* out, size_t size) override;
    bool disk_free(int drive, pc::disk_space& out) override;
    int file_open(const char* path) override;
    bool file_exists(const char* path) override;
    int run_command(const char* command) override;
    void write_handle(int handle, const char* data, size_t count) override;
    // script_io.cpp: the shell interface.
    bool script_write(int handle, const char* data, size_t count) override;
    int argument_count() override;
    const char* argument(int i) override;
    bool screen_seen() override;
    bool input_ended() override;
    bool take_break() override;
    [[noreturn]] void break_default() override;
    [[noreturn]] void exit(int code) override;
    const char* master_environment_block() override;
    int64_t local_to_calendar(const pc::dos_date& d, const pc::dos_time& t) override;
    // DOS paths are Windows paths: only the code page differs (UTF-8 here).
    std::string host_path(const char* dos_path) const override;

private:
    // console_pc.cpp: start, the console's modes, the break.
    void enter_mode();
    void leave_mode();
    void give_back(bool final_position);
    // The cursor at the start of a line below everything that stays.
    void end_position();
    // present.cpp: the console's window read into video memory and shown.
    void read_screen();
    void present();
    bool window_changed();
    void scroll_window(int k);
    // input.cpp: waits, console events and the bytes of standard input.
    void pump(int64_t timeout_ns);
    void take_console_events();
    void take_stdin(int64_t timeout_ns);
    void take_mouse(const void* record);
    void take_break_flag();
    // clock.cpp
    int64_t now_ns() const;
    uint64_t counts_now() const;
    // dos.cpp
    void read_command_tail();
    void read_environment();

    pc::video video_;
    // What the console shows in the window, cell by cell, as far as we know.
    std::vector<pc::cell> shown_;
    int shown_row_ = -1, shown_col_ = -1;  // the console cursor as last set
    int shown_visible_ = -1, shown_size_ = -1;
    int win_top_ = 0, win_left_ = 0, win_rows_ = 0, win_cols_ = 0;
    // What the last present showed, so that a present with nothing new is free.
    std::vector<pc::cell> presented_;
    int presented_row_ = -1, presented_col_ = -1;
    uint8_t presented_start_ = 0, presented_end_ = 0;
    bool need_present_ = false;
    bool end_scrolls_ = false;  // the end's line is below the last row: the console scrolls

    void* in_ = nullptr;   // the console input (CONIN$), nullptr without a console
    void* out_ = nullptr;  // the console screen buffer (CONOUT$)
    void* stdin_ = nullptr;  // standard input when there is no console
    bool input_eof_ = false;
    bool console_[3] = {false, false, false};  // handle is the console
    unsigned long in_mode_ = 0, out_mode_ = 0;  // the modes found at start
    bool in_our_mode_ = false;
    unsigned long cursor_size_ = 25;  // the cursor found at start
    bool cursor_visible_ = true;
    uint8_t start_cursor_start_ = 0, start_cursor_end_ = 0;
    hosts::decoder decoder_;  // standard input's bytes as keys


    std::vector<pc::mouse_event> mouse_events_;
    bool mouse_on_ = false;
    unsigned long mouse_buttons_ = 0;  // buttons held at the last mouse event

    int64_t input_empty_ns_ = -1000000000;  // when a wait last found no console events

    int64_t counter_hz_ = 1;
    int64_t start_counter_ = 0;
    uint64_t start_counts_of_day_ = 0;
    uint16_t tone_ = 0;
    bool finished_ = false;

    std::vector<char> master_block_;
    // After the program's name, as CP437; read when first asked for (kliv's
    // main reads its command line itself, once).
    std::vector<std::string> arguments_;
    bool arguments_read_ = false;
};

}  // namespace win32
