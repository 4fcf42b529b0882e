// Standard input's bytes as the keys, read by a thread of their own.
#include "hosts/win32/stdin_keys.h"

#include <windows.h>

#include "hosts/win32/break_guard.h"
#include "hosts/win32/wait_time.h"

namespace win32 {

namespace {

constexpr int64_t esc_wait_ns = 50 * ns_per_ms;  // a lone Esc is told from a sequence

struct stdin_reader {
    HANDLE source = nullptr;
    HANDLE want = nullptr;   // set: read one more byte
    HANDLE ready = nullptr;  // set: the byte (or the end) is there
    volatile LONG asked = 0;
    uint8_t byte = 0;
    volatile LONG ended = 0;
};
stdin_reader g_reader;

DWORD WINAPI read_stdin(void*)
{
    for (;;) {
        WaitForSingleObject(g_reader.want, INFINITE);
        DWORD got = 0;
        if (!ReadFile(g_reader.source, &g_reader.byte, 1, &got, nullptr) || got == 0) {
            InterlockedExchange(&g_reader.ended, 1);
            SetEvent(g_reader.ready);
            return 0;
        }
        SetEvent(g_reader.ready);
    }
}

}  // namespace

stdin_keys::stdin_keys()
{
    decoder_.options.lf_is_enter = true;
    decoder_.options.utf8 = false;
}

void stdin_keys::open()
{
    source_ = GetStdHandle(STD_INPUT_HANDLE);
    if (!source_ || source_ == INVALID_HANDLE_VALUE) {
        source_ = nullptr;
        ended_ = true;
    }
}

void stdin_keys::take(int64_t timeout_ns, key_sink& keys)
{
    if (!source_ || ended_ || keys.keys_full())
        return;
    if (!g_reader.source) {
        g_reader.source = source_;
        g_reader.want = CreateEventW(nullptr, FALSE, FALSE, nullptr);
        g_reader.ready = CreateEventW(nullptr, FALSE, FALSE, nullptr);
        HANDLE t = CreateThread(nullptr, 0, read_stdin, nullptr, 0, nullptr);
        if (!t || !g_reader.want || !g_reader.ready) {
            ended_ = true;
            return;
        }
        CloseHandle(t);
    }
    hosts::input_event ev;
    bool pending = false;
    for (;;) {
        if (!g_reader.asked) {
            g_reader.asked = 1;
            SetEvent(g_reader.want);
        }
        HANDLE handles[2] = {g_reader.ready, break_event()};
        DWORD r = WaitForMultipleObjects(2, handles, FALSE, timeout_ms(timeout_ns));
        if (r != WAIT_OBJECT_0)
            break;  // the time is up, or a break came
        g_reader.asked = 0;
        if (g_reader.ended) {
            ended_ = true;
            break;
        }
        hosts::decoder_push(decoder_, &g_reader.byte, 1);
        if (hosts::decoder_next(decoder_, false, ev)) {
            if (ev.kind == hosts::input_kind::key)
                keys.put_key(ev.key);
            break;
        }
        // The rest of an escape sequence follows at once, or the Esc is alone.
        timeout_ns = esc_wait_ns;
        pending = true;
    }
    while (!keys.keys_full() && hosts::decoder_next(decoder_, ended_ || pending, ev))
        if (ev.kind == hosts::input_kind::key)
            keys.put_key(ev.key);
}

}  // namespace win32
