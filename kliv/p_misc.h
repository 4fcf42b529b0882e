// Output helpers of the prompt expansion: characters and texts appended at
// the write position of the System Variable Buffer, never past its end.
#pragma once

namespace kliv {

// Appends one character (a NUL too) and advances the write position; a full
// buffer keeps its last byte for the terminator and drops the character.
void put_out_char(char ch);
// Appends the text, cut where the buffer ends, leaves the output terminated
// and the write position on the terminator.
void put_out_text(const char* text);

}  // namespace kliv
