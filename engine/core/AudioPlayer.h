// The audio player: background music and sound effects by file name.
//
// Every call is recorded in the trace (kind "audio") with its arguments, in
// the order the game makes them, and then handed to the sound device:
//   music.play(file, loop)  music.pause()  music.resume()  music.stop(release)
//   music.volume(v)  effect.play(file, loop, pitch, pan, gain)
//   effects.pause()  effects.resume()  effects.stop()  effects.volume(v)
// Decisions: playing music always starts the file from its beginning;
// stopping it without releasing keeps the file loaded for the next play; the
// effects volume applies to effects playing and to come; pitch other than
// 1.0 is not supported by the device: it is logged once and played at 1.0.
// A missing or corrupt sound is reported once, naming the file, and is
// silence.
#pragma once

#include <memory>
#include <string>

namespace eng {

// What actually makes sound: SDL2_mixer in the window, a checking device
// (opens and decodes each file on first use, plays nothing) headless.
class SoundDevice {
public:
    virtual ~SoundDevice() = default;
    virtual void playMusic(const std::string& path, const std::string& file, bool loop) = 0;
    virtual void pauseMusic() = 0;
    virtual void resumeMusic() = 0;
    virtual void stopMusic(bool releaseData) = 0;
    virtual void setMusicVolume(float volume) = 0;
    virtual unsigned playEffect(const std::string& path, const std::string& file, bool loop,
                                float pitch, float pan, float gain) = 0;
    virtual void pauseAllEffects() = 0;
    virtual void resumeAllEffects() = 0;
    virtual void stopAllEffects() = 0;
    virtual void setEffectsVolume(float volume) = 0;
    // The platform pauses the device while the app is in the background.
    virtual void pauseDevice(bool paused) = 0;
};

class AudioPlayer {
public:
    static AudioPlayer* getInstance();
    static void setDevice(std::unique_ptr<SoundDevice> device);
    static SoundDevice* device();

    void playBackgroundMusic(const char* file, bool loop);
    void pauseBackgroundMusic();
    void resumeBackgroundMusic();
    void stopBackgroundMusic(bool releaseData = false);
    void setBackgroundMusicVolume(float volume);

    unsigned playEffect(const char* file, bool loop = false, float pitch = 1.0f, float pan = 0.0f,
                        float gain = 1.0f);
    void pauseAllEffects();
    void resumeAllEffects();
    void stopAllEffects();
    void setEffectsVolume(float volume);
};

}  // namespace eng
