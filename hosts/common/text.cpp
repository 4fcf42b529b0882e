// CP437 <-> UTF-8 strings and the ASCII lower case of DOS names.
#include "hosts/common/text.h"

#include <cstdint>
#include <cstring>

#include "pc/cp437.h"

namespace hosts {

// Works by turns: a run of ASCII is copied whole, then one longer sequence is decoded. n counts
// the bytes left, so the decoder is never offered any past the end.
std::string utf8_to_cp437(const char* s)
{
    std::string out;
    const uint8_t* p = reinterpret_cast<const uint8_t*>(s);
    size_t n = std::strlen(s);
    out.reserve(n);
    while (n > 0) {
        // A run of ASCII reads the same in code page 437.
        size_t run = 0;
        while (run < n && p[run] < 0x80)
            run++;
        out.append(reinterpret_cast<const char*>(p), run);
        p += run;
        n -= run;
        if (n == 0)
            break;
        char32_t cp;
        int len = pc::utf8_decode(p, n, cp);
        // Malformed and cut-off sequences alike cost one byte and one '?'; stepping on by that
        // byte keeps the loop from standing still.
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
        // The encoder fills buf before append reads it, and its result is the length, so buf needs
        // no NUL.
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

locale_utf8 locale_name_utf8(const char* lc_all, const char* lc_ctype, const char* lang)
{
    const char* chosen = "";
    // The first non-empty value decides alone: LC_ALL "C" gives no even when LANG is
    // "en_US.UTF-8".
    for (const char* v : {lc_all, lc_ctype, lang})
        if (v && *v) {
            chosen = v;
            break;
        }
    std::string_view name(chosen);
    // Whole names only: "C.UTF-8" passes on to the codeset test and gives yes.
    if (name.empty() || name == "C" || name == "POSIX")
        return locale_utf8::no;
    // language_territory.codeset@modifier; a bare codeset names itself.
    std::string_view codeset = name;
    if (size_t dot = name.find('.'); dot != std::string_view::npos)
        codeset = name.substr(dot + 1);
    // With no '@', find gives npos and substr keeps everything. "de_DE.UTF-8@euro" becomes
    // "UTF-8", then "utf8"; "en_US" becomes "enus", hence unknown.
    codeset = codeset.substr(0, codeset.find('@'));
    std::string folded;
    for (char c : codeset)
        if (c != '-' && c != '_')
            folded += (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c;
    return folded == "utf8" ? locale_utf8::yes : locale_utf8::unknown;
}

}  // namespace hosts
