// The folder of the running .exe, from the module's own file name.
#include "hosts/win32/program_folder.h"

#include <windows.h>

#include "hosts/win32/text.h"

namespace win32 {

std::string program_folder()
{
    wchar_t path[MAX_PATH];
    DWORD n = GetModuleFileNameW(nullptr, path, MAX_PATH);
    if (n == 0 || n >= MAX_PATH)
        return "";
    std::wstring p(path, n);
    size_t cut = p.find_last_of(L"\\/");
    return cut == std::wstring::npos ? std::string() : text_to_cp437(p.data(), cut);
}

}  // namespace win32
