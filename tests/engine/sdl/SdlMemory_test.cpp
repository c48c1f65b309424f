// The software renderer's large textures made in memory touched ahead.
#include "sdl/SdlMemory.h"

#include <gtest/gtest.h>

#include <SDL.h>

#include <memory>
#include <vector>

#include "EngineFixture.h"
#include "core/Texture.h"

using namespace eng;

namespace {

// Checks that a large block touched ahead of time is handed to SDL when it next allocates about
// that much. prepareBlock() touches memory within a time budget and returns true once it is done,
// SDL_malloc may then take the block, and agePreparedBlock() lets one nobody took run out. The
// prepared block outlives a test, so the fixture ages out leftovers first.
constexpr size_t kMiB = 1u << 20;

class SdlMemoryTest : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        ASSERT_TRUE(installSdlMemory());
        for (int i = 0; i < 3; ++i) agePreparedBlock();  // none left from another test
    }
};

// Whether SDL's allocation of `bytes` was given the prepared block.
bool takesPrepared(size_t bytes) {
    const size_t before = preparedBlocksInUse();
    void* at = SDL_malloc(bytes);
    // The count rises by one just when the block was handed over, and the free below must bring it
    // back.
    const bool taken = preparedBlocksInUse() == before + 1;
    SDL_free(at);
    EXPECT_EQ(preparedBlocksInUse(), before);
    return taken;
}

TEST_F(SdlMemoryTest, APreparedBlockGoesToSdlsNextAllocationOfAboutItsSizeOnce) {
    struct Case {
        size_t prepared, asked;
        bool taken;
    } const cases[] = {
        {4 * kMiB, 4 * kMiB, true},
        {4 * kMiB, 4 * kMiB + 72, true},  // a texture's pixels and SDL's header
        {4 * kMiB, 4 * kMiB + 5000, false},
        {4 * kMiB, 4 * kMiB - 5000, false},  // would hold memory for nothing
        {4 * kMiB, 64, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.prepared << " prepared, " << c.asked << " asked");
        // The budget of 1.0 has to be enough to touch 4 MiB in a single call.
        ASSERT_TRUE(prepareBlock(c.prepared, 1.0));
        EXPECT_EQ(takesPrepared(c.asked), c.taken);
        EXPECT_FALSE(takesPrepared(c.asked));  // once
        // A refused block is still waiting here; ageing it out keeps it from the next case.
        for (int i = 0; i < 3; ++i) agePreparedBlock();
    }
}

TEST_F(SdlMemoryTest, TouchingGoesOnAcrossCallsAndABlockNotAskedForIsFreed) {
    // No time at all still touches a little each call, so it gets there.
    int calls = 1;
    EXPECT_FALSE(prepareBlock(8 * kMiB, 0));
    while (!prepareBlock(8 * kMiB, 0) && calls < 1000) ++calls;
    // calls starts at 1 for the call above and leaves out the one that succeeds, so this asks for
    // at least two unfinished calls before it.
    EXPECT_GT(calls, 1);
    EXPECT_LT(calls, 1000);

    agePreparedBlock();
    agePreparedBlock();
    // Asking again also starts the block's age anew: it outlives the two agings before this and
    // goes after three more.
    EXPECT_TRUE(prepareBlock(8 * kMiB, 0));  // still in: asked for again, nothing to touch
    for (int i = 0; i < 3; ++i) agePreparedBlock();
    EXPECT_FALSE(takesPrepared(8 * kMiB));  // freed
}

TEST_F(SdlMemoryTest, ALargePictureWarmedWithinTheBudgetIsMadeInThePreparedBlockAndDrawsItsPixels) {
    std::unique_ptr<SdlRenderer> renderer(SdlRenderer::createOffscreen(64, 64));
    ASSERT_TRUE(renderer);
    const int side = 1024;  // 4 MiB
    std::vector<uint8_t> rgba;
    for (int i = 0; i < side * side; ++i) rgba.insert(rgba.end(), {0, 160, 255, 255});
    Texture* picture = Texture::createFromPixels(side, side, std::move(rgba));

    int frames = 0;
    // The picture's own pixels become empty once the renderer has taken them all in, which is the
    // sign to stop. The limit of 100 keeps a warm-up that gets nowhere from looping for ever.
    for (; frames < 100 && !picture->pixels().empty(); ++frames) {
        renderer->beginFrame();
        renderer->warm(picture);
        renderer->endFrame();
    }
    ASSERT_TRUE(picture->pixels().empty()) << "never all in";
    EXPECT_EQ(preparedBlocksInUse(), 1u);

    Vertex v[4];
    const float corners[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    for (int i = 0; i < 4; ++i) {
        v[i].x = corners[i][0] * 64;
        v[i].y = corners[i][1] * 64;
        v[i].u = corners[i][0];
        v[i].v = corners[i][1];
    }
    static const int indices[6] = {0, 1, 2, 0, 2, 3};
    renderer->beginFrame();
    renderer->drawTriangles(picture, v, 4, indices, 6, BlendMode::Alpha);
    renderer->endFrame();
    SDL_Surface* s = renderer->surface();
    for (int y : {0, 31, 63}) {
        uint8_t r, g, b;
        // Pitch is in bytes and a pixel takes four, so this is column y of row y: both ends and
        // the middle of the diagonal that the two triangles share.
        SDL_GetRGB(static_cast<uint32_t*>(s->pixels)[y * s->pitch / 4 + y], s->format, &r, &g, &b);
        EXPECT_EQ(r, 0);
        EXPECT_EQ(g, 160);
        EXPECT_EQ(b, 255);
    }
    // Gives the prepared block back, as the count then shows.
    picture->rendererTexture.reset();  // before the renderer goes
    EXPECT_EQ(preparedBlocksInUse(), 0u);
}

}  // namespace
