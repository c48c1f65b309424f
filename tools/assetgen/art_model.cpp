// The model pictures, the towel, the hairstyles and the make-up families with
// their thumbnails and the make-up board's category buttons.
#include "art.h"
#include "model.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace assetgen {

// The close-up's features follow from the layer points (model.h); what is
// left free is chosen so that each shared picture lands on its feature and
// the long lower face the points force reads as little long as it can:
// - the mouth lies 176 units under the eyes, where the doll's lies 53: the
//   close-up is a grown girl's soft oval, full from the cheekbones down to a
//   round jaw (jaw 0.96) and a chin only 55 under the mouth, with a crown
//   low over the brows (the hair and the towel follow it) and a shade inside
//   its edge that gives it volume;
// - the necklace's chain ends at 37 units from the centre line, 117 high,
//   under the robe's lapels, which rise behind the neck to frame it; the neck
//   keeps 50 units' half width (a grown girl's, not a stalk) and flares below
//   into a chest the bench hides at its sides;
// - the shadow picture puts its colour 21 units higher over her eyes than
//   over the doll's: her brows stand 80 over the eyes, the shadow reaching up
//   to them from the crease, its veil covering the lid below.
Head closeup_head() { return {374, 726, 529, 353, 452, 401, 298, 50, 87, 1.15, 609, 128, {112, 84}, 0.96, true}; }
Head standing_head() { return {395, 966, 838, 785, 812, 806, 757, 31, 712, 1.0, 886, 730, {44, 700}}; }

namespace {

const double kPi = M_PI;

std::string numbered(const char* prefix, size_t n, bool padded) {
  char buf[64];
  std::snprintf(buf, sizeof buf, padded ? "%s%03zu.png" : "%s%zu.png", prefix, n);
  return buf;
}

// A round doll's face: widest at the cheekbones, still full at the ear
// lobes, then a soft round chin. Heights follow the head's own features, so
// the close-up's longer lower face keeps the same shape.
void outline_points(const Head& h, std::vector<Pt>& pts) {
  double U = h.top - h.eye, w = kFace.hw, E = h.ear - h.chin;
  // Below the ears a jaw under 1 draws the cheeks in towards a narrower chin.
  auto jaw = [&](double x, double k) { return x * (1 - (1 - h.jaw) * k); };
  std::vector<Pt> right{{0.70 * w, h.eye + 0.88 * U},       {jaw(0.96, 0.1) * w, h.eye + 0.48 * U},
                        {1.0 * w, h.eye + 0.02 * U},        {0.985 * w, h.ear + 0.35 * (h.eye - h.ear)},
                        {jaw(0.93, 0.15) * w, h.ear - 0.05 * E}, {jaw(0.80, 0.8) * w, h.chin + 0.5 * E},
                        {jaw(0.56, 1.2) * w, h.chin + 0.18 * E},  {jaw(0.28, 1.3) * w, h.chin + 0.03 * E}};
  pts.push_back({h.cx, h.top});
  for (auto& p : right) pts.push_back({h.cx + p.x, p.y});
  pts.push_back({h.cx, h.chin});
  for (int i = int(right.size()) - 1; i >= 0; --i) pts.push_back({h.cx - right[size_t(i)].x, right[size_t(i)].y});
}

// The hairline: the top edge of the part of the face that hair leaves open.
std::vector<Pt> hairline(const Head& h) {
  double U = h.top - h.eye, w = kFace.hw;
  return {{h.cx - 1.3 * w, h.eye - 0.1 * U}, {h.cx - 0.96 * w, h.eye + 0.02 * U}, {h.cx - 0.8 * w, h.eye + 0.40 * U},
          {h.cx - 0.4 * w, h.eye + 0.60 * U}, {h.cx, h.eye + 0.63 * U},         {h.cx + 0.4 * w, h.eye + 0.60 * U},
          {h.cx + 0.8 * w, h.eye + 0.40 * U}, {h.cx + 0.96 * w, h.eye + 0.02 * U}, {h.cx + 1.3 * w, h.eye - 0.1 * U}};
}

void lips_shape(cairo_t* cr, double x, double y, double w, double h) {
  // Upper lip with a cupid's bow, then the fuller lower lip.
  double hw = w / 2;
  cairo_move_to(cr, x - hw, y);
  cairo_curve_to(cr, x - hw * 0.6, y + h * 0.35, x - hw * 0.35, y + h * 0.55, x - hw * 0.14, y + h * 0.5);
  cairo_curve_to(cr, x - hw * 0.05, y + h * 0.48, x, y + h * 0.38, x, y + h * 0.36);
  cairo_curve_to(cr, x, y + h * 0.38, x + hw * 0.05, y + h * 0.48, x + hw * 0.14, y + h * 0.5);
  cairo_curve_to(cr, x + hw * 0.35, y + h * 0.55, x + hw * 0.6, y + h * 0.35, x + hw, y);
  cairo_curve_to(cr, x + hw * 0.6, y - h * 0.6, x - hw * 0.6, y - h * 0.6, x - hw, y);
  cairo_close_path(cr);
}

// The upper lid of the shared eye: a high arch from the inner corner to a
// lifted outer corner. Its control points, for lid_point.
struct LidCurve {
  Pt p0, p1, p2, p3;
};
LidCurve lid_curve(double x, double y, int side) {
  const auto& f = kFace;
  double w = f.eye_w, h = f.eye_h;
  return {{x - side * w / 2, y - 2},
          {x - side * w * 0.30, y + h * 0.66},
          {x + side * w * 0.24, y + h * 0.70},
          {x + side * w / 2, y + h * 0.14}};
}

void upper_lid(cairo_t* cr, double x, double y, int side) {
  LidCurve c = lid_curve(x, y, side);
  cairo_move_to(cr, c.p0.x, c.p0.y);
  cairo_curve_to(cr, c.p1.x, c.p1.y, c.p2.x, c.p2.y, c.p3.x, c.p3.y);
}

Pt lid_point(double x, double y, int side, double t) {
  // A point of the upper lid's Bézier at t (0 inner corner, 1 outer corner).
  LidCurve c = lid_curve(x, y, side);
  double u = 1 - t;
  return {u * u * u * c.p0.x + 3 * u * u * t * c.p1.x + 3 * u * t * t * c.p2.x + t * t * t * c.p3.x,
          u * u * u * c.p0.y + 3 * u * u * t * c.p1.y + 3 * u * t * t * c.p2.y + t * t * t * c.p3.y};
}

// The lower lid, from the outer corner back to the inner one.
void lower_lid_to(cairo_t* cr, double x, double y, int side) {
  const auto& f = kFace;
  double w = f.eye_w, h = f.eye_h;
  cairo_curve_to(cr, x + side * w * 0.30, y - h * 0.56, x - side * w * 0.30, y - h * 0.56, x - side * w / 2, y - 2);
}

// A point of the lower lid at t (0 outer corner, 1 inner corner).
Pt lower_lid_point(double x, double y, int side, double t) {
  const auto& f = kFace;
  double w = f.eye_w, h = f.eye_h;
  Pt p0{x + side * w / 2, y + h * 0.14}, p1{x + side * w * 0.30, y - h * 0.56}, p2{x - side * w * 0.30, y - h * 0.56},
      p3{x - side * w / 2, y - 2};
  double u = 1 - t;
  return {u * u * u * p0.x + 3 * u * u * t * p1.x + 3 * u * t * t * p2.x + t * t * t * p3.x,
          u * u * u * p0.y + 3 * u * u * t * p1.y + 3 * u * t * t * p2.y + t * t * t * p3.y};
}

void bow(cairo_t* cr, double x, double y, double s, Col c) {
  for (int side : {-1, 1}) {
    cairo_move_to(cr, x, y);
    cairo_curve_to(cr, x + side * s * 1.2, y + s * 0.9, x + side * s * 1.4, y - s * 0.7, x, y);
    set(cr, c);
    cairo_fill_preserve(cr);
    set(cr, darker(c, 0.25));
    cairo_set_line_width(cr, std::max(1.0, s * 0.08));
    cairo_stroke(cr);
    cairo_move_to(cr, x, y);
    cairo_line_to(cr, x + side * s * 0.5, y - s * 1.1);
    cairo_line_to(cr, x + side * s * 0.15, y - s * 1.0);
    cairo_close_path(cr);
    set(cr, darker(c, 0.1));
    cairo_fill(cr);
  }
  ellipse(cr, x, y, s * 0.28, s * 0.28);
  set(cr, darker(c, 0.2));
  cairo_fill(cr);
}

void flower(cairo_t* cr, double x, double y, double r, Col c) {
  for (int i = 0; i < 5; ++i) {
    double a = 2 * kPi * i / 5 + 0.3;
    ellipse(cr, x + r * 0.55 * std::cos(a), y + r * 0.55 * std::sin(a), r * 0.5, r * 0.5);
  }
  set(cr, c);
  cairo_fill(cr);
  ellipse(cr, x, y, r * 0.3, r * 0.3);
  set(cr, hex("#fff1b8"));
  cairo_fill(cr);
}

void gem(cairo_t* cr, double x, double y, double r, Col c) {
  ellipse(cr, x, y, r, r);
  fill_rgrad(cr, x - r * 0.3, y + r * 0.3, r * 1.4, lighter(c, 0.7), darker(c, 0.15));
  ellipse(cr, x - r * 0.35, y + r * 0.35, r * 0.3, r * 0.3);
  set(cr, {1, 1, 1, 0.85});
  cairo_fill(cr);
}

// The iris of the shared eye, in colour `col` with a darker rim, a deep
// upper shade, the pupil and two glints: the doll's big shining eyes.
// The iris sits a little high in the almond, so the lower lid never cuts it
// short of its round.
const double kIrisLift = 1.5;

void iris(cairo_t* cr, double x, double y, Col col, Col rim) {
  const auto& f = kFace;
  y += kIrisLift;
  double r = f.iris_r;
  ellipse(cr, x, y, r, r);
  fill_rgrad(cr, x, y - r * 0.35, r * 1.1, lighter(col, 0.45), col, true);
  set(cr, rim);
  cairo_set_line_width(cr, 1.8);
  cairo_stroke(cr);
  ellipse(cr, x, y + r * 0.45, r * 0.95, r * 0.6);
  set(cr, alpha(darker(rim, 0.2), 0.35));
  cairo_fill(cr);
  ellipse(cr, x, y, r * 0.42, r * 0.42);
  set(cr, hex("#1a0e12"));
  cairo_fill(cr);
}

void eye_glints(cairo_t* cr, double x, double y, int side) {
  const auto& f = kFace;
  y += kIrisLift;
  ellipse(cr, x - side * f.iris_r * 0.32, y + f.iris_r * 0.36, f.iris_r * 0.30, f.iris_r * 0.26);
  set(cr, {1, 1, 1, 0.95});
  cairo_fill(cr);
  ellipse(cr, x + side * f.iris_r * 0.38, y - f.iris_r * 0.40, f.iris_r * 0.13, f.iris_r * 0.13);
  set(cr, {1, 1, 1, 0.8});
  cairo_fill(cr);
}

// The lid's shade over the top of the eye and the upper lid's dark line,
// drawn by the bare head and again over every lens so the lid stays on top.
void lid_line(cairo_t* cr, double x, double y, int side, double d) {
  cairo_save(cr);
  eye_shape(cr, x, y, side);
  cairo_clip(cr);
  upper_lid(cr, x, y, side);
  set(cr, {0.35, 0.15, 0.2, 0.16});
  cairo_set_line_width(cr, 12);
  cairo_stroke(cr);
  cairo_restore(cr);
  upper_lid(cr, x, y, side);
  set(cr, hex("#3a2228"));
  cairo_set_line_width(cr, 3.4 * d);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  cairo_stroke(cr);
}

// Her own lashes: a fringe along the outer half of an upper lid (side -1
// left, +1 right) of the eye at (x, y), ending in a little lift at the
// corner. The eraser fades the lash layer, and wiping make-up off must not
// leave her lashless, so they are drawn in the model pictures themselves (and
// again in the lash layers' built pictures, which then change nothing when
// wiped). Every lash item covers them stroke for stroke (draw_lashes).
// `widen` thickens the strokes.
void natural_lashes(cairo_t* cr, double x, double y, int side, double d, Col col, double widen = 0) {
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  set(cr, col);
  for (int i = 0; i < 6; ++i) {
    double tt = 0.40 + 0.09 * i;
    Pt p = lid_point(x, y, side, tt), q = lid_point(x, y, side, tt + 0.01);
    double dx = q.x - p.x, dy = q.y - p.y, n = std::hypot(dx, dy);
    double nx = -dy / n * side, ny = dx / n * side;
    if (ny < 0) nx = -nx, ny = -ny;
    double len = 5 + 1.0 * i;
    cairo_move_to(cr, p.x, p.y);
    cairo_curve_to(cr, p.x + nx * len * 0.5, p.y + ny * len * 0.5, p.x + nx * len + side * len * 0.2, p.y + ny * len,
                   p.x + nx * len * 0.8 + side * len * 0.45, p.y + ny * len * 0.85);
    cairo_set_line_width(cr, 1.05 * d + widen);
    cairo_stroke(cr);
  }
  Pt o = lid_point(x, y, side, 1), a = lid_point(x, y, side, 0.9);
  cairo_move_to(cr, a.x, a.y);
  cairo_curve_to(cr, a.x + (o.x - a.x) * 0.6, a.y + (o.y - a.y) * 0.6, o.x, o.y + 0.8, o.x + side * 2.2, o.y + 2.4);
  cairo_set_line_width(cr, 2.2 * d + widen);
  cairo_stroke(cr);
}

// Both eyes' natural lashes of a head whose centre line is cx.
void natural_lashes(cairo_t* cr, double cx, double y, double d) {
  for (int side : {-1, 1}) natural_lashes(cr, cx + side * kFace.eye_dx, y, side, d, hex("#3a2228"));
}

}  // namespace

void neck_outline(cairo_t* cr, const Head& h, double grow) {
  const double top = h.chin + (h.eye - h.chin) * 0.3, base = h.flare_end.y;
  const double hw = h.neck_hw + grow, fx = h.flare_end.x + grow;
  cairo_move_to(cr, h.cx - hw, top);
  cairo_line_to(cr, h.cx - hw, h.neck_flare);
  cairo_curve_to(cr, h.cx - hw, h.neck_flare - (h.neck_flare - base) * 0.6, h.cx - (hw + (fx - hw) * 0.4), base + 4,
                 h.cx - fx, base);
  cairo_line_to(cr, h.cx - fx, base - 400);
  cairo_line_to(cr, h.cx + fx, base - 400);
  cairo_line_to(cr, h.cx + fx, base);
  cairo_curve_to(cr, h.cx + (hw + (fx - hw) * 0.4), base + 4, h.cx + hw, h.neck_flare - (h.neck_flare - base) * 0.6,
                 h.cx + hw, h.neck_flare);
  cairo_line_to(cr, h.cx + hw, top);
  cairo_close_path(cr);
}

// One half of the close-up's robe (side -1 left, +1 right): its lapel's edge
// from the V up beside the neck, the collar's top behind the neck, then out
// over the shoulder and down off the picture.
static std::vector<Pt> robe_half(const Head& ch, int side) {
  return {{ch.cx, 8},
          {ch.cx + side * 20, 62},
          {ch.cx + side * 37, 112},
          {ch.cx + side * (ch.neck_hw + 3), 168},
          {ch.cx + side * (ch.neck_hw + 6), 206},
          {ch.cx + side * (ch.neck_hw + 24), 224},
          {ch.cx + side * 130, 206},
          {ch.cx + side * 240, 160},
          {ch.cx + side * 352, 80},
          {ch.cx + side * 352, -4},
          {ch.cx, -4}};
}

void face_outline(cairo_t* cr, const Head& h) {
  std::vector<Pt> pts;
  outline_points(h, pts);
  smooth_path(cr, pts, true);
}

void face_window(cairo_t* cr, const Head& h) {
  // Everything below the hairline; callers clip it to the face outline.
  auto hl = hairline(h);
  smooth_path(cr, hl, false);
  cairo_line_to(cr, hl.back().x, h.chin - 2000);
  cairo_line_to(cr, hl.front().x, h.chin - 2000);
  cairo_close_path(cr);
}

// The hairline's points, for edges that follow it (the towel's hem).
static std::vector<Pt> face_window_edge(const Head& h) {
  auto hl = hairline(h);
  return std::vector<Pt>(hl.begin() + 1, hl.end() - 1);
}

void eye_shape(cairo_t* cr, double x, double y, int side) {
  upper_lid(cr, x, y, side);
  lower_lid_to(cr, x, y, side);
  cairo_close_path(cr);
}

void draw_head(cairo_t* cr, const Head& h, Col skin) {
  const auto& f = kFace;
  Col shade = mix(skin, hex("#e8a890"), 0.55), line = mix(skin, hex("#9a5a4a"), 0.7);
  double d = h.detail;
  // Neck: a column under the chin that widens smoothly into the shoulders
  // below h.neck_flare; only its sides are outlined, so no edge crosses the
  // chest.
  const double neck_top = h.chin + (h.eye - h.chin) * 0.3;
  const double spread = h.flare_end.x - h.neck_hw, base = h.flare_end.y;
  auto neck_side = [&](int side) {
    cairo_move_to(cr, h.cx + side * h.neck_hw, neck_top);
    cairo_line_to(cr, h.cx + side * h.neck_hw, h.neck_flare);
    cairo_curve_to(cr, h.cx + side * h.neck_hw, h.neck_flare - (h.neck_flare - base) * 0.6,
                   h.cx + side * (h.neck_hw + spread * 0.4), base + 4, h.cx + side * (h.neck_hw + spread), base);
  };
  neck_side(-1);
  cairo_line_to(cr, h.cx + h.neck_hw + spread, base);
  cairo_line_to(cr, h.cx + h.neck_hw + spread, base);
  {
    // Back up the right side.
    cairo_curve_to(cr, h.cx + h.neck_hw + spread * 0.4, base + 4, h.cx + h.neck_hw,
                   h.neck_flare - (h.neck_flare - base) * 0.6, h.cx + h.neck_hw, h.neck_flare);
    cairo_line_to(cr, h.cx + h.neck_hw, neck_top);
    cairo_close_path(cr);
  }
  fill_vgrad(cr, h.chin, darker(skin, 0.04), base, skin);
  for (int side : {-1, 1}) neck_side(side);
  set(cr, alpha(line, 0.45));
  cairo_set_line_width(cr, 1.5 * d);
  cairo_stroke(cr);
  // The chin's shadow on the neck.
  ellipse(cr, h.cx, h.chin - 3 * d, h.neck_hw * 1.05, 9 * d);
  set(cr, alpha(shade, 0.6));
  cairo_fill(cr);
  // Ears: a rounded rim from the temple out and down to a soft lobe, with the
  // bowl of the ear shaded inside. The lobe's bottom is where earrings hang.
  for (int side : {-1, 1}) {
    double top = h.ear + (h.eye - h.ear) * 1.12, bottom = h.ear, hgt = top - bottom;
    double wid = std::clamp(hgt * 0.24, 15.0, 34.0);
    double root = h.cx + side * (f.hw - 6), lobe = h.cx + side * f.ear_dx;
    cairo_move_to(cr, root, top);
    cairo_curve_to(cr, root + side * wid * 1.0, top + hgt * 0.08, lobe + side * wid * 1.05, top - hgt * 0.12,
                   lobe + side * wid * 0.9, top - hgt * 0.45);
    cairo_curve_to(cr, lobe + side * wid * 0.8, bottom + hgt * 0.22, lobe + side * wid * 0.5, bottom - 2,
                   lobe, bottom);
    cairo_curve_to(cr, lobe - side * wid * 0.3, bottom + 1, root - side * 2, bottom + hgt * 0.1, root - side * 2,
                   bottom + hgt * 0.2);
    cairo_close_path(cr);
    set(cr, skin);
    cairo_fill_preserve(cr);
    set(cr, alpha(line, 0.65));
    cairo_set_line_width(cr, 1.6 * d);
    cairo_stroke(cr);
    // The bowl and the inner rim.
    cairo_move_to(cr, root + side * wid * 0.35, top - hgt * 0.14);
    cairo_curve_to(cr, lobe + side * wid * 0.55, top - hgt * 0.1, lobe + side * wid * 0.6, bottom + hgt * 0.45,
                   lobe + side * wid * 0.15, bottom + hgt * 0.3);
    cairo_curve_to(cr, root + side * wid * 0.3, bottom + hgt * 0.35, root + side * wid * 0.2, top - hgt * 0.4,
                   root + side * wid * 0.35, top - hgt * 0.14);
    set(cr, alpha(darker(shade, 0.08), 0.9));
    cairo_fill(cr);
    // The helix, a rim line just inside the ear's outer edge.
    cairo_move_to(cr, root + side * wid * 0.5, top + hgt * 0.02);
    cairo_curve_to(cr, lobe + side * wid * 0.85, top - hgt * 0.04, lobe + side * wid * 0.8, bottom + hgt * 0.4,
                   lobe + side * wid * 0.45, bottom + hgt * 0.16);
    set(cr, alpha(line, 0.55));
    cairo_set_line_width(cr, 1.3 * d);
    cairo_stroke(cr);
    cairo_move_to(cr, root + side * wid * 0.45, top - hgt * 0.22);
    cairo_curve_to(cr, lobe + side * wid * 0.35, top - hgt * 0.2, lobe + side * wid * 0.4, bottom + hgt * 0.5,
                   lobe + side * wid * 0.1, bottom + hgt * 0.36);
    set(cr, alpha(line, 0.45));
    cairo_set_line_width(cr, 1.2 * d);
    cairo_stroke(cr);
  }
  // The face, lit from the upper left.
  face_outline(cr, h);
  fill_rgrad(cr, h.cx - 30, h.eye + 20, (h.top - h.chin) * 0.75, lighter(skin, 0.35), skin, true);
  set(cr, alpha(line, 0.7));
  cairo_set_line_width(cr, 1.8 * d);
  cairo_stroke(cr);
  if (h.closeup) {
    // Her longer face is given volume so that it reads as a soft round
    // oval, not a long flat plane: a shade inside its edge, deepest along
    // the jaw, a light on the chin and a touch of shade under the lower lip.
    cairo_save(cr);
    face_outline(cr, h);
    cairo_clip(cr);
    face_outline(cr, h);
    cairo_pattern_t* rim = cairo_pattern_create_linear(0, h.eye, 0, h.chin);
    cairo_pattern_add_color_stop_rgba(rim, 0, shade.r, shade.g, shade.b, 0.0);
    cairo_pattern_add_color_stop_rgba(rim, 0.45, shade.r, shade.g, shade.b, 0.22);
    cairo_pattern_add_color_stop_rgba(rim, 1, shade.r, shade.g, shade.b, 0.38);
    cairo_set_source(cr, rim);
    cairo_set_line_width(cr, 34);
    cairo_stroke(cr);
    cairo_pattern_destroy(rim);
    ellipse(cr, h.cx + 4, h.chin + 24, 30, 14);
    fill_rgrad(cr, h.cx + 4, h.chin + 24, 30, {1, 1, 1, 0.35}, {1, 1, 1, 0});
    ellipse(cr, h.cx, h.lip - f.lip_h * 0.75, 20, 5);
    fill_rgrad(cr, h.cx, h.lip - f.lip_h * 0.75, 20, alpha(shade, 0.45), alpha(shade, 0));
    cairo_restore(cr);
  }
  // Natural cheeks: the close-up's a little fuller, filling her cheeks.
  for (int side : {-1, 1}) {
    if (!h.closeup) {
      ellipse(cr, h.cx + side * f.cheek_dx, h.cheek, 28, 18);
      fill_rgrad(cr, h.cx + side * f.cheek_dx, h.cheek, 28, alpha(hex("#f4a0a0"), 0.32), alpha(hex("#f4a0a0"), 0));
      continue;
    }
    cairo_save(cr);
    cairo_translate(cr, h.cx + side * f.cheek_dx, h.cheek);
    cairo_scale(cr, 1, 0.66);
    ellipse(cr, 0, 0, 36, 36);
    fill_rgrad(cr, 0, 0, 36, alpha(hex("#f4a0a0"), 0.34), alpha(hex("#f4a0a0"), 0));
    cairo_restore(cr);
  }
  // Eyes: white, a plain brown iris, glints, lid lines, crease and brow.
  for (int side : {-1, 1}) {
    double x = h.cx + side * f.eye_dx, y = h.eye;
    eye_shape(cr, x, y, side);
    set(cr, hex("#fffdfb"));
    cairo_fill(cr);
    cairo_save(cr);
    eye_shape(cr, x, y, side);
    cairo_clip(cr);
    iris(cr, x, y, hex("#8a5a3e"), hex("#4a2a1a"));
    eye_glints(cr, x, y, side);
    cairo_restore(cr);
    lid_line(cr, x, y, side, d);
    // The lower lid, a soft line.
    Pt a = lower_lid_point(x, y, side, 0.1), b = lower_lid_point(x, y, side, 0.85);
    cairo_move_to(cr, a.x, a.y);
    cairo_curve_to(cr, x + side * f.eye_w * 0.25, y - f.eye_h * 0.46, x - side * f.eye_w * 0.2, y - f.eye_h * 0.46,
                   b.x, b.y);
    set(cr, alpha(line, 0.5));
    cairo_set_line_width(cr, 1.3 * d);
    cairo_stroke(cr);
    // The crease, a little above the lid.
    double crease = std::min(14.0, 5 + (h.brow - h.eye - 44) * 0.5);
    Pt ci = lid_point(x, y, side, 0.15), co = lid_point(x, y, side, 0.92);
    cairo_move_to(cr, ci.x, ci.y + crease * 0.5);
    cairo_curve_to(cr, x - side * 10, y + f.eye_h * 0.62 + crease, x + side * 12, y + f.eye_h * 0.64 + crease,
                   co.x, co.y + crease * 0.6);
    set(cr, alpha(line, 0.4));
    cairo_set_line_width(cr, 1.3 * d);
    cairo_stroke(cr);
    // Brows: thin and high, arched above the outer half.
    double brow = h.brow;
    cairo_move_to(cr, x - side * f.eye_w * 0.46, brow - 4);
    cairo_curve_to(cr, x - side * 8, brow + 5, x + side * 14, brow + 6, x + side * f.eye_w * 0.56, brow - 5);
    set(cr, hex("#8a5a46"));
    cairo_set_line_width(cr, 3.6 * d);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_stroke(cr);
  }
  natural_lashes(cr, h.cx, h.eye, d);
  // A small nose: the tip's shadow and a glint.
  double ny = h.lip + std::max(22.0, (h.eye - h.lip) * (h.closeup ? 0.33 : 0.3));
  cairo_move_to(cr, h.cx - 6 * d, ny + 1);
  cairo_curve_to(cr, h.cx - 3 * d, ny - 3 * d, h.cx + 3 * d, ny - 3 * d, h.cx + 6 * d, ny + 1);
  set(cr, alpha(line, 0.55));
  cairo_set_line_width(cr, 1.6 * d);
  cairo_stroke(cr);
  ellipse(cr, h.cx + 2, ny + 6 * d, 2.5 * d, 4 * d);
  set(cr, {1, 1, 1, 0.16});
  cairo_fill(cr);
  if (h.closeup) {
    // Her longer face: the bridge of the nose as a soft shade down from the
    // brows on the side away from the light, nostrils either side of the
    // tip, and the little groove above the lip.
    // (only its lower half, fading upwards: a full-length stripe would draw
    // the eye down the whole long middle of her face).
    cairo_move_to(cr, h.cx + 10 * d, ny + 52);
    cairo_curve_to(cr, h.cx + 11 * d, ny + 36, h.cx + 11 * d, ny + 20, h.cx + 8 * d, ny + 8);
    cairo_pattern_t* bridge = cairo_pattern_create_linear(0, ny + 52, 0, ny + 8);
    cairo_pattern_add_color_stop_rgba(bridge, 0, shade.r, shade.g, shade.b, 0);
    cairo_pattern_add_color_stop_rgba(bridge, 1, shade.r, shade.g, shade.b, 0.32);
    cairo_set_source(cr, bridge);
    cairo_set_line_width(cr, 5 * d);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_stroke(cr);
    cairo_pattern_destroy(bridge);
    for (int side : {-1, 1}) {
      cairo_move_to(cr, h.cx + side * 8 * d, ny + 4);
      cairo_curve_to(cr, h.cx + side * 13 * d, ny + 3, h.cx + side * 13 * d, ny - 4, h.cx + side * 7 * d, ny - 4);
      set(cr, alpha(line, 0.4));
      cairo_set_line_width(cr, 1.4 * d);
      cairo_stroke(cr);
    }
    for (int side : {-1, 1}) {
      cairo_move_to(cr, h.cx + side * 5, ny - 10);
      cairo_line_to(cr, h.cx + side * 6, h.lip + f.lip_h * 0.45 + 3);
    }
    set(cr, alpha(shade, 0.35));
    cairo_set_line_width(cr, 1.5);
    cairo_stroke(cr);
  }
  // Natural lips.
  lips_shape(cr, h.cx, h.lip, f.lip_w, f.lip_h);
  set(cr, hex("#e8a0a0"));
  cairo_fill_preserve(cr);
  set(cr, alpha(hex("#b86a6a"), 0.6));
  cairo_set_line_width(cr, 1.2 * d);
  cairo_stroke(cr);
  cairo_move_to(cr, h.cx - f.lip_w / 2, h.lip);
  cairo_curve_to(cr, h.cx - f.lip_w * 0.2, h.lip - 2, h.cx + f.lip_w * 0.2, h.lip - 2, h.cx + f.lip_w / 2, h.lip);
  set(cr, alpha(hex("#a05a5a"), 0.7));
  cairo_stroke(cr);
}

// ---------------------------------------------------------------------------
// Hair

void draw_hair(const Sources& s, cairo_t* cr, const Head& h, size_t r, double clip_bottom) {
  const Table& t = s.items.at("hair");
  Col c = t.col(r, "colour"), shine = t.col(r, "shine");
  std::string style = t.str(r, "style"), fringe = t.str(r, "fringe"), extra = t.str(r, "extra");
  double length = t.num(r, "length"), vol = t.num(r, "volume");
  double U = h.top - h.eye, D = h.eye - h.chin, H = h.top - h.chin, w = kFace.hw;
  double end = h.chin - length * H;
  double d = h.detail;
  bool curly = style == "curly", wavy = style == "wavy" || curly;
  bool up = style == "bun" || style == "ponytail" || style == "twintails";
  double inner = h.neck_hw + 16 * d;  // the curtains' inner edge below the chin

  auto extra_has = [&](const char* what) { return extra.find(what) != std::string::npos; };
  // Hair that falls past the shoulders has a back: without it the background
  // would show between the locks and the neck.
  bool falls = !up && style != "pixie" && style != "bob" && end < h.chin - 0.2 * H;

  cairo_push_group(cr);
  cairo_save(cr);
  cairo_rectangle(cr, -1000, clip_bottom, 3000, 1022 - clip_bottom);
  cairo_clip(cr);

  // What lies behind her is cut round her neck and body: the close-up's robe,
  // the doll's torso.
  // Cut at the body's own outlines (any wider and the background shows
  // beside a bodice; a bodice's edge under long hair is hidden, as it would
  // be), the doll's neck only down to where her torso takes over.
  auto cut_body = [&](double neck_grow, double body_grow) {
    cairo_save(cr);
    cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
    cairo_save(cr);
    if (!h.closeup) {
      cairo_rectangle(cr, -1000, h.flare_end.y - 16, 3000, 2000);
      cairo_clip(cr);
    }
    neck_outline(cr, h, neck_grow);
    cairo_fill(cr);
    cairo_restore(cr);
    if (h.closeup) {
      for (int side : {-1, 1}) smooth_path(cr, robe_half(h, side), true);
    } else {
      torso_outline(cr, body_grow);
    }
    cairo_fill(cr);
    cairo_restore(cr);
  };

  // A veil pinned at the back of the crown, falling behind her shoulders:
  // sheer tulle with a lace hem, seen round the hair and the arms.
  if (extra_has("veil")) {
    cairo_push_group(cr);
    double crown = h.top - 0.04 * H, bottom = h.closeup ? clip_bottom : kBody.waist_y - 6;
    double spread = (h.closeup ? 1.75 : 1.42) * w;
    std::vector<Pt> v{{h.cx - 0.5 * w, crown},        {h.cx - 1.12 * w, h.eye + 0.2 * U},
                      {h.cx - spread * 0.92, h.chin}, {h.cx - spread, bottom},
                      {h.cx, bottom - 18 * d},        {h.cx + spread, bottom},
                      {h.cx + spread * 0.92, h.chin}, {h.cx + 1.12 * w, h.eye + 0.2 * U},
                      {h.cx + 0.5 * w, crown}};
    smooth_path(cr, v, true);
    set(cr, {1, 1, 1, 0.62});  // one even sheer: it packs far smaller than a graded one
    cairo_fill_preserve(cr);
    set(cr, alpha(mix(s.c("rose"), s.c("lilac_deep"), 0.4), 0.6));
    cairo_set_line_width(cr, 2.4 * d);
    cairo_stroke_preserve(cr);
    set(cr, {1, 1, 1, 0.95});
    cairo_set_line_width(cr, 1.2 * d);
    cairo_stroke(cr);
    // Soft folds of the tulle, and a scattering of little embroidered dots.
    cairo_save(cr);
    smooth_path(cr, v, true);
    cairo_clip(cr);
    for (int i = -3; i <= 3; ++i) {
      cairo_move_to(cr, h.cx + i * 0.12 * w, crown);
      cairo_curve_to(cr, h.cx + i * 0.3 * w, h.eye, h.cx + i * 0.38 * spread / w * w, h.chin,
                     h.cx + i * 0.3 * spread, bottom);
    }
    set(cr, {1, 1, 1, 0.5});
    cairo_set_line_width(cr, 3 * d);
    cairo_stroke(cr);
    Rng vr(uint32_t(r * 17 + 3));
    for (int i = 0; i < 24; ++i) {
      double x = h.cx + vr.uniform(-spread, spread), y = vr.uniform(bottom, h.eye);
      ellipse(cr, x, y, 1.3 * d, 1.3 * d);
      set(cr, {1, 1, 1, 0.9});
      cairo_fill(cr);
    }
    cairo_restore(cr);
    // The lace hem: scallops along the lower edge.
    for (double x = h.cx - spread * 0.98; x <= h.cx + spread * 0.98; x += 12 * d) {
      double u = (x - h.cx) / spread, y = bottom - 18 * d * (1 - u * u) + 1;
      cairo_arc_negative(cr, x, y, 6 * d, 0, M_PI);
      set(cr, alpha(mix(s.c("rose"), s.c("lilac_deep"), 0.4), 0.55));
      cairo_set_line_width(cr, 1.4 * d);
      cairo_stroke(cr);
    }
    cut_body(1.5, 1.5);
    cairo_pop_group_to_source(cr);
    cairo_paint(cr);
  }

  // The back of long hair, behind her neck: down to the close-up's robe
  // collar; down to the doll's waist, seen between her body, her arms and the
  // locks (below the waist the skirts spread, so it stops there).
  if (falls) {
    cairo_push_group(cr);
    double x = inner + (h.closeup ? 14 : 34) * d, top = h.eye - 0.2 * D;
    double low = h.closeup ? 208 : kBody.waist_y + 6;
    cairo_move_to(cr, h.cx - x, top);
    cairo_line_to(cr, h.cx - x, low);
    cairo_curve_to(cr, h.cx - x * 0.5, low - 8 * d, h.cx + x * 0.5, low - 8 * d, h.cx + x, low);
    cairo_line_to(cr, h.cx + x, top);
    cairo_close_path(cr);
    fill_vgrad(cr, top, darker(c, 0.3), low, darker(c, 0.42));
    for (int i = -3; i <= 3; ++i) {
      cairo_move_to(cr, h.cx + i * x / 3.5, top);
      cairo_line_to(cr, h.cx + i * x / 3.2, low);
    }
    set(cr, alpha(darker(c, 0.55), 0.35));
    cairo_set_line_width(cr, 1.3 * d);
    cairo_stroke(cr);
    cut_body(0.3, 0.6);
    cairo_pop_group_to_source(cr);
    cairo_paint(cr);
  }

  // The hair's outline, right half from the crown down and back up inside.
  auto side_points = [&](int side, double hang_end) {
    std::vector<Pt> p;
    double X = w * vol;
    p.push_back({h.cx + side * X * 0.70, h.top + 0.02 * H * vol});
    p.push_back({h.cx + side * X * 1.02, h.eye + 0.55 * U});
    p.push_back({h.cx + side * X * 1.12, h.eye + 0.05 * U});
    if (hang_end < h.eye - 0.2 * D) {
      int waves = wavy ? 5 : 2;
      for (int i = 1; i <= waves; ++i) {
        double k = double(i) / waves;
        double y = h.eye + (hang_end - h.eye) * k;
        double x = X * (1.12 + 0.10 * k) + (wavy ? (i % 2 ? 12 : -6) * d * vol : 0);
        p.push_back({h.cx + side * x, y});
      }
      p.push_back({h.cx + side * (X * 1.0), hang_end - 6 * d});
      p.push_back({h.cx + side * (inner + 18 * d), hang_end + 4 * d});
      p.push_back({h.cx + side * inner, h.chin + 0.1 * D});
    } else {
      p.push_back({h.cx + side * X * 1.08, hang_end + 10});
      p.push_back({h.cx + side * X * 0.9, hang_end});
    }
    p.push_back({h.cx + side * w * 0.55, h.eye - 0.2 * D});
    return p;
  };
  double hang = up ? h.eye - 0.15 * D : (style == "pixie" ? h.eye - 0.35 * D : std::min(end, h.eye - 0.25 * D));
  if (style == "bob") hang = h.chin - 0.05 * H;
  std::vector<Pt> outline{{h.cx, h.top + 0.05 * H * vol}};
  auto right = side_points(1, hang);
  auto left = side_points(-1, hang);
  outline.insert(outline.end(), right.begin(), right.end());
  outline.insert(outline.end(), left.rbegin(), left.rend());
  smooth_path(cr, outline, true);
  fill_vgrad(cr, h.top + 0.05 * H, lighter(c, 0.15), std::min(hang, h.chin), darker(c, 0.12));
  // Curls: spiral ringlets hanging all round the hair's sides and hem, each a
  // coil of round turns, lit on one side; drawn before the mass, so their
  // tops tuck under it.
  auto ringlet = [&](double x, double top, double len, double rad, double turn) {
    std::vector<Pt> p;
    int turns = std::max(2, int(len / (rad * 1.5)));
    for (int k = 0; k <= turns * 2; ++k) {
      double y = top - len * k / (turns * 2.0);
      p.push_back({x + (k % 2 ? rad : -rad) * (1 - 0.25 * k / (turns * 2.0)) + turn * k, y});
    }
    smooth_path(cr, p, false);
    set(cr, darker(c, 0.1));
    cairo_set_line_width(cr, rad * 1.5);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_stroke_preserve(cr);
    set(cr, alpha(shine, 0.7));
    cairo_set_line_width(cr, rad * 0.35);
    cairo_stroke(cr);
  };
  if (curly) {
    Rng crng(uint32_t(r * 31 + 7));
    for (int side : {-1, 1})
      for (int k = 0; k < 7; ++k) {
        double u = k / 6.0;
        double y = h.eye + 0.2 * U + (end + 20 * d - h.eye - 0.2 * U) * u;
        double x = h.cx + side * (w * vol * (1.1 + 0.12 * u) + crng.uniform(-4, 4) * d);
        ringlet(x, y, (34 + 10 * u) * d * crng.uniform(0.85, 1.15), 6.5 * d * vol, side * 0.6 * d);
      }
    for (double x = -0.9; x <= 0.91; x += 0.3) {
      double bx = h.cx + x * w * vol * 1.1;
      if (std::abs(bx - h.cx) < inner + 6 * d) continue;
      ringlet(bx, end + 26 * d, (30 + 6 * crng.uniform(0, 1)) * d, 6.5 * d * vol, 0);
    }
  }

  // Up-dos and tails.
  if (style == "bun") {
    double by = h.top - 0.02 * H;
    ellipse(cr, h.cx + 0.1 * w, by, 0.36 * w, 0.3 * w);
    fill_rgrad(cr, h.cx, by + 10, 0.4 * w, lighter(c, 0.25), c);
    cairo_arc(cr, h.cx + 0.1 * w, by, 0.22 * w, 0.3, 2.6);
    set(cr, alpha(shine, 0.6));
    cairo_set_line_width(cr, 3 * d);
    cairo_stroke(cr);
  }
  auto tail = [&](int side, double from_y, double out) {
    std::vector<Pt> p{{h.cx + side * w * 0.85, from_y + 10},
                      {h.cx + side * w * (1.25 + out), from_y - 0.1 * H},
                      {h.cx + side * w * (1.35 + out), (from_y + end) / 2},
                      {h.cx + side * w * (1.15 + out), end},
                      {h.cx + side * w * (1.0 + out * 0.5), (from_y + end) / 2},
                      {h.cx + side * w * 0.95, from_y - 0.05 * H}};
    smooth_path(cr, p, true);
    fill_vgrad(cr, from_y, lighter(c, 0.15), end, darker(c, 0.15));
  };
  if (style == "ponytail") tail(1, h.eye + 0.6 * U, 0.05);
  if (style == "twintails") {
    tail(1, h.eye + 0.45 * U, 0.1);
    tail(-1, h.eye + 0.45 * U, 0.1);
  }
  if (style == "braid") {
    // A plait over the right shoulder: overlapping locks crossing left and
    // right down a tapering column, each shaded under the one above it, tied
    // with a ribbon and ending in a soft tuft.
    double top = h.chin + 0.1 * H, bottom = end + 0.05 * H;
    int locks = 9;
    auto at = [&](double k) -> Pt { return {h.cx + w * (0.86 - 0.2 * k), top + (bottom - top) * k}; };
    for (int i = 0; i < locks; ++i) {
      double k0 = double(i) / locks, k1 = double(i + 1.25) / locks;
      Pt a = at(k0), b = at(std::min(k1, 1.0));
      double half = 0.17 * w * (1 - 0.35 * k0);
      int lean = i % 2 ? 1 : -1;
      cairo_move_to(cr, a.x + lean * half, a.y);
      cairo_curve_to(cr, a.x + lean * half * 0.2, a.y + 6 * d, a.x - lean * half * 1.1, a.y - (a.y - b.y) * 0.2,
                     b.x - lean * half * 0.9, b.y);
      cairo_curve_to(cr, b.x - lean * half * 0.2, b.y - 2 * d, a.x + lean * half * 1.2, a.y - (a.y - b.y) * 0.6,
                     a.x + lean * half, a.y);
      cairo_close_path(cr);
      fill_vgrad(cr, a.y, lighter(c, 0.22), b.y, darker(c, 0.18), true);
      set(cr, alpha(darker(c, 0.4), 0.8));
      cairo_set_line_width(cr, 1.3 * d);
      cairo_stroke(cr);
      // Two strands along the lock.
      for (double t : {0.35, 0.65}) {
        cairo_move_to(cr, a.x + lean * half * (1 - 2 * t) * 0.9, a.y - 2 * d);
        cairo_curve_to(cr, a.x - lean * half * t, a.y - (a.y - b.y) * 0.4, b.x - lean * half * (0.9 - t),
                       b.y + (a.y - b.y) * 0.3, b.x - lean * half * (0.8 - t), b.y + 3 * d);
      }
      set(cr, alpha(shine, 0.45));
      cairo_set_line_width(cr, 1.1 * d);
      cairo_stroke(cr);
    }
    Pt tie = at(1.0);
    for (int k = 0; k < 5; ++k) {
      double dx = (k - 2) * 3.2 * d;
      cairo_move_to(cr, tie.x + dx * 0.5, tie.y);
      cairo_curve_to(cr, tie.x + dx, tie.y - 10 * d, tie.x + dx * 1.4, tie.y - 18 * d, tie.x + dx * 1.2, tie.y - 26 * d);
    }
    set(cr, darker(c, 0.1));
    cairo_set_line_width(cr, 4 * d);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_stroke(cr);
    bow(cr, tie.x, tie.y + 2 * d, 11 * d, t.col(r, "extra_colour"));
  }

  // Strands and shine, kept inside the hair.
  cairo_save(cr);
  smooth_path(cr, outline, true);
  cairo_clip(cr);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  if (curly) {
    // Inside the mass, loose S-shaped curls rather than a pattern.
    Rng srng(uint32_t(r * 13 + 5));
    for (int i = 0; i < 26; ++i) {
      double x = h.cx + srng.uniform(-1.15, 1.15) * w * vol, y = srng.uniform(end + 20 * d, h.top - 0.1 * H);
      double k = srng.uniform(7, 11) * d;
      cairo_move_to(cr, x - k * 0.3, y + k);
      cairo_curve_to(cr, x + k, y + k * 0.9, x + k * 0.8, y, x, y);
      cairo_curve_to(cr, x - k * 0.8, y, x - k, y - k * 0.9, x + k * 0.3, y - k);
      set(cr, alpha(darker(c, 0.45), 0.5));
      cairo_set_line_width(cr, 1.6 * d);
      cairo_stroke(cr);
      cairo_move_to(cr, x + k * 0.2, y + k * 0.75);
      cairo_curve_to(cr, x + k * 0.7, y + k * 0.6, x + k * 0.6, y + k * 0.2, x + k * 0.3, y + k * 0.1);
      set(cr, alpha(shine, 0.45));
      cairo_set_line_width(cr, 1.8 * d);
      cairo_stroke(cr);
    }
    cairo_arc(cr, h.cx - 0.05 * w, h.eye + 0.2 * U, 0.66 * U, 0.7, 1.4);
    set(cr, alpha(shine, 0.35));
    cairo_set_line_width(cr, 6 * d);
    cairo_stroke(cr);
  }
  for (int i = -3; i <= 3 && !curly; ++i) {
    double x = h.cx + i * w * 0.3;
    cairo_move_to(cr, h.cx + i * w * 0.08, h.top - 0.02 * H);
    cairo_curve_to(cr, x, h.eye + 0.7 * U, h.cx + i * w * 0.38, h.eye + 0.3 * U, h.cx + i * w * 0.4, h.eye);
    set(cr, alpha(darker(c, 0.25), 0.35));
    cairo_set_line_width(cr, 1.4 * d);
    cairo_stroke(cr);
  }
  if (!curly) {
    cairo_arc(cr, h.cx - 0.05 * w, h.eye + 0.2 * U, 0.66 * U, 0.6, 1.45);
    set(cr, alpha(shine, 0.55));
    cairo_set_line_width(cr, 7 * d);
    cairo_stroke(cr);
  }
  cairo_restore(cr);
  cairo_restore(cr);

  // Open the face.
  cairo_save(cr);
  face_outline(cr, h);
  cairo_clip(cr);
  face_window(cr, h);
  cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
  cairo_fill(cr);
  cairo_restore(cr);

  // Fringe over the forehead.
  std::vector<Pt> fr;
  if (fringe == "side") {
    fr = {{h.cx - 0.98 * w, h.eye + 0.2 * U}, {h.cx - 0.85 * w, h.eye + 0.62 * U}, {h.cx - 0.2 * w, h.eye + 0.84 * U},
          {h.cx + 0.7 * w, h.eye + 0.66 * U},  {h.cx + 1.0 * w, h.eye + 0.16 * U}, {h.cx + 0.75 * w, h.eye + 0.42 * U},
          {h.cx + 0.2 * w, h.eye + 0.54 * U}, {h.cx - 0.55 * w, h.eye + 0.52 * U}};
  } else if (fringe == "straight") {
    fr = {{h.cx - 0.97 * w, h.eye + 0.2 * U}, {h.cx - 0.8 * w, h.eye + 0.74 * U}, {h.cx + 0.8 * w, h.eye + 0.74 * U},
          {h.cx + 0.97 * w, h.eye + 0.2 * U}, {h.cx + 0.6 * w, h.eye + 0.47 * U}, {h.cx, h.eye + 0.5 * U},
          {h.cx - 0.6 * w, h.eye + 0.47 * U}};
  } else if (fringe == "centre") {
    fr = {{h.cx - 0.98 * w, h.eye + 0.12 * U}, {h.cx - 0.6 * w, h.eye + 0.74 * U}, {h.cx, h.eye + 0.7 * U},
          {h.cx + 0.6 * w, h.eye + 0.74 * U},   {h.cx + 0.98 * w, h.eye + 0.12 * U}, {h.cx + 0.66 * w, h.eye + 0.46 * U},
          {h.cx + 0.05 * w, h.eye + 0.62 * U}, {h.cx - 0.05 * w, h.eye + 0.62 * U}, {h.cx - 0.66 * w, h.eye + 0.46 * U}};
  }
  if (!fr.empty()) {
    smooth_path(cr, fr, true);
    fill_vgrad(cr, h.eye + 0.8 * U, lighter(c, 0.2), h.eye + 0.1 * U, c, true);
    set(cr, alpha(darker(c, 0.3), 0.5));
    cairo_set_line_width(cr, 1.2 * d);
    cairo_stroke(cr);
  }

  // Trims.
  Pt trim{h.cx + 0.62 * w, h.eye + 0.72 * U};
  Col ec = t.col(r, "extra_colour");
  if (extra_has("bow")) bow(cr, trim.x, trim.y, 26 * d, ec);
  if (extra_has("flower")) {
    flower(cr, trim.x, trim.y, 22 * d, ec);
    flower(cr, trim.x + 26 * d, trim.y - 22 * d, 14 * d, lighter(ec, 0.4));
  }
  if (extra_has("tiara")) {
    // A little crown of five peaks over the fringe, a gem on each and a
    // bigger one in the middle.
    double ty = h.eye + 0.84 * U, tw = 0.56 * w;
    cairo_move_to(cr, h.cx - tw, ty);
    for (int i = 0; i <= 8; ++i) {
      double x = h.cx - tw + i * tw / 4;
      double y = ty + ((i % 2) ? 8 : 20 + (i == 4 ? 12 : (i == 2 || i == 6 ? 4 : 0))) * d;
      if (i == 0 || i == 8) y = ty + 6 * d;
      cairo_line_to(cr, x, y);
    }
    cairo_curve_to(cr, h.cx + tw * 0.6, ty - 4 * d, h.cx - tw * 0.6, ty - 4 * d, h.cx - tw, ty);
    cairo_close_path(cr);
    fill_vgrad(cr, ty + 32 * d, lighter(ec, 0.55), ty - 6 * d, darker(ec, 0.12), true);
    set(cr, darker(ec, 0.35));
    cairo_set_line_width(cr, 1.2 * d);
    cairo_stroke(cr);
    for (int i = 0; i <= 8; i += 2) {
      double x = h.cx - tw + i * tw / 4;
      double y = ty + (20 + (i == 4 ? 12 : (i == 2 || i == 6 ? 4 : 0))) * d;
      if (i == 0 || i == 8) continue;
      gem(cr, x, y, (i == 4 ? 4 : 3) * d, i == 4 ? hex("#f7a8c8") : hex("#ffffff"));
    }
    gem(cr, h.cx, ty + 8 * d, 5.5 * d, hex("#f7a8c8"));
  }
  if (extra_has("pearls")) {
    for (int i = 0; i <= 10; ++i) {
      double a = kPi * (0.15 + 0.7 * i / 10.0);
      gem(cr, h.cx + 0.75 * w * std::cos(a), h.eye + 0.2 * U + 0.62 * U * std::sin(a), 4.5 * d, ec);
    }
  }
  cairo_pop_group_to_source(cr);
  cairo_paint(cr);
}

// ---------------------------------------------------------------------------
// The standing figure

namespace {

// A limb as one smooth outline around a centre line, widths given along it:
// no joints show, the widths run smoothly from one to the next.
void limb_path(cairo_t* cr, const std::vector<Pt>& centre, const std::vector<double>& width, double grow) {
  std::vector<Pt> left, right;
  for (size_t i = 0; i < centre.size(); ++i) {
    Pt a = centre[i == 0 ? 0 : i - 1], c = centre[i + 1 < centre.size() ? i + 1 : i];
    double dx = c.x - a.x, dy = c.y - a.y, len = std::hypot(dx, dy);
    double nx = -dy / len, ny = dx / len, hw = width[i] / 2 + grow;
    left.push_back({centre[i].x + nx * hw, centre[i].y + ny * hw});
    right.push_back({centre[i].x - nx * hw, centre[i].y - ny * hw});
  }
  std::vector<Pt> pts = left;
  // A round end past the last point.
  Pt e = centre.back(), p = centre[centre.size() - 2];
  double dx = e.x - p.x, dy = e.y - p.y, len = std::hypot(dx, dy);
  double r = width.back() / 2 + grow;
  pts.push_back({e.x + dx / len * r * 0.9, e.y + dy / len * r * 0.9});
  pts.insert(pts.end(), right.rbegin(), right.rend());
  smooth_path(cr, pts, true);
}

// One arm from the shoulder to the tips of the fingers, hanging loose.
void arm_path(cairo_t* cr, int side, double grow) {
  const Body& b = kBody;
  Pt sho = side < 0 ? b.shoulder_l : b.shoulder_r, el = side < 0 ? b.elbow_l : b.elbow_r;
  Pt wr = side < 0 ? b.hand_l : b.hand_r;
  Pt mid_up{(sho.x + el.x) / 2 + side * 1, (sho.y + el.y) / 2}, mid_lo{(el.x + wr.x) / 2, (el.y + wr.y) / 2};
  Pt palm{wr.x + side * 2, wr.y - 16}, tip{wr.x + side * 1, wr.y - 30};
  limb_path(cr, {sho, mid_up, el, mid_lo, wr, palm, tip}, {30, 22, 17, 17, 12, 16, 11}, grow);
}

// One leg from the hip to the toes; the foot, seen from the front, points a
// little outwards and stands on the floor.
void leg_path(cairo_t* cr, int side, double grow) {
  const Body& b = kBody;
  double ax = b.cx + side * b.leg_dx;
  std::vector<Pt> c{{b.cx + side * 27, b.hip_y + 10}, {b.cx + side * 27, b.hip_y - 60},
                    {b.cx + side * 24, (b.hip_y + b.knee_y) / 2 - 40}, {b.cx + side * 22, b.knee_y},
                    {b.cx + side * 22, b.knee_y - 60}, {ax, b.ankle_y + 30}, {ax, b.ankle_y},
                    {ax + side * 3, b.foot_y + 24}, {ax + side * 5, b.foot_y + 8}};
  limb_path(cr, c, {50, 46, 36, 25, 27, 17, 14, 20, 17}, grow);
}

}  // namespace

void torso_outline(cairo_t* cr, double grow) {
  // Shoulders sloping from the neck, a small waist, round hips.
  const Body& b = kBody;
  const double g = grow;
  std::vector<Pt> torso{{b.cx - 28, b.shoulder_y + 24},          {b.cx - 58, b.shoulder_y + 12},
                        {b.cx - (b.shoulder_hw + g), b.shoulder_y - 4}, {b.cx - (b.bust_hw + g) - 4, b.bust_y + 14},
                        {b.cx - (b.bust_hw + g), b.bust_y},             {b.cx - (b.waist_hw + g), b.waist_y},
                        {b.cx - (b.hip_hw + g), b.hip_y},               {b.cx - (b.hip_hw + g) + 6, b.hip_y - 40},
                        {b.cx, b.hip_y - 52},                     {b.cx + (b.hip_hw + g) - 6, b.hip_y - 40},
                        {b.cx + (b.hip_hw + g), b.hip_y},               {b.cx + (b.waist_hw + g), b.waist_y},
                        {b.cx + (b.bust_hw + g), b.bust_y},             {b.cx + (b.bust_hw + g) + 4, b.bust_y + 14},
                        {b.cx + (b.shoulder_hw + g), b.shoulder_y - 4}, {b.cx + 58, b.shoulder_y + 12},
                        {b.cx + 28, b.shoulder_y + 24}};
  smooth_path(cr, torso, true);
}

void legs_outline(cairo_t* cr, int side, double grow) {
  if (side <= 0) leg_path(cr, -1, grow);
  if (side >= 0) leg_path(cr, 1, grow);
}

void arms_outline(cairo_t* cr, double grow) {
  arm_path(cr, -1, grow);
  arm_path(cr, 1, grow);
}

void draw_standing_figure(const Sources& s, cairo_t* cr, Col skin) {
  const Body& b = kBody;
  Col line = mix(skin, hex("#9a5a4a"), 0.6);
  auto paint = [&](double lw) {
    fill_vgrad(cr, b.shoulder_y, lighter(skin, 0.12), b.foot_y, darker(skin, 0.03), true);
    set(cr, alpha(line, 0.55));
    cairo_set_line_width(cr, lw);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_stroke(cr);
  };
  // Legs: hip to toes in one line each; the feet, seen from the front, point
  // a little outwards and stand on the floor.
  for (int side : {-1, 1}) {
    double ax = b.cx + side * b.leg_dx;
    leg_path(cr, side, 0);
    paint(1.4);
    // Toes: a soft line across the front of the foot.
    cairo_move_to(cr, ax + side * 5 - 7, b.foot_y + 9);
    cairo_curve_to(cr, ax + side * 5 - 3, b.foot_y + 6, ax + side * 5 + 3, b.foot_y + 6, ax + side * 5 + 7, b.foot_y + 9);
    set(cr, alpha(line, 0.3));
    cairo_set_line_width(cr, 1);
    cairo_stroke(cr);
    // The knee, a faint curve.
    cairo_move_to(cr, b.cx + side * 22 - 6, b.knee_y + 4);
    cairo_curve_to(cr, b.cx + side * 22 - 2, b.knee_y, b.cx + side * 22 + 2, b.knee_y, b.cx + side * 22 + 6, b.knee_y + 4);
    set(cr, alpha(line, 0.22));
    cairo_stroke(cr);
  }
  // Torso: shoulders sloping from the neck, a small waist, round hips.
  torso_outline(cr);
  paint(1.4);
  // A plain leotard inside the body's outline, so that every dress covers it.
  std::vector<Pt> suit{{b.cx - b.bust_hw + 3, b.bust_y + 4},  {b.cx - b.waist_hw + 1, b.waist_y},
                       {b.cx - b.hip_hw + 3, b.hip_y},        {b.cx - 18, b.hip_y - 44},
                       {b.cx + 18, b.hip_y - 44},             {b.cx + b.hip_hw - 3, b.hip_y},
                       {b.cx + b.waist_hw - 1, b.waist_y},    {b.cx + b.bust_hw - 3, b.bust_y + 4},
                       {b.cx, b.bust_y - 4}};
  smooth_path(cr, suit, true);
  fill_vgrad(cr, b.bust_y, s.c("cream"), b.hip_y - 44, s.c("towel_shade"), true);
  set(cr, alpha(s.c("rose"), 0.4));
  cairo_set_line_width(cr, 1.2);
  cairo_stroke(cr);
  // Arms, over the torso's sides.
  for (int side : {-1, 1}) {
    arm_path(cr, side, 0);
    paint(1.4);
    // The thumb, lying along the front of the hand.
    Pt wr = side < 0 ? b.hand_l : b.hand_r;
    cairo_move_to(cr, wr.x - side * 5, wr.y - 6);
    cairo_curve_to(cr, wr.x - side * 7, wr.y - 14, wr.x - side * 5, wr.y - 20, wr.x - side * 2, wr.y - 22);
    set(cr, alpha(line, 0.45));
    cairo_set_line_width(cr, 1.2);
    cairo_stroke(cr);
  }
  draw_head(cr, standing_head(), skin);
}

Col card_tint(const Sources& s, Col c) {
  // White and cream items would vanish on a card of their own colour: a rose
  // card shows them.
  return (c.r + c.g + c.b) / 3 > 0.9 ? s.c("rose") : c;
}

void thumb_card(cairo_t* cr, Col tint) {
  // Inset in its picture, so the side bar's card shows a clear, even margin
  // round it; tinted top to bottom, so white items stand out on it.
  const double i = 7;
  rounded_rect(cr, i, i - 1, kThumb - 2 * i, kThumb - 2 * i, 14);
  set(cr, {0.35, 0.15, 0.3, 0.12});
  cairo_fill(cr);
  rounded_rect(cr, i, i + 2, kThumb - 2 * i, kThumb - 2 * i - 1, 14);
  fill_vgrad(cr, kThumb, lighter(tint, 0.82), 0, lighter(tint, 0.55), true);
  set(cr, lighter(tint, 0.2));
  cairo_set_line_width(cr, 2.5);
  cairo_stroke(cr);
}

namespace {

// ---------------------------------------------------------------------------
// Make-up, drawn around the drawing's centre c (shared by both boards)

void draw_lens(const Sources& s, cairo_t* cr, Pt c, size_t r, bool clip_to_eye) {
  const Table& t = s.items.at("lens");
  Col col = t.col(r, "colour"), rim = t.col(r, "rim");
  std::string pattern = t.str(r, "pattern");
  const auto& f = kFace;
  for (int side : {-1, 1}) {
    double x = c.x + side * f.eye_dx, y = c.y, ir = f.iris_r;
    cairo_save(cr);
    if (clip_to_eye) {
      eye_shape(cr, x, y, side);
      cairo_clip(cr);
    }
    iris(cr, x, y, col, rim);
    const double eye_y = y;
    y += kIrisLift;  // the patterns follow the iris
    set(cr, alpha(lighter(col, 0.65), 0.85));
    cairo_set_line_width(cr, 1.2);
    if (pattern == "star") {
      star(cr, x, y, ir * 0.82, ir * 0.4, 5);
      cairo_stroke(cr);
    } else if (pattern == "flower") {
      for (int i = 0; i < 6; ++i) {
        double a = i * kPi / 3;
        ellipse(cr, x + ir * 0.62 * std::cos(a), y + ir * 0.62 * std::sin(a), ir * 0.24, ir * 0.24);
      }
      cairo_stroke(cr);
    } else if (pattern == "ring") {
      ellipse(cr, x, y, ir * 0.72, ir * 0.72);
      cairo_stroke(cr);
    } else if (pattern == "sparkle") {
      for (int i = 0; i < 4; ++i)
        sparkle(cr, x + ir * 0.6 * std::cos(i * 1.7), y + ir * 0.6 * std::sin(i * 1.7), 3, {1, 1, 1, 0.9});
    } else {
      for (int i = 0; i < 14; ++i) {
        double a = i * kPi / 7;
        cairo_move_to(cr, x + ir * 0.48 * std::cos(a), y + ir * 0.48 * std::sin(a));
        cairo_line_to(cr, x + ir * 0.88 * std::cos(a), y + ir * 0.88 * std::sin(a));
      }
      cairo_stroke(cr);
    }
    ellipse(cr, x, y, ir * 0.42, ir * 0.42);
    set(cr, hex("#1a0e12"));
    cairo_fill(cr);
    eye_glints(cr, x, eye_y, side);
    cairo_restore(cr);
    // The lid stays over the new colour.
    if (clip_to_eye) lid_line(cr, x, eye_y, side, 1.1);
  }
}

// Eye shadow: soft colour on the lid, from just above the doll's lid line
// up towards the brow. The close-up's eyes lie 21 units lower in this picture,
// so there the same colour fills the lid from the crease up to the brow, and
// its veil carries it down to the lashes. No one picture can do more: the
// close-up's lower lid is where the doll's eye is.
void draw_shadow(const Sources& s, cairo_t* cr, Pt c, size_t r) {
  const Table& t = s.items.at("shadow");
  Col col = t.col(r, "colour"), fade = t.col(r, "fade");
  double glitter = t.num(r, "glitter");
  bool pale = (col.r + col.g + col.b) / 3 > 0.78;
  const auto& f = kFace;
  double y = c.y + eye_shift(kShadow);  // the doll's eyes
  Rng rng(uint32_t(100 + r));
  for (int side : {-1, 1}) {
    double x = c.x + side * f.eye_dx;
    // The lid band: along the upper lid and up to an arch under the brow,
    // widest and highest at the outer corner. Drawn as soft layers, each a
    // little bigger and fainter, so its top edge melts into the skin.
    auto band = [&](double grow) {
      Pt in = lid_point(x, y, side, 0.0), out = lid_point(x, y, side, 1.0);
      cairo_move_to(cr, in.x - side * grow * 0.3, in.y + 1);
      for (int i = 1; i <= 12; ++i) {
        Pt p = lid_point(x, y, side, i / 12.0);
        cairo_line_to(cr, p.x, p.y + 1.5);
      }
      cairo_curve_to(cr, out.x + side * (6 + grow * 0.6), out.y + 4 + grow * 0.3, out.x + side * (2 + grow * 0.4),
                     y + f.eye_h * 0.62 + 9 + grow, x + side * f.eye_w * 0.15, y + f.eye_h * 0.62 + 11 + grow);
      cairo_curve_to(cr, x - side * f.eye_w * 0.3, y + f.eye_h * 0.62 + 9 + grow * 0.8, in.x - side * grow * 0.5,
                     in.y + 8 + grow * 0.5, in.x - side * grow * 0.3, in.y + 1);
      cairo_close_path(cr);
    };
    // A veil below the band, fading downwards: on the close-up it carries
    // the colour down the lid to her lashes, 21 units under the band; on the
    // doll it only tints the lid's shade at the top of her eye, under her
    // lash line and lashes (the lash layer lies over this one).
    cairo_save(cr);
    band(3);
    for (int k = 1; k <= 3; ++k) {
      cairo_translate(cr, 0, -6);
      band(3);
    }
    cairo_restore(cr);
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
    fill_vgrad(cr, y + f.eye_h * 0.62, alpha(col, 0.3), y + f.eye_h * 0.12, alpha(col, 0));
    for (int k = 4; k >= 0; --k) {
      band(k * 3.0);
      fill_vgrad(cr, y + f.eye_h * 0.6, alpha(col, 0.34 - k * 0.05), y + f.eye_h * 0.62 + 24, alpha(fade, 0.10));
    }
    // A deeper tone at the outer corner, and a pearly sheen for pale shades,
    // which would otherwise vanish on the skin.
    band(0);
    cairo_save(cr);
    cairo_clip(cr);
    Pt out = lid_point(x, y, side, 0.9);
    Col deep = pale ? mix(col, hex("#b8a4dc"), 0.55) : darker(col, 0.15);
    fill_rgrad(cr, out.x, out.y + 4, 20, alpha(deep, pale ? 0.4 : 0.5), alpha(col, 0));
    cairo_paint(cr);
    cairo_restore(cr);
    if (pale) {
      band(0);
      cairo_save(cr);
      cairo_clip(cr);
      ellipse(cr, x - side * 2, y + f.eye_h * 0.62 + 4, 16, 6);
      set(cr, {1, 1, 1, 0.7});
      cairo_fill(cr);
      cairo_restore(cr);
    }
    band(2);
    cairo_save(cr);
    cairo_clip(cr);
    for (int i = 0; i < int(glitter * 30); ++i) {
      double gx = x + rng.uniform(-f.eye_w * 0.5, f.eye_w * 0.6) * side, gy = y + rng.uniform(f.eye_h * 0.4, f.eye_h * 1.1);
      ellipse(cr, gx, gy, 1.1, 1.1);
      set(cr, {1, 1, 1, rng.uniform(0.6, 1)});
      cairo_fill(cr);
    }
    cairo_restore(cr);
  }
}

// Lashes: drawn around the close-up's eyes, whose lids lie 6 units below the
// doll's in this picture. The lash line runs between the two, where a thick
// line covers both lid lines and the close-up's own short lashes; the lower
// lashes grow down from under the outer third of the lower lid, clear of the
// iris on both heads.
void draw_lashes(const Sources& s, cairo_t* cr, Pt c, size_t r, double k = 1) {
  const Table& t = s.items.at("lash");
  Col col = t.col(r, "colour");
  double length = t.num(r, "length"), curl = t.num(r, "curl"), wing = t.num(r, "wing");
  int count = int(t.num(r, "count"));
  bool lower = t.num(r, "lower") > 0;
  const auto& f = kFace;
  double shift = eye_shift(kLash);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  for (int side : {-1, 1}) {
    double x = c.x + side * f.eye_dx, y = c.y + shift / 2;
    upper_lid(cr, x, y, side);
    set(cr, col);
    cairo_set_line_width(cr, (shift + 3) * k);
    cairo_stroke(cr);
    for (int i = 0; i < count; ++i) {
      double tt = 0.12 + 0.88 * i / std::max(1, count - 1);
      Pt p = lid_point(x, y, side, tt);
      Pt q = lid_point(x, y, side, tt + 0.01);
      double dx = q.x - p.x, dy = q.y - p.y, n = std::hypot(dx, dy);
      double nx = -dy / n * side, ny = dx / n * side;  // outward normal
      if (ny < 0) nx = -nx, ny = -ny;
      double len = length * (0.6 + 0.5 * tt) * k;
      double sweep = side * curl * len * 0.6 * tt;
      cairo_move_to(cr, p.x, p.y - 1);
      cairo_curve_to(cr, p.x + nx * len * 0.5, p.y + ny * len * 0.5, p.x + nx * len + sweep * 0.3, p.y + ny * len,
                     p.x + nx * len * 0.8 + sweep, p.y + ny * len * 0.9 + curl * 2);
      cairo_set_line_width(cr, 1.7 * k);
      cairo_stroke(cr);
    }
    if (wing > 0) {
      Pt o = lid_point(x, y, side, 1);
      cairo_move_to(cr, o.x - side * 8, o.y - 2);
      cairo_line_to(cr, o.x + side * wing * 1.2, o.y + wing * 0.6);
      cairo_line_to(cr, o.x - side * 2, o.y + 3);
      cairo_close_path(cr);
      cairo_fill(cr);
    }
    if (lower) {
      // Roots a little under the doll's lower lid, which is a little under
      // the close-up's; only beyond the iris, towards the outer corner.
      double ly = c.y + shift - 4.5;
      int n = std::max(3, count / 3);
      for (int i = 0; i < n; ++i) {
        double u = 0.05 + 0.22 * i / std::max(1, n - 1);
        Pt p = lower_lid_point(x, ly, side, u);
        double len = length * (0.42 - 0.16 * i / std::max(1, n - 1)) * k;
        cairo_move_to(cr, p.x, p.y);
        cairo_line_to(cr, p.x + side * len * 0.35, p.y - len);
        cairo_set_line_width(cr, 1.3 * k);
        cairo_stroke(cr);
      }
    }
  }
  // Her own lashes, drawn again in this colour and a little wider so that
  // they vanish under this pair: the doll's whole; the close-up's where they
  // rise above its lash line, which is where they stand clear of the doll's
  // lid (on the doll, those parts are short tips over her lash line).
  const double dd = standing_head().detail, cd = closeup_head().detail;
  for (int side : {-1, 1}) {
    double x = c.x + side * f.eye_dx, yd = c.y + shift;
    natural_lashes(cr, x, yd, side, dd, col, 1.0);
    cairo_save(cr);
    Pt in = lid_point(x, yd, side, 0), out = lid_point(x, yd, side, 1);
    upper_lid(cr, x, yd, side);
    cairo_line_to(cr, out.x + side * 20, out.y);
    cairo_line_to(cr, out.x + side * 20, yd + 100);
    cairo_line_to(cr, in.x - side * 20, yd + 100);
    cairo_line_to(cr, in.x - side * 20, in.y);
    cairo_close_path(cr);
    cairo_clip(cr);
    natural_lashes(cr, x, c.y, side, cd, col, 1.0);
    cairo_restore(cr);
  }
}

void draw_blush(const Sources& s, cairo_t* cr, Pt c, size_t r) {
  const Table& t = s.items.at("blush");
  Col col = t.col(r, "colour");
  double size = t.num(r, "size"), strength = t.num(r, "strength");
  std::string shape = t.str(r, "shape");
  auto glow = [&](double x, double y, double sx, double sy, double turn, double a) {
    cairo_save(cr);
    cairo_translate(cr, x, y);
    cairo_rotate(cr, turn);
    cairo_scale(cr, sx, sy);
    ellipse(cr, 0, 0, size, size);
    fill_rgrad(cr, 0, 0, size, alpha(col, a), alpha(col, 0));
    cairo_restore(cr);
  };
  if (shape == "sunkiss") {
    // One soft band from cheek to cheek across the nose.
    cairo_save(cr);
    cairo_translate(cr, c.x, c.y + 6);
    cairo_scale(cr, kFace.cheek_dx * 1.45 / size, 0.65);
    ellipse(cr, 0, 0, size, size);
    fill_rgrad(cr, 0, 0, size, alpha(col, strength * 0.7), alpha(col, 0));
    cairo_restore(cr);
  }
  for (int side : {-1, 1}) {
    double x = c.x + side * kFace.cheek_dx, y = c.y;
    if (shape == "oval") {
      glow(x + side * 6, y + 4, 1.7, 0.75, side * 0.35, strength);
    } else {
      glow(x, y, 1.35, 0.9, 0, strength);
    }
    if (shape == "hearts") {
      for (int i = 0; i < 3; ++i) {
        heart(cr, x + side * (i - 1) * 11, y + (i == 1 ? 4 : -2), i == 1 ? 9 : 7);
        set(cr, alpha(darker(col, 0.1), 0.8));
        cairo_fill(cr);
      }
    } else if (shape == "lines") {
      cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
      for (int i = -1; i <= 1; ++i) {
        cairo_move_to(cr, x + i * 9 + 3, y + 6);
        cairo_line_to(cr, x + i * 9 - 3, y - 6);
      }
      set(cr, alpha(darker(col, 0.25), 0.75));
      cairo_set_line_width(cr, 2.2);
      cairo_stroke(cr);
    } else if (shape == "sparkle") {
      ellipse(cr, x - side * 6, y + 5, 6, 4);
      set(cr, {1, 1, 1, 0.6});
      cairo_fill(cr);
      sparkle(cr, x + side * 12, y + 8, 5, {1, 1, 1, 0.95});
      sparkle(cr, x - side * 14, y - 6, 3.5, {1, 1, 1, 0.9});
    }
  }
}

void draw_lips(const Sources& s, cairo_t* cr, Pt c, size_t r, double k = 1) {
  const Table& t = s.items.at("lips");
  Col col = t.col(r, "colour");
  double gloss = t.num(r, "gloss"), glitter = t.num(r, "glitter");
  double w = kFace.lip_w * k, h = kFace.lip_h * k;
  lips_shape(cr, c.x, c.y, w, h);
  fill_vgrad(cr, c.y + h / 2, lighter(col, 0.1), c.y - h / 2, darker(col, 0.12), true);
  set(cr, alpha(darker(col, 0.3), 0.7));
  cairo_set_line_width(cr, 1.1 * k);
  cairo_stroke(cr);
  cairo_move_to(cr, c.x - w / 2, c.y);
  cairo_curve_to(cr, c.x - w * 0.2, c.y - 2 * k, c.x + w * 0.2, c.y - 2 * k, c.x + w / 2, c.y);
  set(cr, alpha(darker(col, 0.45), 0.8));
  cairo_stroke(cr);
  ellipse(cr, c.x + w * 0.08, c.y - h * 0.3, w * 0.16, h * 0.09);
  set(cr, {1, 1, 1, gloss * 0.8});
  cairo_fill(cr);
  Rng rng(uint32_t(200 + r));
  for (int i = 0; i < int(glitter * 30); ++i) {
    ellipse(cr, c.x + rng.uniform(-w * 0.4, w * 0.4), c.y + rng.uniform(-h * 0.35, h * 0.3), 0.9 * k, 0.9 * k);
    set(cr, {1, 1, 1, 0.85});
    cairo_fill(cr);
  }
}

// One earring hanging from the lobe point p, `k` times its worn size.
void draw_one_earring(const Sources& s, cairo_t* cr, Pt p, size_t r, double k) {
  const Table& t = s.items.at("earring");
  std::string style = t.str(r, "style");
  Col metal = t.col(r, "metal"), g = t.col(r, "gem");
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  auto wire = [&](double len) {
    cairo_move_to(cr, p.x, p.y);
    cairo_line_to(cr, p.x, p.y - len * k);
    set(cr, darker(metal, 0.1));
    cairo_set_line_width(cr, 1.6 * k);
    cairo_stroke(cr);
  };
  gem(cr, p.x, p.y, 3 * std::min(k, 1.5), metal);
  if (style == "pearl") {
    wire(6);
    gem(cr, p.x, p.y - 11 * k, 5.5 * k, g);
  } else if (style == "hoop") {
    ellipse(cr, p.x, p.y - 11 * k, 10 * k, 11 * k);
    set(cr, metal);
    cairo_set_line_width(cr, 2.4 * k);
    cairo_stroke(cr);
  } else if (style == "drop") {
    wire(8);
    cairo_move_to(cr, p.x, p.y - 8 * k);
    cairo_curve_to(cr, p.x + 7 * k, p.y - 16 * k, p.x + 6 * k, p.y - 24 * k, p.x, p.y - 24 * k);
    cairo_curve_to(cr, p.x - 6 * k, p.y - 24 * k, p.x - 7 * k, p.y - 16 * k, p.x, p.y - 8 * k);
    fill_rgrad(cr, p.x - 2 * k, p.y - 15 * k, 12 * k, lighter(g, 0.6), g);
  } else if (style == "heart") {
    wire(6);
    heart(cr, p.x, p.y - 13 * k, 14 * k);
    fill_rgrad(cr, p.x - 2 * k, p.y - 11 * k, 10 * k, lighter(g, 0.5), g);
  } else if (style == "star") {
    wire(6);
    star(cr, p.x, p.y - 13 * k, 8 * k, 3.5 * k, 5);
    fill_rgrad(cr, p.x, p.y - 13 * k, 9 * k, lighter(g, 0.5), darker(g, 0.1));
  } else if (style == "chandelier") {
    wire(4);
    for (int i = -2; i <= 2; ++i) {
      double len = 14 - std::abs(i) * 3;
      cairo_move_to(cr, p.x, p.y - 5 * k);
      cairo_line_to(cr, p.x + i * 4 * k, p.y - len * k);
      set(cr, metal);
      cairo_set_line_width(cr, 1.2 * k);
      cairo_stroke(cr);
      gem(cr, p.x + i * 4 * k, p.y - (len + 2.5) * k, 2.4 * k, g);
    }
  } else if (style == "flower") {
    flower(cr, p.x, p.y - 2 * k, 7 * k, g);
  } else if (style == "stud") {
    gem(cr, p.x, p.y, 5 * k, g);
  } else if (style == "tassel") {
    wire(5);
    for (int i = -2; i <= 2; ++i) {
      cairo_move_to(cr, p.x, p.y - 6 * k);
      cairo_line_to(cr, p.x + i * 1.8 * k, p.y - 24 * k);
    }
    set(cr, g);
    cairo_set_line_width(cr, 1.4 * k);
    cairo_stroke(cr);
    gem(cr, p.x, p.y - 6 * k, 2.6 * k, metal);
  } else if (style == "ring3") {
    for (int i = 0; i < 3; ++i) {
      ellipse(cr, p.x, p.y - (6 + i * 6) * k, (4 + i * 2) * k, (4 + i * 2) * k);
      set(cr, metal);
      cairo_set_line_width(cr, 1.6 * k);
      cairo_stroke(cr);
    }
  }
}

void draw_earrings(const Sources& s, cairo_t* cr, Pt c, size_t r) {
  // Worn at 2.3 times their drawn size, to show at the lobes of both heads.
  for (int side : {-1, 1}) draw_one_earring(s, cr, {c.x + side * kFace.ear_dx, c.y}, r, 2.3);
}

// A necklace: a chain's U round the front of the neck, its two arms rising
// to the neck's sides, where they fade as they pass behind it.
void draw_necklace_itself(const Sources& s, cairo_t* cr, Pt c, size_t r, double k) {
  const Table& t = s.items.at("necklace");
  std::string style = t.str(r, "style");
  Col metal = t.col(r, "metal"), g = t.col(r, "gem");
  double hw = 37 * k, top = 30 * k, dip = 12 * k;  // the chain's U, from its ends down to its lowest point
  auto chain_at = [&](double u) -> Pt {  // u from -1 (left end) to 1 (right end)
    return {c.x + hw * u, c.y - dip + (top + dip) * u * u};
  };
  auto chain = [&](double drop, double width, Col col) {
    // Control points set so that the curve's lowest point is chain_at(0)
    // lowered by `drop`, where the pendants hang. A darker edge under the
    // chain keeps pale metals visible on the skin.
    double ctrl = c.y - dip - drop - (top + dip + drop) / 3;
    for (int pass = 0; pass < 2; ++pass) {
      cairo_move_to(cr, c.x - hw, c.y + top);
      cairo_curve_to(cr, c.x - hw * 0.9, ctrl, c.x + hw * 0.9, ctrl, c.x + hw, c.y + top);
      set(cr, pass ? col : alpha(darker(col, 0.4), 0.8));
      cairo_set_line_width(cr, (pass ? width : width + 1.6) * k);
      cairo_stroke(cr);
    }
  };
  auto bead = [&](Pt p, double rad, Col col) {
    gem(cr, p.x, p.y, rad, col);
    ellipse(cr, p.x, p.y, rad, rad);
    set(cr, alpha(darker(col, 0.35), 0.55));
    cairo_set_line_width(cr, 0.9 * k);
    cairo_stroke(cr);
  };
  Pt low{c.x, c.y - dip - 2 * k};
  if (style == "pearls" || style == "double") {
    int rows = style == "double" ? 2 : 1;
    for (int row = 0; row < rows; ++row)
      for (int i = 0; i <= 16; ++i) {
        double u = -1 + 2.0 * i / 16;
        Pt p = chain_at(u);
        bead({p.x, p.y - row * 9 * k}, (row ? 3.4 : 4.0) * k, row ? g : metal);
      }
  } else if (style == "choker") {
    chain(-8 * k, 6, metal);
    bead({c.x, c.y - 2 * k}, 5.5 * k, g);
  } else {
    chain(0, 1.8, metal);
    if (style == "heart") {
      heart(cr, low.x, low.y - 9 * k, 18 * k);
      fill_rgrad(cr, low.x - 2 * k, low.y - 6 * k, 13 * k, lighter(g, 0.5), g);
    } else if (style == "gem") {
      cairo_move_to(cr, low.x, low.y);
      cairo_line_to(cr, low.x + 8 * k, low.y - 9 * k);
      cairo_line_to(cr, low.x, low.y - 20 * k);
      cairo_line_to(cr, low.x - 8 * k, low.y - 9 * k);
      cairo_close_path(cr);
      fill_rgrad(cr, low.x - 2 * k, low.y - 7 * k, 15 * k, lighter(g, 0.6), g, true);
      set(cr, darker(g, 0.3));
      cairo_set_line_width(cr, 1 * k);
      cairo_stroke(cr);
    } else if (style == "bib") {
      for (int i = -3; i <= 3; ++i) {
        Pt p = chain_at(i / 4.0);
        bead({p.x, p.y - 5 * k - (3 - std::abs(i)) * 2 * k}, (5 - std::abs(i) * 0.5) * k, g);
      }
    } else if (style == "flower") {
      flower(cr, low.x, low.y - 7 * k, 10 * k, g);
      flower(cr, low.x - 14 * k, low.y + 1 * k, 5.5 * k, lighter(g, 0.3));
      flower(cr, low.x + 14 * k, low.y + 1 * k, 5.5 * k, lighter(g, 0.3));
    } else if (style == "locket") {
      ellipse(cr, low.x, low.y - 10 * k, 8 * k, 10 * k);
      fill_rgrad(cr, low.x - 2 * k, low.y - 7 * k, 13 * k, lighter(metal, 0.5), darker(metal, 0.2));
      heart(cr, low.x, low.y - 10 * k, 7 * k);
      set(cr, darker(metal, 0.3));
      cairo_fill(cr);
    } else if (style == "drops") {
      for (int i = -2; i <= 2; ++i) {
        Pt p = chain_at(i / 3.0);
        double len = (13 - std::abs(i) * 3) * k;
        cairo_move_to(cr, p.x, p.y);
        cairo_line_to(cr, p.x, p.y - len);
        set(cr, darker(metal, 0.3));
        cairo_set_line_width(cr, 1.4 * k);
        cairo_stroke(cr);
        // A teardrop gem at the end of each drop.
        double y0 = p.y - len, rr = 4.2 * k;
        cairo_move_to(cr, p.x, y0 + rr * 0.6);
        cairo_curve_to(cr, p.x + rr * 1.2, y0 - rr * 0.6, p.x + rr * 0.8, y0 - rr * 1.8, p.x, y0 - rr * 1.8);
        cairo_curve_to(cr, p.x - rr * 0.8, y0 - rr * 1.8, p.x - rr * 1.2, y0 - rr * 0.6, p.x, y0 + rr * 0.6);
        fill_rgrad(cr, p.x - 1 * k, y0 - rr * 0.6, rr * 1.8, lighter(g, 0.55), darker(g, 0.1), true);
        set(cr, darker(g, 0.35));
        cairo_set_line_width(cr, 0.9 * k);
        cairo_stroke(cr);
      }
    } else if (style == "star") {
      star(cr, low.x, low.y - 11 * k, 13 * k, 5.5 * k, 5);
      fill_rgrad(cr, low.x, low.y - 11 * k, 14 * k, lighter(g, 0.5), mix(g, metal, 0.5), true);
      set(cr, darker(metal, 0.3));
      cairo_set_line_width(cr, 1.3 * k);
      cairo_stroke(cr);
      gem(cr, low.x, low.y - 11 * k, 3.2 * k, hex("#f7a8c8"));
    }
  }
}

void draw_necklace(const Sources& s, cairo_t* cr, Pt c, size_t r, double k = 1, bool fade = true) {
  if (!fade) return draw_necklace_itself(s, cr, c, r, k);
  cairo_push_group(cr);
  draw_necklace_itself(s, cr, c, r, k);
  cairo_pattern_t* art = cairo_pop_group(cr);
  cairo_pattern_t* mask = cairo_pattern_create_linear(0, c.y + 14 * k, 0, c.y + 31 * k);
  cairo_pattern_add_color_stop_rgba(mask, 0, 0, 0, 0, 1);
  cairo_pattern_add_color_stop_rgba(mask, 1, 0, 0, 0, 0);
  cairo_set_source(cr, art);
  cairo_mask(cr, mask);
  cairo_pattern_destroy(mask);
  cairo_pattern_destroy(art);
}

// ---------------------------------------------------------------------------
// Category buttons of the make-up board: a candy tile with its tool.

void tile(cairo_t* cr, double w, double h, Col base) {
  rounded_rect(cr, 4, 3, w - 8, h - 8, 22);
  set(cr, {0.35, 0.15, 0.3, 0.14});
  cairo_fill(cr);
  rounded_rect(cr, 4, 7, w - 8, h - 10, 22);
  fill_vgrad(cr, h, lighter(base, 0.7), 0, lighter(base, 0.25), true);
  set(cr, darker(base, 0.15));
  cairo_set_line_width(cr, 3);
  cairo_stroke(cr);
  rounded_rect(cr, 10, 13, w - 20, h - 22, 16);
  set(cr, {1, 1, 1, 0.7});
  cairo_set_line_width(cr, 1.5);
  cairo_stroke(cr);
}

void hairbrush(cairo_t* cr, double x, double y, double k, Col c) {
  cairo_save(cr);
  cairo_translate(cr, x, y);
  cairo_rotate(cr, -0.5);
  rounded_rect(cr, -8 * k, -40 * k, 16 * k, 40 * k, 8 * k);
  fill_vgrad(cr, 0, lighter(c, 0.3), -40 * k, darker(c, 0.1));
  ellipse(cr, 0, 14 * k, 20 * k, 24 * k);
  fill_vgrad(cr, 38 * k, lighter(c, 0.4), -10 * k, c);
  ellipse(cr, 0, 14 * k, 14 * k, 18 * k);
  set(cr, hex("#fff8f0"));
  cairo_fill(cr);
  for (int i = -2; i <= 2; ++i)
    for (int j = -2; j <= 2; ++j) {
      ellipse(cr, i * 5 * k, 14 * k + j * 6.5 * k, 1.4 * k, 1.4 * k);
      set(cr, darker(c, 0.2));
      cairo_fill(cr);
    }
  cairo_restore(cr);
}

void lipstick(cairo_t* cr, double x, double y, double k, Col c, Col gold) {
  rounded_rect(cr, x - 13 * k, y - 34 * k, 26 * k, 32 * k, 4 * k);
  fill_vgrad(cr, y, lighter(gold, 0.3), y - 34 * k, darker(gold, 0.2));
  rounded_rect(cr, x - 10 * k, y - 4 * k, 20 * k, 14 * k, 2 * k);
  fill_vgrad(cr, y + 10 * k, lighter(gold, 0.5), y - 4 * k, gold);
  cairo_move_to(cr, x - 8 * k, y + 10 * k);
  cairo_line_to(cr, x - 8 * k, y + 26 * k);
  cairo_line_to(cr, x + 8 * k, y + 36 * k);
  cairo_line_to(cr, x + 8 * k, y + 10 * k);
  cairo_close_path(cr);
  fill_vgrad(cr, y + 36 * k, lighter(c, 0.3), y + 10 * k, c);
}

void compact(cairo_t* cr, double x, double y, double r, Col c, Col metal, double glitter, uint32_t seed) {
  ellipse(cr, x, y, r, r);
  fill_vgrad(cr, y + r, lighter(metal, 0.5), y - r, darker(metal, 0.2));
  ellipse(cr, x, y, r * 0.8, r * 0.8);
  fill_rgrad(cr, x - r * 0.2, y + r * 0.2, r, lighter(c, 0.35), c);
  Rng rng(seed);
  for (int i = 0; i < int(glitter * 30); ++i) {
    ellipse(cr, x + rng.uniform(-r * 0.55, r * 0.55), y + rng.uniform(-r * 0.55, r * 0.55), 1.3, 1.3);
    set(cr, {1, 1, 1, 0.8});
    cairo_fill(cr);
  }
  cairo_arc(cr, x, y, r * 0.65, 2.0, 2.9);
  set(cr, {1, 1, 1, 0.6});
  cairo_set_line_width(cr, r * 0.08);
  cairo_stroke(cr);
}

Image category_button(const Sources& s, int w, int h, Col base, const Draw& art) {
  return render_local(w, h, [&](cairo_t* cr) {
    tile(cr, w, h, base);
    art(cr);
  });
}

// Long hair on the standing figure falls behind her arms: the hair layer is
// drawn over the gloves, so the arms are cut out of the hair, from high on the
// upper arm down to the hand.
// The cut is the arm's own outline and its line: grown any wider, the
// background would show round the bare arms as a pale rim. A glove's edge
// under the hair is hidden by the hair, as it would be.
void cut_out_arms(cairo_t* cr) {
  cairo_save(cr);
  cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
  arms_outline(cr, 0.3);
  cairo_fill(cr);
  cairo_restore(cr);
}

// A face cut down to the given rows of the head, for thumbnails.
void mini_face(const Sources& s, cairo_t* cr, const Head& h) { draw_head(cr, h, s.c("skin")); }

}  // namespace

void add_model_jobs(Jobs& jobs) {
  const Head ch = closeup_head(), sh = standing_head();

  // The face close-up: head, neck and shoulders in a satin robe, centred at
  // (384, 512). The robe's lapels open in a V where the necklaces lie, in the
  // bench's open middle, and its collar rises behind the neck above the bench.
  jobs.push_back(picture("model_makeup.png", [ch](const Sources& s) {
    return render_anchored({384, 512}, [&](cairo_t* cr) {
      Col skin = s.c("skin"), line = s.c("skin_line");
      // Shoulders: from where the neck widens, sloping out behind the bench.
      const double sy = ch.flare_end.y, sx = ch.flare_end.x;
      std::vector<Pt> sh_pts{{ch.cx - sx, sy},       {ch.cx - 200, sy - 14}, {ch.cx - 300, sy - 44},
                             {ch.cx - 348, 0},       {ch.cx + 348, 0},       {ch.cx + 300, sy - 44},
                             {ch.cx + 200, sy - 14}, {ch.cx + sx, sy}};
      smooth_path(cr, sh_pts, true);
      fill_vgrad(cr, sy, skin, 0, darker(skin, 0.05));
      draw_head(cr, ch, skin);
      // The collarbones, faint in the V.
      for (int side : {-1, 1}) {
        cairo_move_to(cr, ch.cx + side * 12, 96);
        cairo_curve_to(cr, ch.cx + side * 30, 104, ch.cx + side * 52, 100, ch.cx + side * 80, 104);
        set(cr, alpha(line, 0.25));
        cairo_set_line_width(cr, 2);
        cairo_stroke(cr);
      }
      for (int side : {-1, 1}) {
        auto p = robe_half(ch, side);
        smooth_path(cr, p, true);
        fill_vgrad(cr, 224, s.c("white"), 0, mix(s.c("white"), s.c("towel_shade"), 0.9), true);
        set(cr, alpha(mix(s.c("rose"), line, 0.5), 0.55));
        cairo_set_line_width(cr, 1.6);
        cairo_stroke(cr);
        // The collar's inner face, a shade deeper behind the neck.
        std::vector<Pt> in{{ch.cx + side * (ch.neck_hw + 2), 170}, {ch.cx + side * (ch.neck_hw + 6), 206},
                           {ch.cx + side * (ch.neck_hw + 24), 222}, {ch.cx + side * 92, 214},
                           {ch.cx + side * 70, 186}, {ch.cx + side * (ch.neck_hw + 8), 160}};
        smooth_path(cr, in, true);
        set(cr, alpha(s.c("towel_shade"), 0.9));
        cairo_fill(cr);
        // A lace edge along the lapel: little scallops and dots.
        std::vector<Pt> edge(p.begin(), p.begin() + 5);
        cairo_save(cr);
        smooth_path(cr, p, true);
        cairo_clip(cr);
        for (size_t i = 0; i + 1 < edge.size(); ++i)
          for (int k = 0; k < 4; ++k) {
            double u = (k + 0.5) / 4;
            Pt a = edge[i], b = edge[i + 1];
            Pt q{a.x + (b.x - a.x) * u, a.y + (b.y - a.y) * u};
            ellipse(cr, q.x, q.y, 6, 6);
            set(cr, alpha(s.c("rose"), 0.18));
            cairo_fill(cr);
            ellipse(cr, q.x + side * 6, q.y, 1.6, 1.6);
            set(cr, alpha(s.c("rose"), 0.45));
            cairo_fill(cr);
          }
        // A soft fold down from the shoulder.
        cairo_move_to(cr, ch.cx + side * 150, 196);
        cairo_curve_to(cr, ch.cx + side * 120, 140, ch.cx + side * 90, 80, ch.cx + side * 60, 10);
        set(cr, alpha(s.c("towel_shade"), 0.9));
        cairo_set_line_width(cr, 5);
        cairo_stroke(cr);
        cairo_restore(cr);
      }
      // A satin bow where the lapels cross.
      bow(cr, ch.cx, 22, 15, s.c("blush_pink"));
    });
  }));

  // The head towel: covers the hair line until a hairstyle is applied.
  jobs.push_back(picture("towel_makeup.png", [ch](const Sources& s) {
    return render_anchored({384, 700}, [&](cairo_t* cr) {
      double w = kFace.hw, U = ch.top - ch.eye;
      cairo_push_group(cr);
      std::vector<Pt> wrap{{ch.cx - w * 1.12, ch.eye + 0.05 * U}, {ch.cx - w * 1.18, ch.eye + 0.6 * U},
                           {ch.cx - w * 0.7, ch.top + 40},         {ch.cx + w * 0.1, ch.top + 62},
                           {ch.cx + w * 0.85, ch.top + 30},        {ch.cx + w * 1.18, ch.eye + 0.55 * U},
                           {ch.cx + w * 1.12, ch.eye + 0.05 * U},  {ch.cx, ch.eye + 0.4 * U}};
      smooth_path(cr, wrap, true);
      fill_vgrad(cr, ch.top + 60, s.c("white"), ch.eye, s.c("towel_shade"), true);
      set(cr, alpha(s.c("rose"), 0.45));
      cairo_set_line_width(cr, 2);
      cairo_stroke(cr);
      // Folds of the twist: long tapered shades sweeping up to the knot at
      // the top right, each with a light ridge above it.
      cairo_save(cr);
      smooth_path(cr, wrap, true);
      cairo_clip(cr);
      cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
      Pt knot{ch.cx + w * 0.45, ch.top + 34};
      for (int i = 0; i < 3; ++i) {
        double y0 = ch.eye + (0.5 + i * 0.16) * U, x0 = ch.cx - w * (1.05 - i * 0.12);
        cairo_move_to(cr, x0, y0);
        cairo_curve_to(cr, ch.cx - w * 0.5, y0 + 60 + i * 10, knot.x - w * 0.45, knot.y + 6 - i * 8, knot.x, knot.y - i * 6);
        cairo_curve_to(cr, knot.x - w * 0.42, knot.y - 6 - i * 8, ch.cx - w * 0.5, y0 + 42 + i * 10, x0 + 6, y0 - 4);
        cairo_close_path(cr);
        set(cr, alpha(mix(s.c("towel_shade"), s.c("rose"), 0.25), 0.85));
        cairo_fill(cr);
        cairo_move_to(cr, x0 + 4, y0 + 5);
        cairo_curve_to(cr, ch.cx - w * 0.5, y0 + 66 + i * 10, knot.x - w * 0.45, knot.y + 12 - i * 8, knot.x - 6, knot.y + 6 - i * 6);
        set(cr, {1, 1, 1, 0.9});
        cairo_set_line_width(cr, 2.5);
        cairo_stroke(cr);
      }
      cairo_restore(cr);
      // The twist's end tucked in at the top right.
      ellipse(cr, knot.x, knot.y, 30, 22);
      fill_rgrad(cr, knot.x - 8, knot.y + 8, 36, s.c("white"), s.c("towel_shade"), true);
      set(cr, alpha(s.c("rose"), 0.45));
      cairo_set_line_width(cr, 2);
      cairo_stroke(cr);
      cairo_arc(cr, knot.x, knot.y, 16, 2.2, 5.6);
      set(cr, alpha(mix(s.c("towel_shade"), s.c("rose"), 0.3), 0.9));
      cairo_set_line_width(cr, 3);
      cairo_stroke(cr);
      // The rolled hem along the forehead.
      auto hl = face_window_edge(ch);
      smooth_path(cr, hl, false);
      set(cr, alpha(mix(s.c("towel_shade"), s.c("rose"), 0.2), 1));
      cairo_set_line_width(cr, 12);
      cairo_stroke(cr);
      smooth_path(cr, hl, false);
      set(cr, s.c("white"));
      cairo_set_line_width(cr, 6);
      cairo_stroke(cr);
      // Open the face.
      cairo_save(cr);
      face_outline(cr, ch);
      cairo_clip(cr);
      face_window(cr, ch);
      cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
      cairo_fill(cr);
      cairo_restore(cr);
      cairo_pop_group_to_source(cr);
      cairo_paint(cr);
    });
  }));

  // The standing figure, centred at (384, 520).
  jobs.push_back(picture("model_standing_001.png", [](const Sources& s) {
    return render_anchored({384, 520}, [&](cairo_t* cr) { draw_standing_figure(s, cr, s.c("skin")); });
  }));

  // Empty overlays.
  for (const char* name : {"eye_hidden.png", "eye_hidden_2.png", "shadow_hidden.png", "shadow_hidden_2.png",
                           "blush_hidden.png", "blush_hidden_2.png",
                           "lips_hidden.png", "lips_hidden_2.png", "necklace_hidden.png", "necklace_hidden_2.png",
                           "earring_hidden.png", "earring_hidden_2.png", "hair_hidden.png"})
    jobs.push_back(picture(name, [](const Sources&) { return render_empty(); }));

  // The lash layers are built with her own lashes, each on its own head.
  jobs.push_back(picture("lash_hidden.png", [ch](const Sources&) {
    return render_anchored(kLash.closeup, [&](cairo_t* cr) { natural_lashes(cr, ch.cx, ch.eye, ch.detail); });
  }));
  jobs.push_back(picture("lash_hidden_2.png", [sh](const Sources&) {
    return render_anchored(kLash.standing, [&](cairo_t* cr) { natural_lashes(cr, sh.cx, sh.eye, sh.detail); });
  }));

  // Hair: one table, two heads.
  for (size_t n = 1; n <= 10; ++n) {
    jobs.push_back(picture(numbered("hair_", n, true), [ch, n](const Sources& s) {
      return render_anchored({405, 510}, [&](cairo_t* cr) { draw_hair(s, cr, ch, n - 1, 150); });
    }));
    jobs.push_back(picture(numbered("hair_big_", n, true), [sh, n](const Sources& s) {
      return render_anchored({402, 875}, [&](cairo_t* cr) {
        draw_hair(s, cr, sh, n - 1, 380);
        cut_out_arms(cr);
      });
    }));
    jobs.push_back(picture(numbered("hair_thumb_", n, true), [sh, n](const Sources& s) {
      return render_fitted(kThumb, kThumb, 9, [&](cairo_t* cr) {
        cairo_save(cr);
        cairo_rectangle(cr, 0, 640, 800, 400);
        cairo_clip(cr);
        mini_face(s, cr, sh);
        draw_hair(s, cr, sh, n - 1, 640);
        cairo_restore(cr);
      }, [&](cairo_t* cr) { thumb_card(cr, s.items.at("hair").col(n - 1, "colour")); });
    }));
  }

  // Make-up families: the same file on the close-up and the standing figure.
  struct Family {
    const char* key;
    const char* prefix;
    const Layer* layer;
    size_t count;
    void (*draw)(const Sources&, cairo_t*, Pt, size_t);
  };
  static const Family families[] = {
      {"lens", "eye_", &kLens, 10, [](const Sources& s, cairo_t* cr, Pt c, size_t r) { draw_lens(s, cr, c, r, true); }},
      {"shadow", "shadow_", &kShadow, 10, draw_shadow},
      {"lash", "lash_", &kLash, 8, [](const Sources& s, cairo_t* cr, Pt c, size_t r) { draw_lashes(s, cr, c, r); }},
      {"blush", "blusher_", &kBlush, 10, draw_blush},
      {"lips", "lip_", &kLips, 10, [](const Sources& s, cairo_t* cr, Pt c, size_t r) { draw_lips(s, cr, c, r); }},
      {"earring", "earring_", &kEarring, 10, draw_earrings},
      {"necklace", "necklace_", &kNecklace, 10,
       [](const Sources& s, cairo_t* cr, Pt c, size_t r) { draw_necklace(s, cr, c, r); }},
  };
  for (const Family& f : families)
    for (size_t n = 1; n <= f.count; ++n)
      jobs.push_back(picture(numbered(f.prefix, n, true), [&f, n](const Sources& s) {
        // Drawn around the close-up's layer point; the standing figure's
        // features keep the same offsets from its own layer point.
        Pt anchor = f.layer->closeup;
        return render_anchored(anchor, [&](cairo_t* cr) { f.draw(s, cr, f.layer->on_closeup(), n - 1); });
      }));

  // Thumbnails of the make-up families.
  for (size_t n = 1; n <= 10; ++n) {
    jobs.push_back(picture(numbered("lence_", n, true), [n](const Sources& s) {
      return render_local(kThumb, kThumb, [&](cairo_t* cr) {
        thumb_card(cr, s.items.at("lens").col(n - 1, "colour"));
        cairo_save(cr);
        cairo_translate(cr, kThumb / 2.0, kThumb / 2.0);
        cairo_scale(cr, 1.8, 1.8);
        // One whole lens, centred: the lens drawing places its two at -/+ eye_dx.
        cairo_translate(cr, -kFace.eye_dx, 0);
        ellipse(cr, kFace.eye_dx, 0, kFace.iris_r + 1.5, kFace.iris_r + 1.5);
        cairo_clip(cr);
        draw_lens(s, cr, {0, 0}, n - 1, false);
        cairo_restore(cr);
      });
    }));
    jobs.push_back(picture(numbered("shadow_color_", n, true), [n](const Sources& s) {
      const Table& t = s.items.at("shadow");
      return render_local(kThumb, kThumb, [&](cairo_t* cr) {
        thumb_card(cr, t.col(n - 1, "colour"));
        compact(cr, 50, 51, 34, t.col(n - 1, "colour"), s.c("gold"), t.num(n - 1, "glitter"), uint32_t(n));
      });
    }));
    jobs.push_back(picture(numbered("blush_small_", n, false), [n](const Sources& s) {
      const Table& t = s.items.at("blush");
      return render_local(kThumb, kThumb, [&](cairo_t* cr) {
        thumb_card(cr, t.col(n - 1, "colour"));
        // A compact whose pan shows the blush as it lies on one cheek, its
        // pattern and all, on a skin-coloured powder.
        compact(cr, 50, 51, 34, lighter(s.c("skin"), 0.2), hex("#f4c8c0"), 0, uint32_t(n));
        cairo_save(cr);
        ellipse(cr, 50, 51, 27, 27);
        cairo_clip(cr);
        cairo_translate(cr, 50, 51);
        cairo_scale(cr, 0.95, 0.95);
        for (int k = 0; k < 2; ++k) draw_blush(s, cr, {-kFace.cheek_dx, 0}, n - 1);
        cairo_restore(cr);
      });
    }));
    jobs.push_back(picture(numbered("lip_color_", n, true), [n](const Sources& s) {
      return render_local(kThumb, kThumb, [&](cairo_t* cr) {
        thumb_card(cr, s.items.at("lips").col(n - 1, "colour"));
        draw_lips(s, cr, {50, 51}, n - 1, 1.3);
      });
    }));
    jobs.push_back(picture(numbered("earring_thumb_", n, true), [n](const Sources& s) {
      return render_fitted(kThumb, kThumb, 16, [&](cairo_t* cr) { draw_one_earring(s, cr, {0, 0}, n - 1, 1); },
                           [&](cairo_t* cr) { thumb_card(cr, card_tint(s, s.items.at("earring").col(n - 1, "gem"))); });
    }));
    jobs.push_back(picture(numbered("necklace_thumb_", n, true), [n](const Sources& s) {
      return render_fitted(kThumb, kThumb, 12, [&](cairo_t* cr) { draw_necklace(s, cr, {0, 0}, n - 1, 1, false); },
                           [&](cairo_t* cr) { thumb_card(cr, card_tint(s, s.items.at("necklace").col(n - 1, "gem"))); });
    }));
  }
  for (size_t n = 1; n <= 8; ++n)
    jobs.push_back(picture(numbered("eyeborder_small_", n, false), [n](const Sources& s) {
      return render_local(kThumb, kThumb, [&](cairo_t* cr) {
        thumb_card(cr, s.c("lavender"));
        cairo_save(cr);
        rounded_rect(cr, 8, 9, kThumb - 16, kThumb - 17, 13);  // long lashes stop at the card's edge
        cairo_clip(cr);
        cairo_translate(cr, 50, 44);
        cairo_scale(cr, 1.12, 1.12);  // the whole eye inside the tile
        cairo_translate(cr, -kFace.eye_dx, 0);
        eye_shape(cr, kFace.eye_dx, 0, 1);
        set(cr, s.c("white"));
        cairo_fill_preserve(cr);
        set(cr, s.c("skin_line"));
        cairo_set_line_width(cr, 1);
        cairo_stroke(cr);
        ellipse(cr, kFace.eye_dx, 0, kFace.iris_r, kFace.iris_r);
        set(cr, hex("#6a4a3a"));
        cairo_fill(cr);
        // The lash line runs half the lash picture's shift above the eye.
        cairo_rectangle(cr, 20, -40, 120, 100);
        cairo_clip(cr);
        draw_lashes(s, cr, {0, -eye_shift(kLash) / 2}, n - 1);
        cairo_restore(cr);
      });
    }));
  jobs.push_back(picture("none.png", [](const Sources& s) {
    return render_local(kThumb, kThumb, [&](cairo_t* cr) {
      thumb_card(cr, s.c("blush_pink"));
      ellipse(cr, 50, 51, 28, 28);
      cairo_move_to(cr, 30, 31);
      cairo_line_to(cr, 70, 71);
      set(cr, s.c("rose"));
      cairo_set_line_width(cr, 8);
      cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
      cairo_stroke(cr);
    });
  }));

  // The make-up board's category buttons.
  jobs.push_back(picture("hair.png", [](const Sources& s) {
    return category_button(s, 130, 110, s.c("blush_pink"), [&](cairo_t* cr) {
      hairbrush(cr, 62, 50, 1.0, s.c("rose"));
      sparkle(cr, 100, 80, 8, s.c("white"));
    });
  }));
  jobs.push_back(picture("eye.png", [](const Sources& s) {
    return category_button(s, 130, 110, s.c("lavender"), [&](cairo_t* cr) {
      cairo_save(cr);
      cairo_translate(cr, 65, 54);
      cairo_scale(cr, 1.45, 1.45);
      eye_shape(cr, 0, 0, 1);
      set(cr, s.c("white"));
      cairo_fill_preserve(cr);
      set(cr, hex("#3a2228"));
      cairo_set_line_width(cr, 1.6);
      cairo_stroke(cr);
      cairo_translate(cr, -kFace.eye_dx, 0);
      eye_shape(cr, kFace.eye_dx, 0, 1);
      cairo_clip(cr);
      draw_lens(s, cr, {0, 0}, 0, false);
      cairo_restore(cr);
    });
  }));
  jobs.push_back(picture("lash_applier_001.png", [](const Sources& s) {
    return category_button(s, 130, 110, s.c("lavender"), [&](cairo_t* cr) {
      cairo_save(cr);
      cairo_translate(cr, 65, 55);
      cairo_rotate(cr, 0.7);
      rounded_rect(cr, -9, -42, 18, 46, 6);
      fill_vgrad(cr, 4, lighter(s.c("lilac_deep"), 0.3), -42, s.c("lilac_deep"));
      cairo_rectangle(cr, -1.5, 4, 3, 22);
      set(cr, s.c("gold_deep"));
      cairo_fill(cr);
      for (int i = 0; i < 9; ++i) {
        cairo_move_to(cr, -7, 24 + i * 2.2);
        cairo_line_to(cr, 7, 24 + i * 2.2);
      }
      set(cr, hex("#2a1a22"));
      cairo_set_line_width(cr, 1.6);
      cairo_stroke(cr);
      cairo_restore(cr);
    });
  }));
  jobs.push_back(picture("shadow.png", [](const Sources& s) {
    return category_button(s, 130, 110, s.c("mint"), [&](cairo_t* cr) {
      const Table& t = s.items.at("shadow");
      rounded_rect(cr, 22, 22, 86, 66, 10);
      fill_vgrad(cr, 88, hex("#fff8f0"), 22, hex("#e8d8e0"));
      for (int i = 0; i < 4; ++i)
        compact(cr, 43 + (i % 2) * 44, 40 + (i / 2) * 30, 13, t.col(size_t(i * 2), "colour"), s.c("gold"), 0.3,
                uint32_t(i));
    });
  }));
  jobs.push_back(picture("blusher_box_001.png", [](const Sources& s) {
    return category_button(s, 130, 110, s.c("peach"), [&](cairo_t* cr) {
      compact(cr, 58, 54, 34, s.items.at("blush").col(0, "colour"), hex("#f4c8c0"), 0, 3);
      cairo_save(cr);
      cairo_translate(cr, 98, 52);
      cairo_rotate(cr, -0.35);
      rounded_rect(cr, -4, -36, 8, 40, 3);
      set(cr, s.c("gold_deep"));
      cairo_fill(cr);
      ellipse(cr, 0, 12, 9, 14);
      fill_vgrad(cr, 26, s.c("rose"), 0, s.c("blush_pink"));
      cairo_restore(cr);
    });
  }));
  jobs.push_back(picture("lip_stick_001.png", [](const Sources& s) {
    return category_button(s, 130, 110, s.c("blush_pink"), [&](cairo_t* cr) {
      lipstick(cr, 50, 45, 1.2, s.items.at("lips").col(1, "colour"), s.c("gold"));
      draw_lips(s, cr, {94, 62}, 0, 0.55);
    });
  }));
  jobs.push_back(picture("earring.png", [](const Sources& s) {
    return category_button(s, 130, 110, s.c("butter"), [&](cairo_t* cr) {
      ellipse(cr, 65, 30, 44, 12);
      set(cr, alpha(s.c("rose"), 0.35));
      cairo_fill(cr);
      draw_one_earring(s, cr, {46, 84}, 2, 2.2);
      draw_one_earring(s, cr, {86, 84}, 2, 2.2);
    });
  }));
  jobs.push_back(picture("necklace.png", [](const Sources& s) {
    return category_button(s, 130, 110, s.c("butter"), [&](cairo_t* cr) {
      draw_necklace(s, cr, {65, 58}, 1, 1.15, false);
    });
  }));
}

}  // namespace assetgen
