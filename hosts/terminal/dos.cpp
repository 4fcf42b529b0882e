// The DOS facilities on the terminal host.
#include "hosts/terminal/dos.h"

#include <cerrno>
#include <csignal>
#include <cstring>

#include <sys/statvfs.h>
#include <sys/wait.h>
#include <unistd.h>

#include "hosts/common/dos_path.h"
#include "hosts/common/dos_process.h"
#include "hosts/common/text.h"

namespace terminal {

// Answers DOS requests from the process's own working directory and file system, and hands
// commands to sh. Text is converted between code page 437 and UTF-8 on its way in or out.
// shell_run ignores the keyboard signals while it waits, then puts the caller's handling back and
// drops the cached folder listings.
bool current_directory(int drive, char* out, size_t size)
{
    if ((drive != 0 && drive != 3) || size == 0)
        return false;
    char buf[4096];
    if (!::getcwd(buf, sizeof buf))
        return false;
    const char* p = buf;
    // /home/me comes out as home\me, and the root as an empty string.
    while (*p == '/')
        p++;
    std::string d = hosts::utf8_to_cp437(p);
    for (auto& ch : d)
        if (ch == '/')
            ch = '\\';
    std::strncpy(out, d.c_str(), size - 1);
    // strncpy leaves a cut path unterminated; a path too long is shortened and still counts as
    // success.
    out[size - 1] = '\0';
    return true;
}

bool disk_free(int drive, pc::disk_space& out)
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

std::string host_path(const char* dos_path)
{
    return hosts::host_path(hosts::cp437_to_utf8(dos_path), {});
}

bool is_interpreter_pause(const char* command)
{
    std::string c = hosts::lower_ascii(command);
    while (!c.empty() && (c.back() == ' ' || c.back() == '\t'))
        c.pop_back();
    // A command of blanks only is empty by now, which gives npos. "  PAUSE " matches, "pause x"
    // does not.
    size_t lead = c.find_first_not_of(" \t");
    c = lead == std::string::npos ? "" : c.substr(lead);
    return c == "pause";
}

int shell_run(const char* command)
{
    std::string cmd = hosts::cp437_to_utf8(command);
    struct sigaction ignore{}, old_int{}, old_quit{};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    // Ignored before the fork, so that a Ctrl-C just after it cannot end the waiting parent.
    sigaction(SIGINT, &ignore, &old_int);
    sigaction(SIGQUIT, &ignore, &old_quit);
    int status = -1;
    pid_t pid = ::fork();
    if (pid == 0) {
        struct sigaction dfl{};
        dfl.sa_handler = SIG_DFL;
        sigemptyset(&dfl.sa_mask);
        // Ignored signals stay ignored across exec, so the child resets them; SIGINT stays ignored
        // if it was so before the call.
        for (int sig : {SIGINT, SIGQUIT, SIGTSTP, SIGTTIN, SIGTTOU, SIGCONT, SIGWINCH, SIGTERM,
                        SIGHUP, SIGPIPE})
            sigaction(sig, old_int.sa_handler == SIG_IGN && sig == SIGINT ? &ignore : &dfl,
                      nullptr);
        ::execl("/bin/sh", "sh", "-c", cmd.c_str(), static_cast<char*>(nullptr));
        ::_exit(127);
    }
    int result = -1;
    if (pid > 0) {
        // Another signal's handler may interrupt the wait; without the retry the child's status
        // would be lost.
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
    return result;
}

}  // namespace terminal
