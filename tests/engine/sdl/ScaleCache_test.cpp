// Stretched copies on the software renderer: a picture drawn again at one
// other size is drawn from a copy of that size, with the same pixels.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "core/Ref.h"
#include "core/Texture.h"
#include "sdl/SdlRenderer.h"

using namespace eng;

namespace {

// A picture whose every pixel differs, half transparent in places, so any
// change in the stretch shows.
Texture* pattern(int w, int h) {
    std::vector<uint8_t> px(size_t(w) * h * 4);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            uint8_t* p = &px[(size_t(y) * w + x) * 4];
            p[0] = uint8_t(x * 37 + y * 11);
            p[1] = uint8_t(x * 5 + y * 53);
            p[2] = uint8_t(x * y);
            p[3] = uint8_t((x + y) % 3 == 0 ? 128 : 255);
        }
    Texture* t = Texture::createFromPixels(w, h, px);
    t->retain();
    return t;
}

class ScaleCacheTest : public ::testing::Test {
protected:
    void SetUp() override {
        renderer.reset(SdlRenderer::createOffscreen(200, 160));
        ASSERT_TRUE(renderer);
        renderer->setUploadBudget(-1);
        picture = pattern(37, 23);
    }
    void TearDown() override {
        picture->release();
        ReleasePool::drain();  // the picture, and with it its copies, before the renderer
        renderer.reset();
    }
    // Draws a picture as an upright quad from (x, y), w by h, at an opacity.
    void draw(Texture* texture, float x, float y, float w, float h, uint8_t alpha = 255) {
        Vertex v[4];
        const float xy[4][2] = {{x, y}, {x + w, y}, {x + w, y + h}, {x, y + h}};
        const float uv[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
        for (int i = 0; i < 4; ++i) {
            v[i].x = xy[i][0];
            v[i].y = xy[i][1];
            v[i].u = uv[i][0];
            v[i].v = uv[i][1];
            v[i].a = alpha;
        }
        static const int indices[6] = {0, 1, 2, 0, 2, 3};
        renderer->drawTriangles(texture, v, 4, indices, 6, BlendMode::Alpha);
    }
    std::vector<uint8_t> surfacePixels() const {
        SDL_Surface* s = renderer->surface();
        std::vector<uint8_t> out(size_t(s->pitch) * s->h);
        std::memcpy(out.data(), s->pixels, out.size());
        return out;
    }
    // One frame of the picture beside another, each at a size of its own.
    std::vector<uint8_t> frameWith(Texture* other) {
        renderer->beginFrame();
        draw(picture, 0, 0, 100, 80);
        draw(other, 100, 0, 90, 70);
        renderer->endFrame();
        return surfacePixels();
    }
    // One frame of the picture alone.
    std::vector<uint8_t> frame(float x, float y, float w, float h, uint8_t alpha = 255) {
        renderer->beginFrame();
        draw(picture, x, y, w, h, alpha);
        renderer->endFrame();
        return surfacePixels();
    }

    std::unique_ptr<SdlRenderer> renderer;
    Texture* picture = nullptr;
};

}  // namespace

TEST_F(ScaleCacheTest, APictureDrawnAgainAtOneSizeIsStretchedOnceWithTheSamePixels) {
    struct Case {
        const char* name;
        float x, y, w, h;
        uint8_t alpha;
    };
    const Case cases[] = {
        {"enlarged", 10, 12, 150.6f, 97.2f, 255},
        {"shrunk and faded", 3.5f, 40.25f, 20, 11, 140},
        {"partly off the surface", -30, 100, 180, 90, 255},
    };
    for (const Case& c : cases) {
        const std::vector<uint8_t> direct = frame(c.x, c.y, c.w, c.h, c.alpha);
        const size_t before = renderer->scaleCacheBytes();
        const std::vector<uint8_t> second = frame(c.x, c.y, c.w, c.h, c.alpha);
        const std::vector<uint8_t> third = frame(c.x, c.y, c.w, c.h, c.alpha);
        EXPECT_EQ(renderer->scaleCacheBytes() - before, size_t(int(c.w)) * size_t(int(c.h)) * 4) << c.name;
        EXPECT_TRUE(second == direct) << c.name;
        EXPECT_TRUE(third == direct) << c.name;
    }
}

TEST_F(ScaleCacheTest, APictureWhoseSizeChangesEveryFrameOrThatFitsNoBudgetKeepsTheDirectPath) {
    for (int i = 0; i < 10; ++i) frame(10, 10, 50.0f + float(i) * 3, 40);  // a flip's changing size
    EXPECT_EQ(renderer->scaleCacheBytes(), 0u);
    frame(10, 10, 37, 23);  // its own size: nothing to stretch
    frame(10, 10, 37, 23);
    EXPECT_EQ(renderer->scaleCacheBytes(), 0u);
    renderer->setScaleCacheBudget(1000);  // under one copy of 100 x 80
    frame(0, 0, 100, 80);
    frame(0, 0, 100, 80);
    EXPECT_EQ(renderer->scaleCacheBytes(), 0u);
}

TEST_F(ScaleCacheTest, CopiesBeyondTheBudgetPushOutTheLeastRecentlyDrawn) {
    renderer->setScaleCacheBudget(100 * 80 * 4 + 60 * 40 * 4);
    frame(0, 0, 100, 80);
    frame(0, 0, 100, 80);  // a copy of 100 x 80
    frame(0, 0, 60, 40);
    frame(0, 0, 60, 40);  // and one of 60 x 40: both fit
    EXPECT_EQ(renderer->scaleCacheBytes(), size_t(100 * 80 * 4 + 60 * 40 * 4));
    frame(0, 0, 50, 50);
    frame(0, 0, 50, 50);  // the 100 x 80, drawn least recently, goes
    EXPECT_EQ(renderer->scaleCacheBytes(), size_t(60 * 40 * 4 + 50 * 50 * 4));
}

// Two pictures drawn every frame whose copies do not both fit: the first
// copy made stays and the other picture is drawn directly, rather than each
// frame's copy pushing out the other's.
TEST_F(ScaleCacheTest, CopiesDrawnEveryFrameAreNotPushedOutByEachOther) {
    renderer->setScaleCacheBudget(100 * 80 * 4 + 1000);
    Texture* other = pattern(29, 31);
    auto both = [&] { return frameWith(other); };
    const std::vector<uint8_t> direct = both();
    for (int f = 2; f <= 6; ++f) {
        EXPECT_TRUE(both() == direct) << "frame " << f;
        EXPECT_EQ(renderer->scaleCacheBytes(), size_t(100 * 80 * 4)) << "frame " << f;
    }
    other->release();
    ReleasePool::drain();
}

// A copy pushed out by another picture's copy of the same size hands over
// its texture: the new copy must hold nothing of the old one, not even
// where the new picture is fully transparent.
TEST_F(ScaleCacheTest, ACopyMadeWhereOneOfTheSameSizeWasPushedOutDrawsTheNewPictureAlone) {
    renderer->setScaleCacheBudget(100 * 80 * 4);
    std::vector<uint8_t> px(size_t(29) * 31 * 4);
    for (size_t i = 0; i < px.size(); ++i) px[i] = uint8_t(i * 7);
    for (size_t i = 3; i < px.size() / 2; i += 4) px[i] = 0;  // the top half fully transparent
    Texture* other = Texture::createFromPixels(29, 31, px);
    other->retain();
    auto only = [&](Texture* t) {
        renderer->beginFrame();
        draw(t, 20, 30, 100, 80);
        renderer->endFrame();
        return surfacePixels();
    };
    const std::vector<uint8_t> pictureDirect = only(picture);
    only(picture);  // its copy
    const std::vector<uint8_t> otherDirect = only(other);
    EXPECT_TRUE(only(other) == otherDirect);  // the other's copy, in the place of the first
    EXPECT_TRUE(only(other) == otherDirect);
    EXPECT_EQ(renderer->scaleCacheBytes(), size_t(100 * 80 * 4));
    EXPECT_TRUE(only(picture) == pictureDirect);  // the first, direct again, then copied anew
    EXPECT_TRUE(only(picture) == pictureDirect);
    EXPECT_EQ(renderer->scaleCacheBytes(), size_t(100 * 80 * 4));
    other->release();
    ReleasePool::drain();
}

// After a flip every picture settles at its size in the same frame: their
// copies are made a frame apart, the pixels the same meanwhile.
TEST_F(ScaleCacheTest, CopiesDueTogetherAreMadeOneAFrame) {
    Texture* other = pattern(29, 31);
    auto both = [&] { return frameWith(other); };
    const std::vector<uint8_t> direct = both();
    const size_t sizes[] = {100 * 80 * 4, 100 * 80 * 4 + 90 * 70 * 4, 100 * 80 * 4 + 90 * 70 * 4};
    for (size_t expected : sizes) {
        EXPECT_TRUE(both() == direct);
        EXPECT_EQ(renderer->scaleCacheBytes(), expected);
    }
    other->release();
    ReleasePool::drain();
}
