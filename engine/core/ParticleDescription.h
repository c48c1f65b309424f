// Particle descriptions: the settings of one particle system, and a reader
// for the particle-designer property-list format (an XML plist dictionary of
// keys such as maxParticles, speed, startColorRed, textureImageData).
//
// The bytes are untrusted. Reading never fails because of a value: a key
// that is missing, not a number, or not finite takes its default, and every
// setting is clamped to the range given beside it. Only a document that is
// not a plist dictionary at all is refused.
//
// What the settings mean (units are scene points, seconds and degrees):
//  - angle: direction of emission, counter-clockwise from +x (90 is up);
//  - position variance: particles start within +-variance of the emitter;
//  - gravity emitter: radial acceleration pushes away from the emitter,
//    tangential acceleration turns counter-clockwise about it;
//  - radial emitter: particles circle their starting point at
//    rotatePerSecond (counter-clockwise), the radius going from maxRadius
//    at birth to minRadius at death;
//  - rotation: of each particle's picture, clockwise on screen, like nodes;
//  - sourcePositionx/y are the designer's canvas position and are not read:
//    the node's position places the effect.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "Geometry.h"
#include "Renderer.h"

namespace eng {

struct ParticleDescription {
    static constexpr int kMaxParticles = 2000;
    static constexpr float kMinLife = 0.001f;
    static constexpr float kMaxLife = 60;
    static constexpr float kMaxSize = 2048;
    // Bound on speeds, accelerations, radii and variances, so nothing overflows.
    static constexpr float kMaxMagnitude = 1e6f;

    int maxParticles = 100;             // 0..2000
    float duration = -1;                // seconds; -1: endless
    int emitterType = 0;                // 0 gravity, 1 radial

    float angle = 90, angleVariance = 0;
    Vec2 positionVariance;              // (0, 0)

    // gravity emitter
    float speed = 0, speedVariance = 0;
    Vec2 gravity;                       // (0, 0)
    float radialAcceleration = 0, radialAccelVariance = 0;
    float tangentialAcceleration = 0, tangentialAccelVariance = 0;

    // radial emitter
    float maxRadius = 0, maxRadiusVariance = 0;
    float minRadius = 0, minRadiusVariance = 0;
    float rotatePerSecond = 0, rotatePerSecondVariance = 0;

    float lifespan = 1, lifespanVariance = 0;                 // 0.001..60, 0..60
    float startSize = 32, startSizeVariance = 0;              // 0..2048
    float finishSize = -1, finishSizeVariance = 0;            // -1: the start size
    float rotationStart = 0, rotationStartVariance = 0;
    float rotationEnd = 0, rotationEndVariance = 0;

    // On the floating-point scale, kept as given; clamped to 0..1 when drawn.
    Color4F startColor{1, 1, 1, 1};
    Color4F startColorVariance{0, 0, 0, 0};
    Color4F finishColor{1, 1, 1, 0};
    Color4F finishColorVariance{0, 0, 0, 0};

    int blendSource = 770;              // GL_SRC_ALPHA
    int blendDestination = 771;         // GL_ONE_MINUS_SRC_ALPHA

    std::string textureFileName;        // a picture in the asset folder
    std::string textureImageData;       // base64 of a gzip or zlib PNG

    // Not in the file format: the fraction of a particle's life over which
    // it fades in and out again (0: none). The sun effect uses it.
    float fadeFraction = 0;             // 0..0.5

    // Emission rate, particles a second.
    float emissionRate() const { return float(maxParticles) / lifespan; }
    // Replaces what is out of range or not finite, as reading does.
    void clamp();
};

// Reads a plist document. False, with a reason, when it is not XML or has
// no top-level dictionary.
bool parseParticleDescription(const char* bytes, size_t length, ParticleDescription& out, std::string& reason);

// The drawing for a GL blend pair: (770, 1) and (1, 1) add; (770, 771) and
// (1, 771) blend. Other pairs blend and set *supported to false.
BlendMode blendModeFor(int source, int destination, bool* supported);

// Limits on the embedded texture, checked before allocating.
constexpr size_t kMaxInflatedTextureBytes = 16u * 1024 * 1024;
constexpr int kMaxEmbeddedTextureSide = 2048;

// Decodes textureImageData: base64 of a gzip- or zlib-compressed PNG (a bare
// PNG is accepted too) to straight RGBA, rows from the top. False, with a
// reason, when it is not base64, inflates past 16 MB, or is no valid PNG
// within 2048 pixels a side.
bool decodeEmbeddedTexture(const std::string& base64, std::vector<uint8_t>& rgba, int& width, int& height,
                           std::string& reason);

}  // namespace eng
