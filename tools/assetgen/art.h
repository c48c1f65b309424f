// Pieces of art that several pictures share: buttons, panels, backgrounds.
#pragma once

#include "gfx.h"
#include "pack.h"

#include <functional>
#include <string>

namespace assetgen {

// A glossy candy button filling the rectangle (x, y, w, h) with a label or
// nothing; `base` is its main colour.
void candy_pill(cairo_t* cr, double x, double y, double w, double h, Col base, Col edge);
void candy_round(cairo_t* cr, double cx, double cy, double r, Col base, Col edge);
// The label of a button: white lettering with a coloured outline.
void label(const Sources& s, cairo_t* cr, const std::string& text, Pt c, double cap, Col edge);
// A panel's title in rose lettering with a heart on each side, clear of it.
void title_with_hearts(const Sources& s, cairo_t* cr, const std::string& text, Pt c, double cap);
// A card with a scalloped lace border, for panels and side bars.
void lace_card(cairo_t* cr, double x, double y, double w, double h, double r, Col fill, Col lace, Col edge);
// Soft round lights and little hearts over a vertical gradient.
void dreamy_background(cairo_t* cr, double w, double h, Col top, Col bottom, uint32_t seed, Col bokeh);
void sparkle(cairo_t* cr, double cx, double cy, double r, Col c);
// A rose of five petals round a darker heart, of radius r.
void bloom(cairo_t* cr, double x, double y, double r, Col c);
// A pointed leaf from (x, y), `len` long, turned by `angle` radians.
void leaf(cairo_t* cr, double x, double y, double len, double angle, Col c);
// Arrows: a fat rounded arrow pointing at `angle` radians (0 = right).
void fat_arrow(cairo_t* cr, double cx, double cy, double len, double thick, double angle);

// A round candy button of `size` pixels with a white icon outlined in a
// darker `base`, crossed out when asked (the switches' off pictures).
Image round_icon_button(const Sources& s, int size, Col base, const std::function<void(cairo_t*, Pt, double)>& icon,
                        bool crossed = false);

// Icons drawn as filled paths in a box of `size` centred at c.
void icon_music(cairo_t* cr, Pt c, double size);
void icon_home(cairo_t* cr, Pt c, double size);
void icon_bag(cairo_t* cr, Pt c, double size);
void icon_menu(cairo_t* cr, Pt c, double size);
void icon_picture(cairo_t* cr, Pt c, double size);
// A game pad (holes for its cross and buttons), for the store buttons: they
// open our other games, so they must not look like the bags category.
void icon_games(cairo_t* cr, Pt c, double size);
// The store buttons: a sky-blue game pad with a gold "more" star.
Image store_button(const Sources& s, int size);

}  // namespace assetgen
