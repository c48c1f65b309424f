#include "Texture.h"

#include <algorithm>

#include "Node.h"

namespace eng {

Texture::Texture(std::string fileName, int width, int height)
    : fileName_(std::move(fileName)), width_(width), height_(height) {}

Texture* Texture::createFromPixels(int width, int height, std::vector<uint8_t> rgba, const std::string& name) {
    auto* t = new Texture(name, width, height);
    if (width <= 0 || height <= 0 || rgba.size() != size_t(width) * size_t(height) * 4) t->setFailed();
    else t->setPixels(std::move(rgba));
    t->autorelease();
    return t;
}

void Texture::setPixels(std::vector<uint8_t> rgba) {
    pixels_ = std::move(rgba);
    state_.store(State::Ready, std::memory_order_release);
}

void Texture::setFailed() {
    pixels_.clear();
    width_ = height_ = 0;
    state_.store(State::Failed, std::memory_order_release);
    for (Node* user : users_) user->setContentSize({});
}

void Texture::addUser(Node* node) { users_.push_back(node); }

void Texture::removeUser(Node* node) {
    auto it = std::find(users_.begin(), users_.end(), node);
    if (it != users_.end()) users_.erase(it);
}

}  // namespace eng
