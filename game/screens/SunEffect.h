// The sun effect the title screen, the selection screen and the final board
// show over the top: the engine's built-in one, with the game's spread and
// colours (given on the effect's floating-point scale as they stand).
#pragma once

#include "core/Geometry.h"

namespace eng {
class ParticleSystem;
}

// Placed at `position`, not scaled; null if the engine cannot make one.
eng::ParticleSystem* makeSunEffect(const eng::Vec2& position);
