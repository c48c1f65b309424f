// The clothes of the standing figure: dresses, gloves, mufflers, bags and
// shoes, each drawn on the figure's body (model.h) and cut around its own
// layer's point, with their thumbnails and the empty pictures.
#include "art.h"
#include "model.h"

#include <cmath>
#include <cstdio>
#include <stdexcept>

namespace assetgen {

namespace {

const Body& B = kBody;
// The top of the neck, just under the doll's chin: mufflers wrap below it.
const double kNeckTop = standing_head().chin - 6;

// Set while a thumbnail is drawn: bags then hang from a short handle instead
// of a strap across the body.
thread_local bool tl_thumbnail = false;

std::string numbered(const char* prefix, size_t n) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%s%03zu.png", prefix, n);
  return buf;
}

// The line round an item of colour c: a shade of it, or for white and cream
// a soft mauve, so that they still show on white gowns and pale cards.
Col edge_of(Col c, double t = 0.25) {
  if ((c.r + c.g + c.b) / 3 > 0.88) return mix(c, hex("#a07890"), 0.6);
  return darker(c, t);
}

void outline(cairo_t* cr, Col c, double w) {
  set(cr, c);
  cairo_set_line_width(cr, w);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  cairo_stroke(cr);
}

void glitter(cairo_t* cr, double x0, double y0, double x1, double y1, int count, uint32_t seed, Col c) {
  Rng rng(seed);
  for (int i = 0; i < count; ++i) {
    double x = rng.uniform(x0, x1), y = rng.uniform(y0, y1);
    sparkle(cr, x, y, rng.uniform(2, 5), alpha(c, rng.uniform(0.6, 1)));
  }
}

void rosette(cairo_t* cr, double x, double y, double r, Col c) {
  for (int i = 0; i < 6; ++i) {
    double a = 2 * M_PI * i / 6;
    ellipse(cr, x + r * 0.5 * std::cos(a), y + r * 0.5 * std::sin(a), r * 0.5, r * 0.5);
  }
  set(cr, c);
  cairo_fill(cr);
  ellipse(cr, x, y, r * 0.35, r * 0.35);
  set(cr, darker(c, 0.12));
  cairo_fill(cr);
}

void small_bow(cairo_t* cr, double x, double y, double s, Col c) {
  for (int side : {-1, 1}) {
    cairo_move_to(cr, x, y);
    cairo_curve_to(cr, x + side * s * 1.3, y + s, x + side * s * 1.3, y - s, x, y);
    set(cr, c);
    cairo_fill_preserve(cr);
    outline(cr, darker(c, 0.25), 1);
    cairo_move_to(cr, x, y);
    cairo_line_to(cr, x + side * s * 0.6, y - s * 1.4);
    cairo_line_to(cr, x + side * s * 0.2, y - s * 1.4);
    cairo_close_path(cr);
    set(cr, darker(c, 0.1));
    cairo_fill(cr);
  }
  ellipse(cr, x, y, s * 0.3, s * 0.3);
  set(cr, darker(c, 0.2));
  cairo_fill(cr);
}

// ---------------------------------------------------------------------------
// Dresses

void draw_dress_itself(const Sources& s, cairo_t* cr, size_t r) {
  const Table& t = s.items.at("dress");
  Col c = t.col(r, "colour"), sh = t.col(r, "shade"), tc = t.col(r, "trim_colour");
  std::string skirt = t.str(r, "skirt"), neck = t.str(r, "neck"), trim = t.str(r, "trim");
  double hem = t.num(r, "hem"), flare = t.num(r, "flare");
  double cx = B.cx, wy = B.waist_y, whw = B.waist_hw + 3;
  Col edge = (c.r + c.g + c.b) / 3 > 0.88 ? edge_of(c) : darker(sh, 0.2);

  // Skirt first, the bodice over its waist.
  std::vector<Pt> sk;
  if (skirt == "mermaid") {
    sk = {{cx - whw, wy}, {cx - B.hip_hw - 4, B.hip_y}, {cx - 50, B.knee_y + 60}, {cx - 40, B.knee_y - 20},
          {cx - flare, hem},  {cx + flare, hem},  {cx + 40, B.knee_y - 20}, {cx + 50, B.knee_y + 60},
          {cx + B.hip_hw + 4, B.hip_y}, {cx + whw, wy}};
  } else if (skirt == "column") {
    sk = {{cx - whw, wy}, {cx - B.hip_hw - 4, B.hip_y}, {cx - flare + 6, B.knee_y + 40}, {cx - flare, hem},
          {cx + flare, hem}, {cx + flare - 6, B.knee_y + 40}, {cx + B.hip_hw + 4, B.hip_y}, {cx + whw, wy}};
  } else if (skirt == "short" || skirt == "bubble") {
    double puff = skirt == "bubble" ? 1.0 : 0.85;
    sk = {{cx - whw, wy}, {cx - flare * puff, (wy + hem) / 2 + 20}, {cx - flare, hem + 14}, {cx - flare * 0.7, hem},
          {cx + flare * 0.7, hem}, {cx + flare, hem + 14}, {cx + flare * puff, (wy + hem) / 2 + 20}, {cx + whw, wy}};
  } else if (skirt == "highlow") {
    sk = {{cx - whw, wy}, {cx - B.hip_hw - 16, B.hip_y - 10}, {cx - flare * 0.75, B.knee_y + 40}, {cx - flare, hem},
          {cx - flare * 0.3, B.knee_y - 20}, {cx + flare * 0.3, B.knee_y - 20}, {cx + flare, hem},
          {cx + flare * 0.75, B.knee_y + 40}, {cx + B.hip_hw + 16, B.hip_y - 10}, {cx + whw, wy}};
  } else {  // ball, aline, tiered
    double belly = skirt == "ball" ? 0.78 : 0.55;
    // Over the hips first, so no skin shows between the waist and the flare.
    sk = {{cx - whw, wy}, {cx - B.hip_hw - 5, B.hip_y}, {cx - flare * belly, (wy + hem) * 0.5 + 40}, {cx - flare, hem + 6},
          {cx - flare * 0.5, hem - 4}, {cx + flare * 0.5, hem - 4}, {cx + flare, hem + 6},
          {cx + flare * belly, (wy + hem) * 0.5 + 40}, {cx + B.hip_hw + 5, B.hip_y}, {cx + whw, wy}};
  }
  smooth_path(cr, sk, true);
  fill_vgrad(cr, wy, lighter(c, 0.3), hem, mix(c, sh, 0.6), true);
  outline(cr, edge, 1.6);
  // Folds.
  cairo_save(cr);
  smooth_path(cr, sk, true);
  cairo_clip(cr);
  for (int i = -3; i <= 3; ++i) {
    cairo_move_to(cr, cx + i * 6, wy - 20);
    cairo_curve_to(cr, cx + i * 14, (wy + hem) / 2, cx + i * flare * 0.26, hem + 30, cx + i * flare * 0.3, hem - 10);
    set(cr, alpha(sh, 0.5));
    cairo_set_line_width(cr, 2);
    cairo_stroke(cr);
  }
  if (skirt == "tiered") {
    for (int k = 1; k <= 3; ++k) {
      double y = wy - (wy - hem) * k / 3.3;
      for (double x = cx - flare - 20; x < cx + flare + 20; x += 22) {
        cairo_arc_negative(cr, x + 11, y, 11, M_PI, 0);
      }
      set(cr, alpha(sh, 0.8));
      cairo_set_line_width(cr, 2.5);
      cairo_stroke(cr);
    }
  }
  if (trim == "lace") {
    for (double x = cx - flare - 10; x < cx + flare + 10; x += 14) {
      ellipse(cr, x, hem + 8, 7, 7);
    }
    set(cr, alpha(tc, 0.7));
    cairo_set_line_width(cr, 1.5);
    cairo_stroke(cr);
    for (double x = cx - flare - 10; x < cx + flare + 10; x += 14) ellipse(cr, x, hem + 8, 2, 2);
    set(cr, alpha(tc, 0.8));
    cairo_fill(cr);
  }
  if (trim == "sparkle") glitter(cr, cx - flare, hem, cx + flare, wy - 10, 60, uint32_t(r + 3), tc);
  if (trim == "flowers")
    for (int i = 0; i < 7; ++i) rosette(cr, cx - flare * 0.75 + i * flare * 0.25, hem + 22 + (i % 2) * 14, 9, tc);
  cairo_restore(cr);
  if (trim == "lace") {
    // A scalloped hem under the skirt's edge.
    // A high-low skirt's hem rises in front: the scallops follow only its
    // long back.
    for (double x = cx - flare * 0.95; x <= cx + flare * 0.95; x += 16)
      if (skirt != "highlow" || std::abs(x - cx) > flare * 0.72) ellipse(cr, x, hem + 2, 9, 6);
    set(cr, alpha(lighter(c, 0.5), 0.95));
    cairo_fill_preserve(cr);
    outline(cr, alpha(tc, 0.6), 1);
  }

  // Bodice.
  double top = B.bust_y + 14;
  std::vector<Pt> bod{{cx - whw, wy - 2}, {cx - B.bust_hw - 1, B.bust_y}, {cx - B.bust_hw, top}};
  if (neck == "sweetheart") {
    bod.insert(bod.end(), {{cx - 26, top + 8}, {cx, top - 8}, {cx + 26, top + 8}});
  } else if (neck == "vneck") {
    bod.insert(bod.end(), {{cx - 30, B.shoulder_y - 4}, {cx, top - 16}, {cx + 30, B.shoulder_y - 4}});
  } else if (neck == "halter") {
    bod.insert(bod.end(), {{cx - 22, B.shoulder_y + 4}, {cx, top - 4}, {cx + 22, B.shoulder_y + 4}});
  } else {
    bod.insert(bod.end(), {{cx - 20, top + 2}, {cx + 20, top + 2}});
  }
  bod.insert(bod.end(), {{cx + B.bust_hw, top}, {cx + B.bust_hw + 1, B.bust_y}, {cx + whw, wy - 2}});
  cairo_move_to(cr, bod[0].x, bod[0].y);
  for (size_t i = 1; i < bod.size(); ++i) cairo_line_to(cr, bod[i].x, bod[i].y);
  cairo_close_path(cr);
  fill_vgrad(cr, top, lighter(c, 0.45), wy, c, true);
  outline(cr, edge, 1.6);
  // Seams of the bodice.
  for (int side : {-1, 1}) {
    cairo_move_to(cr, cx + side * 16, wy);
    cairo_curve_to(cr, cx + side * 22, B.bust_y - 20, cx + side * 24, B.bust_y, cx + side * 26, top);
  }
  set(cr, alpha(sh, 0.6));
  cairo_set_line_width(cr, 1.2);
  cairo_stroke(cr);
  if (neck == "offshoulder") {
    for (int side : {-1, 1}) {
      // A gathered puff: round at the top, drawn in to a band round the arm,
      // with its pleats running into the band.
      double px = cx + side * (B.shoulder_hw - 10), py = B.shoulder_y - 24;
      std::vector<Pt> puff{{px - side * 20, py + 6},  {px - side * 8, py + 16}, {px + side * 10, py + 15},
                           {px + side * 22, py + 2},  {px + side * 18, py - 12}, {px + side * 4, py - 15},
                           {px - side * 12, py - 12}};
      smooth_path(cr, puff, true);
      fill_vgrad(cr, py + 16, lighter(c, 0.6), py - 14, mix(c, sh, 0.5), true);
      outline(cr, edge, 1.4);
      for (int k = -2; k <= 2; ++k) {
        cairo_move_to(cr, px + side * k * 6, py + 13 - std::abs(k) * 2);
        cairo_curve_to(cr, px + side * k * 5, py + 2, px + side * k * 3, py - 6, px + side * k * 2.5, py - 12);
      }
      set(cr, alpha(sh, 0.8));
      cairo_set_line_width(cr, 1.2);
      cairo_stroke(cr);
      cairo_move_to(cr, px - side * 10, py - 13);
      cairo_line_to(cr, px + side * 18, py - 11);
      set(cr, tc);
      cairo_set_line_width(cr, 3);
      cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
      cairo_stroke(cr);
    }
    cairo_move_to(cr, cx - B.shoulder_hw + 20, B.shoulder_y - 30);
    cairo_curve_to(cr, cx - 30, top - 4, cx + 30, top - 4, cx + B.shoulder_hw - 20, B.shoulder_y - 30);
    set(cr, c);
    cairo_set_line_width(cr, 7);
    cairo_stroke_preserve(cr);
    set(cr, edge);
    cairo_set_line_width(cr, 1);
    cairo_stroke(cr);
  }
  // Waist trims.
  if (trim == "sash" || trim == "bow") {
    cairo_rectangle(cr, cx - whw - 2, wy - 6, 2 * whw + 4, 14);
    fill_vgrad(cr, wy + 8, lighter(tc, 0.3), wy - 6, tc);
    small_bow(cr, cx + (trim == "bow" ? 0 : 24), wy + 1, trim == "bow" ? 16 : 11, tc);
  }
  if (trim == "pearls" || trim == "lace") {
    for (double x = cx - whw; x <= cx + whw + 0.1; x += 7) {
      ellipse(cr, x, wy + 1, 3, 3);
      set(cr, trim == "pearls" ? s.c("cream") : tc);
      cairo_fill_preserve(cr);
      outline(cr, alpha(darker(tc, 0.3), 0.6), 0.6);
    }
  }
  if (trim == "sparkle") glitter(cr, cx - B.bust_hw, wy, cx + B.bust_hw, top, 14, uint32_t(r + 9), tc);
  if (trim == "flowers") rosette(cr, cx - 26, wy + 4, 11, tc);
}

// The arms hang in front of the skirt: they are cut out of the dress below
// the shoulders (with room for a glove), where the model shows through.
void draw_dress(const Sources& s, cairo_t* cr, size_t r) {
  cairo_push_group(cr);
  draw_dress_itself(s, cr, r);
  cairo_save(cr);
  cairo_rectangle(cr, -1000, -1000, 3000, 1000 + B.shoulder_y - 40);
  cairo_clip(cr);
  cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
  arms_outline(cr, 2);
  cairo_fill(cr);
  cairo_restore(cr);
  cairo_pop_group_to_source(cr);
  cairo_paint(cr);
}

// ---------------------------------------------------------------------------
// Gloves: the arm's own outline from the finger tips up to the glove's top,
// so a glove follows the arm through the elbow and leaves no stray edge.

// The half of the design space on the hand's side of the line through p
// across the direction dir (pointing up the arm), on one side of the body.
void clip_below(cairo_t* cr, Pt p, Pt dir, int side) {
  double len = std::hypot(dir.x, dir.y), ux = dir.x / len, uy = dir.y / len, nx = -uy, ny = ux;
  cairo_move_to(cr, p.x + nx * 200, p.y + ny * 200);
  cairo_line_to(cr, p.x - nx * 200, p.y - ny * 200);
  cairo_line_to(cr, p.x - nx * 200 - ux * 600, p.y - ny * 200 - uy * 600);
  cairo_line_to(cr, p.x + nx * 200 - ux * 600, p.y + ny * 200 - uy * 600);
  cairo_close_path(cr);
  cairo_clip(cr);
  cairo_rectangle(cr, side < 0 ? -1000 : B.cx, -1000, 1000 + (side < 0 ? B.cx : 1000), 3000);
  cairo_clip(cr);
}

void draw_gloves(const Sources& s, cairo_t* cr, size_t r) {
  const Table& t = s.items.at("gloves");
  Col c = t.col(r, "colour"), tc = t.col(r, "trim");
  double reach = t.num(r, "reach");
  std::string style = t.str(r, "style");
  Col edge = edge_of(mix(c, tc, 0.3), 0.22);
  for (int side : {-1, 1}) {
    Pt hand = side < 0 ? B.hand_l : B.hand_r, elbow = side < 0 ? B.elbow_l : B.elbow_r;
    Pt sho = side < 0 ? B.shoulder_l : B.shoulder_r;
    Pt from = reach <= 1 ? hand : elbow, to = reach <= 1 ? elbow : sho;
    double k = reach <= 1 ? reach : std::min(reach - 1, 0.8);
    Pt top{from.x + (to.x - from.x) * k, from.y + (to.y - from.y) * k};
    Pt dir{to.x - from.x, to.y - from.y};
    // The glove itself.
    cairo_save(cr);
    clip_below(cr, top, dir, side);
    if (style == "fingerless") {
      // Open over the fingers: the glove ends at the knuckles.
      clip_below(cr, {hand.x, hand.y - 14}, {0, -1}, side);
    }
    arms_outline(cr, 1.2);
    fill_vgrad(cr, top.y, lighter(c, 0.35), hand.y - 30, darker(c, 0.04), true);
    set(cr, edge);
    cairo_set_line_width(cr, 1.3);
    cairo_stroke(cr);
    if (style == "satin") {
      // A soft sheen down the middle of the forearm.
      cairo_move_to(cr, (elbow.x + hand.x) / 2 - side * 2, (elbow.y + hand.y) / 2 + 30);
      cairo_line_to(cr, hand.x - side * 1, hand.y + 6);
      set(cr, {1, 1, 1, 0.5});
      cairo_set_line_width(cr, 3);
      cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
      cairo_stroke(cr);
    }
    if (style == "lace") {
      // Little lace dots scattered over the glove.
      Rng rng(uint32_t(r * 13 + (side > 0)));
      for (int i = 0; i < 26; ++i) {
        double u = rng.uniform(0, 1);
        Pt p{hand.x + (top.x - hand.x) * u + rng.uniform(-5, 5), hand.y + (top.y - hand.y) * u};
        ellipse(cr, p.x, p.y, 1.6, 1.6);
      }
      set(cr, alpha(tc, 0.9));
      cairo_fill(cr);
    }
    if (style == "mitten") {
      // The mitten's thumb.
      ellipse(cr, hand.x - side * 7, hand.y - 12, 4.5, 8);
      set(cr, c);
      cairo_fill_preserve(cr);
      set(cr, edge);
      cairo_set_line_width(cr, 1);
      cairo_stroke(cr);
    }
    cairo_restore(cr);
    // The cuff at the glove's top, cut to the arm's width.
    cairo_save(cr);
    arms_outline(cr, style == "ruffle" ? 5 : 2);
    cairo_clip(cr);
    double len = std::hypot(dir.x, dir.y), nx = -dir.y / len, ny = dir.x / len;
    cairo_move_to(cr, top.x + nx * 20, top.y + ny * 20);
    cairo_line_to(cr, top.x - nx * 20, top.y - ny * 20);
    set(cr, tc);
    cairo_set_line_width(cr, style == "ruffle" ? 9 : 4.5);
    cairo_stroke(cr);
    cairo_restore(cr);
    if (style == "ruffle" || style == "lace")
      for (int i = -2; i <= 2; ++i) {
        ellipse(cr, top.x + nx * i * 5, top.y + ny * i * 5 + 1, 3.2, 3.2);
        set(cr, lighter(tc, 0.2));
        cairo_fill(cr);
      }
  }
}

// ---------------------------------------------------------------------------
// Mufflers: wrapped round the neck, resting on the shoulders.

// The roll round the neck: its back shows at the neck's sides, its front
// dips under the chin. `hw` is its half width, `thick` its height.
void neck_roll(cairo_t* cr, double hw, double thick, Col c, Col edge) {
  double cx = B.cx, top = kNeckTop;  // just under the chin
  // The back of the roll, behind the neck.
  cairo_move_to(cr, cx - hw * 0.8, top - thick * 0.2);
  cairo_curve_to(cr, cx - hw * 0.5, top + 6, cx + hw * 0.5, top + 6, cx + hw * 0.8, top - thick * 0.2);
  cairo_line_to(cr, cx + hw * 0.8, top - thick * 0.6);
  cairo_line_to(cr, cx - hw * 0.8, top - thick * 0.6);
  cairo_close_path(cr);
  set(cr, darker(c, 0.12));
  cairo_fill_preserve(cr);
  set(cr, edge);
  cairo_set_line_width(cr, 1.2);
  cairo_stroke(cr);
  // The front, wrapping under the chin and down over the collarbones.
  std::vector<Pt> p{{cx - hw, top - thick * 0.35}, {cx - hw * 0.7, top - thick * 0.1}, {cx, top - thick * 0.35},
                    {cx + hw * 0.7, top - thick * 0.1}, {cx + hw, top - thick * 0.35}, {cx + hw * 0.9, top - thick},
                    {cx, top - thick * 1.35}, {cx - hw * 0.9, top - thick}};
  smooth_path(cr, p, true);
  fill_vgrad(cr, top, lighter(c, 0.3), top - thick * 1.3, darker(c, 0.06), true);
  set(cr, edge);
  cairo_set_line_width(cr, 1.4);
  cairo_stroke(cr);
  // Folds following the wrap.
  for (int i = -2; i <= 2; ++i) {
    double x = cx + i * hw * 0.3;
    cairo_move_to(cr, x - hw * 0.12, top - thick * 0.25 - std::abs(i) * 1.5);
    cairo_curve_to(cr, x, top - thick * 0.55, x + hw * 0.02, top - thick * 0.8, x + hw * 0.1,
                   top - thick * (1.1 - std::abs(i) * 0.1));
  }
  set(cr, alpha(edge, 0.45));
  cairo_set_line_width(cr, 1.2);
  cairo_stroke(cr);
}

void draw_muffler(const Sources& s, cairo_t* cr, size_t r) {
  const Table& t = s.items.at("muffler");
  Col c = t.col(r, "colour"), tc = t.col(r, "trim");
  std::string style = t.str(r, "style");
  Col edge = edge_of(c, 0.25);
  double cx = B.cx, top = kNeckTop;
  if (style == "veil" || style == "cape") {
    // Falls from the neck over the shoulders and down the back, sheer for a
    // veil, so the arms show through.
    double bottom = style == "veil" ? 440 : 560, a = style == "veil" ? 0.5 : 1;
    std::vector<Pt> p{{cx - 40, top - 20},        {cx - B.shoulder_hw - 12, B.shoulder_y - 6},
                      {cx - B.shoulder_hw - 34, (B.shoulder_y + bottom) / 2}, {cx - B.shoulder_hw - 44, bottom},
                      {cx, bottom - 24},          {cx + B.shoulder_hw + 44, bottom},
                      {cx + B.shoulder_hw + 34, (B.shoulder_y + bottom) / 2}, {cx + B.shoulder_hw + 12, B.shoulder_y - 6},
                      {cx + 40, top - 20}};
    if (style == "cape") {
      // Open at the front: only the sides and the shoulders.
      p = {{cx - 40, top - 20}, {cx - B.shoulder_hw - 12, B.shoulder_y - 6},
           {cx - B.shoulder_hw - 30, (B.shoulder_y + bottom) / 2}, {cx - B.shoulder_hw - 40, bottom},
           {cx - B.shoulder_hw + 6, bottom + 10}, {cx - B.bust_hw, B.bust_y}, {cx, B.shoulder_y - 20},
           {cx + B.bust_hw, B.bust_y}, {cx + B.shoulder_hw - 6, bottom + 10}, {cx + B.shoulder_hw + 40, bottom},
           {cx + B.shoulder_hw + 30, (B.shoulder_y + bottom) / 2}, {cx + B.shoulder_hw + 12, B.shoulder_y - 6},
           {cx + 40, top - 20}};
    }
    smooth_path(cr, p, true);
    fill_vgrad(cr, top, alpha(lighter(c, 0.3), a * 0.95), bottom, alpha(c, a * 0.8), true);
    set(cr, alpha(edge, 0.7));
    cairo_set_line_width(cr, 1.5);
    cairo_stroke(cr);
    if (style == "veil") glitter(cr, cx - 100, bottom, cx + 100, B.shoulder_y, 30, uint32_t(r), s.c("white"));
    neck_roll(cr, 42, 22, lighter(c, 0.1), edge);
    if (style == "cape") {
      ellipse(cr, cx, top - 30, 7, 7);
      fill_rgrad(cr, cx - 2, top - 28, 8, lighter(tc, 0.6), darker(tc, 0.2));
    }
    return;
  }
  if (style == "bow") {
    // A ribbon round the neck with a big bow under the chin.
    neck_roll(cr, 36, 14, c, edge);
    small_bow(cr, cx, top - 16, 20, tc);
    for (int side : {-1, 1}) {
      cairo_move_to(cr, cx + side * 3, top - 20);
      cairo_curve_to(cr, cx + side * 10, top - 40, cx + side * 6, top - 55, cx + side * 14, top - 70);
      set(cr, tc);
      cairo_set_line_width(cr, 6);
      cairo_set_line_cap(cr, CAIRO_LINE_CAP_BUTT);
      cairo_stroke(cr);
    }
    return;
  }
  if (style == "stole") {
    // A wide wrap over both shoulders, its ends crossing over the chest.
    for (int side : {-1, 1}) {
      std::vector<Pt> p{{cx + side * 30, top - 10}, {cx + side * (B.shoulder_hw + 16), B.shoulder_y - 4},
                        {cx + side * (B.shoulder_hw + 18), B.shoulder_y - 44}, {cx + side * 40, B.bust_y - 12},
                        {cx - side * 20, B.waist_y + 20}, {cx - side * 34, B.waist_y + 2},
                        {cx + side * 10, B.bust_y + 10}, {cx + side * 36, top - 40}};
      smooth_path(cr, p, true);
      fill_vgrad(cr, top, lighter(c, 0.3), B.waist_y, c, true);
      set(cr, edge);
      cairo_set_line_width(cr, 1.4);
      cairo_stroke(cr);
    }
    neck_roll(cr, 48, 26, c, edge);
    ellipse(cr, cx, B.bust_y, 8, 8);
    fill_rgrad(cr, cx - 2, B.bust_y + 2, 9, lighter(tc, 0.6), tc);
    return;
  }
  double hw = style == "fur" ? 58 : 48, thick = style == "fur" ? 30 : 25;
  if (style == "scarf") {
    // Two tails from the knot at the left of the neck, with stripes.
    for (int k = 0; k < 2; ++k) {
      double x0 = cx - 22 + k * 16, len = 150 - k * 28, y0 = top - thick;
      cairo_save(cr);
      cairo_translate(cr, x0, y0);
      cairo_rotate(cr, (k ? -0.08 : 0.06));
      rounded_rect(cr, -11, -len, 22, len, 5);
      fill_vgrad(cr, 0, lighter(c, 0.2), -len, c, true);
      outline(cr, edge, 1.2);
      for (int i = 1; i < 4; ++i) {
        cairo_rectangle(cr, -11, -len + i * 13, 22, 4);
        set(cr, tc);
        cairo_fill(cr);
      }
      for (int i = 0; i < 5; ++i) {
        cairo_move_to(cr, -9 + i * 4.5, -len);
        cairo_line_to(cr, -9 + i * 4.5, -len - 8);
      }
      set(cr, c);
      cairo_set_line_width(cr, 2);
      cairo_stroke(cr);
      cairo_restore(cr);
    }
  }
  neck_roll(cr, hw, thick, c, edge);
  if (style == "scarf") {
    ellipse(cr, cx - 16, top - thick * 1.1, 12, 10);
    fill_vgrad(cr, top - thick * 0.8, lighter(c, 0.3), top - thick * 1.4, c, true);
    outline(cr, edge, 1.2);
  }
  if (style == "fur") {
    // Tufts all over the roll.
    Rng rng(uint32_t(r * 7 + 1));
    for (int i = 0; i < 140; ++i) {
      double u = rng.uniform(-1, 1);
      double x = cx + u * hw * 0.95;
      double yy = top - thick * (0.25 + 0.7 * rng.uniform(0, 1)) - (1 - u * u) * thick * 0.25;
      ellipse(cr, x, yy, 3.4, 3.4);
      set(cr, alpha(rng.uniform(0, 1) < 0.5 ? lighter(c, 0.6) : mix(c, tc, 0.6), 0.85));
      cairo_fill(cr);
    }
  }
}

// ---------------------------------------------------------------------------
// Bags: hanging from the left hand by their handle, below the hair.

void draw_bag(const Sources& s, cairo_t* cr, size_t r) {
  const Table& t = s.items.at("bag");
  Col c = t.col(r, "colour"), tc = t.col(r, "trim");
  std::string style = t.str(r, "style");
  Col edge = edge_of(c, 0.3);
  Pt grip{B.hand_l.x, B.hand_l.y - 20};  // where the fingers hold the handle
  Pt bag{grip.x - 4, grip.y - 62};
  // Handle, from the bag's top up over the fingers.
  cairo_new_path(cr);
  cairo_move_to(cr, bag.x - 18, bag.y + 18);
  cairo_curve_to(cr, bag.x - 18, grip.y + 8, grip.x + 14, grip.y + 8, bag.x + 18, bag.y + 18);
  set(cr, darker(tc, 0.25));
  cairo_set_line_width(cr, 5);
  cairo_stroke_preserve(cr);
  set(cr, tc);
  cairo_set_line_width(cr, 3);
  cairo_stroke(cr);
  if (style == "heart") {
    heart(cr, bag.x, bag.y, 60);
  } else if (style == "round") {
    ellipse(cr, bag.x, bag.y, 30, 30);
  } else if (style == "clutch") {
    rounded_rect(cr, bag.x - 36, bag.y - 18, 72, 38, 8);
  } else if (style == "bucket") {
    cairo_move_to(cr, bag.x - 26, bag.y + 22);
    cairo_line_to(cr, bag.x + 26, bag.y + 22);
    cairo_line_to(cr, bag.x + 20, bag.y - 26);
    cairo_line_to(cr, bag.x - 20, bag.y - 26);
    cairo_close_path(cr);
  } else if (style == "box") {
    rounded_rect(cr, bag.x - 28, bag.y - 24, 56, 46, 5);
  } else {  // purse
    cairo_move_to(cr, bag.x - 22, bag.y + 18);
    cairo_curve_to(cr, bag.x - 40, bag.y, bag.x - 36, bag.y - 26, bag.x, bag.y - 26);
    cairo_curve_to(cr, bag.x + 36, bag.y - 26, bag.x + 40, bag.y, bag.x + 22, bag.y + 18);
    cairo_close_path(cr);
  }
  fill_vgrad(cr, bag.y + 30, lighter(c, 0.4), bag.y - 30, darker(c, 0.05), true);
  outline(cr, edge, 1.8);
  // Clasp and trim.
  if (style == "clutch" || style == "box" || style == "purse") {
    cairo_move_to(cr, bag.x - 30, bag.y + (style == "clutch" ? 6 : 10));
    cairo_line_to(cr, bag.x + 30, bag.y + (style == "clutch" ? 6 : 10));
    set(cr, alpha(tc, 0.9));
    cairo_set_line_width(cr, 3);
    cairo_stroke(cr);
  }
  ellipse(cr, bag.x, bag.y + (style == "heart" ? 2 : 6), 5, 5);
  fill_rgrad(cr, bag.x - 1, bag.y + 7, 6, lighter(tc, 0.6), darker(tc, 0.2));
  if (style == "round" || style == "heart") glitter(cr, bag.x - 18, bag.y - 14, bag.x + 18, bag.y + 12, 8, uint32_t(r), s.c("white"));
  if (style == "bucket") small_bow(cr, bag.x + 12, bag.y + 14, 8, tc);
  // The fingers close over the handle.
  if (!tl_thumbnail) {
    ellipse(cr, grip.x + 1, grip.y + 2, 6.5, 6);
    set(cr, s.c("skin"));
    cairo_fill_preserve(cr);
    set(cr, alpha(s.c("skin_line"), 0.6));
    cairo_set_line_width(cr, 1.2);
    cairo_stroke(cr);
  }
}

// ---------------------------------------------------------------------------
// Shoes: on both feet, seen from the front: the foot's own outline below the
// shoe's top, with its sole, heel and trims.

void draw_shoes(const Sources& s, cairo_t* cr, size_t r) {
  const Table& t = s.items.at("shoes");
  Col c = t.col(r, "colour"), tc = t.col(r, "trim");
  std::string style = t.str(r, "style");
  double heel = t.num(r, "heel");
  Col edge = darker(c, 0.3);
  bool boot = style == "boot";
  for (int side : {-1, 1}) {
    double x = B.cx + side * (B.leg_dx + 5), sole = B.foot_y;
    // The shoes' layer lies over the dresses', so nothing rises above the
    // longest hem: boots are ankle boots.
    double top = boot ? sole + 31 : (style == "sandal" ? sole + 30 : sole + 24);
    // The heel peeks out behind the foot on the outer side.
    if (heel > 5 && style != "wedge" && style != "platform") {
      cairo_move_to(cr, x + side * 7, sole + 16);
      cairo_line_to(cr, x + side * 11, sole + 16);
      cairo_line_to(cr, x + side * 10, sole + 1);
      cairo_line_to(cr, x + side * 8.5, sole + 1);
      cairo_close_path(cr);
      set(cr, darker(c, 0.2));
      cairo_fill(cr);
    }
    // The upper: the foot's outline below the shoe's top edge, which dips
    // a little over the instep.
    cairo_save(cr);
    cairo_move_to(cr, x - 40, top);
    cairo_curve_to(cr, x - 10, top - (boot ? 0 : 6), x + 10, top - (boot ? 0 : 6), x + 40, top);
    cairo_line_to(cr, x + 40, sole - 40);
    cairo_line_to(cr, x - 40, sole - 40);
    cairo_close_path(cr);
    cairo_clip(cr);
    legs_outline(cr, side, boot ? 3 : 1.5);
    if (style == "sandal") {
      cairo_restore(cr);
      // Straps over the bare foot, and one round the ankle.
      for (double y : {sole + 8.0, sole + 16.0, sole + 30.0}) {
        cairo_save(cr);
        legs_outline(cr, side, 1.5);
        cairo_clip(cr);
        cairo_rectangle(cr, x - 30, y - 2.5, 60, 5);
        set(cr, c);
        cairo_fill(cr);
        cairo_restore(cr);
      }
    } else {
      fill_vgrad(cr, top, lighter(c, 0.4), sole, darker(c, 0.05), true);
      set(cr, edge);
      cairo_set_line_width(cr, 1.3);
      cairo_stroke(cr);
      // A shine on the toe.
      ellipse(cr, x - side * 3, sole + 9, 4, 2.5);
      set(cr, {1, 1, 1, 0.55});
      cairo_fill(cr);
      if (style == "peeptoe") {
        ellipse(cr, x + side * 5, sole + 3, 4, 3);
        set(cr, s.c("skin"));
        cairo_fill(cr);
      }
      cairo_restore(cr);
    }
    // The sole, thicker for platforms and wedges.
    double thick = style == "platform" ? 8 : (style == "wedge" ? 6 : (style == "sneaker" ? 5 : 2.5));
    rounded_rect(cr, x - 10.5, sole - thick + 1.5, 21, thick, std::min(3.0, thick / 2));
    set(cr, style == "wedge" ? tc : (style == "sneaker" ? s.c("white") : darker(c, 0.25)));
    cairo_fill_preserve(cr);
    set(cr, edge);
    cairo_set_line_width(cr, 0.8);
    cairo_stroke(cr);
    if (boot) {
      for (int i = 0; i < 2; ++i) {
        ellipse(cr, x - side * 1, sole + 14 + i * 9, 2, 2);
        set(cr, tc);
        cairo_fill(cr);
      }
      cairo_move_to(cr, x - 14, top - 4);
      cairo_line_to(cr, x + 14, top - 4);
      set(cr, tc);
      cairo_set_line_width(cr, 4);
      cairo_stroke(cr);
    }
    if (style == "maryjane") {
      cairo_move_to(cr, x - 12, sole + 21);
      cairo_line_to(cr, x + 12, sole + 21);
      set(cr, tc);
      cairo_set_line_width(cr, 3);
      cairo_stroke(cr);
      ellipse(cr, x + side * 8, sole + 21, 2.2, 2.2);
      set(cr, s.c("gold"));
      cairo_fill(cr);
    }
    if (style == "sneaker") {
      for (int i = 0; i < 3; ++i) {
        cairo_move_to(cr, x - 5, sole + 13 + i * 3.5);
        cairo_line_to(cr, x + 5, sole + 13 + i * 3.5);
      }
      set(cr, tc);
      cairo_set_line_width(cr, 1.4);
      cairo_stroke(cr);
    }
    if (style == "pump" || style == "peeptoe" || style == "slipper") small_bow(cr, x + side * 3, top - 4, 5, tc);
    if (style == "flat") rosette(cr, x + side * 3, top - 3, 5, tc);
    if (style == "platform") {
      cairo_move_to(cr, x - 10, top - 3);
      cairo_line_to(cr, x + 12, top - 3);
      set(cr, tc);
      cairo_set_line_width(cr, 2.5);
      cairo_stroke(cr);
    }
  }
}

// ---------------------------------------------------------------------------
// Shoes and gloves alone, for thumbnails and buttons. A shoe's thumbnail is
// the pair she wears, seen from the front as on her feet; alone that view
// reads as two cups, so her ankles stand in them, fading out up the shins.
// One glove is drawn flat with its fingers spread.

void shoes_on_ankles(const Sources& s, cairo_t* cr, size_t r) {
  const double top = B.foot_y + 48;
  const double closer = 7;  // the feet drawn nearer each other, so the shoes fill more of the card
  Col skin = s.c("skin"), line = mix(skin, hex("#9a5a4a"), 0.6);
  cairo_push_group(cr);
  for (int side : {-1, 1}) {
    cairo_save(cr);
    cairo_translate(cr, -side * closer, 0);
    cairo_rectangle(cr, side < 0 ? B.cx - 100 : B.cx, B.foot_y - 20, 100, top - B.foot_y + 20);
    cairo_clip(cr);
    legs_outline(cr, side);
    set(cr, skin);
    cairo_fill_preserve(cr);
    set(cr, alpha(line, 0.55));
    cairo_set_line_width(cr, 1.4);
    cairo_stroke(cr);
    cairo_restore(cr);
  }
  // The legs fade out upwards; the shoes are drawn whole over them.
  cairo_pattern_t* fade = cairo_pattern_create_linear(0, top, 0, B.foot_y + 32);
  cairo_pattern_add_color_stop_rgba(fade, 0, 0, 0, 0, 1);
  cairo_pattern_add_color_stop_rgba(fade, 1, 0, 0, 0, 0);
  cairo_set_operator(cr, CAIRO_OPERATOR_DEST_OUT);
  cairo_set_source(cr, fade);
  cairo_paint(cr);
  cairo_pattern_destroy(fade);
  cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
  for (int side : {-1, 1}) {
    cairo_save(cr);
    cairo_translate(cr, -side * closer, 0);
    cairo_rectangle(cr, side < 0 ? B.cx - 100 : B.cx, B.foot_y - 20, 100, 100);
    cairo_clip(cr);
    draw_shoes(s, cr, r);
    cairo_restore(cr);
  }
  cairo_pop_group_to_source(cr);
  cairo_paint(cr);
}

void glove_flat(const Sources& s, cairo_t* cr, size_t r) {
  const Table& t = s.items.at("gloves");
  Col c = t.col(r, "colour"), tc = t.col(r, "trim");
  double reach = t.num(r, "reach");
  std::string style = t.str(r, "style");
  Col edge = edge_of(mix(c, tc, 0.3), 0.3);
  double cuff = -30 - 60 * std::min(reach, 1.5);  // the glove's top, below the palm
  cairo_push_group(cr);
  // Fingers, then the palm and the sleeve of the glove.
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  if (style != "mitten") {
    const double fx[] = {-12, -4, 4, 12}, len[] = {22, 27, 26, 20};
    for (int i = 0; i < 4; ++i) {
      double l = style == "fingerless" ? 7 : len[i];
      cairo_move_to(cr, fx[i] * 0.9, 6);
      cairo_line_to(cr, fx[i] * 1.15, 6 + l);
      set(cr, edge);
      cairo_set_line_width(cr, 9.4);
      cairo_stroke_preserve(cr);
      set(cr, c);
      cairo_set_line_width(cr, 7.4);
      cairo_stroke(cr);
    }
  } else {
    ellipse(cr, 0, 14, 17, 20);
    set(cr, c);
    cairo_fill_preserve(cr);
    outline(cr, edge, 1.2);
  }
  // The thumb.
  cairo_move_to(cr, -14, -6);
  cairo_curve_to(cr, -22, -2, -26, 6, -28, 12);
  set(cr, edge);
  cairo_set_line_width(cr, 9.4);
  cairo_stroke_preserve(cr);
  set(cr, c);
  cairo_set_line_width(cr, 7.4);
  cairo_stroke(cr);
  cairo_move_to(cr, -17, 8);
  cairo_curve_to(cr, -18, -8, -14, -20, -10, cuff);
  cairo_line_to(cr, 10, cuff);
  cairo_curve_to(cr, 14, -20, 18, -8, 17, 8);
  cairo_curve_to(cr, 10, 12, -10, 12, -17, 8);
  cairo_close_path(cr);
  fill_vgrad(cr, 10, lighter(c, 0.35), cuff, c, true);
  outline(cr, edge, 1.4);
  if (style == "satin") {
    cairo_move_to(cr, 6, 0);
    cairo_curve_to(cr, 8, -20, 5, cuff * 0.7, 4, cuff + 6);
    set(cr, {1, 1, 1, 0.6});
    cairo_set_line_width(cr, 3);
    cairo_stroke(cr);
  }
  if (style == "lace") {
    Rng rng(uint32_t(r + 5));
    for (int i = 0; i < 22; ++i) ellipse(cr, rng.uniform(-11, 11), rng.uniform(cuff + 4, 4), 1.6, 1.6);
    set(cr, alpha(tc, 0.9));
    cairo_fill(cr);
  }
  // The cuff.
  cairo_move_to(cr, -12, cuff + 1);
  cairo_line_to(cr, 12, cuff + 1);
  set(cr, tc);
  cairo_set_line_width(cr, style == "ruffle" ? 8 : 5);
  cairo_stroke(cr);
  if (style == "ruffle" || style == "lace")
    for (int i = -2; i <= 2; ++i) {
      ellipse(cr, i * 5.5, cuff - 2, 3.4, 3.4);
      set(cr, lighter(tc, 0.2));
      cairo_fill(cr);
    }
  cairo_pop_group_to_source(cr);
  cairo_paint(cr);
}

using DrawItem = void (*)(const Sources&, cairo_t*, size_t);

struct Wear {
  const char* key;
  const char* prefix;
  const char* thumb;
  Pt layer;
  DrawItem draw;
};

const Wear kWear[] = {
    {"dress", "dress_", "dress_thumb_", {400, 600}, draw_dress},
    {"gloves", "gloves_", "gloves_thumb_", {378, 653}, draw_gloves},
    {"muffler", "muffler_", "muffler_thumb_", {398, 695}, draw_muffler},
    {"bag", "bag_", "bag_thumb_", {357, 539}, draw_bag},
    {"shoes", "shoes_", "shoes_thumb_", {332, 220}, draw_shoes},
};

}  // namespace

void draw_wear(const Sources& s, cairo_t* cr, const std::string& key, size_t row, bool thumbnail) {
  for (const Wear& w : kWear)
    if (key == w.key) {
      // In a thumbnail one glove or one shoe shows alone, drawn to be read
      // at a glance, around the origin.
      tl_thumbnail = thumbnail;
      cairo_save(cr);
      if (thumbnail && key == "shoes")
        shoes_on_ankles(s, cr, row);
      else if (thumbnail && key == "gloves")
        glove_flat(s, cr, row);
      else
        w.draw(s, cr, row);
      cairo_restore(cr);
      tl_thumbnail = false;
      return;
    }
  throw std::runtime_error("no clothes of kind " + key);
}

void add_wear_jobs(Jobs& jobs) {
  for (const Wear& w : kWear)
    for (size_t n = 1; n <= 10; ++n) {
      jobs.push_back(picture(numbered(w.prefix, n), [&w, n](const Sources& s) {
        return render_anchored(w.layer, [&](cairo_t* cr) { w.draw(s, cr, n - 1); });
      }));
      jobs.push_back(picture(numbered(w.thumb, n), [&w, n](const Sources& s) {
        const Table& t = s.items.at(w.key);
        return render_fitted(kThumb, kThumb, 10, [&](cairo_t* cr) { draw_wear(s, cr, w.key, n - 1, true); },
                             [&](cairo_t* cr) { thumb_card(cr, card_tint(s, t.col(n - 1, "colour"))); });
      }));
    }
  for (const char* name : {"gloves_hidden.png", "muffler_hidden.png", "bag_hidden_2.png", "shoes_hidden.png"})
    jobs.push_back(picture(name, [](const Sources&) { return render_empty(); }));
}

}  // namespace assetgen
