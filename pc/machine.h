// The machine interface: "the PC" as the programs see it. A host implements it
// (the virtual PC for tests, the terminal host for real terminals); the kit and
// the programs call nothing else. Grouped like the hardware: video, keyboard,
// mouse, timer and clock, speaker, DOS; what passes between the program and
// whatever started it is the shell side (pc/shell.h), which the machine also is.
#pragma once
#include <cstddef>
#include <cstdint>
#include <ctime>
#if __STDC_HOSTED__
#include <atomic>
#endif

#include "pc/keys.h"
#include "pc/shell.h"
#include "pc/video.h"

namespace pc {

struct dos_date {
    uint16_t year;
    uint8_t month, day, weekday;  // weekday 0 = Sunday
};

struct dos_time {
    uint8_t hour, minute, second, hundredths;
};

struct disk_space {
    uint16_t sectors_per_cluster, free_clusters, bytes_per_sector, total_clusters;
};

// One mouse button event as the driver records it.
enum class mouse_button : uint8_t { left, right, middle };
enum class mouse_action : uint8_t { press, release, double_click };
struct mouse_event {
    mouse_button button;
    mouse_action action;
    int16_t row, col;
};

enum class break_action : uint8_t { default_action, ignore, handler };

struct machine;
using break_handler_fn = void (*)(machine&);

// DOS-level state shared by every host (the console's pending scan code, the
// interrupt-signal chain); kept here so the DOS layer in pc/dos works alike everywhere.
struct dos_state {
    int pending_scan = -1;  // second byte of an extended key for the next console read
    break_action on_break = break_action::default_action;
    break_handler_fn handler = nullptr;
};

struct machine : shell {
#if __STDC_HOSTED__
    machine() : serial_(next_serial()) {}
    machine(const machine&) = delete;
    machine& operator=(const machine&) = delete;
    // Tells this machine from every other of the run, one made later at the
    // same address too: a layer that keeps state per machine keys it by this.
    // (A DOS program has one machine and no use for it.)
    uint64_t serial() const { return serial_; }
#endif

    // --- video -------------------------------------------------------------
    // The video memory model; the kit reads and writes it directly.
    virtual video& vid() = 0;
    // Set a mode (3 or 7) with a row count; false when the host cannot.
    virtual bool set_video_mode(uint8_t mode, int rows) = 0;
    // Short BIOS beep (teletype BEL).
    virtual void beep() = 0;

    // --- keyboard (BIOS int 16h) -------------------------------------------
    // Keys are queued as the enhanced services give them (pc/keys.h); the kit
    // translates for the standard services. Peek: true and the key when one is
    // waiting, which stays queued. Peek presents the screen before it answers
    // "nothing", and lets a little time pass then.
    virtual bool key_peek(key_code& k) = 0;
    // Peek that lets no time pass: the last look at the keyboard on the way
    // out must not slow the exit. By default the plain peek.
    virtual bool key_peek_now(key_code& k) { return key_peek(k); }
    // Waits (sleeping, screen presented) for a key and removes it.
    virtual key_code key_read() = 0;
    // True when the keyboard has the enhanced services (F11, F12, the cursor block).
    virtual bool enhanced_keyboard_present() = 0;

    // --- mouse (int 33h) ---------------------------------------------------
    // Buttons of the mouse (2 or 3), 0 for no mouse, -2 when no driver is loaded.
    virtual int mouse_reset() = 0;
    // Turns event reporting on while the kit's hook is installed.
    virtual void mouse_watch(bool on) = 0;
    // Takes the next recorded button event; false when there is none.
    virtual bool mouse_next(mouse_event& e) = 0;

    // --- timer and clock ---------------------------------------------------
    // The BIOS tick count since midnight (18.2065 a second, 1800B0h a day).
    virtual uint32_t ticks() = 0;
    // Lets n tick boundaries pass, sleeping; the screen is presented first.
    virtual void wait_ticks(uint16_t n) = 0;
    // The timer's fine count, 1193180 a second from an origin before the
    // start; it never jumps and never wraps during a run, and ticks() is this
    // count / 65536 wrapped at midnight. By default the ticks at tick
    // resolution (and wrapping at midnight).
    virtual uint64_t timer_counts() { return uint64_t(ticks()) * 65536u; }
    // Sleeps until timer_counts() reaches `until` or input arrives that came
    // after the last call: a key, a mouse event, a break, the end of the
    // host's input. True when input woke it. The screen is presented first.
    // By default the keyboard is polled until then; a key already waiting
    // (which the default cannot tell from a new one) answers after a tick.
    virtual bool wait_input(uint64_t until)
    {
        key_code k;
        if (key_peek(k)) {
            if (timer_counts() < until)
                wait_ticks(1);
            return true;
        }
        while (timer_counts() < until)
            if (key_peek(k))
                return true;
        return false;
    }
    // Today's date by the PC's clock (DOS get date).
    virtual dos_date date() = 0;
    // The time of day by the PC's clock (DOS get time).
    virtual dos_time time_of_day() = 0;
    // Calendar time: seconds since 1970-01-01 00:00 UTC.
    virtual int64_t calendar_seconds() = 0;

    // --- speaker -----------------------------------------------------------
    // Starts a continuous tone (timer channel 2 with divisor 1193180 / hz) or,
    // with 0, silences the speaker. Returns at once.
    virtual void speaker(uint16_t hz) = 0;

    // --- DOS ---------------------------------------------------------------
    // The program segment prefix: 256 bytes, command tail count at 80h, text at
    // 81h closed by a carriage return.
    virtual const uint8_t* psp() = 0;
    // The program's environment block: NAME=VALUE strings, each NUL-terminated,
    // an empty string after the last.
    virtual const char* environment() = 0;
    virtual uint16_t dos_version() = 0;  // major * 256 + minor
    virtual int current_drive() = 0;     // 0 = A:, 2 = C:
    // Current directory of the drive (0 = default, 1 = A: ...), DOS style:
    // no drive, no leading backslash ("" for the root). False for a bad drive.
    virtual bool current_directory(int drive, char* out, size_t size) = 0;
    // The free and total space of the drive (0 = default, 1 = A: ...); false for a bad drive.
    virtual bool disk_free(int drive, disk_space& out) = 0;
    // Files by DOS path ("\" or "/" separates directories). Handles are >= 0.
    // Opens a file for reading; a handle, or -1 when it cannot be opened.
    virtual int file_open(const char* path) = 0;
    virtual int file_read(int handle, void* buffer, size_t count) = 0;  // -1 on error
    virtual long file_seek(int handle, long offset, int whence) = 0;    // SEEK_SET/CUR/END
    virtual void file_close(int handle) = 0;                            // gives the handle back
    virtual bool file_exists(const char* path) = 0;                     // a file, not a directory
    // Runs a command through the command interpreter (COMSPEC /c COMMAND);
    // returns its exit code, or -1 when it could not be started.
    virtual int run_command(const char* command) = 0;
    // Standard output (1) and standard error (2). Bytes as a C text stream
    // hands them over ("\n" is a line end); a handle that is the console
    // writes them through the BIOS teletype.
    virtual void write_handle(int handle, const char* data, size_t count) = 0;
    // By default the script's text goes to the DOS handle, reported as all written.
    bool script_write(int handle, const char* data, size_t count) override
    {
        write_handle(handle, data, count);
        return true;
    }
    // A break (Ctrl-C / Ctrl-Break) has arrived since the last call; clears it.
    virtual bool take_break() = 0;
    // The default action of the interrupt signal: the break is handed on to
    // whatever started the program; never returns.
    [[noreturn]] virtual void break_default() = 0;
    // Memory for the programs' buffers; nullptr when memory is short.
    virtual void* allocate(size_t size) = 0;
    virtual void release(void* block) = 0;  // gives back a block from allocate
    // Ends the program with the exit code; never returns.
    [[noreturn]] virtual void exit(int code) = 0;

    // --- memory of the command interpreter ---------------------------------
    // Conventional memory as the DOS memory control blocks see it: n bytes
    // from the linear address, or nullptr where the host has no such memory.
    virtual const uint8_t* dos_memory(uint32_t address, size_t n)
    {
        (void)address;
        (void)n;
        return nullptr;
    }
    // The master environment read directly (NAME=VALUE strings, each
    // NUL-terminated, an empty one last) on hosts without DOS memory; nullptr
    // where it is found by walking the memory control blocks.
    virtual const char* master_environment_block() { return nullptr; }
    // The memory size the BIOS reports (int 12h), in KB; 0 where the host has
    // no DOS memory.
    virtual uint16_t bios_memory_kb() { return 0; }
    // The segment of the program's own PSP in that memory; 0 where there is none.
    virtual uint16_t psp_segment() { return 0; }
    // A local date and time as calendar seconds (since 1970-01-01 00:00 UTC),
    // converted with the time-zone and daylight-saving rules of the system's
    // TZ setting. By default the host C library's rules.
    virtual int64_t local_to_calendar(const dos_date& d, const dos_time& t)
    {
        std::tm tm{};
        tm.tm_year = d.year - 1900;
        tm.tm_mon = d.month - 1;
        tm.tm_mday = d.day;
        tm.tm_hour = t.hour;
        tm.tm_min = t.minute;
        tm.tm_sec = t.second;
        tm.tm_isdst = -1;
        return int64_t(std::mktime(&tm));
    }

    // The DOS services' own state (pc/dos.h); hosts leave it alone.
    dos_state dos;

#if __STDC_HOSTED__
private:
    static uint64_t next_serial()
    {
        static std::atomic<uint64_t> made{0};
        return ++made;
    }
    const uint64_t serial_;
#endif
};

}  // namespace pc
