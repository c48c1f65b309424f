// The sound device of the window, on SDL2_mixer.
//
// Music and effects are decoded once per file and kept (Mix_Music and
// Mix_Chunk caches); a file that fails, as either, is reported once and
// stays silent as both. A file that decodes although its bytes show damage
// (short WAV data, a cut or broken MP3 frame) is reported once and plays
// what decodes; the MP3 decoder's own messages are silenced.
// Effects play on a channel of their own (16 at first, up to 64 when all
// are busy; beyond that an effect is dropped); each channel's volume is the
// effects volume times the effect's gain, and pan is applied with
// Mix_SetPanning (centre plays both sides at full volume). An effect's
// handle is its channel + 1.
//
// Opens SDL audio and the mixer itself if they are not open yet (loading
// SDL2_mixer first: see MixerLibrary.h), and closes what it opened when it
// goes; with no sound card it logs once and stays silent, still checking
// each file so a missing sound is reported.
// Effects named ahead are decoded whole, quietly; where the platform gives
// a decoder in pieces (the browser's), a compressed one is decoded a piece
// a call, and an effect played before its pieces are done is decoded whole
// then, as it would have been.
// What it does not do: pitch (SDL2_mixer has none), fading, positions.
#pragma once

#include <SDL_mixer.h>

#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "core/AudioPlayer.h"

namespace eng {

// From this call on, sound devices that go leave SDL audio open for the
// process's exit to close: closing it waits for SDL's audio thread to drain
// its buffers (about 50 ms with the dummy driver, more with a sound card).
// Their sounds are halted and freed first, so nothing is played or read
// afterwards. For the executable's run; tests open and close devices.
void leaveSoundDeviceToExit();
bool soundDeviceLeftToExit();

namespace detail {

// SDL audio and the mixer, open for the life of one device. Both are counted
// by SDL and SDL_mixer, so devices may overlap (a test's checking device and
// mixer device); an open mixer is joined with its own format, not reopened.
class MixerSession {
public:
    // `preferredDriver`: used when SDL audio is not initialised yet and
    // SDL_AUDIODRIVER does not name one (null: SDL's choice). Off the main
    // thread `logs` is false: the log is the main thread's.
    explicit MixerSession(const char* preferredDriver = nullptr, bool logs = true);
    ~MixerSession();
    MixerSession(const MixerSession&) = delete;
    MixerSession& operator=(const MixerSession&) = delete;

    bool isOpen() const { return open_; }
    // Why it is not open.
    const std::string& error() const { return error_; }

private:
    bool audioSubsystem_ = false;  // this session initialised SDL audio
    bool open_ = false;
    std::string error_;
};

// What keeps a file from the decoders: missing, empty, not a WAV or MP3
// file by its first bytes, or a WAV SDL would mishandle; "" when nothing.
std::string soundFileProblem(const std::string& path);

// Reports once and returns false when the file is missing, empty or not a
// WAV or MP3 file by its first bytes; reports damage too when
// `damage` is set. Needs no open mixer.
bool checkSoundFile(const std::string& path, const std::string& file, bool damage = false);

// What a sound file's bytes show is wrong although a decoder plays part of
// it: a WAV whose data is shorter than its header says, an MP3 cut short or
// with a broken frame header. Empty when nothing shows; damaged samples in a
// well-formed file do not show.
std::string soundDamage(const unsigned char* bytes, size_t length);

// Reports once the damage soundDamage() finds in a file that decoded.
void reportSoundDamage(const std::string& path, const std::string& file);

// Checks and decodes on an open mixer; null, reported once, when the file
// cannot be used; a file that decodes with damage is reported once and
// returned. The caller owns what is returned.
Mix_Chunk* loadEffect(const std::string& path, const std::string& file);
Mix_Music* loadMusic(const std::string& path, const std::string& file);
// Whether a file shows no problem and no damage, saying nothing.
bool soundIsWhole(const std::string& path);
// The same as loadEffect for a file that shows no problem and no damage,
// saying nothing: null otherwise (its first play decodes and reports it).
Mix_Chunk* loadEffectQuietly(const std::string& path);

// Logs once per `warned` flag that a pitch other than 1 plays at 1.
void warnUnsupportedPitch(bool& warned, float pitch);

}  // namespace detail

// An effect decoded a piece at a time into what Mix_LoadWAV would give.
class EffectInPieces {
public:
    virtual ~EffectInPieces() = default;
    // Decodes on for about `seconds`; true once it is done, decoded or failed.
    virtual bool step(double seconds) = 0;
    // Once done: the decoded effect (the caller owns it), or null.
    virtual Mix_Chunk* take() = 0;
};
// Starts decoding the file at `path` in pieces on the open mixer; null when
// this file is to be decoded whole.
using EffectInPiecesMaker = std::unique_ptr<EffectInPieces> (*)(const std::string& path);

class MixerSoundDevice : public SoundDevice {
public:
    static constexpr int kFirstChannels = 16;
    static constexpr int kMaxChannels = 64;

    MixerSoundDevice();
    ~MixerSoundDevice() override;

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
    bool continuePreparing() override;
    void pauseDevice(bool paused) override;

    // Effects named ahead are decoded in pieces through `maker` (null: whole).
    void setEffectInPieces(EffectInPiecesMaker maker) { piecesMaker_ = maker; }
    // The time each piece is given, in seconds.
    static constexpr double kPieceSeconds = 0.001;

    // False when there is no sound card: everything is silent.
    bool isOpen() const { return mixer_.isOpen(); }

private:
    Mix_Music* music(const std::string& path, const std::string& file);
    Mix_Chunk* effect(const std::string& path, const std::string& file);
    int freeChannel();
    float& gain(int channel);
    void applyVolume(int channel);
    void freeMusic();
    void checkWithoutMixer(const std::string& path, const std::string& file);

    detail::MixerSession mixer_;
    std::map<std::string, Mix_Music*> music_;  // by path
    std::map<std::string, Mix_Chunk*> effects_;
    std::set<std::string> broken_;  // paths that failed, as music or effect
    std::set<std::string> checked_;  // paths checked by their bytes, with no sound card
    EffectInPiecesMaker piecesMaker_ = nullptr;
    // The effect named ahead under way: checked by prepareEffect, its
    // decoder made by the first piece.
    struct Ahead {
        std::string path;
        std::unique_ptr<EffectInPieces> pieces;
    };
    std::optional<Ahead> ahead_;
    std::vector<float> gains_;                   // per channel, of the effect last started there
    float effectsVolume_ = 1;
    bool pitchWarned_ = false;

    // While the app is in the background: what to resume on return, so what
    // the game had paused stays paused.
    struct Background {
        bool active = false;
        bool resumeMusic = false;
        std::vector<int> resumeChannels;
    } background_;
};

}  // namespace eng
