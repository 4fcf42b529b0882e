// --help and --version of the companion programs, and the machine's writer
// for text a script reads.
#include "pc/script_text.h"

#include <cstdio>
#include <cstring>

#include "pc/cp437.h"

#ifndef KLIV_VERSION
#error "KLIV_VERSION is the project's version, defined by the build"
#endif

namespace pc {

// Each pass turns one byte, or one whole UTF-8 character, into a piece and appends it only if it
// fits whole. A caller can go on from text + taken, but a UTF-8 character split between two calls
// comes out as \xHH escapes.
size_t escape_text(const char* text, size_t n, char* out, size_t size, bool utf8,
                   bool keep_newlines)
{
    // Pairs: the letter of the escape, the byte.
    static constexpr char named[] = "a\ab\bt\tn\nv\vf\fr\re\x1b";
    size_t at = 0, taken = 0;
    // With no room even for the NUL, out is left untouched.
    if (size == 0)
        return 0;
    while (taken < n) {
        const auto b = uint8_t(text[taken]);
        char piece[32];
        size_t length = 1, used = 1;
        piece[0] = char(b);
        if ((b < 0x20 || b == 0x7F) && !(keep_newlines && b == '\n')) {
            const char* name = nullptr;
            for (const char* p = named; *p; p += 2)
                if (uint8_t(p[1]) == b)
                    name = p;
            if (name) {
                piece[0] = '\\';
                piece[1] = name[0];
                length = 2;
            } else {
                length = size_t(std::snprintf(piece, sizeof piece, "\\x%02x", b));
            }
        } else if (b >= 0x80 && utf8) {
            char32_t cp = 0;
            int got = utf8_decode(reinterpret_cast<const uint8_t*>(text) + taken, n - taken, cp);
            // A cut-off or malformed sequence fails the first test and a C1 control the second.
            // Then only one byte is used up, so C2h 85h gives \xc2 and the next pass looks at 85h
            // afresh.
            if (got > 0 && cp >= 0xA0) {
                std::memcpy(piece, text + taken, size_t(got));
                length = used = size_t(got);
            } else {
                length = size_t(std::snprintf(piece, sizeof piece, "\\x%02x", b));
            }
        }
        // The >= keeps a byte for the NUL: with size 5 and "ab" written, a four-character \x01
        // would need 7, so the loop stops and 2 is returned.
        if (at + length >= size)
            break;
        std::memcpy(out + at, piece, length);
        at += length;
        taken += used;
    }
    out[at] = 0;
    return taken;
}

// The context must have been a machine* when it became void*, as the cast back adjusts nothing.
void machine_script_writer(void* context, int handle, const char* data, size_t count)
{
    static_cast<machine*>(context)->script_write(handle, data, count);
}

int help_or_version(int argc, const char* const* argv, const char* program, const char* usage,
                    script_writer write, void* context)
{
    // argv[0] is the first argument here, not the program's name.
    if (argc != 1)
        return -1;
    if (std::strcmp(argv[0], "--help") == 0) {
        write(context, 1, usage, std::strlen(usage));
        return 0;
    }
    if (std::strcmp(argv[0], "--version") == 0) {
        write(context, 1, program, std::strlen(program));
        static constexpr char version[] = " " KLIV_VERSION "\n";
        write(context, 1, version, sizeof version - 1);
        return 0;
    }
    return -1;
}

void answer_help_or_version(machine& m, const char* program, const char* usage)
{
    const char* argument = nullptr;
    char word[16] = {};
    int n = m.argument_count();
    // A negative count selects the raw command tail in the PSP instead.
    if (n >= 0) {
        if (n == 1)
            argument = m.argument(0);
    } else {
        // The tail holds one word: " --help" as DOS hands it over.
        const uint8_t* psp = m.psp();
        size_t count = psp[0x80];
        const char* tail = reinterpret_cast<const char*>(psp + 0x81);
        while (count > 0 && (*tail == ' ' || *tail == '\t')) {
            ++tail;
            --count;
        }
        while (count > 0 && (tail[count - 1] == ' ' || tail[count - 1] == '\t'))
            --count;
        bool one_word = true;
        for (size_t i = 0; i < count; ++i)
            one_word = one_word && tail[i] != ' ' && tail[i] != '\t';
        // The strict < leaves a zero of word as the terminator, so 15 characters fit. An empty
        // tail passes as "" and matches neither option.
        if (count < sizeof word && one_word) {
            std::memcpy(word, tail, count);
            argument = word;
        }
    }
    if (!argument)
        return;
    if (help_or_version(1, &argument, program, usage, machine_script_writer, &m) == 0)
        m.exit(0);
}

}  // namespace pc
