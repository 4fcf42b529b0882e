// The tune player: each call reads one token of the open tune file and sounds
// it, starting the file over after its end. The tempo is the callers'.
#include "kliv/p_music.h"

#include "screen/kit.h"

namespace kliv {

uint16_t last_note_freq = 0;

namespace {

constexpr int token_max = 120;

bool is_separator(int ch) { return ch == ' ' || ch == '\t' || ch == '\n' || ch == 0; }

// The token's value as the C library's text-to-integer conversion gives it,
// kept to its low 16 bits: white space, a sign, the leading digits; 0 when
// there are none.
uint16_t token_value(const char* token, int length)
{
    int i = 0;
    while (i < length && (token[i] == '\r' || token[i] == '\v' || token[i] == '\f'))
        ++i;
    bool negative = false;
    if (i < length && (token[i] == '+' || token[i] == '-')) {
        negative = token[i] == '-';
        ++i;
    }
    uint16_t value = 0;
    for (; i < length && token[i] >= '0' && token[i] <= '9'; ++i)
        value = uint16_t(value * 10u + unsigned(token[i] - '0'));
    return negative ? uint16_t(0u - value) : value;
}

}  // namespace

void play_next_note(pc::machine& m, text_file& stream)
{
    char token[token_max];
    int length = 0;
    bool reached_end = false;
    while (length < token_max) {
        int ch = text_file_getc(m, stream);
        if (ch == text_eof) {
            reached_end = true;
            break;
        }
        if (is_separator(ch))
            break;
        token[length++] = char(ch);
    }
    if (reached_end) {
        // A last token without a separator after it is never played; the
        // tone that sounds goes on into the restart.
        text_file_rewind(m, stream);
        return;
    }
    uint16_t f = token_value(token, length);
    if (f == last_note_freq)
        return;
    screen::set_tone(m, f);
    last_note_freq = f;
}

}  // namespace kliv
