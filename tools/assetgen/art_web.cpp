// The web page's icons: the home-screen and tab icons of the browser build.
// `assetgen --web` makes them alone, into a folder of their own: they are
// the page's, not the game's, and stay out of the pack.
#include "art.h"

namespace assetgen {

namespace {

// A heart on a candy disc over the title's sky. `safe` is the share of the
// side the disc may fill: a maskable icon keeps its art in the middle 80 %.
Image app_icon(const Sources& s, int size, double safe, bool rounded) {
  return render_local(size, size, [&](cairo_t* cr) {
    const double k = size / 512.0;
    if (rounded) rounded_rect(cr, 0, 0, size, size, 96 * k);
    else cairo_rectangle(cr, 0, 0, size, size);
    fill_vgrad(cr, size, s.c("sky_top"), 0, s.c("lavender"));
    const Pt c{size / 2.0, size / 2.0};
    const double r = size * safe / 2;
    candy_round(cr, c.x, c.y, r, s.c("rose"), s.c("rose_deep"));
    heart(cr, c.x, c.y - r * 0.05, r * 1.05);
    set(cr, s.c("rose_deep"));
    cairo_set_line_width(cr, 10 * k);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_stroke_preserve(cr);
    set(cr, s.c("white"));
    cairo_fill(cr);
    sparkle(cr, c.x + r * 0.62, c.y + r * 0.6, r * 0.2, s.c("white"));
    sparkle(cr, c.x - r * 0.7, c.y - r * 0.5, r * 0.13, s.c("butter"));
  });
}

}  // namespace

void add_web_jobs(Jobs& jobs) {
  // Name, side in pixels, share of the side for the disc, rounded corners.
  struct Row {
    const char* name;
    int size;
    double safe;
    bool rounded;
  };
  static const Row rows[] = {
      {"web-icon-48.png", 48, 0.82, true},  // the tab's icon, written into the page itself
      {"web-icon-192.png", 192, 0.82, true},
      {"web-icon-512.png", 512, 0.82, true},
      {"web-icon-maskable-512.png", 512, 0.62, false},
  };
  for (const Row& row : rows)
    jobs.push_back(picture(row.name, [row](const Sources& s) { return app_icon(s, row.size, row.safe, row.rounded); }));
}

}  // namespace assetgen
