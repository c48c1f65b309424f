/*
 * Stands in front of a sound device that is made later. The calls that return nothing go through
 * call(), which runs them on the device or keeps them as closures; ready() is the one place that
 * makes the device, by joining the thread, running make_ and replaying the closures. The thread
 * itself touches only prepare_, kept_ and prepared_, so the rest needs no lock as long as one
 * thread makes all the calls.
 */
#include "StartingSoundDevice.h"

#include <SDL.h>

#include "sdl/MixerLibrary.h"
#include "sdl/MixerSoundDevice.h"

namespace eng {

StartingSoundDevice::StartingSoundDevice(Prepare prepare, Make make)
    : prepare_(std::move(prepare)), make_(std::move(make)) {}

std::unique_ptr<StartingSoundDevice> StartingSoundDevice::forMixer() {
    return std::make_unique<StartingSoundDevice>(
        [] { return std::shared_ptr<void>(std::make_shared<detail::MixerSession>(nullptr, /*logs=*/false)); },
        [] { return std::unique_ptr<SoundDevice>(std::make_unique<MixerSoundDevice>()); });
}

std::unique_ptr<StartingSoundDevice> StartingSoundDevice::forMixerWithoutThread(EffectInPiecesMaker pieces) {
    return std::make_unique<StartingSoundDevice>(
        [] { return std::shared_ptr<void>(std::make_shared<detail::MixerSession>(nullptr, /*logs=*/true)); },
        [pieces] {
            auto mixer = std::make_unique<MixerSoundDevice>();
            // Set before the device is handed over, so that prepareEffect calls replayed from the
            // queue already find it.
            mixer->setEffectInPieces(pieces);
            return std::unique_ptr<SoundDevice>(std::move(mixer));
        });
}

// The thread writes into this object, so it has to end before any member goes. The device is then
// freed while what prepare_ returned is still held.
StartingSoundDevice::~StartingSoundDevice() {
    join();
    device_.reset();
    queued_.clear();
    kept_.reset();
}

int StartingSoundDevice::run(void* self) {
    auto* d = static_cast<StartingSoundDevice*>(self);
    d->kept_ = d->prepare_();
    // Set last: whoever reads true here also sees kept_ filled in.
    d->prepared_ = true;
    return 0;
}

void StartingSoundDevice::begin() {
    // prepared_ is tested as well because join() clears thread_, and a run on the calling thread
    // never sets it; without the test prepare_ could run twice.
    if (thread_ || prepared_) return;
    thread_ = SDL_CreateThread(run, "sound start", this);
    if (!thread_) run(this);  // no thread to be had: opened here
}

void StartingSoundDevice::join() {
    if (thread_) SDL_WaitThread(thread_, nullptr);
    thread_ = nullptr;
}

SoundDevice* StartingSoundDevice::ready(bool wait) {
    if (device_) return device_.get();
    // Without `wait` this neither blocks nor starts the thread. Past this line begin() does
    // nothing if the preparing has started or is done, and join() returns almost at once when
    // prepared_ is set.
    if (!wait && !prepared_) return nullptr;
    begin();
    join();
    device_ = make_();
    // What was asked for before, in order; a call it makes lands behind them.
    std::vector<std::function<void(SoundDevice&)>> queued;
    // The swap empties queued_ first, so the loop walks a list that no replayed call can add to.
    queued.swap(queued_);
    for (auto& f : queued) f(*device_);
    return device_.get();
}

bool StartingSoundDevice::poll() { return ready(false) != nullptr; }

void StartingSoundDevice::open() {
    if (!thread_ && !prepared_) run(this);
    ready(true);
}

// A kept closure runs long after its caller has returned, so those passed here capture their
// arguments by value, strings included.
void StartingSoundDevice::call(std::function<void(SoundDevice&)> f) {
    if (SoundDevice* d = ready(false)) f(*d);
    else queued_.push_back(std::move(f));
}

void StartingSoundDevice::playMusic(const std::string& path, const std::string& file, bool loop) {
    call([=](SoundDevice& d) { d.playMusic(path, file, loop); });
}
void StartingSoundDevice::pauseMusic() {
    call([](SoundDevice& d) { d.pauseMusic(); });
}
void StartingSoundDevice::resumeMusic() {
    call([](SoundDevice& d) { d.resumeMusic(); });
}
void StartingSoundDevice::stopMusic(bool releaseData) {
    call([=](SoundDevice& d) { d.stopMusic(releaseData); });
}
void StartingSoundDevice::setMusicVolume(float volume) {
    call([=](SoundDevice& d) { d.setMusicVolume(volume); });
}
unsigned StartingSoundDevice::playEffect(const std::string& path, const std::string& file, bool loop, float pitch,
                                         float pan, float gain) {
    // The handle has to be returned now, so this call cannot be queued: it blocks until the device
    // exists, and the calls queued earlier run before the effect starts.
    return ready(true)->playEffect(path, file, loop, pitch, pan, gain);
}
void StartingSoundDevice::pauseAllEffects() {
    call([](SoundDevice& d) { d.pauseAllEffects(); });
}
void StartingSoundDevice::resumeAllEffects() {
    call([](SoundDevice& d) { d.resumeAllEffects(); });
}
void StartingSoundDevice::stopAllEffects() {
    call([](SoundDevice& d) { d.stopAllEffects(); });
}
void StartingSoundDevice::setEffectsVolume(float volume) {
    call([=](SoundDevice& d) { d.setEffectsVolume(volume); });
}
void StartingSoundDevice::prepareEffect(const std::string& path, const std::string& file) {
    call([=](SoundDevice& d) { d.prepareEffect(path, file); });
}
bool StartingSoundDevice::continuePreparing() { return device_ && device_->continuePreparing(); }
void StartingSoundDevice::pauseDevice(bool paused) {
    call([=](SoundDevice& d) { d.pauseDevice(paused); });
}

}  // namespace eng
