// The speaker on the default audio output through the Windows wave-out API:
// a thread of its own keeps a few short buffers queued, each filled with the
// square wave of the divisor the program last asked for, so a change of tone
// is heard within a buffer or two. The program's thread only stores the
// divisor; nothing else is shared. No audio device: no speaker, silently.
#include <windows.h>

#include <mmsystem.h>

#include <atomic>

#include "hosts/speaker/device.h"
#include "hosts/speaker/square_wave.h"

namespace speaker {

namespace {

constexpr uint32_t rate = 44100;
constexpr int buffer_count = 4;
constexpr size_t buffer_samples = rate / 50;  // 20 ms each

std::atomic<uint32_t> wanted{0};
std::atomic<bool> stopping{false};
HWAVEOUT device = nullptr;
HANDLE done_event = nullptr;
HANDLE thread = nullptr;
WAVEHDR headers[buffer_count];
int16_t samples[buffer_count][buffer_samples];
square_wave wave;

// The wave-out functions come from winmm.dll, loaded at the first tone: a
// program that never sounds never loads the audio stack, which is a good
// part of a start under Wine.
struct wave_out_api {
    decltype(&waveOutOpen) open = nullptr;
    decltype(&waveOutPrepareHeader) prepare = nullptr;
    decltype(&waveOutWrite) write = nullptr;
    decltype(&waveOutReset) reset = nullptr;
    decltype(&waveOutUnprepareHeader) unprepare = nullptr;
    decltype(&waveOutClose) close = nullptr;
};
wave_out_api api;

template <class F>
bool take(HMODULE m, const char* name, F& f)
{
    // Through void (*)(): the one cast between function types the compiler takes as meant.
    f = reinterpret_cast<F>(reinterpret_cast<void (*)()>(GetProcAddress(m, name)));
    return f != nullptr;
}

bool api_loaded()
{
    static int state = 0;  // 0 not tried, 1 loaded, 2 not there
    if (state == 0) {
        HMODULE m = LoadLibraryW(L"winmm.dll");
        bool ok = m && take(m, "waveOutOpen", api.open) && take(m, "waveOutPrepareHeader", api.prepare) &&
                  take(m, "waveOutWrite", api.write) && take(m, "waveOutReset", api.reset) &&
                  take(m, "waveOutUnprepareHeader", api.unprepare) && take(m, "waveOutClose", api.close);
        state = ok ? 1 : 2;
    }
    return state == 1;
}

void fill_and_queue(int i)
{
    uint32_t d = wanted.load(std::memory_order_relaxed);
    if (d != wave.divisor)
        square_wave_set(wave, d);
    square_wave_render(wave, samples[i], buffer_samples);
    api.write(device, &headers[i], sizeof headers[i]);
}

DWORD WINAPI feed(void*)
{
    while (!stopping.load()) {
        WaitForSingleObject(done_event, 100);
        for (int i = 0; i < buffer_count && !stopping.load(); i++)
            if (headers[i].dwFlags & WHDR_DONE)
                fill_and_queue(i);
    }
    return 0;
}

}  // namespace

bool device_built() { return true; }

bool device_open()
{
    WAVEFORMATEX f{};
    f.wFormatTag = WAVE_FORMAT_PCM;
    f.nChannels = 1;
    f.nSamplesPerSec = rate;
    f.wBitsPerSample = 16;
    f.nBlockAlign = 2;
    f.nAvgBytesPerSec = rate * 2;
    if (!api_loaded())
        return false;
    done_event = CreateEventW(nullptr, FALSE, FALSE, nullptr);
    if (!done_event)
        return false;
    if (api.open(&device, WAVE_MAPPER, &f, DWORD_PTR(done_event), 0, CALLBACK_EVENT) !=
        MMSYSERR_NOERROR) {
        CloseHandle(done_event);
        done_event = nullptr;
        device = nullptr;
        return false;
    }
    wave = square_wave{};
    wave.sample_rate = rate;
    stopping = false;
    for (int i = 0; i < buffer_count; i++) {
        headers[i] = WAVEHDR{};
        headers[i].lpData = reinterpret_cast<LPSTR>(samples[i]);
        headers[i].dwBufferLength = DWORD(sizeof samples[i]);
        api.prepare(device, &headers[i], sizeof headers[i]);
        fill_and_queue(i);
    }
    thread = CreateThread(nullptr, 0, feed, nullptr, 0, nullptr);
    if (!thread) {
        device_close();
        return false;
    }
    return true;
}

void device_tone(uint32_t divisor) { wanted.store(divisor, std::memory_order_relaxed); }

void device_close()
{
    if (!device)
        return;
    stopping = true;
    if (thread) {
        SetEvent(done_event);
        WaitForSingleObject(thread, INFINITE);
        CloseHandle(thread);
        thread = nullptr;
    }
    api.reset(device);
    for (WAVEHDR& h : headers)
        api.unprepare(device, &h, sizeof h);
    api.close(device);
    device = nullptr;
    CloseHandle(done_event);
    done_event = nullptr;
    wanted = 0;
}

}  // namespace speaker
