#include "Texture.h"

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

bool allOpaque(const std::vector<uint8_t>& rgba) {
    if (rgba.size() < 4) return false;
    uint8_t all = 255;
    for (size_t i = 3; i < rgba.size(); i += 4) all &= rgba[i];
    return all == 255;
}

void Texture::setPixels(std::vector<uint8_t> rgba) {
    const bool opaque = allOpaque(rgba);
    setPixels(std::move(rgba), opaque);
}

void Texture::setPixels(std::vector<uint8_t> rgba, bool opaque) {
    pixels_ = std::move(rgba);
    opaque_ = opaque;
    state_.store(State::Ready, std::memory_order_release);
}

void Texture::setFailed() {
    pixels_.clear();
    opaque_ = false;
    state_.store(State::Failed, std::memory_order_release);
}

}  // namespace eng
