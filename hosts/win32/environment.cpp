// Environment blocks of the system as DOS keeps them.
#include "hosts/win32/environment.h"

#include <windows.h>

#include <cwchar>

#include "hosts/common/dos_process.h"
#include "hosts/win32/parent_env.h"
#include "hosts/win32/text.h"

namespace win32 {

namespace {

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

}  // namespace

std::vector<char> own_environment_block()
{
    wchar_t* block = GetEnvironmentStringsW();
    std::vector<char> out = dos_block(block);
    if (block)
        FreeEnvironmentStringsW(block);
    return out;
}

std::vector<char> parent_environment_block()
{
    std::vector<wchar_t> parent = parent_environment();
    return parent.empty() ? std::vector<char>() : dos_block(parent.data());
}

bool environment_variable(const wchar_t* name, std::string& value)
{
    DWORD n = GetEnvironmentVariableW(name, nullptr, 0);
    if (n == 0)
        return false;
    std::wstring w(n, L'\0');
    n = GetEnvironmentVariableW(name, w.data(), n);
    value = text_to_cp437(w.data(), n);
    return true;
}

}  // namespace win32
