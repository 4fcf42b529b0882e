// Text between UTF-16 and code page 437, with the tables of pc/cp437.
#include "hosts/win32/text.h"

#include "pc/cp437.h"

namespace win32 {

std::wstring text_from_cp437(const char* s, size_t n)
{
    std::wstring out;
    out.reserve(n);
    for (size_t i = 0; i < n; i++) {
        uint8_t b = uint8_t(s[i]);
        out += b < 0x80 ? wchar_t(b) : wchar_t(pc::cp437_to_unicode(b));
    }
    return out;
}

std::string text_to_cp437(const wchar_t* s, size_t n)
{
    std::string out;
    out.reserve(n);
    for (size_t i = 0; i < n; i++) {
        char32_t cp = char32_t(s[i]);
        if (cp >= 0xD800 && cp < 0xDC00 && i + 1 < n && s[i + 1] >= 0xDC00 && s[i + 1] < 0xE000) {
            cp = 0x10000 + ((cp - 0xD800) << 10) + (char32_t(s[i + 1]) - 0xDC00);
            i++;
        }
        uint8_t b;
        if (cp < 0x80)
            out += char(cp);
        else if (pc::unicode_to_cp437(cp, b))
            out += char(b);
        else
            out += '?';
    }
    return out;
}

}  // namespace win32
