#include "MixerSoundDevice.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "core/Assets.h"
#include "core/Log.h"
#include "sdl/MixerLibrary.h"

namespace eng {

namespace {

float clamped(float value, float low, float high, float ifNaN) {
    return std::isnan(value) ? ifNaN : std::clamp(value, low, high);
}

int mixVolume(float unit) { return int(std::lround(unit * MIX_MAX_VOLUME)); }

bool startsWith(const unsigned char* bytes, size_t length, const char* magic, size_t at = 0) {
    const size_t n = std::strlen(magic);
    return length >= at + n && std::memcmp(bytes + at, magic, n) == 0;
}

// By the first bytes, as SDL_mixer tells formats apart; anything else would
// be handed to the module decoders, which take almost any bytes.
bool isKnownSoundFormat(const unsigned char* b, size_t n) {
    if (startsWith(b, n, "RIFF") && startsWith(b, n, "WAVE", 8)) return true;
    // The game's sounds are WAV and MP3; other formats SDL_mixer knows are
    // refused before they reach its players (its FLAC player leaks on a
    // broken stream).
    if (startsWith(b, n, "ID3")) return true;
    // An MPEG audio frame: 11 sync bits and a layer that is not reserved.
    return n >= 2 && b[0] == 0xFF && (b[1] & 0xE0) == 0xE0 && (b[1] & 0x06) != 0;
}

std::string mixError(const char* what) { return std::string(what) + " (" + Mix_GetError() + ")"; }

uint32_t littleEndian32(const unsigned char* p) {
    return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
}

// What SDL would do badly with a WAV, from its format chunk: SDL keeps the
// channel count in one byte, so 0 or more than 255 channels reach it as 0
// and divide by zero; and an effect is converted whole to the mixer's
// 44.1 kHz stereo, so a few kilobytes at a rate of 1 Hz grow to gigabytes.
// Walks the chunks in the first bytes read; "" when nothing shows there.
constexpr double kMaxConvertedWavBytes = 256.0 * 1024 * 1024;

std::string wavProblem(const unsigned char* b, size_t n, uintmax_t fileSize) {
    if (!startsWith(b, n, "RIFF") || !startsWith(b, n, "WAVE", 8)) return "";
    uint32_t channels = 0, rate = 0, blockAlign = 0;
    for (size_t at = 12; at + 8 <= n;) {
        const uint32_t size = littleEndian32(b + at + 4);
        if (startsWith(b, n, "fmt ", at)) {
            if (at + 22 > n) return "";
            channels = uint32_t(b[at + 10]) | uint32_t(b[at + 11]) << 8;
            rate = littleEndian32(b + at + 12);
            blockAlign = uint32_t(b[at + 20]) | uint32_t(b[at + 21]) << 8;
            if (channels < 1 || channels > 255)
                return "sound is a WAV of " + std::to_string(channels) + " channels (1 to 255 can be played)";
        } else if (startsWith(b, n, "data", at) && channels != 0 && rate != 0 && blockAlign != 0) {
            const double present = fileSize > at + 8 ? double(fileSize - (at + 8)) : 0;
            const double frames = std::min(double(size), present) / blockAlign;
            if (frames * 44100.0 / rate * 4 > kMaxConvertedWavBytes)
                return "sound is a WAV whose " + std::to_string(rate) +
                       " Hz samples would take more than 256 MB at 44.1 kHz";
            return "";
        }
        at += 8 + size_t(size) + (size & 1);
    }
    return "";
}

// A WAV's chunks, walked up to its sound data.
std::string wavDamage(const unsigned char* b, size_t n) {
    for (size_t at = 12; at + 8 <= n;) {
        const uint32_t size = littleEndian32(b + at + 4);
        const size_t present = n - (at + 8);
        if (startsWith(b, n, "data", at)) {
            // Writers that stream put an unknown size here.
            if (size == 0 || size == 0xFFFFFFFF || size <= present) return "";
            return "sound is cut short: its data has " + std::to_string(present) + " of the " +
                   std::to_string(size) + " bytes its header gives";
        }
        if (size > present) return "";  // the decoder says whether it finds data
        at += 8 + size + (size & 1);
    }
    return "";
}

// The length in bytes of the MPEG audio frame whose header is at `h`, or 0
// when those four bytes are not a frame header. Free-format frames (bitrate
// index 0) have no length in their header: -1.
long mpegFrameLength(const unsigned char* h) {
    static const int kBitrates[2][3][15] = {
        // MPEG-1: layers I, II, III
        {{0, 32, 64, 96, 128, 160, 192, 224, 256, 288, 320, 352, 384, 416, 448},
         {0, 32, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 384},
         {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320}},
        // MPEG-2 and 2.5
        {{0, 32, 48, 56, 64, 80, 96, 112, 128, 144, 160, 176, 192, 224, 256},
         {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160},
         {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160}},
    };
    static const int kRates[3] = {44100, 48000, 32000};
    if (h[0] != 0xFF || (h[1] & 0xE0) != 0xE0) return 0;
    const int version = (h[1] >> 3) & 3;  // 0: 2.5, 1: reserved, 2: 2, 3: 1
    const int layer = 4 - ((h[1] >> 1) & 3);
    const int bitrateIndex = h[2] >> 4, rateIndex = (h[2] >> 2) & 3, padding = (h[2] >> 1) & 1;
    if (version == 1 || layer == 4 || bitrateIndex == 15 || rateIndex == 3) return 0;
    if (bitrateIndex == 0) return -1;
    const long bitrate = 1000L * kBitrates[version == 3 ? 0 : 1][layer - 1][bitrateIndex];
    const long rate = kRates[rateIndex] >> (version == 3 ? 0 : version == 2 ? 1 : 2);
    if (layer == 1) return (12 * bitrate / rate + padding) * 4;
    return (layer == 3 && version != 3 ? 72 : 144) * bitrate / rate + padding;
}

// An MP3's frames, walked from the first to the end of the file or to a tag
// at its end.
std::string mp3Damage(const unsigned char* b, size_t n) {
    size_t at = 0;
    if (startsWith(b, n, "ID3") && n >= 10) {
        const size_t tag = 10 + ((size_t(b[6] & 0x7F) << 21) | (size_t(b[7] & 0x7F) << 14) |
                                 (size_t(b[8] & 0x7F) << 7) | size_t(b[9] & 0x7F)) +
                           ((b[5] & 0x10) ? 10 : 0);
        if (tag >= n) return "";  // a tag and no sound: the decoder says so
        at = tag;
        while (at < n && b[at] == 0) ++at;  // padding after the tag
    }
    for (long frames = 0; at < n; ++frames) {
        for (const char* tail : {"TAG", "APETAGEX", "LYRICSBEGIN"})
            if (startsWith(b, n, tail, at)) return "";
        const long length = n - at >= 4 ? mpegFrameLength(b + at) : 0;
        if (length < 0) return "";  // free format: nothing more to check
        if (length == 0) {
            if (n - at < 4 && frames > 0)
                return "sound is cut short: it ends inside an MP3 frame header";
            return "sound has a broken MP3 frame header at byte " + std::to_string(at);
        }
        if (size_t(length) > n - at)
            return "sound is cut short: its last MP3 frame lacks " + std::to_string(size_t(length) - (n - at)) +
                   " of its " + std::to_string(length) + " bytes";
        at += size_t(length);
    }
    return "";
}

}  // namespace

namespace {
bool g_leaveToExit = false;
}  // namespace

void leaveSoundDeviceToExit() { g_leaveToExit = true; }
bool soundDeviceLeftToExit() { return g_leaveToExit; }

namespace detail {

MixerSession::MixerSession(const char* preferredDriver, bool logs) {
    const bool setHint = preferredDriver && !SDL_WasInit(SDL_INIT_AUDIO);
    if (setHint) SDL_SetHint(SDL_HINT_AUDIODRIVER, preferredDriver);  // SDL_AUDIODRIVER still wins
    const bool initialised = SDL_InitSubSystem(SDL_INIT_AUDIO) == 0;
    if (setHint) SDL_ResetHint(SDL_HINT_AUDIODRIVER);
    if (!initialised) {
        error_ = SDL_GetError();
        return;
    }
    audioSubsystem_ = true;
    // After SDL audio, so that a load begun early (preloadMixerLibrary) goes on meanwhile.
    if (!mixerLibrary(&error_)) return;

    static bool mp3Warned = false;
    if (!(mix().Init(MIX_INIT_MP3) & MIX_INIT_MP3) && logs && !mp3Warned) {
        mp3Warned = true;
        systemLog("engine", "MP3 sounds cannot be decoded: %s", Mix_GetError());
    }
    // Joining an open mixer with another format would close it for everyone.
    int frequency = 0, channels = 0;
    Uint16 format = 0;
    const int failed = mix().QuerySpec(&frequency, &format, &channels)
                           ? mix().OpenAudio(frequency, format, channels, 1024)
                           : mix().OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024);
    if (failed) {
        error_ = Mix_GetError();
        return;
    }
    open_ = true;
    // SDL_mixer marks a paused channel with the current tick, and tick 0
    // reads as not paused: a pause in SDL's first millisecond would be lost.
    while (SDL_GetTicks64() == 0) SDL_Delay(1);
}

MixerSession::~MixerSession() {
    if (g_leaveToExit) {
        // Silence now; the process's exit closes the device without waiting.
        if (open_) {
            mix().HaltChannel(-1);
            mix().HaltMusic();
        }
        return;
    }
    if (open_) mix().CloseAudio();
    if (audioSubsystem_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

std::string soundDamage(const unsigned char* bytes, size_t length) {
    if (startsWith(bytes, length, "RIFF") && startsWith(bytes, length, "WAVE", 8)) return wavDamage(bytes, length);
    if (startsWith(bytes, length, "ID3") || (length >= 2 && bytes[0] == 0xFF && (bytes[1] & 0xE0) == 0xE0))
        return mp3Damage(bytes, length);
    return "";
}

void reportSoundDamage(const std::string& path, const std::string& file) {
    std::vector<unsigned char> bytes;
    std::string problem;
    if (!assets::read(path, assets::Kind::Sound, bytes, problem)) return;
    const std::string damage = soundDamage(bytes.data(), bytes.size());
    if (!damage.empty()) reportFileProblemOnce(file, damage + "; what decodes is played");
}

std::string soundFileProblem(const std::string& path) {
    // A folder, a FIFO or a file over the limit never reaches the decoders.
    const assets::File found = assets::inspect(path, assets::Kind::Sound);
    if (!found.present()) return found.problem;
    unsigned char head[4096] = {};
    const size_t got = assets::readHead(path, head, sizeof head);
    if (got == 0) return "sound cannot be read";
    if (std::string problem = wavProblem(head, got, found.size); !problem.empty()) return problem;
    if (!isKnownSoundFormat(head, got)) return "sound is not a WAV or MP3 file";
    return "";
}

bool checkSoundFile(const std::string& path, const std::string& file, bool damage) {
    if (const std::string problem = soundFileProblem(path); !problem.empty()) {
        reportFileProblemOnce(file, problem);
        return false;
    }
    if (damage) reportSoundDamage(path, file);
    return true;
}

Mix_Chunk* loadEffect(const std::string& path, const std::string& file) {
    if (!checkSoundFile(path, file)) return nullptr;
    Mix_Chunk* chunk = mix().LoadWAV(path.c_str());
    if (!chunk) reportFileProblemOnce(file, mixError("sound cannot be decoded"));
    else reportSoundDamage(path, file);
    return chunk;
}

bool soundIsWhole(const std::string& path) {
    if (!soundFileProblem(path).empty()) return false;
    std::vector<unsigned char> bytes;
    std::string problem;
    if (!assets::read(path, assets::Kind::Sound, bytes, problem)) return false;
    return soundDamage(bytes.data(), bytes.size()).empty();
}

Mix_Chunk* loadEffectQuietly(const std::string& path) {
    return soundIsWhole(path) ? mix().LoadWAV(path.c_str()) : nullptr;
}

Mix_Music* loadMusic(const std::string& path, const std::string& file) {
    if (!checkSoundFile(path, file)) return nullptr;
    Mix_Music* music = mix().LoadMUS(path.c_str());
    if (!music) reportFileProblemOnce(file, mixError("sound cannot be decoded"));
    else reportSoundDamage(path, file);
    return music;
}

void warnUnsupportedPitch(bool& warned, float pitch) {
    if (pitch == 1.0f || warned) return;
    warned = true;
    systemLog("engine", "pitch %g is not supported: sounds play at pitch 1", double(pitch));
}

}  // namespace detail

MixerSoundDevice::MixerSoundDevice() {
    if (!isOpen()) {
        systemLog("engine", "no sound device (%s): the game is silent", mixer_.error().c_str());
        return;
    }
    const int channels = std::max(mix().AllocateChannels(-1), kFirstChannels);
    mix().AllocateChannels(channels);
    gains_.assign(size_t(channels), 1.0f);
}

MixerSoundDevice::~MixerSoundDevice() {
    ahead_.reset();
    if (!isOpen()) return;
    mix().HaltChannel(-1);
    for (auto& [path, chunk] : effects_) mix().FreeChunk(chunk);
    freeMusic();
}

// A file that failed once, as music or as an effect, stays silent for both:
// it is reported once and not decoded again.
Mix_Music* MixerSoundDevice::music(const std::string& path, const std::string& file) {
    if (auto it = music_.find(path); it != music_.end()) return it->second;
    if (broken_.contains(path)) return nullptr;
    Mix_Music* loaded = detail::loadMusic(path, file);
    if (loaded) music_.emplace(path, loaded);
    else broken_.insert(path);
    return loaded;
}

Mix_Chunk* MixerSoundDevice::effect(const std::string& path, const std::string& file) {
    if (auto it = effects_.find(path); it != effects_.end()) return it->second;
    if (broken_.contains(path)) return nullptr;
    // Wanted now: decoded whole, reporting what it finds, as if never named.
    if (ahead_ && ahead_->path == path) ahead_.reset();
    Mix_Chunk* loaded = detail::loadEffect(path, file);
    if (loaded) effects_.emplace(path, loaded);
    else broken_.insert(path);
    return loaded;
}

void MixerSoundDevice::prepareEffect(const std::string& path, const std::string&) {
    if (!isOpen() || effects_.contains(path) || broken_.contains(path)) return;
    if (piecesMaker_ && !ahead_) {
        // Quietly, as a whole decode ahead: a file with a problem is left to its first play.
        if (detail::soundIsWhole(path)) ahead_ = Ahead{path, nullptr};
        return;
    }
    if (Mix_Chunk* loaded = detail::loadEffectQuietly(path)) effects_.emplace(path, loaded);
}

bool MixerSoundDevice::continuePreparing() {
    if (!ahead_) return false;
    if (!ahead_->pieces) {
        ahead_->pieces = piecesMaker_(ahead_->path);
        // Not decoded in pieces (a WAV): whole, as it would have been.
        if (!ahead_->pieces) {
            if (Mix_Chunk* loaded = mix().LoadWAV(ahead_->path.c_str())) effects_.emplace(ahead_->path, loaded);
            ahead_.reset();
        }
        return true;
    }
    if (!ahead_->pieces->step(kPieceSeconds)) return true;
    if (Mix_Chunk* loaded = ahead_->pieces->take()) effects_.emplace(ahead_->path, loaded);
    ahead_.reset();
    return true;
}

void MixerSoundDevice::checkWithoutMixer(const std::string& path, const std::string& file) {
    if (checked_.insert(path).second) detail::checkSoundFile(path, file, /*damage=*/true);
}

void MixerSoundDevice::freeMusic() {
    mix().HaltMusic();
    for (auto& [path, music] : music_) mix().FreeMusic(music);
    music_.clear();
}

void MixerSoundDevice::playMusic(const std::string& path, const std::string& file, bool loop) {
    if (!isOpen()) {
        checkWithoutMixer(path, file);
        return;
    }
    Mix_Music* m = music(path, file);
    if (!m) return;
    // Starts from the beginning, unpaused, even when it was playing.
    if (mix().PlayMusic(m, loop ? -1 : 1) != 0) {
        reportFileProblemOnce(file, mixError("sound cannot be played"));
        return;
    }
    if (background_.active) {
        mix().PauseMusic();
        background_.resumeMusic = true;
    }
}

void MixerSoundDevice::pauseMusic() {
    if (!isOpen()) return;
    mix().PauseMusic();
    background_.resumeMusic = false;
}

void MixerSoundDevice::resumeMusic() {
    if (!isOpen()) return;
    if (background_.active) background_.resumeMusic = mix().PlayingMusic() != 0;
    else mix().ResumeMusic();
}

void MixerSoundDevice::stopMusic(bool releaseData) {
    if (!isOpen()) return;
    mix().HaltMusic();
    background_.resumeMusic = false;
    if (releaseData) freeMusic();
}

void MixerSoundDevice::setMusicVolume(float volume) {
    if (!isOpen() || std::isnan(volume)) return;
    mix().VolumeMusic(mixVolume(std::clamp(volume, 0.0f, 1.0f)));
}

// A channel that is neither playing nor paused. Choosing it before playing
// (rather than channel -1) lets its volume and pan be set while it is idle,
// so no sample is mixed with the previous effect's settings.
int MixerSoundDevice::freeChannel() {
    const int count = mix().AllocateChannels(-1);
    for (int c = 0; c < count; ++c)
        if (!mix().Playing(c)) return c;
    if (count >= kMaxChannels) return -1;
    const int grown = mix().AllocateChannels(std::min(kMaxChannels, std::max(kFirstChannels, count * 2)));
    return grown > count ? count : -1;
}

float& MixerSoundDevice::gain(int channel) {
    if (size_t(channel) >= gains_.size()) gains_.resize(size_t(channel) + 1, 1.0f);
    return gains_[size_t(channel)];
}

void MixerSoundDevice::applyVolume(int channel) { mix().Volume(channel, mixVolume(effectsVolume_ * gain(channel))); }

unsigned MixerSoundDevice::playEffect(const std::string& path, const std::string& file, bool loop, float pitch,
                                      float pan, float gain) {
    detail::warnUnsupportedPitch(pitchWarned_, pitch);
    if (!isOpen()) {
        checkWithoutMixer(path, file);
        return 0;
    }
    Mix_Chunk* chunk = effect(path, file);
    if (!chunk) return 0;
    const int channel = freeChannel();
    if (channel < 0) return 0;  // 64 effects at once: this one is dropped

    this->gain(channel) = clamped(gain, 0, 1, 1);
    applyVolume(channel);
    const float p = clamped(pan, -1, 1, 0);
    mix().SetPanning(channel, Uint8(std::lround(255 * std::min(1.0f, 1 - p))),
                   Uint8(std::lround(255 * std::min(1.0f, 1 + p))));
    if (mix().PlayChannel(channel, chunk, loop ? -1 : 0) < 0) {
        mix().UnregisterAllEffects(channel);
        return 0;
    }
    if (background_.active) {
        mix().Pause(channel);
        background_.resumeChannels.push_back(channel);
    }
    return unsigned(channel) + 1;
}

void MixerSoundDevice::pauseAllEffects() {
    if (!isOpen()) return;
    mix().Pause(-1);
    background_.resumeChannels.clear();
}

void MixerSoundDevice::resumeAllEffects() {
    if (!isOpen()) return;
    if (!background_.active) {
        mix().Resume(-1);
        return;
    }
    background_.resumeChannels.clear();
    for (int c = 0, count = mix().AllocateChannels(-1); c < count; ++c)
        if (mix().Playing(c) && mix().Paused(c)) background_.resumeChannels.push_back(c);
}

void MixerSoundDevice::stopAllEffects() {
    if (!isOpen()) return;
    mix().HaltChannel(-1);
    background_.resumeChannels.clear();
}

void MixerSoundDevice::setEffectsVolume(float volume) {
    if (!isOpen() || std::isnan(volume)) return;
    effectsVolume_ = std::clamp(volume, 0.0f, 1.0f);
    for (int c = 0, count = mix().AllocateChannels(-1); c < count; ++c) applyVolume(c);
}

// Pausing music and channels one by one rather than the SDL device: SDL_mixer
// does not tell which device it opened. What the game had paused is left out
// of the resume list, so it stays paused on return.
void MixerSoundDevice::pauseDevice(bool paused) {
    if (!isOpen() || background_.active == paused) return;
    background_.active = paused;
    if (paused) {
        background_.resumeMusic = mix().PlayingMusic() && !mix().PausedMusic();
        if (background_.resumeMusic) mix().PauseMusic();
        background_.resumeChannels.clear();
        for (int c = 0, count = mix().AllocateChannels(-1); c < count; ++c) {
            if (!mix().Playing(c) || mix().Paused(c)) continue;
            mix().Pause(c);
            background_.resumeChannels.push_back(c);
        }
        return;
    }
    if (background_.resumeMusic) mix().ResumeMusic();
    for (int c : background_.resumeChannels) mix().Resume(c);
    background_.resumeMusic = false;
    background_.resumeChannels.clear();
}

}  // namespace eng

// SDL_mixer decodes MP3 with libmpg123 and leaves it talkative: a damaged
// frame prints lines of its own on standard error, from whichever thread is
// decoding. Every handle SDL_mixer makes goes through this one first, which
// makes it quiet; the damage is reported once through the log instead.
#if defined(__linux__) && __has_include(<mpg123.h>)
#include <dlfcn.h>
#include <mpg123.h>

extern "C" mpg123_handle* mpg123_new(const char* decoder, int* error) {
    using New = mpg123_handle* (*)(const char*, int*);
    using Param = int (*)(mpg123_handle*, int, long, double);
    static const New make = reinterpret_cast<New>(dlsym(RTLD_NEXT, "mpg123_new"));
    static const Param param = [] {
        void* p = dlsym(RTLD_NEXT, "mpg123_param2");
        return reinterpret_cast<Param>(p ? p : dlsym(RTLD_NEXT, "mpg123_param"));
    }();
    if (!make) {
        if (error) *error = MPG123_ERR;
        return nullptr;
    }
    mpg123_handle* handle = make(decoder, error);
    if (handle && param) param(handle, MPG123_ADD_FLAGS, MPG123_QUIET, 0.0);
    return handle;
}
#endif
