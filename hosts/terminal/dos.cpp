// The DOS facilities on the terminal host: the current directory and free
// space of the folder we run in, paths as the host's files, the command
// interpreter (sh, with the terminal in its own mode meanwhile), console
// writes and the master environment.
#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>

#include <sys/ioctl.h>
#include <sys/statvfs.h>
#include <sys/wait.h>
#include <unistd.h>

#include "hosts/common/dos_path.h"
#include "hosts/common/dos_process.h"
#include "hosts/common/text.h"
#include "hosts/terminal/parent_env.h"
#include "hosts/terminal/signals.h"
#include "hosts/terminal/terminal_pc.h"

namespace terminal {

// --- DOS -------------------------------------------------------------------------

bool terminal_pc::current_directory(int drive, char* out, size_t size)
{
    if ((drive != 0 && drive != 3) || size == 0)
        return false;
    char buf[4096];
    if (!::getcwd(buf, sizeof buf))
        return false;
    const char* p = buf;
    while (*p == '/')
        p++;
    std::string d = hosts::utf8_to_cp437(p);
    for (auto& ch : d)
        if (ch == '/')
            ch = '\\';
    std::strncpy(out, d.c_str(), size - 1);
    out[size - 1] = '\0';
    return true;
}

bool terminal_pc::disk_free(int drive, pc::disk_space& out)
{
    if (drive != 0 && drive != 3)
        return false;
    struct statvfs fs;
    if (::statvfs(".", &fs) != 0)
        return false;
    out = hosts::dos_disk_space(uint64_t(fs.f_blocks) * fs.f_frsize,
                                uint64_t(fs.f_bavail) * fs.f_frsize);
    return true;
}

std::string terminal_pc::host_path(const char* dos_path) const
{
    return hosts::host_path(hosts::cp437_to_utf8(dos_path), {});
}

int terminal_pc::run_command(const char* command)
{
    std::string c = hosts::lower_ascii(command);
    while (!c.empty() && (c.back() == ' ' || c.back() == '\t'))
        c.pop_back();
    size_t lead = c.find_first_not_of(" \t");
    c = lead == std::string::npos ? "" : c.substr(lead);
    if (c == "pause") {
        hosts::interpreter_pause(*this);
        return 0;
    }

    // The terminal in its normal mode while the command runs, the cursor where
    // the program left it; the interrupt and quit keys are the command's.
    bool had_tty = tty_ >= 0 && raw_;
    int drawn_end = 0;  // the row below what the program drew before the command
    if (had_tty) {
        present();
        drawn_end = end_row();
        give_back(false);
    }
    std::string cmd = hosts::cp437_to_utf8(command);
    struct sigaction ignore{}, old_int{}, old_quit{};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    sigaction(SIGINT, &ignore, &old_int);
    sigaction(SIGQUIT, &ignore, &old_quit);
    int status = -1;
    pid_t pid = ::fork();
    if (pid == 0) {
        struct sigaction dfl{};
        dfl.sa_handler = SIG_DFL;
        sigemptyset(&dfl.sa_mask);
        for (int sig : {SIGINT, SIGQUIT, SIGTSTP, SIGTTIN, SIGTTOU, SIGCONT, SIGWINCH, SIGTERM,
                        SIGHUP, SIGPIPE})
            sigaction(sig, old_int.sa_handler == SIG_IGN && sig == SIGINT ? &ignore : &dfl,
                      nullptr);
        ::execl("/bin/sh", "sh", "-c", cmd.c_str(), static_cast<char*>(nullptr));
        ::_exit(127);
    }
    int result = -1;
    if (pid > 0) {
        while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
        if (WIFEXITED(status))
            result = WEXITSTATUS(status);
        else if (WIFSIGNALED(status))
            result = 128 + WTERMSIG(status);
    }
    sigaction(SIGINT, &old_int, nullptr);
    sigaction(SIGQUIT, &old_quit, nullptr);
    hosts::forget_folder_listings();  // the command may have made or renamed files

    if (had_tty) {
        enter_raw();
        // What the command printed is the terminal's own text now: unknown to
        // the program, which finds blanks there; the cursor is where it left it.
        int rows = shown_.rows, cols = shown_.cols;
        terminal_size(tty_, rows, cols);
        render_init(shown_, rows, cols);
        view_top_ = 0;
        for (auto& cell : video_.cells)
            cell = pc::blank_cell;
        std::fill_n(pc::video_page(video_, video_.active_page),
                    size_t(video_.rows) * size_t(video_.cols), pc::never_drawn);
        if (ask_cursor_report()) {
            // The prompt's row is a fresh one below the command's output, the
            // terminal scrolling up as at the start when that is near the bottom.
            int row = report_row_, col = report_col_;
            int t = row + (col > 0 ? 1 : 0);
            if (t < drawn_end)
                t = drawn_end;  // the command's notice, say, stays readable
            anchor_fresh_row(t, rows, cols);
            row -= t - fresh_terminal_row();
            pc::cursor_pos& cur = video_.cursor[video_.active_page];
            cur.row = pc::video_clamp_row(video_, row + view_top_);
            cur.col = pc::video_clamp_col(video_, col);
            floor_row_ = row;
            floor_col_ = col;
        }
        update_restore_text();
    }
    return result;
}

void terminal_pc::write_handle(int handle, const char* data, size_t count)
{
    // The programs' console writes serve the screen (the blanks that erase
    // the echoed line, line feeds): they go to the screen, shown on the
    // terminal or on no terminal at all, never into the script's standard
    // output or error, which only a command run by /E() writes into.
    if (handle != 1 && handle != 2)
        return;
    hosts::console_write(*this, data, count);
}

const char* terminal_pc::master_environment_block()
{
    return parent_environment_block();
}

}  // namespace terminal
