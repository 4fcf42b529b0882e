// CP437 <-> UTF-8 strings and the ASCII lower case of DOS names.
#include "hosts/common/text.h"

#include <cstdint>
#include <cstring>

#include "pc/cp437.h"

namespace hosts {

std::string utf8_to_cp437(const char* s)
{
    std::string out;
    const uint8_t* p = reinterpret_cast<const uint8_t*>(s);
    size_t n = std::strlen(s);
    while (n > 0) {
        char32_t cp;
        int len = pc::utf8_decode(p, n, cp);
        if (len <= 0) {
            out += '?';
            p++;
            n--;
            continue;
        }
        uint8_t b;
        if (cp < 0x20 || cp == 0x7F)
            out += char(cp);
        else if (pc::unicode_to_cp437(cp, b))
            out += char(b);
        else
            out += '?';
        p += len;
        n -= size_t(len);
    }
    return out;
}

std::string cp437_to_utf8(const char* s)
{
    std::string out;
    for (const uint8_t* p = reinterpret_cast<const uint8_t*>(s); *p; p++) {
        if (*p < 0x80) {
            out += char(*p);
            continue;
        }
        char buf[4];
        out.append(buf, pc::utf8_encode(pc::cp437_to_unicode(*p), buf));
    }
    return out;
}

std::string lower_ascii(std::string s)
{
    for (auto& c : s)
        if (c >= 'A' && c <= 'Z')
            c = char(c - 'A' + 'a');
    return s;
}

}  // namespace hosts
