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

PixelFacts describePixels(const std::vector<uint8_t>& rgba, int width, int height) {
    PixelFacts facts;
    if (width <= 0 || height <= 0 || rgba.size() != size_t(width) * size_t(height) * 4) return facts;
    uint8_t all = 255;
    TexelBox& box = facts.visible;
    box = {width, height, 0, 0};
    for (int y = 0; y < height; ++y) {
        const uint8_t* row = &rgba[size_t(y) * size_t(width) * 4];
        int first = -1, last = -1;
        for (int x = 0; x < width; ++x) {
            const uint8_t a = row[size_t(x) * 4 + 3];
            all &= a;
            if (a) {
                if (first < 0) first = x;
                last = x;
            }
        }
        if (first < 0) continue;
        box.x0 = std::min(box.x0, first);
        box.x1 = std::max(box.x1, last + 1);
        box.y0 = std::min(box.y0, y);
        box.y1 = y + 1;
    }
    if (box.empty()) box = {};
    facts.opaque = all == 255;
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

void Texture::setFailed() {
    pixels_.clear();
    opaque_ = false;
    visible_ = {};
    state_.store(State::Failed, std::memory_order_release);
}

}  // namespace eng
