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

void Texture::setPixels(std::vector<uint8_t> rgba) {
    pixels_ = std::move(rgba);
    state_.store(State::Ready, std::memory_order_release);
}

void Texture::setFailed() {
    pixels_.clear();
    state_.store(State::Failed, std::memory_order_release);
}

}  // namespace eng
