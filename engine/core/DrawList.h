// The frame's draw list: every draw the scene asks for, kept in order until
// the frame is complete, then handed to the renderer without what cannot
// show.
//
// Rules (the picture on screen is the same as drawing everything in order):
// - A draw whose every pixel a later opaque picture overwrites is dropped.
//   An opaque picture is a quad of a picture whose every pixel is opaque
//   (known when it is decoded), at full opacity, blended normally, upright
//   (axis-aligned on screen), and ready to draw this frame.
// - The pixels a draw may touch: its vertices' bounding box, widened by one
//   pixel across each way whose two edges do not lie on whole pixels, within
//   its clip and the window. The pixels an opaque picture overwrites: its
//   rectangle, narrowed the same way, within its clip. So a draw is dropped
//   only when rasterisation rules cannot matter, and a board sliding
//   sideways by fractions of a pixel still hides what lies under it.
// - A picture's quad is cut down to its visible texels (those whose alpha
//   is not 0) where that draws exactly the same pixels: a straight copy
//   (one texel to a pixel, neither turned nor mirrored) on whole pixels,
//   blended source-over or additively. A picture with nothing visible is
//   not drawn.
// - Opaque pictures that are drawn go to the renderer unblended: a source
//   alpha of 255 gives the same pixel either way.
// - Particle batches and other raw triangles are drawn as asked (never
//   unblended, never covering), but are dropped like any draw when covered.
//
// Overdraw is the sum of the drawn pixels (each quad's clipped bounding box)
// over the window's pixels.
//
// Pictures a later frame will draw (the incoming scene of a transition,
// while the outgoing one is shown) can be named ahead: once the frame is
// drawn, the renderer is asked to prepare them with what is left of its
// upload budget, so that they are not all uploaded in the frame that first
// shows them. Pictures the frame would draw but that are still decoding
// can be named expected: the renderer is told of them after that, and may
// make ready for them (a software renderer touches a large one's memory).
#pragma once

#include <limits>
#include <vector>

#include "Renderer.h"

namespace eng {

class DrawList : public Renderer {
public:
    // Starts a frame for `target`, whose size the drawing code reads.
    void begin(Renderer* target);

    // --- what the drawing code calls ---
    int outputWidth() const override;
    int outputHeight() const override;
    void beginFrame() override {}
    void drawTriangles(const Texture* texture, const Vertex* vertices, int vertexCount, const int* indices,
                       int indexCount, BlendMode blend) override;
    void endFrame() override {}
    void setClip(const Rect* windowPixels) override;
    int drawCalls() const override { return int(commands_.size()); }

    // A picture's quad (corners in order around it, indices 0 1 2, 0 2 3):
    // the draws that may cover others and be drawn unblended.
    void drawPicture(const Texture* texture, const Vertex corners[4], BlendMode blend);

    // Draws the frame on the target: with `cull`, without what is covered.
    struct Result {
        int recorded = 0;
        int drawn = 0;
        int missing = 0;  // pictures the renderer cannot draw yet (uploads over its budget)
        double overdraw = 0;
    };
    Result submit(bool cull = true);

    // The pictures recorded so far, in order (repeats included).
    std::vector<const Texture*> textures() const;

    // Names a picture a later frame will draw (see above); forgotten at begin().
    void prepareAhead(const Texture* texture);
    // Names a picture this frame would draw but for its decoding: the
    // renderer may make ready for it meanwhile (Renderer::expect).
    void expect(const Texture* texture) override;
    // Asks the renderer to prepare the pictures named ahead, and tells it
    // those expected (after submit), within `seconds` at most.
    void warmAhead(double seconds = std::numeric_limits<double>::infinity());

    struct PixelBox {
        int x0 = 0, y0 = 0, x1 = 0, y1 = 0;  // x1, y1 exclusive
        bool empty() const { return x1 <= x0 || y1 <= y0; }
        bool contains(const PixelBox& o) const { return o.x0 >= x0 && o.y0 >= y0 && o.x1 <= x1 && o.y1 <= y1; }
        long area() const { return empty() ? 0 : long(x1 - x0) * long(y1 - y0); }
    };

private:
    struct Command {
        const Texture* texture;
        int firstVertex, vertexCount;
        int firstIndex, indexCount;
        BlendMode blend;
        bool picture;
        int clip;  // index into clips_, -1 for none
    };
    bool trimToVisible(Command& c);
    PixelBox footprint(const Command& c) const;
    bool coverOf(const Command& c, PixelBox& cover);
    PixelBox clipped(PixelBox box, int clip) const;
    double pixelsDrawn(const Command& c) const;

    Renderer* target_ = nullptr;
    std::vector<Command> commands_;
    std::vector<Vertex> vertices_;
    std::vector<int> indices_;
    std::vector<PixelBox> clips_;
    std::vector<const Texture*> ahead_;
    std::vector<const Texture*> expected_;
    int clip_ = -1;
};

}  // namespace eng
