#include "MixerLibrary.h"

#include <mutex>
#include <thread>
#include <type_traits>

#ifndef __EMSCRIPTEN__
#include <dlfcn.h>
#endif

namespace eng {

namespace {

std::once_flag g_loadOnce;
MixerLibrary g_library;
bool g_loaded = false;
std::string g_why;

#ifdef __EMSCRIPTEN__
void load() {
    g_library = MixerLibrary{&Mix_Init,        &Mix_OpenAudio,    &Mix_QuerySpec,   &Mix_CloseAudio,
                             &Mix_AllocateChannels, &Mix_LoadWAV, &Mix_LoadMUS,     &Mix_FreeChunk,
                             &Mix_FreeMusic,   &Mix_PlayChannel,  &Mix_PlayMusic,   &Mix_HaltChannel,
                             &Mix_HaltMusic,   &Mix_Pause,        &Mix_Resume,      &Mix_Paused,
                             &Mix_PauseMusic,  &Mix_ResumeMusic,  &Mix_PausedMusic, &Mix_Playing,
                             &Mix_PlayingMusic, &Mix_Volume,      &Mix_VolumeMusic, &Mix_SetPanning,
                             &Mix_UnregisterAllEffects};
    g_loaded = true;
}
#else
// Global, so that the players' libraries it brings are found by dlsym from
// the executable (the MP3 decoder's handles are made quiet there).
void load() {
    void* library = dlopen("libSDL2_mixer-2.0.so.0", RTLD_LAZY | RTLD_GLOBAL);
    if (!library) {
        const char* error = dlerror();
        g_why = std::string("SDL2_mixer cannot be loaded: ") + (error ? error : "unknown error");
        return;
    }
    bool complete = true;
    auto find = [&](auto& function, const char* name) {
        function = reinterpret_cast<std::remove_reference_t<decltype(function)>>(dlsym(library, name));
        if (!function && complete) {
            complete = false;
            g_why = std::string("SDL2_mixer has no ") + name;
        }
    };
    MixerLibrary& l = g_library;
    find(l.Init, "Mix_Init");
    find(l.OpenAudio, "Mix_OpenAudio");
    find(l.QuerySpec, "Mix_QuerySpec");
    find(l.CloseAudio, "Mix_CloseAudio");
    find(l.AllocateChannels, "Mix_AllocateChannels");
    find(l.LoadWAV, "Mix_LoadWAV");
    find(l.LoadMUS, "Mix_LoadMUS");
    find(l.FreeChunk, "Mix_FreeChunk");
    find(l.FreeMusic, "Mix_FreeMusic");
    find(l.PlayChannel, "Mix_PlayChannel");
    find(l.PlayMusic, "Mix_PlayMusic");
    find(l.HaltChannel, "Mix_HaltChannel");
    find(l.HaltMusic, "Mix_HaltMusic");
    find(l.Pause, "Mix_Pause");
    find(l.Resume, "Mix_Resume");
    find(l.Paused, "Mix_Paused");
    find(l.PauseMusic, "Mix_PauseMusic");
    find(l.ResumeMusic, "Mix_ResumeMusic");
    find(l.PausedMusic, "Mix_PausedMusic");
    find(l.Playing, "Mix_Playing");
    find(l.PlayingMusic, "Mix_PlayingMusic");
    find(l.Volume, "Mix_Volume");
    find(l.VolumeMusic, "Mix_VolumeMusic");
    find(l.SetPanning, "Mix_SetPanning");
    find(l.UnregisterAllEffects, "Mix_UnregisterAllEffects");
    g_loaded = complete;
}
#endif

}  // namespace

const MixerLibrary* mixerLibrary(std::string* why) {
    std::call_once(g_loadOnce, load);
    if (!g_loaded && why) *why = g_why;
    return g_loaded ? &g_library : nullptr;
}

void preloadMixerLibrary() {
#ifndef __EMSCRIPTEN__
    // Nothing waits for the thread: what needs the library waits in
    // mixerLibrary() for the load under way.
    std::thread([] { mixerLibrary(); }).detach();
#endif
}

}  // namespace eng
