// Drawing helpers shared by every picture of the pack.
//
// Everything is drawn in the game's 768x1024 design space with y pointing up
// (one design unit is one pixel), so a picture can be laid out with the same
// numbers the screens use. A picture is then cut from that space in one of
// three ways: a fixed rectangle, a rectangle of a given size centred on a
// node's point, or the smallest rectangle centred on the node's point that
// holds everything drawn (overlays: their centre must be their layer's point).
#pragma once

#include <cairo.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace assetgen {

struct Col {
  double r = 0, g = 0, b = 0, a = 1;
};

Col hex(const std::string& s);  // "#rrggbb" or "#rrggbbaa"
Col mix(Col a, Col b, double t);
Col lighter(Col c, double t);   // towards white
Col darker(Col c, double t);    // towards black
Col alpha(Col c, double a);
void set(cairo_t* cr, Col c);
void set(cairo_t* cr, Col c, double a);

struct Pt {
  double x = 0, y = 0;
};

using Draw = std::function<void(cairo_t*)>;

// A picture in memory: premultiplied ARGB, as cairo keeps it.
struct Image {
  int w = 0, h = 0;
  std::vector<uint8_t> png;  // encoded bytes
};

// Pictures come out `scale` times their design size in pixels, drawn from the
// same vectors (the double-resolution pack uses 2); a per-thread setting, 1
// unless changed. Sizes and positions below stay in design units.
void set_render_scale(int scale);
int render_scale();

// Renders `draw` (design coordinates) into the design rectangle whose
// top-left corner is (left, top) and size is w x h.
Image render_rect(double left, double top, int w, int h, const Draw& draw);
// A full-screen picture: the whole design space.
Image render_screen(const Draw& draw);
// A picture of size w x h whose centre is the design point c.
Image render_centred(Pt c, int w, int h, const Draw& draw);
// The smallest picture centred on `anchor` that holds all that `draw` inks,
// plus `pad` pixels on each side.
Image render_anchored(Pt anchor, const Draw& draw, int pad = 2);
// A picture drawn in its own coordinates: (0,0) bottom-left, y up, w x h.
Image render_local(int w, int h, const Draw& draw);
// Fits what `draw` inks (design coordinates) into a w x h picture with a
// margin, keeping proportions; `under` is drawn first in local coordinates.
Image render_fitted(int w, int h, double margin, const Draw& draw, const Draw& under = {});
// A small fully transparent picture.
Image render_empty(int w = 2, int h = 2);

// The ink extents of a drawing, in design coordinates (y up).
struct Box {
  double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  double w() const { return x1 - x0; }
  double h() const { return y1 - y0; }
};
Box ink_box(const Draw& draw);

// Paths.
void rounded_rect(cairo_t* cr, double x, double y, double w, double h, double r);
void ellipse(cairo_t* cr, double cx, double cy, double rx, double ry);
// A smooth curve through the points (Catmull-Rom turned into Béziers).
void smooth_path(cairo_t* cr, const std::vector<Pt>& pts, bool closed = false);
void heart(cairo_t* cr, double cx, double cy, double size);
void star(cairo_t* cr, double cx, double cy, double r_out, double r_in, int points, double turn = 0);

// Fills the current path with a vertical gradient from `top` to `bottom`
// between design heights y_top and y_bottom; keeps the path if `preserve`.
void fill_vgrad(cairo_t* cr, double y_top, Col top, double y_bottom, Col bottom, bool preserve = false);
void fill_rgrad(cairo_t* cr, double cx, double cy, double r, Col inner, Col outer, bool preserve = false);

// Deterministic pseudo-random numbers (same seed, same sequence everywhere).
class Rng {
 public:
  explicit Rng(uint32_t seed) : s_(seed ? seed : 1) {}
  uint32_t next();
  double uniform(double lo = 0, double hi = 1);

 private:
  uint32_t s_;
};

// Hand-drawn lettering from the stroke glyphs of assets/art/letters.txt.
class Lettering {
 public:
  bool load(const std::string& path, std::string* error);
  // Width of `text` in glyph units (cap height is 10 units).
  double width(const std::string& text, double tracking = 1.4) const;
  // Adds the strokes of `text` to the current path, its baseline starting at
  // (x, y), scaled so that capitals are `cap` units high.
  void path(cairo_t* cr, const std::string& text, double x, double y, double cap, double tracking = 1.4) const;
  // Centred text, stroked with a round pen of width `pen` in colour `ink`,
  // over an outline of width pen + 2*outline in colour `edge` (if outline > 0).
  void draw_centred(cairo_t* cr, const std::string& text, Pt centre, double cap, double pen, Col ink,
                    double outline = 0, Col edge = {}, double tracking = 1.4) const;
  // A word drawn with a slanted flat nib, for script titles.
  void draw_script(cairo_t* cr, const std::string& word, Pt centre, double height, double nib, Col ink,
                   double outline, Col edge) const;

 private:
  struct Stroke {
    std::vector<Pt> pts;
    bool smooth = false;
    bool closed = false;
  };
  struct Glyph {
    double advance = 0;
    std::vector<Stroke> strokes;
  };
  const Glyph* find(const std::string& key) const;
  std::vector<std::pair<std::string, Glyph>> glyphs_;
  void glyph_path(cairo_t* cr, const Glyph& g, double x, double y, double k) const;
};

}  // namespace assetgen
