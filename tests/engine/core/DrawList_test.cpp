// The frame's draw list: what a later opaque picture hides is not drawn,
// opaque pictures are drawn unblended, and nothing else changes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "core/DrawList.h"
#include "core/Ref.h"
#include "core/Renderer.h"
#include "core/Texture.h"

using namespace eng;

namespace {

// Records pictures and triangles into a DrawList, submits it, and checks what reaches a renderer
// that stores its calls instead of drawing. A test calls begin() with the renderer, adds quads and
// perhaps a clip, then goes through the fixture's submit(), which empties the stored calls, keeps
// the Result and returns the new calls. Warming ahead is a separate step that comes after
// submit(). The window is 100 by 100 pixels, so an expected overdraw is a pixel count over 10000.
// The PixelFacts tests check what is worked out from a picture's alpha, its opacity and visible
// boxes, on which the culling and cutting rest.
class RecordingRenderer : public Renderer {
public:
    // The vertices are copied, since the pointer handed to drawTriangles() is the caller's and
    // need not outlive the call. Indices are dropped, so the tests judge a shape by its corners.
    struct Call {
        const Texture* texture;
        BlendMode blend;
        bool clipped;
        std::vector<Vertex> vertices;
    };
    std::vector<Call> calls;
    // The clip state right now, stamped on each call as it is recorded. After a submit it shows
    // whether a clip was left set.
    bool clipped = false;

    int outputWidth() const override { return 100; }
    int outputHeight() const override { return 100; }
    // Empties the calls but not warmed or expected, so a test that runs a second frame clears
    // those itself.
    void beginFrame() override { calls.clear(); }
    void drawTriangles(const Texture* texture, const Vertex* v, int n, const int*, int, BlendMode blend) override {
        calls.push_back({texture, blend, clipped, std::vector<Vertex>(v, v + n)});
    }
    void endFrame() override {}
    void setClip(const Rect* r) override { clipped = r != nullptr; }
    int drawCalls() const override { return int(calls.size()); }
    // The number of calls so far serves as a position in the frame: 2 means that two draws came
    // first.
    void warm(const Texture* texture) override { warmed.push_back({texture, calls.size()}); }
    void expect(const Texture* texture) override { expected.push_back({texture, warmed.size()}); }
    // Each picture warmed, with the draws made before it.
    std::vector<std::pair<const Texture*, size_t>> warmed;
    // Each picture expected, with the pictures warmed before it.
    std::vector<std::pair<const Texture*, size_t>> expected;
};

// A picture of 2 by 2 pixels, every alpha `alpha` but the last `last`.
Texture* picture(uint8_t alpha, uint8_t last) {
    // Sixteen bytes are four RGBA pixels, so the alphas sit at bytes 3, 7, 11 and 15. picture(255,
    // 0) gives alphas 255, 255, 255, 0, and that single hole is enough for the picture not to
    // count as opaque.
    std::vector<uint8_t> px(16, 200);
    for (int i = 0; i < 4; ++i) px[size_t(i) * 4 + 3] = i == 3 ? last : alpha;
    Texture* t = Texture::createFromPixels(2, 2, px);
    // Gives the caller a reference of its own, which it owes one release().
    t->retain();
    return t;
}

// Trailing members may be left out: {0, 0, 100, 100} is upright at full alpha, while {0, 0, 100,
// 100, 254} is one step short of full.
struct Quad {
    float x0, y0, x1, y1;
    uint8_t alpha = 255;
    bool rotated = false;  // a diamond in the same box
};

void addQuad(DrawList& list, const Texture* t, const Quad& q, BlendMode blend = BlendMode::Alpha) {
    Vertex v[4];
    const float xy[4][2] = {{q.x0, q.y0}, {q.x1, q.y0}, {q.x1, q.y1}, {q.x0, q.y1}};
    const float mx = (q.x0 + q.x1) / 2, my = (q.y0 + q.y1) / 2;
    // For the box 0..100 these corners are (50, 0), (100, 50), (50, 100) and (0, 50). The bounding
    // box equals the upright quad's, yet its corners stay bare, so a cover judged by its bounding
    // box alone would hide too much.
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
        // Gets no pixels, so it stays not ready for the whole test. The reference that comes with
        // new is the one TearDown() releases, hence no retain() here.
        pending = new Texture("pending.png", 2, 2);
    }
    void TearDown() override {
        for (Texture* t : {opaque, holed, translucent, pending}) t->release();
        // Drained after the releases, so that nothing left in the pool lives on into the next
        // test.
        ReleasePool::drain();
    }
    // Draws the list and names what reached the renderer.
    std::vector<RecordingRenderer::Call> submit(DrawList& list, bool cull = true) {
        // Emptying the calls first lets a test submit one list twice and see the second run by
        // itself.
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

// One pair of draws: `under` goes first with the translucent picture, `cover` second, and
// underDrawn says whether the first must still reach the renderer.
struct CoverCase {
    const char* name;
    Quad under;
    bool coverOpaqueTexture;  // else a picture with one transparent pixel
    Quad cover;
    BlendMode coverBlend;
    bool underDrawn;
};

TEST_F(DrawListTest, ADrawGoesOnlyWhenALaterOpaquePictureOverwritesEveryPixelItMayTouch) {
    // An edge off whole pixels is judged with room to spare, each axis on its own. An under quad
    // ending at 59.5 touches no pixel past 60, where its cover ends, and is still drawn; one
    // spanning 3..97 goes under a cover of 0.5..99.5. Where both quads lie on whole pixels, as
    // with 0..100 down the window, equal edges are enough. The turned cover does contain its under
    // quad, but covers that are not upright hide nothing.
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
        // A board sliding sideways: only its columns are off whole pixels.
        {"the full height under a cover off whole pixels across", {10.5f, 0, 59.5f, 100}, true,
         {0.5f, 0, 99.5f, 100}, BlendMode::Alpha, false},
        {"a column past a cover off whole pixels across", {10.5f, 0, 99.5f, 100}, true, {0.5f, 0, 99.5f, 100},
         BlendMode::Alpha, true},
        {"the full width under a cover off whole pixels down", {0, 10.5f, 100, 59.5f}, true,
         {0, 0.5f, 100, 99.5f}, BlendMode::Alpha, false},
        {"wholly outside the window", {200, 200, 260, 260}, true, {0, 0, 10, 10}, BlendMode::Alpha, false},
        // Far beyond what an int holds (a visible origin of 3e9): still
        // worked out, never converted as it stands.
        {"far off the window, past an int's range", {-3e9f, -3e9f, -2.5e9f, -2.5e9f}, true, {0, 0, 10, 10},
         BlendMode::Alpha, false},
        {"spanning far past the window, under a full cover", {-3e9f, -3e9f, 3e9f, 3e9f}, true, {0, 0, 100, 100},
         BlendMode::Alpha, false},
        {"under a cover spanning far past the window", {10, 10, 60, 60}, true, {-3e9f, -3e9f, 3e9f, 3e9f},
         BlendMode::Alpha, false},
        {"under a cover off whole pixels, far past the window", {10, 10, 60, 60}, true,
         {-3e9f, -3e9f, 3e9f, 99.5f}, BlendMode::Alpha, false},
        {"under a cover whose corners are not numbers", {10, 10, 60, 60}, true, {NAN, NAN, NAN, NAN},
         BlendMode::Alpha, true},
    };
    for (const CoverCase& c : cases) {
        DrawList list;
        list.begin(&renderer);
        addQuad(list, translucent, c.under);
        addQuad(list, c.coverOpaqueTexture ? opaque : holed, c.cover, c.coverBlend);
        const auto calls = submit(list);
        // The under quad is recorded first, so if it survived it is the front call; if it was
        // dropped, the front call is the cover or there is none.
        const bool underDrawn = !calls.empty() && calls.front().texture == translucent;
        EXPECT_EQ(underDrawn, c.underDrawn) << c.name;
        EXPECT_EQ(result.recorded, 2) << c.name;
        // The Result's own count must agree with what the renderer saw, while recorded stays 2
        // whether or not a draw was dropped.
        EXPECT_EQ(result.drawn, int(calls.size())) << c.name;
    }
}

TEST_F(DrawListTest, WithoutCullingEveryDrawReachesTheRenderer) {
    DrawList list;
    list.begin(&renderer);
    addQuad(list, translucent, {10, 10, 60, 60});
    // This cover would hide the quad before it if culling were on, so two calls show that the flag
    // turns the dropping off.
    addQuad(list, opaque, {0, 0, 100, 100});
    EXPECT_EQ(submit(list, false).size(), 2u);
}

TEST_F(DrawListTest, APictureThatIsNotReadyHidesNothing) {
    DrawList list;
    list.begin(&renderer);
    addQuad(list, translucent, {10, 10, 60, 60});
    addQuad(list, pending, {0, 0, 100, 100});
    const auto calls = submit(list);
    ASSERT_FALSE(calls.empty());
    // Looks at the front call alone, which leaves open whether the picture that is not ready
    // reaches the renderer itself.
    EXPECT_EQ(calls.front().texture, translucent);
}

TEST_F(DrawListTest, AClipFarPastAnIntsRangeIsAClipOfTheWholeWindow) {
    DrawList list;
    list.begin(&renderer);
    addQuad(list, translucent, {10, 10, 40, 40});
    // An int ends near 2.1e9, so neither -3e9 nor 6e9 fits in one. The clip still takes in the
    // whole window, so the opaque picture must hide the quad before it, and its own call must
    // still carry the clip.
    const Rect clip(-3e9f, -3e9f, 6e9f, 6e9f);
    list.setClip(&clip);
    addQuad(list, opaque, {0, 0, 100, 100});
    list.setClip(nullptr);
    const auto calls = submit(list);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].texture, opaque);
    EXPECT_TRUE(calls[0].clipped);
}

TEST_F(DrawListTest, ACoverHidesOnlyWithinItsClip) {
    DrawList list;
    list.begin(&renderer);
    addQuad(list, translucent, {10, 10, 40, 40});  // inside the clip
    addQuad(list, translucent, {60, 60, 90, 90});  // outside it
    const Rect clip(0, 0, 50, 50);
    list.setClip(&clip);
    addQuad(list, opaque, {0, 0, 100, 100});
    list.setClip(nullptr);
    const auto calls = submit(list);
    // The cover paints only 0..50 of its 0..100, so the quad at 10..40 goes and the one at 60..90
    // stays. That leaves one unclipped draw and the clipped cover.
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
    // Unblended drawing overwrites what lies below, which matches blending only where every pixel
    // is written at full alpha. A fade to 200, a hole, a turn or additive blending must therefore
    // keep the blend that was asked for.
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
    // The same full-window square that hides and goes unblended when drawn as a picture. Sent as
    // triangles it must do neither, since the list draws no conclusions from raw geometry.
    const float xy[4][2] = {{0, 0}, {100, 0}, {100, 100}, {0, 100}};
    for (int i = 0; i < 4; ++i) {
        v[i].x = xy[i][0];
        v[i].y = xy[i][1];
    }
    // Two triangles that share the diagonal from corner 0 to corner 2.
    const int indices[6] = {0, 1, 2, 0, 2, 3};
    list.drawTriangles(opaque, v, 4, indices, 6, BlendMode::Alpha);
    const auto calls = submit(list);
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[1].blend, BlendMode::Alpha);
}

TEST_F(DrawListTest, OverdrawIsThePixelsDrawnOverTheWindowsPixels) {
    DrawList list;
    list.begin(&renderer);
    // Translucent pictures hide nothing, so all three count: 10000 pixels, 5000, and the 50 by 50
    // part of the last that lies in the window, 2500. Together that is 17500 / 10000 = 1.75, with
    // overlapping pixels counted each time they are drawn.
    addQuad(list, translucent, {0, 0, 100, 100});
    addQuad(list, translucent, {0, 0, 100, 50});
    addQuad(list, translucent, {50, 50, 150, 150});  // a quarter of it in the window
    submit(list);
    EXPECT_DOUBLE_EQ(result.overdraw, 1.75);
}

namespace {

// A picture of 10 by 10 texels, visible only in `box` (alpha 0 elsewhere).
Texture* pictureVisibleIn(const TexelBox& box) {
    std::vector<uint8_t> px(10 * 10 * 4, 90);
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 10; ++x) {
            // x1 and y1 are exclusive: {2, 3, 7, 9} shows columns 2..6 and rows 3..8. A box of all
            // zeros matches no texel and leaves the picture wholly transparent.
            const bool in = x >= box.x0 && x < box.x1 && y >= box.y0 && y < box.y1;
            // Alpha 200 rather than 255 keeps the picture from counting as opaque even inside the
            // box.
            px[size_t(y * 10 + x) * 4 + 3] = in ? 200 : 0;
        }
    Texture* t = Texture::createFromPixels(10, 10, px);
    t->retain();
    return t;
}

// A sprite's quad: corner i at `xy[i]` with texture corner uv[i].
void addSpriteQuad(DrawList& list, const Texture* t, const float xy[4][2], BlendMode blend, uint8_t alpha = 255) {
    // Texture corners stay fixed to the corner's index, so a test mirrors or turns the sprite just
    // by reordering `xy`.
    static const float uv[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    Vertex v[4];
    for (int i = 0; i < 4; ++i) {
        v[i].x = xy[i][0];
        v[i].y = xy[i][1];
        v[i].u = uv[i][0];
        v[i].v = uv[i][1];
        v[i].a = alpha;
    }
    list.drawPicture(t, v, blend);
}

}  // namespace

TEST(PixelFacts, ThePicturesVisibleBoxAndOpacityAreWorkedOutFromItsAlpha) {
    struct Case {
        const char* name;
        std::vector<uint8_t> alpha;  // 3 by 2
        std::vector<TexelBox> visible;
        bool opaque;
    };
    // Alpha i belongs to texel (i % 3, i / 3), so the faint texel at index 4 is (1, 1) and its box
    // is {1, 1, 2, 2}. An alpha of 1 already counts as visible, and two opposite corners stretch
    // the box over the whole picture without making it opaque.
    const Case cases[] = {
        {"all opaque", {255, 255, 255, 255, 255, 255}, {{0, 0, 3, 2}}, true},
        {"all transparent", {0, 0, 0, 0, 0, 0}, {}, false},
        {"one faint texel", {0, 0, 0, 0, 1, 0}, {{1, 1, 2, 2}}, false},
        {"two corners", {7, 0, 0, 0, 0, 9}, {{0, 0, 3, 2}}, false},
        {"the right column", {0, 0, 5, 0, 0, 5}, {{2, 0, 3, 2}}, false},
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> rgba(6 * 4, 50);
        for (size_t i = 0; i < 6; ++i) rgba[i * 4 + 3] = c.alpha[i];
        const PixelFacts facts = describePixels(rgba, 3, 2);
        EXPECT_TRUE(facts.visible == c.visible) << c.name;
        EXPECT_EQ(facts.opaque, c.opaque) << c.name;
    }
    // Eight bytes are two pixels where 3 by 2 needs 24 bytes; the answer must be that nothing is
    // visible.
    EXPECT_TRUE(describePixels(std::vector<uint8_t>(8, 255), 3, 2).visible.empty()) << "pixels of the wrong size";
}

// A tall picture is described in bands, each the box of its own rows, so
// that a figure's silhouette wastes little; bands that would waste little
// as one box are one.
TEST(PixelFacts, ATallPictureIsDescribedInBandsThatFollowItsShape) {
    const int w = 40, h = 128;
    // Visible texels of each row: [from, to).
    auto facts = [&](auto span) {
        std::vector<uint8_t> rgba(size_t(w) * h * 4, 0);
        for (int y = 0; y < h; ++y) {
            const auto [from, to] = span(y);
            // An empty span such as {0, 0} leaves its row transparent. In the ragged case the rows
            // start at 2 or 3 and end at 36 to 38, so the one box is their union, 2..38. In the
            // case of two marks, the boxes shrink to rows 0..3 and 120..127.
            for (int x = from; x < to; ++x) rgba[(size_t(y) * w + x) * 4 + 3] = 255;
        }
        return describePixels(rgba, w, h).visible;
    };
    using Span = std::pair<int, int>;
    // A narrow head over wide shoulders: two boxes.
    EXPECT_TRUE(facts([](int y) { return y < 64 ? Span{15, 25} : Span{0, 40}; }) ==
                (std::vector<TexelBox>{{15, 0, 25, 64}, {0, 64, 40, 128}}));
    // A rectangle with ragged edges: one box.
    EXPECT_TRUE(facts([](int y) { return Span{2 + y % 2, 38 - y % 3}; }) ==
                (std::vector<TexelBox>{{2, 0, 38, 128}}));
    // Two small marks far apart: two boxes, nothing between them.
    EXPECT_TRUE(facts([](int y) { return y < 4 ? Span{0, 8} : y >= 120 ? Span{30, 40} : Span{0, 0}; }) ==
                (std::vector<TexelBox>{{0, 0, 8, 4}, {30, 120, 40, 128}}));
}

TEST_F(DrawListTest, APictureInSeveralPartsIsOneDrawOfAQuadForEachPart) {
    // 10 by 10 would be one band: a picture of 4 by 64 with its top and
    // bottom quarters visible in different columns.
    std::vector<uint8_t> px(4 * 64 * 4, 0);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 4; ++x)
            if ((y < 16 && x == 0) || (y >= 48 && x == 3)) px[size_t(y * 4 + x) * 4 + 3] = 255;
    Texture* two = Texture::createFromPixels(4, 64, px);
    two->retain();
    ASSERT_EQ(two->visibleParts().size(), 2u);
    // The quad is 4 by 64 pixels, one texel a pixel, so texel (x, y) lands at (10 + x, 20 + y).
    // The upper part, column 0 and rows 0..15, covers (10, 20) to (11, 36); the lower, column 3
    // and rows 48..63, covers (13, 68) to (14, 84).
    const float xy[4][2] = {{10, 20}, {14, 20}, {14, 84}, {10, 84}};
    DrawList list;
    list.begin(&renderer);
    addSpriteQuad(list, two, xy, BlendMode::Alpha);
    const auto calls = submit(list);
    ASSERT_EQ(calls.size(), 1u);
    // Four corners for each part, in one call. Corners 0 and 2 of a part are opposite, so they
    // settle its box.
    ASSERT_EQ(calls[0].vertices.size(), 8u);
    EXPECT_EQ(calls[0].vertices[0].x, 10);
    EXPECT_EQ(calls[0].vertices[0].y, 20);
    EXPECT_EQ(calls[0].vertices[2].x, 11);
    EXPECT_EQ(calls[0].vertices[2].y, 36);
    EXPECT_EQ(calls[0].vertices[4].x, 13);
    EXPECT_EQ(calls[0].vertices[4].y, 68);
    EXPECT_EQ(calls[0].vertices[6].x, 14);
    EXPECT_EQ(calls[0].vertices[6].y, 84);
    // Two parts of 1 by 16 pixels, not the 256 pixels of the whole quad.
    EXPECT_DOUBLE_EQ(result.overdraw, 32 / 10000.0);
    two->release();
}

TEST_F(DrawListTest, APictureIsCutToItsVisibleTexelsOnlyWhereThatDrawsTheSamePixels) {
    // Visible texels x 2..6, y 3..8 of 10 by 10.
    Texture* sparse = pictureVisibleIn({2, 3, 7, 9});
    struct Case {
        const char* name;
        float xy[4][2];
        BlendMode blend;
        uint8_t alpha;
        float drawn[4];  // x0 y0 x1 y1 of what reaches the renderer
    };
    // The cut happens only for an upright, unmirrored quad on whole pixels with one texel to a
    // pixel. There the visible box {2, 3, 7, 9} moved by (20, 30) gives {22, 33, 27, 39}. In the
    // other cases the whole quad must arrive, while fading and additive blending make no
    // difference.
    const Case cases[] = {
        {"one texel a pixel", {{20, 30}, {30, 30}, {30, 40}, {20, 40}}, BlendMode::Alpha, 255, {22, 33, 27, 39}},
        {"faded", {{20, 30}, {30, 30}, {30, 40}, {20, 40}}, BlendMode::Alpha, 100, {22, 33, 27, 39}},
        {"additive", {{20, 30}, {30, 30}, {30, 40}, {20, 40}}, BlendMode::Additive, 255, {22, 33, 27, 39}},
        {"mirrored", {{30, 30}, {20, 30}, {20, 40}, {30, 40}}, BlendMode::Alpha, 255, {20, 30, 30, 40}},
        {"upside down", {{20, 40}, {30, 40}, {30, 30}, {20, 30}}, BlendMode::Alpha, 255, {20, 30, 30, 40}},
        {"turned a quarter", {{40, 20}, {40, 30}, {30, 30}, {30, 20}}, BlendMode::Alpha, 255, {30, 20, 40, 30}},
        {"off whole pixels", {{20.5f, 30}, {30.5f, 30}, {30.5f, 40}, {20.5f, 40}}, BlendMode::Alpha, 255,
         {20.5f, 30, 30.5f, 40}},
        {"stretched", {{20, 30}, {40, 30}, {40, 50}, {20, 50}}, BlendMode::Alpha, 255, {20, 30, 40, 50}},
    };
    for (const Case& c : cases) {
        DrawList list;
        list.begin(&renderer);
        addSpriteQuad(list, sparse, c.xy, c.blend, c.alpha);
        const auto calls = submit(list);
        ASSERT_EQ(calls.size(), 1u) << c.name;
        const std::vector<Vertex>& v = calls[0].vertices;
        // Starts inside out, so the first vertex sets all four edges.
        float box[4] = {INFINITY, INFINITY, -INFINITY, -INFINITY};
        for (const Vertex& p : v) {
            box[0] = std::min(box[0], p.x);
            box[1] = std::min(box[1], p.y);
            box[2] = std::max(box[2], p.x);
            box[3] = std::max(box[3], p.y);
        }
        for (int i = 0; i < 4; ++i) EXPECT_EQ(box[i], c.drawn[i]) << c.name << ", edge " << i;
        // Every corner shows the texel that the whole picture's quad shows
        // at that pixel.
        for (const Vertex& p : v) {
            // Walks from corner 0 along the quad's two sides by u and v, which also holds for
            // turned and mirrored quads. For the cut corner at (22, 33), u is 0.2 and v is 0.3: 20
            // + 0.2 * 10 = 22 and 30 + 0.3 * 10 = 33.
            const float x = c.xy[0][0] + p.u * (c.xy[1][0] - c.xy[0][0]) + p.v * (c.xy[3][0] - c.xy[0][0]);
            const float y = c.xy[0][1] + p.u * (c.xy[1][1] - c.xy[0][1]) + p.v * (c.xy[3][1] - c.xy[0][1]);
            EXPECT_NEAR(x, p.x, 1e-4) << c.name;
            EXPECT_NEAR(y, p.y, 1e-4) << c.name;
        }
        // Counts the area really drawn: 5 by 6 pixels when cut gives 0.003, and 10 by 10 when
        // whole gives 0.01.
        EXPECT_DOUBLE_EQ(result.overdraw, (c.drawn[2] - c.drawn[0]) * (c.drawn[3] - c.drawn[1]) / 10000.0) << c.name;
    }
    sparse->release();
}

TEST_F(DrawListTest, APictureWithNothingVisibleIsNotDrawn) {
    Texture* empty = pictureVisibleIn({0, 0, 0, 0});
    const float xy[4][2] = {{0, 0}, {10, 0}, {10, 10}, {0, 10}};
    DrawList list;
    list.begin(&renderer);
    addSpriteQuad(list, empty, xy, BlendMode::Alpha);
    EXPECT_TRUE(submit(list).empty());
    // The same list is submitted again without a new begin(), so submitting must leave the
    // recorded draws in place.
    EXPECT_TRUE(submit(list, false).size() == 1u) << "drawn as asked without culling";
    empty->release();
}

TEST_F(DrawListTest, PicturesNamedAheadAreWarmedAfterTheFramesDrawsAndOnlyInThatFrame) {
    DrawList list;
    list.begin(&renderer);
    addQuad(list, opaque, {0, 0, 10, 10});
    // Named between the two draws on purpose: the count of 2 below shows that warming waits for
    // warmAhead() and does not happen here.
    list.prepareAhead(translucent);
    list.prepareAhead(pending);  // not decoded: nothing to upload yet
    addQuad(list, holed, {20, 20, 30, 30});
    submit(list);
    list.warmAhead();
    ASSERT_EQ(renderer.warmed.size(), 1u);
    EXPECT_EQ(renderer.warmed[0].first, translucent);
    EXPECT_EQ(renderer.warmed[0].second, 2u) << "after both draws";

    // begin() on the list drops the names from the frame before, but the renderer's own record has
    // to be emptied by hand.
    renderer.warmed.clear();
    list.begin(&renderer);
    submit(list);
    list.warmAhead();
    EXPECT_TRUE(renderer.warmed.empty()) << "a new frame names its own";
}

TEST_F(DrawListTest, PicturesStillDecodingAreToldToTheRendererAfterThoseNamedAheadAndOnlyInThatFrame) {
    // Marked failed, so it will never have pixels; that sets it apart from `pending`, which may
    // still get them.
    Texture* failed = new Texture("failed.png", 2, 2);
    failed->setFailed();
    DrawList list;
    list.begin(&renderer);
    list.expect(pending);
    list.expect(failed);  // never drawn: nothing to make ready for
    list.expect(opaque);  // drawn already: nothing to wait for
    list.prepareAhead(translucent);
    submit(list);
    list.warmAhead();
    ASSERT_EQ(renderer.expected.size(), 1u);
    EXPECT_EQ(renderer.expected[0].first, pending);
    // The count is of pictures warmed so far. `pending` was named before `translucent`, yet
    // warming must come first, so the order follows the kind of request and not the order of the
    // calls.
    EXPECT_EQ(renderer.expected[0].second, 1u) << "after the picture named ahead";

    renderer.expected.clear();
    list.begin(&renderer);
    submit(list);
    list.warmAhead();
    EXPECT_TRUE(renderer.expected.empty());
    failed->release();
}
