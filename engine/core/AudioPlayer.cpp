#include "AudioPlayer.h"

#include <charconv>
#include <cmath>
#include <utility>
#include <vector>

#include "Log.h"
#include "TextureCache.h"
#include "Trace.h"

namespace eng {

namespace {

std::unique_ptr<SoundDevice>& installedDevice() {
    static std::unique_ptr<SoundDevice> device;
    return device;
}

// The game passes floats; tracing their exact double (0.30000001192092896)
// would make every trace read oddly, so the shortest decimal that reads back
// as the same float is traced instead.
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

// The path of a sound in the asset folder, or empty (reported once) when the
// name is refused: a sound is named by its file name alone.
std::string soundPath(const std::string& file) {
    if (file.empty()) {
        reportFileProblemOnce(file, "refused: a sound needs a file name");
        return {};
    }
    if (file.find_first_of("/\\") != std::string::npos || file.find("..") != std::string::npos) {
        reportFileProblemOnce(file, "refused: a sound is named by its file name alone");
        return {};
    }
    const std::string& folder = TextureCache::assetFolder();
    return folder.empty() ? file : folder + "/" + file;
}

}  // namespace

AudioPlayer* AudioPlayer::getInstance() {
    static AudioPlayer player;
    return &player;
}

void AudioPlayer::setDevice(std::unique_ptr<SoundDevice> device) {
    // The old device goes first: two mixer devices need not overlap.
    installedDevice().reset();
    installedDevice() = std::move(device);
}

SoundDevice* AudioPlayer::device() { return installedDevice().get(); }

void AudioPlayer::playBackgroundMusic(const char* file, bool loop) {
    const std::string name = nameOf(file);
    record("music.play", {name, loop});
    const std::string path = soundPath(name);
    if (path.empty()) return;
    if (SoundDevice* d = device()) d->playMusic(path, name, loop);
}

void AudioPlayer::pauseBackgroundMusic() {
    record("music.pause");
    if (SoundDevice* d = device()) d->pauseMusic();
}

void AudioPlayer::resumeBackgroundMusic() {
    record("music.resume");
    if (SoundDevice* d = device()) d->resumeMusic();
}

void AudioPlayer::stopBackgroundMusic(bool releaseData) {
    record("music.stop", {releaseData});
    if (SoundDevice* d = device()) d->stopMusic(releaseData);
}

void AudioPlayer::setBackgroundMusicVolume(float volume) {
    record("music.volume", {traced(volume)});
    if (SoundDevice* d = device()) d->setMusicVolume(volume);
}

unsigned AudioPlayer::playEffect(const char* file, bool loop, float pitch, float pan, float gain) {
    const std::string name = nameOf(file);
    record("effect.play", {name, loop, traced(pitch), traced(pan), traced(gain)});
    const std::string path = soundPath(name);
    if (path.empty()) return 0;
    SoundDevice* d = device();
    return d ? d->playEffect(path, name, loop, pitch, pan, gain) : 0;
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
    record("effects.volume", {traced(volume)});
    if (SoundDevice* d = device()) d->setEffectsVolume(volume);
}

}  // namespace eng
