// Compressed effects decoded a piece at a time in the browser, where the
// whole decode of one MP3 by Mix_LoadWAV takes 10-25 ms of a frame at 4x
// CPU slowdown.
//
// The pieces run SDL2_mixer's own steps for a compressed effect (those of
// Mix_LoadWAV in the version the build links, 2.6.2: its music decoders,
// fragment by fragment of the mixer's buffer size, into the mixer's
// format), only spread over calls, so the samples are the same bytes.
// WAV files are left to Mix_LoadWAV: they are not decoded by those players.
#pragma once

#include <memory>
#include <string>

#include "sdl/MixerSoundDevice.h"

namespace eng {

// The maker for MixerSoundDevice::setEffectInPieces.
std::unique_ptr<EffectInPieces> decodeEffectInPieces(const std::string& path);

}  // namespace eng
