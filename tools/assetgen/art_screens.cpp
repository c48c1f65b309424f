// The front screens, the buttons and the panels.
#include "art.h"
#include "model.h"

#include <cmath>

namespace assetgen {

// ---------------------------------------------------------------------------
// Shared pieces

void candy_pill(cairo_t* cr, double x, double y, double w, double h, Col base, Col edge) {
  // Half the height as radius gives fully round ends, so w has to exceed h. The 220 x 100 PLAY
  // button passes 214 x 90: radius 45, with 124 units of straight edge between the ends.
  double r = h / 2;
  // Soft shadow below.
  for (int i = 3; i >= 1; --i) {
    // The y axis points up, so subtracting moves a copy down. The copies lie 4.5, 3 and 1.5 units
    // lower, and where they overlap the tint adds up, so the shadow is densest next to the pill.
    rounded_rect(cr, x + 1, y - 1.5 * i, w - 2, h, r);
    set(cr, {0.35, 0.15, 0.3, 0.07});
    cairo_fill(cr);
  }
  rounded_rect(cr, x, y, w, h, r);
  // The trailing true keeps the path, which the edge stroke below still needs. Without it there
  // would be nothing left to stroke.
  fill_vgrad(cr, y + h, lighter(base, 0.45), y, base, true);
  set(cr, edge);
  cairo_set_line_width(cr, 3);
  cairo_stroke(cr);
  // The inner line is inset by 4 on each side and its radius shrinks by the same 4, which keeps
  // the two outlines parallel. The height must stay above 8 for that radius to be positive.
  rounded_rect(cr, x + 4, y + 4, w - 8, h - 8, r - 4);
  set(cr, {1, 1, 1, 0.55});
  cairo_set_line_width(cr, 1.6);
  cairo_stroke(cr);
  // Gloss on the upper half.
  rounded_rect(cr, x + h * 0.25, y + h * 0.55, w - h * 0.5, h * 0.32, h * 0.16);
  // The gradient's ends match the band's own: it starts at 0.55 h and is 0.32 h tall, so it ends
  // at 0.87 h. Change the band and these two factors must follow.
  fill_vgrad(cr, y + h * 0.87, {1, 1, 1, 0.6}, y + h * 0.55, {1, 1, 1, 0.05});
}

// Layers a disc as candy_pill does a pill. Below the centre the shadow reaches r + 4.5, above it
// the edge stroke reaches r + 1.5, so callers need more room underneath.
void candy_round(cairo_t* cr, double cx, double cy, double r, Col base, Col edge) {
  for (int i = 3; i >= 1; --i) {
    ellipse(cr, cx, cy - 1.5 * i, r, r);
    set(cr, {0.35, 0.15, 0.3, 0.07});
    cairo_fill(cr);
  }
  ellipse(cr, cx, cy, r, r);
  fill_vgrad(cr, cy + r, lighter(base, 0.45), cy - r, base, true);
  set(cr, edge);
  cairo_set_line_width(cr, 3);
  cairo_stroke(cr);
  // The edge stroke covers 1.5 units inside r and this ring runs from r - 5.3 to r - 3.7, which
  // leaves 2.2 units of the base colour showing between them.
  ellipse(cr, cx, cy, r - 4.5, r - 4.5);
  set(cr, {1, 1, 1, 0.55});
  cairo_set_line_width(cr, 1.6);
  cairo_stroke(cr);
  // Centre 0.45 r and half height 0.32 r put the gloss between 0.13 r and 0.77 r above the centre,
  // the same two heights the gradient uses.
  ellipse(cr, cx, cy + r * 0.45, r * 0.62, r * 0.32);
  fill_vgrad(cr, cy + r * 0.77, {1, 1, 1, 0.6}, cy + r * 0.13, {1, 1, 1, 0.04});
}

// Pen and outline are fractions of the cap height, so lettering keeps its proportions at any size:
// cap 40 gives a pen of 8 and an outline of 4.4. The text is not shrunk to fit, so the caller must
// choose a cap that suits its button.
void label(const Sources& s, cairo_t* cr, const std::string& text, Pt c, double cap, Col edge) {
  s.letters.draw_centred(cr, text, c, cap, cap * 0.2, s.c("white"), cap * 0.11, edge);
}

void title_with_hearts(const Sources& s, cairo_t* cr, const std::string& text, Pt c, double cap) {
  const double pen = cap * 0.18, outline = cap * 0.1, size = cap * 0.8;
  s.letters.draw_centred(cr, text, c, cap, pen, s.c("rose"), outline, s.c("white"));
  // A heart's half width is 0.45 of its size; keep a clear gap of a third of
  // the cap height between it and the outlined letters.
  double half = s.letters.width(text) * cap / 20 + pen / 2 + outline + cap / 3 + 0.45 * size;
  // At cap 34 each heart's centre stands about 30 units past the end of the bare text: 3.1 for the
  // pen, 3.4 for the outline, 11.3 of gap and 12.2 for the heart's own half width. A longer title
  // pushes the hearts outwards, so the panel must have the width for them.
  for (int side : {-1, 1}) {
    heart(cr, c.x + side * half, c.y, size);
    set(cr, s.c("blush_pink"));
    cairo_fill(cr);
  }
}

void lace_card(cairo_t* cr, double x, double y, double w, double h, double r, Col fill, Col lace, Col edge) {
  // Scallops all around, then the card over them.
  double step = 22;
  // Gathers the whole ring into one path and fills it once, so overlapping scallops would not show
  // darker even in a translucent colour.
  auto scallops = [&](double inset, Col c) {
    // Drops any path left on the context, which would otherwise be filled with the lace colour
    // too.
    cairo_new_path(cr);
    // The minimum of 2 keeps the divisions by nx and ny valid on a card narrower than one step.
    // The quit panel's 372 x 202 card gets nx = 16 and ny = 9, and the inclusive loops then place
    // 17 and 10 scallops per side.
    int nx = std::max(2, int(w / step)), ny = std::max(2, int(h / step));
    for (int i = 0; i <= nx; ++i) {
      // The row runs from 0.6 r inside one end to 0.6 r inside the other, so it stops short of the
      // rounded corners. On the quit panel the spacing is 338.4 / 16 = 21.15, less than a
      // scallop's 27.3 width, so neighbours overlap.
      double px = x + r * 0.6 + (w - 1.2 * r) * i / nx;
      ellipse(cr, px, y + h - inset, step * 0.62, step * 0.62);
      ellipse(cr, px, y + inset, step * 0.62, step * 0.62);
    }
    for (int j = 0; j <= ny; ++j) {
      double py = y + r * 0.6 + (h - 1.2 * r) * j / ny;
      ellipse(cr, x + inset, py, step * 0.62, step * 0.62);
      ellipse(cr, x + w - inset, py, step * 0.62, step * 0.62);
    }
    set(cr, c);
    cairo_fill(cr);
  };
  // An inset of 9.9 against a radius of 13.64 lets the lace stick out about 3.7 units past the
  // card. Callers must leave that margin around the rectangle they pass.
  scallops(step * 0.45, lace);
  rounded_rect(cr, x, y, w, h, r);
  fill_vgrad(cr, y + h, lighter(fill, 0.4), y, fill, true);
  set(cr, edge);
  cairo_set_line_width(cr, 3);
  cairo_stroke(cr);
  // The floor of 2 keeps the radius positive when the card's own radius is 10 or less.
  rounded_rect(cr, x + 8, y + 8, w - 16, h - 16, std::max(2.0, r - 8));
  set(cr, alpha(edge, 0.5));
  cairo_set_line_width(cr, 1.5);
  double dash[] = {6, 5};
  cairo_set_dash(cr, dash, 2, 0);
  cairo_stroke(cr);
  // The dash pattern stays on the context after the stroke, so it is cleared here to keep later
  // strokes solid.
  cairo_set_dash(cr, nullptr, 0, 0);
}

// Both control points of each curve sit at the same spot, 0.12 r from the centre on each axis.
// That pulls the sides in to about 0.215 r at their middle and leaves four thin points. The path
// is not cleared first, so it must be empty on entry.
void sparkle(cairo_t* cr, double cx, double cy, double r, Col c) {
  cairo_move_to(cr, cx, cy + r);
  cairo_curve_to(cr, cx + r * 0.12, cy + r * 0.12, cx + r * 0.12, cy + r * 0.12, cx + r, cy);
  cairo_curve_to(cr, cx + r * 0.12, cy - r * 0.12, cx + r * 0.12, cy - r * 0.12, cx, cy - r);
  cairo_curve_to(cr, cx - r * 0.12, cy - r * 0.12, cx - r * 0.12, cy - r * 0.12, cx - r, cy);
  cairo_curve_to(cr, cx - r * 0.12, cy + r * 0.12, cx - r * 0.12, cy + r * 0.12, cx, cy + r);
  cairo_close_path(cr);
  set(cr, c);
  cairo_fill(cr);
}

// A rose of flowers: petals around a heart, for arrangements and garlands.
void bloom(cairo_t* cr, double x, double y, double r, Col c) {
  for (int i = 0; i < 5; ++i) {
    // Adding r to the angle turns blooms of different sizes differently, so a garland does not
    // repeat one pose. Petals reach 0.5 r + 0.62 r = 1.12 r from the centre.
    double a = 2 * M_PI * i / 5 + r;
    ellipse(cr, x + r * 0.5 * std::cos(a), y + r * 0.5 * std::sin(a), r * 0.62, r * 0.62);
  }
  fill_rgrad(cr, x, y, r * 1.1, lighter(c, 0.5), c);
  ellipse(cr, x, y, r * 0.35, r * 0.35);
  set(cr, darker(c, 0.15));
  cairo_fill(cr);
}

// A pointed leaf from (x, y), `len` long, turned by `angle`.
void leaf(cairo_t* cr, double x, double y, double len, double angle, Col c) {
  cairo_save(cr);
  cairo_translate(cr, x, y);
  // Turning after the move makes the leaf pivot on its stalk end at (x, y) and not on the page's
  // origin.
  cairo_rotate(cr, angle);
  cairo_move_to(cr, 0, 0);
  // The curve peaks at three quarters of its control height, about 0.26 len, so a leaf 40 long is
  // roughly 21 wide.
  cairo_curve_to(cr, len * 0.3, len * 0.35, len * 0.7, len * 0.35, len, 0);
  cairo_curve_to(cr, len * 0.7, -len * 0.35, len * 0.3, -len * 0.35, 0, 0);
  cairo_close_path(cr);
  set(cr, c);
  cairo_fill(cr);
  cairo_restore(cr);
}

void dreamy_background(cairo_t* cr, double w, double h, Col top, Col bottom, uint32_t seed, Col bokeh) {
  cairo_rectangle(cr, 0, 0, w, h);
  fill_vgrad(cr, h, top, 0, bottom);
  // One generator feeds the three loops in turn, so changing a count or adding a draw moves
  // everything drawn after it.
  Rng rng(seed);
  for (int i = 0; i < 26; ++i) {
    double x = rng.uniform(0, w), y = rng.uniform(0, h), r = rng.uniform(18, 70);
    ellipse(cr, x, y, r, r);
    // Fading to the same colour at zero alpha, exactly at the circle's radius, leaves the spot
    // without a visible rim.
    fill_rgrad(cr, x, y, r, alpha(bokeh, 0.28), alpha(bokeh, 0));
  }
  for (int i = 0; i < 14; ++i) {
    // Spots may hang over the border, but hearts keep 20 units away: the largest is 22 in size, so
    // its half width is 9.9 and it stays whole.
    double x = rng.uniform(20, w - 20), y = rng.uniform(20, h - 20), s = rng.uniform(10, 22);
    heart(cr, x, y, s);
    set(cr, {1, 1, 1, rng.uniform(0.25, 0.5)});
    cairo_fill(cr);
  }
  for (int i = 0; i < 18; ++i) {
    double x = rng.uniform(10, w - 10), y = rng.uniform(10, h - 10);
    sparkle(cr, x, y, rng.uniform(4, 10), {1, 1, 1, rng.uniform(0.5, 0.9)});
  }
}

// Only builds a path centred on (cx, cy); the caller strokes and fills it. Angle 0 points right
// and, with y up, M_PI / 2 points up.
void fat_arrow(cairo_t* cr, double cx, double cy, double len, double thick, double angle) {
  cairo_save(cr);
  cairo_translate(cr, cx, cy);
  cairo_rotate(cr, angle);
  double hl = len * 0.45;  // head length
  // The shaft is 0.6 of the thickness and the head takes all of it. For the 90 x 72 arrow button
  // len is 48.24 and thick 36, giving a head 21.7 long and a shaft 21.6 tall.
  cairo_move_to(cr, -len / 2, thick * 0.3);
  cairo_line_to(cr, len / 2 - hl, thick * 0.3);
  cairo_line_to(cr, len / 2 - hl, thick * 0.5);
  cairo_line_to(cr, len / 2, 0);
  cairo_line_to(cr, len / 2 - hl, -thick * 0.5);
  cairo_line_to(cr, len / 2 - hl, -thick * 0.3);
  cairo_line_to(cr, -len / 2, -thick * 0.3);
  cairo_close_path(cr);
  // Restoring does not discard the path. The caller's stroke and fill then work in the unturned
  // coordinates, so a vertical gradient would stay vertical.
  cairo_restore(cr);
}

// Like the other icons, drawn on a grid about 10 units across, scaled by k, and left unpainted:
// the button code needs the path twice, for a dark outline and then a white fill.
void icon_music(cairo_t* cr, Pt c, double s) {
  double k = s / 10;
  // Two beamed eighth notes.
  ellipse(cr, c.x - 2.6 * k, c.y - 3.0 * k, 1.7 * k, 1.3 * k);
  ellipse(cr, c.x + 2.6 * k, c.y - 2.2 * k, 1.7 * k, 1.3 * k);
  cairo_rectangle(cr, c.x - 1.3 * k, c.y - 3.0 * k, 0.8 * k, 7.2 * k);
  cairo_rectangle(cr, c.x + 3.9 * k, c.y - 2.2 * k, 0.8 * k, 7.2 * k);
  // Both stems are 7.2 tall, but the right one starts 0.8 higher, so their tops are at 4.2 and
  // 5.0. The beam's upper edge joins exactly these two, and moving a note head means moving the
  // beam.
  cairo_move_to(cr, c.x - 1.3 * k, c.y + 4.2 * k);
  cairo_line_to(cr, c.x + 4.7 * k, c.y + 5.0 * k);
  cairo_line_to(cr, c.x + 4.7 * k, c.y + 3.3 * k);
  cairo_line_to(cr, c.x - 1.3 * k, c.y + 2.5 * k);
  cairo_close_path(cr);
}

void icon_home(cairo_t* cr, Pt c, double s) {
  double k = s / 10;
  cairo_move_to(cr, c.x - 5 * k, c.y + 0.4 * k);
  cairo_line_to(cr, c.x, c.y + 5 * k);
  cairo_line_to(cr, c.x + 5 * k, c.y + 0.4 * k);
  // From the eaves the outline steps in to the walls and then runs round the doorway, so the door
  // is a notch in a single outline and needs no fill rule to cut it.
  cairo_line_to(cr, c.x + 3.6 * k, c.y + 0.4 * k);
  cairo_line_to(cr, c.x + 3.6 * k, c.y - 4.4 * k);
  cairo_line_to(cr, c.x + 1.1 * k, c.y - 4.4 * k);
  cairo_line_to(cr, c.x + 1.1 * k, c.y - 1.2 * k);
  cairo_line_to(cr, c.x - 1.1 * k, c.y - 1.2 * k);
  cairo_line_to(cr, c.x - 1.1 * k, c.y - 4.4 * k);
  cairo_line_to(cr, c.x - 3.6 * k, c.y - 4.4 * k);
  cairo_line_to(cr, c.x - 3.6 * k, c.y + 0.4 * k);
  cairo_close_path(cr);
}

void icon_bag(cairo_t* cr, Pt c, double s) {
  double k = s / 10;
  // A shopping bag with two handles and a heart cut out of its front.
  cairo_move_to(cr, c.x - 4.2 * k, c.y + 1.8 * k);
  cairo_line_to(cr, c.x + 4.2 * k, c.y + 1.8 * k);
  cairo_line_to(cr, c.x + 4.8 * k, c.y - 4.6 * k);
  cairo_line_to(cr, c.x - 4.8 * k, c.y - 4.6 * k);
  cairo_close_path(cr);
  // Without a new sub-path cairo would draw a line from the bag's outline to the start of the arc.
  cairo_new_sub_path(cr);
  cairo_arc(cr, c.x, c.y + 1.8 * k, 2.6 * k, 0, M_PI);
  // Runs back along a smaller radius, closing a band 0.9 k thick instead of a filled half disc.
  // Both ends rest on the bag's top edge.
  cairo_arc_negative(cr, c.x, c.y + 1.8 * k, 1.7 * k, M_PI, 0);
  cairo_close_path(cr);
}

void icon_menu(cairo_t* cr, Pt c, double s) {
  double k = s / 10;
  // Bars 1.8 k tall at a pitch of 3.2 k leave gaps of 1.4 k, and a radius of half the height
  // rounds their ends.
  for (int i = -1; i <= 1; ++i) rounded_rect(cr, c.x - 4.5 * k, c.y + i * 3.2 * k - 0.9 * k, 9 * k, 1.8 * k, 0.9 * k);
}

void icon_picture(cairo_t* cr, Pt c, double s) {
  double k = s / 10;
  // A framed landscape: frame, mountain and sun.
  rounded_rect(cr, c.x - 5 * k, c.y - 4 * k, 10 * k, 8 * k, 1.2 * k);
  rounded_rect(cr, c.x - 3.9 * k, c.y - 2.9 * k, 7.8 * k, 5.8 * k, 0.6 * k);
  // Under this rule the frame is crossed once and painted, the window inside it twice and left
  // open, the mountain and sun three times and painted again. The rule is read at fill time and
  // stays set on the context when the function returns, which the caller's fill depends on.
  cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
  cairo_move_to(cr, c.x - 3.9 * k, c.y - 2.9 * k);
  cairo_line_to(cr, c.x - 1.2 * k, c.y + 0.6 * k);
  cairo_line_to(cr, c.x + 0.6 * k, c.y - 1.0 * k);
  cairo_line_to(cr, c.x + 1.8 * k, c.y + 0.2 * k);
  cairo_line_to(cr, c.x + 3.9 * k, c.y - 2.9 * k);
  cairo_close_path(cr);
  ellipse(cr, c.x + 2.0 * k, c.y + 1.6 * k, 0.9 * k, 0.9 * k);
}

void icon_games(cairo_t* cr, Pt c, double s) {
  double k = s / 10;
  // The body: a wide bar with two round grips, drawn as one outline.
  cairo_new_sub_path(cr);
  // The body runs clockwise, seen with y up. The holes below depend on this direction.
  cairo_move_to(cr, c.x - 2.6 * k, c.y + 2.6 * k);
  cairo_line_to(cr, c.x + 2.6 * k, c.y + 2.6 * k);
  cairo_curve_to(cr, c.x + 5.4 * k, c.y + 2.6 * k, c.x + 5.6 * k, c.y - 0.6 * k, c.x + 5.4 * k, c.y - 2.6 * k);
  cairo_curve_to(cr, c.x + 5.2 * k, c.y - 4.4 * k, c.x + 3.6 * k, c.y - 4.2 * k, c.x + 2.8 * k, c.y - 2.8 * k);
  cairo_curve_to(cr, c.x + 2.4 * k, c.y - 2.0 * k, c.x + 1.6 * k, c.y - 1.6 * k, c.x, c.y - 1.6 * k);
  cairo_curve_to(cr, c.x - 1.6 * k, c.y - 1.6 * k, c.x - 2.4 * k, c.y - 2.0 * k, c.x - 2.8 * k, c.y - 2.8 * k);
  cairo_curve_to(cr, c.x - 3.6 * k, c.y - 4.2 * k, c.x - 5.2 * k, c.y - 4.4 * k, c.x - 5.4 * k, c.y - 2.6 * k);
  cairo_curve_to(cr, c.x - 5.6 * k, c.y - 0.6 * k, c.x - 5.4 * k, c.y + 2.6 * k, c.x - 2.6 * k, c.y + 2.6 * k);
  cairo_close_path(cr);
  // Holes: the cross on the left, two buttons on the right (drawn the other
  // way round, so the non-zero rule cuts them out).
  double dx = c.x - 3.0 * k, dy = c.y + 0.3 * k, a = 0.45 * k, b = 1.35 * k;
  // Runs counter-clockwise, so inside the cross the winding sums to 0 and stays unpainted. Here a
  // is half an arm's width and b half the cross's span: arms 0.9 k wide, 2.7 k across.
  cairo_move_to(cr, dx - a, dy + b);
  cairo_line_to(cr, dx - a, dy + a);
  cairo_line_to(cr, dx - b, dy + a);
  cairo_line_to(cr, dx - b, dy - a);
  cairo_line_to(cr, dx - a, dy - a);
  cairo_line_to(cr, dx - a, dy - b);
  cairo_line_to(cr, dx + a, dy - b);
  cairo_line_to(cr, dx + a, dy - a);
  cairo_line_to(cr, dx + b, dy - a);
  cairo_line_to(cr, dx + b, dy + a);
  cairo_line_to(cr, dx + a, dy + a);
  cairo_line_to(cr, dx + a, dy + b);
  cairo_close_path(cr);
  for (Pt p : {Pt{c.x + 2.3 * k, c.y - 0.4 * k}, Pt{c.x + 3.6 * k, c.y + 0.9 * k}}) {
    cairo_new_sub_path(cr);
    // Rising angles run counter-clockwise with y up, like the cross. The negative arc would make
    // these discs part of the body.
    cairo_arc(cr, p.x, p.y, 0.72 * k, 0, 2 * M_PI);
    cairo_close_path(cr);
  }
}

Image store_button(const Sources& s, int size) {
  return render_local(size, size, [&](cairo_t* cr) {
    // The centre is lifted by 2 to make room for the shadow. At size 96 the centre is at 50 and r
    // is 43, so the shadow ends at 2.5 and the edge stroke at 94.5, both inside the picture.
    Pt c{size / 2.0, size / 2.0 + 2};
    double r = size / 2.0 - 5;
    Col base = hex("#5aa9e6");
    candy_round(cr, c.x, c.y, r, base, darker(base, 0.35));
    icon_games(cr, {c.x, c.y - 3}, r * 1.08);
    set(cr, darker(base, 0.45));
    cairo_set_line_width(cr, 3);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    // The outline comes first and the white fill covers its inner half, leaving a rim 1.5 wide
    // around the icon. Filling first would let the dark stroke thin the icon.
    cairo_stroke_preserve(cr);
    set(cr, s.c("white"));
    cairo_fill(cr);
    // "More": a gold star badge on the rim.
    Pt b{c.x + r * 0.56, c.y + r * 0.56};
    // At size 96 the star's tip is at 50 + 24.1 + 14.2 = 88.3, and half its outline brings it to
    // 90.3, still inside the picture.
    star(cr, b.x, b.y, r * 0.33, r * 0.15, 5);
    set(cr, s.c("gold_deep"));
    cairo_set_line_width(cr, 4);
    cairo_stroke_preserve(cr);
    fill_vgrad(cr, b.y + r * 0.33, lighter(s.c("gold"), 0.5), b.y - r * 0.33, s.c("gold"));
  });
}

namespace {

// A round icon button of the pack's usual size.

Image pill_button(const Sources& s, int w, int h, Col base, const std::string& text, double cap) {
  // The pill leaves 6 units below and 4 above; the shadow uses 4.5 of the lower ones.
  return render_local(w, h, [&](cairo_t* cr) {
    candy_pill(cr, 3, 6, w - 6, h - 10, base, darker(base, 0.35));
    label(s, cr, text, {w / 2.0, h / 2.0 + 2}, cap, darker(base, 0.4));
  });
}

// The title screen's backdrop: a dreamy sky over a lace-edged floor with a
// rose arch behind.
void title_background(const Sources& s, cairo_t* cr) {
  dreamy_background(cr, 768, 1024, s.c("sky_top"), s.c("sky_bottom"), 11, s.c("white"));
  // An arch of roses and leaves behind the title, faded so it stays behind.
  Rng rng(5);
  // The arch is drawn opaque into a group and faded as a whole. Fading each leaf and flower by
  // itself would let the ones beneath show through.
  cairo_push_group(cr);
  for (int i = 0; i <= 70; ++i) {
    // The half ellipse runs from (724, 560) over (384, 940) to (44, 560). The flowers use the same
    // curve in a second loop, so they lie on top of the leaves.
    double a = M_PI * i / 70;
    double x = 384 + 340 * std::cos(a), y = 560 + 380 * std::sin(a);
    leaf(cr, x + rng.uniform(-8, 8), y + rng.uniform(-8, 8), rng.uniform(16, 24), rng.uniform(0, 2 * M_PI),
         i % 2 ? hex("#8fcaa2") : hex("#a9dcb8"));
  }
  for (int i = 0; i <= 40; ++i) {
    double a = M_PI * i / 40;
    double x = 384 + 340 * std::cos(a), y = 560 + 380 * std::sin(a);
    bloom(cr, x + rng.uniform(-5, 5), y + rng.uniform(-5, 5), rng.uniform(12, 19),
          i % 3 == 0 ? s.c("lavender") : (i % 3 == 1 ? s.c("blush_pink") : s.c("white")));
  }
  cairo_pop_group_to_source(cr);
  cairo_paint_with_alpha(cr, 0.7);
  // Floor.
  cairo_rectangle(cr, 0, 0, 768, 150);
  fill_vgrad(cr, 150, lighter(s.c("blush_pink"), 0.4), 0, s.c("blush_pink"));
  for (int i = 0; i < 20; ++i) {
    // Twenty scallops at a pitch of 38.4 fill the 768 width exactly. Each is 42 wide, so
    // neighbours overlap by 3.6 and cover the floor's straight upper edge.
    ellipse(cr, 19.2 + i * 38.4, 150, 21, 14);
    set(cr, s.c("white"), 0.85);
    cairo_fill(cr);
  }
}

void title_word(const Sources& s, cairo_t* cr, double w, double h) {
  // Hearts and sparkles around a script "Bride".
  Pt c{w / 2, h / 2 - 4};
  // Hearts are painted before the word and sparkles after it, so the letters can cover a heart but
  // not a sparkle.
  heart(cr, w - 40, h - 38, 34);
  set(cr, s.c("rose"), 0.9);
  cairo_fill(cr);
  heart(cr, 34, 34, 22);
  set(cr, s.c("lavender"));
  cairo_fill(cr);
  s.letters.draw_script(cr, "Bride", c, h * 0.62, 16, s.c("rose"), 5, s.c("white"));
  sparkle(cr, 70, h - 30, 12, s.c("white"));
  sparkle(cr, w - 80, 30, 9, s.c("white"));
}

void subtitle(const Sources& s, cairo_t* cr, double w, double h) {
  rounded_rect(cr, 6, 12, w - 12, h - 22, (h - 22) / 2);
  fill_vgrad(cr, h - 10, lighter(s.c("lavender"), 0.5), 12, s.c("lavender"), true);
  set(cr, s.c("white"));
  cairo_set_line_width(cr, 4);
  cairo_stroke(cr);
  s.letters.draw_centred(cr, "MAKE UP & DRESS UP", {w / 2, h / 2 + 1}, 25, 4.6, s.c("white"), 3.4,
                         s.c("lilac_deep"), 1.5);
}

// The title screen's still picture: an oval mirror on a stand with a bouquet,
// the studio's bride looking out of it.
void mirror_picture(const Sources& s, cairo_t* cr, double w, double h) {
  double cx = w / 2;
  // Stand and foot.
  cairo_move_to(cr, cx - 16, 210);
  // The stand rises to 210, behind the frame whose lower edge is at 176, which hides the joint.
  cairo_line_to(cr, cx + 16, 210);
  cairo_line_to(cr, cx + 26, 60);
  cairo_line_to(cr, cx - 26, 60);
  cairo_close_path(cr);
  fill_vgrad(cr, 210, lighter(s.c("gold"), 0.3), 60, s.c("gold_deep"));
  ellipse(cr, cx, 52, 110, 26);
  fill_vgrad(cr, 78, lighter(s.c("gold"), 0.4), 26, s.c("gold_deep"));
  // Frame with a scalloped rim.
  double my = 380, rx = 150, ry = 200;
  for (int i = 0; i < 36; ++i) {
    double a = 2 * M_PI * i / 36;
    // In the 340 x 600 picture these beads just touch the left, right and top borders: 156 + 14 =
    // 170 and 380 + 206 + 14 = 600. A larger frame would be cut off.
    ellipse(cr, cx + (rx + 6) * std::cos(a), my + (ry + 6) * std::sin(a), 14, 14);
  }
  set(cr, s.c("gold"));
  cairo_fill(cr);
  ellipse(cr, cx, my, rx + 4, ry + 4);
  fill_vgrad(cr, my + ry, lighter(s.c("gold"), 0.5), my - ry, s.c("gold_deep"));
  // Glass.
  ellipse(cr, cx, my, rx - 12, ry - 12);
  fill_vgrad(cr, my + ry, s.c("cream"), my - ry, s.c("lavender"), true);
  cairo_save(cr);
  // Uses up the glass outline kept by the gradient fill and confines the heart, the bride and the
  // reflections to it until the matching restore.
  cairo_clip(cr);
  heart(cr, cx, my + 40, 240);
  set(cr, s.c("blush_pink"), 0.35);
  cairo_fill(cr);
  // The studio's bride looking out of the glass, from the waist up.
  {
    // Kept as a function because it runs twice: once for ink_box to measure, then on the real
    // picture.
    auto bride = [&](cairo_t* c) {
      draw_standing_figure(s, c, s.c("skin"));
      draw_wear(s, c, "dress", 0);
      draw_hair(s, c, standing_head(), 0, 0);
    };
    Box b = ink_box(bride);
    const double waist = kBody.waist_y - 20;
    // Takes the smaller of two scales, so that the part above the waist fills at most 80% of the
    // glass's height (300.8 of 376) and the whole figure at most 72% of its width (198.7 of 276).
    double k = std::min(2 * (ry - 12) * 0.8 / (b.y1 - waist), 2 * (rx - 12) * 0.72 / b.w());
    cairo_save(cr);
    // Read from the last transform up: the top centre of the figure's box goes to the origin, is
    // scaled, then lands at y 511.6. The waist ends no lower than 210.8, and what falls below the
    // glass is clipped.
    cairo_translate(cr, cx, my + (ry - 12) * 0.7);
    cairo_scale(cr, k, k);
    cairo_translate(cr, -(b.x0 + b.x1) / 2, -b.y1);
    bride(cr);
    cairo_restore(cr);
  }
  for (int i = 0; i < 3; ++i) {
    // The streaks run 220 units either way, past the glass's 188, so their ends are cut by its rim
    // and never show.
    cairo_move_to(cr, cx - 120 + i * 50, my - 220);
    cairo_line_to(cr, cx - 60 + i * 50, my - 220);
    cairo_line_to(cr, cx + 40 + i * 50, my + 220);
    cairo_line_to(cr, cx - 20 + i * 50, my + 220);
    cairo_close_path(cr);
    set(cr, {1, 1, 1, 0.28 - i * 0.07});
    cairo_fill(cr);
  }
  // Lifts the clip, without which the roses and the bow would be cut to the glass.
  cairo_restore(cr);
  // A crown of roses on top and a bow at the foot.
  Rng rng(9);
  // From the middle outwards each rose sits 6 lower and is 1 smaller. For odd negative i, i % 2 is
  // -1, which still counts as true, so the colours alternate on both sides.
  for (int i = -4; i <= 4; ++i) {
    double x = cx + i * 24, y = my + ry + 10 - std::abs(i) * 6;
    double r = 18 - std::abs(i);
    ellipse(cr, x, y, r, r);
    set(cr, i % 2 ? s.c("rose") : s.c("blush_pink"));
    cairo_fill(cr);
    // Stopping at 5 radians, short of a full turn, leaves the ring open like a curled petal.
    cairo_arc(cr, x, y, r * 0.55, 0, 5);
    set(cr, s.c("white"), 0.6);
    cairo_set_line_width(cr, 2.5);
    cairo_stroke(cr);
  }
  for (int side : {-1, 1}) {
    ellipse(cr, cx + side * 28, 150, 30, 16);
    set(cr, s.c("rose"));
    cairo_fill(cr);
  }
  ellipse(cr, cx, 150, 12, 12);
  set(cr, s.c("rose_deep"));
  cairo_fill(cr);
  for (int i = 0; i < 10; ++i)
    sparkle(cr, rng.uniform(20, w - 20), rng.uniform(100, h - 20), rng.uniform(6, 12), s.c("white"));
}

// The quit panel: a lace card asking whether to leave, room below for its
// two buttons at (110, 80) and (290, 80).
void quit_panel(const Sources& s, cairo_t* cr, double w, double h, const std::string& question) {
  lace_card(cr, 14, 14, w - 28, h - 28, 28, s.c("cream"), s.c("blush_pink"), s.c("rose"));
  title_with_hearts(s, cr, question, {w / 2, h - 62}, 34);
}

}  // namespace

// The icon callback gets the context, a centre and a size, and must leave its shape as an
// unpainted path, because the outline and fill are applied here.
Image round_icon_button(const Sources& s, int size, Col base, const std::function<void(cairo_t*, Pt, double)>& icon,
                        bool crossed) {
  return render_local(size, size, [&](cairo_t* cr) {
    Pt c{size / 2.0, size / 2.0 + 2};
    double r = size / 2.0 - 5;
    candy_round(cr, c.x, c.y, r, base, darker(base, 0.35));
    icon(cr, {c.x, c.y - 1.5}, r * 1.05);
    set(cr, darker(base, 0.45));
    cairo_set_line_width(cr, 3);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_stroke_preserve(cr);
    set(cr, s.c("white"));
    cairo_fill(cr);
    if (crossed) {
      cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
      cairo_move_to(cr, c.x - r * 0.55, c.y + r * 0.55);
      cairo_line_to(cr, c.x + r * 0.55, c.y - r * 0.55);
      set(cr, s.c("white"));
      cairo_set_line_width(cr, 9);
      // The same line is stroked 9 wide in white and then 5 wide in red, which leaves a white
      // border of 2 on each side to part the bar from the white icon.
      cairo_stroke_preserve(cr);
      set(cr, s.c("rose_deep"));
      cairo_set_line_width(cr, 5);
      cairo_stroke(cr);
    }
  });
}

// Only queues the pictures: drawing happens when a job is run with its Sources. The outer lambdas
// capture nothing, so they stay valid after this function returns.
void add_screen_jobs(Jobs& jobs) {
  jobs.push_back(picture("bg.png", [](const Sources& s) {
    return render_screen([&](cairo_t* cr) { title_background(s, cr); });
  }));
  jobs.push_back(picture("title.png", [](const Sources& s) {
    // The size is given twice, to the canvas and to the painter, which places things from the
    // edges. The two must agree.
    return render_local(400, 150, [&](cairo_t* cr) { title_word(s, cr, 400, 150); });
  }));
  jobs.push_back(picture("title_002.png", [](const Sources& s) {
    return render_local(380, 80, [&](cairo_t* cr) { subtitle(s, cr, 380, 80); });
  }));
  jobs.push_back(picture("f_001.png", [](const Sources& s) {
    return render_local(340, 600, [&](cairo_t* cr) { mirror_picture(s, cr, 340, 600); });
  }));
  jobs.push_back(picture("play.png", [](const Sources& s) {
    return pill_button(s, 220, 100, s.c("rose"), "PLAY", 40);
  }));
  jobs.push_back(picture("store.png", [](const Sources& s) { return store_button(s, 96); }));
  jobs.push_back(picture("music_def_on.png", [](const Sources& s) {
    return round_icon_button(s, 96, s.c("lilac_deep"), icon_music);
  }));
  // Differs from the music-on picture only in the crossing bar, so one can replace the other
  // without a shift.
  jobs.push_back(picture("music_def_off.png", [](const Sources& s) {
    return round_icon_button(s, 96, s.c("lilac_deep"), icon_music, true);
  }));
  jobs.push_back(picture("box2.png", [](const Sources& s) {
    return render_local(400, 230, [&](cairo_t* cr) { quit_panel(s, cr, 400, 230, "QUIT?"); });
  }));
  jobs.push_back(picture("exit_button.png", [](const Sources& s) {
    return pill_button(s, 150, 72, s.c("rose"), "EXIT", 24);
  }));
  jobs.push_back(picture("not_now_button.png", [](const Sources& s) {
    return pill_button(s, 160, 72, s.c("mint_deep"), "NOT NOW", 20);
  }));
}

}  // namespace assetgen
