#include "DrawList.h"

#include <algorithm>
#include <cmath>

#include "Texture.h"

namespace eng {

bool Renderer::prepare(const Texture* texture) { return texture && texture->isReady(); }

namespace {

struct Box {
    float x0, y0, x1, y1;
};

bool whole(float v) { return v == std::floor(v); }

// A whole pixel coordinate as an int. Coordinates far off any window (or
// not numbers) are pinned at a bound far beyond one, where converting them
// would be undefined; a box's width still fits an int.
int pixel(float v) {
    constexpr float kFar = 1 << 28;
    if (!(v > -kFar)) return -int(kFar);
    if (!(v < kFar)) return int(kFar);
    return int(v);
}

// Each side on its own: a side whose two edges lie on whole pixels is exact
// whatever the rasteriser's rounding (the pixel centres lie half a pixel off
// it), so a quad moving sideways by fractions still covers whole rows.
struct Span {
    int lo, hi;
};

// Every pixel along one side a box may touch.
Span outwardSpan(float lo, float hi) {
    if (whole(lo) && whole(hi)) return {pixel(lo), pixel(hi)};
    return {pixel(std::floor(lo)) - 1, pixel(std::ceil(hi)) + 1};
}

// Only pixels along one side a box certainly fills.
Span inwardSpan(float lo, float hi) {
    if (whole(lo) && whole(hi)) return {pixel(lo), pixel(hi)};
    return {pixel(std::ceil(lo)) + 1, pixel(std::floor(hi)) - 1};
}

DrawList::PixelBox outward(const Box& b) {
    const Span x = outwardSpan(b.x0, b.x1), y = outwardSpan(b.y0, b.y1);
    return {x.lo, y.lo, x.hi, y.hi};
}

DrawList::PixelBox inward(const Box& b) {
    const Span x = inwardSpan(b.x0, b.x1), y = inwardSpan(b.y0, b.y1);
    return {x.lo, y.lo, x.hi, y.hi};
}

DrawList::PixelBox intersection(const DrawList::PixelBox& a, const DrawList::PixelBox& b) {
    return {std::max(a.x0, b.x0), std::max(a.y0, b.y0), std::min(a.x1, b.x1), std::min(a.y1, b.y1)};
}

Box boundsOf(const Vertex* v, int n, const Affine& t) {
    Box b{INFINITY, INFINITY, -INFINITY, -INFINITY};
    for (int i = 0; i < n; ++i) {
        const Vec2 p = t.apply({v[i].x, v[i].y});
        b.x0 = std::min(b.x0, p.x);
        b.y0 = std::min(b.y0, p.y);
        b.x1 = std::max(b.x1, p.x);
        b.y1 = std::max(b.y1, p.y);
    }
    return b;
}

Box deviceBox(const Rect& r, const Affine& t) {
    const Vertex corners[2] = {{r.minX(), r.minY()}, {r.maxX(), r.maxY()}};
    return boundsOf(corners, 2, t);
}

float overlap(float a0, float a1, float b0, float b1) { return std::max(0.0f, std::min(a1, b1) - std::max(a0, b0)); }

// Upright on screen: each edge horizontal or vertical.
bool upright(const Vertex* v) {
    return (v[0].y == v[1].y && v[1].x == v[2].x && v[2].y == v[3].y && v[3].x == v[0].x) ||
           (v[0].x == v[1].x && v[1].y == v[2].y && v[2].x == v[3].x && v[3].y == v[0].y);
}

// A texture coordinate that SDL's software renderer, which truncates
// coordinate times size, reads back as `texel`.
float coordinateOf(int texel, int size) {
    float c = float(texel) / float(size);
    while (c * float(size) < float(texel)) c = std::nextafter(c, 2.0f);
    return c;
}

}  // namespace

// Cuts a picture's quad down to its visible texels where that draws exactly
// the same pixels: a straight copy (one texel to a pixel, neither turned nor
// mirrored) on whole pixels, blended so that a fully transparent texel
// changes nothing. False when
// nothing of it can show.
bool DrawList::trimToVisible(Command& c) {
    if (!c.picture || !c.texture || !c.texture->isReady() || c.vertexCount != 4) return true;
    if (c.blend != BlendMode::Alpha && c.blend != BlendMode::Additive) return true;
    const int w = c.texture->pixelsWide(), h = c.texture->pixelsHigh();
    const std::vector<TexelBox>& parts = c.texture->visibleParts();
    if (parts.empty()) return false;
    if (parts.size() == 1 && parts[0] == TexelBox{0, 0, w, h}) return true;
    Vertex v[4];
    std::copy_n(&vertices_[size_t(c.firstVertex)], 4, v);
    if (!upright(v)) return true;

    // Corners in texels, each on the picture's edge or a whole texel.
    float s[4], t[4];
    for (int i = 0; i < 4; ++i) {
        s[i] = v[i].u * float(w);
        t[i] = v[i].v * float(h);
        if (!whole(s[i]) || !whole(t[i]) || !whole(v[i].x) || !whole(v[i].y)) return true;
    }
    const float s0 = std::min({s[0], s[1], s[2], s[3]}), s1 = std::max({s[0], s[1], s[2], s[3]});
    const float t0 = std::min({t[0], t[1], t[2], t[3]}), t1 = std::max({t[0], t[1], t[2], t[3]});
    // One texel to a pixel, neither turned nor mirrored: SDL's software
    // renderer resamples mirrored copies, so only a straight copy of a part
    // is the same as the part of a straight copy.
    const int a = int(std::min_element(v, v + 4, [](const Vertex& p, const Vertex& q) {
                          return p.x + p.y < q.x + q.y;
                      }) - v);
    const Vec2 origin{v[a].x - s0, v[a].y - t0};  // where texel (0, 0) lands
    for (int i = 0; i < 4; ++i)
        if (v[i].x != origin.x + s[i] || v[i].y != origin.y + t[i]) return true;
    if (s0 == s1 || t0 == t1) return true;

    // The parts within the quad's texels, each a quad with the corners in
    // the order of the whole.
    std::vector<Vertex> out;
    for (const TexelBox& part : parts) {
        const float ks0 = std::max(s0, float(part.x0)), ks1 = std::min(s1, float(part.x1));
        const float kt0 = std::max(t0, float(part.y0)), kt1 = std::min(t1, float(part.y1));
        if (ks0 >= ks1 || kt0 >= kt1) continue;
        const float u0 = coordinateOf(int(ks0), w), u1 = coordinateOf(int(ks1), w);
        const float v0 = coordinateOf(int(kt0), h), v1 = coordinateOf(int(kt1), h);
        for (int i = 0; i < 4; ++i) {
            Vertex p = v[i];
            const bool low_s = s[i] == s0, low_t = t[i] == t0;
            p.x = origin.x + (low_s ? ks0 : ks1);
            p.y = origin.y + (low_t ? kt0 : kt1);
            p.u = low_s ? u0 : u1;
            p.v = low_t ? v0 : v1;
            out.push_back(p);
        }
    }
    if (out.empty()) return false;
    if (out.size() == 4) {
        std::copy_n(out.begin(), 4, &vertices_[size_t(c.firstVertex)]);
        return true;
    }
    // A picture in several parts is one draw of several quads.
    c.firstVertex = int(vertices_.size());
    c.vertexCount = int(out.size());
    c.firstIndex = int(indices_.size());
    c.indexCount = c.vertexCount / 4 * 6;
    vertices_.insert(vertices_.end(), out.begin(), out.end());
    for (int q = 0; q < c.vertexCount; q += 4)
        indices_.insert(indices_.end(), {q, q + 1, q + 2, q, q + 2, q + 3});
    return true;
}

void DrawList::begin(Renderer* target) {
    target_ = target;
    commands_.clear();
    vertices_.clear();
    indices_.clear();
    clips_.clear();
    ahead_.clear();
    expected_.clear();
    clip_ = -1;
}

std::vector<const Texture*> DrawList::textures() const {
    std::vector<const Texture*> out;
    for (const Command& c : commands_)
        if (c.texture) out.push_back(c.texture);
    return out;
}

void DrawList::prepareAhead(const Texture* texture) {
    if (texture && texture->isReady()) ahead_.push_back(texture);
}

void DrawList::expect(const Texture* texture) {
    if (texture && texture->state() == Texture::State::Pending) expected_.push_back(texture);
}

void DrawList::warmAhead(double seconds) {
    if (!target_) return;
    target_->capWarming(seconds);
    for (const Texture* t : ahead_) target_->warm(t);
    ahead_.clear();
    for (const Texture* t : expected_) target_->expect(t);
    expected_.clear();
}

int DrawList::outputWidth() const { return target_ ? target_->outputWidth() : 0; }
int DrawList::outputHeight() const { return target_ ? target_->outputHeight() : 0; }

void DrawList::drawTriangles(const Texture* texture, const Vertex* vertices, int vertexCount, const int* indices,
                             int indexCount, BlendMode blend) {
    if (vertexCount <= 0 || indexCount <= 0) return;
    commands_.push_back({texture, int(vertices_.size()), vertexCount, int(indices_.size()), indexCount, blend, false,
                         clip_});
    vertices_.insert(vertices_.end(), vertices, vertices + vertexCount);
    indices_.insert(indices_.end(), indices, indices + indexCount);
}

void DrawList::drawPicture(const Texture* texture, const Vertex corners[4], BlendMode blend) {
    static const int kQuad[6] = {0, 1, 2, 0, 2, 3};
    drawTriangles(texture, corners, 4, kQuad, 6, blend);
    commands_.back().picture = true;
}

// Whole pixels that the rectangle covers, at least one wide, so that an
// empty clip never means "no clip".
void DrawList::setClip(const Rect* r) {
    if (!r) {
        clip_ = -1;
        return;
    }
    const int x0 = pixel(std::floor(r->minX())), y0 = pixel(std::floor(r->minY()));
    const int x1 = pixel(std::ceil(r->maxX())), y1 = pixel(std::ceil(r->maxY()));
    clips_.push_back({x0, y0, std::max(x0 + 1, x1), std::max(y0 + 1, y1)});
    clip_ = int(clips_.size()) - 1;
}

DrawList::PixelBox DrawList::footprint(const Command& c) const {
    const Affine t = target_->windowToDevice();
    PixelBox box = outward(boundsOf(&vertices_[size_t(c.firstVertex)], c.vertexCount, t));
    const Rect window(0, 0, float(outputWidth()), float(outputHeight()));
    box = intersection(box, outward(deviceBox(window, t)));
    if (c.clip >= 0) {
        const PixelBox& k = clips_[size_t(c.clip)];
        box = intersection(box, outward(deviceBox(Rect(k.x0, k.y0, k.x1 - k.x0, k.y1 - k.y0), t)));
    }
    return box;
}

bool DrawList::coverOf(const Command& c, PixelBox& cover) {
    if (!c.picture || c.blend != BlendMode::Opaque) return false;
    if (!target_->prepare(c.texture)) return false;
    const Affine t = target_->windowToDevice();
    cover = inward(boundsOf(&vertices_[size_t(c.firstVertex)], 4, t));
    if (c.clip >= 0) {
        const PixelBox& k = clips_[size_t(c.clip)];
        cover = intersection(cover, inward(deviceBox(Rect(k.x0, k.y0, k.x1 - k.x0, k.y1 - k.y0), t)));
    }
    return !cover.empty();
}

double DrawList::pixelsDrawn(const Command& c) const {
    if (c.texture && !c.texture->isReady()) return 0;
    float x0 = 0, y0 = 0, x1 = float(outputWidth()), y1 = float(outputHeight());
    if (c.clip >= 0) {
        const PixelBox& k = clips_[size_t(c.clip)];
        x0 = std::max(x0, float(k.x0));
        y0 = std::max(y0, float(k.y0));
        x1 = std::min(x1, float(k.x1));
        y1 = std::min(y1, float(k.y1));
    }
    // Batches of quads (particles) count quad by quad.
    const bool quads = c.vertexCount % 4 == 0 && c.indexCount == c.vertexCount / 4 * 6;
    const int step = quads ? 4 : c.vertexCount;
    double sum = 0;
    for (int i = 0; i < c.vertexCount; i += step) {
        const Box b = boundsOf(&vertices_[size_t(c.firstVertex + i)], step, Affine::identity());
        sum += double(overlap(b.x0, b.x1, x0, x1)) * overlap(b.y0, b.y1, y0, y1);
    }
    return sum;
}

DrawList::Result DrawList::submit(bool cull) {
    Result result;
    result.recorded = int(commands_.size());
    if (!target_) return result;

    std::vector<char> keep(commands_.size(), 1);
    if (cull) {
        for (size_t i = 0; i < commands_.size(); ++i) keep[i] = trimToVisible(commands_[i]);
    }

    // Opaque pictures: every pixel of the picture opaque, drawn at full opacity.
    for (Command& c : commands_) {
        if (!c.picture || c.blend != BlendMode::Alpha || !c.texture || !c.texture->isOpaque()) continue;
        const Vertex* v = &vertices_[size_t(c.firstVertex)];
        if (v[0].a == 255 && v[1].a == 255 && v[2].a == 255 && v[3].a == 255 && upright(v)) c.blend = BlendMode::Opaque;
    }

    if (cull) {
        // From the last draw back: what a later cover holds entirely goes.
        constexpr size_t kMaxCovers = 16;
        std::vector<PixelBox> covers;
        for (size_t i = commands_.size(); i-- > 0;) {
            const Command& c = commands_[i];
            if (!keep[i]) continue;
            const PixelBox box = footprint(c);
            if (box.empty() ||
                std::any_of(covers.begin(), covers.end(), [&](const PixelBox& k) { return k.contains(box); })) {
                keep[i] = 0;
                continue;
            }
            PixelBox cover;
            if (!coverOf(c, cover)) continue;
            if (covers.size() < kMaxCovers) {
                covers.push_back(cover);
            } else {
                auto smallest = std::min_element(covers.begin(), covers.end(),
                                                 [](const PixelBox& a, const PixelBox& b) { return a.area() < b.area(); });
                if (smallest->area() < cover.area()) *smallest = cover;
            }
        }
    }

    int clip = -1;
    double pixels = 0;
    for (size_t i = 0; i < commands_.size(); ++i) {
        if (!keep[i]) continue;
        const Command& c = commands_[i];
        if (c.texture && !target_->prepare(c.texture)) {
            ++result.missing;
            continue;
        }
        if (c.clip != clip) {
            clip = c.clip;
            if (clip < 0) {
                target_->setClip(nullptr);
            } else {
                const PixelBox& k = clips_[size_t(clip)];
                const Rect r(float(k.x0), float(k.y0), float(k.x1 - k.x0), float(k.y1 - k.y0));
                target_->setClip(&r);
            }
        }
        target_->drawTriangles(c.texture, &vertices_[size_t(c.firstVertex)], c.vertexCount,
                               &indices_[size_t(c.firstIndex)], c.indexCount, c.blend);
        pixels += pixelsDrawn(c);
        ++result.drawn;
    }
    if (clip >= 0) target_->setClip(nullptr);
    const double screen = double(outputWidth()) * outputHeight();
    result.overdraw = screen > 0 ? pixels / screen : 0;
    return result;
}

}  // namespace eng
