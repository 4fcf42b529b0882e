// Drives, directories, files and the command interpreter on Windows.
#include "hosts/win32/dos_services.h"

#include <windows.h>

#include <cstring>
#include <cwctype>
#include <string>
#include <vector>

#include "hosts/common/dos_process.h"
#include "hosts/win32/break_guard.h"
#include "hosts/win32/text.h"

namespace win32 {

namespace {

// The caller checks the range first: 3 gives "C:\", but 0 would give "@:\". The trailing backslash
// matters, since "C:" alone means that drive's current directory.
std::wstring drive_root(int drive)  // 1 = A:
{
    return std::wstring(1, wchar_t(L'A' + drive - 1)) + L":\\";
}

// Takes 1 to 26 only, so callers turn 0 into the current drive's number before asking.
bool drive_exists(int drive)
{
    if (drive < 1 || drive > 26)
        return false;
    UINT t = GetDriveTypeW(drive_root(drive).c_str());
    return t != DRIVE_UNKNOWN && t != DRIVE_NO_ROOT_DIR;
}

}  // namespace

int current_drive()
{
    wchar_t dir[MAX_PATH];
    DWORD n = GetCurrentDirectoryW(MAX_PATH, dir);
    // A network path such as "\\server\share" has no colon in second place and falls through to 2,
    // which is C:.
    if (n >= 2 && n < MAX_PATH && dir[1] == L':' && std::iswalpha(dir[0]))
        return int(std::towupper(dir[0]) - L'A');
    return 2;
}

bool current_directory(int drive, char* out, size_t size)
{
    if (size == 0)
        return false;
    // current_drive counts from 0 and this parameter from 1, hence the added one.
    if (drive == 0)
        drive = current_drive() + 1;
    if (!drive_exists(drive))
        return false;
    // The drive's own current directory ("X:." is where cmd left it).
    std::wstring rel = std::wstring(1, wchar_t(L'A' + drive - 1)) + L":.";
    wchar_t full[MAX_PATH];
    DWORD n = GetFullPathNameW(rel.c_str(), MAX_PATH, full, nullptr);
    // On success n leaves out the terminator; a result too long for the buffer gives the size
    // needed instead, and full must not be read then.
    if (n < 3 || n >= MAX_PATH)
        return false;
    const wchar_t* p = full + 3;  // past "X:\"
    std::string d = text_to_cp437(p, std::wcslen(p));
    // At a drive's root nothing is left, so the caller gets an empty string and true.
    while (!d.empty() && d.back() == '\\')
        d.pop_back();
    // strncpy adds no terminator when the text fills the count, so the last byte is set by hand; a
    // longer path is cut and still returns true.
    std::strncpy(out, d.c_str(), size - 1);
    out[size - 1] = '\0';
    return true;
}

bool disk_free(int drive, pc::disk_space& out)
{
    if (drive == 0)
        drive = current_drive() + 1;
    if (!drive_exists(drive))
        return false;
    DWORD spc, bps, free_c, total_c;
    if (!GetDiskFreeSpaceW(drive_root(drive).c_str(), &spc, &bps, &free_c, &total_c))
        return false;
    // Widened before multiplying, as cluster counts times bytes soon pass 32 bits: 8 sectors of
    // 512 bytes make 4096, and 2,000,000 such clusters about 8 GB.
    uint64_t cluster_bytes = uint64_t(spc) * bps;
    out = hosts::dos_disk_space(uint64_t(total_c) * cluster_bytes, uint64_t(free_c) * cluster_bytes);
    return true;
}

std::FILE* open_file(const char* path)
{
    std::wstring w = text_from_cp437(path, std::strlen(path));
    DWORD a = GetFileAttributesW(w.c_str());
    if (w.empty() || a == INVALID_FILE_ATTRIBUTES || (a & FILE_ATTRIBUTE_DIRECTORY))
        return nullptr;
    return _wfopen(w.c_str(), L"rb");
}

bool file_exists(const char* path)
{
    std::wstring w = text_from_cp437(path, std::strlen(path));
    DWORD a = GetFileAttributesW(w.c_str());
    return !w.empty() && a != INVALID_FILE_ATTRIBUTES && !(a & FILE_ATTRIBUTE_DIRECTORY);
}

int run_interpreter(const char* command)
{
    wchar_t comspec[MAX_PATH];
    DWORD n = GetEnvironmentVariableW(L"COMSPEC", comspec, MAX_PATH);
    std::wstring interpreter = n > 0 && n < MAX_PATH ? std::wstring(comspec, n) : L"cmd.exe";
    std::wstring line = L"\"" + interpreter + L"\" /c " + text_from_cp437(command, std::strlen(command));
    // CreateProcessW may write into its command line, so it gets a mutable, terminated copy.
    std::vector<wchar_t> buf(line.begin(), line.end());
    buf.push_back(0);
    STARTUPINFOW si{};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi{};
    // Output still buffered here would otherwise appear after the command's own.
    std::fflush(nullptr);
    break_ignored_while_running(true);
    int result = -1;
    if (CreateProcessW(interpreter.c_str(), buf.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr,
                       &si, &pi)) {
        WaitForSingleObject(pi.hProcess, INFINITE);
        DWORD code = 0;
        // Codes wrap at 256, so 256 reads as 0; a command that ran never yields -1 here.
        if (GetExitCodeProcess(pi.hProcess, &code))
            result = int(code & 0xFF);
        CloseHandle(pi.hProcess);
        CloseHandle(pi.hThread);
    }
    break_ignored_while_running(false);
    return result;
}

}  // namespace win32
