// A file read as a C text-mode stream on DOS: character reads where a CR LF
// pair comes as one LF and a Ctrl-Z ends the file, an end-of-file indicator,
// rewind. Used for the display file and the tune file; files go through the machine.
#pragma once
#include <cstdint>

#include "pc/machine.h"

namespace kliv {

struct text_file {
    int handle = -1;        // -1: not open
    bool eof = false;       // the end-of-file indicator
    bool ended = false;     // a Ctrl-Z or the physical end was reached
    uint16_t pos = 0, len = 0;
    uint8_t buffer[512] = {};
};

constexpr int text_eof = -1;

// Opens the file for reading; false when it cannot be opened.
bool text_file_open(pc::machine& m, text_file& f, const char* path);
bool text_file_is_open(const text_file& f);
// The next character (0-255), or text_eof with the indicator set.
int text_file_getc(pc::machine& m, text_file& f);
// After a byte that leads a UTF-8 character, takes the bytes that continue
// it, so that the character is read as one; other bytes stay.
void text_file_take_utf8_tail(pc::machine& m, text_file& f, int lead);
// Back to the beginning, the indicator cleared.
void text_file_rewind(pc::machine& m, text_file& f);
void text_file_close(pc::machine& m, text_file& f);

}  // namespace kliv
