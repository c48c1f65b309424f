/*
 * Works out which parts of an RGBA picture can be seen and moves a Texture between its states.
 * PixelFactsByRow takes rows through addRow, keeping each row's visible span, and facts() folds
 * the spans into boxes; describePixels sends a whole picture down the same path. Each state change
 * stores the state last, with release order, so a thread that reads Ready through state() also
 * sees the pixels and facts.
 */
#include "Texture.h"

#include <algorithm>

namespace eng {

Texture::Texture(std::string fileName, int width, int height, float contentScale)
    : fileName_(std::move(fileName)), width_(width), height_(height), contentScale_(contentScale) {}

Texture* Texture::createFromPixels(int width, int height, std::vector<uint8_t> rgba, const std::string& name) {
    // Widened to size_t before multiplying, so large sides do not overflow int. A mismatch still
    // returns a texture, 0 by 0 and Failed, not null.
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
    if (width <= 0 || height <= 0 || rgba.size() != size_t(width) * size_t(height) * 4) return {};
    PixelFactsByRow rows(width, height);
    for (int y = 0; y < height; ++y) rows.addRow(y, &rgba[size_t(y) * size_t(width) * 4]);
    return rows.facts();
}

// Each row starts with first = width and last = -1, which reads as empty until addRow finds
// something visible.
PixelFactsByRow::PixelFactsByRow(int width, int height)
    : width_(std::max(0, width)),
      height_(std::max(0, height)),
      opaque_(width_ > 0 && height_ > 0),
      first_(size_t(height_), width_),
      last_(size_t(height_), -1) {}

void PixelFactsByRow::addRow(int y, const uint8_t* rgba) {
    if (y < 0 || y >= height_) return;
    const uint8_t* alpha = rgba + 3;
    auto at = [&](int x) { return alpha[size_t(x) * 4]; };
    // Every texel is looked at only while the picture may still be opaque;
    // after that, each row is read from its ends to its first visible texels.
    if (opaque_) {
        int x = 0;
        while (x < width_ && at(x) == 255) ++x;
        if (x == width_) {
            first_[size_t(y)] = 0;
            last_[size_t(y)] = width_ - 1;
            return;
        }
        // Never set again: one texel below 255 settles it, and this same row goes on to the span
        // scan below.
        opaque_ = false;
    }
    int first = 0;
    while (first < width_ && at(first) == 0) ++first;
    if (first == width_) return;
    // Needs no lower bound, as it stops at `first` at the latest.
    int last = width_ - 1;
    while (at(last) == 0) --last;
    first_[size_t(y)] = first;
    last_[size_t(y)] = last;
}

PixelFacts PixelFactsByRow::facts() const {
    PixelFacts facts;
    if (width_ <= 0 || height_ <= 0) return facts;
    // A row never added was never seen opaque either.
    facts.opaque = opaque_ && std::all_of(last_.begin(), last_.end(), [](int l) { return l >= 0; });
    if (facts.opaque) {
        facts.visible = {{0, 0, width_, height_}};
        return facts;
    }
    // Bands of equal height, each the box of its own visible rows; then
    // neighbours merge where one box wastes little over two. Few bands: each
    // is a draw of its own.
    constexpr int kMaxBands = 8, kMinBandRows = 32;
    // 100 rows give 3 bands: 0-32, 33-65 and 66-99.
    const int bands = std::clamp(height_ / kMinBandRows, 1, kMaxBands);
    std::vector<TexelBox> boxes;
    for (int band = 0; band < bands; ++band) {
        // Inside out, so that the first unite yields exactly that row's box.
        TexelBox box{width_, height_, 0, 0};
        for (int y = height_ * band / bands; y < height_ * (band + 1) / bands; ++y) {
            if (first_[size_t(y)] > last_[size_t(y)]) continue;
            box = unite(box, {first_[size_t(y)], y, last_[size_t(y)] + 1, y + 1});
        }
        if (box.empty()) continue;
        // Merges when the joint box is at most 1.1 times the two areas. Two stacked 100x32 boxes
        // merge (64000 <= 70400); shifted sideways by 20 they stay apart (76800).
        if (!boxes.empty() && area(unite(boxes.back(), box)) * 10 <= (area(boxes.back()) + area(box)) * 11)
            boxes.back() = unite(boxes.back(), box);
        else
            boxes.push_back(box);
    }
    facts.visible = std::move(boxes);
    return facts;
}

void Texture::setPixels(std::vector<uint8_t> rgba) {
    // Must come before the move, which takes the pixels away.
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
