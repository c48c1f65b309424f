#include "SdlRenderer.h"

#include <spng.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

#include "core/Texture.h"
#include "core/TextureCache.h"
#include "platform/Files.h"
#include "sdl/RowBands.h"
#include "sdl/ScaleCache.h"
#include "sdl/SdlMemory.h"
#include "sdl/SdlRendererBlit.h"

namespace eng {

namespace {

// Pictures from this size on (a screen of the double pack) are made in
// memory touched ahead.
constexpr double kPreparedFrom = 4 << 20;

// SDL's software triangles multiply a triangle's doubled area, in half
// pixels, by a texel coordinate in 32 bits: a large turned triangle of a wide
// texture (a screen-wide turned picture on a 4K screen) wraps around and
// reads far outside its texture. Such triangles are cut in four until the
// product fits, and the pieces off the screen are dropped. Axis-aligned
// quads are blitted by SDL, which does not overflow, and go as they are.
struct SoftwareTriangles {
    double pixelArea;  // output pixels in one logical pixel
    int texelSide;     // the texture's longer side
    float width, height;  // logical output size

    static constexpr double kLimit = double(1 << 30);  // half of int's range, for margin
    static constexpr int kMaxCuts = 12;

    bool fits(const Vertex& a, const Vertex& b, const Vertex& c) const {
        const double cross = std::fabs(double(b.x - a.x) * (c.y - a.y) - double(b.y - a.y) * (c.x - a.x));
        return 4 * cross * pixelArea * texelSide < kLimit;
    }
    bool offScreen(const Vertex& a, const Vertex& b, const Vertex& c) const {
        return std::max({a.x, b.x, c.x}) < 0 || std::min({a.x, b.x, c.x}) > width ||
               std::max({a.y, b.y, c.y}) < 0 || std::min({a.y, b.y, c.y}) > height;
    }
    static Vertex midpoint(const Vertex& a, const Vertex& b) {
        Vertex m;
        m.x = (a.x + b.x) / 2;
        m.y = (a.y + b.y) / 2;
        m.u = (a.u + b.u) / 2;
        m.v = (a.v + b.v) / 2;
        m.r = uint8_t((a.r + b.r + 1) / 2);
        m.g = uint8_t((a.g + b.g + 1) / 2);
        m.b = uint8_t((a.b + b.b + 1) / 2);
        m.a = uint8_t((a.a + b.a + 1) / 2);
        return m;
    }
    void cut(const Vertex& a, const Vertex& b, const Vertex& c, int cuts, std::vector<Vertex>& out) const {
        if (offScreen(a, b, c)) return;
        if (cuts == 0 || fits(a, b, c)) {
            out.insert(out.end(), {a, b, c});
            return;
        }
        const Vertex ab = midpoint(a, b), bc = midpoint(b, c), ca = midpoint(c, a);
        cut(a, ab, ca, cuts - 1, out);
        cut(ab, b, bc, cuts - 1, out);
        cut(ca, bc, c, cuts - 1, out);
        cut(ab, bc, ca, cuts - 1, out);
    }
};

bool isAxisAlignedQuad(const Vertex* v) {
    auto twoValues = [&](auto coordinate) {
        const float first = coordinate(v[0]);
        float other = first;
        for (int i = 1; i < 4; ++i) {
            const float c = coordinate(v[i]);
            if (c == first) continue;
            if (other != first && c != other) return false;
            other = c;
        }
        return true;
    };
    return twoValues([](const Vertex& p) { return p.x; }) && twoValues([](const Vertex& p) { return p.y; });
}

// Quads (corners in order, indices 0 1 2, 0 2 3 each) that are all
// axis-aligned, such as a picture drawn in parts: SDL blits each.
bool areAxisAlignedQuads(const Vertex* v, int vertexCount, const int* indices, int indexCount) {
    if (vertexCount % 4 != 0 || vertexCount == 0) return false;
    if (vertexCount == 4) return isAxisAlignedQuad(v);
    if (!indices || indexCount != vertexCount / 4 * 6) return false;
    for (int q = 0; q < vertexCount / 4; ++q) {
        const int* i = indices + q * 6;
        const int b = q * 4;
        if (i[0] != b || i[1] != b + 1 || i[2] != b + 2 || i[3] != b || i[4] != b + 2 || i[5] != b + 3) return false;
        if (!isAxisAlignedQuad(v + b)) return false;
    }
    return true;
}

// SDL_Vertex is position, colour, texture coordinate: the same layout.
static_assert(sizeof(Vertex) == 2 * sizeof(float) + 4 + 2 * sizeof(float), "vertex layout");
const SDL_Vertex* sdlVertices(const Vertex* v) { return reinterpret_cast<const SDL_Vertex*>(v); }

bool isSoftware(SDL_Renderer* renderer) {
    SDL_RendererInfo info{};
    return SDL_GetRendererInfo(renderer, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE);
}

// Whether SDL's software triangles draw every triangle of this draw right.
bool allFit(SDL_Renderer* renderer, int texelSide, float width, float height, const Vertex* vertices,
            int vertexCount, const int* indices, int indexCount) {
    float scaleX = 1, scaleY = 1;
    SDL_RenderGetScale(renderer, &scaleX, &scaleY);
    const SoftwareTriangles triangles{double(scaleX) * scaleY, texelSide, width, height};
    auto corner = [&](int n) -> const Vertex& { return vertices[indices ? indices[n] : n]; };
    const int count = indices ? indexCount : vertexCount;
    for (int n = 0; n + 2 < count; n += 3)
        if (!triangles.fits(corner(n), corner(n + 1), corner(n + 2))) return false;
    return true;
}

// Draws through SDL, cutting what SDL's software triangles would get wrong.
void renderGeometry(SDL_Renderer* renderer, SDL_Texture* texture, int texelSide, float width, float height,
                    const Vertex* vertices, int vertexCount, const int* indices, int indexCount) {
    auto draw = [&](const Vertex* v, int count, const int* i, int iCount) {
        SDL_RenderGeometry(renderer, texture, sdlVertices(v), count, i, iCount);
    };
    if (!texture || !isSoftware(renderer) || areAxisAlignedQuads(vertices, vertexCount, indices, indexCount) ||
        allFit(renderer, texelSide, width, height, vertices, vertexCount, indices, indexCount))
        return draw(vertices, vertexCount, indices, indexCount);
    float scaleX = 1, scaleY = 1;
    SDL_RenderGetScale(renderer, &scaleX, &scaleY);
    const SoftwareTriangles triangles{double(scaleX) * scaleY, texelSide, width, height};
    auto corner = [&](int n) -> const Vertex& { return vertices[indices ? indices[n] : n]; };
    const int count = indices ? indexCount : vertexCount;
    std::vector<Vertex> pieces;
    for (int n = 0; n + 2 < count; n += 3)
        triangles.cut(corner(n), corner(n + 1), corner(n + 2), SoftwareTriangles::kMaxCuts, pieces);
    if (!pieces.empty()) draw(pieces.data(), int(pieces.size()), nullptr, 0);
}
}  // namespace

SdlRenderer::SdlRenderer(SDL_Renderer* renderer) : renderer_(renderer) {
    SDL_RendererInfo info{};
    if (SDL_GetRendererInfo(renderer_, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE)) {
        scaleCache_ = std::make_unique<ScaleCache>(renderer_, ScaleCache::defaultBudget(outputWidth(), outputHeight()));
        // Its textures are SDL's own blocks (a GPU's are not).
        installSdlMemory();
    }
}

SdlRenderer* SdlRenderer::createOffscreen(int width, int height) {
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
    if (!surface) return nullptr;
    SDL_Renderer* r = SDL_CreateSoftwareRenderer(surface);
    if (!r) {
        SDL_FreeSurface(surface);
        return nullptr;
    }
    auto* out = new SdlRenderer(r);
    out->surface_ = surface;
    out->owned_ = true;
    return out;
}

SdlRenderer::~SdlRenderer() {
    // Their textures may go with them, while the renderer is there.
    for (const Texture* t : partial_) const_cast<Texture*>(t)->release();
    partial_.clear();
    scaleCache_.reset();  // its copies go while the renderer is there
    if (owned_) {
        SDL_DestroyRenderer(renderer_);
        SDL_FreeSurface(surface_);
    }
}

// A window's renderer draws at its logical size (the visible size); SDL
// scales that to the window's pixels, letterboxed, and maps the mouse back.
int SdlRenderer::outputWidth() const {
    int w = 0, h = 0;
    SDL_RenderGetLogicalSize(renderer_, &w, &h);
    if (w <= 0) SDL_GetRendererOutputSize(renderer_, &w, &h);
    return w;
}

int SdlRenderer::outputHeight() const {
    int w = 0, h = 0;
    SDL_RenderGetLogicalSize(renderer_, &w, &h);
    if (h <= 0) SDL_GetRendererOutputSize(renderer_, &w, &h);
    return h;
}

void SdlRenderer::beginFrame() {
    if (scaleCache_) scaleCache_->beginFrame();
    agePreparedBlock();
    drawCalls_ = 0;
    uploadedSeconds_ = 0;
    warmingCap_ = -1;
    // Spread uploads share the frame's budget with the main thread's
    // decoding, as the budget is for both: they get what decoding left, and
    // a quarter at least, so that pictures go on up while a screen decodes.
    decodedSeconds_ = 0;
    if (spreadUploads_ && uploadBudget_ > 0)
        decodedSeconds_ = std::min(TextureCache::instance().lastDecodeSeconds(), uploadBudget_ * 0.75);
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);
}

void SdlRenderer::setClip(const Rect* r) {
    clipped_ = r != nullptr;
    if (!r) {
        SDL_RenderSetClipRect(renderer_, nullptr);
        return;
    }
    // Whole pixels that the rectangle covers, at least one wide so that an
    // empty clip never means "no clip" to SDL.
    const int x0 = int(std::floor(r->minX())), y0 = int(std::floor(r->minY()));
    const int x1 = int(std::ceil(r->maxX())), y1 = int(std::ceil(r->maxY()));
    const SDL_Rect rect{x0, y0, std::max(1, x1 - x0), std::max(1, y1 - y0)};
    SDL_RenderSetClipRect(renderer_, &rect);
}

SdlTexture* SdlRenderer::textureFor(const Texture* texture) {
    if (auto* cached = static_cast<SdlTexture*>(texture->rendererTexture.get())) return cached;
    // The offscreen surface's textures are streaming, so that their pixels
    // can be read where it draws triangles itself; a software renderer keeps
    // one surface either way (a GPU's would keep a second copy).
    SDL_Texture* t = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32,
                                       surface_ ? SDL_TEXTUREACCESS_STREAMING : SDL_TEXTUREACCESS_STATIC,
                                       texture->pixelsWide(), texture->pixelsHigh());
    if (!t) return nullptr;
    // Smooth scaling: pictures are stretched to the screen.
    SDL_SetTextureScaleMode(t, SDL_ScaleModeLinear);
    // The texture is shared across draws: the renderer's state lives on the object.
    auto owned = std::make_unique<SdlTexture>(t, texture->pixelsHigh());
    SdlTexture* out = owned.get();
    const_cast<Texture*>(texture)->rendererTexture = std::move(owned);
    return out;
}

void SdlRenderer::uploadRows(const Texture* texture, SdlTexture& t, int count) {
    const int w = texture->pixelsWide();
    count = std::min(count, t.rows - t.rowsUploaded);
    if (count <= 0) return;
    const auto start = std::chrono::steady_clock::now();
    const SDL_Rect band{0, t.rowsUploaded, w, count};
    SDL_UpdateTexture(t.texture, &band, texture->pixels().data() + size_t(t.rowsUploaded) * size_t(w) * 4, w * 4);
    t.rowsUploaded += count;
    // SDL keeps its own copy (a surface, or the GPU's): one is enough.
    if (t.complete()) const_cast<Texture*>(texture)->releasePixels();
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    secondsPerByte_ = (secondsPerByte_ + seconds / (double(count) * w * 4)) / 2;
}

// A large picture drawn while it is still decoding (a screen's first
// frames): its texture's memory is touched meanwhile, so that the frame it
// comes in makes it at once. A block under way for another goes on.
void SdlRenderer::expect(const Texture* texture) {
    if (uploadBudget_ < 0 || !texture || texture->state() != Texture::State::Pending) return;
    const double bytes = double(texture->pixelsWide()) * texture->pixelsHigh() * 4;
    const double left = warmBudget() - uploadedSeconds_ - decodedSeconds_;
    if (bytes < kPreparedFrom || left <= 0) return;
    const auto start = std::chrono::steady_clock::now();
    prepareBlock(size_t(bytes), left, false);
    uploadedSeconds_ += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Not where uploads are spread (a browser): a phone's frames take most of
// those 12 ms already, and warming would all but stop, leaving the incoming
// screen's pictures to come in a band at a time as it shows.
void SdlRenderer::capWarming(double seconds) {
    if (!spreadUploads_) warmingCap_ = uploadedSeconds_ + decodedSeconds_ + seconds;
}

double SdlRenderer::warmBudget() const {
    return warmingCap_ < 0 ? uploadBudget_ : std::min(uploadBudget_, warmingCap_);
}

SDL_Texture* SdlRenderer::upload(const Texture* texture) {
    if (!texture || !texture->isReady()) return nullptr;
    auto* cached = static_cast<SdlTexture*>(texture->rendererTexture.get());
    if (cached && cached->complete()) return cached->texture;
    if (spreadUploads_ && uploadBudget_ >= 0) {
        warm(texture);
        cached = static_cast<SdlTexture*>(texture->rendererTexture.get());
        if (cached && cached->complete()) return cached->texture;
        if (std::find(partial_.begin(), partial_.end(), texture) == partial_.end()) {
            const_cast<Texture*>(texture)->retain();
            partial_.push_back(texture);
        }
        return nullptr;
    }
    if (uploadBudget_ >= 0 && uploadedSeconds_ > uploadBudget_) return nullptr;
    const auto start = std::chrono::steady_clock::now();
    SdlTexture* t = textureFor(texture);
    if (!t) return nullptr;
    uploadRows(texture, *t, t->rows);
    uploadedSeconds_ += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    return t->texture;
}

void SdlRenderer::warm(const Texture* texture) {
    if (uploadBudget_ < 0) {
        upload(texture);
        return;
    }
    const double budget = warmBudget();
    const double budgetSpent = uploadedSeconds_ + decodedSeconds_;
    if (!texture || !texture->isReady() || budgetSpent >= budget) return;
    auto* cached = static_cast<SdlTexture*>(texture->rendererTexture.get());
    if (cached && cached->complete()) return;
    const double bytes = double(texture->pixelsWide()) * texture->pixelsHigh() * 4;
    // A new texture is made only where making it fits what is left (or
    // nothing else went up this frame): SDL clears it whole at once.
    if (!cached && uploadedSeconds_ > 0 && budgetSpent + bytes * secondsPerMadeByte_ > budget) return;
    const auto start = std::chrono::steady_clock::now();
    auto spent = [&] { return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(); };
    // A large one is made once its memory is in, touched over frames
    // within the budget (see SdlMemory).
    if (!cached && bytes >= kPreparedFrom && !prepareBlock(size_t(bytes), budget - budgetSpent)) {
        uploadedSeconds_ += spent();
        return;
    }
    SdlTexture* t = textureFor(texture);
    if (!cached && t) secondsPerMadeByte_ = (secondsPerMadeByte_ + spent() / bytes) / 2;
    if (t) {
        // Bands of at most kBandBytes, each timed before the next: one large
        // copy can take far longer than the rate so far says (a browser's
        // GPU process, which the page waits for once its buffers are full).
        // A band at least, so that every picture gets there.
        constexpr int kRowsAtLeast = 16;
        constexpr double kBandBytes = 256 * 1024;
        const int bandRows = std::max(kRowsAtLeast, int(kBandBytes / (double(texture->pixelsWide()) * 4)));
        for (bool first = true; !t->complete(); first = false) {
            const double left = budget - budgetSpent - spent();
            const double rowSeconds = secondsPerByte_ * texture->pixelsWide() * 4;
            int fit = left > 0 ? int(std::min(double(texture->pixelsHigh()), left / rowSeconds)) : 0;
            if (first) fit = std::max(kRowsAtLeast, fit);
            if (fit <= 0) break;
            uploadRows(texture, *t, std::min(fit, bandRows));
        }
    }
    uploadedSeconds_ += spent();
}

void SdlRenderer::continuePartialUploads() {
    std::vector<const Texture*> still;
    for (const Texture* texture : partial_) {
        const bool held = texture->isReady() && texture->referenceCount() > 1;
        if (held) warm(texture);
        auto* t = static_cast<SdlTexture*>(texture->rendererTexture.get());
        if (held && t && !t->complete()) still.push_back(texture);
        else const_cast<Texture*>(texture)->release();
    }
    partial_.swap(still);
}

bool SdlRenderer::uploadBetweenFrames(double seconds) {
    if (!spreadUploads_ || partial_.empty() || seconds <= 0) return !partial_.empty();
    // A budget of its own: the frame's counts are put aside meanwhile.
    const double uploaded = uploadedSeconds_, decoded = decodedSeconds_, cap = warmingCap_;
    uploadedSeconds_ = decodedSeconds_ = 0;
    warmingCap_ = seconds;
    continuePartialUploads();
    uploadedSeconds_ = uploaded;
    decodedSeconds_ = decoded;
    warmingCap_ = cap;
    return !partial_.empty();
}

bool SdlRenderer::prepare(const Texture* texture) { return upload(texture) != nullptr; }

void SdlRenderer::setScaleCacheBudget(size_t bytes) {
    if (scaleCache_) scaleCache_->setBudget(bytes);
}

size_t SdlRenderer::scaleCacheBytes() const { return scaleCache_ ? scaleCache_->bytes() : 0; }

// On the software renderer, a picture drawn again at one size other than its
// own is drawn from a stretched copy of that size. Not under a clip (SDL
// stretches the clipped part only) nor at a window's scale.
SDL_Texture* SdlRenderer::stretched(const Texture* texture, SDL_Texture* sdlTexture, const Vertex* vertices,
                                    int vertexCount, const int* indices, int indexCount) {
    int w = 0, h = 0;
    if (!scaleCache_ || clipped_ || !ScaleCache::blitSize(vertices, vertexCount, indices, indexCount, &w, &h))
        return sdlTexture;
    if (w == texture->pixelsWide() && h == texture->pixelsHigh()) return sdlTexture;
    float sx = 1, sy = 1;
    SDL_RenderGetScale(renderer_, &sx, &sy);
    if (sx != 1 || sy != 1 || SDL_GetRenderTarget(renderer_)) return sdlTexture;
    auto* cached = static_cast<SdlTexture*>(texture->rendererTexture.get());
    // SDL takes the quad's colour and opacity onto whichever texture it draws.
    SDL_Texture* copy = scaleCache_->copyFor(*cached, w, h);
    return copy ? copy : sdlTexture;
}

// A window's renderer scales its logical size to the window's pixels,
// letterboxed.
Affine SdlRenderer::windowToDevice() const {
    float sx = 1, sy = 1;
    SDL_RenderGetScale(renderer_, &sx, &sy);
    SDL_Rect viewport{};
    SDL_RenderGetViewport(renderer_, &viewport);
    return Affine::scaling(sx, sy) * Affine::translation(float(viewport.x), float(viewport.y));
}

namespace {
SDL_BlendMode sdlBlend(BlendMode blend) {
    switch (blend) {
        case BlendMode::Additive: return SDL_BLENDMODE_ADD;
        case BlendMode::Opaque: return SDL_BLENDMODE_NONE;
        case BlendMode::Alpha: break;
    }
    return SDL_BLENDMODE_BLEND;
}
}  // namespace

// SDL's software renderer blends a filled rectangle pixel by pixel through
// the surface's pixel format, about 6 ms for a full-screen fade's shade at
// 768x1024. On the offscreen surface the same arithmetic (SDL's: the colour
// premultiplied, then c = c * (255 - a) / 255 + colour) runs here on two
// pixels at a time, about four times faster.
bool SdlRenderer::fillOffscreen(const Vertex* v, int vertexCount, BlendMode blend) {
    if (!surface_ || surface_->format->format != SDL_PIXELFORMAT_RGBA32 || blend != BlendMode::Alpha ||
        vertexCount != 4 || !isAxisAlignedQuad(v))
        return false;
    for (int i = 0; i < 4; ++i) {
        if (v[i].r != v[0].r || v[i].g != v[0].g || v[i].b != v[0].b || v[i].a != v[0].a) return false;
        if (v[i].x != std::floor(v[i].x) || v[i].y != std::floor(v[i].y)) return false;
    }
    float sx = 1, sy = 1;
    SDL_RenderGetScale(renderer_, &sx, &sy);
    SDL_Rect viewport{};
    SDL_RenderGetViewport(renderer_, &viewport);
    if (sx != 1 || sy != 1 || viewport.x != 0 || viewport.y != 0) return false;

    const auto [x0, x1] = std::minmax({v[0].x, v[1].x, v[2].x, v[3].x});
    const auto [y0, y1] = std::minmax({v[0].y, v[1].y, v[2].y, v[3].y});
    SDL_Rect area{int(x0), int(y0), int(x1 - x0), int(y1 - y0)};
    SDL_Rect bounds{0, 0, surface_->w, surface_->h};
    if (clipped_) SDL_RenderGetClipRect(renderer_, &bounds);
    const SDL_Rect whole{0, 0, surface_->w, surface_->h};
    if (!SDL_IntersectRect(&bounds, &whole, &bounds) || !SDL_IntersectRect(&area, &bounds, &area)) return true;

    SDL_RenderFlush(renderer_);  // what SDL has queued comes first
    // Two pixels at a time in 64 bits, every channel in a 16-bit lane of
    // its own: c * keep fits, and (v + 1 + (v >> 8)) >> 8 is v / 255 for
    // every v up to 255 * 255.
    const uint64_t a = v[0].a, keep = 255 - a;
    const uint8_t one[4] = {uint8_t(v[0].r * a / 255), uint8_t(v[0].g * a / 255), uint8_t(v[0].b * a / 255),
                            uint8_t(a)};
    uint8_t two[8];
    std::copy_n(one, 4, two);
    std::copy_n(one, 4, two + 4);
    uint64_t colour = 0;
    std::memcpy(&colour, two, 8);
    constexpr uint64_t kLanes = 0x00FF00FF00FF00FFull, kOnes = 0x0001000100010001ull;
    auto mix = [&](uint64_t p) {
        uint64_t even = (p & kLanes) * keep, odd = ((p >> 8) & kLanes) * keep;
        even = ((even + kOnes + ((even >> 8) & kLanes)) >> 8) & kLanes;
        odd = ((odd + kOnes + ((odd >> 8) & kLanes)) >> 8) & kLanes;
        return (even | (odd << 8)) + colour;
    };
    bands::forRows(area.y, area.y + area.h, area.w, [&](int first, int end) {
        for (int y = first; y < end; ++y) {
            uint8_t* p =
                static_cast<uint8_t*>(surface_->pixels) + size_t(y) * size_t(surface_->pitch) + size_t(area.x) * 4;
            int x = 0;
            for (; x + 2 <= area.w; x += 2, p += 8) {
                uint64_t pixels;
                std::memcpy(&pixels, p, 8);
                pixels = mix(pixels);
                std::memcpy(p, &pixels, 8);
            }
            if (x < area.w) {  // the last pixel of an odd row
                uint32_t last;
                std::memcpy(&last, p, 4);
                last = uint32_t(mix(last));
                std::memcpy(p, &last, 4);
            }
        }
    });
    return true;
}

namespace {
// Whether SDL_SW_RenderGeometryRaw takes two triangles in a row for an
// upright rectangle of one colour, which it copies (its test, as it makes it).
bool sdlTakesForRectangle(const Vertex* v, const int prev[3], const int k[3], int* topLeft = nullptr,
                          int* bottomRight = nullptr) {
    int shared = 0;
    for (int j = 0; j < 3; ++j) shared += prev[j] == k[0] || prev[j] == k[1] || prev[j] == k[2];
    if (shared != 2) return false;
    const Vertex &p0 = v[k[0]], &p1 = v[k[1]], &p2 = v[k[2]];
    int a, b;  // top left, bottom right
    if (p0.x <= p1.x && p0.y <= p1.y) a = (p0.x <= p2.x && p0.y <= p2.y) ? k[0] : k[2];
    else a = (p1.x <= p2.x && p1.y <= p2.y) ? k[1] : k[2];
    if (p0.x >= p1.x && p0.y >= p1.y) b = (p0.x >= p2.x && p0.y >= p2.y) ? k[0] : k[2];
    else b = (p1.x >= p2.x && p1.y >= p2.y) ? k[1] : k[2];
    const int c = (k[0] != a && k[0] != b) ? k[0] : (k[1] != a && k[1] != b) ? k[1] : k[2];
    const int c2 = (prev[0] != a && prev[0] != b) ? prev[0] : (prev[1] != a && prev[1] != b) ? prev[1] : prev[2];
    auto rectangle = [&](int third) {
        return (v[a].x == v[third].x && v[b].y == v[third].y) || (v[a].y == v[third].y && v[b].x == v[third].x);
    };
    if (!rectangle(c) || !rectangle(c2)) return false;
    for (int q : {b, c, c2})
        if (std::memcmp(&v[q].r, &v[a].r, 4) != 0) return false;
    if (topLeft) *topLeft = a;
    if (bottomRight) *bottomRight = b;
    return true;
}

// Whether two float rectangles (x, y, w, h) overlap, as SDL_HasIntersectionF.
bool overlapsF(const float a[4], const float b[4]) {
    if (a[2] <= 0 || a[3] <= 0 || b[2] <= 0 || b[3] <= 0) return false;
    for (int axis = 0; axis < 2; ++axis) {
        const float lo = std::max(a[axis], b[axis]), hi = std::min(a[axis] + a[axis + 2], b[axis] + b[axis + 2]);
        if (hi <= lo) return false;
    }
    return true;
}
}  // namespace

// The software triangles of a draw on the offscreen surface, in SDL's
// order: what SDL would copy as a rectangle, and triangles ours cannot
// draw as SDL does, go to SDL one by one; the rest are drawn here.
bool SdlRenderer::blitOffscreen(SDL_Texture* sdlTexture, const Texture* texture, const Vertex* v, int vertexCount,
                                const int* indices, int indexCount, BlendMode blend) {
    if (!surface_ || surface_->format->format != SDL_PIXELFORMAT_RGBA32 || !indices || indexCount % 3 != 0 ||
        SDL_GetRenderTarget(renderer_))
        return false;
    float sx = 1, sy = 1;
    SDL_RenderGetScale(renderer_, &sx, &sy);
    SDL_Rect viewport{};
    SDL_RenderGetViewport(renderer_, &viewport);
    if (sx != 1 || sy != 1 || viewport.x != 0 || viewport.y != 0) return false;
    // SDL refuses the whole draw for these: it does so itself.
    for (int i = 0; i < vertexCount; ++i)
        if (!(v[i].u >= 0 && v[i].u <= 1 && v[i].v >= 0 && v[i].v <= 1)) return false;
    for (int i = 0; i < indexCount; ++i)
        if (indices[i] < 0 || indices[i] >= vertexCount) return false;
    // Cut triangles are SDL's (renderGeometry); upright quads never are.
    if (!areAxisAlignedQuads(v, vertexCount, indices, indexCount) &&
        !allFit(renderer_, std::max(texture->pixelsWide(), texture->pixelsHigh()), float(outputWidth()),
                float(outputHeight()), v, vertexCount, indices, indexCount))
        return false;
    int format = 0, tw = 0, th = 0;
    void* texels = nullptr;
    int pitch = 0;
    if (SDL_QueryTexture(sdlTexture, reinterpret_cast<Uint32*>(&format), nullptr, &tw, &th) != 0 ||
        Uint32(format) != SDL_PIXELFORMAT_RGBA32 || SDL_LockTexture(sdlTexture, nullptr, &texels, &pitch) != 0)
        return false;
    const RgbaPixels src{static_cast<uint8_t*>(texels), tw, th, pitch};
    const RgbaPixels dst{static_cast<uint8_t*>(surface_->pixels), surface_->w, surface_->h, surface_->pitch};
    SDL_Rect bounds{0, 0, surface_->w, surface_->h};
    if (clipped_) SDL_RenderGetClipRect(renderer_, &bounds);
    const int clip[4] = {bounds.x, bounds.y, bounds.w, bounds.h};

    // To SDL, with the vertices these indices name (shared ones once); a
    // rectangle SDL would copy is copied here where copyOffscreen can.
    auto toSdl = [&](const int* k, int count) {
        Vertex local[6];
        int map[6], used = 0;
        for (int n = 0; n < count; ++n) {
            int j = 0;
            while (j < n && k[j] != k[n]) ++j;
            if (j == n) local[used++] = v[k[n]];
            map[n] = j == n ? used - 1 : map[j];
        }
        if (count == 6 && copyOffscreen(sdlTexture, local, used, map, 6, blend)) return;
        SDL_RenderGeometry(renderer_, sdlTexture, sdlVertices(local), used, map, count);
    };
    auto triangle = [&](const int* k) {
        SDL_RenderFlush(renderer_);  // what SDL has queued comes first
        if (!blitTriangle(src, dst, clip, v[k[0]], v[k[1]], v[k[2]], blend)) toSdl(k, 3);
    };
    int prev[3] = {-1, -1, -1};
    for (int i = 0; i < indexCount; i += 3) {
        const int* k = indices + i;
        if (prev[0] < 0) {
            std::copy_n(k, 3, prev);
            continue;
        }
        if (sdlTakesForRectangle(v, prev, k)) {
            const int both[6] = {prev[0], prev[1], prev[2], k[0], k[1], k[2]};
            toSdl(both, 6);
            prev[0] = -1;
        } else {
            triangle(prev);
            std::copy_n(k, 3, prev);
        }
    }
    if (prev[0] >= 0) triangle(prev);
    SDL_UnlockTexture(sdlTexture);
    return true;
}

// An upright picture on the offscreen surface, copied here as
// SDL_RenderCopy would (see stretchBlit): stretched without its temporary
// surfaces and only where it shows, or blitted at its own size. False
// where SDL must copy it: a mirrored picture, a stretched copy that a clip
// cuts into, a texture whose pixels cannot be read.
bool SdlRenderer::copyOffscreen(SDL_Texture* sdlTexture, const Vertex* v, int vertexCount, const int* indices,
                                int indexCount, BlendMode blend) {
    if (!surface_ || surface_->format->format != SDL_PIXELFORMAT_RGBA32 || vertexCount != 4 || !indices ||
        indexCount != 6 || SDL_GetRenderTarget(renderer_))
        return false;
    for (int i = 0; i < 6; ++i)
        if (indices[i] < 0 || indices[i] > 3) return false;
    for (int i = 0; i < 4; ++i)
        if (!(v[i].u >= 0 && v[i].u <= 1 && v[i].v >= 0 && v[i].v <= 1)) return false;
    int a = 0, b = 0;
    if (!sdlTakesForRectangle(v, indices, indices + 3, &a, &b)) return false;
    float sx = 1, sy = 1;
    SDL_RenderGetScale(renderer_, &sx, &sy);
    SDL_Rect viewport{};
    SDL_RenderGetViewport(renderer_, &viewport);
    if (sx != 1 || sy != 1 || viewport.x != 0 || viewport.y != 0 || viewport.w != surface_->w ||
        viewport.h != surface_->h)
        return false;
    int format = 0, tw = 0, th = 0;
    if (SDL_QueryTexture(sdlTexture, reinterpret_cast<Uint32*>(&format), nullptr, &tw, &th) != 0 ||
        Uint32(format) != SDL_PIXELFORMAT_RGBA32)
        return false;
    // SDL_SW_RenderGeometryRaw's rectangle, then SDL_RenderCopyF's.
    const int s0x = int(v[a].u * float(tw)), s0y = int(v[a].v * float(th));
    SDL_Rect from{s0x, s0y, int(v[b].u * float(tw) - float(s0x)), int(v[b].v * float(th) - float(s0y))};
    if (from.w <= 0 || from.h <= 0) return false;  // mirrored or no texels: SDL's
    const float to[4] = {v[a].x, v[a].y, v[b].x - v[a].x, v[b].y - v[a].y};
    const SDL_Rect texels{0, 0, tw, th};
    if (!SDL_IntersectRect(&from, &texels, &from)) return false;
    const float window[4] = {0, 0, float(viewport.w), float(viewport.h)};
    if (!overlapsF(to, window)) return false;
    SDL_Rect target{int(to[0]), int(to[1]), int(to[2]), int(to[3])};
    // At its own size SDL blits it, clipped (its blit takes the source's size).
    const bool same = target.w == from.w && target.h == from.h;
    SDL_Rect bounds{0, 0, surface_->w, surface_->h};
    if (clipped_) SDL_RenderGetClipRect(renderer_, &bounds);
    const SDL_Rect whole{0, 0, surface_->w, surface_->h};
    SDL_IntersectRect(&bounds, &whole, &bounds);
    const bool inside = target.x >= 0 && target.y >= 0 && target.x + target.w <= surface_->w &&
                        target.y + target.h <= surface_->h;
    SDL_Rect visible = target;
    if (inside && !same) {
        // SDL stretches what a clip cuts out of it on its own, to other proportions.
        SDL_Rect within{};
        if (!SDL_IntersectRect(&target, &bounds, &within)) visible.w = visible.h = 0;
        else if (!SDL_RectEquals(&within, &target)) return false;
    } else if (!SDL_IntersectRect(&target, &bounds, &visible)) {
        visible.w = visible.h = 0;
    }
    void* texelsAt = nullptr;
    int pitch = 0;
    if (SDL_LockTexture(sdlTexture, nullptr, &texelsAt, &pitch) != 0) return false;
    const RgbaPixels src{static_cast<uint8_t*>(texelsAt), tw, th, pitch};
    const RgbaPixels dst{static_cast<uint8_t*>(surface_->pixels), surface_->w, surface_->h, surface_->pitch};
    const int f[4] = {from.x, from.y, from.w, from.h}, t[4] = {target.x, target.y, target.w, target.h};
    const int show[4] = {visible.x, visible.y, visible.w, visible.h};
    const uint8_t colour[4] = {v[indices[3]].r, v[indices[3]].g, v[indices[3]].b, v[indices[3]].a};
    SDL_RenderFlush(renderer_);  // what SDL has queued comes first
    const bool done = target.w <= 0 || target.h <= 0 || stretchBlit(src, f, dst, t, show, blend, colour);
    SDL_UnlockTexture(sdlTexture);
    if (done) {
        // SDL leaves the copy's modulation on the texture.
        SDL_SetTextureAlphaMod(sdlTexture, colour[3]);
        SDL_SetTextureColorMod(sdlTexture, colour[0], colour[1], colour[2]);
    }
    return done;
}

void SdlRenderer::drawTriangles(const Texture* texture, const Vertex* vertices, int vertexCount, const int* indices,
                                int indexCount, BlendMode blend) {
    if (!texture && fillOffscreen(vertices, vertexCount, blend)) {
        ++drawCalls_;
        return;
    }
    SDL_Texture* sdlTexture = nullptr;
    if (texture) {
        sdlTexture = upload(texture);
        if (!sdlTexture) return;
        sdlTexture = stretched(texture, sdlTexture, vertices, vertexCount, indices, indexCount);
        SDL_SetTextureBlendMode(sdlTexture, sdlBlend(blend));
        if (copyOffscreen(sdlTexture, vertices, vertexCount, indices, indexCount, blend) ||
            blitOffscreen(sdlTexture, texture, vertices, vertexCount, indices, indexCount, blend)) {
            ++drawCalls_;
            return;
        }
    } else {
        SDL_SetRenderDrawBlendMode(renderer_, sdlBlend(blend));
    }
    renderGeometry(renderer_, sdlTexture, texture ? std::max(texture->pixelsWide(), texture->pixelsHigh()) : 0,
                   float(outputWidth()), float(outputHeight()), vertices, vertexCount, indices, indexCount);
    ++drawCalls_;
}

void SdlRenderer::endFrame() {
    if (!partial_.empty()) continuePartialUploads();
    if (!surface_) SDL_RenderPresent(renderer_);
    else SDL_RenderFlush(renderer_);
}

bool SdlRenderer::writePng(const std::string& path, std::string* why) const {
    if (!surface_) return false;
    SDL_RenderFlush(renderer_);
    SDL_LockSurface(surface_);
    // Shots are opaque: what a player sees has no transparency.
    std::vector<uint8_t> rgba(size_t(surface_->w) * surface_->h * 4);
    for (int y = 0; y < surface_->h; ++y) {
        const uint8_t* row = static_cast<const uint8_t*>(surface_->pixels) + size_t(y) * surface_->pitch;
        for (int x = 0; x < surface_->w; ++x) {
            uint8_t* out = &rgba[(size_t(y) * surface_->w + x) * 4];
            out[0] = row[x * 4 + 0];
            out[1] = row[x * 4 + 1];
            out[2] = row[x * 4 + 2];
            out[3] = 255;
        }
    }
    SDL_UnlockSurface(surface_);
    return writeRgbaPng(path, rgba.data(), surface_->w, surface_->h, surface_->w * 4, why);
}

bool writeRgbaPng(const std::string& path, const uint8_t* rgba, int width, int height, int pitch, std::string* why) {
    const WriteFile out = openFileToWrite(path);
    std::FILE* f = out.file;
    if (!f) {
        if (why) *why = out.why;
        return false;
    }
    spng_ctx* ctx = spng_ctx_new(SPNG_CTX_ENCODER);
    spng_set_png_file(ctx, f);
    spng_ihdr ihdr{};
    ihdr.width = uint32_t(width);
    ihdr.height = uint32_t(height);
    ihdr.bit_depth = 8;
    ihdr.color_type = SPNG_COLOR_TYPE_TRUECOLOR_ALPHA;
    spng_set_ihdr(ctx, &ihdr);
    std::vector<uint8_t> packed;
    const uint8_t* data = rgba;
    if (pitch != width * 4) {
        packed.resize(size_t(width) * height * 4);
        for (int y = 0; y < height; ++y)
            std::copy(rgba + size_t(y) * pitch, rgba + size_t(y) * pitch + width * 4, &packed[size_t(y) * width * 4]);
        data = packed.data();
    }
    const int rc = spng_encode_image(ctx, data, size_t(width) * height * 4, SPNG_FMT_PNG, SPNG_ENCODE_FINALIZE);
    spng_ctx_free(ctx);
    const bool closed = std::fclose(f) == 0;
    if (why && rc != 0) *why = spng_strerror(rc);
    else if (why && !closed) *why = std::strerror(errno);
    return rc == 0 && closed;
}

}  // namespace eng
