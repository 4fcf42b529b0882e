// The ten idle messages, handed out in turn, and the reference pseudo-random
// generator whose draws decide when one replaces the default prompt.
#include "kliv/get_msg.h"

#include <cstring>

namespace kliv {

// Each exactly as long as the default prompt, so it fills the field.
const char* const idle_messages[idle_message_count] = {
    ".Big Brother is Watching!.", "Don't have a cow. Any Key!", "Is anybody alive out there",
    "What are you waiting for?.", "Any key, Now's a Good Time", "This is really getting old",
    "You must be asleep, dude!.", "WAKE UP! Someone's Coming!", "I hear snoring! Sleeping?.",
    "I wish I had time to waste",
};

namespace {
int16_t message_index = 0;
uint32_t random_state = 1;
}  // namespace

void get_msg(char* buffer)
{
    const char* text = idle_messages[message_index];
    std::memcpy(buffer, text, std::strlen(text) + 1);
    message_index = int16_t(message_index == idle_message_count - 1 ? 0 : message_index + 1);
}

void get_msg_reset() { message_index = 0; }

void random_seed(unsigned seed) { random_state = seed; }

int random_next()
{
    random_state = random_state * 1103515245u + 12345u;
    return int((random_state / 65536u) % 32768u);
}

}  // namespace kliv
