// The speaker on the default audio output through PortAudio. The wave is
// sampled in PortAudio's callback, on the audio thread; the program's thread
// only stores the divisor it wants, so nothing is shared but one atomic word.
#include <fcntl.h>
#include <portaudio.h>
#include <unistd.h>

#include <atomic>

#include "hosts/speaker/device.h"
#include "hosts/speaker/square_wave.h"

namespace speaker {

namespace {

constexpr double sample_rates[] = {48000.0, 44100.0};

PaStream* stream = nullptr;
bool initialized = false;
std::atomic<uint32_t> wanted_divisor{0};
square_wave wave;  // the audio thread's alone while the stream runs

int sound_callback(const void*, void* output, unsigned long frames,
                   const PaStreamCallbackTimeInfo*, PaStreamCallbackFlags, void*)
{
    uint32_t d = wanted_divisor.load(std::memory_order_relaxed);
    if (d != wave.divisor)
        square_wave_set(wave, d);
    square_wave_render(wave, static_cast<int16_t*>(output), frames);
    return paContinue;
}

// The audio libraries below PortAudio report what they probe on standard
// error, which is the terminal the prompt stands on: while they are set up
// and torn down, standard error goes nowhere.
struct quiet_stderr {
    int saved = -1;
    quiet_stderr()
    {
        int null = open("/dev/null", O_WRONLY | O_CLOEXEC);
        if (null < 0)
            return;
        saved = fcntl(2, F_DUPFD_CLOEXEC, 3);
        if (saved >= 0)
            dup2(null, 2);
        close(null);
    }
    ~quiet_stderr()
    {
        if (saved >= 0) {
            dup2(saved, 2);
            close(saved);
        }
    }
};

bool open_stream(PaDeviceIndex device)
{
    const PaDeviceInfo* info = Pa_GetDeviceInfo(device);
    if (!info)
        return false;
    PaStreamParameters out{};
    out.device = device;
    out.channelCount = 1;
    out.sampleFormat = paInt16;
    out.suggestedLatency = info->defaultLowOutputLatency;
    for (double rate : sample_rates) {
        if (Pa_OpenStream(&stream, nullptr, &out, rate, paFramesPerBufferUnspecified, paNoFlag,
                          sound_callback, nullptr) != paNoError) {
            stream = nullptr;
            continue;
        }
        wave = square_wave{};
        wave.sample_rate = uint32_t(rate);
        if (Pa_StartStream(stream) == paNoError)
            return true;
        Pa_CloseStream(stream);
        stream = nullptr;
    }
    return false;
}

}  // namespace

bool device_built() { return true; }

bool device_open()
{
    if (stream)
        return true;
    quiet_stderr quiet;
    if (!initialized) {
        if (Pa_Initialize() != paNoError)
            return false;
        initialized = true;
    }
    PaDeviceIndex device = Pa_GetDefaultOutputDevice();
    if (device != paNoDevice && open_stream(device))
        return true;
    Pa_Terminate();
    initialized = false;
    return false;
}

void device_tone(uint32_t divisor) { wanted_divisor.store(divisor, std::memory_order_relaxed); }

void device_close()
{
    wanted_divisor.store(0, std::memory_order_relaxed);
    if (!initialized)
        return;
    quiet_stderr quiet;
    if (stream) {
        Pa_AbortStream(stream);
        Pa_CloseStream(stream);
        stream = nullptr;
    }
    Pa_Terminate();
    initialized = false;
}

}  // namespace speaker
