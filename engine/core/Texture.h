// Pictures.
//
// A Texture is a picture named by its file in the asset folder. Its pixel
// size is read from the PNG header the moment it is named, so sprites know
// their content size (and hit areas) at once; its pixels are decoded later,
// on the texture cache's worker threads, and uploaded by the renderer when
// it first draws it. A picture that is missing, empty, corrupt or over the
// limits is reported once, naming the file, and draws nothing. Its size is
// 0 (nothing can hit it) unless its header gave one: a picture whose pixels
// do not decode keeps the size of its header, so the button it is still
// lays out and can be pressed.
//
// Content size: a picture from the double-resolution pack has twice the
// pixels on each side of its ordinary twin and the same content size, so
// layout, hit tests and dumps are the same whichever pack it came from.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Geometry.h"
#include "Ref.h"

namespace eng {

// What a renderer keeps for a texture it has uploaded (an SDL_Texture, say).
class RendererTexture {
public:
    virtual ~RendererTexture() = default;
};

// Texels x0 <= x < x1, y0 <= y < y1, rows from the top.
struct TexelBox {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    bool empty() const { return x1 <= x0 || y1 <= y0; }
    bool operator==(const TexelBox& o) const { return x0 == o.x0 && y0 == o.y0 && x1 == o.x1 && y1 == o.y1; }
};

// What drawing needs to know of a picture's pixels, worked out once when
// they are decoded.
struct PixelFacts {
    bool opaque = false;  // every alpha 255
    // Boxes one below the other, in rows from the top, holding every texel
    // whose alpha is not 0: the whole picture when every texel is, none
    // when no texel is. A figure's silhouette takes a few.
    std::vector<TexelBox> visible;
};
PixelFacts describePixels(const std::vector<uint8_t>& rgba, int width, int height);

// The same facts worked out a row at a time, as a decoder writes the rows
// (each row once, in any order), so that no frame has to look at a whole
// picture at once.
class PixelFactsByRow {
public:
    PixelFactsByRow(int width, int height);
    // Row y's width * 4 bytes of straight RGBA.
    void addRow(int y, const uint8_t* rgba);
    // The facts of the rows added (a row never added counts as transparent).
    PixelFacts facts() const;

private:
    int width_, height_;
    bool opaque_;
    // Each row's first and last visible texel (first > last when none).
    std::vector<int> first_, last_;
};

class Texture : public Ref {
public:
    enum class State { Pending, Ready, Failed };

    // The file name the texture was named by ("" for made-in-code textures).
    const std::string& fileName() const { return fileName_; }
    int pixelsWide() const { return width_; }
    int pixelsHigh() const { return height_; }
    // Pixels per content unit on each side: 1, or 2 for the double pack.
    float contentScale() const { return contentScale_; }
    Size contentSize() const { return {float(width_) / contentScale_, float(height_) / contentScale_}; }

    State state() const { return state_.load(std::memory_order_acquire); }
    bool isReady() const { return state() == State::Ready; }
    // Pending because its file has not arrived yet (main thread only).
    bool isArriving() const { return arriving_; }

    // Straight (not premultiplied) RGBA, 4 bytes a pixel, rows from the top.
    // Valid once ready, until a renderer that keeps its own copy has
    // uploaded them (then empty: sizes, which hit tests read, stay).
    const std::vector<uint8_t>& pixels() const { return pixels_; }
    // Drops the decoded pixels once the renderer holds its own copy.
    void releasePixels() { std::vector<uint8_t>().swap(pixels_); }
    // Every pixel fully opaque (known once ready): drawn over anything, it
    // hides it entirely.
    bool isOpaque() const { return opaque_; }
    // Where its texels are not fully transparent (known once ready; see
    // PixelFacts). Drawn with source-over or additive blending, the texels
    // outside these boxes change nothing.
    const std::vector<TexelBox>& visibleParts() const { return visible_; }

    // Made in code from RGBA pixels (the built-in particle texture, say).
    static Texture* createFromPixels(int width, int height, std::vector<uint8_t> rgba,
                                     const std::string& name = "");

    // Kept by the renderer that uploaded it; dropped with the texture.
    std::unique_ptr<RendererTexture> rendererTexture;

    // --- for the texture cache ---
    Texture(std::string fileName, int width, int height, float contentScale = 1);
    void setPixels(std::vector<uint8_t> rgba);  // becomes Ready
    void setPixels(std::vector<uint8_t> rgba, const PixelFacts& facts);
    void setFailed();                           // becomes Failed, keeping its size
    // Gives back its pixels and the renderer's copy, keeping its size and
    // what is known of its pixels; Pending again until decoded anew.
    void unload();
    void setArriving(bool arriving) { arriving_ = arriving; }

private:
    std::string fileName_;
    int width_ = 0;
    int height_ = 0;
    float contentScale_ = 1;
    std::vector<uint8_t> pixels_;
    bool opaque_ = false;
    std::vector<TexelBox> visible_;
    bool arriving_ = false;
    std::atomic<State> state_{State::Pending};
};

}  // namespace eng
