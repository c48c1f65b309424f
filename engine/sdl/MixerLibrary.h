// SDL2_mixer's functions as the sound devices call them.
//
// On the desktop the library is loaded when sound is first wanted, not when
// the process starts: Debian's build links every player it has (FluidSynth,
// ModPlug, Opus, FLAC, Vorbis) and those pull in some twenty more libraries
// (GLib, JACK, ...), about 10 ms of loading before main. The window loads it
// on a thread while it draws its first frame (StartingSoundDevice.h). In the
// browser build SDL2_mixer is linked in and the functions are its own.
#pragma once

#include <SDL_mixer.h>

#include <string>

namespace eng {

struct MixerLibrary {
    decltype(&Mix_Init) Init;
    decltype(&Mix_OpenAudio) OpenAudio;
    decltype(&Mix_QuerySpec) QuerySpec;
    decltype(&Mix_CloseAudio) CloseAudio;
    decltype(&Mix_AllocateChannels) AllocateChannels;
    decltype(&Mix_LoadWAV) LoadWAV;
    decltype(&Mix_LoadMUS) LoadMUS;
    decltype(&Mix_FreeChunk) FreeChunk;
    decltype(&Mix_FreeMusic) FreeMusic;
    decltype(&Mix_PlayChannel) PlayChannel;
    decltype(&Mix_PlayMusic) PlayMusic;
    decltype(&Mix_HaltChannel) HaltChannel;
    decltype(&Mix_HaltMusic) HaltMusic;
    decltype(&Mix_Pause) Pause;
    decltype(&Mix_Resume) Resume;
    decltype(&Mix_Paused) Paused;
    decltype(&Mix_PauseMusic) PauseMusic;
    decltype(&Mix_ResumeMusic) ResumeMusic;
    decltype(&Mix_PausedMusic) PausedMusic;
    decltype(&Mix_Playing) Playing;
    decltype(&Mix_PlayingMusic) PlayingMusic;
    decltype(&Mix_Volume) Volume;
    decltype(&Mix_VolumeMusic) VolumeMusic;
    decltype(&Mix_SetPanning) SetPanning;
    decltype(&Mix_UnregisterAllEffects) UnregisterAllEffects;
};

// The library, loaded on the first call (any thread; a call made while
// another thread loads it waits for that load). Null when it cannot be
// loaded, with the reason in `why`.
const MixerLibrary* mixerLibrary(std::string* why = nullptr);

// Starts loading the library on a thread of its own and returns at once
// (headless runs, whose sound device opens at start). A thread made while it
// loads waits for the load.
void preloadMixerLibrary();

// The loaded library, for code that runs only on an open mixer.
inline const MixerLibrary& mix() { return *mixerLibrary(); }

}  // namespace eng
