// The audio player: background music and sound effects by file name.
//
// Every call is recorded in the trace (kind "audio") with its arguments, in
// the order the game makes them, before it is handed to the sound device:
//   music.play [file, loop]   music.pause []   music.resume []
//   music.stop [releaseData]  music.volume [volume]
//   effect.play [file, loop, pitch, pan, gain]
//   effects.pause []  effects.resume []  effects.stop []  effects.volume [volume]
// Numbers are traced as the shortest decimal that reads back as the same
// float (0.3f is 0.3), flags as booleans, file names as given.
//
// Sounds are found through the assets module (its folder and safe-name
// rule): a name with a path separator or ".." is refused, reported once and
// never handed to the device. A missing or corrupt sound is reported once,
// naming the file, and is silence; a music that cannot be played leaves the
// music that was playing as it was.
//
// A sound whose file is still arriving (see Assets.h): an effect is not
// heard (it is not reported either); a music waits, and plays from its
// beginning when its file is in, unless stopped or replaced meanwhile (a
// pause meanwhile holds it paused). Until then the music that was playing
// goes on, as with one that cannot be played.
//
// Decisions:
//  - playing music always starts the file from its beginning, whether or
//    not it was playing, and unpauses it;
//  - stopping music without releasing keeps it loaded for the next play;
//    releasing frees every music file loaded;
//  - the effects volume applies to effects playing and to come, scaled per
//    effect by its gain; volumes and gain are clamped to 0..1, pan to -1..1;
//  - SDL2_mixer has no pitch control: pitch 1.0 plays as is, any other pitch
//    is logged once per device and played at 1.0.
// With no device installed calls are still recorded (and bad names still
// refused), and nothing plays. Main thread only.
//
// Effects may be named ahead (prepareEffect) so that a device that decodes
// (the browser's mixer) does so in a quiet frame rather than in the frame of
// the tap that first plays them. Preparing is not a call of the game's sound:
// it is not recorded, plays nothing and reports nothing (a bad file is
// reported when it is first played, as before). A file still arriving stays
// named until it is in.
#pragma once

#include <memory>
#include <string>
#include <vector>

namespace eng {

// What actually makes sound: SDL2_mixer in the window, a checking device
// (opens and decodes each file on first use, plays nothing) headless.
// `path` is the file in the asset folder, `file` its name for messages.
class SoundDevice {
public:
    virtual ~SoundDevice() = default;
    virtual void playMusic(const std::string& path, const std::string& file, bool loop) = 0;
    virtual void pauseMusic() = 0;
    virtual void resumeMusic() = 0;
    virtual void stopMusic(bool releaseData) = 0;
    virtual void setMusicVolume(float volume) = 0;
    // A handle of the effect playing, 0 when nothing plays.
    virtual unsigned playEffect(const std::string& path, const std::string& file, bool loop,
                                float pitch, float pan, float gain) = 0;
    virtual void pauseAllEffects() = 0;
    virtual void resumeAllEffects() = 0;
    virtual void stopAllEffects() = 0;
    virtual void setEffectsVolume(float volume) = 0;
    // Decodes an effect ahead of its first play, saying nothing of a file
    // that fails (its first play reports it). Devices that do not decode
    // leave it.
    virtual void prepareEffect(const std::string& path, const std::string& file) {
        (void)path;
        (void)file;
    }
    // A device that decodes an effect ahead a piece at a time goes on with
    // it here; false when it has none under way.
    virtual bool continuePreparing() { return false; }
    // The platform pauses the device while the app is in the background and
    // unpauses it on return, restoring what the game had paused or not.
    // Not an audio-player call: nothing is recorded.
    virtual void pauseDevice(bool paused) = 0;
};

class AudioPlayer {
public:
    static AudioPlayer* getInstance();
    // Replaces (and frees) the device; null for none. The platform installs
    // its device at start-up and removes it before SDL shuts down. Effects
    // named ahead and not yet handed over are forgotten.
    static void setDevice(std::unique_ptr<SoundDevice> device);
    // The installed device, or null.
    static SoundDevice* device();

    void playBackgroundMusic(const char* file, bool loop);
    void pauseBackgroundMusic();
    void resumeBackgroundMusic();
    void stopBackgroundMusic(bool releaseData = false);
    void setBackgroundMusicVolume(float volume);

    // A handle of the effect playing, 0 when nothing plays.
    unsigned playEffect(const char* file, bool loop = false, float pitch = 1.0f, float pan = 0.0f,
                        float gain = 1.0f);
    void pauseAllEffects();
    void resumeAllEffects();
    void stopAllEffects();
    void setEffectsVolume(float volume);

    // Names an effect to decode ahead; not recorded (see above).
    void prepareEffect(const char* file);
    // Lets the device go on with an effect it decodes in pieces, else hands
    // it the next named effect whose file is in; false when there was
    // nothing to do now. The platform calls it in quiet frames.
    bool prepareNextEffect();

private:
    AudioPlayer();
    void fileArrived(const std::string& path);

    struct WaitingMusic {
        std::string path, file;
        bool loop = false;
        bool paused = false;
    };
    std::unique_ptr<WaitingMusic> waitingMusic_;  // a music whose file is arriving
    std::vector<std::string> toPrepare_;           // effects named ahead, in order
};

}  // namespace eng
