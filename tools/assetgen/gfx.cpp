/*
 * Turns drawing callbacks into PNG images held in memory, and supplies the colours, paths,
 * gradients, random numbers and stroke lettering that such callbacks can use. The render functions
 * each work out a design rectangle and end in render_rect, which sets the y-up matrix, runs the
 * callback and encodes the surface. Those that depend on the drawing's extent first run the
 * callback in ink_box, so it must draw the same thing on both runs. The render scale is kept per
 * thread and only render_rect applies it. Lettering must be loaded before it measures or draws,
 * since it skips glyphs it does not hold.
 */
#include "gfx.h"

#include <spng.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace assetgen {

// Parses two hex digits per channel and divides by 255, so "#ff8000" gives 1, about 0.502 and 0,
// with alpha 1. Any length but 7 or 9 throws before a digit is read.
Col hex(const std::string& s) {
  auto byte = [&](size_t i) { return std::stoi(s.substr(i, 2), nullptr, 16) / 255.0; };
  if (s.size() != 7 && s.size() != 9) throw std::runtime_error("bad colour " + s);
  Col c{byte(1), byte(3), byte(5), 1};
  if (s.size() == 9) c.a = byte(7);
  return c;
}

Col mix(Col a, Col b, double t) {
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}
// The white end carries c's own alpha, so mixing changes the colour and leaves the opacity alone;
// darker does the same with black.
Col lighter(Col c, double t) { return mix(c, {1, 1, 1, c.a}, t); }
Col darker(Col c, double t) { return mix(c, {0, 0, 0, c.a}, t); }
Col alpha(Col c, double a) { return {c.r, c.g, c.b, a}; }
void set(cairo_t* cr, Col c) { cairo_set_source_rgba(cr, c.r, c.g, c.b, c.a); }
void set(cairo_t* cr, Col c, double a) { cairo_set_source_rgba(cr, c.r, c.g, c.b, c.a * a); }

namespace {

// Cairo hands over the PNG in pieces, so each call appends to the vector passed as closure.
cairo_status_t append_bytes(void* closure, const unsigned char* data, unsigned int length) {
  auto* out = static_cast<std::vector<uint8_t>*>(closure);
  out->insert(out->end(), data, data + length);
  return CAIRO_STATUS_SUCCESS;
}

// Decoding a picture spends most of its time undoing the rows' filters
// (the title's background: 22 ms filtered, 9 ms plain). Flat art often
// packs smaller without them; where it does, the picture is written so.
// The pixels are the same either way: they are cairo's, decoded.
void prefer_plain_rows(std::vector<uint8_t>& png) {
  spng_ctx* in = spng_ctx_new(0);
  spng_set_png_buffer(in, png.data(), png.size());
  spng_ihdr ihdr{};
  size_t size = 0;
  std::vector<uint8_t> pixels;
  // Only 8-bit, non-interlaced RGB or RGBA goes on; anything else, or a failed decode, leaves png
  // as it was.
  const bool rgb = spng_get_ihdr(in, &ihdr) == 0 && ihdr.bit_depth == 8 && ihdr.interlace_method == 0 &&
                   (ihdr.color_type == SPNG_COLOR_TYPE_TRUECOLOR || ihdr.color_type == SPNG_COLOR_TYPE_TRUECOLOR_ALPHA);
  // The decoded layout has to match the header's colour type, because the encoder below takes the
  // pixels as SPNG_FMT_PNG, that is, in the header's own format.
  const int format = ihdr.color_type == SPNG_COLOR_TYPE_TRUECOLOR ? SPNG_FMT_RGB8 : SPNG_FMT_RGBA8;
  bool decoded = rgb && spng_decoded_image_size(in, format, &size) == 0;
  if (decoded) {
    pixels.resize(size);
    decoded = spng_decode_image(in, pixels.data(), size, format, 0) == 0;
  }
  spng_ctx_free(in);
  if (!decoded) return;

  spng_ctx* out = spng_ctx_new(SPNG_CTX_ENCODER);
  spng_set_option(out, SPNG_ENCODE_TO_BUFFER, 1);
  spng_set_option(out, SPNG_FILTER_CHOICE, SPNG_FILTER_CHOICE_NONE);
  spng_set_option(out, SPNG_IMG_COMPRESSION_LEVEL, 9);
  spng_set_ihdr(out, &ihdr);
  if (spng_encode_image(out, pixels.data(), size, SPNG_FMT_PNG, SPNG_ENCODE_FINALIZE) == 0) {
    size_t length = 0;
    int error = 0;
    auto* bytes = static_cast<uint8_t*>(spng_get_png_buffer(out, &length, &error));
    // Strictly smaller only: on a tie the filtered file stays.
    if (bytes && error == 0 && length < png.size()) png.assign(bytes, bytes + length);
    // The encoder's buffer belongs to the caller once fetched and comes from malloc, hence free; a
    // null pointer is harmless here.
    std::free(bytes);
  }
  spng_ctx_free(out);
}

// The size is read from the surface, so w and h are in real pixels: twice the design size at scale
// 2.
Image encode(cairo_surface_t* s) {
  Image img;
  img.w = cairo_image_surface_get_width(s);
  img.h = cairo_image_surface_get_height(s);
  cairo_surface_flush(s);
  if (cairo_surface_write_to_png_stream(s, append_bytes, &img.png) != CAIRO_STATUS_SUCCESS)
    throw std::runtime_error("PNG encoding failed");
  prefer_plain_rows(img.png);
  return img;
}

// The design-to-picture matrix: x' = k (x - left), y' = k (top - y).
void design_matrix(cairo_t* cr, double left, double top, double k = 1) {
  // Replaces the context's matrix instead of adding to it. With top 1024 and k 2, the design
  // height 1000 lands on pixel row (1024 - 1000) * 2 = 48.
  cairo_matrix_t m;
  cairo_matrix_init(&m, k, 0, 0, -k, -left * k, top * k);
  cairo_set_matrix(cr, &m);
}

// Each thread starts at 1, so a worker thread has to call set_render_scale itself.
thread_local int scale_ = 1;

}  // namespace

void set_render_scale(int scale) { scale_ = std::max(1, scale); }
int render_scale() { return scale_; }

Image render_rect(double left, double top, int w, int h, const Draw& draw) {
  const int k = scale_;
  // Sizes below 1 are raised to 1 before scaling, so the surface has at least k pixels each way.
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, std::max(w, 1) * k, std::max(h, 1) * k);
  cairo_t* cr = cairo_create(s);
  design_matrix(cr, left, top, k);
  draw(cr);
  cairo_destroy(cr);
  Image img = encode(s);
  cairo_surface_destroy(s);
  return img;
}

Image render_screen(const Draw& draw) { return render_rect(0, 1024, 768, 1024, draw); }

// Half the height is added because top is the larger y: centre (384, 512) with 768 x 1024 gives
// left 0 and top 1024.
Image render_centred(Pt c, int w, int h, const Draw& draw) {
  return render_rect(c.x - w / 2.0, c.y + h / 2.0, w, h, draw);
}

// Measures at scale 1 whatever the thread's render scale, so the result stays in design units.
// Only ink with x from -500 to 1300 and y from -500 to 1500 is seen. Nothing inked gives an
// all-zero box.
Box ink_box(const Draw& draw) {
  // Rasterised rather than asked of a recording surface: groups and the
  // CLEAR operator (used to cut the face out of hair) would fool the latter.
  const int left = -500, top = 1500, w = 1800, h = 2000;
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
  cairo_t* cr = cairo_create(s);
  design_matrix(cr, left, top);
  draw(cr);
  cairo_destroy(cr);
  cairo_surface_flush(s);
  const uint8_t* px = cairo_image_surface_get_data(s);
  int stride = cairo_image_surface_get_stride(s);
  int x0 = w, y0 = h, x1 = -1, y1 = -1;
  for (int y = 0; y < h; ++y) {
    // Rows are stepped by cairo's stride, which may exceed the width; the top byte of each
    // native-endian 32-bit pixel is its alpha.
    const uint32_t* row = reinterpret_cast<const uint32_t*>(px + size_t(y) * size_t(stride));
    for (int x = 0; x < w; ++x)
      if (row[x] >> 24) {
        x0 = std::min(x0, x), x1 = std::max(x1, x);
        y0 = std::min(y0, y), y1 = std::max(y1, y);
      }
  }
  cairo_surface_destroy(s);
  if (x1 < 0) return {};
  // A pixel covers a whole unit, so the far edges take one more. A lone pixel at column 600, row
  // 488 gives x 100 to 101 and y 1011 to 1012.
  return {double(left + x0), double(top - y1 - 1), double(left + x1 + 1), double(top - y0)};
}

// Takes the larger distance from the anchor to the ink on each axis and uses it on both sides,
// which keeps the anchor in the centre. Anchor x 100 with ink from 90 to 130 gives max(10, 30) + 2
// = 32, so a width of 64. An empty drawing becomes the small transparent picture.
Image render_anchored(Pt anchor, const Draw& draw, int pad) {
  Box b = ink_box(draw);
  if (b.w() <= 0 || b.h() <= 0) return render_empty();
  int hw = int(std::ceil(std::max(anchor.x - b.x0, b.x1 - anchor.x))) + pad;
  int hh = int(std::ceil(std::max(anchor.y - b.y0, b.y1 - anchor.y))) + pad;
  return render_rect(anchor.x - hw, anchor.y + hh, 2 * hw, 2 * hh, draw);
}

Image render_local(int w, int h, const Draw& draw) { return render_rect(0, h, w, h, draw); }

Image render_fitted(int w, int h, double margin, const Draw& draw, const Draw& under) {
  Box b = ink_box(draw);
  // The tighter axis decides. Ink of 180 x 20 in a 100 x 50 picture with margin 5 gives min(90 /
  // 180, 40 / 20) = 0.5.
  double k = std::min((w - 2 * margin) / b.w(), (h - 2 * margin) / b.h());
  return render_local(w, h, [&](cairo_t* cr) {
    if (under) under(cr);
    cairo_save(cr);
    // Cairo applies these to points in reverse order: the ink's centre moves to the origin, is
    // scaled there, then moves to the picture's centre.
    cairo_translate(cr, w / 2.0, h / 2.0);
    cairo_scale(cr, k, k);
    cairo_translate(cr, -(b.x0 + b.x1) / 2, -(b.y0 + b.y1) / 2);
    draw(cr);
    cairo_restore(cr);
  });
}

Image render_empty(int w, int h) {
  return render_local(w, h, [](cairo_t*) {});
}

void rounded_rect(cairo_t* cr, double x, double y, double w, double h, double r) {
  // A radius over half a side would make the corner arcs overlap; 40 x 20 with r 30 is cut to 10,
  // giving round ends.
  r = std::min({r, w / 2, h / 2});
  // Without a new subpath the first arc would be joined by a line to any current point. The later
  // arcs rely on that joining for the straight sides.
  cairo_new_sub_path(cr);
  cairo_arc(cr, x + w - r, y + r, r, -M_PI / 2, 0);
  cairo_arc(cr, x + w - r, y + h - r, r, 0, M_PI / 2);
  cairo_arc(cr, x + r, y + h - r, r, M_PI / 2, M_PI);
  cairo_arc(cr, x + r, y + r, r, M_PI, 3 * M_PI / 2);
  cairo_close_path(cr);
}

// Builds a unit circle under a scaled matrix, then restores it before the caller strokes, so the
// pen stays undistorted. The path survives because cairo_restore does not touch it. The radius
// floor avoids a zero scale, which would put the context in an error state.
void ellipse(cairo_t* cr, double cx, double cy, double rx, double ry) {
  cairo_save(cr);
  cairo_translate(cr, cx, cy);
  cairo_scale(cr, std::max(rx, 1e-3), std::max(ry, 1e-3));
  cairo_new_sub_path(cr);
  cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
  cairo_close_path(cr);
  cairo_restore(cr);
}

void smooth_path(cairo_t* cr, const std::vector<Pt>& p, bool closed) {
  size_t n = p.size();
  if (n == 0) return;
  if (n == 1) {
    cairo_move_to(cr, p[0].x, p[0].y);
    // A line of no length lets a round cap leave a dot.
    cairo_line_to(cr, p[0].x, p[0].y);
    return;
  }
  // Neighbours past the ends wrap on a closed curve and repeat the end point on an open one: with
  // four points, index -1 means 3 or 0. The extra n is there because % keeps the sign of a
  // negative index.
  auto at = [&](long i) -> Pt {
    if (closed) return p[size_t((i % long(n) + long(n)) % long(n))];
    return p[size_t(std::clamp(i, 0L, long(n) - 1))];
  };
  cairo_move_to(cr, p[0].x, p[0].y);
  long segs = closed ? long(n) : long(n) - 1;
  for (long i = 0; i < segs; ++i) {
    Pt p0 = at(i - 1), p1 = at(i), p2 = at(i + 1), p3 = at(i + 2);
    // Each control point lies a sixth of the neighbours' distance from its end, so adjoining
    // segments share a tangent. For an open run at x = 0, 6, 12 the first segment's controls are
    // at 1 and 4.
    Pt c1{p1.x + (p2.x - p0.x) / 6, p1.y + (p2.y - p0.y) / 6};
    Pt c2{p2.x - (p3.x - p1.x) / 6, p2.y - (p3.y - p1.y) / 6};
    cairo_curve_to(cr, c1.x, c1.y, c2.x, c2.y, p2.x, p2.y);
  }
  if (closed) cairo_close_path(cr);
}

// Two mirrored curves run from the lower tip at cy - 0.55 s to the notch at cy + 0.35 s and back;
// the tip points down only where y points up.
void heart(cairo_t* cr, double cx, double cy, double s) {
  cairo_move_to(cr, cx, cy - 0.55 * s);
  cairo_curve_to(cr, cx - 0.9 * s, cy + 0.05 * s, cx - 0.55 * s, cy + 0.75 * s, cx, cy + 0.35 * s);
  cairo_curve_to(cr, cx + 0.55 * s, cy + 0.75 * s, cx + 0.9 * s, cy + 0.05 * s, cx, cy - 0.55 * s);
  cairo_close_path(cr);
}

// Alternates outer and inner radii over 2n corners, starting with an outer one straight up when
// turn is 0. Five points step by 36 degrees; turn is in radians.
void star(cairo_t* cr, double cx, double cy, double ro, double ri, int n, double turn) {
  for (int i = 0; i < 2 * n; ++i) {
    double a = M_PI / 2 + turn + i * M_PI / n;
    double r = (i % 2) ? ri : ro;
    if (i == 0)
      cairo_move_to(cr, cx + r * std::cos(a), cy + r * std::sin(a));
    else
      cairo_line_to(cr, cx + r * std::cos(a), cy + r * std::sin(a));
  }
  cairo_close_path(cr);
}

// The heights are read in the current user space, and beyond them cairo extends the end colours.
// Unless preserve is set the path is consumed.
void fill_vgrad(cairo_t* cr, double y_top, Col top, double y_bottom, Col bottom, bool preserve) {
  cairo_pattern_t* g = cairo_pattern_create_linear(0, y_top, 0, y_bottom);
  cairo_pattern_add_color_stop_rgba(g, 0, top.r, top.g, top.b, top.a);
  cairo_pattern_add_color_stop_rgba(g, 1, bottom.r, bottom.g, bottom.b, bottom.a);
  cairo_set_source(cr, g);
  if (preserve)
    cairo_fill_preserve(cr);
  else
    cairo_fill(cr);
  // The context holds its own reference to the pattern, so only ours is dropped.
  cairo_pattern_destroy(g);
}

void fill_rgrad(cairo_t* cr, double cx, double cy, double r, Col inner, Col outer, bool preserve) {
  cairo_pattern_t* g = cairo_pattern_create_radial(cx, cy, 0, cx, cy, r);
  cairo_pattern_add_color_stop_rgba(g, 0, inner.r, inner.g, inner.b, inner.a);
  cairo_pattern_add_color_stop_rgba(g, 1, outer.r, outer.g, outer.b, outer.a);
  cairo_set_source(cr, g);
  if (preserve)
    cairo_fill_preserve(cr);
  else
    cairo_fill(cr);
  cairo_pattern_destroy(g);
}

// The state must never be 0, which would yield zeros for ever; the constructor swaps a zero seed
// for 1, and these steps cannot turn a nonzero state into 0. Seed 1 gives 270369 first.
uint32_t Rng::next() {
  // xorshift32: small, fast and the same on every machine.
  s_ ^= s_ << 13;
  s_ ^= s_ >> 17;
  s_ ^= s_ << 5;
  return s_;
}
// Dividing by 2^32 keeps the fraction below 1.
double Rng::uniform(double lo, double hi) { return lo + (hi - lo) * (next() / 4294967296.0); }

// ---------------------------------------------------------------------------
// Lettering

bool Lettering::load(const std::string& path, std::string* error) {
  std::ifstream in(path);
  if (!in) {
    *error = "cannot read " + path;
    return false;
  }
  std::string line;
  int lineno = 0;
  while (std::getline(in, line)) {
    ++lineno;
    auto hash = line.find('#');
    // A # after a space starts a trailing comment; a line that begins with # is dropped by the key
    // test below.
    if (hash != std::string::npos && hash > 0 && line[hash - 1] == ' ') line = line.substr(0, hash);
    std::istringstream ls(line);
    std::string key;
    if (!(ls >> key) || key[0] == '#') continue;
    // Reading by whitespace could never yield a blank as key, so the file spells it out.
    if (key == "space") key = " ";
    Glyph g;
    if (!(ls >> g.advance)) {
      *error = path + ":" + std::to_string(lineno) + ": glyph without advance";
      return false;
    }
    Stroke cur;
    std::string tok;
    // Ends a stroke and clears its flags, so a ~ or o holds only up to the next bar. Empty strokes
    // are dropped, and glyph_path relies on that when it reads pts[0].
    auto flush = [&] {
      if (!cur.pts.empty()) g.strokes.push_back(cur);
      cur = Stroke{};
    };
    while (ls >> tok) {
      if (tok == "|") {
        flush();
      } else if (tok == "~") {
        cur.smooth = true;
      } else if (tok == "o") {
        cur.smooth = true;
        cur.closed = true;
      } else {
        auto comma = tok.find(',');
        if (comma == std::string::npos) {
          *error = path + ":" + std::to_string(lineno) + ": bad point " + tok;
          return false;
        }
        cur.pts.push_back({std::stod(tok.substr(0, comma)), std::stod(tok.substr(comma + 1))});
      }
    }
    flush();
    glyphs_.emplace_back(key, std::move(g));
  }
  return true;
}

// Searches in file order, so the first of two equal keys wins. Keys can be whole words, which
// draw_script looks up.
const Lettering::Glyph* Lettering::find(const std::string& key) const {
  for (auto& [k, g] : glyphs_)
    if (k == key) return &g;
  return nullptr;
}

// Tracking counts only between letters: advances 6 and 7 with 1.4 give 14.4. Characters without a
// glyph take no room, matching path(), and the floor of 0 covers empty text.
double Lettering::width(const std::string& text, double tracking) const {
  double w = 0;
  for (char c : text) {
    const Glyph* g = find(std::string(1, c));
    if (g) w += g->advance + tracking;
  }
  return std::max(0.0, w - tracking);
}

// Scales the points, not the matrix, so the pen width set by the caller is unaffected by k.
void Lettering::glyph_path(cairo_t* cr, const Glyph& g, double x, double y, double k) const {
  for (auto& s : g.strokes) {
    std::vector<Pt> pts;
    for (auto p : s.pts) pts.push_back({x + p.x * k, y + p.y * k});
    if (s.smooth) {
      smooth_path(cr, pts, s.closed);
    } else {
      cairo_move_to(cr, pts[0].x, pts[0].y);
      for (size_t i = 1; i < pts.size(); ++i) cairo_line_to(cr, pts[i].x, pts[i].y);
      if (pts.size() == 1) cairo_line_to(cr, pts[0].x, pts[0].y);
    }
  }
}

void Lettering::path(cairo_t* cr, const std::string& text, double x, double y, double cap, double tracking) const {
  double k = cap / 10.0;
  for (char c : text) {
    const Glyph* g = find(std::string(1, c));
    if (!g) continue;
    glyph_path(cr, *g, x, y, k);
    x += (g->advance + tracking) * k;
  }
}

void Lettering::draw_centred(cairo_t* cr, const std::string& text, Pt c, double cap, double pen, Col ink,
                             double outline, Col edge, double tracking) const {
  // Width comes in glyph units, ten to the cap height, so it is scaled as path() scales its
  // advances.
  double w = width(text, tracking) * cap / 10.0;
  cairo_save(cr);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  cairo_new_path(cr);
  path(cr, text, c.x - w / 2, c.y - cap / 2, cap, tracking);
  if (outline > 0) {
    set(cr, edge);
    // Half of the extra width shows on each side: pen 4 with outline 3 strokes 10 wide. The path
    // is kept for the ink stroke on top.
    cairo_set_line_width(cr, pen + 2 * outline);
    cairo_stroke_preserve(cr);
  }
  set(cr, ink);
  cairo_set_line_width(cr, pen);
  cairo_stroke(cr);
  cairo_restore(cr);
}

// Looks the whole word up as one glyph and draws nothing if it is absent.
void Lettering::draw_script(cairo_t* cr, const std::string& word, Pt c, double height, double nib, Col ink,
                            double outline, Col edge) const {
  const Glyph* g = find(word);
  if (!g) return;
  double k = height / 10.0;
  // Bounds of the word's points give its centre.
  double x0 = 1e9, x1 = -1e9, y0 = 1e9, y1 = -1e9;
  for (auto& s : g->strokes)
    for (auto p : s.pts) {
      x0 = std::min(x0, p.x), x1 = std::max(x1, p.x);
      y0 = std::min(y0, p.y), y1 = std::max(y1, p.y);
    }
  // Shifts the glyph's origin so the middle of its bounds falls on c: x from 2 to 30 at k 5,
  // centred on 400, starts at 400 - 80 = 320.
  double ox = c.x - (x0 + x1) / 2 * k, oy = c.y - (y0 + y1) / 2 * k;
  auto stroke_with_nib = [&](double width, Col col) {
    cairo_save(cr);
    cairo_new_path(cr);
    // The path is laid before the matrix turns, so only the pen is rotated and flattened, to 0.32
    // of its width across; the letters keep their shape.
    glyph_path(cr, *g, ox, oy, k);
    // A flat nib held at 35 degrees: thick downstrokes, thin hairlines.
    cairo_rotate(cr, 35 * M_PI / 180);
    cairo_scale(cr, 1.0, 0.32);
    cairo_set_line_width(cr, width);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    set(cr, col);
    cairo_stroke(cr);
    cairo_restore(cr);
  };
  if (outline > 0) {
    // The outline keeps a constant width around the calligraphic stroke.
    cairo_save(cr);
    cairo_new_path(cr);
    glyph_path(cr, *g, ox, oy, k);
    // Slightly over the nib's thin side plus the outline on both sides: nib 10 and outline 2 give
    // 7.4.
    cairo_set_line_width(cr, nib * 0.34 + 2 * outline);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    set(cr, edge);
    cairo_stroke(cr);
    cairo_restore(cr);
    // On the nib's broad side the round stroke is too narrow to show, so a wider slanted pass, 14
    // for the same numbers, supplies the edge there before the ink covers the middle.
    stroke_with_nib(nib + 2 * outline, edge);
  }
  stroke_with_nib(nib, ink);
}

}  // namespace assetgen
