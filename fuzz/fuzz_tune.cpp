// fuzz_tune: a tune file of any bytes through the tune player, checked note
// by note against a plain model of the file's rules: a DOS text read (CR LF
// as LF, Ctrl-Z ends), tokens of at most 120 characters between blanks, tabs,
// line ends and NUL bytes, each token's value as the C library's conversion
// gives it in 16 bits, a rewind without a change at the end, a note equal to
// the one sounding left alone.
//
// Input: the bytes of the tune file.
// Property: after every call the speaker sounds what the model says.
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz/fuzz_support.h"
#include "kliv/p_music.h"
#include "kliv/text_file.h"

namespace {

std::string text_read(const std::string& bytes)
{
    std::string out;
    for (size_t i = 0; i < bytes.size(); i++) {
        if (bytes[i] == '\x1a')
            break;
        if (bytes[i] == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') {
            out += '\n';
            i++;
        } else {
            out += bytes[i];
        }
    }
    return out;
}

uint16_t c_value(const std::string& token)
{
    size_t i = 0;
    while (i < token.size() && (token[i] == '\r' || token[i] == '\v' || token[i] == '\f'))
        i++;
    bool minus = false;
    if (i < token.size() && (token[i] == '+' || token[i] == '-'))
        minus = token[i++] == '-';
    uint32_t v = 0;
    for (; i < token.size() && token[i] >= '0' && token[i] <= '9'; i++)
        v = (v * 10 + uint32_t(token[i] - '0')) & 0xFFFF;
    return uint16_t(minus ? (0x10000 - v) & 0xFFFF : v);
}

struct model {
    std::string text;
    size_t pos = 0;
    uint16_t tone = 0;
    int rewinds = 0;

    void next_note()
    {
        std::string token;
        while (token.size() < 120) {
            if (pos == text.size()) {
                pos = 0;  // the rewind; the tone goes on
                rewinds++;
                return;
            }
            char c = text[pos++];
            if (c == ' ' || c == '\t' || c == '\n' || c == '\0')
                break;
            token += c;
        }
        tone = c_value(token);
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::string bytes(reinterpret_cast<const char*>(data), size);
    fuzz::write_scratch("TUNE", bytes);
    vpc::config c = fuzz::files_config();
    vpc::virtual_pc m(c);
    kliv::text_file t;
    if (!kliv::text_file_open(m, t, "TUNE"))
        fuzz::finding("the tune file could not be opened");
    kliv::last_note_freq = 0;
    model want;
    want.text = text_read(bytes);
    // Through the file twice and into a third pass: a call takes a note or
    // the rewind, so each pass is at most one call more than the text has
    // characters; the third pass goes on for eight calls.
    size_t calls = 2 * (want.text.size() + 1) + 8;
    if (calls > 6000)
        calls = 6000;
    size_t third_pass = 0;
    for (size_t i = 0; i < calls && third_pass < 8; i++) {
        if (want.rewinds == 2)
            third_pass++;
        kliv::play_next_note(m, t);
        want.next_note();
        if (m.tone() != want.tone) {
            std::fprintf(stderr, "call %zu: speaker %u Hz, the file says %u Hz\n", i + 1,
                         unsigned(m.tone()), unsigned(want.tone));
            fuzz::finding("the tune player sounds another note than the file's");
        }
    }
    kliv::text_file_close(m, t);
    return 0;
}
