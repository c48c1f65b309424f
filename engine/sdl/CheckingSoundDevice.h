// The sound device of headless runs and tests: plays nothing, but opens and
// decodes each file on first use exactly as the window's device does, so a
// missing or corrupt sound is reported the same way.
//
// Decoding needs an open mixer; it is opened on SDL's dummy driver unless
// SDL_AUDIODRIVER names another, so no sound card is taken. If it cannot be
// opened, files are checked by their first bytes only, and that is logged
// once. Every call is synchronous: nothing waits on the audio thread.
#pragma once

#include <set>
#include <string>

#include "MixerSoundDevice.h"

namespace eng {

class CheckingSoundDevice : public SoundDevice {
public:
    CheckingSoundDevice();

    void playMusic(const std::string& path, const std::string& file, bool loop) override;
    void pauseMusic() override {}
    void resumeMusic() override {}
    void stopMusic(bool releaseData) override {}
    void setMusicVolume(float volume) override {}
    // A new handle for each effect whose file is sound, else 0.
    unsigned playEffect(const std::string& path, const std::string& file, bool loop, float pitch, float pan,
                        float gain) override;
    void pauseAllEffects() override {}
    void resumeAllEffects() override {}
    void stopAllEffects() override {}
    void setEffectsVolume(float volume) override {}
    void pauseDevice(bool paused) override {}

    // False when files are checked by their first bytes only.
    bool decodes() const { return mixer_.isOpen(); }

private:
    bool check(const std::string& path, const std::string& file, bool music);

    detail::MixerSession mixer_{"dummy"};
    std::set<std::string> music_;    // paths that decoded as music
    std::set<std::string> effects_;  // paths that decoded as effects
    std::set<std::string> broken_;   // paths that failed, as either
    bool pitchWarned_ = false;
    unsigned lastHandle_ = 0;
};

}  // namespace eng
