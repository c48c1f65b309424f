#include "CheckingSoundDevice.h"

#include "core/Log.h"
#include "sdl/MixerLibrary.h"

namespace eng {

CheckingSoundDevice::CheckingSoundDevice() {
    if (!decodes())
        systemLog("engine", "no audio device (%s): sounds are checked by their first bytes, not decoded",
                  mixer_.error().c_str());
}

// Decoded once per file and freed at once: only the verdict is kept. As in
// the window, a file that failed as music or effect is silent as both.
bool CheckingSoundDevice::check(const std::string& path, const std::string& file, bool music) {
    std::set<std::string>& sound = music ? music_ : effects_;
    if (sound.contains(path)) return true;
    if (broken_.contains(path)) return false;
    bool ok = false;
    if (!decodes()) {
        ok = detail::checkSoundFile(path, file, /*damage=*/true);
    } else if (music) {
        Mix_Music* m = detail::loadMusic(path, file);
        ok = m != nullptr;
        if (m) mix().FreeMusic(m);
    } else {
        Mix_Chunk* c = detail::loadEffect(path, file);
        ok = c != nullptr;
        if (c) mix().FreeChunk(c);
    }
    (ok ? sound : broken_).insert(path);
    return ok;
}

void CheckingSoundDevice::playMusic(const std::string& path, const std::string& file, bool loop) {
    check(path, file, true);
}

unsigned CheckingSoundDevice::playEffect(const std::string& path, const std::string& file, bool loop, float pitch,
                                         float pan, float gain) {
    detail::warnUnsupportedPitch(pitchWarned_, pitch);
    if (!check(path, file, false)) return 0;
    if (++lastHandle_ == 0) lastHandle_ = 1;
    return lastHandle_;
}

}  // namespace eng
