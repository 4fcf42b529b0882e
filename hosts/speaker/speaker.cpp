// Where the speaker goes, as KLIV_SPEAKER says: the audio device (opened at
// the first tone, so that a run without sound never touches the audio
// system), nowhere, or a WAV file. The recording needs no thread: each change
// of tone first writes the samples of the time since the last one.
#include "hosts/speaker/speaker.h"

#include <csignal>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "hosts/speaker/device.h"
#include "hosts/speaker/record_file.h"
#include "hosts/speaker/speaker_clock.h"
#include "hosts/speaker/square_wave.h"

namespace speaker {

namespace {

enum class output : uint8_t { none, device, wav };

output current = output::none;
bool device_tried = false;
bool exit_hook_set = false;

uint64_t monotonic_ns()
{
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return uint64_t(ts.tv_sec) * 1000000000u + uint64_t(ts.tv_nsec);
}

clock_fn now_ns = monotonic_ns;

// --- the WAV recording ---------------------------------------------------------
// 16-bit mono PCM; the sizes in the header are brought up to date at every
// change of tone, so that the file is whole even when the program is killed.

constexpr uint32_t wav_rate = 44100;
constexpr size_t wav_header_size = 44;

int wav_fd = -1;
uint64_t wav_start_ns = 0;
uint64_t wav_frames = 0;  // samples written
square_wave wav_wave;

void put_le(uint8_t* p, uint32_t v, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        p[i] = uint8_t(v >> (8 * i));
}

// A RIFF size field holds 32 bits: a longer recording keeps its largest
// size there (the samples themselves go on).
uint32_t data_bytes()
{
    uint64_t bytes = wav_frames * 2;
    uint64_t most = 0xFFFFFFFFu - 36u;
    return uint32_t(bytes < most ? bytes : most);
}

void wav_header(uint8_t* h)
{
    std::memcpy(h, "RIFF", 4);
    put_le(h + 4, 36 + data_bytes(), 4);
    std::memcpy(h + 8, "WAVEfmt ", 8);
    put_le(h + 16, 16, 4);           // size of the format chunk
    put_le(h + 20, 1, 2);            // PCM
    put_le(h + 22, 1, 2);            // one channel
    put_le(h + 24, wav_rate, 4);     // samples a second
    put_le(h + 28, wav_rate * 2, 4); // bytes a second
    put_le(h + 32, 2, 2);            // bytes a sample
    put_le(h + 34, 16, 2);           // bits a sample
    std::memcpy(h + 36, "data", 4);
    put_le(h + 40, data_bytes(), 4);
}

bool write_all(int fd, const void* data, size_t n, uint64_t at)
{
    const uint8_t* p = static_cast<const uint8_t*>(data);
    while (n > 0) {
        long long done = record_file_write(fd, p, n, at);
        if (done <= 0)
            return false;
        p += done;
        n -= size_t(done);
        at += uint64_t(done);
    }
    return true;
}

void wav_stop()
{
    if (wav_fd >= 0)
        record_file_close(wav_fd);
    wav_fd = -1;
    current = output::none;
}

// The samples of the time up to now, at the tone that sounded; a file that
// cannot be written any more ends the recording, never the program.
void wav_catch_up()
{
    uint64_t elapsed = now_ns() - wav_start_ns;
    uint64_t due = elapsed / 1000000000u * wav_rate + elapsed % 1000000000u * wav_rate / 1000000000u;
    int16_t samples[2048];
    while (wav_frames < due) {
        uint64_t left = due - wav_frames;
        size_t n = left < 2048 ? size_t(left) : 2048;
        square_wave_render(wav_wave, samples, n);
        uint8_t bytes[sizeof samples];
        for (size_t i = 0; i < n; ++i)
            put_le(bytes + 2 * i, uint16_t(samples[i]), 2);
        if (!write_all(wav_fd, bytes, 2 * n, wav_header_size + 2 * wav_frames)) {
            wav_stop();
            return;
        }
        wav_frames += n;
    }
    uint8_t h[wav_header_size];
    wav_header(h);
    if (!write_all(wav_fd, h, sizeof h, 0))
        wav_stop();
}

// Whether the open file may be recorded over: empty (new), or a WAV
// recording already (its RIFF and WAVE marks). Anything else is somebody's
// file, which a setting pointed at by mistake must not destroy.
bool may_record_over(int fd, uint64_t size)
{
    if (size == 0)
        return true;
    uint8_t mark[12];
    size_t got = 0;
    while (got < sizeof mark) {
        long long n = record_file_read(fd, mark + got, sizeof mark - got, got);
        if (n <= 0)
            return false;
        got += size_t(n);
    }
    return std::memcmp(mark, "RIFF", 4) == 0 && std::memcmp(mark + 8, "WAVE", 4) == 0;
}

bool wav_open(const char* path)
{
    // Without blocking (a FIFO nobody reads), never through a symbolic link,
    // and only onto a regular file that is new, empty or a recording: a
    // recording that cannot be made leaves the speaker silent.
    uint64_t size = 0;
    wav_fd = record_file_open(path, size);
    if (wav_fd < 0)
        return false;
    if (!may_record_over(wav_fd, size) || !record_file_empty(wav_fd)) {
        record_file_close(wav_fd);
        wav_fd = -1;
        return false;
    }
    wav_frames = 0;
    wav_wave = square_wave{};
    wav_wave.sample_rate = wav_rate;
    wav_start_ns = now_ns();
    current = output::wav;
    uint8_t h[wav_header_size];
    wav_header(h);
    if (!write_all(wav_fd, h, sizeof h, 0)) {
        wav_stop();
        return false;
    }
    return true;
}

void close_at_exit() { speaker_close(); }

}  // namespace

void speaker_set_clock(clock_fn clock) { now_ns = clock ? clock : monotonic_ns; }

bool speaker_open()
{
    speaker_close();
    if (!exit_hook_set) {
        // Every way out through exit finishes the recording and gives the
        // device back, whether or not the host remembered to.
        std::atexit(close_at_exit);
        exit_hook_set = true;
    }
    const char* setting = std::getenv("KLIV_SPEAKER");
    if (!setting || !*setting || std::strcmp(setting, "auto") == 0) {
        current = device_built() ? output::device : output::none;
        device_tried = false;
        return current == output::device;
    }
    if (std::strncmp(setting, "wav:", 4) == 0 && setting[4])
        return wav_open(setting + 4);
    // "off", and any value not understood: silence.
    return false;
}

namespace {

// A host silences the speaker from its signal handlers (a stop, a crash). A
// signal that breaks into a change of tone only leaves word of the silence,
// and the change it broke into carries it out before it returns.
volatile sig_atomic_t tone_busy = 0;
volatile sig_atomic_t silence_asked = 0;

void change_tone(uint32_t d)
{
    switch (current) {
    case output::none:
        return;
    case output::device:
        if (!device_tried && d != 0) {
            device_tried = true;
            if (!device_open()) {
                current = output::none;  // no device: silent from now on
                return;
            }
        }
        if (device_tried)
            device_tone(d);
        return;
    case output::wav:
        wav_catch_up();
        if (current == output::wav && d != wav_wave.divisor)
            square_wave_set(wav_wave, d);
        return;
    }
}

}  // namespace

void speaker_tone(int hz)
{
    if (tone_busy) {
        if (hz == 0)
            silence_asked = 1;
        return;
    }
    tone_busy = 1;
    change_tone(tone_divisor(hz));
    while (silence_asked) {
        silence_asked = 0;
        change_tone(0);
    }
    tone_busy = 0;
}

void speaker_close()
{
    switch (current) {
    case output::none:
        break;
    case output::device:
        device_close();
        break;
    case output::wav:
        wav_catch_up();
        wav_stop();
        break;
    }
    current = output::none;
    device_tried = false;
}

}  // namespace speaker
