// The DOS services on Windows: the command tail from the raw command line,
// the environment as DOS keeps it, drives and directories, free space, files,
// the command interpreter (%COMSPEC% /c), and the console writes.
#include <windows.h>

#include <cstdio>
#include <cstring>
#include <cwctype>

#include "hosts/common/dos_process.h"
#include "hosts/common/text.h"
#include "hosts/speaker/speaker.h"
#include "hosts/win32/console_pc.h"
#include "hosts/win32/parent_env.h"
#include "hosts/win32/script_io.h"
#include "hosts/win32/text.h"

namespace win32 {

namespace {

bool blank(wchar_t c) { return c == L' ' || c == L'\t'; }

// An environment block of the system (NAME=VALUE strings in UTF-16) as DOS
// keeps one: names upper case, cmd's "=C:" entries of the drives' current
// directories left out, code page 437.
std::vector<char> dos_block(const wchar_t* block)
{
    std::vector<std::string> strings;
    for (const wchar_t* e = block; e && *e; e += std::wcslen(e) + 1) {
        if (*e == L'=')
            continue;
        std::string s = text_to_cp437(e, std::wcslen(e));
        for (char& c : s) {
            if (c == '=')
                break;
            if (c >= 'a' && c <= 'z')
                c = char(c - 'a' + 'A');
        }
        strings.push_back(s);
    }
    return hosts::environment_block(strings);
}

std::wstring drive_root(int drive)  // 1 = A:
{
    return std::wstring(1, wchar_t(L'A' + drive - 1)) + L":\\";
}

bool drive_exists(int drive)
{
    if (drive < 1 || drive > 26)
        return false;
    UINT t = GetDriveTypeW(drive_root(drive).c_str());
    return t != DRIVE_UNKNOWN && t != DRIVE_NO_ROOT_DIR;
}

}  // namespace

// The program's name as the command line gives it: quoted parts and all up to
// the first blank. A switch typed against the name ("kliv/T1") is not part of
// it when the name before the slash is the program's own.
size_t command_name_length(const wchar_t* line)
{
    size_t i = 0;
    bool quoted = false;
    while (line[i] && (quoted || !blank(line[i]))) {
        if (line[i] == L'"')
            quoted = !quoted;
        i++;
    }
    wchar_t module[MAX_PATH];
    DWORD n = GetModuleFileNameW(nullptr, module, MAX_PATH);
    if (n == 0 || n >= MAX_PATH || line[0] == L'"')
        return i;
    const wchar_t* base = module;
    for (const wchar_t* p = module; *p; p++)
        if (*p == L'\\' || *p == L'/' || *p == L':')
            base = p + 1;
    std::wstring stem(base);
    size_t dot = stem.rfind(L'.');
    std::wstring bare = dot == std::wstring::npos ? stem : stem.substr(0, dot);
    for (size_t s = 0; s < i; s++) {
        if (line[s] != L'/')
            continue;
        std::wstring before(line, s);
        size_t cut = before.find_last_of(L"\\:");
        std::wstring last = cut == std::wstring::npos ? before : before.substr(cut + 1);
        if (_wcsicmp(last.c_str(), bare.c_str()) == 0 || _wcsicmp(last.c_str(), stem.c_str()) == 0)
            return s;
    }
    return i;
}

void console_pc::read_command_tail()
{
    const wchar_t* line = GetCommandLineW();
    std::string tail;
    if (line) {
        const wchar_t* rest = line + command_name_length(line);
        tail = text_to_cp437(rest, std::wcslen(rest));
    }
    hosts::psp_init(psp_, tail);
}

void console_pc::read_environment()
{
    wchar_t* block = GetEnvironmentStringsW();
    env_block_ = dos_block(block);
    if (block)
        FreeEnvironmentStringsW(block);
}

const char* console_pc::master_environment_block()
{
    // The live block of the cmd that started us; our own when it cannot be read.
    if (master_block_.empty()) {
        std::vector<wchar_t> parent = parent_environment();
        master_block_ = parent.empty() ? env_block_ : dos_block(parent.data());
    }
    return master_block_.data();
}

int console_pc::current_drive()
{
    wchar_t dir[MAX_PATH];
    DWORD n = GetCurrentDirectoryW(MAX_PATH, dir);
    if (n >= 2 && n < MAX_PATH && dir[1] == L':' && std::iswalpha(dir[0]))
        return int(std::towupper(dir[0]) - L'A');
    return 2;
}

bool console_pc::current_directory(int drive, char* out, size_t size)
{
    if (size == 0)
        return false;
    if (drive == 0)
        drive = current_drive() + 1;
    if (!drive_exists(drive))
        return false;
    // The drive's own current directory ("X:." is where cmd left it).
    std::wstring rel = std::wstring(1, wchar_t(L'A' + drive - 1)) + L":.";
    wchar_t full[MAX_PATH];
    DWORD n = GetFullPathNameW(rel.c_str(), MAX_PATH, full, nullptr);
    if (n < 3 || n >= MAX_PATH)
        return false;
    const wchar_t* p = full + 3;  // past "X:\"
    std::string d = text_to_cp437(p, std::wcslen(p));
    while (!d.empty() && d.back() == '\\')
        d.pop_back();
    std::strncpy(out, d.c_str(), size - 1);
    out[size - 1] = '\0';
    return true;
}

bool console_pc::disk_free(int drive, pc::disk_space& out)
{
    if (drive == 0)
        drive = current_drive() + 1;
    if (!drive_exists(drive))
        return false;
    DWORD spc, bps, free_c, total_c;
    if (!GetDiskFreeSpaceW(drive_root(drive).c_str(), &spc, &bps, &free_c, &total_c))
        return false;
    uint64_t cluster_bytes = uint64_t(spc) * bps;
    out = hosts::dos_disk_space(uint64_t(total_c) * cluster_bytes, uint64_t(free_c) * cluster_bytes);
    return true;
}

// Files: DOS paths are Windows paths ("\\" and "/" both separate, names match
// without regard to case, every drive is there); only the code page differs,
// and files are opened by their UTF-16 names.
std::string console_pc::host_path(const char* dos_path) const
{
    return hosts::cp437_to_utf8(dos_path);
}

int console_pc::file_open(const char* path)
{
    std::wstring w = text_from_cp437(path, std::strlen(path));
    DWORD a = GetFileAttributesW(w.c_str());
    if (w.empty() || a == INVALID_FILE_ATTRIBUTES || (a & FILE_ATTRIBUTE_DIRECTORY))
        return -1;
    std::FILE* f = _wfopen(w.c_str(), L"rb");
    return f ? files_.add(f) : -1;
}

bool console_pc::file_exists(const char* path)
{
    std::wstring w = text_from_cp437(path, std::strlen(path));
    DWORD a = GetFileAttributesW(w.c_str());
    return !w.empty() && a != INVALID_FILE_ATTRIBUTES && !(a & FILE_ATTRIBUTE_DIRECTORY);
}

int console_pc::run_command(const char* command)
{
    // The console in its own modes while the command runs, the cursor where
    // the program left it; Ctrl-C is the command's.
    bool had_console = in_ && in_our_mode_;
    if (had_console)
        give_back(false);
    wchar_t comspec[MAX_PATH];
    DWORD n = GetEnvironmentVariableW(L"COMSPEC", comspec, MAX_PATH);
    std::wstring interpreter = n > 0 && n < MAX_PATH ? std::wstring(comspec, n) : L"cmd.exe";
    std::wstring line = L"\"" + interpreter + L"\" /c " + text_from_cp437(command, std::strlen(command));
    std::vector<wchar_t> buf(line.begin(), line.end());
    buf.push_back(0);
    STARTUPINFOW si{};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi{};
    std::fflush(nullptr);
    SetConsoleCtrlHandler(nullptr, TRUE);
    int result = -1;
    if (CreateProcessW(interpreter.c_str(), buf.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr,
                       &si, &pi)) {
        WaitForSingleObject(pi.hProcess, INFINITE);
        DWORD code = 0;
        if (GetExitCodeProcess(pi.hProcess, &code))
            result = int(code & 0xFF);
        CloseHandle(pi.hProcess);
        CloseHandle(pi.hThread);
    }
    SetConsoleCtrlHandler(nullptr, FALSE);
    if (had_console) {
        // What the command printed is on the screen now: read back, the
        // cursor where the command left it.
        read_screen();
        shown_visible_ = shown_size_ = -1;
        enter_mode();
    }
    return result;
}

void console_pc::write_handle(int handle, const char* data, size_t count)
{
    // These writes serve the screen (the echoed command line erased, line
    // feeds): they go to the console even when the output is redirected, and
    // with no console onto the unseen screen only. Standard output and error
    // belong to the script; only a command run for the program writes there.
    if (handle != 1 && handle != 2)
        return;
    hosts::console_write(*this, data, count);
}

void console_pc::speaker(uint16_t hz)
{
    tone_ = hz;
    speaker::speaker_tone(hz);
}

}  // namespace win32
