// Code page 437 glyph table.
#include "pc/cp437.h"

#include <cstring>

namespace pc {

namespace {

// Converts text between code page 437 and Unicode, in UTF-8 or as single code points, with a plain
// ASCII fallback for display. One constant table, indexed by byte, serves both directions: it is
// read directly from byte to code point and searched in a line for the way back. The string
// converters walk their input once and build on the single-character functions. No state is kept
// between calls. Control codes pass through the string converters unchanged, although the table
// has glyphs for those byte values.
constexpr char32_t glyphs[256] = {
    0x0020, 0x263A, 0x263B, 0x2665, 0x2666, 0x2663, 0x2660, 0x2022,  // 00
    0x25D8, 0x25CB, 0x25D9, 0x2642, 0x2640, 0x266A, 0x266B, 0x263C,  // 08
    0x25BA, 0x25C4, 0x2195, 0x203C, 0x00B6, 0x00A7, 0x25AC, 0x21A8,  // 10
    0x2191, 0x2193, 0x2192, 0x2190, 0x221F, 0x2194, 0x25B2, 0x25BC,  // 18
    0x0020, 0x0021, 0x0022, 0x0023, 0x0024, 0x0025, 0x0026, 0x0027,  // 20
    0x0028, 0x0029, 0x002A, 0x002B, 0x002C, 0x002D, 0x002E, 0x002F,
    0x0030, 0x0031, 0x0032, 0x0033, 0x0034, 0x0035, 0x0036, 0x0037,
    0x0038, 0x0039, 0x003A, 0x003B, 0x003C, 0x003D, 0x003E, 0x003F,
    0x0040, 0x0041, 0x0042, 0x0043, 0x0044, 0x0045, 0x0046, 0x0047,  // 40
    0x0048, 0x0049, 0x004A, 0x004B, 0x004C, 0x004D, 0x004E, 0x004F,
    0x0050, 0x0051, 0x0052, 0x0053, 0x0054, 0x0055, 0x0056, 0x0057,
    0x0058, 0x0059, 0x005A, 0x005B, 0x005C, 0x005D, 0x005E, 0x005F,
    0x0060, 0x0061, 0x0062, 0x0063, 0x0064, 0x0065, 0x0066, 0x0067,  // 60
    0x0068, 0x0069, 0x006A, 0x006B, 0x006C, 0x006D, 0x006E, 0x006F,
    0x0070, 0x0071, 0x0072, 0x0073, 0x0074, 0x0075, 0x0076, 0x0077,
    0x0078, 0x0079, 0x007A, 0x007B, 0x007C, 0x007D, 0x007E, 0x2302,
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7,  // 80
    0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE, 0x00EC, 0x00C4, 0x00C5,
    0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9,  // 90
    0x00FF, 0x00D6, 0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192,
    0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA,  // A0
    0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB,
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556,  // B0
    0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510,
    0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F,  // C0
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567,
    0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B,  // D0
    0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580,
    0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4,  // E0
    0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6, 0x03B5, 0x2229,
    0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248,  // F0
    0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0,
};

// Stand-ins for terminals without UTF-8, one printable ASCII character for
// every byte: box drawing as + - |, shades and blocks as . : #, arrows as
// < > ^ v, accented letters as their base letter, the triple bar as =, 0 and
// FFh as blanks.
constexpr char ascii_glyphs[257] =
    " oo*****#o#oo***><|!PS-|^v><L-^v"  // 00
    " !\"#$%&'()*+,-./0123456789:;<=>?"  // 20
    "@ABCDEFGHIJKLMNOPQRSTUVWXYZ[\\]^_"  // 40
    "`abcdefghijklmnopqrstuvwxyz{|}~^"  // 60
    "CueaaaaceeeiiiAAEaAooouuyOUcLYPf"  // 80
    "aiounNao?--//!<>.:#|++++++|+++++"  // A0
    "++++-++++++++-+++++++++++++#####"  // C0
    "aBGpSsutFOOd8oen=+><()/~o..vn2# ";  // E0

}  // namespace

char32_t cp437_to_unicode(uint8_t byte)
{
    return glyphs[byte];
}

// On false, byte is left as it was, so the result must be tested before byte is used.
bool unicode_to_cp437(char32_t cp, uint8_t& byte)
{
    if (cp >= 0x20 && cp < 0x7F) {
        byte = uint8_t(cp);
        return true;
    }
    // These code points are controls, while the table holds pictures at the same byte values. Byte
    // 7Fh is still reachable, but through its glyph U+2302.
    if (cp < 0x20 || cp == 0x7F)
        return false;
    // Byte 0 is left out because its glyph is the blank, which has already gone to 20h above. FFh
    // stays in and is found for U+00A0.
    for (int b = 1; b < 256; b++) {
        if (b >= 0x20 && b < 0x7F)
            continue;
        if (glyphs[b] == cp) {
            byte = uint8_t(b);
            return true;
        }
    }
    return false;
}

// Writes no terminating NUL, so callers must use the returned length. The range is not checked: cp
// should be at most 10FFFFh.
size_t utf8_encode(char32_t cp, char* out)
{
    if (cp < 0x80) {
        out[0] = char(cp);
        return 1;
    }
    if (cp < 0x800) {
        out[0] = char(0xC0 | (cp >> 6));
        out[1] = char(0x80 | (cp & 0x3F));
        return 2;
    }
    // For example U+2502 gives E2h 94h 82h: the top 4 bits, then two groups of 6.
    if (cp < 0x10000) {
        out[0] = char(0xE0 | (cp >> 12));
        out[1] = char(0x80 | ((cp >> 6) & 0x3F));
        out[2] = char(0x80 | (cp & 0x3F));
        return 3;
    }
    out[0] = char(0xF0 | (cp >> 18));
    out[1] = char(0x80 | ((cp >> 12) & 0x3F));
    out[2] = char(0x80 | ((cp >> 6) & 0x3F));
    out[3] = char(0x80 | (cp & 0x3F));
    return 4;
}

// cp is written only on success.
int utf8_decode(const uint8_t* s, size_t n, char32_t& cp)
{
    if (n == 0)
        return 0;
    uint8_t b = s[0];
    int len;
    char32_t v;
    if (b < 0x80) {
        cp = b;
        return 1;
    } else if ((b & 0xE0) == 0xC0) {
        len = 2;
        v = b & 0x1F;
    } else if ((b & 0xF0) == 0xE0) {
        len = 3;
        v = b & 0x0F;
    } else if ((b & 0xF8) == 0xF0) {
        len = 4;
        v = b & 0x07;
    } else {
        // A stray continuation byte (80h-BFh) or a lead byte from F8h up.
        return -1;
    }
    for (int i = 1; i < len; i++) {
        // Tested before s[i] is read, so a sequence cut short at n is never read past its end.
        if (size_t(i) >= n)
            return 0;
        if ((s[i] & 0xC0) != 0x80)
            return -1;
        v = (v << 6) | (s[i] & 0x3F);
    }
    // Smallest value that needs each length, indexed by len. It refuses overlong forms: E0h 80h
    // AFh decodes to 2Fh, below 800h, and gives -1. Surrogates and values above 10FFFFh are
    // refused too.
    static constexpr char32_t least[5] = {0, 0, 0x80, 0x800, 0x10000};
    if (v < least[len] || v > 0x10FFFF || (v >= 0xD800 && v <= 0xDFFF))
        return -1;
    cp = v;
    return len;
}

char cp437_to_ascii(uint8_t byte)
{
    return ascii_glyphs[byte];
}

std::string utf8_to_cp437(const char* s)
{
    std::string out;
    const uint8_t* p = reinterpret_cast<const uint8_t*>(s);
    size_t n = std::strlen(s);
    while (n > 0) {
        char32_t cp;
        int len = utf8_decode(p, n, cp);
        // Zero here means the string ends inside a sequence. Stepping a single byte lets decoding
        // pick up again at the next valid lead byte; a string ending in E2h 94h gives two question
        // marks.
        if (len <= 0) {
            out += '?';
            p++;
            n--;
            continue;
        }
        uint8_t b;
        // Has to come before the table lookup, which refuses control codes and would turn line
        // ends and tabs into question marks.
        if (cp < 0x20 || cp == 0x7F)
            out += char(cp);
        else if (unicode_to_cp437(cp, b))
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
        // Bytes below 80h are copied, not looked up, so U+263A, stored as 01h by utf8_to_cp437,
        // comes back as the control code 01h.
        if (*p < 0x80) {
            out += char(*p);
            continue;
        }
        char buf[4];
        // buf is not terminated, so the length returned by utf8_encode bounds the append: B3h adds
        // the three bytes of U+2502.
        out.append(buf, utf8_encode(cp437_to_unicode(*p), buf));
    }
    return out;
}

}  // namespace pc
