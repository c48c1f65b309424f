// Particle systems.
//
// Made from a description file in the common particle-designer property-list
// format (an XML plist dictionary: gravity and radial emitters, start and end
// colours, sizes, rotation, life, speed, angle and their variances, emission
// rate, duration, blend function, texture by file name or embedded data), or
// as the built-in sun effect.
//
// Decisions:
//  - emission rate is the particle count divided by the particles' life;
//  - particles are emitted into the scene's space: they stay where they were
//    emitted when the emitter moves;
//  - a system with a finite duration stops emitting after it and is done
//    when its last particle dies;
//  - blend (source alpha, one) and (one, one) draw additively; (source alpha,
//    one minus source alpha) and (one, one minus source alpha) blended; any
//    other pair is logged once and drawn blended;
//  - a system that is not visible, or whose ancestor is not, is not simulated;
//  - random numbers come from a generator seeded per run (a fixed seed
//    headless, so screenshots repeat);
//  - the description is untrusted: missing keys take defaults, counts, sizes
//    and lifetimes are clamped (at most 2000 particles), the embedded
//    texture's unzipped size is capped at 16 MB, and textureFileName is looked
//    up like any picture (inside the asset folder only);
//  - colours on the floating-point scale are clamped to 0..1 when drawn:
//    a particle's colour goes from its start to its end colour as given, and
//    the colour drawn at each moment is clamped;
//  - a system's node sits at its emitter (no content); sizes, speeds and
//    gravity follow the node's world transform at the moment of emission;
//  - a description that names no texture draws the soft glow of the sun;
//    a picture in the asset folder wins over embedded data.
//
// Descriptions may be named ahead (prepare) so that a platform whose file
// reads are slow (the browser's) reads and parses them in a quiet frame
// rather than in the frame of the tap that makes the system. Preparing says
// nothing: a file that cannot be read or parsed is forgotten, and create()
// reads and reports it as before. A file still arriving stays named until
// it is in. A description read ahead is kept for every later create() of
// that file from the same asset folder; the system made is the same.
#pragma once

#include <memory>
#include <string>

#include "Node.h"

namespace eng {

struct ParticleDescription;

class ParticleSystem : public Node {
public:
    // From a description file in the asset folder; null (reported once,
    // naming the file) when it cannot be read.
    static ParticleSystem* create(const std::string& plistFile);
    // Names a description to read ahead.
    static void prepare(const std::string& plistFile);
    // Reads the next named description whose file is in; false when none is
    // left to read now. The platform calls it in quiet frames.
    static bool prepareNext();
    // Forgets what was named and read ahead (tests).
    static void forgetPrepared();
    // The built-in sun effect: a warm glow of additive particles.
    static ParticleSystem* createSun();
    ~ParticleSystem() override;
    const char* kindName() const override { return "ParticleSystem"; }

    void setPosVar(const Vec2& variance);
    Vec2 getPosVar() const;
    void setStartColor(const Color4F& colour);
    Color4F getStartColor() const;
    void setEndColor(const Color4F& colour);
    Color4F getEndColor() const;
    float getDuration() const;  // -1: endless
    int getTotalParticles() const;
    int getParticleCount() const;  // alive now
    bool isActive() const;          // still emitting
    // Emitted all it will and no particle left: attached, drawing nothing.
    bool isDone() const;
    // The settings in use, clamped.
    const ParticleDescription& description() const;
    // The description's file name ("" for the sun effect).
    const std::string& sourceFile() const;

    void update(float dt) override;
    void draw(DrawContext& ctx, const Affine& world) override;
    void onEnter() override;

    // Seeds every system made from now on (headless runs use a fixed seed).
    static void setRandomSeed(unsigned seed);

    struct Impl;

private:
    ParticleSystem();
    std::unique_ptr<Impl> impl_;
};

}  // namespace eng
