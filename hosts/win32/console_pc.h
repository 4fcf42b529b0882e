// The Windows console host: the PC made real in a Windows console. The screen
// is the console's visible window, read at start and presented by difference;
// keys and the mouse come from the console's input events; ticks from the
// performance counter; every wait sleeps on the console input. The console's
// modes and cursor are given back on every way out.
//
// The class puts together the pieces of their own: the console's handles and
// modes (console.h), the break (break_guard.h), the presenter (presenter.h),
// the console's events (console_events.h), the mouse (mouse.h), the keys of
// standard input (stdin_keys.h), the clock (clock.h), the DOS services
// (dos_services.h), the environment (environment.h), the command line
// (command_line.h) and the script's output (script_io.h).
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "hosts/common/keyboard_host.h"
#include "hosts/win32/clock.h"
#include "hosts/win32/console.h"
#include "hosts/win32/mouse.h"
#include "hosts/win32/presenter.h"
#include "hosts/win32/stdin_keys.h"
#include "pc/machine.h"

namespace win32 {

class console_pc final : public hosts::keyboard_host, private key_sink {
public:
    console_pc();
    ~console_pc() override;
    console_pc(const console_pc&) = delete;
    console_pc& operator=(const console_pc&) = delete;

    // The end of a program that returned: the console given back; the code
    // for main to return.
    int finish(int code);

    // --- video ---------------------------------------------------------------
    pc::video& vid() override { return video_; }
    bool set_video_mode(uint8_t mode, int rows) override;
    void beep() override;

    // --- keyboard (the waits are the common keyboard's, over poll) -------------
    bool key_peek_now(pc::key_code& k) override;
    bool enhanced_keyboard_present() override { return true; }

    // --- mouse ---------------------------------------------------------------
    int mouse_reset() override;
    void mouse_watch(bool on) override;
    bool mouse_next(pc::mouse_event& e) override;

    // --- timer and clock -----------------------------------------------------
    uint32_t ticks() override;
    uint64_t timer_counts() override { return clock_.counts_now(); }
    pc::dos_date date() override;
    pc::dos_time time_of_day() override;
    int64_t calendar_seconds() override;
    int64_t local_to_calendar(const pc::dos_date& d, const pc::dos_time& t) override;

    // --- speaker -------------------------------------------------------------
    void speaker(uint16_t hz) override;

    // --- DOS -----------------------------------------------------------------
    uint16_t dos_version() override { return 0x0500; }
    int current_drive() override;
    bool current_directory(int drive, char* out, size_t size) override;
    bool disk_free(int drive, pc::disk_space& out) override;
    int file_open(const char* path) override;
    bool file_exists(const char* path) override;
    int run_command(const char* command) override;
    void write_handle(int handle, const char* data, size_t count) override;
    const char* master_environment_block() override;
    // DOS paths are Windows paths: only the code page differs (UTF-8 here).
    std::string host_path(const char* dos_path) const override;
    bool take_break() override;
    [[noreturn]] void break_default() override;
    [[noreturn]] void exit(int code) override;

    // --- the shell side --------------------------------------------------------
    bool script_write(int handle, const char* data, size_t count) override;
    int argument_count() override;
    const char* argument(int i) override;
    bool screen_seen() override;
    bool input_ended() override;

private:
    // The keyboard buffer as the inputs' sink.
    bool keys_full() const override { return keyboard_full(); }
    void put_key(pc::key_code k) override { queue_key(k); }

    // The console given back: the picture finished, the cursor shown as it
    // was found, the modes back. final_position: the cursor goes where the
    // script's next output belongs.
    void give_back(bool final_position);
    // --- what the common keyboard's waits ask of the host ---------------------
    // The break flag turned into Ctrl-C in the keyboard queue.
    void take_break_flag() override;
    // What changed on the screen shown (a break seen first).
    void present() override;
    // Shown again when the console was resized.
    void present_if_lost() override;
    // A wait's sleep: while ticks pass, on the break alone (keys typed stay
    // in the console's buffer), else on the input.
    void poll(int64_t timeout_ns, poll_for what) override;
    int64_t now_ns() const override { return clock_.now_ns(); }
    uint64_t counts_now() const override { return clock_.counts_now(); }
    bool input_over() const override { return !console_.input() && stdin_.ended(); }

    // Waits up to timeout_ns (0: a look, -1: no limit) for input and takes
    // it in: the console's events, or standard input's bytes.
    void pump(int64_t timeout_ns);
    // The events waiting in the console input, while the keyboard has room.
    void take_console_events();

    pc::video video_;
    console console_;
    presenter presenter_;
    console_mouse mouse_;
    stdin_keys stdin_;  // the keys when there is no console
    console_clock clock_;
    int64_t input_empty_ns_ = -1000000000;  // when a wait last found no console events
    bool finished_ = false;
    std::vector<char> master_block_;
    // After the program's name, as CP437; read when first asked for (kliv's
    // main reads its command line itself, once).
    std::vector<std::string> arguments_;
    bool arguments_read_ = false;
};

}  // namespace win32
