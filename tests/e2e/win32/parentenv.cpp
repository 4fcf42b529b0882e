// parentenv: what the parent check of the environment reader lets through.
// It reads KLIVPARENT from its own parent (the cmd of the batch file, which
// SET it), then starts a copy of itself that sets KLIVLATER in its own
// environment and waits, and asks for the environment of that copy's id as
// if it were a parent: a process started after this one must never be read,
// as when a parent has ended and its id was given to a later process. Prints
// what it found and ends with 0 when both are right, 1 otherwise.
//
//   parentenv            the check
//   parentenv child R D  (the copy) sets KLIVLATER, signals R, waits for D
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "hosts/win32/parent_env.h"

namespace {

// NAME's value in an environment block, "(nothing)" when it is not there.
std::string lookup(const std::vector<wchar_t>& block, const std::wstring& name)
{
    const std::wstring key = name + L"=";
    for (size_t i = 0; i < block.size() && block[i] != 0;) {
        std::wstring entry(block.data() + i);
        if (entry.compare(0, key.size(), key) == 0) {
            std::string value;
            for (wchar_t c : entry.substr(key.size()))
                value.push_back(c < 128 ? char(c) : '?');
            return std::string(key.begin(), key.end()) + value;
        }
        i += entry.size() + 1;
    }
    return "nothing";
}

int child(HANDLE ready, HANDLE done)
{
    SetEnvironmentVariableW(L"KLIVLATER", L"from-a-later-process");
    SetEvent(ready);
    // Bounded, so a copy whose starter died does not stay for ever.
    WaitForSingleObject(done, 120000);
    return 0;
}

}  // namespace

int wmain(int argc, wchar_t** argv)
{
    if (argc == 4 && std::wstring(argv[1]) == L"child")
        return child(reinterpret_cast<HANDLE>(std::wcstoull(argv[2], nullptr, 10)),
                     reinterpret_cast<HANDLE>(std::wcstoull(argv[3], nullptr, 10)));

    const std::string parent = lookup(win32::parent_environment(), L"KLIVPARENT");
    std::printf("own parent: %s\n", parent.c_str());

    SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
    HANDLE ready = CreateEventW(&inherit, TRUE, FALSE, nullptr);
    HANDLE done = CreateEventW(&inherit, TRUE, FALSE, nullptr);
    wchar_t self[MAX_PATH];
    if (!ready || !done || !GetModuleFileNameW(nullptr, self, MAX_PATH)) {
        std::printf("cannot make the events\n");
        return 2;
    }
    std::wstring cmd = L"\"" + std::wstring(self) + L"\" child " +
                       std::to_wstring(reinterpret_cast<ULONG_PTR>(ready)) + L" " +
                       std::to_wstring(reinterpret_cast<ULONG_PTR>(done));
    STARTUPINFOW si{};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi{};
    if (!CreateProcessW(nullptr, cmd.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &si, &pi)) {
        std::printf("cannot start the later process\n");
        return 2;
    }
    // The later process has set its variable once it signals (or it ended).
    HANDLE either[2] = {ready, pi.hProcess};
    if (WaitForMultipleObjects(2, either, FALSE, INFINITE) != WAIT_OBJECT_0) {
        std::printf("the later process ended before it was ready\n");
        return 2;
    }
    const std::string later = lookup(win32::parent_environment_of(pi.dwProcessId), L"KLIVLATER");
    std::printf("a process started later: %s\n", later.c_str());
    SetEvent(done);
    WaitForSingleObject(pi.hProcess, INFINITE);
    CloseHandle(pi.hThread);
    CloseHandle(pi.hProcess);
    return parent == "KLIVPARENT=from-the-parent" && later == "nothing" ? 0 : 1;
}
