// The virtual PC: the reference host, everything in memory and time virtual.
// Time moves only when the program waits or polls and finds nothing; scripted
// events fire when virtual time reaches them, so every run is repeatable.
#pragma once
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "hosts/common/dos_host.h"
#include "hosts/virtual/dos_memory.h"
#include "hosts/virtual/events.h"
#include "pc/machine.h"

namespace vpc {

struct date_time {
    int year = 1991, month = 7, day = 14, hour = 15, minute = 29, second = 2, hundredths = 0;
};

struct config {
    int rows = 25, cols = 80;
    bool mono = false;
    std::vector<pc::cell> initial;  // rows * cols cells, or empty for blanks in attr
    uint8_t attr = 0x07;
    int cursor_row = 10, cursor_col = 0;
    date_time at;
    std::vector<std::string> env;     // NAME=VALUE
    std::vector<std::string> master;  // the command interpreter's master environment
    bool master_given = false;        // else master = env
    std::string files = ".";          // host folder that is drive C:
    std::string cwd = "C:\\";
    pc::disk_space free{4, 12000, 512, 65000};  // sectors/cluster, free, bytes/sector, total
    uint16_t dos_version = 0x0500;
    uint16_t memory_kb = 640;      // conventional memory the BIOS reports
    memory_layout layout = memory_layout::plain;  // how the built chain ends (dos_memory.h)
    // A conventional-memory image to use instead of the one built from the
    // environments (tests of broken chains), with the program's PSP segment.
    std::vector<uint8_t> memory;
    uint16_t psp_segment = 0;
    // Non-empty: the master environment handed over directly (NAME=VALUE
    // strings, each with its NUL, and the NUL of the empty one that ends
    // them), as a host without DOS memory does; no chain is walked.
    std::string master_block;
    bool mouse = true;
    int fail_alloc = 0;       // the N-th allocation fails (0: none)
    std::string stdout_file;  // empty: standard output is the console
    std::vector<event> input;
    uint32_t limit = 100000;  // ticks
    bool trace = false;
    std::vector<uint32_t> snaps;
    std::string tail;  // the command tail, as DOS hands it over (" ARG ARG")
    // The arguments one by one, as a POSIX system hands them over; unset: the
    // machine keeps only the tail, as DOS does.
    std::vector<std::string> args;
    bool args_given = false;
    // No terminal: nobody sees the screen, and the input ends after the last
    // event, as standard input does.
    bool no_terminal = false;
};

struct result {
    int exit_code = 0;
    bool stopped = false;  // --limit ended the run
    uint32_t ticks = 0;    // virtual ticks the run used
    // "trace TICK EVENT" lines and snaps ("--- snap TICKS" + rows), in time order.
    std::vector<std::string> log;
    std::string stdout_text;  // what went to the --stdout file, as bytes
    std::string stderr_text;
    // What the program wrote for the script to read (script_write), apart.
    std::string script_stdout, script_stderr;
};

using program_main = void (*)(pc::machine&);

class virtual_pc final : public hosts::dos_host {
public:
    explicit virtual_pc(const config& c);
    ~virtual_pc() override;

    // Runs the program until it exits or the limit stops it.
    result run(program_main program);

    // --- machine -------------------------------------------------------------
    pc::video& vid() override { return video_; }
    bool set_video_mode(uint8_t mode, int rows) override;
    void beep() override;
    bool key_peek(pc::key_code& k) override;
    bool key_peek_now(pc::key_code& k) override;
    pc::key_code key_read() override;
    bool enhanced_keyboard_present() override { return true; }
    int mouse_reset() override;
    void mouse_watch(bool on) override { mouse_watched_ = on; }
    bool mouse_next(pc::mouse_event& e) override;
    uint32_t ticks() override;
    void wait_ticks(uint16_t n) override;
    uint64_t timer_counts() override { return start_counts_of_day_ + pit_; }
    bool wait_input(uint64_t until) override;
    pc::dos_date date() override;
    pc::dos_time time_of_day() override;
    int64_t calendar_seconds() override;
    void speaker(uint16_t hz) override;
    uint16_t dos_version() override { return config_.dos_version; }
    bool current_directory(int drive, char* out, size_t size) override;
    bool disk_free(int drive, pc::disk_space& out) override;
    int run_command(const char* command) override;
    void write_handle(int handle, const char* data, size_t count) override;
    bool script_write(int handle, const char* data, size_t count) override;
    int argument_count() override;
    const char* argument(int i) override;
    bool screen_seen() override { return !config_.no_terminal; }
    bool input_ended() override;
    bool take_break() override;
    [[noreturn]] void break_default() override;
    void* allocate(size_t size) override;
    [[noreturn]] void exit(int code) override;
    const uint8_t* dos_memory(uint32_t address, size_t n) override;
    uint16_t bios_memory_kb() override { return config_.memory_kb; }
    uint16_t psp_segment() override { return memory_.psp_segment; }
    const char* master_environment_block() override
    {
        return config_.master_block.empty() ? nullptr : config_.master_block.c_str();
    }
    // With the TZ value of the program's environment (none: universal time).
    int64_t local_to_calendar(const pc::dos_date& d, const pc::dos_time& t) override;

    // --- for tests and the runner -------------------------------------------
    const config& settings() const { return config_; }
    const pc::video& screen() const { return video_; }
    // The host path of a DOS path: under the --files folder, from --cwd.
    std::string host_path(const char* dos_path) const override;
    // Screen text of the active page, one UTF-8 line per row.
    std::vector<std::string> screen_text() const;
    std::vector<std::string> screen_attrs() const;
    std::vector<std::string> screen_ansi() const;
    uint64_t pit_counts() const { return pit_; }
    // Moves the tick limit of the run (a harness stopping a run early).
    void set_limit(uint32_t ticks) { config_.limit = ticks; }
    // How often the program let time pass (an empty keyboard poll, a tick
    // wait, an input wait that slept): each is a wake-up on a real host.
    uint64_t wakeups() const { return wakeups_; }
    int allocations() const { return allocations_; }
    // The tone now sounding (0: silent).
    uint16_t tone() const { return tone_; }

private:
    void advance(uint64_t counts);  // let virtual time pass, firing events
    void fire_due_events();
    void log_line(const std::string& line);
    uint64_t next_event_counts() const;

    config config_;
    pc::video video_;
    dos_memory_image memory_;
    std::vector<pc::key_code> keys_;
    std::vector<pc::mouse_event> mouse_events_;
    bool mouse_watched_ = false;
    bool break_pending_ = false;
    // Keys, clicks and breaks that have arrived, and how many wait_input has seen.
    uint64_t arrivals_ = 0, arrivals_seen_ = 0;
    uint64_t wakeups_ = 0;
    uint64_t pit_ = 0;  // virtual time since start, in timer counts (1193180 a second)
    uint64_t start_counts_of_day_ = 0;
    int64_t start_epoch_ = 0;
    size_t next_event_ = 0;
    std::vector<uint64_t> event_times_;
    size_t next_snap_ = 0;
    std::vector<uint32_t> snaps_;
    uint16_t tone_ = 0;
    int allocations_ = 0;
    result result_;
    std::FILE* stdout_file_ = nullptr;
};

// Dumps of a screen for vpc's --dump: text, attr, ansi.
std::vector<std::string> dump_rows(const virtual_pc& m, const std::string& kind);

}  // namespace vpc
