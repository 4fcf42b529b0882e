// The parent's environment, read from its process parameters: the parent's
// id from our basic process information, its process environment block
// (PEB), the process parameters it points to, and the environment block they
// point to. Read live, so what the batch file SET before starting us is there;
// read only from a process started before us, so never from one that was
// given the id of a parent that has ended.
#include "hosts/win32/parent_env.h"

#include <windows.h>

#include <cstdint>

namespace win32 {

namespace {

struct basic_information {
    LONG exit_status;
    void* peb;
    ULONG_PTR affinity;
    LONG priority;
    ULONG_PTR id;
    ULONG_PTR parent_id;
};

using query_fn = LONG(WINAPI*)(HANDLE, int, void*, ULONG, ULONG*);

// Offsets in the 64-bit process structures.
constexpr size_t peb_parameters = 0x20;
constexpr size_t parameters_environment = 0x80;
constexpr size_t parameters_environment_size = 0x3F0;
constexpr size_t most = 1 << 20;

query_fn query()
{
    HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
    return ntdll ? reinterpret_cast<query_fn>(
                       reinterpret_cast<void*>(GetProcAddress(ntdll, "NtQueryInformationProcess")))
                 : nullptr;
}

template <typename T>
bool read_at(HANDLE p, const uint8_t* address, T& out)
{
    SIZE_T got = 0;
    return ReadProcessMemory(p, address, &out, sizeof out, &got) && got == sizeof out;
}

uint64_t started(HANDLE p)
{
    FILETIME created{}, ended{}, kernel{}, user{};
    if (!GetProcessTimes(p, &created, &ended, &kernel, &user))
        return 0;
    return uint64_t(created.dwHighDateTime) << 32 | created.dwLowDateTime;
}

// The process of the parent's id is our parent only when it was started
// before us: once the parent has ended, the system may give its id to a
// process started later, whose environment is nobody's business here.
bool started_before_us(HANDLE p)
{
    const uint64_t theirs = started(p), ours = started(GetCurrentProcess());
    return theirs != 0 && ours != 0 && theirs <= ours;
}

}  // namespace

std::vector<wchar_t> parent_environment()
{
    query_fn q = query();
    basic_information mine{};
    if (!q || q(GetCurrentProcess(), 0, &mine, sizeof mine, nullptr) != 0 || !mine.parent_id)
        return {};
    return parent_environment_of(static_cast<unsigned long>(mine.parent_id));
}

std::vector<wchar_t> parent_environment_of(unsigned long pid)
{
    std::vector<wchar_t> env;
    query_fn q = query();
    if (!q || pid == 0)
        return env;
    HANDLE p = OpenProcess(PROCESS_QUERY_INFORMATION | PROCESS_VM_READ, FALSE, DWORD(pid));
    if (!p)
        return env;
    if (!started_before_us(p)) {
        CloseHandle(p);
        return env;
    }
    BOOL wow_parent = FALSE, wow_self = FALSE;
    IsWow64Process(p, &wow_parent);
    IsWow64Process(GetCurrentProcess(), &wow_self);
    basic_information theirs{};
    const uint8_t* params = nullptr;
    const uint8_t* block = nullptr;
    SIZE_T size = 0;
    if (wow_parent == wow_self && q(p, 0, &theirs, sizeof theirs, nullptr) == 0 && theirs.peb &&
        read_at(p, static_cast<const uint8_t*>(theirs.peb) + peb_parameters, params) && params &&
        read_at(p, params + parameters_environment, block) && block) {
        if (!read_at(p, params + parameters_environment_size, size) || size == 0 || size > most)
            size = 0;
        // Without a recorded size, page by page up to the closing empty string.
        std::vector<wchar_t> buf;
        SIZE_T want = size ? size : 4096;
        while (buf.size() * sizeof(wchar_t) < most) {
            size_t at = buf.size();
            buf.resize(at + want / sizeof(wchar_t));
            SIZE_T got = 0;
            if (!ReadProcessMemory(p, block + at * sizeof(wchar_t), buf.data() + at, want, &got))
                got = 0;
            buf.resize(at + got / sizeof(wchar_t));
            bool closed = false;
            for (size_t i = 1; i < buf.size(); i++)
                if (buf[i] == 0 && buf[i - 1] == 0) {
                    buf.resize(i + 1);
                    closed = true;
                    break;
                }
            if (closed) {
                env = std::move(buf);
                break;
            }
            if (got == 0 || size)
                break;
        }
    }
    CloseHandle(p);
    return env;
}

}  // namespace win32
