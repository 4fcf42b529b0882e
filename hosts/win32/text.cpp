// Text between UTF-16 and code page 437: through UTF-8, with the conversions
// every host shares.
#include "hosts/win32/text.h"

#include <windows.h>

#include "hosts/common/text.h"

namespace win32 {

std::wstring text_from_cp437(const char* s, size_t n)
{
    // The copy puts a NUL after the n bytes, since s need not end in one.
    std::string utf8 = hosts::cp437_to_utf8(std::string(s, n).c_str());
    int len = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), int(utf8.size()), nullptr, 0);
    // Empty or failed conversions give a length of 0, hence an empty string.
    std::wstring out(size_t(len > 0 ? len : 0), L'\0');
    if (len > 0)
        MultiByteToWideChar(CP_UTF8, 0, utf8.data(), int(utf8.size()), out.data(), len);
    return out;
}

std::string text_to_cp437(const wchar_t* s, size_t n)
{
    // With n given, s may be the front of a longer string, as when program_folder passes a path
    // cut at its last separator.
    int len = WideCharToMultiByte(CP_UTF8, 0, s, int(n), nullptr, 0, nullptr, nullptr);
    std::string utf8(size_t(len > 0 ? len : 0), '\0');
    if (len > 0)
        WideCharToMultiByte(CP_UTF8, 0, s, int(n), utf8.data(), len, nullptr, nullptr);
    return hosts::utf8_to_cp437(utf8.c_str());
}

}  // namespace win32
