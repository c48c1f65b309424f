// SDL 2.26's software drawing of textured triangles, done here for RGBA32
// pixels: the same pixels, byte for byte, in a fraction of the time.
//
// SDL_RenderGeometry on a software renderer draws each triangle that is not
// half of an upright rectangle through SDL_SW_BlitTriangle: the pixels whose
// centres pass its edge tests (with its top-left rule, in half pixels), each
// from the texel its barycentric coordinates name, truncated, then
// modulated by the vertex colour and blended with SDL's integer arithmetic
// (x / 255). SDL spends two 64-bit divisions and a generic pixel-format
// unpacking on every pixel; here each row is cut to the pixels inside
// first, and the texel coordinates step along the row by whole quotient
// and remainder, which names the very texels SDL's divisions name.
//
// Triangles: it does not draw of more than one colour, triangles whose
// arithmetic would leave 32 bits in SDL (SDL wraps around and must be left
// to do so), blend modes other than none, blend and add. The caller then
// hands that triangle to SDL.
#pragma once

#include <cstdint>

#include "core/Renderer.h"

namespace eng {

// RGBA32 pixels in rows of `pitch` bytes.
struct RgbaPixels {
    uint8_t* pixels = nullptr;
    int width = 0, height = 0, pitch = 0;
};

// Draws one triangle of a textured SDL_RenderGeometry call into `target`,
// within `clip` (x, y, w, h in target pixels), as SDL's software renderer
// at scale 1 draws it with the texture's blend mode `blend`; false, and
// nothing drawn, where SDL must draw it.
bool blitTriangle(const RgbaPixels& texture, const RgbaPixels& target, const int clip[4], const Vertex& v0,
                  const Vertex& v1, const Vertex& v2, BlendMode blend);

// A rectangle of a picture stretched to another size as SDL's software
// renderer copies it with linear scaling: the whole source rectangle
// stretched to the whole target rectangle with SDL's bilinear arithmetic
// (its SSE2 one, which x86-64 always has), then blended by the blitter SDL
// picks for the blend mode and the colour (x, y, w, h each; `colour` is
// the copy's colour and alpha modulation). Only the pixels within
// `visible` are worked out: SDL stretches the whole rectangle into a
// temporary surface first, then blits what shows. False, and nothing
// drawn, for sizes SDL refuses to stretch.
bool stretchBlit(const RgbaPixels& texture, const int from[4], const RgbaPixels& target, const int to[4],
                 const int visible[4], BlendMode blend, const uint8_t colour[4]);

}  // namespace eng
