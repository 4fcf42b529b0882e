// The speaker on the default audio output through PortAudio. The library is
// not linked: it is loaded (with the audio libraries below it) only when the
// first tone needs the device, so that a run that never sounds never maps it.
// No library, or one without the functions used here, is no device. The wave
// is sampled in PortAudio's callback, on the audio thread; the program's
// thread only stores the divisor it wants, so nothing is shared but one
// atomic word.
#include <dlfcn.h>
#include <fcntl.h>
#include <portaudio.h>
#include <unistd.h>

#include <atomic>

#include "hosts/speaker/device.h"
#include "hosts/speaker/square_wave.h"

namespace speaker {

namespace {

constexpr double sample_rates[] = {48000.0, 44100.0};

// The names the runtime library goes by, the versioned one first; the folder
// the build found it in comes last, for a system whose loader does not search
// there by itself.
#ifdef __APPLE__
#define KLIV_PORTAUDIO_SONAME "libportaudio.2.dylib"
#define KLIV_PORTAUDIO_DEVNAME "libportaudio.dylib"
#else
#define KLIV_PORTAUDIO_SONAME "libportaudio.so.2"
#define KLIV_PORTAUDIO_DEVNAME "libportaudio.so"
#endif
const char* const library_names[] = {
    KLIV_PORTAUDIO_SONAME,
    KLIV_PORTAUDIO_DEVNAME,
#ifdef KLIV_PORTAUDIO_LIBDIR
    KLIV_PORTAUDIO_LIBDIR "/" KLIV_PORTAUDIO_SONAME,
#endif
};

// The library's functions, looked up once it is loaded. It stays loaded to
// the end of the process: the audio libraries below it leave handlers and
// threads behind that an unload would pull the code from under.
struct portaudio {
    decltype(&Pa_Initialize) initialize = nullptr;
    decltype(&Pa_Terminate) terminate = nullptr;
    decltype(&Pa_GetDefaultOutputDevice) default_output_device = nullptr;
    decltype(&Pa_GetDeviceInfo) device_info = nullptr;
    decltype(&Pa_OpenStream) open_stream = nullptr;
    decltype(&Pa_StartStream) start_stream = nullptr;
    decltype(&Pa_AbortStream) abort_stream = nullptr;
    decltype(&Pa_CloseStream) close_stream = nullptr;
};

portaudio pa;
bool library_tried = false;
bool library_loaded = false;

PaStream* stream = nullptr;
bool initialized = false;
std::atomic<uint32_t> wanted_divisor{0};
square_wave wave;  // the audio thread's alone while the stream runs

template <typename fn>
bool find_function(void* library, const char* name, fn& to)
{
    to = reinterpret_cast<fn>(dlsym(library, name));
    return to != nullptr;
}

// Loads the library and finds its functions; the first answer holds for the
// rest of the run, so a machine without it searches for it only once.
bool library_load()
{
    if (library_tried)
        return library_loaded;
    library_tried = true;
    void* library = nullptr;
    for (const char* name : library_names)
        if ((library = dlopen(name, RTLD_NOW | RTLD_LOCAL)))
            break;
    if (!library)
        return false;
    portaudio found;
    if (!find_function(library, "Pa_Initialize", found.initialize) ||
        !find_function(library, "Pa_Terminate", found.terminate) ||
        !find_function(library, "Pa_GetDefaultOutputDevice", found.default_output_device) ||
        !find_function(library, "Pa_GetDeviceInfo", found.device_info) ||
        !find_function(library, "Pa_OpenStream", found.open_stream) ||
        !find_function(library, "Pa_StartStream", found.start_stream) ||
        !find_function(library, "Pa_AbortStream", found.abort_stream) ||
        !find_function(library, "Pa_CloseStream", found.close_stream)) {
        dlclose(library);  // nothing of it has run yet
        return false;
    }
    pa = found;
    library_loaded = true;
    return true;
}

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
// error, which is the terminal the prompt stands on: while they are loaded,
// set up and torn down, standard error goes nowhere.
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
    const PaDeviceInfo* info = pa.device_info(device);
    if (!info)
        return false;
    PaStreamParameters out{};
    out.device = device;
    out.channelCount = 1;
    out.sampleFormat = paInt16;
    out.suggestedLatency = info->defaultLowOutputLatency;
    for (double rate : sample_rates) {
        if (pa.open_stream(&stream, nullptr, &out, rate, paFramesPerBufferUnspecified, paNoFlag,
                           sound_callback, nullptr) != paNoError) {
            stream = nullptr;
            continue;
        }
        wave = square_wave{};
        wave.sample_rate = uint32_t(rate);
        if (pa.start_stream(stream) == paNoError)
            return true;
        pa.close_stream(stream);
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
    if (!library_load())
        return false;
    if (!initialized) {
        if (pa.initialize() != paNoError)
            return false;
        initialized = true;
    }
    PaDeviceIndex device = pa.default_output_device();
    if (device != paNoDevice && open_stream(device))
        return true;
    pa.terminate();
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
        pa.abort_stream(stream);
        pa.close_stream(stream);
        stream = nullptr;
    }
    pa.terminate();
    initialized = false;
}

}  // namespace speaker
