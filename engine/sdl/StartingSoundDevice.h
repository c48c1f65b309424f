// The window's sound device while the game starts: the slow part of opening
// the real device (loading SDL2_mixer, opening SDL audio and the mixer) runs
// on a thread of its own while the window opens and draws its first frame;
// the device itself is then made on the main thread.
//
// Nothing asked for early is lost: calls made before the device exists are
// kept in order and made on it as soon as it does (poll(), once a frame, or
// the next call). An effect asked for before then waits for the device, so
// its handle is the device's own. Going away waits for the thread.
#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <vector>

#include "core/AudioPlayer.h"
#include "sdl/MixerSoundDevice.h"

struct SDL_Thread;

namespace eng {

class StartingSoundDevice : public SoundDevice {
public:
    // `prepare` runs on the thread (it must not log: the log is the main
    // thread's) and returns what has to outlive the device; `make` makes the
    // device on the main thread afterwards.
    using Prepare = std::function<std::shared_ptr<void>()>;
    using Make = std::function<std::unique_ptr<SoundDevice>()>;
    StartingSoundDevice(Prepare prepare, Make make);
    // The window's: SDL2_mixer's session opened on the thread, a
    // MixerSoundDevice joining it.
    static std::unique_ptr<StartingSoundDevice> forMixer();
    // The browser's, which has no threads: the same session opened on the
    // main thread when open() is called, logging as it goes; its effects
    // named ahead decoded in pieces through `pieces` (null: whole).
    static std::unique_ptr<StartingSoundDevice> forMixerWithoutThread(EffectInPiecesMaker pieces = nullptr);
    ~StartingSoundDevice() override;

    // Starts the thread (once; a call that needs the device starts it too).
    void begin();
    // Main thread, once a frame: makes the device when the thread is done
    // and hands it what was asked for. True once the device exists.
    bool poll();
    // Makes the device now, preparing it on this thread unless the thread
    // has begun, and hands it what was asked for.
    void open();
    // The device once made, else null.
    SoundDevice* device() const { return device_.get(); }

    void playMusic(const std::string& path, const std::string& file, bool loop) override;
    void pauseMusic() override;
    void resumeMusic() override;
    void stopMusic(bool releaseData) override;
    void setMusicVolume(float volume) override;
    unsigned playEffect(const std::string& path, const std::string& file, bool loop, float pitch, float pan,
                        float gain) override;
    void pauseAllEffects() override;
    void resumeAllEffects() override;
    void stopAllEffects() override;
    void setEffectsVolume(float volume) override;
    void prepareEffect(const std::string& path, const std::string& file) override;
    // Until the device is made there is nothing under way.
    bool continuePreparing() override;
    void pauseDevice(bool paused) override;

private:
    // The device, made now if the thread is done (waiting for it with `wait`).
    SoundDevice* ready(bool wait);
    void call(std::function<void(SoundDevice&)> f);

    // An SDL thread, so SDL frees what it keeps for the thread when it ends.
    static int run(void* self);
    void join();

    Prepare prepare_;
    Make make_;
    SDL_Thread* thread_ = nullptr;
    std::atomic<bool> prepared_{false};
    std::shared_ptr<void> kept_;  // what prepare returned, freed after the device
    std::unique_ptr<SoundDevice> device_;
    std::vector<std::function<void(SoundDevice&)>> queued_;
};

}  // namespace eng
