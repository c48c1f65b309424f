// The SDL renderer drawing into an offscreen software surface.
#include "sdl/SdlRenderer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

#include "EngineFixture.h"
#include "core/DrawList.h"
#include "core/Texture.h"

using namespace eng;

namespace {

class SdlRendererTest : public EngineFixture {};

// One pixel of the surface as {red, green, blue}.
std::vector<int> rgbAt(SdlRenderer& r, int x, int y) {
    SDL_Surface* s = r.surface();
    uint32_t value = 0;
    std::memcpy(&value, static_cast<uint8_t*>(s->pixels) + y * s->pitch + x * 4, 4);
    uint8_t red, green, blue;
    SDL_GetRGB(value, s->format, &red, &green, &blue);
    return {red, green, blue};
}

// A square turned by `degrees` about `centre`, with u running along its own
// x axis and v along its y axis.
std::vector<Vertex> turnedSquare(Vec2 centre, float side, float degrees) {
    const float a = degrees * float(M_PI) / 180, c = std::cos(a), s = std::sin(a);
    const float corners[4][2] = {{-0.5f, -0.5f}, {0.5f, -0.5f}, {0.5f, 0.5f}, {-0.5f, 0.5f}};
    std::vector<Vertex> out(4);
    for (int i = 0; i < 4; ++i) {
        const float x = corners[i][0] * side, y = corners[i][1] * side;
        out[i].x = centre.x + x * c - y * s;
        out[i].y = centre.y + x * s + y * c;
        out[i].u = corners[i][0] + 0.5f;
        out[i].v = corners[i][1] + 0.5f;
    }
    return out;
}

// The texel arithmetic of SDL's software triangles overflows 32 bits for a
// wide texture on a large turned triangle (a screen-wide turned picture on a
// 4K screen); it must still read the texels the coordinates name.
TEST_F(SdlRendererTest, ALargeTurnedPictureOfAWideTextureIsDrawnFromTheRightTexels) {
    std::unique_ptr<SdlRenderer> renderer(SdlRenderer::createOffscreen(400, 400));
    ASSERT_TRUE(renderer);
    renderer->setUploadBudget(-1);
    // 8192 texels in a row, red rising from 0 to 255 from left to right.
    const int wide = 8192;
    std::vector<uint8_t> rgba(size_t(wide) * 4);
    for (int x = 0; x < wide; ++x) {
        rgba[size_t(x) * 4] = uint8_t(x * 255 / (wide - 1));
        rgba[size_t(x) * 4 + 3] = 255;
    }
    Texture* texture = Texture::createFromPixels(wide, 1, std::move(rgba));
    const std::vector<Vertex> square = turnedSquare({200, 200}, 300, 10);
    static const int indices[6] = {0, 1, 2, 0, 2, 3};
    renderer->beginFrame();
    renderer->drawTriangles(texture, square.data(), 4, indices, 6, BlendMode::Alpha);
    renderer->endFrame();

    // Along the square's own x axis, at a sixth, a half and five sixths.
    const float a = 10 * float(M_PI) / 180;
    for (float along : {-100.0f, 0.0f, 100.0f}) {
        SCOPED_TRACE(along);
        const int x = int(std::lround(200 + along * std::cos(a))), y = int(std::lround(200 + along * std::sin(a)));
        const std::vector<int> rgb = rgbAt(*renderer, x, y);
        EXPECT_NEAR(rgb[0], (along + 150) / 300 * 255, 4);
        EXPECT_EQ(rgb[1], 0);
        EXPECT_EQ(rgb[2], 0);
    }
    texture->rendererTexture.reset();  // before the renderer goes
}

// A picture cut down to its visible texels draws the very pixels the whole
// picture draws, whatever texel the cut falls on: SDL's software renderer
// reads texture coordinates back by truncation.
TEST_F(SdlRendererTest, APictureCutToItsVisibleTexelsDrawsTheSamePixels) {
    int w = 0, h = 0;
    // Visible from texel `margin` to `margin * 2` short of the far edges,
    // in a box or in an ellipse (drawn in several parts).
    bool ellipse = false;
    auto picture = [&](int margin) {
        std::vector<uint8_t> rgba(size_t(w) * h * 4);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                uint8_t* p = &rgba[(size_t(y) * w + x) * 4];
                const float cx = (margin + w - 2 * margin) / 2.0f, cy = (margin + h - 2 * margin) / 2.0f;
                const float rx = (w - 3 * margin) / 2.0f, ry = (h - 3 * margin) / 2.0f;
                const float dx = (x + 0.5f - cx) / rx, dy = (y + 0.5f - cy) / ry;
                const bool in = ellipse ? dx * dx + dy * dy <= 1
                                        : x >= margin && x < w - 2 * margin && y >= margin && y < h - 2 * margin;
                p[0] = uint8_t(x * 7 + y);
                p[1] = uint8_t(y * 5);
                p[2] = uint8_t(x ^ y);
                p[3] = in ? uint8_t(60 + (x + y) % 190) : 0;
            }
        return rgba;
    };
    // The renderer drops a picture's pixels once uploaded: each draw gets
    // its own texture.
    auto drawn = [&](int margin, const float xy[4][2], bool cut) {
        std::unique_ptr<SdlRenderer> renderer(SdlRenderer::createOffscreen(w + 40, h + 20));
        renderer->setUploadBudget(-1);
        Texture* texture = Texture::createFromPixels(w, h, picture(margin));
        static const float uv[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
        Vertex v[4];
        for (int i = 0; i < 4; ++i) v[i] = {xy[i][0], xy[i][1], 255, 255, 255, 255, uv[i][0], uv[i][1]};
        DrawList list;
        list.begin(renderer.get());
        renderer->beginFrame();
        list.drawPicture(texture, v, BlendMode::Alpha);
        const DrawList::Result result = list.submit(cut);
        renderer->endFrame();
        EXPECT_EQ(result.drawn, 1);
        SDL_Surface* s = renderer->surface();
        std::vector<uint8_t> out(size_t(s->pitch) * s->h);
        std::memcpy(out.data(), s->pixels, out.size());
        texture->rendererTexture.reset();
        return std::make_pair(out, result.overdraw);
    };
    struct Size {
        int w, h;
        std::vector<int> margins;
    };
    std::vector<int> every;
    for (int margin = 1; 3 * margin < 167; ++margin) every.push_back(margin);
    // Sizes whose texel fractions do not come out even; the large one is a
    // double-pack picture, whose parts SDL's software triangles could not
    // draw without cutting them.
    const Size sizes[] = {{251, 167, every}, {1201, 1601, {1, 7, 160}}};
    for (const Size& size : sizes) {
        w = size.w;
        h = size.h;
        const float upright[4][2] = {{20, 10}, {20.0f + w, 10}, {20.0f + w, 10.0f + h}, {20, 10.0f + h}};
        for (bool shape : {false, true}) {
            ellipse = shape;
            for (int margin : size.margins) {
                SCOPED_TRACE(margin);
                const auto cut = drawn(margin, upright, true), whole = drawn(margin, upright, false);
                EXPECT_TRUE(cut.first == whole.first) << w << "x" << h << (ellipse ? " ellipse" : " box");
                EXPECT_LT(cut.second, whole.second) << "fewer pixels drawn";
            }
        }
    }
}

// The offscreen surface blends a rectangle of one colour itself: the pixels
// are SDL's own, whatever the colour, opacity, clip or edge.
TEST_F(SdlRendererTest, AFilledRectangleBlendsToTheVeryPixelsSDLWouldDraw) {
    struct Case {
        const char* name;
        SDL_Color colour;
        float x0, y0, x1, y1;
        const SDL_Rect* clip;
    };
    const SDL_Rect clip{7, 5, 30, 21};
    const Case cases[] = {
        {"a fade's shade over the whole window", {0, 0, 0, 34}, 0, 0, 64, 48, nullptr},
        {"half-transparent colour", {200, 90, 17, 128}, 0, 0, 64, 48, nullptr},
        {"opaque colour", {250, 251, 252, 255}, 3, 4, 50, 40, nullptr},
        {"transparent colour", {250, 251, 252, 0}, 3, 4, 50, 40, nullptr},
        {"partly off the window", {10, 220, 130, 77}, -10, 30, 40, 90, nullptr},
        {"under a clip", {255, 255, 255, 201}, 0, 0, 64, 48, &clip},
        {"wholly outside the clip", {255, 0, 0, 201}, 40, 30, 60, 40, &clip},
    };
    const int w = 64, h = 48;
    for (const Case& c : cases) {
        std::unique_ptr<SdlRenderer> ours(SdlRenderer::createOffscreen(w, h));
        SDL_Surface* theirs = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
        SDL_Renderer* sdl = SDL_CreateSoftwareRenderer(theirs);
        ours->beginFrame();
        for (SDL_Surface* s : {ours->surface(), theirs})
            for (int i = 0; i < s->pitch * h; ++i) static_cast<uint8_t*>(s->pixels)[i] = uint8_t(i * 37 + i / 5);

        const float xy[4][2] = {{c.x0, c.y0}, {c.x1, c.y0}, {c.x1, c.y1}, {c.x0, c.y1}};
        Vertex v[4];
        SDL_Vertex sv[4];
        for (int i = 0; i < 4; ++i) {
            v[i] = {xy[i][0], xy[i][1], c.colour.r, c.colour.g, c.colour.b, c.colour.a, 0, 0};
            sv[i] = {{xy[i][0], xy[i][1]}, c.colour, {0, 0}};
        }
        static const int indices[6] = {0, 1, 2, 0, 2, 3};
        if (c.clip) {
            const Rect r(float(c.clip->x), float(c.clip->y), float(c.clip->w), float(c.clip->h));
            ours->setClip(&r);
            SDL_RenderSetClipRect(sdl, c.clip);
        }
        ours->drawTriangles(nullptr, v, 4, indices, 6, BlendMode::Alpha);
        ours->endFrame();
        SDL_SetRenderDrawBlendMode(sdl, SDL_BLENDMODE_BLEND);
        SDL_RenderGeometry(sdl, nullptr, sv, 4, indices, 6);
        SDL_RenderFlush(sdl);

        EXPECT_EQ(std::memcmp(ours->surface()->pixels, theirs->pixels, size_t(theirs->pitch) * h), 0) << c.name;
        SDL_DestroyRenderer(sdl);
        SDL_FreeSurface(theirs);
    }
}

// The band tests' picture: 64 by 64 of varied pixels (`step` apart, every
// byte odd where `odd`, so that no pixel is black), and the quad that draws it whole.
constexpr int kBandSide = 64;
std::vector<uint8_t> bandPixels(unsigned step, bool odd) {
    std::vector<uint8_t> rgba(size_t(kBandSide) * kBandSide * 4);
    for (size_t i = 0; i < rgba.size(); ++i) rgba[i] = uint8_t(i * step + i / 256) | (odd ? 1 : 0);
    return rgba;
}
const Vertex kBandQuad[4] = {{0, 0, 255, 255, 255, 255, 0, 0}, {64, 0, 255, 255, 255, 255, 1, 0},
                             {64, 64, 255, 255, 255, 255, 1, 1}, {0, 64, 255, 255, 255, 255, 0, 1}};
const int kBandIndices[6] = {0, 1, 2, 0, 2, 3};

}  // namespace

// A picture warmed ahead goes into the renderer a band of rows at a time
// within the frame's budget, is not drawn until every row is in, and then
// draws exactly as a picture uploaded at once.
TEST_F(SdlRendererTest, APictureWarmedInBandsIsDrawnOnlyWhenCompleteAndAsIfUploadedAtOnce) {
    const int side = kBandSide;
    const std::vector<uint8_t> rgba = bandPixels(7, false);
    Texture* warmed = Texture::createFromPixels(side, side, rgba);
    Texture* atOnce = Texture::createFromPixels(side, side, rgba);
    const Vertex* quad = kBandQuad;
    const int* indices = kBandIndices;

    std::unique_ptr<SdlRenderer> bands(SdlRenderer::createOffscreen(side, side));
    ASSERT_TRUE(bands);
    bands->setUploadBudget(1e-9);  // spent by the least band: one band a frame
    int frames = 0;
    for (; frames < 10; ++frames) {
        bands->beginFrame();
        bands->warm(warmed);
        const bool drawable = bands->prepare(warmed);
        bands->endFrame();
        if (drawable) break;
        EXPECT_FALSE(warmed->pixels().empty()) << "decoded pixels are kept until every row is in";
    }
    EXPECT_EQ(frames, 3) << "16 rows a frame: the last band goes in the fourth frame";
    EXPECT_TRUE(warmed->pixels().empty());

    std::unique_ptr<SdlRenderer> whole(SdlRenderer::createOffscreen(side, side));
    ASSERT_TRUE(whole);
    whole->setUploadBudget(-1);
    for (SdlRenderer* r : {bands.get(), whole.get()}) {
        r->beginFrame();
        r->drawTriangles(r == bands.get() ? warmed : atOnce, quad, 4, indices, 6, BlendMode::Alpha);
        r->endFrame();
    }
    EXPECT_EQ(std::memcmp(bands->surface()->pixels, whole->surface()->pixels, size_t(side) * side * 4), 0);
}

// With spread uploads (the browser's) a picture drawn before it is uploaded
// is left out of that frame and goes up a band a frame; every frame carries
// on with it whether it is drawn or not, it then draws as a picture uploaded
// at once, and one that nothing else holds any more is let go half-way.
TEST_F(SdlRendererTest, WithSpreadUploadsAPictureFirstDrawnGoesUpOverFramesAndThenDrawsAsIfUploadedAtOnce) {
    const int side = kBandSide;
    const std::vector<uint8_t> rgba = bandPixels(5, true);
    Texture* spread = Texture::createFromPixels(side, side, rgba);
    Texture* atOnce = Texture::createFromPixels(side, side, rgba);
    const Vertex* quad = kBandQuad;
    const int* indices = kBandIndices;
    auto black = [&](SdlRenderer& r) {
        const auto* p = static_cast<const uint8_t*>(r.surface()->pixels);
        for (size_t i = 0; i < size_t(side) * side * 4; i += 4)
            if (p[i] || p[i + 1] || p[i + 2]) return false;
        return true;
    };

    std::unique_ptr<SdlRenderer> bands(SdlRenderer::createOffscreen(side, side));
    ASSERT_TRUE(bands);
    bands->setUploadBudget(1e-9);  // spent by the least band: one band a frame
    bands->setSpreadUploads(true);
    bands->beginFrame();
    bands->drawTriangles(spread, quad, 4, indices, 6, BlendMode::Alpha);
    bands->endFrame();
    EXPECT_TRUE(black(*bands)) << "not drawn before its last band is in";
    EXPECT_EQ(bands->partialUploads(), 1u);
    int frames = 1;
    for (; frames < 10 && bands->partialUploads() > 0; ++frames) {
        bands->beginFrame();  // not drawn: the bands go on all the same
        bands->endFrame();
    }
    EXPECT_EQ(frames, 4) << "16 rows a frame";
    EXPECT_TRUE(spread->pixels().empty());

    std::unique_ptr<SdlRenderer> whole(SdlRenderer::createOffscreen(side, side));
    ASSERT_TRUE(whole);
    whole->setUploadBudget(-1);
    whole->setSpreadUploads(true);  // no budget: nothing to spread
    for (SdlRenderer* r : {bands.get(), whole.get()}) {
        r->beginFrame();
        r->drawTriangles(r == bands.get() ? spread : atOnce, quad, 4, indices, 6, BlendMode::Alpha);
        r->endFrame();
        EXPECT_EQ(r->partialUploads(), 0u);
    }
    EXPECT_FALSE(black(*bands));
    EXPECT_EQ(std::memcmp(bands->surface()->pixels, whole->surface()->pixels, size_t(side) * side * 4), 0);

    // Half-way up when its last holder lets go: the renderer lets go too.
    Texture* dropped = Texture::createFromPixels(side, side, rgba);
    bands->beginFrame();
    bands->drawTriangles(dropped, quad, 4, indices, 6, BlendMode::Alpha);
    bands->endFrame();
    EXPECT_EQ(bands->partialUploads(), 1u);
    ReleasePool::drain();
    bands->beginFrame();
    bands->endFrame();
    EXPECT_EQ(bands->partialUploads(), 0u);
}

// Between frames (a browser's idle time) the bands of a picture drawn
// before it went up carry on, within the time given and a frame's budget;
// none go up with no time. The next frame draws it as if uploaded at once.
TEST_F(SdlRendererTest, WithSpreadUploadsBandsAlsoGoUpBetweenFrames) {
    const int side = kBandSide;
    const std::vector<uint8_t> rgba = bandPixels(3, true);
    Texture* spread = Texture::createFromPixels(side, side, rgba);
    Texture* atOnce = Texture::createFromPixels(side, side, rgba);
    const Vertex* quad = kBandQuad;
    const int* indices = kBandIndices;
    std::unique_ptr<SdlRenderer> bands(SdlRenderer::createOffscreen(side, side));
    std::unique_ptr<SdlRenderer> whole(SdlRenderer::createOffscreen(side, side));
    ASSERT_TRUE(bands && whole);
    EXPECT_FALSE(bands->uploadBetweenFrames(1.0)) << "nothing under way";
    bands->setUploadBudget(1e-9);  // spent by the least band: one band a call
    bands->setSpreadUploads(true);
    bands->beginFrame();
    bands->drawTriangles(spread, quad, 4, indices, 6, BlendMode::Alpha);  // the first band
    bands->endFrame();
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(bands->uploadBetweenFrames(0)) << "no time, no band";
    int calls = 0;
    while (calls < 10 && bands->uploadBetweenFrames(1.0)) ++calls;
    EXPECT_EQ(calls, 2) << "16 rows a call: the last of the four bands in the third";
    EXPECT_EQ(bands->partialUploads(), 0u);
    EXPECT_TRUE(spread->pixels().empty());

    whole->setUploadBudget(-1);
    for (SdlRenderer* r : {bands.get(), whole.get()}) {
        r->beginFrame();
        r->drawTriangles(r == bands.get() ? spread : atOnce, quad, 4, indices, 6, BlendMode::Alpha);
        r->endFrame();
    }
    EXPECT_EQ(std::memcmp(bands->surface()->pixels, whole->surface()->pixels, size_t(side) * side * 4), 0);
}

// A frame that took long to update and draw leaves warming nothing; the
// next frame's warming has its whole budget again.
TEST_F(SdlRendererTest, WarmingCappedToNothingUploadsNothingUntilTheNextFrame) {
    std::unique_ptr<SdlRenderer> renderer(SdlRenderer::createOffscreen(64, 64));
    ASSERT_TRUE(renderer);
    Texture* picture = Texture::createFromPixels(64, 64, std::vector<uint8_t>(64 * 64 * 4, 255));
    renderer->beginFrame();
    renderer->capWarming(0);
    renderer->warm(picture);
    renderer->endFrame();
    EXPECT_FALSE(picture->rendererTexture);
    renderer->beginFrame();
    renderer->warm(picture);
    renderer->endFrame();
    EXPECT_TRUE(picture->rendererTexture);
    EXPECT_TRUE(picture->pixels().empty()) << "all of it went up";
    picture->rendererTexture.reset();  // before the renderer goes
}
