#include "Sprite.h"

#include <algorithm>
#include <cmath>

#include "DrawList.h"
#include "Renderer.h"
#include "Texture.h"
#include "TextureCache.h"

namespace eng {

Sprite* Sprite::create(const std::string& fileName) { return makeAutoreleased<Sprite>(fileName); }

Sprite* Sprite::createWithTexture(Texture* texture) {
    auto* s = new Sprite();
    if (!s->initWithTexture(texture)) {
        delete s;
        return nullptr;
    }
    s->autorelease();
    return s;
}

Sprite::~Sprite() { setTexture(nullptr); }

bool Sprite::init(const std::string& fileName) {
    return initWithTexture(TextureCache::instance().addImage(fileName));
}

bool Sprite::initWithTexture(Texture* texture) {
    setAnchorPoint({0.5f, 0.5f});
    setTexture(texture);
    return true;
}

void Sprite::setTexture(const std::string& fileName) { setTexture(TextureCache::instance().addImage(fileName)); }

void Sprite::setTexture(Texture* texture) {
    if (texture) texture->retain();
    if (texture_) texture_->release();
    texture_ = texture;
    setContentSize(texture_ ? texture_->contentSize() : Size{});
}

std::string Sprite::pictureName() const { return texture_ ? texture_->fileName() : std::string(); }

void Sprite::draw(DrawContext& ctx, const Affine& world) { drawTextureQuad(ctx, world, texture_, getContentSize(), getOpacity()); }

namespace {

// A corner on a grid of 1/256 pixel. The transforms' float arithmetic puts
// corners a hair off where they belong (1535.9999 for 1536, an edge at
// x + 1080 that lies 1079.9999 from x); on the grid, a picture's drawn size
// is the same wherever it moves, and an edge meant to be whole is whole.
float onGrid(float v) {
    constexpr float kSteps = 256;
    if (!(std::fabs(v) < float(1 << 22))) return v;  // far off any window, or not a number
    return std::nearbyint(v * kSteps) / kSteps;
}

}  // namespace

void drawTextureQuad(DrawContext& ctx, const Affine& world, const Texture* texture, const Size& size,
                     uint8_t opacity) {
    if (!ctx.renderer || !texture || opacity == 0) return;
    if (size.width <= 0 || size.height <= 0) return;
    const Affine t = ctx.sceneToWindow * world;
    // Window pixels have y downwards: the content's top edge (y = height)
    // carries the texture's first row.
    const Vec2 corners[4] = {t.apply({0, size.height}), t.apply({size.width, size.height}),
                             t.apply({size.width, 0}), t.apply({0, 0})};
    const Rect bounds = boundsOf(corners);
    // A picture that only touches the window (a board parked at its edge)
    // puts no pixel on it.
    if (!bounds.overlaps(ctx.windowRect)) {
        ++ctx.culled;
        return;
    }
    if (!texture->isReady() && !TextureCache::instance().wake(texture)) {
        // A frame that misses a picture still decoding is not complete; the
        // renderer may make ready for it meanwhile.
        if (texture->state() == Texture::State::Pending) {
            ++ctx.pending;
            if (ctx.list) ctx.list->expect(texture);
        }
        if (texture->isArriving()) {
            ++ctx.arriving;
            const Rect& w = ctx.windowRect;
            const float x0 = std::max(bounds.minX(), w.minX()), x1 = std::min(bounds.maxX(), w.maxX());
            const float y0 = std::max(bounds.minY(), w.minY()), y1 = std::min(bounds.maxY(), w.maxY());
            ctx.arrivingArea += double(std::max(0.0f, x1 - x0)) * double(std::max(0.0f, y1 - y0));
        }
        return;
    }
    static const float uv[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    Vertex v[4];
    for (int i = 0; i < 4; ++i) {
        v[i].x = onGrid(corners[i].x);
        v[i].y = onGrid(corners[i].y);
        v[i].a = opacity;
        v[i].u = uv[i][0];
        v[i].v = uv[i][1];
    }
    if (ctx.list) {
        ctx.list->drawPicture(texture, v, BlendMode::Alpha);
        return;
    }
    static const int indices[6] = {0, 1, 2, 0, 2, 3};
    ctx.renderer->drawTriangles(texture, v, 4, indices, 6, BlendMode::Alpha);
}

}  // namespace eng
