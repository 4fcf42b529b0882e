// Code page 437: the Unicode glyph of every byte, and the way back.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

namespace pc {

// The glyph the PC shows for the byte (0 and 255 show as blanks).
char32_t cp437_to_unicode(uint8_t byte);

// The byte whose glyph is the code point; false when code page 437 has none.
// Printable ASCII maps to itself; control code points have no byte.
bool unicode_to_cp437(char32_t cp, uint8_t& byte);

// UTF-8 encoding of a code point into out (at least 4 bytes); returns the length.
size_t utf8_encode(char32_t cp, char* out);

// Decodes one UTF-8 sequence at s (n bytes available). Returns the length used
// (0 when more bytes are needed, -1 for a malformed sequence).
int utf8_decode(const uint8_t* s, size_t n, char32_t& cp);

// A plain ASCII stand-in for the byte, for terminals without UTF-8.
char cp437_to_ascii(uint8_t byte);

// Text of the system in UTF-8 as code page 437 bytes: each character with a
// byte becomes it, control characters stay, any other character and every
// byte that is not well-formed UTF-8 becomes "?".
std::string utf8_to_cp437(const char* s);

// Code page 437 text as UTF-8 (for names handed to the system).
std::string cp437_to_utf8(const char* s);

}  // namespace pc
