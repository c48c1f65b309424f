/*
 * Decodes a compressed sound file into a Mix_Chunk a little at a time, using SDL2_mixer's own
 * music decoders. decodeEffectInPieces() finds a decoder that accepts the file and wraps the
 * opened music in a CompressedEffect, or returns null. The caller then repeats step() until it
 * returns true and collects the chunk with take(). Starting, reading and deleting the music happen
 * under the mixer's audio lock, since the audio thread uses the same decoders.
 */
#include "EffectInPieces.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <chrono>
#include <cstring>
#include <vector>

static_assert(SDL_MIXER_MAJOR_VERSION == 2 && SDL_MIXER_MINOR_VERSION == 6 && SDL_MIXER_PATCHLEVEL == 2,
              "the decoders' table below is laid out as SDL2_mixer 2.6.2 has it: check it against the new version");

// SDL2_mixer's music decoders, linked in with the library (its src/music.h
// and src/mixer.h): what Mix_LoadWAV runs for a compressed effect.
extern "C" {
// get_music_interface() returns pointers into the library's own table, so the order and types of
// these fields are a binary layout. Adding, dropping or moving one would send later calls through
// the wrong pointer. A decoder may leave entries null, hence the tests before optional ones are
// called.
struct Mix_MusicInterface {
    const char* tag;
    int api;  // Mix_MusicAPI
    Mix_MusicType type;
    SDL_bool loaded;
    SDL_bool opened;
    int (*Load)(void);
    int (*Open)(const SDL_AudioSpec* spec);
    void* (*CreateFromRW)(SDL_RWops* src, int freesrc);
    void* (*CreateFromFile)(const char* file);
    void (*SetVolume)(void* music, int volume);
    int (*GetVolume)(void* music);
    int (*Play)(void* music, int playCount);
    SDL_bool (*IsPlaying)(void* music);
    int (*GetAudio)(void* music, void* data, int bytes);  // the bytes left unwritten
    int (*Jump)(void* music, int order);
    int (*Seek)(void* music, double position);
    double (*Tell)(void* music);
    double (*Duration)(void* music);
    double (*LoopStart)(void* music);
    double (*LoopEnd)(void* music);
    double (*LoopLength)(void* music);
    const char* (*GetMetaTag)(void* music, int tag);
    void (*Pause)(void* music);
    void (*Resume)(void* music);
    void (*Stop)(void* music);
    void (*Delete)(void* music);
    void (*Close)(void);
    void (*Unload)(void);
};
int get_num_music_interfaces(void);
Mix_MusicInterface* get_music_interface(int index);
Mix_MusicType detect_music_type(SDL_RWops* src);
SDL_bool load_music_type(Mix_MusicType type);
SDL_bool open_music_type(Mix_MusicType type);
extern SDL_AudioSpec music_spec;  // the mixer's format, as Mix_OpenAudio opened it
void Mix_LockAudio(void);
void Mix_UnlockAudio(void);
}

namespace eng {

namespace {

// The players Mix_LoadWAV passes over: not safe while music plays.
constexpr int kMusicCommand = 0, kNativeMidi = 5;

class CompressedEffect : public EffectInPieces {
public:
    CompressedEffect(Mix_MusicInterface* player, void* music) : player_(player), music_(music) {
        // One fragment is as many bytes as the mixer's own buffer.
        fragment_.resize(size_t(music_spec.size));
    }
    ~CompressedEffect() override { close(); }

    // Decodes at least one fragment, even for zero seconds, and looks at the clock only between
    // fragments, so it can overrun by one. The audio lock is held for the whole loop: a long
    // `seconds` keeps the mixer waiting and can make playing sound stutter.
    bool step(double seconds) override {
        if (!music_) return true;
        using Clock = std::chrono::steady_clock;
        const auto until = Clock::now() + std::chrono::duration<double>(seconds);
        Mix_LockAudio();
        bool playing = true;
        do {
            const int size = int(fragment_.size());
            // `left` counts the bytes not filled. With a 4096-byte fragment and 1000 left, 3096
            // bytes are kept and the sound is over. A full fragment proves nothing, so IsPlaying
            // is asked; a decoder without it goes on until a fragment comes up short.
            const int left = player_->GetAudio(music_, fragment_.data(), size);
            if (left > 0) playing = false;
            else if (player_->IsPlaying) playing = player_->IsPlaying(music_) != SDL_FALSE;
            decoded_.insert(decoded_.end(), fragment_.begin(), fragment_.begin() + (size - left));
        } while (playing && Clock::now() < until);
        Mix_UnlockAudio();
        if (playing) return false;
        close();
        done_ = true;
        return true;
    }

    // As Mix_LoadWAV makes it: the mixer's format needs no conversion.
    Mix_Chunk* take() override {
        if (!done_) return nullptr;
        // The chunk is given out once: a later call returns null, also after a failed allocation.
        done_ = false;
        auto* chunk = static_cast<Mix_Chunk*>(SDL_malloc(sizeof(Mix_Chunk)));
        auto* samples = static_cast<Uint8*>(SDL_malloc(decoded_.size()));
        if (!chunk || !samples) {
            SDL_free(chunk);
            SDL_free(samples);
            return nullptr;
        }
        if (!decoded_.empty()) std::memcpy(samples, decoded_.data(), decoded_.size());
        // Marks the samples as the chunk's own, so Mix_FreeChunk frees them too. It uses SDL_free,
        // which is why both blocks come from SDL_malloc.
        chunk->allocated = 1;
        chunk->abuf = samples;
        chunk->alen = Uint32(decoded_.size());
        chunk->volume = MIX_MAX_VOLUME;
        decoded_ = {};
        return chunk;
    }

private:
    // Reached from the last step() and from the destructor; clearing music_ makes the second call
    // do nothing.
    void close() {
        if (!music_) return;
        Mix_LockAudio();
        if (player_->Stop) player_->Stop(music_);
        player_->Delete(music_);  // the player owns the file
        Mix_UnlockAudio();
        music_ = nullptr;
    }

    Mix_MusicInterface* player_;
    void* music_;
    std::vector<Uint8> fragment_;
    std::vector<Uint8> decoded_;
    bool done_ = false;
};

// Recognises by their first four bytes the files Mix_LoadWAV reads without a music decoder, such
// as a WAV file starting with "RIFF".
bool isLoadedWhole(const Uint8 magic[4]) {
    for (const char* kind : {"WAVE", "RIFF", "FORM", "Crea"})
        if (std::memcmp(magic, kind, 4) == 0) return true;
    return false;
}

}  // namespace

std::unique_ptr<EffectInPieces> decodeEffectInPieces(const std::string& path) {
    // The size is zero until the mixer is open. Fragments would then be empty and decoding would
    // get nowhere.
    if (music_spec.size == 0) return nullptr;
    SDL_RWops* src = SDL_RWFromFile(path.c_str(), "rb");
    if (!src) return nullptr;
    Uint8 magic[4];
    const bool read = SDL_RWread(src, magic, 1, 4) == 4;
    // Puts the four bytes back, so that detection and the decoder see the file from its start.
    // After a short read the position no longer matters, because the type becomes MUS_NONE and the
    // file is closed.
    SDL_RWseek(src, -4, RW_SEEK_CUR);
    const Mix_MusicType type = read && !isLoadedWhole(magic) ? detect_music_type(src) : MUS_NONE;
    if (type == MUS_NONE || !load_music_type(type) || !open_music_type(type)) {
        SDL_RWclose(src);
        return nullptr;
    }
    const Sint64 start = SDL_RWtell(src);
    for (int i = 0; i < get_num_music_interfaces(); ++i) {
        Mix_MusicInterface* player = get_music_interface(i);
        if (!player->opened || player->type != type || !player->CreateFromRW || !player->GetAudio) continue;
        if (player->api == kMusicCommand || player->api == kNativeMidi) continue;
        // The 1 passes ownership of `src` to the decoder if it succeeds. If it fails the file is
        // still ours: it is rewound for the next decoder, which must not start where this one
        // stopped reading, and closed below when none is left.
        if (void* music = player->CreateFromRW(src, 1)) {
            Mix_LockAudio();
            // One pass, no looping, so that the decoding comes to an end.
            if (player->Play) player->Play(music, 1);
            Mix_UnlockAudio();
            return std::make_unique<CompressedEffect>(player, music);
        }
        SDL_RWseek(src, start, RW_SEEK_SET);
    }
    SDL_RWclose(src);
    return nullptr;
}

}  // namespace eng
