// Particle systems: emission, motion, drawing, determinism and untrusted
// descriptions.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "core/Assets.h"
#include "core/Log.h"
#include "core/ParticleDescription.h"
#include "core/ParticleSystem.h"
#include "core/Renderer.h"
#include "core/Scene.h"
#include "core/SceneManager.h"
#include "core/Texture.h"
#include "core/TextureCache.h"
#include "core/Trace.h"

using namespace eng;

namespace {

// One step of a game running at 60 frames a second.
constexpr float kFrame = 1.0f / 60;

// Keeps every batch of triangles of the last frame.
class RecordingRenderer : public Renderer {
public:
    struct Call {
        // Borrowed, unlike the vertices and indices, which are copied. Tests compare it or read it
        // while the texture cache still holds the picture.
        const Texture* texture;
        std::vector<Vertex> vertices;
        std::vector<int> indices;
        BlendMode blend;
    };
    std::vector<Call> calls;

    // The output has the size of the visible scene, so one window unit is one scene point and only
    // the y axis needs turning round.
    int outputWidth() const override { return 768; }
    int outputHeight() const override { return 1024; }
    void beginFrame() override { calls.clear(); }
    void drawTriangles(const Texture* texture, const Vertex* vertices, int vertexCount, const int* indices,
                       int indexCount, BlendMode blend) override {
        // Copies both arrays, so the checks do not depend on how long the caller keeps its
        // buffers.
        calls.push_back({texture, {vertices, vertices + vertexCount}, {indices, indices + indexCount}, blend});
    }
    void endFrame() override {}
    int drawCalls() const override { return int(calls.size()); }
};

// The centre of quad i of a call, back in scene points (the window is the
// visible size, 768 by 1024, with y downwards).
Vec2 quadCentre(const RecordingRenderer::Call& call, size_t quad) {
    Vec2 sum;
    // Relies on a quad being four consecutive vertices. Their mean is the centre whatever the
    // rotation; a window y of 914 comes back as 1024 - 914 = 110.
    for (size_t i = 0; i < 4; ++i) sum = sum + Vec2{call.vertices[quad * 4 + i].x, call.vertices[quad * 4 + i].y};
    return {sum.x / 4, 1024 - sum.y / 4};
}

// Measures from the first corner to the second along x, which is the particle's size only while
// the quad is not rotated.
float quadWidth(const RecordingRenderer::Call& call, size_t quad) {
    return call.vertices[quad * 4 + 1].x - call.vertices[quad * 4].x;
}

// Sees only what was traced since the last Trace::clear(), and needs tracing switched on. The
// message is the second argument of a record and has to be a string, since std::get throws on
// another type.
std::vector<std::string> systemLogLines() {
    std::vector<std::string> lines;
    for (const TraceRecord& r : Trace::records())
        if (r.kind == "log" && r.call == "system" && r.args.size() == 2) lines.push_back(std::get<std::string>(r.args[1]));
    return lines;
}

// Counts lines, not occurrences: a line holding the text twice still adds one.
int linesContaining(const std::string& text) {
    int n = 0;
    for (const std::string& line : systemLogLines()) n += line.find(text) != std::string::npos;
    return n;
}

// Runs a real scene through the scene manager against the recording renderer. A test attaches
// systems, advances time with step() and looks at the batches that draw() returns. What the engine
// keeps in statics (trace, reported problems, prepared descriptions, asset folder, random seed) is
// set before a test and put back after it.
class ParticleSystemTest : public ::testing::Test {
protected:
    void SetUp() override {
        setLogEcho(false);
        Trace::setEnabled(true);
        Trace::clear();
        // Problems are reported once per process until this is called. Without it, a test
        // expecting one line could find none because an earlier test had used the same file.
        resetReportedFileProblems();
        ParticleSystem::forgetPrepared();
        assets::setFolder(TEST_FIXTURES_DIR "/particles");
        // Fixes the random values of tests that do not choose a seed themselves, so that their
        // tolerances hold on every run.
        ParticleSystem::setRandomSeed(1234);
        SceneManager* m = SceneManager::getInstance();
        // The manager gets a pointer to a member of the fixture, so TearDown must destroy the
        // manager before that member goes.
        m->setRenderer(&renderer);
        // Stepping then only advances time, and a frame is recorded when a test asks for it
        // through draw().
        m->setDrawingEnabled(false);
        scene = Scene::create();
        m->runWithScene(scene);
    }
    void TearDown() override {
        // Ends the scene while the renderer it was given still exists.
        SceneManager::destroyInstance();
        ParticleSystem::forgetPrepared();
        assets::forgetExpected();
        // Some tests point the asset folder at their copies, so it is moved back before those are
        // deleted.
        assets::setFolder(TEST_FIXTURES_DIR "/particles");
        if (!copies.empty()) std::filesystem::remove_all(copies);
        // A cached broken picture would not be reported again in the next test.
        TextureCache::instance().clear();
        Trace::clear();
        Trace::setEnabled(false);
        setLogEcho(true);
    }

    // Made from a fixture and attached to the running scene at `at`.
    ParticleSystem* attach(const std::string& file, Vec2 at = {384, 512}) {
        ParticleSystem* p = ParticleSystem::create(file);
        // A refused description gives null, which is handed on unattached for the caller to assert
        // on.
        if (p) {
            p->setPosition(at);
            scene->addChild(p);
        }
        return p;
    }
    // Advances dt * frames seconds in equal steps. A particle is first drawn at age zero, so the
    // oldest one is a frame younger than the total time.
    void step(float dt, int frames = 1) {
        for (int i = 0; i < frames; ++i) SceneManager::getInstance()->step(dt);
    }
    // Pictures decode on worker threads and a frame draws only what is
    // ready; wait for them first, as a headless shot does.
    const std::vector<RecordingRenderer::Call>& draw() {
        TextureCache::instance().waitUntilDecoded();
        SceneManager::getInstance()->draw();
        // This is the renderer's own list, rewritten by the next draw. A test comparing two frames
        // must copy the first one.
        return renderer.calls;
    }

    // A folder of this test's own, holding copies of the named fixtures.
    std::filesystem::path copyFixtures(const std::vector<std::string>& files, const char* folder = "a") {
        // The process id keeps test programs running at the same time out of each other's folders.
        // The path is chosen once, so a second folder name lands beside the first and one removal
        // clears both.
        if (copies.empty())
            copies = std::filesystem::temp_directory_path() / ("particles-" + std::to_string(::getpid()));
        const std::filesystem::path to = copies / folder;
        std::filesystem::create_directories(to);
        for (const std::string& file : files)
            std::filesystem::copy_file(std::filesystem::path(TEST_FIXTURES_DIR "/particles") / file, to / file);
        return to;
    }
    // The first batch's vertices after a few frames of a system made now
    // from `file` with a fixed seed.
    std::vector<Vertex> drawnAfterAFewFrames(const std::string& file) {
        // Seeding right before the system is made gives repeated calls the same random values,
        // whatever was made in between.
        ParticleSystem::setRandomSeed(7);
        ParticleSystem* p = attach(file);
        if (!p) return {};
        // 0.2 s in all, so burst.plist, at 20 particles in 0.25 s, has about 16 to compare.
        step(kFrame, 12);
        // Takes the first batch, so no other system may be attached ahead of this one. at() throws
        // if nothing was drawn, and the copy survives the next draw.
        std::vector<Vertex> out = draw().at(0).vertices;
        p->removeFromParent();
        return out;
    }

    RecordingRenderer renderer;
    Scene* scene = nullptr;
    // Empty until copyFixtures() first runs, which is how TearDown knows whether there is a folder
    // to delete.
    std::filesystem::path copies;
};

// Compares exactly, with no tolerance: the same description and seed must repeat the same
// arithmetic. Lists of different length differ.
bool sameVertices(const std::vector<Vertex>& a, const std::vector<Vertex>& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (a[i].x != b[i].x || a[i].y != b[i].y || a[i].u != b[i].u || a[i].v != b[i].v || a[i].r != b[i].r ||
            a[i].g != b[i].g || a[i].b != b[i].b || a[i].a != b[i].a)
            return false;
    return true;
}

// --- emission ---

struct RateCase {
    const char* file;
    float dt;
    int frames;
    // How many particles are alive at the end, give or take one.
    int expected;
};

TEST_F(ParticleSystemTest, EmitsItsCountOverItsLifeEachLife) {
    // The rate is the count divided by the life, and the total grows until the first particles
    // die. For gravity.plist, 0.95 s at 50 a second is 47.5; for burst.plist, 0.2 s at 80 a second
    // is 16; for radial.plist, 0.6 s at 5 a second is 3.
    const RateCase cases[] = {
        {"gravity.plist", 0.1f, 5, 25},     // 50 in 1 s: half a life
        {"gravity.plist", 0.05f, 19, 47},   // just short of a full life
        {"gravity.plist", 0.1f, 40, 50},    // steady: the count, never more
        {"burst.plist", 0.05f, 4, 16},      // 20 in 0.25 s
        {"radial.plist", 0.2f, 3, 3},       // 10 in 2 s
    };
    for (const RateCase& c : cases) {
        SCOPED_TRACE(std::string(c.file) + " after " + std::to_string(c.frames) + " frames");
        ParticleSystem* p = attach(c.file);
        ASSERT_NE(p, nullptr);
        int most = 0;
        for (int i = 0; i < c.frames; ++i) {
            step(c.dt);
            // The peak is kept because a count that overshot for one frame and fell back would
            // pass the check at the end.
            most = std::max(most, p->getParticleCount());
        }
        // Emission deals in whole particles while the elapsed time is a rounded sum, so the count
        // may be one off.
        EXPECT_NEAR(p->getParticleCount(), c.expected, 1);
        EXPECT_LE(most, p->getTotalParticles());
        p->removeFromParent();
    }
}

TEST_F(ParticleSystemTest, AFiniteDurationStopsEmittingAndEndsWithNoParticlesStillAttached) {
    ParticleSystem* p = attach("burst.plist");
    ASSERT_NE(p, nullptr);
    EXPECT_FLOAT_EQ(p->getDuration(), 0.5f);
    step(0.1f, 4);
    EXPECT_TRUE(p->isActive());
    // Reaches 0.5 s, the duration. Emission ends here, but particles born in the last 0.25 s are
    // still alive, so the system is inactive without being done.
    step(0.1f, 1);
    EXPECT_FALSE(p->isActive());
    EXPECT_GT(p->getParticleCount(), 0);
    EXPECT_FALSE(p->isDone());
    step(0.1f, 3);  // every particle lives 0.25 s
    EXPECT_EQ(p->getParticleCount(), 0);
    EXPECT_TRUE(p->isDone());
    // A finished system does not detach itself; whoever attached it has to remove it.
    EXPECT_EQ(p->getParent(), scene);
    EXPECT_TRUE(draw().empty());
    // Three more seconds show that a finished system does not start again.
    step(0.1f, 30);
    EXPECT_EQ(p->getParticleCount(), 0);
}

TEST_F(ParticleSystemTest, AnEndlessSystemKeepsEmitting) {
    ParticleSystem* p = attach("gravity.plist");
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->getDuration(), -1);
    step(0.1f, 600);
    EXPECT_TRUE(p->isActive());
    // A step of 0.1 s replaces about five particles, so the tolerance is one step's worth. The 60
    // seconds would expose a rate that drifts.
    EXPECT_NEAR(p->getParticleCount(), 50, 5);
}

TEST_F(ParticleSystemTest, AHiddenSystemIsNotSimulated) {
    Node* parent = Node::create();
    scene->addChild(parent);
    ParticleSystem* p = ParticleSystem::create("gravity.plist");
    ASSERT_NE(p, nullptr);
    p->setPosition(384, 512);
    parent->addChild(p);
    parent->setVisible(false);
    // Hides the parent, not the system, for a full second. Visibility has to be judged along the
    // whole chain of ancestors.
    step(0.1f, 10);
    EXPECT_EQ(p->getParticleCount(), 0);

    parent->setVisible(true);
    step(0.1f, 2);
    const int count = p->getParticleCount();
    ASSERT_GT(count, 0);
    // Copied, because the second draw() below overwrites the renderer's list.
    const std::vector<Vertex> before = draw().at(0).vertices;
    p->setVisible(false);
    step(0.1f, 30);  // longer than a particle's life
    p->setVisible(true);
    // Had time passed while it was hidden, the old particles would have died and the count would
    // have climbed to about 50.
    EXPECT_EQ(p->getParticleCount(), count);
    // Nothing steps between showing the system and drawing it, so the vertices must be those of
    // the earlier frame.
    const auto& after = draw();
    ASSERT_EQ(after.size(), 1u);
    ASSERT_EQ(after[0].vertices.size(), before.size());
    for (size_t i = 0; i < before.size(); ++i) {
        EXPECT_FLOAT_EQ(after[0].vertices[i].x, before[i].x);
        EXPECT_FLOAT_EQ(after[0].vertices[i].y, before[i].y);
    }
}

// --- motion in the scene's space ---

TEST_F(ParticleSystemTest, ParticlesStayWhereTheyWereEmittedWhenTheEmitterMoves) {
    Node* parent = Node::create();
    // Puts the emitter's (50, 100) at (100, 100) in the scene, so confusing the parent's space
    // with the scene's would show up as 50 points in x.
    parent->setPosition(50, 0);
    scene->addChild(parent);
    ParticleSystem* p = ParticleSystem::create("gravity.plist");  // straight up at 100 a second
    ASSERT_NE(p, nullptr);
    p->setPosition(50, 100);
    parent->addChild(p);
    step(0.1f);  // 5 particles at (100, 100)
    p->setPosition(550, 100);
    step(0.1f);  // those rise 10; 5 more at (600, 100)
    const auto& calls = draw();
    ASSERT_EQ(calls.size(), 1u);
    // Ten particles of four vertices.
    ASSERT_EQ(calls[0].vertices.size(), 40u);
    for (size_t q = 0; q < 10; ++q) {
        const Vec2 c = quadCentre(calls[0], q);
        // Particles are drawn oldest first, so quads 0 to 4 come from the first step. They rose
        // 100 * 0.1 = 10 points and ignored the emitter's jump; the newer five have not moved yet.
        const Vec2 expected = q < 5 ? Vec2{100, 110} : Vec2{600, 100};
        EXPECT_NEAR(c.x, expected.x, 1e-3) << "quad " << q;
        EXPECT_NEAR(c.y, expected.y, 1e-3) << "quad " << q;
    }
}

TEST_F(ParticleSystemTest, SizesAndSpeedsFollowTheEmittersWorldScale) {
    Node* parent = Node::create();
    parent->setScale(0.5f);
    scene->addChild(parent);
    ParticleSystem* p = ParticleSystem::create("gravity.plist");  // size 10, speed 100
    ASSERT_NE(p, nullptr);
    p->setPosition(400, 400);  // (200, 200) in the scene
    parent->addChild(p);
    step(0.1f);
    // The first step gives birth to five particles at age zero and the second moves them, so there
    // is one group 0.1 s old and one newborn.
    step(0.1f);
    const auto& calls = draw();
    ASSERT_EQ(calls.size(), 1u);
    const Vec2 oldest = quadCentre(calls[0], 0);
    EXPECT_NEAR(oldest.x, 200, 1e-3);
    EXPECT_NEAR(oldest.y, 205, 1e-3);  // half of 100 a second for 0.1 s
    // Size 10 growing to 30 over 1 s, at 0.1 s: 12, halved.
    EXPECT_NEAR(quadWidth(calls[0], 0), 6, 1e-3);
    // Quad 5 is the first of the second group. It still has its starting size of 10, halved by the
    // parent.
    EXPECT_NEAR(quadWidth(calls[0], 5), 5, 1e-3);  // newborn
}

TEST_F(ParticleSystemTest, AGravityParticleMovesGrowsAndChangesColourOverItsLife) {
    ParticleSystem* p = attach("gravity.plist", {200, 300});
    ASSERT_NE(p, nullptr);
    // Birth takes up the first of the six steps; the other five age the particle by 0.5 s, half
    // its life.
    step(0.1f, 6);  // the oldest is 0.5 s old
    const auto& calls = draw();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].blend, BlendMode::Additive);
    const Vec2 c = quadCentre(calls[0], 0);
    EXPECT_NEAR(c.x, 200, 1e-3);
    // 300 + 100 * 0.5: the distance covered at 100 a second in half a second.
    EXPECT_NEAR(c.y, 350, 1e-2);
    EXPECT_NEAR(quadWidth(calls[0], 0), 20, 1e-2);  // 10 to 30
    // (1, 0.5, 0, 1) to (0, 0.5, 1, 0), half-way.
    const Vertex& v = calls[0].vertices[0];
    // Half-way between 1 and 0 is 127.5 in a byte. Summing time in steps may tip the rounding
    // either way, hence the tolerance of one; green does not change and is exact.
    EXPECT_NEAR(v.r, 128, 1);
    EXPECT_EQ(v.g, 128);
    EXPECT_NEAR(v.b, 128, 1);
    EXPECT_NEAR(v.a, 128, 1);
}

TEST_F(ParticleSystemTest, ARadialParticleCirclesItsStartAsItsRadiusShrinks) {
    ParticleSystem* p = attach("radial.plist", {300, 300});  // radius 100 to 0 over 2 s, 90 degrees a second
    ASSERT_NE(p, nullptr);
    // At 5 a second, 0.2 s yields exactly one particle, still at its starting angle and full
    // radius: 300 + 100 = 400 in x.
    step(0.2f);
    {
        const auto& calls = draw();
        ASSERT_EQ(calls.size(), 1u);
        EXPECT_EQ(calls[0].blend, BlendMode::Alpha);
        const Vec2 c = quadCentre(calls[0], 0);
        EXPECT_NEAR(c.x, 400, 1e-3);  // angle 0: to the right
        EXPECT_NEAR(c.y, 300, 1e-3);
    }
    step(0.2f, 5);  // the first is 1 s old: a quarter turn, radius 50
    const auto& calls = draw();
    const Vec2 c = quadCentre(calls[0], 0);
    EXPECT_NEAR(c.x, 300, 1e-2);
    // With y upwards, a positive angle turns counter-clockwise, so a quarter turn puts the
    // particle straight above the centre: 300 + 50.
    EXPECT_NEAR(c.y, 350, 1e-2);
    EXPECT_NEAR(quadWidth(calls[0], 0), 8, 1e-3);  // finish size -1: the start size
}

// --- drawing ---

TEST_F(ParticleSystemTest, EachSystemIsOneBatchOfValidTriangles) {
    ParticleSystem* a = attach("gravity.plist", {200, 300});
    ParticleSystem* b = attach("radial.plist", {500, 300});
    ASSERT_TRUE(a && b);
    step(0.1f, 12);
    const auto& calls = draw();
    ASSERT_EQ(calls.size(), 2u);
    // The two systems have the same z, so they are drawn in the order of attaching: batch 0
    // belongs to a and batch 1 to b.
    const int counts[2] = {a->getParticleCount(), b->getParticleCount()};
    for (size_t i = 0; i < 2; ++i) {
        const auto& call = calls[i];
        ASSERT_EQ(call.vertices.size(), size_t(counts[i]) * 4);
        // Two triangles per particle, sharing the quad's four vertices.
        ASSERT_EQ(call.indices.size(), size_t(counts[i]) * 6);
        for (int index : call.indices) {
            EXPECT_GE(index, 0);
            // Indices count from the start of their own batch. Six particles give 24 vertices, so
            // 23 is the highest index allowed, whatever the other system holds.
            EXPECT_LT(index, int(call.vertices.size()));
        }
    }
}

TEST_F(ParticleSystemTest, ParticlesOutsideTheWindowAreLeftOut) {
    ParticleSystem* p = attach("gravity.plist", {384, 1100});  // above the top edge, rising
    ASSERT_NE(p, nullptr);
    step(0.1f, 5);
    // Culling belongs to drawing, not to simulation. The particles exist, and a system with none
    // in view sends no batch at all rather than an empty one.
    EXPECT_GT(p->getParticleCount(), 0);
    EXPECT_TRUE(draw().empty());
}

TEST_F(ParticleSystemTest, WhatIsDrawnAboveTheSceneAppliesToItsParticles) {
    ParticleSystem* p = attach("gravity.plist", {384, 712});  // 200 above the centre
    ASSERT_NE(p, nullptr);
    step(0.1f);
    // Sets up a frame by hand, because the manager's draw() offers no way to pass a transform from
    // above the scene.
    DrawContext ctx;
    ctx.renderer = &renderer;
    // The right-hand factor applies first: y becomes (y - 1024) * -1, so the scene's 712 is 312 in
    // the window.
    ctx.sceneToWindow = Affine::scaling(1, -1) * Affine::translation(0, -1024);
    ctx.windowRect = Rect(0, 0, 768, 1024);
    // A vertical flip half-way shut, about the centre of the screen.
    const Affine flip = Affine::translation(384, 512) * Affine::scaling(1, 0.5f) * Affine::translation(-384, -512);
    TextureCache::instance().waitUntilDecoded();
    // No beginFrame() runs here to empty the list.
    renderer.calls.clear();
    scene->visit(ctx, flip);
    ASSERT_EQ(renderer.calls.size(), 1u);
    const Vec2 c = quadCentre(renderer.calls[0], 0);
    EXPECT_NEAR(c.x, 384, 1e-3);
    // Seen from the centre at 512, the emitter is 200 up; the flip halves that to 100. Without the
    // outer transform the particle would be drawn at 712.
    EXPECT_NEAR(c.y, 612, 1e-3);
}

struct BlendCase {
    int source, destination;
    // What to draw with, also for an unsupported pair, which falls back to Alpha. The flag below
    // is what tells that fallback from a real match.
    BlendMode drawn;
    bool supported;
};

TEST(ParticleBlend, GlPairsMapToAdditiveOrBlended) {
    // Both numbers matter, and so does their order: (770, 771) is blended normally, but (771, 770)
    // is unsupported. A destination of 1 is additive only with a source of 770 or 1, not with 0.
    const BlendCase cases[] = {
        {770, 1, BlendMode::Additive, true},  {1, 1, BlendMode::Additive, true},
        {770, 771, BlendMode::Alpha, true},   {1, 771, BlendMode::Alpha, true},
        {774, 772, BlendMode::Alpha, false},  {770, 0, BlendMode::Alpha, false},
        {0, 1, BlendMode::Alpha, false},      {771, 770, BlendMode::Alpha, false},
    };
    for (const BlendCase& c : cases) {
        // Starts as the wrong answer, so the call has to write the flag in both outcomes to pass.
        bool supported = !c.supported;
        EXPECT_EQ(blendModeFor(c.source, c.destination, &supported), c.drawn) << c.source << ", " << c.destination;
        EXPECT_EQ(supported, c.supported) << c.source << ", " << c.destination;
    }
}

TEST_F(ParticleSystemTest, AnUnsupportedBlendPairIsLoggedOnceAndDrawnBlended) {
    ParticleSystem* a = attach("odd-blend.plist");
    ParticleSystem* b = attach("odd-blend.plist");
    ASSERT_TRUE(a && b);
    // Both systems were made from this file by now, so the second must have found the problem
    // already reported.
    EXPECT_EQ(linesContaining("odd-blend.plist: blend function (774, 772) is not supported"), 1);
    step(0.1f, 3);
    const auto& calls = draw();
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].blend, BlendMode::Alpha);
}

// --- the sun ---

TEST_F(ParticleSystemTest, TheSunIsAnEndlessAdditiveGlowOfAFewHundredParticles) {
    ParticleSystem* sun = ParticleSystem::createSun();
    ASSERT_NE(sun, nullptr);
    EXPECT_EQ(sun->getDuration(), -1);
    EXPECT_GE(sun->getTotalParticles(), 150);
    EXPECT_LE(sun->getTotalParticles(), 350);
    // The sun is built in code, so there is no file to name.
    EXPECT_EQ(sun->sourceFile(), "");
    sun->setPosition(384, 512);
    scene->addChild(sun);
    // Ten seconds, long enough for the number of particles to settle.
    step(kFrame, 600);
    EXPECT_TRUE(sun->isActive());
    EXPECT_GT(sun->getParticleCount(), sun->getTotalParticles() / 2);
    const auto& calls = draw();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].blend, BlendMode::Additive);
    ASSERT_NE(calls[0].texture, nullptr);
    // Its picture must be usable as well as present, since a texture that is not ready draws
    // nothing.
    EXPECT_TRUE(calls[0].texture->isReady());
    EXPECT_GT(calls[0].texture->pixelsWide(), 1);
}

TEST_F(ParticleSystemTest, TheSunsColoursOnTheFloatingScaleAreClampedWhenDrawn) {
    ParticleSystem* sun = ParticleSystem::createSun();
    ASSERT_NE(sun, nullptr);
    sun->setPosVar({800, 1000});
    // Two of these components are 255 on a scale where 1 is already full. The setters must accept
    // and return them as they are; only drawing brings them into range.
    sun->setStartColor({255, 255, 0, 0.5f});
    sun->setEndColor({255, 0, 255, 0.5f});
    EXPECT_EQ(sun->getPosVar(), Vec2(800, 1000));
    EXPECT_EQ(sun->getStartColor(), (Color4F{255, 255, 0, 0.5f}));  // kept as given
    EXPECT_EQ(sun->getEndColor(), (Color4F{255, 0, 255, 0.5f}));
    sun->setPosition(480, 1024 / 1.01f);
    scene->addChild(sun);
    step(kFrame, 180);
    const auto& calls = draw();
    ASSERT_EQ(calls.size(), 1u);
    ASSERT_FALSE(calls[0].vertices.empty());
    for (const Vertex& v : calls[0].vertices) {
        // Red is 255 all its life; green falls from 255 and blue rises to 255
        // so steeply that both are clamped full while a particle shows.
        ASSERT_EQ(v.r, 255);
        // Green falls from 255 to 0 but stays at or above 1, the full byte, until 254/255 of the
        // life has passed.
        ASSERT_EQ(v.g, 255);
        ASSERT_EQ(v.b, 255);
        ASSERT_GT(v.a, 0);
        // 0.5 * 255 is 127.5, which rounds to 128. A clamp that spoiled alpha along with the
        // colours would go over this.
        ASSERT_LE(v.a, 128);  // alpha 0.5
    }
}

TEST_F(ParticleSystemTest, TheSunsPositionVarianceSpreadsItsParticles) {
    ParticleSystem* sun = ParticleSystem::createSun();
    ASSERT_NE(sun, nullptr);
    sun->setPosVar({300, 200});
    sun->setPosition(384, 512);
    scene->addChild(sun);
    step(kFrame, 30);
    const auto& calls = draw();
    ASSERT_EQ(calls.size(), 1u);
    // Start beyond any real position, so the first particle sets both ends.
    float left = 1e9f, right = -1e9f;
    for (size_t q = 0; q < calls[0].vertices.size() / 4; ++q) {
        const Vec2 c = quadCentre(calls[0], q);
        left = std::min(left, c.x);
        right = std::max(right, c.x);
        // The variance is a limit to either side of the emitter, not a total width, so positions
        // may cover 600 points.
        EXPECT_LE(std::fabs(c.x - 384), 300 + 20);  // plus half a second of drift
    }
    // Half of the possible 600. If the variance were ignored, the 20 points of drift to either
    // side could give no more than 40.
    EXPECT_GT(right - left, 300);
}

TEST_F(ParticleSystemTest, SunEffectsShareOneGlowTexture) {
    ParticleSystem* a = ParticleSystem::createSun();
    ParticleSystem* b = ParticleSystem::createSun();
    a->setPosition(200, 500);
    b->setPosition(600, 500);
    scene->addChild(a);
    scene->addChild(b);
    step(kFrame, 60);
    const auto& calls = draw();
    ASSERT_EQ(calls.size(), 2u);
    // Compares the pointers: two suns use one and the same texture object, not two equal ones.
    EXPECT_EQ(calls[0].texture, calls[1].texture);
}

// --- determinism ---

TEST_F(ParticleSystemTest, TheSameSeedGivesTheSameParticles) {
    // Seeds, makes and simulates one system by itself, then detaches it so that the next run's
    // batch is again the first one drawn. The vertices are copied, because that next draw replaces
    // them.
    auto run = [&](unsigned seed, const std::function<ParticleSystem*()>& make) {
        ParticleSystem::setRandomSeed(seed);
        ParticleSystem* p = make();
        p->setPosition(384, 512);
        scene->addChild(p);
        step(kFrame, 20);
        std::vector<Vertex> out = draw().at(0).vertices;
        p->removeFromParent();
        return out;
    };
    auto same = [](const std::vector<Vertex>& a, const std::vector<Vertex>& b) {
        if (a.size() != b.size()) return false;
        for (size_t i = 0; i < a.size(); ++i)
            if (a[i].x != b[i].x || a[i].y != b[i].y || a[i].r != b[i].r || a[i].g != b[i].g || a[i].b != b[i].b ||
                a[i].a != b[i].a)
                return false;
        return true;
    };
    // One system comes from a file and the other is built in code; both have to take their random
    // values from the seed.
    const std::function<ParticleSystem*()> makers[] = {
        [] { return ParticleSystem::create("burst.plist"); },
        [] { return ParticleSystem::createSun(); },
    };
    for (const auto& make : makers) {
        const auto first = run(7, make);
        EXPECT_TRUE(same(first, run(7, make)));
        // Guards the check above, which would also pass if the particles were not random at all.
        EXPECT_FALSE(same(first, run(8, make)));
    }
}

TEST_F(ParticleSystemTest, TwoSystemsMadeOneAfterTheOtherDiffer) {
    ParticleSystem* a = attach("burst.plist");
    ParticleSystem* b = attach("burst.plist");
    ASSERT_TRUE(a && b);
    // 0.1 s at 80 a second gives each system about 8 particles.
    step(kFrame, 6);
    const auto& calls = draw();
    ASSERT_EQ(calls.size(), 2u);
    // How many are born does not depend on the random values, so equal counts are expected and the
    // positions can be compared pairwise.
    ASSERT_EQ(calls[0].vertices.size(), calls[1].vertices.size());
    bool differ = false;
    for (size_t i = 0; i < calls[0].vertices.size(); ++i)
        differ = differ || calls[0].vertices[i].x != calls[1].vertices[i].x;
    // The systems stand at the same place and no seed is set between them, so one differing x
    // shows that they do not repeat each other.
    EXPECT_TRUE(differ);
}

// --- textures ---

TEST_F(ParticleSystemTest, ANamedPictureComesFromTheAssetFolder) {
    ParticleSystem* p = attach("gravity.plist");
    ASSERT_NE(p, nullptr);
    TextureCache::instance().waitUntilDecoded();
    step(0.1f);
    const auto& calls = draw();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].texture->fileName(), "dot.png");
    // The picture's real width, known only once it has been decoded; the name alone would not show
    // that.
    EXPECT_EQ(calls[0].texture->pixelsWide(), 4);
}

TEST_F(ParticleSystemTest, EmbeddedDataStandsInForAPictureThatIsNotThere) {
    ParticleSystem* p = attach("embedded.plist");
    ASSERT_NE(p, nullptr);
    step(0.5f);
    const auto& calls = draw();
    ASSERT_EQ(calls.size(), 1u);
    const Texture* t = calls[0].texture;
    ASSERT_TRUE(t && t->isReady());
    // The size is asserted before the bytes below are read, so a smaller picture stops the test
    // instead of being read past its end.
    ASSERT_EQ(t->pixelsWide(), 2);
    ASSERT_EQ(t->pixelsHigh(), 2);
    // The first pixel's four bytes are opaque green. First and third are equal, so the check does
    // not depend on the order of red and blue.
    EXPECT_EQ(t->pixels()[0], 0);
    EXPECT_EQ(t->pixels()[1], 255);
    EXPECT_EQ(t->pixels()[2], 0);
    EXPECT_EQ(t->pixels()[3], 255);
    // Falling back to the embedded picture is normal and is not logged as a missing file.
    EXPECT_TRUE(systemLogLines().empty());
}

// --- untrusted descriptions ---

struct RefusedCase {
    const char* file;
    // A part of the expected log line, so details after it, such as the byte position, may vary.
    const char* problem;
};

TEST_F(ParticleSystemTest, DescriptionsThatCannotBeReadGiveNoSystemAndAreReportedOnce) {
    // The path with ".." leads to a fixture that exists and reads well by its plain name, so it is
    // the form of the name that is refused.
    const RefusedCase cases[] = {
        {"not-xml.plist", "not-xml.plist: particle description is not valid XML"},
        {"not-utf8.plist", "not-utf8.plist: particle description is not valid XML (not UTF-8 at byte"},
        {"no-dict.plist", "no-dict.plist: particle description is not a property list with a dictionary"},
        {"absent.plist", "absent.plist: particle description is missing"},
        {"../particles/gravity.plist", "../particles/gravity.plist: refused"},
        {"", ": refused"},
    };
    for (const RefusedCase& c : cases) {
        SCOPED_TRACE(c.file);
        Trace::clear();  // the last case's text is in the one before it
        EXPECT_EQ(ParticleSystem::create(c.file), nullptr);
        // The repeat must fail as well, but without a second line in the log.
        EXPECT_EQ(ParticleSystem::create(c.file), nullptr);
        EXPECT_EQ(linesContaining(c.problem), 1);
    }
}

// --- descriptions read ahead ---

TEST_F(ParticleSystemTest, ADescriptionReadAheadMakesTheSameSystemWithoutReadingItsFileAgain) {
    // The yardstick is taken from the ordinary fixture folder, before anything has been read
    // ahead.
    const std::vector<Vertex> fromTheFile = drawnAfterAFewFrames("burst.plist");
    ASSERT_FALSE(fromTheFile.empty());
    const std::filesystem::path folder = copyFixtures({"burst.plist"});
    assets::setFolder(folder.string());
    ParticleSystem::prepare("burst.plist");
    ParticleSystem::prepare("burst.plist");
    // One call handles one waiting description and returns true. False means there was nothing it
    // could take.
    ASSERT_TRUE(ParticleSystem::prepareNext());
    EXPECT_FALSE(ParticleSystem::prepareNext()) << "named twice, read once";
    // With the file gone, a system can come only from what was read ahead.
    std::filesystem::remove(folder / "burst.plist");

    // Two rounds, because making a system must not use up the description.
    for (int made = 0; made < 2; ++made) {
        SCOPED_TRACE(made);
        EXPECT_TRUE(sameVertices(drawnAfterAFewFrames("burst.plist"), fromTheFile));
    }
    ParticleSystem::prepare("burst.plist");
    EXPECT_FALSE(ParticleSystem::prepareNext()) << "read already";
    EXPECT_TRUE(systemLogLines().empty());

    // Read from one folder, it stands for nothing in another.
    assets::setFolder(copyFixtures({}, "b").string());
    // The name is the same, but the folder is new and empty. A description kept by name alone
    // would wrongly give a system here.
    EXPECT_EQ(ParticleSystem::create("burst.plist"), nullptr);
    EXPECT_EQ(linesContaining("burst.plist: particle description is missing"), 1);
}

TEST_F(ParticleSystemTest, ADescriptionThatCannotBeReadAheadIsReportedOnlyWhenMade) {
    const RefusedCase cases[] = {
        {"not-xml.plist", "not-xml.plist: particle description is not valid XML"},
        {"no-dict.plist", "no-dict.plist: particle description is not a property list with a dictionary"},
        {"absent.plist", "absent.plist: particle description is missing"},
        {"../particles/gravity.plist", "../particles/gravity.plist: refused"},
    };
    for (const RefusedCase& c : cases) ParticleSystem::prepare(c.file);
    for (const RefusedCase& c : cases) {
        SCOPED_TRACE(c.file);
        // True although these descriptions cannot be used: it means one was dealt with, not that
        // it was good. A caller can therefore loop until false without getting stuck on a broken
        // file.
        EXPECT_TRUE(ParticleSystem::prepareNext());
    }
    EXPECT_FALSE(ParticleSystem::prepareNext());
    EXPECT_TRUE(systemLogLines().empty()) << "preparing says nothing";
    for (const RefusedCase& c : cases) {
        SCOPED_TRACE(c.file);
        // The failure met while preparing is reported here, by the first create(), and not again
        // by the second.
        EXPECT_EQ(ParticleSystem::create(c.file), nullptr);
        EXPECT_EQ(ParticleSystem::create(c.file), nullptr);
        EXPECT_EQ(linesContaining(c.problem), 1);
    }
}

TEST_F(ParticleSystemTest, ADescriptionStillArrivingIsReadAheadOnceItIsIn) {
    const std::filesystem::path folder = copyFixtures({});
    assets::setFolder(folder.string());
    // Announces a file that is not on disk yet, so its absence counts as waiting rather than as a
    // missing file.
    assets::expect((folder / "burst.plist").string(), 100, 0, 0);
    ParticleSystem::prepare("burst.plist");
    // Not ready, so nothing is read, but the request stays queued: the later prepareNext()
    // succeeds without another prepare().
    EXPECT_FALSE(ParticleSystem::prepareNext());
    EXPECT_EQ(ParticleSystem::create("burst.plist"), nullptr) << "not in yet";

    std::filesystem::copy_file(TEST_FIXTURES_DIR "/particles/burst.plist", folder / "burst.plist");
    assets::arrived((folder / "burst.plist").string());
    // The announcement of the arrival frees the waiting request.
    ASSERT_TRUE(ParticleSystem::prepareNext());
    std::filesystem::remove(folder / "burst.plist");
    // The earlier null was not remembered as a failure. The file is gone again, so this system
    // stems from the description read ahead.
    EXPECT_NE(ParticleSystem::create("burst.plist"), nullptr);
    // Covers the early create() too: asking for a file still on its way is not reported as an
    // error.
    EXPECT_TRUE(systemLogLines().empty());
}

struct TextureProblemCase {
    const char* file;
    // For path-escape.plist the line names the picture asked for, not the description asking for
    // it.
    const char* problem;
};

TEST_F(ParticleSystemTest, ABrokenTextureIsReportedAndItsParticlesDrawNothing) {
    const TextureProblemCase cases[] = {
        {"bad-base64.plist", "bad-base64.plist: embedded texture is not base64"},
        {"not-gzip.plist", "not-gzip.plist: embedded texture is not valid gzip or zlib data"},
        {"inflate-bomb.plist", "inflate-bomb.plist: embedded texture inflates to more than 16 MB"},
        {"path-escape.plist", "../../etc/passwd: refused"},
    };
    for (const TextureProblemCase& c : cases) {
        SCOPED_TRACE(c.file);
        ParticleSystem* p = attach(c.file);
        // A bad picture does not spoil the rest of the description, so a system is still made,
        // unlike when the description itself cannot be read.
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(linesContaining(c.problem), 1);
        step(0.2f, 3);
        // The system keeps simulating without a picture; only its batch is left out.
        EXPECT_GT(p->getParticleCount(), 0);
        EXPECT_TRUE(draw().empty());
        p->removeFromParent();
    }
}

struct ClampCase {
    const char* file;
    // Gets the description as the system holds it, after clamping.
    std::function<void(const ParticleDescription&)> check;
};

TEST_F(ParticleSystemTest, OutOfRangeAndNonNumericValuesAreClampedOrTakeDefaults) {
    // What a plain description contains, so these checks follow the defaults if they are changed.
    const ParticleDescription defaults;
    const ClampCase cases[] = {
        {"missing-keys.plist",
         [&](const ParticleDescription& d) {
             EXPECT_EQ(d.maxParticles, defaults.maxParticles);
             EXPECT_EQ(d.lifespan, defaults.lifespan);
             EXPECT_EQ(d.duration, -1);
             EXPECT_EQ(d.startSize, defaults.startSize);
             EXPECT_EQ(d.blendSource, 770);
             EXPECT_EQ(d.blendDestination, 771);
         }},
        {"huge-values.plist",
         [](const ParticleDescription& d) {
             EXPECT_EQ(d.maxParticles, 2000);
             EXPECT_EQ(d.lifespan, 60);
             // The variance has the same limit as the life itself.
             EXPECT_EQ(d.lifespanVariance, 60);
             EXPECT_EQ(d.startSize, 2048);
             EXPECT_EQ(d.finishSize, 2048);
             // An unknown emitter type falls back to 0.
             EXPECT_EQ(d.emitterType, 0);
             EXPECT_EQ(d.speed, ParticleDescription::kMaxMagnitude);
             // Clamping limits the size of a value and keeps its sign.
             EXPECT_EQ(d.gravity.x, -ParticleDescription::kMaxMagnitude);
             EXPECT_EQ(d.positionVariance.x, ParticleDescription::kMaxMagnitude);
         }},
        {"negative-values.plist",
         [](const ParticleDescription& d) {
             // A negative count becomes zero, which leaves a valid system that never emits.
             EXPECT_EQ(d.maxParticles, 0);
             // Kept at a minimum instead of zero, because the emission rate divides by the life.
             EXPECT_EQ(d.lifespan, ParticleDescription::kMinLife);
             EXPECT_EQ(d.lifespanVariance, 0);
             EXPECT_EQ(d.startSize, 0);
             EXPECT_EQ(d.startSizeVariance, 0);
             EXPECT_EQ(d.finishSize, 0);
             // Stands for an endless system, the same value as when the key is missing.
             EXPECT_EQ(d.duration, -1);
         }},
        {"not-numbers.plist",
         [&](const ParticleDescription& d) {
             EXPECT_EQ(d.maxParticles, defaults.maxParticles);
             EXPECT_EQ(d.lifespan, defaults.lifespan);
             EXPECT_EQ(d.startSize, defaults.startSize);
             EXPECT_EQ(d.speed, defaults.speed);
             EXPECT_EQ(d.angle, defaults.angle);
             EXPECT_EQ(d.duration, defaults.duration);
             EXPECT_EQ(d.gravity.y, defaults.gravity.y);
             EXPECT_EQ(d.startColor.r, defaults.startColor.r);
             EXPECT_EQ(d.finishSize, defaults.finishSize);
             EXPECT_EQ(d.emitterType, 1);  // a number written as a string counts
         }},
    };
    for (const ClampCase& c : cases) {
        SCOPED_TRACE(c.file);
        ParticleSystem* p = ParticleSystem::create(c.file);
        ASSERT_NE(p, nullptr);
        c.check(p->description());
        EXPECT_EQ(p->getTotalParticles(), p->description().maxParticles);
    }
}

TEST_F(ParticleSystemTest, ExtremeValuesSimulateAndDrawOnlyFiniteVertices) {
    for (const char* file : {"huge-values.plist", "negative-values.plist", "not-numbers.plist"}) {
        SCOPED_TRACE(file);
        ParticleSystem* p = attach(file);
        ASSERT_NE(p, nullptr);
        // Two seconds of motion, giving extreme speeds and accelerations time to build up.
        step(0.1f, 20);
        EXPECT_LE(p->getParticleCount(), 2000);
        for (const auto& call : draw())
            for (const Vertex& v : call.vertices) {
                // An infinite or undefined coordinate passes unnoticed through most comparisons,
                // so it is looked for directly in what reaches the renderer.
                ASSERT_TRUE(std::isfinite(v.x) && std::isfinite(v.y));
                ASSERT_TRUE(std::isfinite(v.u) && std::isfinite(v.v));
            }
        p->removeFromParent();
    }
}

TEST(ParticleDescriptionReader, ReadsEveryKeyOfTheFormat) {
    const std::string xml = R"(<?xml version="1.0"?><plist version="1.0"><dict>
        <key>maxParticles</key><integer>12</integer>
        <key>duration</key><real>2.5</real>
        <key>emitterType</key><integer>1</integer>
        <key>angle</key><real>30</real><key>angleVariance</key><real>5</real>
        <key>speed</key><real>40</real><key>speedVariance</key><real>4</real>
        <key>gravityx</key><real>1</real><key>gravityy</key><real>-2</real>
        <key>radialAcceleration</key><real>3</real><key>radialAccelVariance</key><real>0.5</real>
        <key>tangentialAcceleration</key><real>6</real><key>tangentialAccelVariance</key><real>0.25</real>
        <key>sourcePositionVariancex</key><real>7</real><key>sourcePositionVariancey</key><real>8</real>
        <key>maxRadius</key><real>90</real><key>maxRadiusVariance</key><real>9</real>
        <key>minRadius</key><real>10</real><key>minRadiusVariance</key><real>1</real>
        <key>rotatePerSecond</key><real>45</real><key>rotatePerSecondVariance</key><real>2</real>
        <key>particleLifespan</key><real>1.5</real><key>particleLifespanVariance</key><real>0.5</real>
        <key>startParticleSize</key><real>20</real><key>startParticleSizeVariance</key><real>2</real>
        <key>finishParticleSize</key><real>5</real><key>finishParticleSizeVariance</key><real>1</real>
        <key>rotationStart</key><real>10</real><key>rotationStartVariance</key><real>11</real>
        <key>rotationEnd</key><real>12</real><key>rotationEndVariance</key><real>13</real>
        <key>startColorRed</key><real>0.1</real><key>startColorGreen</key><real>0.2</real>
        <key>startColorBlue</key><real>0.3</real><key>startColorAlpha</key><real>0.4</real>
        <key>startColorVarianceRed</key><real>0.01</real><key>startColorVarianceAlpha</key><real>0.04</real>
        <key>finishColorRed</key><real>0.5</real><key>finishColorGreen</key><real>0.6</real>
        <key>finishColorBlue</key><real>0.7</real><key>finishColorAlpha</key><real>0.8</real>
        <key>finishColorVarianceBlue</key><real>0.07</real>
        <key>blendFuncSource</key><integer>1</integer><key>blendFuncDestination</key><integer>771</integer>
        <key>textureFileName</key><string>spark.png</string>
        <key>textureImageData</key><string> QUJD </string>
        </dict></plist>)";
    // Starts out with the defaults, so a key the parser skipped would show its default instead of
    // the value above.
    ParticleDescription d;
    std::string reason;
    ASSERT_TRUE(parseParticleDescription(xml.data(), xml.size(), d, reason)) << reason;
    const std::pair<float, float> floats[] = {
        {d.duration, 2.5f}, {d.angle, 30}, {d.angleVariance, 5}, {d.speed, 40}, {d.speedVariance, 4},
        {d.gravity.x, 1}, {d.gravity.y, -2}, {d.radialAcceleration, 3}, {d.radialAccelVariance, 0.5f},
        {d.tangentialAcceleration, 6}, {d.tangentialAccelVariance, 0.25f}, {d.positionVariance.x, 7},
        {d.positionVariance.y, 8}, {d.maxRadius, 90}, {d.maxRadiusVariance, 9}, {d.minRadius, 10},
        {d.minRadiusVariance, 1}, {d.rotatePerSecond, 45}, {d.rotatePerSecondVariance, 2}, {d.lifespan, 1.5f},
        {d.lifespanVariance, 0.5f}, {d.startSize, 20}, {d.startSizeVariance, 2}, {d.finishSize, 5},
        {d.finishSizeVariance, 1}, {d.rotationStart, 10}, {d.rotationStartVariance, 11}, {d.rotationEnd, 12},
        {d.rotationEndVariance, 13}, {d.startColor.r, 0.1f}, {d.startColor.g, 0.2f}, {d.startColor.b, 0.3f},
        {d.startColor.a, 0.4f}, {d.startColorVariance.r, 0.01f}, {d.startColorVariance.a, 0.04f},
        {d.finishColor.r, 0.5f}, {d.finishColor.g, 0.6f}, {d.finishColor.b, 0.7f}, {d.finishColor.a, 0.8f},
        {d.finishColorVariance.b, 0.07f},
    };
    // The message gives the position in the table, since the two numbers alone would not tell
    // which key failed.
    for (size_t i = 0; i < std::size(floats); ++i) EXPECT_FLOAT_EQ(floats[i].first, floats[i].second) << "value " << i;
    EXPECT_EQ(d.maxParticles, 12);
    EXPECT_EQ(d.emitterType, 1);
    EXPECT_EQ(d.blendSource, 1);
    EXPECT_EQ(d.blendDestination, 771);
    EXPECT_EQ(d.textureFileName, "spark.png");
    // The spaces around the data in the XML are trimmed.
    EXPECT_EQ(d.textureImageData, "QUJD");
    // 12 particles over a life of 1.5 s.
    EXPECT_FLOAT_EQ(d.emissionRate(), 8);
}

}  // namespace

TEST(ParticleDescriptionReader, NamesInWellFormedUtf8OrADeclaredEncodingRead) {
    // C3 A9 is the two-byte UTF-8 form of an accented e.
    const std::string body = "<plist><dict><key>textureFileName</key><string>caf\xC3\xA9.png</string></dict></plist>";
    // The byte order mark of little-endian UTF-16, the only hint of the encoding in this case, as
    // it has no XML declaration.
    std::string utf16 = "\xFF\xFE";
    // The text is plain ASCII, so a zero byte after each character makes it UTF-16. The string
    // therefore holds zeros, and the parser must go by the length it is given.
    for (unsigned char c : std::string("<plist><dict><key>textureFileName</key><string>cafe.png</string></dict></plist>"))
        utf16 += std::string{char(c), '\0'};
    // The names come out in UTF-8 whatever went in: the single byte E9 of ISO-8859-1 becomes C3
    // A9.
    const std::pair<std::string, std::string> cases[] = {
        {"<?xml version=\"1.0\" encoding=\"UTF-8\"?>" + body, "caf\xC3\xA9.png"},
        {"<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><plist><dict><key>textureFileName</key>"
         "<string>caf\xE9.png</string></dict></plist>",
         "caf\xC3\xA9.png"},
        {utf16, "cafe.png"},
    };
    for (const auto& [xml, name] : cases) {
        SCOPED_TRACE(name);
        ParticleDescription d;
        std::string reason;
        ASSERT_TRUE(parseParticleDescription(xml.data(), xml.size(), d, reason)) << reason;
        EXPECT_EQ(d.textureFileName, name);
    }
}
