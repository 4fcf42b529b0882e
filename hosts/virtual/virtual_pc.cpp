// The virtual PC: video, keyboard queue, mouse, virtual ticks and calendar,
// speaker trace, environment, files under a host folder, the command
// interpreter's log, console output, breaks, allocation failure on demand.
// The scripted events are read in events.cpp, the screen dumped in screen_dump.cpp.
#include "hosts/virtual/virtual_pc.h"

#include <algorithm>
#include <cstring>

#include "hosts/common/dos_path.h"
#include "hosts/common/text.h"
#include "hosts/common/timer.h"
#include "pc/dos.h"
#include "hosts/common/tz.h"

namespace vpc {

namespace {

using hosts::pit_hz;
using hosts::tick_counts;
// A poll that finds nothing lets this much virtual time pass.
constexpr uint64_t poll_quantum = tick_counts / 16;

// Runs a program against a simulated PC whose clock, pit_, counts timer pulses from the start and
// moves only inside advance(). The constructor turns scripted waits into absolute times. The input
// methods first deliver what is due through fire_due_events() and, if they must wait, move the
// clock forward instead of sleeping. advance() halts at events, snaps and the limit on its way.
// exit() and break_default() throw exit_signal, advance() throws stop_signal at the limit, and
// run() catches both, so they unwind through the program's own frames.
struct exit_signal {
    int code;
};
struct stop_signal {};

}  // namespace

// --- construction ------------------------------------------------------------

virtual_pc::virtual_pc(const config& c) : config_(c)
{
    pc::video_init(video_, c.mono ? 7 : 3, c.rows, c.cols, !c.mono);
    pc::cell fill{' ', c.attr};
    size_t page = size_t(video_.rows) * size_t(video_.cols);
    // A short initial image is filled up with blanks in attr; cells beyond rows * cols are
    // ignored.
    for (size_t i = 0; i < page; i++)
        video_.cells[i] = i < c.initial.size() ? c.initial[i] : fill;
    video_.cursor[0].row = pc::video_clamp_row(video_, c.cursor_row);
    video_.cursor[0].col = pc::video_clamp_col(video_, c.cursor_col);

    hosts::psp_init(psp_, c.tail);
    env_block_ = hosts::environment_block(c.env);

    if (!c.memory.empty()) {
        memory_.bytes = c.memory;
        memory_.psp_segment = c.psp_segment;
    } else {
        memory_ = build_dos_memory(c.memory_kb, c.master_given || !c.master.empty() ? c.master : c.env,
                                   c.env, psp_, c.layout);
        // The size comes back from the built image, so that bios_memory_kb() reports the figure
        // the image was made with.
        config_.memory_kb = memory_.memory_kb;
    }

    const date_time& at = c.at;
    uint64_t sec_of_day = uint64_t(at.hour) * 3600 + uint64_t(at.minute) * 60 + uint64_t(at.second);
    // Counts since midnight: 15:29:02.0 is 55742 seconds, times 1193180 makes 66510239560. The
    // clock methods add pit_ to this.
    start_counts_of_day_ = sec_of_day * pit_hz + uint64_t(at.hundredths) * pit_hz / 100;
    start_epoch_ = hosts::days_from_civil(at.year, at.month, at.day) * 86400;

    uint64_t t = 0;
    for (auto& e : c.input) {
        // A wait is added before its own time is stored, so it falls due when it is over. With
        // wait:10, key, wait:5, key the times are 10, 10, 15 and 15 ticks.
        if (e.kind == event_kind::wait)
            t += uint64_t(e.ticks) * tick_counts;
        event_times_.push_back(t);
    }
    snaps_ = c.snaps;
    // advance() looks only at the next snap, so they must be in ascending order.
    std::sort(snaps_.begin(), snaps_.end());

    if (!c.stdout_file.empty())
        stdout_file_ = std::fopen(c.stdout_file.c_str(), "wb");
}

virtual_pc::~virtual_pc()
{
    files_.close_all();
    if (stdout_file_)
        std::fclose(stdout_file_);
}

// --- time and events ---------------------------------------------------------

void virtual_pc::log_line(const std::string& line)
{
    result_.log.push_back(line);
}

// Delivers the events whose time has come, in script order. It never moves the clock, so it can be
// called at the start of any input method.
void virtual_pc::fire_due_events()
{
    while (next_event_ < config_.input.size() && event_times_[next_event_] <= pit_) {
        const event& e = config_.input[next_event_++];
        switch (e.kind) {
        case event_kind::wait:
            break;
        case event_kind::key:
            if (keys_.size() < 64)
                keys_.push_back(e.key);
            // Counted even when the queue of 64 is full and the key was dropped, so wait_input()
            // still returns for it.
            arrivals_++;
            break;
        case event_kind::brk:
            // A flag, not a count: two breaks before the next take_break() are reported as one.
            break_pending_ = true;
            arrivals_++;
            break;
        case event_kind::click: {
            // A click that comes while the program is not watching the mouse is lost, not kept for
            // later.
            if (!config_.mouse || !mouse_watched_)
                break;
            // Without a position the click lands mid-screen: row 12, column 40 on 25 x 80.
            int16_t r = e.at_given ? pc::video_clamp_row(video_, e.row) : int16_t(video_.rows / 2);
            int16_t col = e.at_given ? pc::video_clamp_col(video_, e.col) : int16_t(video_.cols / 2);
            mouse_events_.push_back({e.button, pc::mouse_action::press, r, col});
            mouse_events_.push_back({e.button, pc::mouse_action::release, r, col});
            arrivals_++;
            break;
        }
        }
    }
}

uint64_t virtual_pc::next_event_counts() const
{
    if (next_event_ < config_.input.size())
        return event_times_[next_event_];
    return UINT64_MAX;
}

// Moves the clock in steps, each ending at the nearest of the target, the next event, the next
// snap and the limit, so nothing on the way is passed over.
void virtual_pc::advance(uint64_t counts)
{
    uint64_t target = pit_ + counts;
    uint64_t limit = uint64_t(config_.limit) * tick_counts;
    for (;;) {
        // Snaps come before the limit check, so one taken exactly at the limit is still logged.
        // Events of the same moment have fired by then, but the program has not yet reacted to
        // them.
        while (next_snap_ < snaps_.size() && uint64_t(snaps_[next_snap_]) * tick_counts <= pit_) {
            log_line("--- snap " + std::to_string(snaps_[next_snap_]));
            for (auto& row : screen_text())
                log_line(row);
            next_snap_++;
        }
        if (pit_ >= limit)
            throw stop_signal{};
        if (pit_ >= target)
            return;
        uint64_t step = std::min({target, next_event_counts(), limit});
        if (next_snap_ < snaps_.size())
            step = std::min(step, uint64_t(snaps_[next_snap_]) * tick_counts);
        // At least one count must pass per round, or the loop would never end.
        if (step <= pit_)
            step = pit_ + 1;
        pit_ = step;
        fire_due_events();
    }
}

uint32_t virtual_pc::ticks()
{
    return hosts::ticks_of_counts(start_counts_of_day_ + pit_);
}

void virtual_pc::wait_ticks(uint16_t n)
{
    if (n == 0)
        return;
    wakeups_++;
    // Waits end on tick boundaries of the day's clock, not n full ticks after the call: halfway
    // through tick 100, a wait of 1 ends as tick 101 begins, half a tick later.
    uint64_t now_tick = (start_counts_of_day_ + pit_) / tick_counts;
    uint64_t target = (now_tick + n) * tick_counts - start_counts_of_day_;
    advance(target - pit_);
}

bool virtual_pc::wait_input(uint64_t until)
{
    // Time jumps to the earlier of the deadline and the next scripted event.
    fire_due_events();
    const uint64_t limit = uint64_t(config_.limit) * tick_counts;
    bool slept = false;
    for (;;) {
        // Looked at before the deadline, so input arriving exactly then still counts. Input that
        // came since the last successful wait returns at once, and several arrivals are taken
        // together.
        if (arrivals_ != arrivals_seen_) {
            arrivals_seen_ = arrivals_;
            return true;
        }
        if (timer_counts() >= until)
            return false;
        if (!slept) {
            slept = true;
            wakeups_++;
        }
        // The deadline counts from midnight, as timer_counts() does, while event times and the
        // limit count from the start of the run, so it is converted first.
        uint64_t target = until - start_counts_of_day_;
        uint64_t step = std::min({target, next_event_counts(), limit});
        advance(step > pit_ ? step - pit_ : 1);
    }
}

pc::dos_date virtual_pc::date()
{
    uint64_t counts = start_counts_of_day_ + pit_;
    // A run that passes midnight moves on to the next day.
    int64_t days = start_epoch_ / 86400 + int64_t(counts / (pit_hz * 86400));
    int y, m, d;
    hosts::civil_from_days(days, y, m, d);
    // Sunday is 0: 1991-07-14 is day 7864, 7864 % 7 is 3, and 3 + 7 + 4 leaves 0. The added 7
    // keeps days before 1970 from giving a negative result.
    int weekday = int(((days % 7) + 7 + 4) % 7);  // 1970-01-01 was a Thursday
    return {uint16_t(y), uint8_t(m), uint8_t(d), uint8_t(weekday)};
}

pc::dos_time virtual_pc::time_of_day()
{
    uint64_t counts = (start_counts_of_day_ + pit_) % (pit_hz * 86400);
    uint64_t sec = counts / pit_hz;
    uint64_t hund = (counts % pit_hz) * 100 / pit_hz;
    return {uint8_t(sec / 3600), uint8_t(sec / 60 % 60), uint8_t(sec % 60), uint8_t(hund)};
}

int64_t virtual_pc::calendar_seconds()
{
    return start_epoch_ + int64_t((start_counts_of_day_ + pit_) / pit_hz);
}

int64_t virtual_pc::local_to_calendar(const pc::dos_date& d, const pc::dos_time& t)
{
    return hosts::tz_local_to_calendar(pc::dos_getenv(*this, "TZ"), d.year, d.month, d.day, t.hour,
                                t.minute, t.second);
}

// --- video, keyboard, mouse, speaker -----------------------------------------

bool virtual_pc::set_video_mode(uint8_t mode, int rows)
{
    if (mode != 3 && mode != 7)
        return false;
    if (rows != 25 && rows != 43 && rows != 50)
        return false;
    // The adapter is fixed by the configuration: mode 7 exists only on the monochrome one, mode 3
    // only on the other. A refused mode leaves the screen as it was.
    if ((mode == 7) != config_.mono)
        return false;
    pc::video_init(video_, mode, rows, video_.cols, !config_.mono);
    return true;
}

void virtual_pc::beep()
{
    if (config_.trace)
        log_line("trace " + std::to_string(pit_ / tick_counts) + " beep");
}

bool virtual_pc::key_peek(pc::key_code& k)
{
    fire_due_events();
    if (!keys_.empty()) {
        k = keys_.front();
        return true;
    }
    // An empty poll costs a sixteenth of a tick, so a program that loops on polling reaches its
    // next event or the limit. A key arriving in that time is found by the next call.
    wakeups_++;
    advance(poll_quantum);
    return false;
}

// Unlike key_peek(), this lets no time pass; a loop that calls nothing else would wait forever for
// a key.
bool virtual_pc::key_peek_now(pc::key_code& k)
{
    fire_due_events();
    if (keys_.empty())
        return false;
    k = keys_.front();
    return true;
}

pc::key_code virtual_pc::key_read()
{
    fire_due_events();
    while (keys_.empty()) {
        // Jumps straight to the next event, again and again while those are not keys. With the
        // script used up it jumps to the limit, where advance() throws and ends the loop.
        uint64_t next = next_event_counts();
        uint64_t limit = uint64_t(config_.limit) * tick_counts;
        advance((next == UINT64_MAX ? limit : next) - pit_ + (next == pit_ ? 1 : 0));
    }
    pc::key_code k = keys_.front();
    keys_.erase(keys_.begin());
    return k;
}

int virtual_pc::mouse_reset()
{
    // Clicks queued before the reset must not reach the program after it.
    mouse_events_.clear();
    return config_.mouse ? 2 : -2;
}

bool virtual_pc::mouse_next(pc::mouse_event& e)
{
    fire_due_events();
    if (mouse_events_.empty())
        return false;
    e = mouse_events_.front();
    mouse_events_.erase(mouse_events_.begin());
    return true;
}

void virtual_pc::speaker(uint16_t hz)
{
    // Only a change of tone is logged; setting the same frequency again leaves no trace line.
    if (hz == tone_)
        return;
    tone_ = hz;
    if (config_.trace)
        log_line("trace " + std::to_string(pit_ / tick_counts) + " tone " + std::to_string(hz));
}

// --- DOS ---------------------------------------------------------------------

bool virtual_pc::current_directory(int drive, char* out, size_t size)
{
    // DOS numbers drives from 1 for A:, with 0 for the current one, so 0 and 3 both mean C: here.
    if (drive != 0 && drive != 3)
        return false;
    std::string d = config_.cwd;
    if (d.size() >= 2 && d[1] == ':')
        d = d.substr(2);
    // The result has no drive and no leading backslash: "C:/kliv/data" becomes "KLIV\DATA" and the
    // root becomes an empty string.
    while (!d.empty() && (d.front() == '\\' || d.front() == '/'))
        d.erase(d.begin());
    for (auto& ch : d) {
        if (ch == '/')
            ch = '\\';
        if (ch >= 'a' && ch <= 'z')
            ch = char(ch - 'a' + 'A');
    }
    if (size == 0)
        return false;
    // strncpy does not terminate a string that fills the space, so the last byte is set by hand; a
    // longer path is cut.
    std::strncpy(out, d.c_str(), size - 1);
    out[size - 1] = '\0';
    return true;
}

bool virtual_pc::disk_free(int drive, pc::disk_space& out)
{
    if (drive != 0 && drive != 3)
        return false;
    out = config_.free;
    return true;
}

std::string virtual_pc::host_path(const char* dos_path) const
{
    return hosts::host_path(dos_path, {config_.files, config_.cwd});
}

int virtual_pc::run_command(const char* command)
{
    if (config_.trace)
        log_line("trace " + std::to_string(pit_ / tick_counts) + " run " + command);
    // The interpreter's own pause: its message and one key.
    std::string c = hosts::lower_ascii(command);
    // Trailing blanks and case do not matter, so "PAUSE " is recognised too. Other commands are
    // only traced and report success.
    while (!c.empty() && c.back() == ' ')
        c.pop_back();
    if (c == "pause")
        hosts::interpreter_pause(*this);
    return 0;
}

void virtual_pc::write_handle(int handle, const char* data, size_t count)
{
    if (handle == 2)
        result_.stderr_text.append(data, count);
    if (handle == 1 && stdout_file_) {
        // As a DOS text stream writes a file: line ends as CR LF.
        for (size_t i = 0; i < count; i++) {
            if (data[i] == '\n')
                std::fputc('\r', stdout_file_);
            std::fputc(data[i], stdout_file_);
        }
        std::fflush(stdout_file_);
        // The kept text is what the program wrote, without the CRs added to the file.
        result_.stdout_text.append(data, count);
        return;
    }
    if (handle == 1 || handle == 2)
        hosts::console_write(*this, data, count);
}

bool virtual_pc::script_write(int handle, const char* data, size_t count)
{
    // Standard output is the --stdout file (as bytes, for a script to read);
    // standard error is the runner's own.
    if (handle == 1) {
        result_.script_stdout.append(data, count);
        if (stdout_file_) {
            // Bytes go out unchanged, with no CR added. The flush makes a write error show up now,
            // in the return value, instead of at closing.
            bool whole = std::fwrite(data, 1, count, stdout_file_) == count;
            return std::fflush(stdout_file_) == 0 && whole;
        }
    } else if (handle == 2) {
        result_.script_stderr.append(data, count);
    }
    return true;
}

int virtual_pc::argument_count()
{
    // -1 tells "no separate arguments, use the tail" apart from 0, an empty list.
    return config_.args_given ? int(config_.args.size()) : -1;
}

const char* virtual_pc::argument(int i)
{
    if (!config_.args_given || i < 0 || size_t(i) >= config_.args.size())
        return nullptr;
    return config_.args[size_t(i)].c_str();
}

bool virtual_pc::input_ended()
{
    // Keys already queued must be read before the input counts as ended.
    return config_.no_terminal && next_event_ >= config_.input.size() && keys_.empty();
}

bool virtual_pc::take_break()
{
    fire_due_events();
    bool b = break_pending_;
    break_pending_ = false;
    return b;
}

void virtual_pc::break_default()
{
    if (config_.trace)
        log_line("trace " + std::to_string(pit_ / tick_counts) + " break handed on");
    // The C library's default action for the interrupt signal ends the program
    // with exit code 3.
    throw exit_signal{3};
}

void* virtual_pc::allocate(size_t size)
{
    // Failed calls count too, so only the N-th returns null: with fail_alloc 2 the third succeeds
    // again.
    allocations_++;
    if (config_.fail_alloc && allocations_ == config_.fail_alloc)
        return nullptr;
    return dos_host::allocate(size);
}

const uint8_t* virtual_pc::dos_memory(uint32_t address, size_t n)
{
    // The address is tested first so that the subtraction cannot wrap. In an image of 1000 bytes,
    // 10 bytes at 990 are granted and 11 are refused.
    if (address > memory_.bytes.size() || n > memory_.bytes.size() - address)
        return nullptr;
    return memory_.bytes.data() + address;
}

void virtual_pc::exit(int code)
{
    throw exit_signal{code};
}

result virtual_pc::run(program_main program)
{
    // Only the result starts afresh; the clock, the script position and the screen carry on from
    // where they stand.
    result_ = result{};
    try {
        // Events before the first wait are delivered before the program starts. A key then waits
        // in the queue, but a click is lost unless mouse_watch() was called beforehand.
        fire_due_events();
        program(*this);
        result_.exit_code = 0;
    } catch (const exit_signal& e) {
        // Only the low byte is kept, as in a DOS exit code: 256 becomes 0 and -1 becomes 255.
        result_.exit_code = e.code & 0xFF;
    } catch (const stop_signal&) {
        result_.stopped = true;
    }
    if (config_.trace && !result_.stopped)
        log_line("trace " + std::to_string(pit_ / tick_counts) + " exit " +
                 std::to_string(result_.exit_code));
    // Snaps past the end show the screen as the program left it.
    while (next_snap_ < snaps_.size()) {
        log_line("--- snap " + std::to_string(snaps_[next_snap_]));
        for (auto& row : screen_text())
            log_line(row);
        next_snap_++;
    }
    result_.ticks = uint32_t(pit_ / tick_counts);
    return result_;
}

}  // namespace vpc
