#include "ScaleCache.h"

#include <algorithm>
#include <utility>

#include "sdl/SdlRendererBlit.h"

namespace eng {

SdlTexture::~SdlTexture() {
    if (auto b = book.lock()) b->forget(this);
    for (const Copy& c : copies) SDL_DestroyTexture(c.texture);
    SDL_DestroyTexture(texture);
}

void ScaleBook::forget(SdlTexture* t) {
    holders.erase(t);
    for (const SdlTexture::Copy& c : t->copies) bytes -= size_t(c.width) * c.height * 4;
    for (auto it = seen.begin(); it != seen.end();) it = std::get<0>(it->first) == t ? seen.erase(it) : std::next(it);
}

ScaleCache::~ScaleCache() {
    for (SdlTexture* t : book_->holders) {
        for (const SdlTexture::Copy& c : t->copies) SDL_DestroyTexture(c.texture);
        t->copies.clear();
    }
    book_->holders.clear();
}

bool ScaleCache::blitSize(const Vertex* v, int vertexCount, const int* indices, int indexCount, int* width,
                          int* height) {
    static const int kQuad[6] = {0, 1, 2, 0, 2, 3};
    if (vertexCount != 4 || indexCount != 6 || !indices || !std::equal(indices, indices + 6, kQuad)) return false;
    // Corners clockwise from the top left, the whole picture unflipped.
    const bool upright = v[0].y == v[1].y && v[1].x == v[2].x && v[2].y == v[3].y && v[3].x == v[0].x &&
                         v[2].x > v[0].x && v[2].y > v[0].y;
    const bool whole = v[0].u == 0 && v[0].v == 0 && v[1].u == 1 && v[1].v == 0 && v[2].u == 1 && v[2].v == 1 &&
                       v[3].u == 0 && v[3].v == 1;
    // SDL blits only a quad of one colour; others go through its triangles.
    auto sameColour = [&](const Vertex& a) { return a.r == v[0].r && a.g == v[0].g && a.b == v[0].b && a.a == v[0].a; };
    if (!upright || !whole || !std::all_of(v, v + 4, sameColour)) return false;
    // SDL truncates the blit rectangle's size.
    *width = int(v[2].x - v[0].x);
    *height = int(v[2].y - v[0].y);
    return *width > 0 && *height > 0;
}

SDL_Texture* ScaleCache::copyFor(SdlTexture& t, int width, int height) {
    for (SdlTexture::Copy& c : t.copies) {
        if (c.width == width && c.height == height) {
            c.lastDrawn = frame_;
            return c.texture;
        }
    }
    // Due on the second frame in a row at this size (or the second draw in one).
    long& last = book_->seen[{&t, width, height}];
    const bool due = last != 0 && last >= frame_ - 1;
    last = frame_;
    if (book_->seen.size() > 1024) {
        for (auto it = book_->seen.begin(); it != book_->seen.end();)
            it = it->second < frame_ - 1 ? book_->seen.erase(it) : std::next(it);
    }
    const size_t bytes = size_t(width) * height * 4;
    if (!due || bytes > budget_ || !roomFor(bytes)) return nullptr;
    // A copy pushed out for this one, of the same size, lends it its
    // texture: a new one of a screen's size costs more to make (SDL clears
    // it, and each page is touched for the first time) than the stretch.
    SDL_Texture* reused = book_->bytes + bytes > budget_ ? takeEvictable(width, height) : nullptr;
    // One new texture a frame: the first frame after a flip would make one
    // for each picture at once (two full-screen ones took 11 ms); the rest
    // are drawn directly, which costs less than making them, and stay due.
    if (!reused && madeThisFrame_) return nullptr;
    evictFor(bytes);
    SDL_Texture* copy = stretch(t.texture, width, height, reused);
    if (!copy) return nullptr;
    if (!reused) madeThisFrame_ = true;
    book_->seen.erase({&t, width, height});
    t.copies.push_back({copy, width, height, frame_});
    t.book = book_;
    book_->holders.insert(&t);
    book_->bytes += bytes;
    return copy;
}

// Room for a copy without pushing out one drawn this frame or the last:
// when a board's copies do not all fit, those made first stay and the rest
// are drawn directly, instead of each frame making every copy anew.
bool ScaleCache::roomFor(size_t bytes) const {
    size_t recent = 0;
    for (const SdlTexture* t : book_->holders)
        for (const SdlTexture::Copy& c : t->copies)
            if (c.lastDrawn >= frame_ - 1) recent += size_t(c.width) * c.height * 4;
    return recent + bytes <= budget_;
}

// The oldest copy of that size not drawn this frame or the last, taken
// out of the cache for its texture (null if none).
SDL_Texture* ScaleCache::takeEvictable(int width, int height) {
    SdlTexture* holder = nullptr;
    size_t index = 0;
    for (SdlTexture* t : book_->holders)
        for (size_t i = 0; i < t->copies.size(); ++i) {
            const SdlTexture::Copy& c = t->copies[i];
            if (c.width != width || c.height != height || c.lastDrawn >= frame_ - 1) continue;
            if (!holder || c.lastDrawn < holder->copies[index].lastDrawn) {
                holder = t;
                index = i;
            }
        }
    if (!holder) return nullptr;
    SDL_Texture* texture = holder->copies[index].texture;
    book_->bytes -= size_t(width) * height * 4;
    holder->copies.erase(holder->copies.begin() + long(index));
    if (holder->copies.empty()) book_->holders.erase(holder);
    return texture;
}

void ScaleCache::evictFor(size_t bytes) {
    while (book_->bytes + bytes > budget_ && !book_->holders.empty()) {
        SdlTexture* oldestHolder = nullptr;
        size_t oldest = 0;
        for (SdlTexture* t : book_->holders)
            for (size_t i = 0; i < t->copies.size(); ++i)
                if (!oldestHolder || t->copies[i].lastDrawn < oldestHolder->copies[oldest].lastDrawn) {
                    oldestHolder = t;
                    oldest = i;
                }
        if (!oldestHolder) return;
        const SdlTexture::Copy c = oldestHolder->copies[oldest];
        SDL_DestroyTexture(c.texture);
        book_->bytes -= size_t(c.width) * c.height * 4;
        oldestHolder->copies.erase(oldestHolder->copies.begin() + long(oldest));
        if (oldestHolder->copies.empty()) book_->holders.erase(oldestHolder);
    }
}

// The picture stretched by the renderer itself into a texture of the drawn
// size: SDL's linear stretch, unblended, as its own scaled draw does first.
// Into `reuse` (a copy's texture of that size, now the caller's) when it
// is of the kind needed: every pixel of it is written.
SDL_Texture* ScaleCache::stretch(SDL_Texture* source, int width, int height, SDL_Texture* reuse) {
    Uint32 format = 0;
    int access = 0, sw = 0, sh = 0;
    if (SDL_QueryTexture(source, &format, &access, &sw, &sh) != 0) {
        if (reuse) SDL_DestroyTexture(reuse);
        return nullptr;
    }
    auto make = [&](int kind) {
        Uint32 f = 0;
        int a = 0, w = 0, h = 0;
        if (reuse && SDL_QueryTexture(reuse, &f, &a, &w, &h) == 0 && f == format && a == kind && w == width &&
            h == height)
            return std::exchange(reuse, nullptr);
        if (reuse) SDL_DestroyTexture(std::exchange(reuse, nullptr));
        return SDL_CreateTexture(renderer_, format, kind, width, height);
    };
    // A picture whose pixels can be read (the offscreen surface's) is
    // stretched here with SDL's own arithmetic into a copy that can be read
    // in turn; any other, by the renderer into a target texture.
    void* pixels = nullptr;
    int pitch = 0;
    if (format == SDL_PIXELFORMAT_RGBA32 && access == SDL_TEXTUREACCESS_STREAMING &&
        SDL_LockTexture(source, nullptr, &pixels, &pitch) == 0) {
        SDL_Texture* copy = make(SDL_TEXTUREACCESS_STREAMING);
        void* out = nullptr;
        int outPitch = 0;
        const int from[4] = {0, 0, sw, sh}, to[4] = {0, 0, width, height};
        static const uint8_t kWhite[4] = {255, 255, 255, 255};
        const bool ok = copy && SDL_LockTexture(copy, nullptr, &out, &outPitch) == 0 &&
                        stretchBlit({static_cast<uint8_t*>(pixels), sw, sh, pitch}, from,
                                    {static_cast<uint8_t*>(out), width, height, outPitch}, to, to,
                                    BlendMode::Opaque, kWhite);
        SDL_UnlockTexture(source);
        if (copy) SDL_UnlockTexture(copy);
        if (!ok) {
            if (copy) SDL_DestroyTexture(copy);
            return nullptr;
        }
        SDL_SetTextureScaleMode(copy, SDL_ScaleModeLinear);
        return copy;
    }
    SDL_Texture* copy = make(SDL_TEXTUREACCESS_TARGET);
    if (!copy) return nullptr;
    SDL_Texture* target = SDL_GetRenderTarget(renderer_);
    SDL_BlendMode blend = SDL_BLENDMODE_NONE;
    Uint8 alpha = 255, r = 255, g = 255, b = 255;
    SDL_GetTextureBlendMode(source, &blend);
    SDL_GetTextureAlphaMod(source, &alpha);
    SDL_GetTextureColorMod(source, &r, &g, &b);
    SDL_SetTextureBlendMode(source, SDL_BLENDMODE_NONE);
    SDL_SetTextureAlphaMod(source, 255);
    SDL_SetTextureColorMod(source, 255, 255, 255);
    const SDL_Rect whole{0, 0, width, height};
    const bool ok = SDL_SetRenderTarget(renderer_, copy) == 0 && SDL_RenderCopy(renderer_, source, nullptr, &whole) == 0;
    SDL_SetRenderTarget(renderer_, target);
    SDL_SetTextureBlendMode(source, blend);
    SDL_SetTextureAlphaMod(source, alpha);
    SDL_SetTextureColorMod(source, r, g, b);
    if (!ok) {
        SDL_DestroyTexture(copy);
        return nullptr;
    }
    SDL_SetTextureScaleMode(copy, SDL_ScaleModeLinear);
    return copy;
}

}  // namespace eng
