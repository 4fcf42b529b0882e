// A DOS text-mode read stream over the machine's files: CR LF comes as LF, a
// Ctrl-Z ends the file, and the end-of-file indicator stays set until rewind.
#include "kliv/text_file.h"

#include <cstdio>

namespace kliv {

namespace {

constexpr int ctrl_z = 0x1A;

// The next byte of the file itself, or text_eof at its physical end.
int raw_byte(pc::machine& m, text_file& f)
{
    if (f.pos >= f.len) {
        int n = m.file_read(f.handle, f.buffer, sizeof f.buffer);
        if (n <= 0)
            return text_eof;
        f.pos = 0;
        f.len = uint16_t(n);
    }
    return f.buffer[f.pos++];
}

}  // namespace

bool text_file_open(pc::machine& m, text_file& f, const char* path)
{
    f = text_file{};
    f.handle = m.file_open(path);
    return f.handle >= 0;
}

bool text_file_is_open(const text_file& f) { return f.handle >= 0; }

int text_file_getc(pc::machine& m, text_file& f)
{
    if (f.handle < 0 || f.ended) {
        f.eof = true;
        return text_eof;
    }
    int b = raw_byte(m, f);
    if (b == '\r') {
        // Only a CR directly before an LF is a line end; a lone one is kept.
        int next = raw_byte(m, f);
        if (next == '\n')
            return '\n';
        if (next != text_eof)
            --f.pos;  // the byte stays for the next read
        return '\r';
    }
    if (b == text_eof || b == ctrl_z) {
        f.ended = true;
        f.eof = true;
        return text_eof;
    }
    return b;
}

void text_file_take_utf8_tail(pc::machine& m, text_file& f, int lead)
{
    int more = lead >= 0xF0 && lead <= 0xF4 ? 3 : lead >= 0xE0 && lead <= 0xEF ? 2
             : lead >= 0xC2 && lead <= 0xDF ? 1 : 0;
    while (more-- > 0 && f.handle >= 0 && !f.ended) {
        int b = raw_byte(m, f);
        if (b < 0x80 || b > 0xBF) {
            if (b != text_eof)
                --f.pos;  // not part of the character: it stays for the next read
            return;
        }
    }
}

void text_file_rewind(pc::machine& m, text_file& f)
{
    if (f.handle < 0)
        return;
    m.file_seek(f.handle, 0, SEEK_SET);
    f.pos = f.len = 0;
    f.eof = f.ended = false;
}

void text_file_close(pc::machine& m, text_file& f)
{
    if (f.handle >= 0)
        m.file_close(f.handle);
    f = text_file{};
}

}  // namespace kliv
