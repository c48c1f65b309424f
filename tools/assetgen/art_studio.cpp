// The studio's and the selection screen's pictures: board backgrounds, side
// bars, arrows, the eraser and bench, the category buttons of the dress-up
// board, the menu bars' buttons, the home confirmation and the two model
// pictures of the selection screen.
//
// Sizes follow the layout: thumbnails are 100 x 100 in slots 120 apart; the
// side-bar arrows stand 25 units below the make-up board's lowest slot and
// 30 above the dress-up board's highest, so they are flat (84 x 56 up, 84 x 48
// down) to stay clear of the thumbnails, and no wider than the bar's card.
#include "art.h"
#include "model.h"

#include <cmath>
#include <cstdio>
#include <tuple>

namespace assetgen {

namespace {

void outline(cairo_t* cr, Col c, double w) {
  set(cr, c);
  cairo_set_line_width(cr, w);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  cairo_stroke(cr);
}

// A room: wall with wallpaper stripes, a floor and a window of light.
void room(const Sources& s, cairo_t* cr, Col wall, Col stripe, Col floor, uint32_t seed) {
  cairo_rectangle(cr, 0, 0, 768, 1024);
  fill_vgrad(cr, 1024, lighter(wall, 0.4), 200, wall);
  for (int i = 0; i < 12; ++i) {
    cairo_rectangle(cr, i * 64 + 16, 200, 28, 824);
    set(cr, alpha(stripe, 0.25));
    cairo_fill(cr);
  }
  // Garland of little hearts along the top.
  for (int i = 0; i < 16; ++i) {
    double x = 24 + i * 48, y = 990 - 18 * std::sin(M_PI * (i % 4) / 4.0);
    heart(cr, x, y, 16);
    set(cr, i % 2 ? s.c("rose") : s.c("gold"), 0.8);
    cairo_fill(cr);
  }
  cairo_move_to(cr, 0, 1000);
  for (int i = 0; i <= 16; ++i) cairo_line_to(cr, i * 48, 1000 - 18 * std::sin(M_PI * (i % 4) / 4.0) + 4);
  set(cr, s.c("gold_deep"), 0.6);
  cairo_set_line_width(cr, 1.5);
  cairo_stroke(cr);
  // Floor.
  cairo_rectangle(cr, 0, 0, 768, 200);
  fill_vgrad(cr, 200, lighter(floor, 0.3), 0, floor);
  cairo_move_to(cr, 0, 200);
  cairo_line_to(cr, 768, 200);
  outline(cr, alpha(s.c("white"), 0.9), 6);
  Rng rng(seed);
  for (int i = 0; i < 16; ++i)
    sparkle(cr, rng.uniform(20, 748), rng.uniform(230, 960), rng.uniform(4, 9), {1, 1, 1, rng.uniform(0.5, 0.9)});
}

// A soft elliptical glow of colour c fading out to its rim.
void glow(cairo_t* cr, double cx, double cy, double rx, double ry, Col c) {
  cairo_save(cr);
  cairo_translate(cr, cx, cy);
  cairo_scale(cr, 1, ry / rx);
  ellipse(cr, 0, 0, rx, rx);
  fill_rgrad(cr, 0, 0, rx, c, alpha(c, 0));
  cairo_restore(cr);
}

// A white marble column with a capital and a base, from y0 up to y1.
void column(const Sources& s, cairo_t* cr, double cx, double hw, double y0, double y1) {
  cairo_rectangle(cr, cx - hw, y0, 2 * hw, y1 - y0);
  cairo_pattern_t* g = cairo_pattern_create_linear(cx - hw, 0, cx + hw, 0);
  cairo_pattern_add_color_stop_rgb(g, 0, 0.91, 0.86, 0.9);
  cairo_pattern_add_color_stop_rgb(g, 0.35, 1, 1, 1);
  cairo_pattern_add_color_stop_rgb(g, 1, 0.88, 0.82, 0.88);
  cairo_set_source(cr, g);
  cairo_fill(cr);
  cairo_pattern_destroy(g);
  for (int i = 1; i < 4; ++i) {
    double x = cx - hw + 2 * hw * i / 4;
    cairo_move_to(cr, x, y0 + 18);
    cairo_line_to(cr, x, y1 - 18);
  }
  set(cr, {0.75, 0.65, 0.75, 0.35});
  cairo_set_line_width(cr, 1.5);
  cairo_stroke(cr);
  for (double y : {y0, y1 - 18}) {
    rounded_rect(cr, cx - hw - 8, y, 2 * hw + 16, 18, 5);
    fill_vgrad(cr, y + 18, s.c("white"), y, hex("#eadbe6"), true);
    set(cr, alpha(s.c("gold"), 0.8));
    cairo_set_line_width(cr, 2);
    cairo_stroke(cr);
  }
}

// The final board's backgrounds: three scenes of a wedding day. The bride
// stands in the middle (x 190..600), so each scene keeps its detail to the
// sides, the top and the floor.
void chapel(const Sources& s, cairo_t* cr) {
  // The wall, the window's glow on it.
  cairo_rectangle(cr, 0, 0, 768, 1024);
  fill_vgrad(cr, 1024, hex("#f9dcea"), 300, hex("#fff6f2"));
  glow(cr, 384, 640, 420, 380, alpha(s.c("butter"), 0.55));
  // The arched window: leaded panes of pale glass, a rose window on top.
  auto window = [&] {
    cairo_new_path(cr);
    cairo_move_to(cr, 234, 330);
    cairo_line_to(cr, 234, 750);
    cairo_arc_negative(cr, 384, 750, 150, M_PI, 0);
    cairo_line_to(cr, 534, 330);
    cairo_close_path(cr);
  };
  window();
  fill_vgrad(cr, 900, hex("#fff4c8"), 330, hex("#f3e6fb"));
  cairo_save(cr);
  window();
  cairo_clip(cr);
  const Col glass[] = {s.c("blush_pink"), s.c("lavender"), s.c("butter"), s.c("mint"), s.c("peach")};
  Rng rng(31);
  for (int row = 0; row < 7; ++row)
    for (int col = 0; col < 4; ++col) {
      cairo_rectangle(cr, 234 + col * 75, 330 + row * 48, 75, 48);
      set(cr, glass[rng.next() % 5], 0.45);
      cairo_fill(cr);
    }
  for (int i = 0; i < 12; ++i) {
    double a = M_PI * i / 6;
    cairo_move_to(cr, 384, 770);
    cairo_arc(cr, 384, 770, 92, a, a + M_PI / 6);
    cairo_close_path(cr);
    set(cr, glass[i % 5], 0.6);
    cairo_fill(cr);
  }
  ellipse(cr, 384, 770, 26, 26);
  fill_rgrad(cr, 384, 770, 26, s.c("white"), s.c("butter"));
  // The leading.
  for (int col = 1; col < 4; ++col) {
    cairo_move_to(cr, 234 + col * 75, 330);
    cairo_line_to(cr, 234 + col * 75, 666);
  }
  for (int row = 1; row <= 7; ++row) {
    cairo_move_to(cr, 234, 330 + row * 48);
    cairo_line_to(cr, 534, 330 + row * 48);
  }
  for (int i = 0; i < 12; ++i) {
    double a = M_PI * i / 6;
    cairo_move_to(cr, 384 + 26 * std::cos(a), 770 + 26 * std::sin(a));
    cairo_line_to(cr, 384 + 92 * std::cos(a), 770 + 92 * std::sin(a));
  }
  cairo_new_sub_path(cr);
  cairo_arc(cr, 384, 770, 92, 0, 2 * M_PI);
  set(cr, alpha(s.c("gold_deep"), 0.55));
  cairo_set_line_width(cr, 2.5);
  cairo_stroke(cr);
  cairo_restore(cr);
  window();
  set(cr, s.c("white"));
  cairo_set_line_width(cr, 16);
  cairo_stroke_preserve(cr);
  set(cr, s.c("gold"));
  cairo_set_line_width(cr, 6);
  cairo_stroke(cr);
  // Columns at both sides, a garland of flowers swagged between them.
  column(s, cr, 86, 30, 300, 1024);
  column(s, cr, 682, 30, 300, 1024);
  for (double side : {-1.0, 1.0})
    for (int i = 0; i <= 14; ++i) {
      double t = i / 14.0, x = 384 + side * (88 + 210 * t), y = 990 - 90 * std::sin(M_PI * t);
      ellipse(cr, x, y + 6, 13, 9);
      set(cr, hex("#8fc4a0"));
      cairo_fill(cr);
      bloom(cr, x, y, i % 3 ? 11 : 14, i % 2 ? s.c("blush_pink") : s.c("white"));
    }
  // The floor: pale marble tiles running to the window, the aisle's runner.
  cairo_rectangle(cr, 0, 0, 768, 300);
  fill_vgrad(cr, 300, hex("#f4e9f0"), 0, hex("#fbf6f8"));
  for (int i = -8; i <= 8; ++i) {
    cairo_move_to(cr, 384 + i * 20, 300);
    cairo_line_to(cr, 384 + i * 110, 0);
  }
  for (double y : {250.0, 190.0, 120.0, 40.0}) {
    cairo_move_to(cr, 0, y);
    cairo_line_to(cr, 768, y);
  }
  set(cr, alpha(hex("#d9c2d2"), 0.7));
  cairo_set_line_width(cr, 1.5);
  cairo_stroke(cr);
  cairo_move_to(cr, 330, 300);
  cairo_line_to(cr, 438, 300);
  cairo_line_to(cr, 600, 0);
  cairo_line_to(cr, 168, 0);
  cairo_close_path(cr);
  fill_vgrad(cr, 300, lighter(s.c("rose"), 0.45), 0, s.c("rose"));
  for (double side : {-1.0, 1.0}) {
    cairo_move_to(cr, 384 + side * 54, 300);
    cairo_line_to(cr, 384 + side * 216, 0);
  }
  set(cr, s.c("gold"));
  cairo_set_line_width(cr, 4);
  cairo_stroke(cr);
  for (int i = 0; i < 46; ++i) {
    double y = rng.uniform(6, 290), half = 54 + (216 - 54) * (300 - y) / 300;
    double x = 384 + rng.uniform(-half, half) * 0.9;
    heart(cr, x, y, 6 + 5 * (300 - y) / 300);
    set(cr, i % 3 ? s.c("white") : s.c("blush_pink"), 0.85);
    cairo_fill(cr);
  }
  // Light falling from the window onto the aisle.
  cairo_move_to(cr, 250, 330);
  cairo_line_to(cr, 518, 330);
  cairo_line_to(cr, 640, 0);
  cairo_line_to(cr, 128, 0);
  cairo_close_path(cr);
  fill_vgrad(cr, 330, {1, 1, 1, 0.35}, 0, {1, 1, 1, 0});
  // Pews on both sides, nearer ones lower and bigger, with bows on the aisle.
  for (int row = 3; row >= 0; --row) {
    double y = 20 + row * 66, hgt = 70 - row * 10, t = (300 - y) / 300;
    double inner = 54 + (216 - 54) * t + 12;
    for (double side : {-1.0, 1.0}) {
      double xi = 384 + side * inner, xo = side < 0 ? -20 : 788;
      double x0 = std::min(xi, xo), w = std::abs(xo - xi);
      rounded_rect(cr, x0, y - 6, w, hgt * 0.35, 6);
      set(cr, {0.4, 0.2, 0.35, 0.12});
      cairo_fill(cr);
      rounded_rect(cr, x0, y, w, hgt, 10);
      fill_vgrad(cr, y + hgt, s.c("white"), y, hex("#efe2ea"), true);
      set(cr, alpha(s.c("gold"), 0.9));
      cairo_set_line_width(cr, 2.5);
      cairo_stroke(cr);
      double bx = xi - side * 14, by = y + hgt * 0.6, k = 1 - row * 0.12;
      for (int wing : {-1, 1}) {
        ellipse(cr, bx + wing * 11 * k, by, 11 * k, 7 * k);
        set(cr, s.c("rose"));
        cairo_fill(cr);
      }
      cairo_move_to(cr, bx, by);
      cairo_line_to(cr, bx - 8 * k, by - 22 * k);
      cairo_move_to(cr, bx, by);
      cairo_line_to(cr, bx + 8 * k, by - 22 * k);
      set(cr, s.c("rose"));
      cairo_set_line_width(cr, 4 * k);
      cairo_stroke(cr);
      bloom(cr, bx, by, 7 * k, s.c("rose_deep"));
    }
  }
}

void garden(const Sources& s, cairo_t* cr) {
  cairo_rectangle(cr, 0, 0, 768, 1024);
  fill_vgrad(cr, 1024, hex("#bfe0fa"), 380, hex("#fde6f0"));
  Rng rng(12);
  // Clouds.
  for (auto [cx, cy, k] : {std::tuple{130.0, 900.0, 1.0}, std::tuple{600.0, 960.0, 0.8}, std::tuple{470.0, 780.0, 0.6}}) {
    for (int i = 0; i < 6; ++i)
      ellipse(cr, cx + (i - 2.5) * 26 * k, cy + (i % 2 ? 12 : 0) * k, 34 * k, 24 * k);
    set(cr, {1, 1, 1, 0.8});
    cairo_fill(cr);
  }
  // Far hills with round trees, then the near lawn.
  cairo_move_to(cr, 0, 420);
  cairo_curve_to(cr, 160, 500, 300, 430, 420, 440);
  cairo_curve_to(cr, 560, 450, 660, 520, 768, 470);
  cairo_line_to(cr, 768, 0);
  cairo_line_to(cr, 0, 0);
  cairo_close_path(cr);
  fill_vgrad(cr, 520, hex("#cdeedc"), 300, hex("#a9dcc0"));
  for (auto [x, y, r] : {std::tuple{60.0, 470.0, 34.0}, std::tuple{120.0, 488.0, 26.0}, std::tuple{650.0, 500.0, 30.0},
                         std::tuple{712.0, 486.0, 38.0}}) {
    cairo_rectangle(cr, x - 4, y - r - 20, 8, 30);
    set(cr, hex("#9a7a68"));
    cairo_fill(cr);
    ellipse(cr, x, y, r, r * 1.1);
    fill_rgrad(cr, x - r * 0.3, y + r * 0.3, r * 1.3, hex("#a8dcb8"), hex("#6fb48a"));
  }
  cairo_move_to(cr, 0, 330);
  cairo_curve_to(cr, 200, 370, 560, 350, 768, 320);
  cairo_line_to(cr, 768, 0);
  cairo_line_to(cr, 0, 0);
  cairo_close_path(cr);
  fill_vgrad(cr, 370, hex("#b9ebcf"), 0, s.c("mint_deep"));
  // A path of white stones running to the arch.
  for (int i = 0; i < 7; ++i) {
    double t = i / 6.0, y = 330 - 300 * t, w = 36 + 60 * t;
    ellipse(cr, 384 + std::sin(i * 1.3) * 10 * t, y, w, 10 + 12 * t);
    fill_vgrad(cr, y + 20, s.c("white"), y - 20, hex("#e7dde6"));
  }
  // Little flowers in the grass.
  for (int i = 0; i < 60; ++i) {
    double y = rng.uniform(10, 320), x = rng.uniform(0, 768);
    if (std::abs(x - 384) < 40 + 80 * (330 - y) / 330) continue;  // off the path
    double r = 3 + 4 * (330 - y) / 330;
    bloom(cr, x, y, r, i % 3 ? s.c("white") : (i % 2 ? s.c("blush_pink") : s.c("butter")));
  }
  // The rose arch: a white trellis on two posts standing in the grass,
  // wound with leaves and roses.
  for (double x : {84.0, 684.0}) {
    cairo_rectangle(cr, x - 10, 250, 20, 310);
    fill_vgrad(cr, 560, s.c("white"), 250, hex("#e3d9e4"));
    rounded_rect(cr, x - 18, 240, 36, 18, 4);
    set(cr, hex("#efe6ee"));
    cairo_fill(cr);
  }
  cairo_new_path(cr);
  cairo_arc(cr, 384, 560, 300, 0, M_PI);
  set(cr, s.c("white"));
  cairo_set_line_width(cr, 18);
  cairo_stroke(cr);
  cairo_new_path(cr);
  cairo_arc(cr, 384, 560, 300, 0, M_PI);
  set(cr, hex("#e3d9e4"));
  cairo_set_line_width(cr, 2);
  cairo_stroke(cr);
  auto on_arch = [](double t) {  // 0..1 up the left post, over the arch, down the right post
    if (t < 0.2) return Pt{84, 260 + 300 * t / 0.2};
    if (t > 0.8) return Pt{684, 560 - 300 * (t - 0.8) / 0.2};
    double a = M_PI * (1 - (t - 0.2) / 0.6);
    return Pt{384 + 300 * std::cos(a), 560 + 300 * std::sin(a)};
  };
  for (int i = 0; i < 90; ++i) {
    Pt p = on_arch(i / 89.0);
    leaf(cr, p.x + rng.uniform(-6, 6), p.y + rng.uniform(-6, 6), rng.uniform(14, 22), rng.uniform(0, 2 * M_PI),
         i % 2 ? hex("#6fb48a") : hex("#8fcaa2"));
  }
  for (int i = 0; i < 34; ++i) {
    Pt p = on_arch((i + 0.5) / 34);
    bloom(cr, p.x + rng.uniform(-7, 7), p.y + rng.uniform(-7, 7), rng.uniform(11, 16),
          i % 3 == 0 ? s.c("white") : (i % 3 == 1 ? s.c("blush_pink") : s.c("rose")));
  }
  // Rose bushes in the near corners.
  for (double cx : {40.0, 728.0})
    for (int i = 0; i < 14; ++i) {
      double x = cx + rng.uniform(-60, 60), y = rng.uniform(20, 150);
      ellipse(cr, x, y, 30, 24);
      set(cr, i % 2 ? hex("#5fa87c") : hex("#76b98f"));
      cairo_fill(cr);
    }
  for (double cx : {40.0, 728.0})
    for (int i = 0; i < 12; ++i)
      bloom(cr, cx + rng.uniform(-60, 60), rng.uniform(30, 160), rng.uniform(10, 15),
            i % 2 ? s.c("blush_pink") : s.c("white"));
  // Hearts and sparkles drifting in the air.
  for (int i = 0; i < 10; ++i) {
    heart(cr, rng.uniform(40, 728), rng.uniform(620, 1000), rng.uniform(12, 20));
    set(cr, {1, 1, 1, 0.6});
    cairo_fill(cr);
  }
}

void ballroom(const Sources& s, cairo_t* cr) {
  cairo_rectangle(cr, 0, 0, 768, 1024);
  fill_vgrad(cr, 1024, hex("#7a5cc0"), 300, hex("#f2a9cb"));
  Rng rng(22);
  // Tall arched windows on the night, at both sides.
  for (double cx : {118.0, 650.0}) {
    cairo_new_path(cr);
    cairo_move_to(cr, cx - 70, 330);
    cairo_line_to(cr, cx - 70, 720);
    cairo_arc_negative(cr, cx, 720, 70, M_PI, 0);
    cairo_line_to(cr, cx + 70, 330);
    cairo_close_path(cr);
    fill_vgrad(cr, 790, hex("#3d3a8c"), 330, hex("#b48ad8"), true);
    set(cr, s.c("gold"));
    cairo_set_line_width(cr, 7);
    cairo_stroke(cr);
    for (int i = 0; i < 9; ++i) sparkle(cr, cx + rng.uniform(-55, 55), rng.uniform(420, 770), rng.uniform(3, 6), s.c("white"));
    cairo_move_to(cr, cx, 330);
    cairo_line_to(cr, cx, 790);
    cairo_move_to(cr, cx - 70, 560);
    cairo_line_to(cr, cx + 70, 560);
    set(cr, alpha(s.c("gold"), 0.8));
    cairo_set_line_width(cr, 3);
    cairo_stroke(cr);
  }
  // Soft lights floating in the hall.
  for (int i = 0; i < 26; ++i) {
    double x = rng.uniform(0, 768), y = rng.uniform(320, 1000), r = rng.uniform(14, 44);
    ellipse(cr, x, y, r, r);
    fill_rgrad(cr, x, y, r, alpha(s.c("butter"), 0.3), alpha(s.c("butter"), 0));
  }
  // Velvet curtains at both edges, tied back with gold cords.
  for (int side : {-1, 1}) {
    auto X = [&](double x) { return side < 0 ? x : 768 - x; };
    cairo_new_path(cr);
    cairo_move_to(cr, X(0), 1024);
    cairo_line_to(cr, X(150), 1024);
    cairo_curve_to(cr, X(130), 800, X(70), 640, X(60), 560);
    cairo_curve_to(cr, X(90), 470, X(110), 380, X(120), 300);
    cairo_line_to(cr, X(0), 300);
    cairo_close_path(cr);
    cairo_pattern_t* g = cairo_pattern_create_linear(X(0), 0, X(150), 0);
    Col deep = hex("#b03a78"), lit = hex("#ef7fb0");
    for (int k = 0; k <= 6; ++k) {
      Col c = k % 2 ? lit : deep;
      cairo_pattern_add_color_stop_rgb(g, k / 6.0, c.r, c.g, c.b);
    }
    cairo_set_source(cr, g);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(g);
    set(cr, darker(deep, 0.3));
    cairo_set_line_width(cr, 2);
    cairo_stroke(cr);
    // The tie-back and its tassel.
    ellipse(cr, X(62), 562, 20, 10);
    fill_vgrad(cr, 572, lighter(s.c("gold"), 0.4), 552, s.c("gold_deep"));
    cairo_move_to(cr, X(62), 552);
    cairo_line_to(cr, X(54), 510);
    cairo_line_to(cr, X(70), 510);
    cairo_close_path(cr);
    set(cr, s.c("gold"));
    cairo_fill(cr);
  }
  // A valance swagged along the top.
  for (int i = 0; i < 4; ++i) {
    double x0 = i * 192, x1 = x0 + 192;
    cairo_move_to(cr, x0, 1024);
    cairo_line_to(cr, x0, 990);
    cairo_curve_to(cr, x0 + 50, 930, x1 - 50, 930, x1, 990);
    cairo_line_to(cr, x1, 1024);
    cairo_close_path(cr);
    fill_vgrad(cr, 1024, hex("#ef7fb0"), 940, hex("#b03a78"));
    cairo_move_to(cr, x0 + 6, 984);
    cairo_curve_to(cr, x0 + 50, 936, x1 - 50, 936, x1 - 6, 984);
    set(cr, s.c("gold"));
    cairo_set_line_width(cr, 3);
    cairo_stroke(cr);
    heart(cr, x1, 986, 18);
    set(cr, s.c("gold"));
    cairo_fill(cr);
  }
  // The chandelier: a glow, gold arms in two tiers, candles and crystal drops.
  glow(cr, 384, 880, 220, 130, alpha(s.c("butter"), 0.5));
  cairo_move_to(cr, 384, 1024);
  cairo_line_to(cr, 384, 930);
  set(cr, s.c("gold_deep"));
  cairo_set_line_width(cr, 4);
  cairo_stroke(cr);
  for (auto [ry, rx, n] : {std::tuple{880.0, 150.0, 8}, std::tuple{905.0, 90.0, 6}}) {
    for (int i = 0; i < n; ++i) {
      double a = M_PI * (i + 0.5) / n;
      double x = 384 - rx * std::cos(a), y = ry - 18 * std::sin(a);
      cairo_move_to(cr, 384, 930);
      cairo_curve_to(cr, 384 - rx * 0.4 * std::cos(a), ry - 30, x, y - 20, x, y);
      set(cr, s.c("gold"));
      cairo_set_line_width(cr, 3.5);
      cairo_stroke(cr);
      // A drop of crystals below, a candle and its flame above.
      for (int k = 1; k <= 3; ++k) {
        ellipse(cr, x, y - 10 * k, 3.2, 4.2);
        set(cr, {1, 1, 1, 0.85});
        cairo_fill(cr);
      }
      cairo_rectangle(cr, x - 3.5, y, 7, 18);
      set(cr, s.c("cream"));
      cairo_fill(cr);
      ellipse(cr, x, y + 24, 4, 7);
      fill_rgrad(cr, x, y + 22, 8, s.c("white"), alpha(s.c("gold"), 0.8));
      ellipse(cr, x, y + 24, 14, 14);
      fill_rgrad(cr, x, y + 24, 14, alpha(s.c("butter"), 0.6), alpha(s.c("butter"), 0));
    }
  }
  ellipse(cr, 384, 858, 34, 12);
  fill_vgrad(cr, 870, lighter(s.c("gold"), 0.4), 846, s.c("gold_deep"));
  for (int k = 1; k <= 4; ++k) {
    ellipse(cr, 384, 846 - 11 * k, 4, 5.5);
    set(cr, {1, 1, 1, 0.9});
    cairo_fill(cr);
  }
  // A polished floor of diamond tiles in perspective, with the lights in it.
  cairo_rectangle(cr, 0, 0, 768, 300);
  fill_vgrad(cr, 300, hex("#f6dbe9"), 0, hex("#cdb6ee"));
  cairo_save(cr);
  cairo_rectangle(cr, 0, 0, 768, 300);
  cairo_clip(cr);
  for (int i = -10; i <= 10; ++i) {
    cairo_move_to(cr, 384 + i * 38, 300);
    cairo_line_to(cr, 384 + i * 38 + 420, 0);
    cairo_move_to(cr, 384 + i * 38, 300);
    cairo_line_to(cr, 384 + i * 38 - 420, 0);
  }
  set(cr, {1, 1, 1, 0.45});
  cairo_set_line_width(cr, 1.5);
  cairo_stroke(cr);
  glow(cr, 384, 240, 260, 60, alpha(s.c("butter"), 0.45));
  cairo_restore(cr);
  cairo_move_to(cr, 0, 300);
  cairo_line_to(cr, 768, 300);
  set(cr, s.c("gold"));
  cairo_set_line_width(cr, 4);
  cairo_stroke(cr);
}

// The side bars stand at x = 700 but their slots at 715, so the card is drawn
// off the picture's centre: centred on the slots, its right edge at the
// screen's edge, narrow enough to leave the same margin on both sides of a
// thumbnail's tile.
constexpr int kBarW = 136;             // the picture, centred at 700: 632..768
constexpr double kBarSlotX = kBarW / 2.0 + 15;  // the slots' centre line in it
constexpr double kBarHalf = 51;        // the card: 664..766 on the screen

void side_bar(const Sources& s, cairo_t* cr, double h) {
  const double x0 = kBarSlotX - kBarHalf, w = 2 * kBarHalf, y0 = 8, bh = h - 16, r = 24;
  // A soft drop shadow, a scalloped lace rim that stays inside the picture,
  // then the card.
  rounded_rect(cr, x0 + 1, y0 - 4, w, bh, r);
  set(cr, {0.35, 0.15, 0.3, 0.12});
  cairo_fill(cr);
  const double step = 20, lr = 7;
  cairo_new_path(cr);
  int ny = int(bh / step);
  for (int j = 0; j <= ny; ++j) {
    double py = y0 + r * 0.5 + (bh - r) * j / ny;
    ellipse(cr, x0 + 2, py, lr, lr);
    ellipse(cr, x0 + w - 2, py, lr * 0.55, lr);
  }
  int nx = int(w / step);
  for (int i = 0; i <= nx; ++i) {
    double px = x0 + r * 0.5 + (w - r) * i / nx;
    ellipse(cr, px, y0 + bh - 2, lr, lr);
    ellipse(cr, px, y0 + 2, lr, lr);
  }
  set(cr, s.c("blush_pink"));
  cairo_fill(cr);
  rounded_rect(cr, x0, y0, w, bh, r);
  fill_vgrad(cr, y0 + bh, s.c("cream"), y0, lighter(s.c("blush_pink"), 0.72), true);
  set(cr, s.c("rose"));
  cairo_set_line_width(cr, 3);
  cairo_stroke(cr);
  rounded_rect(cr, x0 + 4.5, y0 + 4.5, w - 9, bh - 9, r - 4.5);
  set(cr, alpha(s.c("gold"), 0.9));
  cairo_set_line_width(cr, 1.5);
  cairo_stroke(cr);
}

// A long satin evening glove, fingers up, its cuff running down to the left:
// the gloves category's icon. Drawn around (0, 0), about 80 units tall.
void glove_icon(const Sources& s, cairo_t* cr) {
  Col fill = s.c("white"), line = s.c("rose_deep");
  cairo_save(cr);
  cairo_rotate(cr, -0.5);
  // Cuff and forearm.
  cairo_move_to(cr, -9, -2);
  cairo_curve_to(cr, -10, -20, -12, -34, -14, -46);
  cairo_line_to(cr, 14, -46);
  cairo_curve_to(cr, 12, -34, 10, -20, 9, -2);
  cairo_close_path(cr);
  fill_vgrad(cr, 0, fill, -46, lighter(s.c("blush_pink"), 0.5), true);
  set(cr, line);
  cairo_set_line_width(cr, 2.2);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  cairo_stroke(cr);
  // The hand: a palm, four fingers and a thumb, one outline.
  std::vector<Pt> hand{{-9, -4}, {-12, 6}, {-19, 12}, {-23, 18}, {-20, 20}, {-11, 15}, {-12, 33}, {-11, 37},
                       {-8, 37}, {-6, 31}, {-5, 41}, {-3, 43}, {0, 42}, {0, 33}, {2, 41}, {5, 42}, {7, 39},
                       {6, 30}, {8, 35}, {11, 34}, {11, 29}, {10, 12}, {9, -4}};
  smooth_path(cr, hand, true);
  set(cr, fill);
  cairo_fill_preserve(cr);
  set(cr, line);
  cairo_stroke(cr);
  // Seams between the fingers.
  for (double x : {-6.0, 0.0, 6.0}) {
    cairo_move_to(cr, x, 30);
    cairo_line_to(cr, x * 0.8, 17);
  }
  set(cr, alpha(line, 0.6));
  cairo_set_line_width(cr, 1.4);
  cairo_stroke(cr);
  // A bow at the cuff.
  for (int side : {-1, 1}) {
    ellipse(cr, side * 8, -40, 8, 5);
    set(cr, s.c("rose"));
    cairo_fill(cr);
  }
  ellipse(cr, 0, -40, 4, 4);
  set(cr, s.c("rose_deep"));
  cairo_fill(cr);
  cairo_restore(cr);
}

// A bridal pump seen from the side, its toe to the right, on a stiletto heel:
// the shoes category's icon. Drawn around (0, 0), about 90 units wide.
void shoe_icon(const Sources& s, cairo_t* cr) {
  Col fill = s.c("white"), line = s.c("rose_deep");
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  // The heel.
  cairo_move_to(cr, -40, 8);
  cairo_line_to(cr, -28, 4);
  cairo_curve_to(cr, -30, -8, -31, -18, -31, -28);
  cairo_line_to(cr, -35, -28);
  cairo_curve_to(cr, -36, -14, -38, -2, -40, 8);
  cairo_close_path(cr);
  fill_vgrad(cr, 8, s.c("rose"), -28, s.c("rose_deep"), true);
  set(cr, line);
  cairo_set_line_width(cr, 2);
  cairo_stroke(cr);
  // The sole: heel seat, arch, ball, toe.
  cairo_move_to(cr, -44, 12);
  cairo_curve_to(cr, -30, 6, -16, -4, 4, -18);
  cairo_curve_to(cr, 16, -26, 34, -26, 46, -20);
  cairo_line_to(cr, 46, -16);
  cairo_curve_to(cr, 34, -21, 16, -21, 6, -14);
  cairo_curve_to(cr, -14, 0, -28, 10, -42, 16);
  cairo_close_path(cr);
  set(cr, s.c("rose"));
  cairo_fill_preserve(cr);
  set(cr, line);
  cairo_stroke(cr);
  // The upper: the heel's back, the low top line and the round toe.
  cairo_move_to(cr, -42, 16);
  cairo_curve_to(cr, -46, 22, -46, 30, -42, 34);
  cairo_curve_to(cr, -30, 26, -14, 14, 4, 6);
  cairo_curve_to(cr, 20, 4, 34, 0, 44, -8);
  cairo_curve_to(cr, 50, -12, 50, -18, 46, -18);
  cairo_curve_to(cr, 34, -22, 16, -20, 6, -14);
  cairo_curve_to(cr, -14, 0, -28, 10, -42, 16);
  cairo_close_path(cr);
  fill_vgrad(cr, 34, fill, -20, lighter(s.c("blush_pink"), 0.45), true);
  set(cr, line);
  cairo_set_line_width(cr, 2.2);
  cairo_stroke(cr);
  // The inside of the shoe, seen over the top line.
  cairo_move_to(cr, -42, 34);
  cairo_curve_to(cr, -30, 30, -14, 18, 4, 6);
  cairo_curve_to(cr, -12, 12, -28, 20, -42, 28);
  cairo_close_path(cr);
  set(cr, lighter(s.c("blush_pink"), 0.2));
  cairo_fill(cr);
  // A little bow on the toe.
  for (int side : {-1, 1}) {
    ellipse(cr, 18 + side * 7, 0 + side * 1.5, 7, 4.5);
    set(cr, s.c("rose"));
    cairo_fill(cr);
  }
  ellipse(cr, 18, 0, 3.5, 3.5);
  set(cr, s.c("rose_deep"));
  cairo_fill(cr);
}

// A knitted scarf wound in a loop, two striped, fringed tails hanging from
// its knot: the mufflers category's icon. Drawn around (0, 0).
void scarf_icon(const Sources& s, cairo_t* cr) {
  Col base = s.c("rose"), lit = lighter(base, 0.45), line = s.c("rose_deep");
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  // The loop: a thick roll seen a little from above. Its far half first,
  // then the opening it leaves, the tails, and its near half over them.
  auto half_ring = [&](bool near) {
    cairo_new_path(cr);
    cairo_save(cr);
    cairo_translate(cr, 0, 28);
    cairo_scale(cr, 1, 15.0 / 36);
    if (near) {
      cairo_arc(cr, 0, 0, 40, M_PI, 2 * M_PI);
      cairo_arc_negative(cr, 0, 0, 24, 2 * M_PI, M_PI);
    } else {
      cairo_arc(cr, 0, 0, 40, 0, M_PI);
      cairo_arc_negative(cr, 0, 0, 24, M_PI, 0);
    }
    cairo_close_path(cr);
    cairo_restore(cr);
  };
  half_ring(false);
  fill_vgrad(cr, 45, base, 28, darker(base, 0.2), true);
  set(cr, line);
  cairo_set_line_width(cr, 2);
  cairo_stroke(cr);
  ellipse(cr, 0, 28, 24, 10);
  set(cr, alpha(darker(base, 0.45), 0.55));
  cairo_fill(cr);
  // Two tails, the back one shorter.
  for (auto [x0, dx, len, w] : {std::tuple{6.0, 10.0, 58.0, 17.0}, std::tuple{-8.0, -6.0, 68.0, 18.0}}) {
    double x1 = x0 + dx, y0 = 18, y1 = y0 - len;
    cairo_move_to(cr, x0 - w / 2, y0);
    cairo_curve_to(cr, x0 - w / 2, y0 - len * 0.5, x1 - w / 2 - 2, y1 + len * 0.3, x1 - w / 2, y1);
    cairo_line_to(cr, x1 + w / 2, y1);
    cairo_curve_to(cr, x1 + w / 2 + 2, y1 + len * 0.3, x0 + w / 2, y0 - len * 0.5, x0 + w / 2, y0);
    cairo_close_path(cr);
    cairo_pattern_t* g = cairo_pattern_create_linear(x0 - w / 2, 0, x0 + w / 2, 0);
    cairo_pattern_add_color_stop_rgb(g, 0, base.r, base.g, base.b);
    cairo_pattern_add_color_stop_rgb(g, 0.45, lit.r, lit.g, lit.b);
    cairo_pattern_add_color_stop_rgb(g, 1, base.r, base.g, base.b);
    cairo_set_source(cr, g);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(g);
    set(cr, line);
    cairo_set_line_width(cr, 2);
    cairo_stroke(cr);
    // Stripes near the end, then the fringe.
    for (double t : {0.62, 0.74}) {
      double x = x0 + dx * t, y = y0 - len * t;
      cairo_rectangle(cr, x - w / 2 + 1.5, y - 3, w - 3, 5);
      set(cr, s.c("white"));
      cairo_fill(cr);
    }
    for (int k = 0; k < 5; ++k) {
      double x = x1 - w / 2 + 2 + (w - 4) * k / 4;
      cairo_move_to(cr, x, y1);
      cairo_line_to(cr, x + (k - 2) * 0.8, y1 - 9);
    }
    set(cr, line);
    cairo_set_line_width(cr, 2.2);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_stroke(cr);
  }
  // The near half with knit ribs, and the knot.
  half_ring(true);
  fill_vgrad(cr, 28, lit, 11, base, true);
  set(cr, line);
  cairo_set_line_width(cr, 2);
  cairo_stroke(cr);
  for (int k = -4; k <= 4; ++k) {
    double a = M_PI * (1.5 + k * 0.09);
    cairo_move_to(cr, 26 * std::cos(a), 28 + 26 * std::sin(a) * 15 / 36);
    cairo_line_to(cr, 38 * std::cos(a), 28 + 38 * std::sin(a) * 15 / 36);
  }
  set(cr, alpha(line, 0.45));
  cairo_set_line_width(cr, 1.4);
  cairo_stroke(cr);
  ellipse(cr, -1, 16, 11, 9);
  fill_rgrad(cr, -3, 19, 12, lit, base, true);
  set(cr, line);
  cairo_set_line_width(cr, 2);
  cairo_stroke(cr);
}

// An item drawn for a button or a card: hair on a head, clothes as they are;
// gloves, shoes and mufflers as the icons a player knows them by.
void draw_item_for_button(const Sources& s, cairo_t* cr, const std::string& key, size_t row) {
  if (key == "gloves") {
    glove_icon(s, cr);
  } else if (key == "shoes") {
    shoe_icon(s, cr);
  } else if (key == "muffler") {
    scarf_icon(s, cr);
  } else if (key == "hair") {
    cairo_save(cr);
    cairo_rectangle(cr, 0, 640, 800, 400);
    cairo_clip(cr);
    draw_head(cr, standing_head(), s.c("skin"));
    draw_hair(s, cr, standing_head(), row, 640);
    cairo_restore(cr);
  } else {
    draw_wear(s, cr, key, row, true);
  }
}

// A satin ribbon across a card at height y, its tails folded behind, with a
// word on it.
void ribbon(const Sources& s, cairo_t* cr, double w, double y, const std::string& word, Col base) {
  const double hh = 24, x0 = 4, x1 = w - 4;
  Col deep = darker(base, 0.3);
  for (int side : {-1, 1}) {
    // A tail: a short band below the main one, with a notch cut in its end.
    double xo = side < 0 ? x0 - 2 : x1 + 2, xi = side < 0 ? x0 + 34 : x1 - 34;
    cairo_move_to(cr, xi, y - hh - 12);
    cairo_line_to(cr, xo, y - hh - 12);
    cairo_line_to(cr, xo - side * 12, y - 12);
    cairo_line_to(cr, xo, y + hh - 12);
    cairo_line_to(cr, xi, y + hh - 12);
    cairo_close_path(cr);
    fill_vgrad(cr, y + hh, base, y - hh - 12, deep);
    // The fold where the tail turns under the band.
    cairo_move_to(cr, xi, y - hh);
    cairo_line_to(cr, xi, y - hh - 12);
    cairo_line_to(cr, xi + side * 14, y - hh);
    cairo_close_path(cr);
    set(cr, darker(base, 0.5));
    cairo_fill(cr);
  }
  cairo_move_to(cr, x0 + 20, y + hh);
  cairo_curve_to(cr, w * 0.35, y + hh + 8, w * 0.65, y + hh + 8, x1 - 20, y + hh);
  cairo_line_to(cr, x1 - 20, y - hh);
  cairo_curve_to(cr, w * 0.65, y - hh + 8, w * 0.35, y - hh + 8, x0 + 20, y - hh);
  cairo_close_path(cr);
  fill_vgrad(cr, y + hh + 8, lighter(base, 0.35), y - hh, base, true);
  set(cr, deep);
  cairo_set_line_width(cr, 2);
  cairo_stroke(cr);
  // A stitched line along both edges.
  for (double dy : {hh - 5, -hh + 5}) {
    cairo_move_to(cr, x0 + 24, y + dy);
    cairo_curve_to(cr, w * 0.35, y + dy + 8, w * 0.65, y + dy + 8, x1 - 24, y + dy);
  }
  double dash[] = {4, 4};
  cairo_set_dash(cr, dash, 2, 0);
  set(cr, {1, 1, 1, 0.7});
  cairo_set_line_width(cr, 1.3);
  cairo_stroke(cr);
  cairo_set_dash(cr, nullptr, 0, 0);
  s.letters.draw_centred(cr, word, {w / 2, y + 5}, 24, 4.6, s.c("white"), 2.8, deep);
}

// A tall selection card: the studio's bride, dressed in one of the studio's
// looks, in a gold frame, her look's name on a ribbon and a heart to pick.
void selection_card(const Sources& s, cairo_t* cr, int w, int h, Col tint, size_t hair_row, size_t dress_row,
                    const std::string& word, Col ribbon_colour) {
  rounded_rect(cr, 6, 4, w - 12, h - 10, 30);
  set(cr, {0.35, 0.15, 0.3, 0.15});
  cairo_fill(cr);
  rounded_rect(cr, 6, 8, w - 12, h - 14, 30);
  fill_vgrad(cr, h, lighter(s.c("gold"), 0.4), 0, s.c("gold_deep"));
  rounded_rect(cr, 18, 20, w - 36, h - 38, 22);
  fill_vgrad(cr, h, lighter(tint, 0.75), 0, tint, true);
  cairo_save(cr);
  cairo_clip(cr);
  Rng rng(uint32_t(7 + dress_row));
  for (int i = 0; i < 10; ++i) {
    double x = rng.uniform(30, w - 30), y = rng.uniform(120, h - 40), r = rng.uniform(14, 34);
    ellipse(cr, x, y, r, r);
    fill_rgrad(cr, x, y, r, {1, 1, 1, 0.45}, {1, 1, 1, 0});
  }
  // The bride, fitted into the card above the ribbon.
  auto bride = [&](cairo_t* c) {
    draw_standing_figure(s, c, s.c("skin"));
    draw_wear(s, c, "dress", dress_row);
    draw_hair(s, c, standing_head(), hair_row, 0);
  };
  Box b = ink_box(bride);
  const double top = h - 34, bottom = 96;
  double k = std::min((top - bottom) / b.h(), (w - 56) / b.w());
  cairo_translate(cr, w / 2.0, bottom);
  cairo_scale(cr, k, k);
  cairo_translate(cr, -(b.x0 + b.x1) / 2, -b.y0);
  bride(cr);
  cairo_restore(cr);
  ribbon(s, cr, w, 62, word, ribbon_colour);
  // A heart badge in the top corner: press to pick her.
  Pt c{w - 44.0, h - 46.0};
  ellipse(cr, c.x, c.y, 22, 22);
  fill_vgrad(cr, c.y + 22, s.c("white"), c.y - 22, s.c("cream"), true);
  set(cr, s.c("gold_deep"));
  cairo_set_line_width(cr, 3);
  cairo_stroke(cr);
  heart(cr, c.x, c.y - 1, 30);
  set(cr, ribbon_colour);
  cairo_fill(cr);
  sparkle(cr, c.x - 24, c.y + 18, 7, s.c("white"));
}

// The selection screen's floor, below the cards (which end 259 units up): an
// aisle runner strewn with petals between a rose arrangement on a pedestal
// and a wedding cake with gifts. Every screen shape stretches the picture to
// fit, up to 1.6 times taller than wide, so the shapes are round and plain
// enough to bear it; the final board's bride stands on the runner.
void selection_floor(const Sources& s, cairo_t* cr) {
  Col rose = s.c("rose"), pink = s.c("blush_pink"), gold = s.c("gold"), white = s.c("white");
  Col leafc = s.c("mint_deep"), line = darker(s.c("lavender"), 0.25);
  Rng rng(23);
  // The runner, narrowing towards the wall, with a lace edge and gold piping.
  auto runner = [&](double grow) {
    cairo_move_to(cr, 384 - 190 - grow, -4);
    cairo_line_to(cr, 384 - 92 - grow * 0.5, 157);
    cairo_line_to(cr, 384 + 92 + grow * 0.5, 157);
    cairo_line_to(cr, 384 + 190 + grow, -4);
    cairo_close_path(cr);
  };
  runner(8);
  set(cr, white, 0.85);
  cairo_fill(cr);
  runner(0);
  fill_vgrad(cr, 157, lighter(pink, 0.4), 0, lighter(pink, 0.05), true);
  set(cr, gold);
  cairo_set_line_width(cr, 2);
  cairo_stroke(cr);
  for (int side : {-1, 1}) {
    for (double t = 0.03; t < 1; t += 0.07) {
      double x = 384 + side * (190 + 8 - (98 + 4) * t), y = -4 + 161 * t;
      ellipse(cr, x, y, 4.5 - 2 * t, 3 - 1.2 * t);
      set(cr, white);
      cairo_fill(cr);
    }
  }
  // Rose petals on the runner and round it, smaller further back.
  for (int i = 0; i < 34; ++i) {
    double y = rng.uniform(6, 150), half = 190 - 98 * y / 157 + 30;
    double x = 384 + rng.uniform(-half, half), k = 1 - 0.45 * y / 157;
    cairo_save(cr);
    cairo_translate(cr, x, y);
    cairo_rotate(cr, rng.uniform(0, 2 * M_PI));
    heart(cr, 0, 0, 11 * k);
    cairo_restore(cr);
    set(cr, i % 3 ? rose : lighter(rose, 0.4), 0.85);
    cairo_fill(cr);
  }
  // Left: a pedestal with a round arrangement of roses.
  const double px = 96;
  ellipse(cr, px, 26, 62, 12);
  set(cr, s.c("shadow"));
  cairo_fill(cr);
  cairo_move_to(cr, px - 46, 26);
  cairo_curve_to(cr, px - 44, 40, px - 22, 44, px - 20, 60);
  cairo_line_to(cr, px - 16, 130);
  cairo_curve_to(cr, px - 40, 134, px - 42, 150, px - 40, 156);
  cairo_line_to(cr, px + 40, 156);
  cairo_curve_to(cr, px + 42, 150, px + 40, 134, px + 16, 130);
  cairo_line_to(cr, px + 20, 60);
  cairo_curve_to(cr, px + 22, 44, px + 44, 40, px + 46, 26);
  cairo_close_path(cr);
  fill_vgrad(cr, 156, white, 26, s.c("cream"), true);
  outline(cr, line, 1.6);
  for (double y : {48.0, 138.0}) {
    cairo_move_to(cr, px - 30, y);
    cairo_line_to(cr, px + 30, y);
  }
  set(cr, gold);
  cairo_set_line_width(cr, 3);
  cairo_stroke(cr);
  // Leaves spilling out under the roses, over the urn's lip.
  for (int i = 0; i < 6; ++i) {
    double a = M_PI * (1.08 + 0.84 * i / 5.0);
    leaf(cr, px + 20 * std::cos(a), 178, 40, a, i % 2 ? leafc : lighter(leafc, 0.3));
  }
  const Pt roses[] = {{-38, 172}, {38, 172}, {-50, 192}, {50, 192}, {-22, 196}, {22, 196},
                      {0, 176},   {-30, 216}, {30, 216}, {0, 222}};
  for (size_t i = 0; i < std::size(roses); ++i)
    bloom(cr, px + roses[i].x, roses[i].y, i == 9 ? 18 : 16, i % 3 == 1 ? lighter(pink, 0.3) : (i % 3 ? rose : white));
  for (int i = 0; i < 7; ++i) {
    ellipse(cr, px + rng.uniform(-54, 54), rng.uniform(160, 220), 3, 3);
    set(cr, white);
    cairo_fill(cr);
  }
  // Right: a three-tier cake on a cake stand, two gifts at its foot.
  const double cx = 668;
  ellipse(cr, cx, 26, 70, 12);
  set(cr, s.c("shadow"));
  cairo_fill(cr);
  cairo_move_to(cr, cx - 26, 26);
  cairo_line_to(cr, cx - 8, 56);
  cairo_line_to(cr, cx + 8, 56);
  cairo_line_to(cr, cx + 26, 26);
  cairo_close_path(cr);
  set(cr, lighter(gold, 0.3));
  cairo_fill_preserve(cr);
  outline(cr, s.c("gold_deep"), 1.4);
  ellipse(cr, cx, 60, 66, 9);
  set(cr, lighter(gold, 0.3));
  cairo_fill_preserve(cr);
  outline(cr, s.c("gold_deep"), 1.4);
  double base = 62;
  const double tier_w[] = {56, 42, 28}, tier_h[] = {44, 38, 32};
  for (int t = 0; t < 3; ++t) {
    double hw = tier_w[t], top = base + tier_h[t];
    rounded_rect(cr, cx - hw, base, 2 * hw, tier_h[t], 6);
    fill_vgrad(cr, top, white, base, s.c("cream"), true);
    outline(cr, line, 1.5);
    // Piped pearls round its foot, a ribbon across, scallops of icing.
    cairo_rectangle(cr, cx - hw, base + tier_h[t] * 0.3, 2 * hw, 7);
    set(cr, lighter(pink, 0.2));
    cairo_fill(cr);
    for (double x = cx - hw + 5; x <= cx + hw - 4; x += 9) {
      ellipse(cr, x, base + 2, 3.2, 3.2);
      set(cr, white);
      cairo_fill_preserve(cr);
      outline(cr, alpha(line, 0.6), 0.8);
      cairo_arc_negative(cr, x + 4.5, top - 1, 4.5, 0, M_PI);
    }
    set(cr, alpha(line, 0.55));
    cairo_set_line_width(cr, 1.1);
    cairo_stroke(cr);
    base = top;
  }
  // Roses on the top tier and cascading down its side.
  bloom(cr, cx - 10, base + 8, 10, rose);
  bloom(cr, cx + 10, base + 6, 9, lighter(pink, 0.2));
  bloom(cr, cx + 1, base + 16, 8, white);
  leaf(cr, cx - 20, base + 6, 16, M_PI + 0.3, leafc);
  leaf(cr, cx + 20, base + 4, 16, -0.3, leafc);
  bloom(cr, cx + 40, 150, 8, rose);
  bloom(cr, cx + 54, 110, 9, lighter(pink, 0.2));
  // The gifts: boxes with satin ribbons and bows.
  auto gift = [&](double x, double w, double h, Col box, Col ribbon) {
    rounded_rect(cr, x - w / 2, 14, w, h, 3);
    fill_vgrad(cr, 14 + h, lighter(box, 0.3), 14, box, true);
    outline(cr, darker(box, 0.25), 1.3);
    cairo_rectangle(cr, x - 4, 14, 8, h);
    cairo_rectangle(cr, x - w / 2, 14 + h * 0.45, w, 7);
    set(cr, ribbon);
    cairo_fill(cr);
    for (int side : {-1, 1}) {
      cairo_move_to(cr, x, 14 + h);
      cairo_curve_to(cr, x + side * 16, 14 + h + 14, x + side * 18, 14 + h - 2, x, 14 + h);
      set(cr, ribbon);
      cairo_fill_preserve(cr);
      outline(cr, darker(ribbon, 0.25), 1);
    }
  };
  gift(cx - 78, 40, 34, s.c("lavender"), white);
  gift(cx + 80, 34, 42, lighter(s.c("mint"), 0.2), rose);
  // A few sparkles in the air over the floor.
  for (int i = 0; i < 6; ++i) sparkle(cr, rng.uniform(200, 570), rng.uniform(180, 250), rng.uniform(5, 9), {1, 1, 1, 0.9});
}

}  // namespace

void add_studio_jobs(Jobs& jobs) {
  // Backgrounds.
  jobs.push_back(picture("background.png", [](const Sources& s) {
    return render_screen([&](cairo_t* cr) { room(s, cr, hex("#fde6f0"), s.c("white"), hex("#e9c6d8"), 41); });
  }));
  jobs.push_back(picture("dressbg.png", [](const Sources& s) {
    return render_screen([&](cairo_t* cr) {
      room(s, cr, hex("#efe2fb"), s.c("white"), hex("#d9c6ec"), 42);
      // A round rug with a lace edge where the bride stands (her soles at 104).
      glow(cr, 395, 96, 250, 60, alpha(s.c("lilac_deep"), 0.25));
      for (int i = 0; i < 36; ++i) {
        double a = 2 * M_PI * i / 36;
        ellipse(cr, 395 + 214 * std::cos(a), 104 + 50 * std::sin(a), 13, 8);
      }
      set(cr, s.c("white"));
      cairo_fill(cr);
      ellipse(cr, 395, 104, 210, 48);
      fill_vgrad(cr, 152, lighter(s.c("blush_pink"), 0.45), 56, s.c("blush_pink"), true);
      set(cr, s.c("rose"));
      cairo_set_line_width(cr, 2.5);
      cairo_stroke(cr);
      ellipse(cr, 395, 104, 178, 36);
      set(cr, alpha(s.c("white"), 0.8));
      cairo_set_line_width(cr, 2);
      double dash[] = {7, 6};
      cairo_set_dash(cr, dash, 2, 0);
      cairo_stroke(cr);
      cairo_set_dash(cr, nullptr, 0, 0);
      for (int i = 0; i < 8; ++i) {
        double a = 2 * M_PI * i / 8 + 0.2;
        heart(cr, 395 + 150 * std::cos(a), 104 + 26 * std::sin(a), 12);
        set(cr, s.c("white"), 0.75);
        cairo_fill(cr);
      }
    });
  }));
  jobs.push_back(picture("bg001.png", [](const Sources& s) { return render_screen([&](cairo_t* cr) { chapel(s, cr); }); }));
  jobs.push_back(picture("bg002.png", [](const Sources& s) { return render_screen([&](cairo_t* cr) { garden(s, cr); }); }));
  jobs.push_back(picture("bg003.png", [](const Sources& s) { return render_screen([&](cairo_t* cr) { ballroom(s, cr); }); }));
  jobs.push_back(picture("bg_select.png", [](const Sources& s) {
    return render_screen([&](cairo_t* cr) {
      dreamy_background(cr, 768, 1024, s.c("sky_top"), hex("#fff8f0"), 17, s.c("white"));
      // No words: the final board shows this picture behind the bride too.
      // Two swags of pearls with hanging hearts across the top.
      for (int swag = 0; swag < 2; ++swag) {
        double x0 = swag * 384, x1 = x0 + 384;
        auto at = [&](double t) { return Pt{x0 + (x1 - x0) * t, 1000 - 70 * std::sin(M_PI * t)}; };
        for (int i = 0; i <= 24; ++i) {
          Pt p = at(i / 24.0);
          ellipse(cr, p.x, p.y, 5, 5);
          fill_rgrad(cr, p.x - 1.5, p.y + 1.5, 6, s.c("white"), lighter(s.c("lavender"), 0.3));
        }
        for (int i = 1; i < 6; ++i) {
          Pt p = at(i / 6.0);
          double drop = 26 + 14 * (i % 2);
          cairo_move_to(cr, p.x, p.y);
          cairo_line_to(cr, p.x, p.y - drop);
          set(cr, alpha(s.c("gold_deep"), 0.6));
          cairo_set_line_width(cr, 1.5);
          cairo_stroke(cr);
          heart(cr, p.x, p.y - drop - 9, 22);
          set(cr, i % 2 ? s.c("rose") : s.c("blush_pink"));
          cairo_fill(cr);
        }
      }
      cairo_rectangle(cr, 0, 0, 768, 170);
      fill_vgrad(cr, 170, lighter(s.c("lavender"), 0.4), 0, s.c("lavender"));
      for (int i = 0; i < 20; ++i) {
        ellipse(cr, 19.2 + i * 38.4, 170, 21, 14);
        set(cr, s.c("white"), 0.8);
        cairo_fill(cr);
      }
      selection_floor(s, cr);
    });
  }));

  // The selection screen's two pictures, side by side (centres 360 apart):
  // the studio's own bride in two of the studio's looks, so the choice
  // promises nothing the studio does not do. The cards themselves ask to be
  // chosen (a named ribbon, a heart to press) instead of words on the
  // background.
  jobs.push_back(picture("sel_01.png", [](const Sources& s) {
    return render_local(320, 560, [&](cairo_t* cr) {
      selection_card(s, cr, 320, 560, s.c("blush_pink"), 0, 0, "CLASSIC", s.c("rose"));
    });
  }));
  jobs.push_back(picture("sel_02.png", [](const Sources& s) {
    return render_local(320, 560, [&](cairo_t* cr) {
      selection_card(s, cr, 320, 560, s.c("lavender"), 5, 1, "ROMANTIC", s.c("lilac_deep"));
    });
  }));

  // Make-up board pieces.
  jobs.push_back(picture("clean.png", [](const Sources& s) {
    return render_local(100, 100, [&](cairo_t* cr) {
      // A soft pink sponge with a heart.
      rounded_rect(cr, 12, 14, 76, 66, 24);
      fill_vgrad(cr, 80, lighter(s.c("blush_pink"), 0.5), 14, s.c("rose"), true);
      outline(cr, s.c("rose_deep"), 3);
      Rng rng(3);
      for (int i = 0; i < 22; ++i) {
        ellipse(cr, rng.uniform(22, 78), rng.uniform(24, 72), 2.2, 2.2);
        set(cr, {1, 1, 1, 0.5});
        cairo_fill(cr);
      }
      heart(cr, 50, 48, 30);
      set(cr, s.c("white"));
      cairo_fill(cr);
      sparkle(cr, 80, 82, 9, s.c("white"));
    });
  }));
  jobs.push_back(picture("bench.png", [](const Sources& s) {
    return render_local(768, 120, [&](cairo_t* cr) {
      // A vanity counter on both sides of the model, open in the middle,
      // where her neck and the necklace layer (drawn under the bench) show.
      for (auto [x0, x1] : {std::pair{0.0, 300.0}, std::pair{468.0, 768.0}}) {
        rounded_rect(cr, x0 - 20, 10, x1 - x0 + 40, 96, 14);
        fill_vgrad(cr, 106, hex("#fff8f0"), 10, hex("#f3d7e6"), true);
        outline(cr, s.c("gold"), 4);
        cairo_rectangle(cr, x0, 86, x1 - x0, 20);
        fill_vgrad(cr, 106, lighter(s.c("gold"), 0.4), 86, s.c("gold"));
        for (double x = x0 + 14; x < x1 - 6; x += 32) ellipse(cr, x, 86, 12, 7);
        set(cr, s.c("white"));
        cairo_fill(cr);
      }
    });
  }));
  for (auto [name, h] : {std::pair{"side_bar.png", 620}, std::pair{"side_bar1.png", 620}})
    jobs.push_back(picture(name, [h = h](const Sources& s) {
      return render_local(kBarW, h, [&](cairo_t* cr) { side_bar(s, cr, h); });
    }));
  // Stage arrows at the top right, page arrows at the bottom corners.
  auto arrow_button = [](const Sources& s, int w, int h, double angle, Col base) {
    return render_local(w, h, [&](cairo_t* cr) {
      candy_pill(cr, 3, 5, w - 6, h - 9, base, darker(base, 0.35));
      fat_arrow(cr, w / 2.0, h / 2.0 + 1, std::min(w, h) * 0.62 + (w - h) * 0.2, h * 0.5, angle);
      set(cr, darker(base, 0.45));
      cairo_set_line_width(cr, 3);
      cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
      cairo_stroke_preserve(cr);
      set(cr, s.c("white"));
      cairo_fill(cr);
    });
  };
  jobs.push_back(picture("next.png", [arrow_button](const Sources& s) { return arrow_button(s, 90, 72, 0, s.c("rose")); }));
  jobs.push_back(picture("back.png", [arrow_button](const Sources& s) { return arrow_button(s, 90, 72, M_PI, s.c("rose")); }));
  jobs.push_back(picture("next2.png", [arrow_button](const Sources& s) { return arrow_button(s, 84, 80, 0, s.c("lilac_deep")); }));
  jobs.push_back(picture("back2.png", [arrow_button](const Sources& s) { return arrow_button(s, 84, 80, M_PI, s.c("lilac_deep")); }));
  jobs.push_back(picture("up_btn.png", [arrow_button](const Sources& s) { return arrow_button(s, 84, 56, M_PI / 2, s.c("rose")); }));
  jobs.push_back(picture("down_btn.png", [arrow_button](const Sources& s) { return arrow_button(s, 84, 48, -M_PI / 2, s.c("rose")); }));

  // The dress-up board's category column, numbered from the top: dresses,
  // gloves, hair, mufflers, bags, shoes.
  struct Column {
    const char* name;
    const char* key;
    size_t row;
    Pt layer;
  };
  static const Column column[] = {{"button_001.png", "dress", 0, {400, 600}},  {"button_002.png", "gloves", 0, {378, 653}},
                                  {"button_003.png", "hair", 1, {402, 875}},   {"button_004.png", "muffler", 1, {398, 695}},
                                  {"button_005.png", "bag", 1, {357, 539}},    {"button_006.png", "shoes", 3, {332, 220}}};
  for (const Column& c : column)
    jobs.push_back(picture(c.name, [&c](const Sources& s) {
      return render_fitted(110, 104, 14, [&](cairo_t* cr) { draw_item_for_button(s, cr, c.key, c.row); },
                           [&](cairo_t* cr) {
                             rounded_rect(cr, 4, 3, 102, 96, 24);
                             set(cr, {0.35, 0.15, 0.3, 0.14});
                             cairo_fill(cr);
                             rounded_rect(cr, 4, 7, 102, 94, 24);
                             // Tinted, so the white dress and gloves stand out.
                             fill_vgrad(cr, 104, lighter(s.c("blush_pink"), 0.55), 0, lighter(s.c("blush_pink"), 0.1), true);
                             outline(cr, s.c("rose"), 3);
                             rounded_rect(cr, 10, 13, 90, 82, 18);
                             outline(cr, alpha(s.c("gold"), 0.8), 1.5);
                           });
    }));

  // Menu bars.
  auto round_button = [](const Sources& s, Col base, void (*icon)(cairo_t*, Pt, double), bool crossed) {
    return round_icon_button(s, 90, base, icon, crossed);
  };

  jobs.push_back(picture("menu.png", [round_button](const Sources& s) { return round_button(s, s.c("rose"), icon_menu, false); }));
  jobs.push_back(picture("music_on.png", [round_button](const Sources& s) { return round_button(s, s.c("lilac_deep"), icon_music, false); }));
  jobs.push_back(picture("music_off.png", [round_button](const Sources& s) { return round_button(s, s.c("lilac_deep"), icon_music, true); }));
  jobs.push_back(picture("home.png", [round_button](const Sources& s) { return round_button(s, s.c("mint_deep"), icon_home, false); }));
  jobs.push_back(picture("store_popup.png", [](const Sources& s) { return store_button(s, 90); }));
  jobs.push_back(picture("button.png", [round_button](const Sources& s) { return round_button(s, s.c("rose_deep"), icon_picture, false); }));

  // The home confirmation: a panel centred at (384, 500) whose buttons stand
  // at (477, 445) and (290, 445) of the screen, that is (313, 95) and
  // (126, 95) of the 460 x 300 panel.
  jobs.push_back(picture("bg4.png", [](const Sources& s) {
    return render_local(460, 300, [&](cairo_t* cr) {
      lace_card(cr, 14, 14, 432, 272, 30, s.c("cream"), s.c("blush_pink"), s.c("rose"));
      title_with_hearts(s, cr, "BACK HOME?", {230, 222}, 34);
      s.letters.draw_centred(cr, "YOUR LOOK WILL BE LOST", {230, 168}, 16, 3, s.c("ink"), 0, {});
    });
  }));
  jobs.push_back(picture("yes_button.png", [](const Sources& s) {
    return render_local(150, 72, [&](cairo_t* cr) {
      candy_pill(cr, 3, 6, 144, 62, s.c("rose"), darker(s.c("rose"), 0.35));
      label(s, cr, "YES", {75, 38}, 26, darker(s.c("rose"), 0.4));
    });
  }));
  jobs.push_back(picture("no_button.png", [](const Sources& s) {
    return render_local(150, 72, [&](cairo_t* cr) {
      candy_pill(cr, 3, 6, 144, 62, s.c("mint_deep"), darker(s.c("mint_deep"), 0.35));
      label(s, cr, "NO", {75, 38}, 26, darker(s.c("mint_deep"), 0.4));
    });
  }));
}

}  // namespace assetgen
