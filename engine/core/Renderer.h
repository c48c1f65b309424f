// What the core asks of a renderer: coloured, optionally textured triangles
// in window pixels (origin top left), in submission order. The core works
// out transforms, culling, transitions and opacity; a backend only turns
// triangles into pixels (SDL's renderer, on a window or on a surface).
#pragma once

#include <cstdint>

#include "Geometry.h"

namespace eng {

class Texture;

// The time a frame gives to getting pictures in, in seconds: decoding on the
// main thread (TextureCache::collect) and uploading to a renderer.
inline constexpr double kFrameUploadBudget = 0.004;
// How far into a frame getting pictures in ahead of need may go, in seconds:
// a frame that took long to update and draw (a tap that builds a board)
// leaves it less, or nothing.
inline constexpr double kWarmUntil = 0.012;

struct Vertex {
    float x = 0, y = 0;  // window pixels, origin top left
    uint8_t r = 255, g = 255, b = 255, a = 255;
    float u = 0, v = 0;  // texture coordinates 0..1
};

enum class BlendMode {
    Alpha,     // source over
    Additive,  // source * alpha + destination
    Opaque,    // source replaces destination (pictures whose every pixel is opaque)
};

class Renderer {
public:
    virtual ~Renderer() = default;

    // Pixel size of what is drawn on.
    virtual int outputWidth() const = 0;
    virtual int outputHeight() const = 0;

    virtual void beginFrame() = 0;
    // texture may be null (plain coloured triangles) or not ready yet, in
    // which case nothing is drawn. indices index vertices, three a triangle.
    virtual void drawTriangles(const Texture* texture, const Vertex* vertices, int vertexCount,
                               const int* indices, int indexCount, BlendMode blend) = 0;
    virtual void endFrame() = 0;

    // Limits drawing to a rectangle of window pixels until cleared (null).
    virtual void setClip(const Rect* windowPixels) {}

    // Whether a texture will be drawn if asked now (uploading it if the
    // renderer can this frame). By default: when its pixels are ready.
    virtual bool prepare(const Texture* texture);
    // Works towards preparing a texture a later frame will draw, with what
    // is left of this frame's budget; by default the same as prepare().
    virtual void warm(const Texture* texture) { prepare(texture); }
    // A picture the frame would have drawn but for its decoding, still
    // pending: the renderer may make ready for it (by default, nothing).
    virtual void expect(const Texture*) {}
    // What warm() and expect() may spend in the rest of this frame, at most
    // (until the next beginFrame); by default ignored.
    virtual void capWarming(double /*seconds*/) {}
    // Window pixels to the pixels actually written (a window shown scaled).
    virtual Affine windowToDevice() const { return Affine::identity(); }

    // Draw calls made since beginFrame (for the statistics display).
    virtual int drawCalls() const = 0;
};

}  // namespace eng
