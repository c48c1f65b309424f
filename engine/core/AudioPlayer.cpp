#include "AudioPlayer.h"

#include <charconv>
#include <cmath>
#include <utility>
#include <vector>

#include "Assets.h"
#include "Log.h"
#include "Trace.h"

namespace eng {

namespace {

std::unique_ptr<SoundDevice>& installedDevice() {
    static std::unique_ptr<SoundDevice> device;
    return device;
}

// The game passes floats; tracing their exact double (0.30000001192092896)
// would make every trace read oddly, so the shortest decimal that reads back
// as the same float is traced instead. Finding it is slow where the
// library has no floating-point <charconv> (the browser's, 5-9 ms of the
// game's start at 4x CPU slowdown): done only when something records.
double traced(float value) {
    if (!std::isfinite(value)) return value;
    char text[32];
    const auto written = std::to_chars(text, text + sizeof text, value);
    double out = value;
    std::from_chars(text, written.ptr, out);
    return out;
}

void record(const char* call, std::vector<TraceValue> args = {}) {
    Trace::record("audio", call, std::move(args));
}

std::string nameOf(const char* file) { return file ? file : ""; }

// Where a sound is, reported once when its name is refused (its path is
// then empty). What is wrong with a file itself the device reports.
assets::File findSound(const std::string& file) {
    if (file.empty()) {
        reportFileProblemOnce(file, "refused: a sound needs a file name");
        assets::File refused;
        refused.state = assets::File::State::Refused;
        return refused;
    }
    assets::File found = assets::find(file, assets::Kind::Sound);
    if (found.state == assets::File::State::Refused) reportFileProblemOnce(file, found.problem);
    return found;
}

}  // namespace

AudioPlayer* AudioPlayer::getInstance() {
    static AudioPlayer player;
    return &player;
}

AudioPlayer::AudioPlayer() {
    assets::addArrivalListener([](const std::string& path) { getInstance()->fileArrived(path); });
}

void AudioPlayer::fileArrived(const std::string& path) {
    if (!waitingMusic_ || waitingMusic_->path != path) return;
    const std::unique_ptr<WaitingMusic> music = std::move(waitingMusic_);
    SoundDevice* d = device();
    if (!d) return;
    d->playMusic(music->path, music->file, music->loop);
    if (music->paused) d->pauseMusic();
}

void AudioPlayer::setDevice(std::unique_ptr<SoundDevice> device) {
    // The old device goes first: two mixer devices need not overlap.
    installedDevice().reset();
    installedDevice() = std::move(device);
    getInstance()->toPrepare_.clear();
}

SoundDevice* AudioPlayer::device() { return installedDevice().get(); }

void AudioPlayer::playBackgroundMusic(const char* file, bool loop) {
    const std::string name = nameOf(file);
    record("music.play", {name, loop});
    const assets::File found = findSound(name);
    waitingMusic_.reset();
    if (found.state == assets::File::State::Refused) return;
    if (found.arriving()) {
        waitingMusic_ = std::make_unique<WaitingMusic>(WaitingMusic{found.path, name, loop, false});
        return;
    }
    if (SoundDevice* d = device()) d->playMusic(found.path, name, loop);
}

void AudioPlayer::pauseBackgroundMusic() {
    record("music.pause");
    if (waitingMusic_) waitingMusic_->paused = true;
    if (SoundDevice* d = device()) d->pauseMusic();
}

void AudioPlayer::resumeBackgroundMusic() {
    record("music.resume");
    if (waitingMusic_) waitingMusic_->paused = false;
    if (SoundDevice* d = device()) d->resumeMusic();
}

void AudioPlayer::stopBackgroundMusic(bool releaseData) {
    record("music.stop", {releaseData});
    waitingMusic_.reset();
    if (SoundDevice* d = device()) d->stopMusic(releaseData);
}

void AudioPlayer::setBackgroundMusicVolume(float volume) {
    if (Trace::recording()) record("music.volume", {traced(volume)});
    if (SoundDevice* d = device()) d->setMusicVolume(volume);
}

unsigned AudioPlayer::playEffect(const char* file, bool loop, float pitch, float pan, float gain) {
    const std::string name = nameOf(file);
    if (Trace::recording()) record("effect.play", {name, loop, traced(pitch), traced(pan), traced(gain)});
    const assets::File found = findSound(name);
    if (found.state == assets::File::State::Refused || found.arriving()) return 0;
    SoundDevice* d = device();
    return d ? d->playEffect(found.path, name, loop, pitch, pan, gain) : 0;
}

void AudioPlayer::pauseAllEffects() {
    record("effects.pause");
    if (SoundDevice* d = device()) d->pauseAllEffects();
}

void AudioPlayer::resumeAllEffects() {
    record("effects.resume");
    if (SoundDevice* d = device()) d->resumeAllEffects();
}

void AudioPlayer::stopAllEffects() {
    record("effects.stop");
    if (SoundDevice* d = device()) d->stopAllEffects();
}

void AudioPlayer::setEffectsVolume(float volume) {
    if (Trace::recording()) record("effects.volume", {traced(volume)});
    if (SoundDevice* d = device()) d->setEffectsVolume(volume);
}

void AudioPlayer::prepareEffect(const char* file) {
    const std::string name = nameOf(file);
    if (name.empty()) return;
    for (const std::string& named : toPrepare_)
        if (named == name) return;
    toPrepare_.push_back(name);
}

bool AudioPlayer::prepareNextEffect() {
    SoundDevice* d = device();
    if (!d) return false;
    if (d->continuePreparing()) return true;
    for (auto it = toPrepare_.begin(); it != toPrepare_.end();) {
        // Quietly: a refused or missing name is reported when it is played.
        const assets::File found = assets::find(*it, assets::Kind::Sound);
        if (found.arriving()) {
            ++it;
            continue;
        }
        const std::string name = std::move(*it);
        it = toPrepare_.erase(it);
        if (!found.present()) continue;
        d->prepareEffect(found.path, name);
        return true;
    }
    return false;
}

}  // namespace eng
