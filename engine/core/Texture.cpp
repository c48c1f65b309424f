#include "Texture.h"

#include <algorithm>

namespace eng {

Texture::Texture(std::string fileName, int width, int height, float contentScale)
    : fileName_(std::move(fileName)), width_(width), height_(height), contentScale_(contentScale) {}

Texture* Texture::createFromPixels(int width, int height, std::vector<uint8_t> rgba, const std::string& name) {
    const bool ok = width > 0 && height > 0 && rgba.size() == size_t(width) * size_t(height) * 4;
    auto* t = ok ? new Texture(name, width, height) : new Texture(name, 0, 0);
    if (ok) t->setPixels(std::move(rgba));
    else t->setFailed();
    t->autorelease();
    return t;
}

namespace {

long area(const TexelBox& b) { return long(b.x1 - b.x0) * long(b.y1 - b.y0); }

TexelBox unite(const TexelBox& a, const TexelBox& b) {
    return {std::min(a.x0, b.x0), std::min(a.y0, b.y0), std::max(a.x1, b.x1), std::max(a.y1, b.y1)};
}

}  // namespace

PixelFacts describePixels(const std::vector<uint8_t>& rgba, int width, int height) {
    PixelFacts facts;
    if (width <= 0 || height <= 0 || rgba.size() != size_t(width) * size_t(height) * 4) return facts;
    // Each row's first and last visible texel (first > last when none).
    std::vector<int> first(size_t(height), width), last(size_t(height), -1);
    uint8_t all = 255;
    for (int y = 0; y < height; ++y) {
        const uint8_t* row = &rgba[size_t(y) * size_t(width) * 4];
        for (int x = 0; x < width; ++x) {
            const uint8_t a = row[size_t(x) * 4 + 3];
            all &= a;
            if (a) {
                first[size_t(y)] = std::min(first[size_t(y)], x);
                last[size_t(y)] = x;
            }
        }
    }
    facts.opaque = all == 255;
    if (facts.opaque) {
        facts.visible = {{0, 0, width, height}};
        return facts;
    }
    // Bands of equal height, each the box of its own visible rows; then
    // neighbours merge where one box wastes little over two. Few bands: each
    // is a draw of its own.
    constexpr int kMaxBands = 8, kMinBandRows = 32;
    const int bands = std::clamp(height / kMinBandRows, 1, kMaxBands);
    std::vector<TexelBox> boxes;
    for (int band = 0; band < bands; ++band) {
        TexelBox box{width, height, 0, 0};
        for (int y = height * band / bands; y < height * (band + 1) / bands; ++y) {
            if (first[size_t(y)] > last[size_t(y)]) continue;
            box = unite(box, {first[size_t(y)], y, last[size_t(y)] + 1, y + 1});
        }
        if (box.empty()) continue;
        if (!boxes.empty() && area(unite(boxes.back(), box)) * 10 <= (area(boxes.back()) + area(box)) * 11)
            boxes.back() = unite(boxes.back(), box);
        else
            boxes.push_back(box);
    }
    facts.visible = std::move(boxes);
    return facts;
}

void Texture::setPixels(std::vector<uint8_t> rgba) {
    const PixelFacts facts = describePixels(rgba, width_, height_);
    setPixels(std::move(rgba), facts);
}

void Texture::setPixels(std::vector<uint8_t> rgba, const PixelFacts& facts) {
    pixels_ = std::move(rgba);
    opaque_ = facts.opaque;
    visible_ = facts.visible;
    state_.store(State::Ready, std::memory_order_release);
}

void Texture::unload() {
    rendererTexture.reset();
    releasePixels();
    state_.store(State::Pending, std::memory_order_release);
}

void Texture::setFailed() {
    pixels_.clear();
    opaque_ = false;
    visible_.clear();
    state_.store(State::Failed, std::memory_order_release);
}

}  // namespace eng
