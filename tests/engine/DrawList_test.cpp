// The frame's draw list: what a later opaque picture hides is not drawn,
// opaque pictures are drawn unblended, and nothing else changes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/DrawList.h"
#include "core/Ref.h"
#include "core/Renderer.h"
#include "core/Texture.h"

using namespace eng;

namespace {

class RecordingRenderer : public Renderer {
public:
    struct Call {
        const Texture* texture;
        BlendMode blend;
        bool clipped;
    };
    std::vector<Call> calls;
    // beginFrame leaves this alone, so after a submit it still shows whether the list left a clip
    // set.
    bool clipped = false;

    int outputWidth() const override { return 100; }
    int outputHeight() const override { return 100; }
    void beginFrame() override { calls.clear(); }
    void drawTriangles(const Texture* texture, const Vertex*, int, const int*, int, BlendMode blend) override {
        calls.push_back({texture, blend, clipped});
    }
    void endFrame() override {}
    // A null rectangle means no clip. Only the presence of a clip is kept, not its bounds.
    void setClip(const Rect* r) override { clipped = r != nullptr; }
    int drawCalls() const override { return int(calls.size()); }
};

// A picture of 2 by 2 pixels, every alpha `alpha` but the last `last`.
Texture* picture(uint8_t alpha, uint8_t last) {
    std::vector<uint8_t> px(16, 200);
    // The 16 bytes are four pixels, so alpha sits at indexes 3, 7, 11 and 15. picture(255, 0) sets
    // the first three to 255 and index 15 to 0, which makes one transparent pixel.
    for (int i = 0; i < 4; ++i) px[size_t(i) * 4 + 3] = i == 3 ? last : alpha;
    Texture* t = Texture::createFromPixels(2, 2, px);
    // This reference is the one the fixture gives back in TearDown.
    t->retain();
    return t;
}

struct Quad {
    float x0, y0, x1, y1;
    uint8_t alpha = 255;
    bool rotated = false;  // a diamond in the same box
};

void addQuad(DrawList& list, const Texture* t, const Quad& q, BlendMode blend = BlendMode::Alpha) {
    Vertex v[4];
    const float xy[4][2] = {{q.x0, q.y0}, {q.x1, q.y0}, {q.x1, q.y1}, {q.x0, q.y1}};
    const float mx = (q.x0 + q.x1) / 2, my = (q.y0 + q.y1) / 2;
    // For the box 0 to 100 this gives (50,0), (100,50), (50,100) and (0,50). Its bounds equal the
    // box but the box's corners stay bare, so judging a cover by its bounds alone would hide too
    // much.
    const float diamond[4][2] = {{mx, q.y0}, {q.x1, my}, {mx, q.y1}, {q.x0, my}};
    for (int i = 0; i < 4; ++i) {
        v[i].x = q.rotated ? diamond[i][0] : xy[i][0];
        v[i].y = q.rotated ? diamond[i][1] : xy[i][1];
        v[i].a = q.alpha;
    }
    list.drawPicture(t, v, blend);
}

class DrawListTest : public ::testing::Test {
protected:
    void SetUp() override {
        opaque = picture(255, 255);
        holed = picture(255, 0);
        translucent = picture(128, 128);
        // Made from a name and a size with no pixels, so it stays not ready for the whole test.
        pending = new Texture("pending.png", 2, 2);
    }
    void TearDown() override {
        for (Texture* t : {opaque, holed, translucent, pending}) t->release();
        ReleasePool::drain();
    }
    // Draws the list and names what reached the renderer.
    std::vector<RecordingRenderer::Call> submit(DrawList& list, bool cull = true) {
        // Without this, calls from an earlier submit would be counted again.
        renderer.beginFrame();
        result = list.submit(cull);
        return renderer.calls;
    }

    RecordingRenderer renderer;
    DrawList::Result result;
    Texture* opaque = nullptr;
    Texture* holed = nullptr;
    Texture* translucent = nullptr;
    Texture* pending = nullptr;
};

}  // namespace

struct CoverCase {
    const char* name;
    Quad under;
    bool coverOpaqueTexture;  // else a picture with one transparent pixel
    Quad cover;
    BlendMode coverBlend;
    bool underDrawn;
};

TEST_F(DrawListTest, ADrawGoesOnlyWhenALaterOpaquePictureOverwritesEveryPixelItMayTouch) {
    // A cover ending at x = 60 leaves one column of a picture ending at 61 visible, so that
    // picture stays. A cover from 0.5 to 99.5 fills whole pixels only from 1 to 99, which is
    // enough for 3 to 97 but not for 0 to 100. An edge at 59.5 rounds outward to 60, still within
    // the cover, yet the draw must stay: edges off whole pixels need more margin than rounding.
    // The last case goes because it lies outside the window, not because of its cover.
    const CoverCase cases[] = {
        {"inside a full-window opaque picture", {10, 10, 60, 60}, true, {0, 0, 100, 100}, BlendMode::Alpha, false},
        {"the same rectangle as the cover", {0, 0, 100, 100}, true, {0, 0, 100, 100}, BlendMode::Alpha, false},
        {"a pixel beyond the cover", {10, 10, 61, 60}, true, {0, 0, 60, 100}, BlendMode::Alpha, true},
        {"under a cover drawn at less than full opacity", {10, 10, 60, 60}, true, {0, 0, 100, 100, 254},
         BlendMode::Alpha, true},
        {"under a picture with a transparent pixel", {10, 10, 60, 60}, false, {0, 0, 100, 100}, BlendMode::Alpha,
         true},
        {"under a turned cover", {40, 40, 60, 60}, true, {0, 0, 100, 100, 255, true}, BlendMode::Alpha, true},
        {"under an additive cover", {10, 10, 60, 60}, true, {0, 0, 100, 100}, BlendMode::Additive, true},
        {"at the edge of a cover off whole pixels", {0, 0, 100, 100}, true, {0.5f, 0.5f, 99.5f, 99.5f},
         BlendMode::Alpha, true},
        {"well inside a cover off whole pixels", {3, 3, 97, 97}, true, {0.5f, 0.5f, 99.5f, 99.5f}, BlendMode::Alpha,
         false},
        {"off whole pixels, next to the cover's edge", {10.5f, 10, 59.5f, 60}, true, {0, 0, 60, 100},
         BlendMode::Alpha, true},
        {"wholly outside the window", {200, 200, 260, 260}, true, {0, 0, 10, 10}, BlendMode::Alpha, false},
    };
    for (const CoverCase& c : cases) {
        DrawList list;
        list.begin(&renderer);
        addQuad(list, translucent, c.under);
        addQuad(list, c.coverOpaqueTexture ? opaque : holed, c.cover, c.coverBlend);
        const auto calls = submit(list);
        // The lower quad is recorded first and is the only one using this texture, so the first
        // call shows whether it survived.
        const bool underDrawn = !calls.empty() && calls.front().texture == translucent;
        EXPECT_EQ(underDrawn, c.underDrawn) << c.name;
        // Hidden draws still count as recorded, while drawn must match what the renderer received.
        EXPECT_EQ(result.recorded, 2) << c.name;
        EXPECT_EQ(result.drawn, int(calls.size())) << c.name;
    }
}

TEST_F(DrawListTest, WithoutCullingEveryDrawReachesTheRenderer) {
    DrawList list;
    list.begin(&renderer);
    addQuad(list, translucent, {10, 10, 60, 60});
    addQuad(list, opaque, {0, 0, 100, 100});
    // These are the quads of the first cover case, where culling removes one, so the second call
    // here is due to the flag alone.
    EXPECT_EQ(submit(list, false).size(), 2u);
}

TEST_F(DrawListTest, APictureThatIsNotReadyHidesNothing) {
    DrawList list;
    list.begin(&renderer);
    addQuad(list, translucent, {10, 10, 60, 60});
    addQuad(list, pending, {0, 0, 100, 100});
    const auto calls = submit(list);
    ASSERT_FALSE(calls.empty());
    EXPECT_EQ(calls.front().texture, translucent);
}

TEST_F(DrawListTest, ACoverHidesOnlyWithinItsClip) {
    DrawList list;
    list.begin(&renderer);
    addQuad(list, translucent, {10, 10, 40, 40});  // inside the clip
    addQuad(list, translucent, {60, 60, 90, 90});  // outside it
    // The cover spans the window but can write only 0 to 50, so the quad at 10 to 40 is hidden and
    // the one at 60 to 90 must stay.
    const Rect clip(0, 0, 50, 50);
    list.setClip(&clip);
    addQuad(list, opaque, {0, 0, 100, 100});
    list.setClip(nullptr);
    const auto calls = submit(list);
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].texture, translucent);
    EXPECT_FALSE(calls[0].clipped);
    EXPECT_EQ(calls[1].texture, opaque);
    EXPECT_TRUE(calls[1].clipped);
    EXPECT_FALSE(renderer.clipped);  // the clip is cleared after the frame
}

TEST_F(DrawListTest, OpaqueUprightPicturesAtFullOpacityAreDrawnUnblended) {
    struct Case {
        const char* name;
        Texture* texture;
        Quad quad;
        BlendMode asked, drawn;
    };
    // Each later case changes one property of the first: opacity, rotation, a transparent pixel or
    // the requested blend. Any one of them is enough to keep the requested blend.
    const Case cases[] = {
        {"opaque picture", opaque, {0, 0, 50, 50}, BlendMode::Alpha, BlendMode::Opaque},
        {"faded opaque picture", opaque, {0, 0, 50, 50, 200}, BlendMode::Alpha, BlendMode::Alpha},
        {"turned opaque picture", opaque, {0, 0, 50, 50, 255, true}, BlendMode::Alpha, BlendMode::Alpha},
        {"picture with a hole", holed, {0, 0, 50, 50}, BlendMode::Alpha, BlendMode::Alpha},
        {"additive opaque picture", opaque, {0, 0, 50, 50}, BlendMode::Additive, BlendMode::Additive},
    };
    for (const Case& c : cases) {
        DrawList list;
        list.begin(&renderer);
        addQuad(list, c.texture, c.quad, c.asked);
        const auto calls = submit(list);
        ASSERT_EQ(calls.size(), 1u) << c.name;
        EXPECT_EQ(calls[0].blend, c.drawn) << c.name;
    }
}

TEST_F(DrawListTest, RawTrianglesKeepTheirBlendingAndCoverNothing) {
    DrawList list;
    list.begin(&renderer);
    addQuad(list, translucent, {10, 10, 60, 60});
    Vertex v[4];
    const float xy[4][2] = {{0, 0}, {100, 0}, {100, 100}, {0, 100}};
    for (int i = 0; i < 4; ++i) {
        v[i].x = xy[i][0];
        v[i].y = xy[i][1];
    }
    // The two triangles fill the window with the opaque texture. Through drawPicture the same
    // shape would hide the quad below and be drawn unblended.
    const int indices[6] = {0, 1, 2, 0, 2, 3};
    list.drawTriangles(opaque, v, 4, indices, 6, BlendMode::Alpha);
    const auto calls = submit(list);
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[1].blend, BlendMode::Alpha);
}

TEST_F(DrawListTest, OverdrawIsThePixelsDrawnOverTheWindowsPixels) {
    DrawList list;
    list.begin(&renderer);
    addQuad(list, translucent, {0, 0, 100, 100});
    addQuad(list, translucent, {0, 0, 100, 50});
    addQuad(list, translucent, {50, 50, 150, 150});  // a quarter of it in the window
    submit(list);
    // The draws cover 10000, 5000 and 2500 pixels inside the window. That is 17500 over 10000, or
    // 1.75, and being translucent none of them hides another.
    EXPECT_DOUBLE_EQ(result.overdraw, 1.75);
}
