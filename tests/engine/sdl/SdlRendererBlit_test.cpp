// Our software triangles against SDL's own, byte for byte.
#include "sdl/SdlRendererBlit.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "EngineFixture.h"
#include "core/Texture.h"
#include "sdl/RowBands.h"
#include "sdl/SdlRenderer.h"

using namespace eng;

namespace {

// A picture of odd size whose texels differ from their neighbours and
// whose alpha runs through every kind: clear, opaque and in between.
std::vector<uint8_t> pattern(int w, int h, int seed) {
    // Rows are packed with no padding, so a caller can give w * 4 as the pitch.
    std::vector<uint8_t> rgba(size_t(w) * h * 4);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            uint8_t* p = &rgba[(size_t(y) * w + x) * 4];
            p[0] = uint8_t(x * 37 + y * 11 + seed);
            p[1] = uint8_t(y * 53 + x * 3);
            p[2] = uint8_t((x ^ y) * 29 + seed * 7);
            // k runs from 0 to 9: 0 and 1 make a clear texel, 2 to 4 an opaque one, and the rest
            // take a value from the position. With seed 0, texel (0, 0) has k = 0 and is clear,
            // while (1, 0) has k = 7 and gets alpha 19 + 1 = 20.
            const int k = (x * 7 + y * 13 + seed) % 10;
            p[3] = k < 2 ? 0 : k < 5 ? 255 : uint8_t(x * 19 + y * 23 + 1);
        }
    return rgba;
}

// A target's starting pixels: a pattern too, not one flat colour.
void prefill(SDL_Surface* s) {
    // Fills whole rows by pitch, padding included, because sameAs() compares that many bytes. The
    // i / 5 term keeps the pattern from repeating every 256 bytes.
    for (int i = 0; i < s->pitch * s->h; ++i) static_cast<uint8_t*>(s->pixels)[i] = uint8_t(i * 37 + i / 5);
}

// A rectangle of texels (u0, v0) to (u1, v1) on a quad turned by `degrees`
// about `centre`, `w` by `h` pixels: corners top left, top right, bottom
// right, bottom left of the picture.
std::vector<Vertex> quad(float cx, float cy, float w, float h, float degrees, SDL_Color c, float u0 = 0, float v0 = 0,
                         float u1 = 1, float v1 = 1) {
    // A positive angle turns clockwise on a surface whose y runs down: at 90 degrees the top left
    // corner moves to (cx + h / 2, cy - w / 2), the top right.
    const float a = degrees * float(M_PI) / 180, cs = std::cos(a), sn = std::sin(a);
    const float corners[4][2] = {{-0.5f, -0.5f}, {0.5f, -0.5f}, {0.5f, 0.5f}, {-0.5f, 0.5f}};
    const float uv[4][2] = {{u0, v0}, {u1, v0}, {u1, v1}, {u0, v1}};
    std::vector<Vertex> out(4);
    for (int i = 0; i < 4; ++i) {
        const float x = corners[i][0] * w, y = corners[i][1] * h;
        // The corner is scaled before it is turned, so the quad keeps its right angles. The fields
        // come in the order position, colour, texel coordinates, which SdlTarget::draw() relies on
        // when it hands the same memory to SDL.
        out[i] = {cx + x * cs - y * sn, cy + x * sn + y * cs, c.r, c.g, c.b, c.a, uv[i][0], uv[i][1]};
    }
    return out;
}

SDL_BlendMode sdlBlend(BlendMode b) {
    return b == BlendMode::Alpha ? SDL_BLENDMODE_BLEND : b == BlendMode::Additive ? SDL_BLENDMODE_ADD
                                                                                   : SDL_BLENDMODE_NONE;
}

// SDL's software renderer on its own surface, with a static texture.
struct SdlTarget {
    // The three handles belong to this struct, which frees them in its destructor, so it is meant
    // to be built in place and not copied.
    SDL_Surface* surface;
    SDL_Renderer* renderer;
    SDL_Texture* texture;
    SdlTarget(int w, int h, const std::vector<uint8_t>& texels, int tw, int th) {
        surface = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
        renderer = SDL_CreateSoftwareRenderer(surface);
        texture = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, tw, th);
        SDL_UpdateTexture(texture, nullptr, texels.data(), tw * 4);
        SDL_SetTextureScaleMode(texture, SDL_ScaleModeLinear);  // as the renderer's pictures
        prefill(surface);
    }
    ~SdlTarget() {
        // The reverse of the order they were made in: the texture belongs to the renderer, and the
        // renderer draws into the surface, so the surface goes last.
        SDL_DestroyTexture(texture);
        SDL_DestroyRenderer(renderer);
        SDL_FreeSurface(surface);
    }
    void draw(const std::vector<Vertex>& v, const std::vector<int>& indices, BlendMode blend, const SDL_Rect* clip) {
        SDL_SetTextureBlendMode(texture, sdlBlend(blend));
        // A null clip turns clipping off, so a rectangle from an earlier draw does not linger.
        SDL_RenderSetClipRect(renderer, clip);
        // Reads our vertices as SDL's own, which works as long as Vertex has the layout of
        // SDL_Vertex: two floats, four colour bytes, two floats. A field added to or moved in
        // Vertex breaks this without a compile error.
        SDL_RenderGeometry(renderer, texture, reinterpret_cast<const SDL_Vertex*>(v.data()), int(v.size()),
                           indices.data(), int(indices.size()));
        // SDL queues draw commands; without the flush the pixels might not be in the surface yet
        // when they are compared.
        SDL_RenderFlush(renderer);
    }
    bool sameAs(const SDL_Surface* other) const {
        // Compares raw rows, so the other surface must have the same size, format and pitch. The
        // tests make both at one W by H in 32-bit RGBA.
        return std::memcmp(surface->pixels, other->pixels, size_t(surface->pitch) * surface->h) == 0;
    }
};

// The alphas matter as much as the tints: 255, 128, 1, 0 and 201 cover no fade, half, almost
// nothing, nothing at all and an odd value where rounding shows.
const SDL_Color kColours[] = {{255, 255, 255, 255}, {255, 255, 255, 128}, {200, 100, 50, 255},
                              {10, 20, 230, 1},     {255, 255, 255, 0},   {90, 255, 255, 201}};
const BlendMode kBlends[] = {BlendMode::Alpha, BlendMode::Additive, BlendMode::Opaque};

// Every triangle of a table of turned, scaled, tinted, faded, clipped and
// mirrored quads, in each blend mode, draws SDL's very pixels.
TEST(SdlRendererBlitTest, ATurnedTriangleDrawsTheVeryPixelsSDLDraws) {
    const int W = 97, H = 83;  // odd sizes
    struct Texels {
        int w, h;
    };
    const Texels sizes[] = {{37, 23}, {1, 1}, {64, 9}};
    const float angles[] = {0.5f, 3, -3, 10, 45, 97, 193, 271, 359.9f};
    const float scales[] = {0.6f, 1, 1.7f, 3.1f};
    struct Place {
        const char* name;
        float cx, cy;
    };
    const Place places[] = {{"inside", 48.3f, 41.7f}, {"off the top left", 6.5f, 3.25f}, {"off the bottom right", 90, 80}};
    const SDL_Rect clip{13, 9, 51, 40}, outside{90, 0, 5, 5};
    const SDL_Rect* clips[] = {nullptr, &clip, &outside};
    struct TexelRange {
        float u0, v0, u1, v1;
    };
    // The third range swaps the u ends and so mirrors left to right; the fourth swaps the v ends
    // and mirrors top to bottom.
    const TexelRange uvs[] = {{0, 0, 1, 1}, {0.25f, 0.1f, 0.8f, 0.95f}, {1, 0, 0, 1}, {0, 1, 1, 0}};

    int drawn = 0, n = 0;
    for (const Texels& size : sizes) {
        const std::vector<uint8_t> texels = pattern(size.w, size.h, size.w);
        for (float angle : angles)
            for (float scale : scales)
                for (BlendMode blend : kBlends)
                    for (const SDL_Color& colour : kColours) {
                        ++n;
                        // The counter picks place, clip and texel range like digits of a number,
                        // so any 36 quads in a row go through all 3 x 3 x 4 combinations without
                        // three more loops. With n = 10 that is the second place, no clip and the
                        // second texel range.
                        const Place& place = places[n % 3];
                        const SDL_Rect* c = clips[(n / 3) % 3];
                        const TexelRange& uv = uvs[(n / 9) % 4];
                        const float side = 30 * scale;
                        const std::vector<Vertex> v = quad(place.cx, place.cy, side, side * 0.7f, angle, colour,
                                                           uv.u0, uv.v0, uv.u1, uv.v1);
                        // Both targets are made anew for a quad, so a mismatch belongs to the one
                        // combination printed and does not carry over.
                        SdlTarget theirs(W, H, texels, size.w, size.h);
                        SDL_Surface* ours = SDL_CreateRGBSurfaceWithFormat(0, W, H, 32, SDL_PIXELFORMAT_RGBA32);
                        prefill(ours);
                        // RgbaPixels describes source and target alike and so has a writable
                        // pointer, hence the cast. The pitch is the packed row of pattern().
                        const RgbaPixels src{const_cast<uint8_t*>(texels.data()), size.w, size.h, size.w * 4};
                        const RgbaPixels dst{static_cast<uint8_t*>(ours->pixels), W, H, ours->pitch};
                        // Position and size, not two corners: the clip {13, 9, 51, 40} is passed
                        // as it stands, and no clip becomes {0, 0, 97, 83}.
                        const int bounds[4] = {c ? c->x : 0, c ? c->y : 0, c ? c->w : W, c ? c->h : H};
                        // The two triangles one at a time, so SDL never copies them as a rectangle.
                        for (const std::vector<int>& t : {std::vector<int>{0, 1, 2}, std::vector<int>{0, 2, 3}}) {
                            // Ours and SDL's draw the same triangle in the same turn, so where the
                            // two meet along the diagonal the blending happens in one order on
                            // both sides.
                            const bool done = blitTriangle(src, dst, bounds, v[size_t(t[0])], v[size_t(t[1])],
                                                           v[size_t(t[2])], blend);
                            EXPECT_TRUE(done);
                            drawn += done;
                            theirs.draw(v, t, blend, c);
                        }
                        EXPECT_TRUE(theirs.sameAs(ours))
                            << size.w << "x" << size.h << " at " << angle << " degrees, scale " << scale << ", blend "
                            << int(blend) << ", colour " << int(colour.r) << "," << int(colour.g) << ","
                            << int(colour.b) << "," << int(colour.a) << ", " << place.name << ", clip "
                            << (c ? c->x : -1) << ", uv " << uv.u0 << "," << uv.v0;
                        SDL_FreeSurface(ours);
                    }
    }
    // The loops make 3 x 9 x 4 x 3 x 6 = 1944 quads, or 3888 triangles. The bound catches tables
    // cut down until the test proves little.
    EXPECT_GT(drawn, 2000);
}

// What SDL draws differently from a triangle of one colour is left to it.
TEST(SdlRendererBlitTest, TrianglesOfSeveralColoursOrBeyondSDLsArithmeticAreLeftToSDL) {
    const std::vector<uint8_t> texels = pattern(8, 8, 1);
    const RgbaPixels src{const_cast<uint8_t*>(texels.data()), 8, 8, 32};
    // One known value throughout, so the last check can tell that a refusal came before the first
    // pixel. A triangle half drawn here and then drawn by SDL would be blended twice in places.
    std::vector<uint8_t> target(64 * 64 * 4, 7);
    const RgbaPixels dst{target.data(), 64, 64, 256};
    const int whole[4] = {0, 0, 64, 64};
    std::vector<Vertex> v = quad(30, 30, 40, 40, 20, {255, 255, 255, 255});
    // One corner's green goes from 255 to 10, which is enough to need a colour of its own at each
    // pixel.
    v[1].g = 10;
    EXPECT_FALSE(blitTriangle(src, dst, whole, v[0], v[1], v[2], BlendMode::Alpha)) << "colours interpolated";
    std::vector<Vertex> far = quad(30, 30, 40, 40, 20, {255, 255, 255, 255});
    // An int ends at 2147483647, so this corner cannot be turned into one.
    far[2].x = 3e9f;
    EXPECT_FALSE(blitTriangle(src, dst, whole, far[0], far[1], far[2], BlendMode::Alpha)) << "beyond int";
    // The corners fit an int by themselves, but 60000 x 60000 is 3600000000, more than a signed
    // 32-bit product can hold.
    std::vector<Vertex> huge = quad(0, 0, 60000, 60000, 20, {255, 255, 255, 255});
    EXPECT_FALSE(blitTriangle(src, dst, whole, huge[0], huge[1], huge[2], BlendMode::Alpha)) << "beyond 32 bits";
    EXPECT_TRUE(std::all_of(target.begin(), target.end(), [](uint8_t b) { return b == 7; })) << "nothing drawn";
}

class SdlRendererTrianglesTest : public EngineFixture {};

// A batch of particles, some turned and some upright, some overlapping and
// some tinted, through the renderer: the same pixels as SDL draws, in order.
TEST_F(SdlRendererTrianglesTest, ABatchOfTurnedAndUprightQuadsDrawsAsSDLDrawsIt) {
    const int W = 120, H = 90, side = 17;
    const std::vector<uint8_t> texels = pattern(side, side, 3);
    for (BlendMode blend : kBlends) {
        std::vector<Vertex> v;
        std::vector<int> indices;
        for (int q = 0; q < 24; ++q) {
            // Every fourth quad stays upright. For the others the quarter degree keeps the angle
            // off whole degrees: q = 10 gives 370 % 360 + 0.25 = 10.25.
            const float angle = q % 4 == 0 ? 0 : float(q * 37 % 360) + 0.25f;
            const std::vector<Vertex> one =
                quad(10.0f + float(q * 13 % 100), 8.0f + float(q * 29 % 80), side * (0.5f + float(q % 5) * 0.4f),
                     side * (0.5f + float(q % 3) * 0.6f), angle, kColours[q % 6]);
            const int base = int(v.size());
            v.insert(v.end(), one.begin(), one.end());
            // Indices count from the start of the whole batch, so a quad's six are moved up by the
            // vertices already there: the second quad uses 4 to 7.
            for (int i : {0, 1, 2, 0, 2, 3}) indices.push_back(base + i);
        }
        std::unique_ptr<SdlRenderer> ours(SdlRenderer::createOffscreen(W, H));
        ASSERT_TRUE(ours);
        ours->setUploadBudget(-1);
        Texture* texture = Texture::createFromPixels(side, side, texels);
        ours->beginFrame();
        SDL_RenderFlush(ours->sdl());  // the frame's clear, before the pattern
        // The clear has to be carried out by now. Still in SDL's queue, it would run after this
        // direct write and wipe the pattern, and blending would be compared on a different ground
        // from SdlTarget's.
        prefill(ours->surface());
        ours->drawTriangles(texture, v.data(), int(v.size()), indices.data(), int(indices.size()), blend);
        ours->endFrame();
        SdlTarget theirs(W, H, texels, side, side);
        // The whole batch goes in one call, so overlapping quads are blended in the order of the
        // indices, as ours must be.
        theirs.draw(v, indices, blend, nullptr);
        EXPECT_TRUE(theirs.sameAs(ours->surface())) << "blend " << int(blend);
        // The renderer is destroyed at the end of this round, and its texture has to be let go
        // before that.
        texture->rendererTexture.reset();
    }
}

// An upright picture copied through the renderer, grown, shrunk or at its
// own size, tinted, faded and added, inside the window, across each of its
// edges, under clips that hold it or cut it, from part of its texels or one
// texel wide: SDL's own copy, byte for byte.
TEST_F(SdlRendererTrianglesTest, AnUprightPictureCopiedAtAnySizeDrawsAsSDLCopiesIt) {
    const int W = 101, H = 77;
    struct Texels {
        int w, h;
    };
    const Texels sizes[] = {{37, 23}, {1, 9}, {64, 64}};
    struct Place {
        const char* name;
        float x, y, w, h;  // no width: at its own size
    };
    const Place places[] = {
        {"grown inside", 10.25f, 7.5f, 61.7f, 40.2f},     {"shrunk inside", 30, 20, 19.5f, 11.9f},
        {"across the left and top", -13.5f, -6.25f, 52, 44}, {"across the right", 70.5f, 10, 45, 30},
        {"across the bottom", 20, 60.75f, 33, 30},        {"wider than the window", -20, 5, 150, 60},
        {"one row high", 12, 30, 70, 1.5f},               {"at its own size", 10.5f, 9, 0, 0},
        {"at its own size across the left and top", -9, -4.5f, 0, 0},
        {"at its own size across the bottom right", 80, 70, 0, 0},
    };
    const SDL_Rect holds{0, 0, 90, 70}, cuts{15, 12, 40, 30};
    const SDL_Rect* clips[] = {nullptr, &holds, &cuts};
    struct TexelRange {
        float u0, v0, u1, v1;
    };
    const TexelRange uvs[] = {{0, 0, 1, 1}, {0.2f, 0.1f, 0.9f, 0.75f}};
    int n = 0;
    for (const Texels& size : sizes) {
        const std::vector<uint8_t> texels = pattern(size.w, size.h, size.h);
        for (const Place& place : places)
            for (BlendMode blend : kBlends)
                for (const SDL_Color& colour : kColours) {
                    ++n;
                    const SDL_Rect* clip = clips[n % 3];
                    // The counter chooses clip and texel range together, so six draws in a row
                    // meet all six pairs of them.
                    const TexelRange& uv = uvs[(n / 3) % 2];
                    // Its own size: the texels SDL takes the corners' coordinates to name.
                    const float w = place.w > 0 ? place.w
                                                : float(int(uv.u1 * float(size.w) - float(int(uv.u0 * float(size.w)))));
                    // Follows the cutting to whole texels: 23 texels from 0.1 to 0.75 start at
                    // 2.3, cut to 2, and 17.25 - 2 = 15.25 is cut to 15 rows. A size one off would
                    // be a stretch, and the row would no longer test a copy at its own size.
                    const float h = place.h > 0 ? place.h
                                                : float(int(uv.v1 * float(size.h) - float(int(uv.v0 * float(size.h)))));
                    const float xy[4][2] = {
                        {place.x, place.y}, {place.x + w, place.y}, {place.x + w, place.y + h}, {place.x, place.y + h}};
                    const float st[4][2] = {{uv.u0, uv.v0}, {uv.u1, uv.v0}, {uv.u1, uv.v1}, {uv.u0, uv.v1}};
                    std::vector<Vertex> v(4);
                    for (int i = 0; i < 4; ++i)
                        v[size_t(i)] = {xy[i][0], xy[i][1], colour.r, colour.g, colour.b, colour.a, st[i][0], st[i][1]};
                    // Both triangles go in one call here, unlike in the test of turned triangles,
                    // so that SDL can see a rectangle and copy it as one.
                    const std::vector<int> indices = {0, 1, 2, 0, 2, 3};

                    std::unique_ptr<SdlRenderer> ours(SdlRenderer::createOffscreen(W, H));
                    ASSERT_TRUE(ours);
                    ours->setUploadBudget(-1);
                    Texture* texture = Texture::createFromPixels(size.w, size.h, texels);
                    ours->beginFrame();
                    SDL_RenderFlush(ours->sdl());
                    prefill(ours->surface());
                    if (clip) {
                        // The renderer takes its clip as floats and SDL as whole numbers. The
                        // values are whole, so both cut at the same pixels.
                        const Rect r(float(clip->x), float(clip->y), float(clip->w), float(clip->h));
                        ours->setClip(&r);
                    }
                    ours->drawTriangles(texture, v.data(), 4, indices.data(), 6, blend);
                    ours->endFrame();
                    SdlTarget theirs(W, H, texels, size.w, size.h);
                    theirs.draw(v, indices, blend, clip);
                    EXPECT_TRUE(theirs.sameAs(ours->surface()))
                        << size.w << "x" << size.h << " " << place.name << ", blend " << int(blend) << ", colour "
                        << int(colour.r) << "," << int(colour.g) << "," << int(colour.b) << "," << int(colour.a)
                        << ", clip " << (clip ? clip->w : -1) << ", uv " << uv.u0;
                    texture->rendererTexture.reset();
                }
    }
}

}  // namespace

namespace {

// Large enough that the renderer draws it in bands on its helper threads.
class SdlRendererBandsTest : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        // A fixed number of helpers, so that the bands do not depend on the machine the test runs
        // on.
        bands::setHelpers(3);
    }
    void TearDown() override {
        // The number is shared by the whole process and would otherwise stay at 3 for the tests
        // that follow.
        bands::setHelpers(-1);
        EngineFixture::TearDown();
    }
};

// Copies of a few screens' worth of pixels, stretched, at their own size,
// blended, tinted and added, and a fade's shade over the whole window: the
// same bytes as SDL draws, whatever thread drew which rows.
TEST_F(SdlRendererBandsTest, LargeCopiesDrawnInBandsAreSDLsOwnPixels) {
    const int W = 1024, H = 768, tw = 701, th = 457;
    // 600 x 457 is 274200 pixels, just under the squeezed copy's 600.5 x 457. Below the minimum
    // the calling thread draws alone, and the test would pass without a band being drawn.
    ASSERT_GT(600L * th, bands::kMinPixels);  // the least of the copies below
    const std::vector<uint8_t> texels = pattern(tw, th, 5);
    struct Copy {
        const char* name;
        float x, y, w, h;
    };
    const Copy copies[] = {
        {"grown across the window", -10.5f, 3.25f, 1045.3f, 755.6f},
        {"shrunk", 20, 30, 680.5f, 420},
        {"at its own size", 100, 50, float(tw), float(th)},
        {"squeezed across only, as a flip does", 150, 20, 600.5f, float(th)},
    };
    const SDL_Color colours[] = {{255, 255, 255, 255}, {200, 100, 50, 180}};
    for (const Copy& c : copies)
        for (BlendMode blend : kBlends)
            for (const SDL_Color& colour : colours) {
                const float xy[4][2] = {{c.x, c.y}, {c.x + c.w, c.y}, {c.x + c.w, c.y + c.h}, {c.x, c.y + c.h}};
                const float st[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
                std::vector<Vertex> v(4);
                for (int i = 0; i < 4; ++i)
                    v[size_t(i)] = {xy[i][0], xy[i][1], colour.r, colour.g, colour.b, colour.a, st[i][0], st[i][1]};
                const std::vector<int> indices = {0, 1, 2, 0, 2, 3};
                // Centred on the window at its full size and not turned, so its corners fall on
                // the window's own. Alpha 97 leaves the copy below visible, and an error there
                // still shows in the comparison.
                std::vector<Vertex> shade = quad(W / 2.0f, H / 2.0f, W, H, 0, {30, 0, 60, 97});

                std::unique_ptr<SdlRenderer> ours(SdlRenderer::createOffscreen(W, H));
                ASSERT_TRUE(ours);
                ours->setUploadBudget(-1);
                Texture* texture = Texture::createFromPixels(tw, th, texels);
                ours->beginFrame();
                SDL_RenderFlush(ours->sdl());
                prefill(ours->surface());
                ours->drawTriangles(texture, v.data(), 4, indices.data(), 6, blend);
                // No texture: the shade is the vertices' colour alone. It is drawn over the copy,
                // so the copy's rows have to be finished before the shade's are blended onto them.
                ours->drawTriangles(nullptr, shade.data(), 4, indices.data(), 6, BlendMode::Alpha);
                ours->endFrame();

                SdlTarget theirs(W, H, texels, tw, th);
                theirs.draw(v, indices, blend, nullptr);
                // Without a texture SDL takes the blend mode from the renderer's draw state, which
                // SdlTarget::draw() does not set. That function also passes its texture along, so
                // the shade is drawn here directly.
                SDL_SetRenderDrawBlendMode(theirs.renderer, SDL_BLENDMODE_BLEND);
                SDL_RenderGeometry(theirs.renderer, nullptr, reinterpret_cast<const SDL_Vertex*>(shade.data()), 4,
                                   indices.data(), 6);
                SDL_RenderFlush(theirs.renderer);
                EXPECT_TRUE(theirs.sameAs(ours->surface()))
                    << c.name << ", blend " << int(blend) << ", colour alpha " << int(colour.a);
                texture->rendererTexture.reset();
            }
}

TEST(RowBands, EveryRowIsDrawnOnceWhateverTheHelpersAndTheSize) {
    struct Case {
        int helpers, begin, end;
        long pixelsPerRow;
    };
    const Case cases[] = {
        {3, 0, 2048, 1536}, {3, 5, 7, 1 << 20}, {3, 10, 11, 1 << 20}, {2, 0, 1000, 100},
        {3, 0, 100, 10},  // too small: the calling thread alone
        {0, 0, 2048, 1536}, {3, 4, 4, 1536},
    };
    for (const Case& c : cases) {
        bands::setHelpers(c.helpers);
        // One counter for each row from 0 up to the end, so rows before the range are checked as
        // well: for 5 to 7, counters 0 to 4 must stay 0 while 5 and 6 become 1. They are atomic
        // because bands on different threads may count at once. The minimum of 1 keeps the vector
        // from being empty.
        std::vector<std::atomic<int>> drawn(size_t(std::max(c.end, 1)));
        std::atomic<int> calls{0};
        // The counters are read straight after this, so forRows() must not return until its last
        // band is done. The end of a band is not part of it, as with the whole range.
        bands::forRows(c.begin, c.end, c.pixelsPerRow, [&](int first, int end) {
            ++calls;
            for (int y = first; y < end; ++y) ++drawn[size_t(y)];
        });
        for (int y = 0; y < int(drawn.size()); ++y)
            EXPECT_EQ(drawn[size_t(y)].load(), y >= c.begin && y < c.end ? 1 : 0)
                << "row " << y << " of " << c.begin << ".." << c.end << " with " << c.helpers << " helpers";
        // Works out by the same limit whether a case is to be split: 100 rows of 10 pixels make
        // 1000, far too few. The cast to long comes before the product.
        const bool alone = c.helpers == 0 || long(c.end - c.begin) * c.pixelsPerRow < bands::kMinPixels;
        // An empty range, such as 4 to 4, is left out: its counters must stay 0, but how often the
        // function is called for it is not laid down.
        if (c.end > c.begin && alone) {
            EXPECT_EQ(calls.load(), 1) << c.begin << ".." << c.end;
        }
        // A range of fewer than 16 rows may be large in pixels and still give little to share out,
        // so for 5 to 7 and 10 to 11 the number of calls is left open.
        if (c.end - c.begin >= 16 && !alone) {
            EXPECT_GT(calls.load(), 1) << c.begin << ".." << c.end;
        }
    }
    bands::setHelpers(-1);
}

}  // namespace
