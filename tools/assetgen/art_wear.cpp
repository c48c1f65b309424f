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

// Set while a thumbnail is drawn: bags then hang from a short handle instead
// of a strap across the body.
thread_local bool tl_thumbnail = false;

std::string numbered(const char* prefix, size_t n) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%s%03zu.png", prefix, n);
  return buf;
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

void draw_dress(const Sources& s, cairo_t* cr, size_t r) {
  const Table& t = s.items.at("dress");
  Col c = t.col(r, "colour"), sh = t.col(r, "shade"), tc = t.col(r, "trim_colour");
  std::string skirt = t.str(r, "skirt"), neck = t.str(r, "neck"), trim = t.str(r, "trim");
  double hem = t.num(r, "hem"), flare = t.num(r, "flare");
  double cx = B.cx, wy = B.waist_y, whw = B.waist_hw + 3;
  Col edge = darker(sh, 0.2);

  // Skirt first, the bodice over its waist.
  std::vector<Pt> sk;
  if (skirt == "mermaid") {
    sk = {{cx - whw, wy}, {cx - B.hip_hw - 4, B.hip_y}, {cx - 48, 400}, {cx - 40, 340},
          {cx - flare, hem},  {cx + flare, hem},  {cx + 40, 340}, {cx + 48, 400}, {cx + B.hip_hw + 4, B.hip_y}, {cx + whw, wy}};
  } else if (skirt == "column") {
    sk = {{cx - whw, wy}, {cx - B.hip_hw - 4, B.hip_y}, {cx - flare + 6, 380}, {cx - flare, hem},
          {cx + flare, hem}, {cx + flare - 6, 380}, {cx + B.hip_hw + 4, B.hip_y}, {cx + whw, wy}};
  } else if (skirt == "short" || skirt == "bubble") {
    double puff = skirt == "bubble" ? 1.0 : 0.85;
    sk = {{cx - whw, wy}, {cx - flare * puff, (wy + hem) / 2 + 20}, {cx - flare, hem + 14}, {cx - flare * 0.7, hem},
          {cx + flare * 0.7, hem}, {cx + flare, hem + 14}, {cx + flare * puff, (wy + hem) / 2 + 20}, {cx + whw, wy}};
  } else if (skirt == "highlow") {
    sk = {{cx - whw, wy}, {cx - B.hip_hw - 16, B.hip_y - 10}, {cx - flare * 0.75, 380}, {cx - flare, hem},
          {cx - flare * 0.3, 330}, {cx + flare * 0.3, 330}, {cx + flare, hem}, {cx + flare * 0.75, 380},
          {cx + B.hip_hw + 16, B.hip_y - 10}, {cx + whw, wy}};
  } else {  // ball, aline, tiered
    double belly = skirt == "ball" ? 0.78 : 0.55;
    sk = {{cx - whw, wy}, {cx - flare * belly, (wy + hem) * 0.5 + 40}, {cx - flare, hem + 6}, {cx - flare * 0.5, hem - 4},
          {cx + flare * 0.5, hem - 4}, {cx + flare, hem + 6}, {cx + flare * belly, (wy + hem) * 0.5 + 40}, {cx + whw, wy}};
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
    for (double x = cx - flare * 0.95; x <= cx + flare * 0.95; x += 16) ellipse(cr, x, hem + 2, 9, 6);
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
      ellipse(cr, cx + side * (B.shoulder_hw - 12), B.shoulder_y - 26, 22, 14);
      fill_vgrad(cr, B.shoulder_y - 12, lighter(c, 0.5), B.shoulder_y - 40, c, true);
      outline(cr, edge, 1.4);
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

// ---------------------------------------------------------------------------
// Gloves: along each forearm from the hand towards the elbow and beyond.

void draw_gloves(const Sources& s, cairo_t* cr, size_t r) {
  const Table& t = s.items.at("gloves");
  Col c = t.col(r, "colour"), tc = t.col(r, "trim");
  double reach = t.num(r, "reach");
  std::string style = t.str(r, "style");
  Col edge = darker(mix(c, tc, 0.4), 0.25);
  Pt sl{B.cx - B.shoulder_hw + 10, B.shoulder_y - 8}, sr{B.cx + B.shoulder_hw - 10, B.shoulder_y - 8};
  for (int side : {-1, 1}) {
    Pt hand = side < 0 ? B.hand_l : B.hand_r, elbow = side < 0 ? B.elbow_l : B.elbow_r, sho = side < 0 ? sl : sr;
    // The glove's top edge along elbow->hand (reach <= 1) or shoulder->elbow.
    Pt a = hand, e = elbow;
    Pt end = reach <= 1 ? Pt{hand.x + (elbow.x - hand.x) * reach, hand.y + (elbow.y - hand.y) * reach}
                        : Pt{elbow.x + (sho.x - elbow.x) * (reach - 1), elbow.y + (sho.y - elbow.y) * (reach - 1)};
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_move_to(cr, end.x, end.y);
    if (reach > 1) cairo_line_to(cr, e.x, e.y);
    cairo_line_to(cr, a.x, a.y);
    set(cr, edge);
    cairo_set_line_width(cr, 21);
    cairo_stroke_preserve(cr);
    set(cr, c);
    cairo_set_line_width(cr, 18);
    cairo_stroke(cr);
    // The hand itself.
    if (style != "fingerless") {
      ellipse(cr, hand.x, hand.y + 6, 11, 14);
      set(cr, c);
      cairo_fill_preserve(cr);
      outline(cr, edge, 1.4);
      if (style != "mitten") {
        ellipse(cr, hand.x - side * 9, hand.y + 4, 4, 7);
        set(cr, c);
        cairo_fill_preserve(cr);
        outline(cr, edge, 1);
      }
    } else {
      ellipse(cr, hand.x, hand.y + 1, 11, 7);
      set(cr, c);
      cairo_fill_preserve(cr);
      outline(cr, edge, 1.2);
    }
    // The cuff at the glove's top.
    double dx = (reach <= 1 ? elbow.x - hand.x : sho.x - elbow.x), dy = (reach <= 1 ? elbow.y - hand.y : sho.y - elbow.y);
    double len = std::hypot(dx, dy), nx = -dy / len, ny = dx / len;
    cairo_move_to(cr, end.x + nx * 12, end.y + ny * 12);
    cairo_line_to(cr, end.x - nx * 12, end.y - ny * 12);
    set(cr, tc);
    cairo_set_line_width(cr, style == "ruffle" ? 9 : 5);
    cairo_stroke(cr);
    if (style == "ruffle" || style == "lace")
      for (int i = -2; i <= 2; ++i) {
        ellipse(cr, end.x + nx * i * 5, end.y + ny * i * 5, 3.5, 3.5);
        set(cr, lighter(tc, 0.2));
        cairo_fill(cr);
      }
    if (style == "lace") {
      // Little dots of lace along the glove.
      for (int i = 1; i < 6; ++i) {
        double k = i / 6.0;
        ellipse(cr, a.x + (end.x - a.x) * k, a.y + (end.y - a.y) * k, 2, 2);
      }
      set(cr, alpha(tc, 0.9));
      cairo_fill(cr);
    }
    if (style == "satin") {
      cairo_move_to(cr, a.x + nx * 4, a.y + ny * 4);
      cairo_line_to(cr, end.x + nx * 4, end.y + ny * 4);
      set(cr, {1, 1, 1, 0.55});
      cairo_set_line_width(cr, 3);
      cairo_stroke(cr);
    }
  }
}

// ---------------------------------------------------------------------------
// Mufflers: round the neck and over the shoulders.

void draw_muffler(const Sources& s, cairo_t* cr, size_t r) {
  const Table& t = s.items.at("muffler");
  Col c = t.col(r, "colour"), tc = t.col(r, "trim");
  std::string style = t.str(r, "style");
  Col edge = darker(c, 0.25);
  double cx = B.cx, y = B.shoulder_y, hw = B.shoulder_hw;
  if (style == "veil" || style == "cape") {
    // Falls from the shoulders behind the arms' roots.
    double bottom = style == "veil" ? 470 : 560;
    std::vector<Pt> p{{cx - hw - 8, y + 2}, {cx - hw - 40, (y + bottom) / 2}, {cx - hw - 36, bottom},
                      {cx, bottom - 30},     {cx + hw + 36, bottom},       {cx + hw + 40, (y + bottom) / 2},
                      {cx + hw + 8, y + 2},  {cx, y + 18}};
    smooth_path(cr, p, true);
    fill_vgrad(cr, y, alpha(lighter(c, 0.3), style == "veil" ? 0.7 : 1), bottom, alpha(c, style == "veil" ? 0.45 : 1),
               true);
    outline(cr, alpha(edge, 0.7), 1.5);
    if (style == "veil") glitter(cr, cx - hw - 30, bottom, cx + hw + 30, y, 30, uint32_t(r), s.c("white"));
  }
  // The collar round the neck.
  double thick = style == "fur" ? 26 : (style == "stole" ? 22 : 16);
  cairo_move_to(cr, cx - hw + 6, y - 6);
  cairo_curve_to(cr, cx - 30, y - 30, cx + 30, y - 30, cx + hw - 6, y - 6);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  set(cr, edge);
  cairo_set_line_width(cr, thick + 3);
  cairo_stroke_preserve(cr);
  set(cr, c);
  cairo_set_line_width(cr, thick);
  cairo_stroke(cr);
  cairo_move_to(cr, cx - 26, y + 18);
  cairo_curve_to(cr, cx - 10, y + 6, cx + 10, y + 6, cx + 26, y + 18);
  set(cr, edge);
  cairo_set_line_width(cr, thick * 0.6 + 3);
  cairo_stroke_preserve(cr);
  set(cr, lighter(c, 0.2));
  cairo_set_line_width(cr, thick * 0.6);
  cairo_stroke(cr);
  if (style == "fur") {
    Rng rng(uint32_t(r * 7 + 1));
    for (int i = 0; i < 90; ++i) {
      double k = rng.uniform(0, 1);
      double x = cx - hw + 6 + k * (2 * hw - 12);
      double yy = y - 6 - 24 * std::sin(k * M_PI) * 0.8 + rng.uniform(-10, 10);
      ellipse(cr, x, yy, 3, 3);
      set(cr, alpha(rng.uniform(0, 1) < 0.5 ? lighter(c, 0.6) : tc, 0.8));
      cairo_fill(cr);
    }
  }
  if (style == "scarf") {
    // Two tails hanging from the right of the neck, with stripes.
    for (int k = 0; k < 2; ++k) {
      double x0 = cx + 24 + k * 14, len = 130 - k * 24;
      rounded_rect(cr, x0 - 9, y - len, 18, len, 5);
      fill_vgrad(cr, y, lighter(c, 0.2), y - len, c, true);
      outline(cr, edge, 1.2);
      for (int i = 1; i < 4; ++i) {
        cairo_rectangle(cr, x0 - 9, y - len + i * 12, 18, 4);
        set(cr, tc);
        cairo_fill(cr);
      }
      for (int i = 0; i < 4; ++i) {
        cairo_move_to(cr, x0 - 7 + i * 4.6, y - len);
        cairo_line_to(cr, x0 - 7 + i * 4.6, y - len - 8);
      }
      set(cr, c);
      cairo_set_line_width(cr, 2);
      cairo_stroke(cr);
    }
  }
  if (style == "stole") {
    // Ends crossing over the chest, with a brooch.
    for (int side : {-1, 1}) {
      cairo_move_to(cr, cx + side * 40, y - 14);
      cairo_curve_to(cr, cx + side * 30, y - 60, cx - side * 10, y - 80, cx - side * 28, y - 116);
      set(cr, edge);
      cairo_set_line_width(cr, 21);
      cairo_stroke_preserve(cr);
      set(cr, c);
      cairo_set_line_width(cr, 18);
      cairo_stroke(cr);
    }
    ellipse(cr, cx, y - 62, 8, 8);
    fill_rgrad(cr, cx - 2, y - 60, 9, lighter(tc, 0.6), tc);
  }
  if (style == "bow") small_bow(cr, cx, y - 16, 18, tc);
  if (style == "cape") {
    ellipse(cr, cx, y - 12, 7, 7);
    fill_rgrad(cr, cx - 2, y - 10, 8, lighter(tc, 0.6), darker(tc, 0.2));
  }
}

// ---------------------------------------------------------------------------
// Bags: a strap from the right shoulder to a bag at the left hip.

void draw_bag(const Sources& s, cairo_t* cr, size_t r) {
  const Table& t = s.items.at("bag");
  Col c = t.col(r, "colour"), tc = t.col(r, "trim");
  std::string style = t.str(r, "style");
  Col edge = darker(c, 0.3);
  Pt bag{330, 530};
  // Strap.
  if (tl_thumbnail) {
    cairo_new_path(cr);
    cairo_arc(cr, bag.x, bag.y + 18, 20, 0.15, M_PI - 0.15);
  } else {
    cairo_move_to(cr, B.cx + B.shoulder_hw - 22, B.shoulder_y - 6);
    cairo_curve_to(cr, B.cx + 20, B.bust_y - 10, bag.x + 40, bag.y + 60, bag.x + 6, bag.y + 22);
  }
  set(cr, darker(tc, 0.2));
  cairo_set_line_width(cr, 4.5);
  cairo_stroke_preserve(cr);
  set(cr, tc);
  cairo_set_line_width(cr, 2.5);
  cairo_stroke(cr);
  if (style == "heart") {
    heart(cr, bag.x, bag.y, 58);
  } else if (style == "round") {
    ellipse(cr, bag.x, bag.y, 30, 30);
  } else if (style == "clutch") {
    rounded_rect(cr, bag.x - 36, bag.y - 16, 72, 36, 8);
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
}

// ---------------------------------------------------------------------------
// Shoes: on both feet, seen from the front.

void draw_shoes(const Sources& s, cairo_t* cr, size_t r) {
  const Table& t = s.items.at("shoes");
  Col c = t.col(r, "colour"), tc = t.col(r, "trim");
  std::string style = t.str(r, "style");
  double heel = t.num(r, "heel");
  Col edge = darker(c, 0.3);
  for (int side : {-1, 1}) {
    double x = B.cx + side * B.leg_dx + side * 6, y = B.foot_y + 6;
    // Heel behind the foot.
    if (style == "wedge" || style == "platform") {
      cairo_move_to(cr, x - 14, y - 4);
      cairo_line_to(cr, x + 14, y - 4);
      cairo_line_to(cr, x + 12, y - 4 - heel * 0.7);
      cairo_line_to(cr, x - 12, y - 4 - heel * 0.7);
      cairo_close_path(cr);
      set(cr, style == "wedge" ? tc : darker(c, 0.1));
      cairo_fill_preserve(cr);
      outline(cr, edge, 1.2);
    } else if (heel > 5) {
      cairo_rectangle(cr, x - side * 10 - 2.5, y - heel * 0.8, 5, heel * 0.8);
      set(cr, darker(c, 0.15));
      cairo_fill_preserve(cr);
      outline(cr, edge, 1);
    }
    if (style == "boot") {
      rounded_rect(cr, x - 14, y - 4, 28, 56, 8);
      fill_vgrad(cr, y + 52, lighter(c, 0.3), y, c, true);
      outline(cr, edge, 1.4);
      for (int i = 0; i < 4; ++i) {
        ellipse(cr, x, y + 12 + i * 10, 2, 2);
        set(cr, tc);
        cairo_fill(cr);
      }
    }
    // The foot part.
    if (style == "sandal") {
      for (int i = 0; i < 3; ++i) {
        cairo_move_to(cr, x - 14, y - 2 + i * 6);
        cairo_line_to(cr, x + 14, y - 2 + i * 6);
      }
      set(cr, c);
      cairo_set_line_width(cr, 3.5);
      cairo_stroke(cr);
      ellipse(cr, x, y - 5, 17, 4);
      set(cr, darker(c, 0.1));
      cairo_fill(cr);
    } else {
      ellipse(cr, x, y, 17, 9.5);
      fill_vgrad(cr, y + 9, lighter(c, 0.45), y - 9, c, true);
      outline(cr, edge, 1.4);
      if (style == "peeptoe" || style == "pump" || style == "slipper") {
        ellipse(cr, x, y + 3, 9, 4);
        set(cr, style == "peeptoe" ? s.c("skin") : alpha(darker(c, 0.2), 0.5));
        cairo_fill(cr);
      }
    }
    if (style == "maryjane") {
      cairo_move_to(cr, x - 16, y + 8);
      cairo_line_to(cr, x + 16, y + 8);
      set(cr, tc);
      cairo_set_line_width(cr, 3);
      cairo_stroke(cr);
      ellipse(cr, x + side * 9, y + 8, 2.5, 2.5);
      set(cr, s.c("gold"));
      cairo_fill(cr);
    }
    if (style == "sneaker") {
      cairo_rectangle(cr, x - 17, y - 8, 34, 4);
      set(cr, tc);
      cairo_fill(cr);
      for (int i = -1; i <= 1; ++i) {
        cairo_move_to(cr, x - 5, y + 2 + i * 3);
        cairo_line_to(cr, x + 5, y + 2 + i * 3);
      }
      set(cr, edge);
      cairo_set_line_width(cr, 1.2);
      cairo_stroke(cr);
    }
    if (style == "platform") {
      cairo_rectangle(cr, x - 17, y - 9, 34, 5);
      set(cr, tc);
      cairo_fill(cr);
    }
    if (style == "pump" || style == "peeptoe" || style == "slipper") small_bow(cr, x, y + 6, 5, tc);
    if (style == "flat") rosette(cr, x, y + 4, 5, tc);
  }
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
      // In a thumbnail one glove or one shoe shows bigger than the pair.
      bool one = thumbnail && (key == "gloves" || key == "shoes");
      tl_thumbnail = thumbnail;
      cairo_save(cr);
      if (one) {
        cairo_rectangle(cr, B.cx + 4, -100, 600, 1200);
        cairo_clip(cr);
      }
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
