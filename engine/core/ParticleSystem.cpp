/*
 * Runs particle emitters as scene nodes. create() takes a description read ahead by prepareNext(),
 * or reads and parses the file itself, then settles blend mode, texture and random stream. Once
 * the node enters a scene, update() moves the living particles and then emits new ones, and draw()
 * turns them into quads sent in a single call. Particles keep scene-space values worked out at
 * emission, so later changes to the node do not move them. The seed counter, the glow texture and
 * the read-ahead lists are shared by all systems.
 */
#include "ParticleSystem.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "Assets.h"
#include "Log.h"
#include "ParticleDescription.h"
#include "Renderer.h"
#include "Texture.h"
#include "TextureCache.h"

namespace eng {

namespace {

constexpr float kDegrees = 3.14159265358979323846f / 180.0f;

// PCG32: small, fast, and the same sequence on every platform.
class Random {
public:
    // The increment is forced odd, which the generator needs for its full period. The seed is
    // added between two steps, so it passes through the multiplication before the first number is
    // handed out.
    explicit Random(uint64_t seed = 1) : state_(0), increment_((seed << 1) | 1) {
        next();
        state_ += seed;
        next();
    }
    uint32_t next() {
        const uint64_t old = state_;
        state_ = old * 6364136223846793005ULL + increment_;
        const uint32_t shifted = uint32_t(((old >> 18) ^ old) >> 27);
        const uint32_t rotation = uint32_t(old >> 59);
        // Masking with 31 keeps the left shift legal: for a rotation of 0 the plain count would be
        // 32, which is undefined on a 32-bit value.
        return (shifted >> rotation) | (shifted << ((32 - rotation) & 31));
    }
    // Uniform in [-1, 1).
    float signedUnit() { return float(next() >> 8) * (2.0f / 16777216.0f) - 1.0f; }

private:
    uint64_t state_;
    uint64_t increment_;
};

// Spreads nearby inputs far apart. Each step can be undone, so two different inputs never give the
// same output.
uint64_t splitMix(uint64_t x) {
    x += 0x9E3779B97F4A7C15ULL;
    x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ULL;
    x = (x ^ (x >> 27)) * 0x94D049BB133111EBULL;
    return x ^ (x >> 31);
}

struct Seeding {
    uint64_t seed = 0;
    bool set = false;
    uint64_t made = 0;  // systems made since the seed was set
};
Seeding g_seeding;

// Systems made in the same order after the same seed get the same streams;
// two systems made one after the other still differ.
uint64_t nextSystemSeed() {
    // Without setRandomSeed() the first system made picks a seed for the rest of the run; later
    // systems only advance the counter.
    if (!g_seeding.set) {
        std::random_device device;
        g_seeding.seed = (uint64_t(device()) << 32) ^ device() ^
                         uint64_t(std::chrono::steady_clock::now().time_since_epoch().count());
        g_seeding.set = true;
    }
    // The counter is hashed before it meets the seed. With a plain XOR, seed 2 at count 3 and seed
    // 3 at count 2 would both give 1, and so the same stream.
    return splitMix(g_seeding.seed ^ splitMix(++g_seeding.made));
}

// --- the soft round glow of the sun (and of descriptions without a texture) ---

constexpr int kGlowSide = 32;

// White pixels whose alpha alone carries the shape, so the vertex colours tint the glow freely.
// Built on the first call and kept.
const std::vector<uint8_t>& glowPixels() {
    static const std::vector<uint8_t> pixels = [] {
        std::vector<uint8_t> p(size_t(kGlowSide) * kGlowSide * 4, 255);
        const float centre = (kGlowSide - 1) / 2.0f;
        for (int y = 0; y < kGlowSide; ++y)
            for (int x = 0; x < kGlowSide; ++x) {
                // Distance from the centre as a share of half the side. The four middle pixels
                // have d = 0.044, so alpha is 0.956 squared times 255, or 233; corners have d =
                // 1.37 and are held at 0.
                const float d = std::hypot(x - centre, y - centre) / (kGlowSide / 2.0f);
                const float falloff = std::max(0.0f, 1 - d);
                p[(size_t(y) * kGlowSide + x) * 4 + 3] = uint8_t(std::lround(falloff * falloff * 255));
            }
        return p;
    }();
    return pixels;
}

// Shared by every system that uses it while any is alive, and freed with the
// last: a texture kept for the whole process would outlive the renderer that
// uploaded it (shutdown, or the next test's platform).
class GlowTexture : public Texture {
public:
    GlowTexture() : Texture("", kGlowSide, kGlowSide) { setPixels(glowPixels()); }
    ~GlowTexture() override;
};
// Not a counted reference: the holders own the texture, and its destructor clears this pointer so
// that the next retainGlow() makes a new one.
GlowTexture* g_glow = nullptr;
GlowTexture::~GlowTexture() { g_glow = nullptr; }

// A retained reference.
Texture* retainGlow() {
    if (!g_glow) {
        g_glow = new GlowTexture();  // its first reference is the caller's
        return g_glow;
    }
    g_glow->retain();
    return g_glow;
}

// --- files ---

// A retained reference. A picture in the asset folder wins over the embedded
// data; a broken one of either stands as a failed texture (nothing drawn);
// a description with neither gets the soft glow.
Texture* retainTextureFor(const ParticleDescription& d, const std::string& descriptionFile) {
    // The caller owes one release for whatever comes back; ~ParticleSystem() pays it.
    const std::string& name = d.textureFileName;
    const bool named = !name.empty();
    const assets::File picture = named ? assets::find(name, assets::Kind::Picture) : assets::File{};
    // A picture still arriving counts as found, so the system waits for it and does not settle on
    // the embedded data.
    if (picture.present() || picture.arriving()) {
        Texture* t = TextureCache::instance().addImage(name);
        t->retain();
        return t;
    }
    if (!d.textureImageData.empty()) {
        std::vector<uint8_t> rgba;
        int w = 0, h = 0;
        std::string reason;
        Texture* t = nullptr;
        // When decoding fails and a picture is also named, t stays null and control falls through
        // to the lookup by name below. Without a name the problem is reported here and an empty
        // texture stands in.
        if (decodeEmbeddedTexture(d.textureImageData, rgba, w, h, reason)) {
            t = Texture::createFromPixels(w, h, std::move(rgba));
        } else if (!named) {
            reportFileProblemOnce(descriptionFile, "embedded texture " + reason);
            t = Texture::createFromPixels(0, 0, {});
        }
        if (t) {
            t->retain();
            return t;
        }
    }
    if (named) {
        // Reports a missing or refused picture once, naming it.
        Texture* t = TextureCache::instance().addImage(name);
        t->retain();
        return t;
    }
    return retainGlow();
}

uint8_t toByte(float unit) {
    // NaN falls to 0.
    const float c = unit > 0 ? (unit < 1 ? unit : 1) : 0;
    // Rounds to nearest: 0.5 becomes 127.5 and then 128.
    return uint8_t(std::lround(c * 255));
}

// Linear and unclamped: t = 0 gives a, t = 1 gives b, and channels outside 0..1 pass through for
// draw() to limit.
Color4F mix(const Color4F& a, const Color4F& b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

// Draws four numbers even where the variance is zero, in separate statements so that their order
// is fixed. Changing the number or order of draws changes every later value of the stream.
Color4F varied(const Color4F& base, const Color4F& variance, Random& random) {
    Color4F c;
    c.r = base.r + variance.r * random.signedUnit();
    c.g = base.g + variance.g * random.signedUnit();
    c.b = base.b + variance.b * random.signedUnit();
    c.a = base.a + variance.a * random.signedUnit();
    return c;
}

// The look of the built-in sun: a warm cluster of large soft glows that rise
// slowly, drift a little sideways and fade in and out.
ParticleDescription sunDescription() {
    ParticleDescription d;
    d.maxParticles = 250;
    // Negative, so emit() never counts time and the sun never stops.
    d.duration = -1;
    d.emitterType = 0;
    d.angle = 90;
    d.angleVariance = 25;
    d.speed = 24;
    d.speedVariance = 10;
    d.gravity = {0, 6};
    d.tangentialAccelVariance = 8;
    d.positionVariance = {60, 30};
    // With the variance below, lives run from 2.0 to 4.4 seconds.
    d.lifespan = 3.2f;
    d.lifespanVariance = 1.2f;
    d.startSize = 72;
    d.startSizeVariance = 28;
    d.finishSize = 36;
    d.finishSizeVariance = 12;
    d.startColor = {1.0f, 0.72f, 0.22f, 0.55f};
    d.startColorVariance = {0, 0.08f, 0.08f, 0};
    d.finishColor = {1.0f, 0.38f, 0.12f, 0.3f};
    d.finishColorVariance = {0, 0.06f, 0.06f, 0};
    // createSun() sets the blend mode directly, so this pair is visible through description() but
    // does not choose how the sun is drawn.
    d.blendSource = 770;
    d.blendDestination = 1;
    d.fadeFraction = 0.25f;
    return d;
}

}  // namespace

// Everything one system owns. The settings in d may change while it runs, but a particle copies
// what it needs in emitOne(), so a change reaches only particles emitted afterwards.
struct ParticleSystem::Impl {
    // In the scene's space, fixed at emission.
    struct Particle {
        Vec2 position;
        Vec2 origin;  // the emitter (gravity) or the circle's centre (radial)
        float age = 0, life = 1;
        Color4F startColor, endColor;
        float startSize = 0, endSize = 0;
        float startRotation = 0, endRotation = 0;  // degrees, clockwise on screen
        // gravity emitter
        Vec2 velocity;
        // Kept for each particle because it is turned and scaled by the node's transform at the
        // moment of emission.
        Vec2 gravity;
        float radialAcceleration = 0, tangentialAcceleration = 0;
        // radial emitter
        float angle = 0, angularSpeed = 0;  // radians, counter-clockwise
        float radius = 0, radiusSpeed = 0;
    };

    ParticleDescription d;
    std::string file;
    Texture* texture = nullptr;  // retained
    BlendMode blend = BlendMode::Alpha;
    Random random;
    std::vector<Particle> particles;
    float elapsed = 0;      // seconds, counted for a finite duration only
    float emitCounter = 0;  // particles owed
    bool active = true;
    // Scratch space refilled by each draw(); a member so that its memory is reused from frame to
    // frame.
    std::vector<Vertex> vertices;
    // Grows to the largest quad count drawn so far and is never rewritten, since the pattern
    // depends only on the quad's number.
    std::vector<int> indices;

    // Both halves matter: a system that has stopped emitting still has to move and draw its last
    // particles.
    bool done() const { return !active && particles.empty(); }
    void advance(float dt);
    void emit(float dt, const Affine& world);
    void emitOne(const Affine& world);
};

// Ages and moves the living particles, then drops the expired ones. The two emitter types move
// differently: type 0 integrates forces, the other follows a circle whose radius changes.
void ParticleSystem::Impl::advance(float dt) {
    for (Particle& p : particles) {
        p.age += dt;
        // An expired particle needs no new position, as it is erased below before anything draws
        // it.
        if (p.age >= p.life) continue;
        if (d.emitterType == 0) {
            Vec2 radial = p.position - p.origin;
            const float length = std::hypot(radial.x, radial.y);
            // A particle exactly on the emitter has no outward direction. With zero position
            // variance that is the first step of every particle, and dividing by the length would
            // give NaN.
            radial = length > 0 ? radial * (1 / length) : Vec2{};
            // The outward direction turned a quarter turn counter-clockwise: (1, 0) becomes (0,
            // 1).
            const Vec2 tangential{-radial.y, radial.x};
            const Vec2 acceleration =
                p.gravity + radial * p.radialAcceleration + tangential * p.tangentialAcceleration;
            // Velocity changes first and the new value moves the particle: from rest, an
            // acceleration of 10 over 0.1 s gives speed 1 and a step of 0.1.
            p.velocity = p.velocity + acceleration * dt;
            p.position = p.position + p.velocity * dt;
        } else {
            p.angle += p.angularSpeed * dt;
            p.radius += p.radiusSpeed * dt;
            p.position = p.origin + Vec2{std::cos(p.angle), std::sin(p.angle)} * p.radius;
        }
    }
    // Stable, so the oldest stay underneath.
    std::erase_if(particles, [](const Particle& p) { return p.age >= p.life; });
}

// Works out how many particles this step owes and emits them. Fractions carry over: at 50 a second
// and steps of 0.016 s, 0.8 is owed after the first step, and the second reaches 1.6, emits one
// and keeps 0.6.
void ParticleSystem::Impl::emit(float dt, const Affine& world) {
    float window = dt;
    if (d.duration >= 0) {
        // Only the part of the step inside the duration emits, so elapsed must be read before it
        // is advanced. With duration 1, elapsed 0.95 and a step of 0.1, the window is 0.05. A
        // duration of 0 emits nothing.
        window = std::clamp(d.duration - elapsed, 0.0f, dt);
        elapsed += dt;
    }
    if (active) {
        emitCounter += window * d.emissionRate();
        while (emitCounter >= 1 && int(particles.size()) < d.maxParticles) {
            emitOne(world);
            emitCounter -= 1;
        }
        // A full system does not save up a burst for later.
        emitCounter = std::min(emitCounter, 1.0f);
    }
    // Checked after emitting, so the last partial window still counts. Nothing sets active again.
    if (d.duration >= 0 && elapsed >= d.duration) active = false;
}

// Draws one particle's values from the settings and converts them to scene space with the node's
// current transform. The sequence of random draws is part of the result: inserting or reordering
// one changes what a fixed seed produces.
void ParticleSystem::Impl::emitOne(const Affine& world) {
    Random& r = random;
    // Applies turn, scale and skew but no translation, as velocities and directions must not pick
    // up the node's position.
    auto linear = [&](Vec2 v) { return Vec2{world.a * v.x + world.c * v.y, world.b * v.x + world.d * v.y}; };
    const float det = world.determinant();
    // One length factor for sizes, radii and accelerations, taken from the area: scaling by 2 and
    // 2 gives 2, while scaling by 2 and 0.5 gives 1.
    const float scale = std::sqrt(std::fabs(det));
    // A mirrored node has a negative determinant, and everything that turns must then turn the
    // other way.
    const float mirror = det < 0 ? -1.0f : 1.0f;
    const float worldTurn = std::atan2(world.b, world.a) / kDegrees;  // counter-clockwise

    Particle p;
    Vec2 offset;
    offset.x = d.positionVariance.x * r.signedUnit();
    offset.y = d.positionVariance.y * r.signedUnit();
    const Vec2 start = world.apply(offset);
    // Life is a divisor both here and in draw(), so kMinLife has to stay above zero.
    p.life = std::clamp(d.lifespan + d.lifespanVariance * r.signedUnit(), ParticleDescription::kMinLife,
                        ParticleDescription::kMaxLife);
    auto size = [](float s) { return std::clamp(s, 0.0f, ParticleDescription::kMaxSize); };
    p.startSize = size(d.startSize + d.startSizeVariance * r.signedUnit()) * scale;
    // Drawn even when the next line discards it, so a finish size of -1 does not shift the random
    // numbers that follow.
    const float endSize = size(d.finishSize + d.finishSizeVariance * r.signedUnit()) * scale;
    // A finish size of -1 means the particle keeps its own randomised start size.
    p.endSize = d.finishSize == -1 ? p.startSize : endSize;
    // Particle rotation is clockwise and the node's turn counter-clockwise, hence the subtraction:
    // a node turned by 30 degrees gives a particle at 0 a rotation of -30.
    p.startRotation = d.rotationStart + d.rotationStartVariance * r.signedUnit() - worldTurn;
    p.endRotation = d.rotationEnd + d.rotationEndVariance * r.signedUnit() - worldTurn;
    p.startColor = varied(d.startColor, d.startColorVariance, r);
    p.endColor = varied(d.finishColor, d.finishColorVariance, r);
    const float angle = (d.angle + d.angleVariance * r.signedUnit()) * kDegrees;
    const Vec2 direction{std::cos(angle), std::sin(angle)};

    if (d.emitterType == 0) {
        const float speed = d.speed + d.speedVariance * r.signedUnit();
        p.position = start;
        // The emitter's own position without the random offset, so radial acceleration pushes away
        // from the emitter and not from the particle's starting point.
        p.origin = world.apply({0, 0});
        p.velocity = linear(direction * speed);
        p.gravity = linear(d.gravity);
        p.radialAcceleration = (d.radialAcceleration + d.radialAccelVariance * r.signedUnit()) * scale;
        p.tangentialAcceleration =
            (d.tangentialAcceleration + d.tangentialAccelVariance * r.signedUnit()) * scale * mirror;
    } else {
        // Radial particles begin at maxRadius and travel to minRadius.
        const float startRadius = (d.maxRadius + d.maxRadiusVariance * r.signedUnit()) * scale;
        const float endRadius = (d.minRadius + d.minRadiusVariance * r.signedUnit()) * scale;
        const float turn = d.rotatePerSecond + d.rotatePerSecondVariance * r.signedUnit();
        const Vec2 worldDirection = linear(direction);
        p.origin = start;
        // Measured after the transform, so the node's turn and mirroring are already in the
        // starting angle.
        p.angle = std::atan2(worldDirection.y, worldDirection.x);
        p.angularSpeed = turn * kDegrees * mirror;
        p.radius = startRadius;
        // Chosen so that the end radius is reached exactly at the end of life: from 100 to 20 in 4
        // seconds is -20 a second.
        p.radiusSpeed = (endRadius - startRadius) / p.life;
        // Needed for the first drawing, which comes before advance() has touched this particle.
        p.position = p.origin + Vec2{std::cos(p.angle), std::sin(p.angle)} * p.radius;
    }
    particles.push_back(p);
}

// --- ParticleSystem ---

ParticleSystem::ParticleSystem() : impl_(std::make_unique<Impl>()) {
    // Emitted from the node's position: no content, anchored at its centre.
    setAnchorPoint({0.5f, 0.5f});
}

ParticleSystem::~ParticleSystem() {
    if (impl_->texture) impl_->texture->release();
}

namespace {
// Hands the constructor's single reference to the release pool, so the caller must retain or
// attach the system to keep it. autorelease() returns a Ref*, hence the separate return.
ParticleSystem* finishSystem(ParticleSystem* system) {
    system->autorelease();
    return system;
}
}  // namespace

namespace {

// Descriptions named ahead and not read yet, in order, and those read, by
// file name, with the asset folder they were read from.
struct Prepared {
    std::string folder;
    ParticleDescription description;
};
std::vector<std::string> g_toPrepare;
std::vector<std::pair<std::string, Prepared>> g_prepared;

// An entry read from another asset folder does not match, so changing the folder causes a fresh
// read. The pointer goes into g_prepared and is good only until that list changes; create() copies
// from it at once.
const ParticleDescription* preparedDescription(const std::string& plistFile) {
    for (const auto& [name, prepared] : g_prepared)
        if (name == plistFile && prepared.folder == assets::folder()) return &prepared.description;
    return nullptr;
}

}  // namespace

// Naming a file again does nothing while it is queued or already read from the current folder.
void ParticleSystem::prepare(const std::string& plistFile) {
    if (preparedDescription(plistFile)) return;
    for (const std::string& named : g_toPrepare)
        if (named == plistFile) return;
    g_toPrepare.push_back(plistFile);
}

// Handles at most one file a call, which keeps the cost to a frame small. The result is true even
// if that file failed, since it has left the queue; false means the queue is empty or holds only
// files still arriving.
bool ParticleSystem::prepareNext() {
    for (auto it = g_toPrepare.begin(); it != g_toPrepare.end();) {
        const assets::File file = assets::find(*it, assets::Kind::ParticleDescription);
        if (file.arriving()) {
            ++it;
            continue;
        }
        // Taken out before the erase, which destroys the string it points at and returns the next
        // position.
        const std::string name = std::move(*it);
        it = g_toPrepare.erase(it);
        // Quietly: what cannot be read here is reported by create().
        std::vector<unsigned char> bytes;
        std::string problem, reason;
        Prepared prepared{assets::folder(), {}};
        // The steps run in order and stop at the first failure; only a fully parsed description is
        // kept.
        if (file.present() && assets::read(file.path, assets::Kind::ParticleDescription, bytes, problem) &&
            parseParticleDescription(reinterpret_cast<const char*>(bytes.data()), bytes.size(),
                                     prepared.description, reason))
            g_prepared.emplace_back(name, std::move(prepared));
        return true;
    }
    return false;
}

void ParticleSystem::forgetPrepared() {
    g_toPrepare.clear();
    g_prepared.clear();
}

ParticleSystem* ParticleSystem::create(const std::string& plistFile) {
    auto fail = [&](const std::string& problem) -> ParticleSystem* {
        reportFileProblemOnce(plistFile, problem);
        return nullptr;
    };
    ParticleDescription d;
    if (const ParticleDescription* prepared = preparedDescription(plistFile)) {
        d = *prepared;
    } else {
        const assets::File file = assets::find(plistFile, assets::Kind::ParticleDescription);
        // Not in yet: this system is not made, and nothing is wrong.
        if (file.arriving()) return nullptr;
        if (!file.present()) return fail(file.problem);
        std::vector<unsigned char> bytes;
        std::string problem;
        if (!assets::read(file.path, assets::Kind::ParticleDescription, bytes, problem)) return fail(problem);
        std::string reason;
        if (!parseParticleDescription(reinterpret_cast<const char*>(bytes.data()), bytes.size(), d, reason))
            return fail("particle description " + reason);
    }

    // Made only after the description is complete, so the failing returns above have no object to
    // release.
    auto* system = new ParticleSystem();
    Impl& m = *system->impl_;
    bool supported = true;
    m.blend = blendModeFor(d.blendSource, d.blendDestination, &supported);
    if (!supported)
        reportFileProblemOnce(plistFile, "blend function (" + std::to_string(d.blendSource) + ", " +
                                             std::to_string(d.blendDestination) + ") is not supported; drawn blended");
    m.texture = retainTextureFor(d, plistFile);
    m.file = plistFile;
    // Moved last, because the blend and texture choices above still read d.
    m.d = std::move(d);
    // A seed is taken only for a system that is really made, so a failed create() does not shift
    // the streams of later ones.
    m.random = Random(nextSystemSeed());
    return finishSystem(system);
}

ParticleSystem* ParticleSystem::createSun() {
    auto* system = new ParticleSystem();
    Impl& m = *system->impl_;
    m.d = sunDescription();
    m.blend = BlendMode::Additive;
    m.texture = retainGlow();
    m.random = Random(nextSystemSeed());
    return finishSystem(system);
}

// The counter restarts as well, so setting the same seed again repeats the streams from the first
// system on. Systems already made keep theirs.
void ParticleSystem::setRandomSeed(unsigned seed) {
    g_seeding.seed = seed;
    g_seeding.set = true;
    g_seeding.made = 0;
}

void ParticleSystem::setPosVar(const Vec2& variance) {
    impl_->d.positionVariance = variance;
    // Keeps the new variance within the same limits as the rest of the description. The colour
    // setters skip this because draw() limits colours itself.
    impl_->d.clamp();
}
Vec2 ParticleSystem::getPosVar() const { return impl_->d.positionVariance; }
void ParticleSystem::setStartColor(const Color4F& colour) { impl_->d.startColor = colour; }
Color4F ParticleSystem::getStartColor() const { return impl_->d.startColor; }
void ParticleSystem::setEndColor(const Color4F& colour) { impl_->d.finishColor = colour; }
Color4F ParticleSystem::getEndColor() const { return impl_->d.finishColor; }
float ParticleSystem::getDuration() const { return impl_->d.duration; }
int ParticleSystem::getTotalParticles() const { return impl_->d.maxParticles; }
int ParticleSystem::getParticleCount() const { return int(impl_->particles.size()); }
bool ParticleSystem::isActive() const { return impl_->active; }
const std::string& ParticleSystem::sourceFile() const { return impl_->file; }
const ParticleDescription& ParticleSystem::description() const { return impl_->d; }
bool ParticleSystem::isDone() const { return impl_->done(); }

void ParticleSystem::onEnter() {
    Node::onEnter();
    // A finished system that is attached again stays off the update list, as it has nothing left
    // to do.
    if (!impl_->done()) scheduleUpdate();
}

void ParticleSystem::update(float dt) {
    Impl& m = *impl_;
    // A hidden system pauses and resumes where it was. Writing the test as !(dt > 0) also rejects
    // NaN, which would otherwise spread into every position.
    if (m.done() || !isVisibleInTree() || !(dt > 0) || !std::isfinite(dt)) return;
    // Moving before emitting leaves new particles at age 0 for their first drawing.
    m.advance(dt);
    m.emit(dt, nodeToWorldTransform());
    // Done for good: off the per-frame list, though still attached.
    if (m.done()) unscheduleUpdate();
}

void ParticleSystem::draw(DrawContext& ctx, const Affine& world) {
    Impl& m = *impl_;
    if (!ctx.renderer || m.particles.empty() || !m.texture || getOpacity() == 0) return;
    if (!m.texture->isReady() && !TextureCache::instance().wake(m.texture)) return;
    // Particles are in the scene's space; what the drawing pass puts above
    // the scene (a transition's flip) still applies to them.
    Affine above = Affine::identity();
    const Affine own = nodeToWorldTransform();
    // In a plain pass world equals own and the product is the identity. A node scaled to almost
    // nothing has no usable inverse, so its particles are drawn without the extra transform.
    if (std::fabs(own.determinant()) > 1e-12f) above = world * own.inverse();
    const Affine t = ctx.sceneToWindow * above;
    const float opacity = getOpacity() / 255.0f;
    const float fade = m.d.fadeFraction;

    m.vertices.clear();
    int culled = 0;
    for (const Impl::Particle& p : m.particles) {
        // Stays below 1, as advance() removes particles that reach their life.
        const float f = p.age / p.life;
        const Color4F c = mix(p.startColor, p.endColor, f);
        float alpha = (c.a > 0 ? std::min(c.a, 1.0f) : 0.0f) * opacity;
        if (fade > 0) {
            // Rises over the first part of life, falls over the last, and is smoothed by the next
            // line. With fade 0.25 and f 0.125, e is 0.5 and the factor 0.25 * 2 = 0.5; at
            // mid-life it is 1.
            const float e = std::min({1.0f, f / fade, (1 - f) / fade});
            alpha *= e * e * (3 - 2 * e);
        }
        const uint8_t a = toByte(alpha);
        const float half = (p.startSize + (p.endSize - p.startSize) * f) / 2;
        // The negated comparison skips a NaN size as well as zero.
        if (a == 0 || !(half > 0)) continue;
        // Negated because stored rotations are clockwise, while the corner formulas below turn
        // counter-clockwise.
        const float rotation = -(p.startRotation + (p.endRotation - p.startRotation) * f) * kDegrees;
        const float cs = std::cos(rotation) * half, sn = std::sin(rotation) * half;
        // Top-left, top-right, bottom-right, bottom-left, as the picture's rows run.
        const Vec2 corners[4] = {t.apply(p.position + Vec2{-cs - sn, -sn + cs}),
                                 t.apply(p.position + Vec2{cs - sn, sn + cs}),
                                 t.apply(p.position + Vec2{cs + sn, sn - cs}),
                                 t.apply(p.position + Vec2{-cs + sn, -sn - cs})};
        if (!boundsOf(corners).overlaps(ctx.windowRect)) {
            ++culled;
            continue;
        }
        static const float uv[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
        for (int i = 0; i < 4; ++i) {
            Vertex v;
            v.x = corners[i].x;
            v.y = corners[i].y;
            v.r = toByte(c.r);
            v.g = toByte(c.g);
            v.b = toByte(c.b);
            v.a = a;
            v.u = uv[i][0];
            v.v = uv[i][1];
            m.vertices.push_back(v);
        }
    }
    const int quads = int(m.vertices.size() / 4);
    if (quads == 0) {
        // Counts the system once, not each particle, and only when nothing was left to draw and at
        // least one quad lay outside the window.
        if (culled > 0) ++ctx.culled;
        return;
    }
    // Two triangles for each quad. With 6 indices present, base is 4 and the next quad gets 4, 5,
    // 6, 4, 6, 7.
    while (int(m.indices.size()) < quads * 6) {
        const int base = int(m.indices.size() / 6) * 4;
        for (int i : {0, 1, 2, 0, 2, 3}) m.indices.push_back(base + i);
    }
    // One call for the whole system.
    ctx.renderer->drawTriangles(m.texture, m.vertices.data(), quads * 4, m.indices.data(), quads * 6, m.blend);
}

}  // namespace eng
