#include "preview.h"

#include <cairo.h>

#include <cstdio>
#include <filesystem>
#include <iostream>
#include <map>
#include <string>
#include <vector>

namespace assetgen {

namespace {

// One picture placed at its node's design point (its centre), as the screens
// place them; `parent` is a point added to it (the quit panel's buttons are
// placed from the panel's bottom-left corner).
struct Place {
  std::string file;
  double x, y;
};

struct Screen {
  std::string name;
  std::vector<Place> nodes;
};

// The layouts, copied from the screens' tables, with one item of every
// category applied.
std::vector<Screen> screens() {
  std::vector<Screen> v;
  v.push_back({"title",
               {{"bg.png", 384, 512},
                {"title.png", 548.57, 787.69},
                {"title_002.png", 560.58, 682.67},
                {"f_001.png", 204.8, 341.33},
                {"play.png", 480, 445.22},
                {"store.png", 700, 70},
                {"music_def_on.png", 600, 70}}});
  v.push_back({"quit",
               {{"bg.png", 384, 512},
                {"title.png", 548.57, 787.69},
                {"title_002.png", 560.58, 682.67},
                {"f_001.png", 204.8, 341.33},
                {"play.png", 480, 465.45},
                {"store.png", 700, 70},
                {"music_def_off.png", 600, 70},
                {"#shade", 0, 0},
                {"box2.png", 384, 512},
                {"@box2.png:not_now_button.png", 290, 80},
                {"@box2.png:exit_button.png", 110, 80}}});
  return v;
}

struct Pictures {
  std::string dir;
  std::map<std::string, cairo_surface_t*> cache;
  cairo_surface_t* get(const std::string& name) {
    auto it = cache.find(name);
    if (it != cache.end()) return it->second;
    cairo_surface_t* s = cairo_image_surface_create_from_png((dir + "/" + name).c_str());
    if (cairo_surface_status(s) != CAIRO_STATUS_SUCCESS) {
      std::cerr << "preview: cannot read " << name << "\n";
      cairo_surface_destroy(s);
      s = nullptr;
    }
    return cache[name] = s;
  }
  ~Pictures() {
    for (auto& [k, s] : cache)
      if (s) cairo_surface_destroy(s);
  }
};

bool compose(Pictures& pics, const Screen& sc, int w, int h, const std::string& path) {
  cairo_surface_t* out = cairo_image_surface_create(CAIRO_FORMAT_RGB24, w, h);
  cairo_t* cr = cairo_create(out);
  cairo_set_source_rgb(cr, 0.2, 0.2, 0.2);
  cairo_paint(cr);
  double kx = w / 768.0, ky = h / 1024.0;
  std::map<std::string, std::pair<double, double>> corner;  // bottom-left of placed pictures
  for (auto& n : sc.nodes) {
    if (n.file == "#shade") {
      cairo_set_source_rgba(cr, 0, 0, 0, 100 / 255.0);
      cairo_paint(cr);
      continue;
    }
    std::string file = n.file;
    double x = n.x, y = n.y;
    if (file[0] == '@') {
      auto colon = file.find(':');
      auto& c = corner[file.substr(1, colon - 1)];
      x += c.first;
      y += c.second;
      file = file.substr(colon + 1);
    }
    cairo_surface_t* p = pics.get(file);
    if (!p) continue;
    double pw = cairo_image_surface_get_width(p), ph = cairo_image_surface_get_height(p);
    corner[file] = {x - pw / 2, y - ph / 2};
    cairo_save(cr);
    // Design point to screen pixel, y flipped; the picture is stretched like the game does.
    cairo_translate(cr, (x - pw / 2) * kx, (1024 - (y + ph / 2)) * ky);
    cairo_scale(cr, kx, ky);
    cairo_set_source_surface(cr, p, 0, 0);
    cairo_paint(cr);
    cairo_restore(cr);
  }
  cairo_destroy(cr);
  bool ok = cairo_surface_write_to_png(out, path.c_str()) == CAIRO_STATUS_SUCCESS;
  cairo_surface_destroy(out);
  return ok;
}

}  // namespace

bool make_previews(const std::string& pack, const std::string& out_dir) {
  std::filesystem::create_directories(out_dir);
  Pictures pics{pack, {}};
  bool ok = true;
  for (auto& sc : screens()) {
    ok &= compose(pics, sc, 768, 1024, out_dir + "/" + sc.name + "_768x1024.png");
    ok &= compose(pics, sc, 1080, 1920, out_dir + "/" + sc.name + "_1080x1920.png");
  }
  return ok;
}

}  // namespace assetgen
