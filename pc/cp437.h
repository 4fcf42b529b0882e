// Code page 437: the Unicode glyph of every byte, and the way back.
#pragma once
#include <cstddef>
#include <cstdint>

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


}  // namespace pc
