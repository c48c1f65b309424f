// The sound device's probe: the bytes as a WAV and as an MP3 file of the
// asset folder, checked and decoded as music and as an effect on SDL's dummy
// audio driver, exactly as a headless run checks each sound on first use.
#include <memory>

#include "FuzzSupport.h"
#include "core/Log.h"
#include "sdl/CheckingSoundDevice.h"

using namespace eng;

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    setLogEcho(false);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    // Held open for the run, so each input's device joins it.
    static detail::MixerSession session("dummy");
    if (!session.isOpen()) {
        std::fprintf(stderr, "fuzz_sound: no mixer (%s)\n", session.error().c_str());
        std::abort();
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    for (const char* name : {"fuzz.wav", "fuzz.mp3"}) {
        const std::string path = fuzz::writeScratch(name, data, size);
        auto device = std::make_unique<CheckingSoundDevice>();
        fuzz::require(device->decodes());
        device->playMusic(path, name, false);
        device->playEffect(path, name, false, 1, 0, 1);
    }
    resetReportedFileProblems();
    return 0;
}
