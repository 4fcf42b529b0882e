// The idle messages that now and then replace the default prompt, and the
// pseudo-random generator that decides when (the same numbers on every host).
#pragma once
#include <cstdint>

namespace kliv {

constexpr int idle_message_count = 10;
extern const char* const idle_messages[idle_message_count];

// Copies the message at the current index, with its NUL, into buffer (27
// bytes at least); the index then advances, wrapping from 9 to 0.
void get_msg(char* buffer);
// Back to the first message (each run starts there).
void get_msg_reset();

// The C standard's reference generator: srand seeds it, rand gives 0-32767.
void random_seed(unsigned seed);
int random_next();

}  // namespace kliv
