/*
 * Composes still pictures of the program's screens from the files of a finished pack, so the art
 * can be judged in place. The layouts are data: a list of screens, each a back-to-front list of
 * pictures at points of a 768 x 1024 design space with y up. Each screen is painted twice, at the
 * design size and at 1080 x 1920, and one more sheet lines up the thumbnails. A single picture
 * cache serves the whole run. An unreadable picture is reported and left out, while a PNG that
 * cannot be written makes the result false.
 */
#include "preview.h"

#include <cairo.h>

#include <cstdio>
#include <cstdlib>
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
  // Either a plain file name, "#shade" for a dark veil over everything placed so far, or
  // "@panel:picture" for a picture whose point counts from the panel's bottom-left corner.
  std::string file;
  double x, y;
};

// Order in `nodes` is paint order, later ones on top. The name becomes part of the output file
// name, so two screens sharing one would overwrite each other.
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
  // Pads to three digits: num("eye_", 3) gives "eye_003.png".
  auto num = [](const char* prefix, int n) {
    char b[64];
    std::snprintf(b, sizeof b, "%s%03d.png", prefix, n);
    return std::string(b);
  };
  // The make-up board with item n of every make-up category applied; with
  // n = 0 the towel still covers the head.
  auto makeup = [&](int n, int page) {
    Screen sc{"makeup_" + std::to_string(n), {{"background.png", 384, 512}, {"model_makeup.png", 384, 512}}};
    if (n > 0) {
      sc.nodes.push_back({num("eye_", n), 374, 585});
      sc.nodes.push_back({num("shadow_", n), 374, 615});
      sc.nodes.push_back({num("blusher_", n), 374, 515});
      // Lashes stop at 8 where the other categories reach 10, so n = 10 shows lash_008.png.
      sc.nodes.push_back({num("lash_", n > 8 ? 8 : n), 374, 592});
      sc.nodes.push_back({num("lip_", n), 374, 415});
      sc.nodes.push_back({num("necklace_", n), 370, 155});
      sc.nodes.push_back({num("hair_", n), 405, 510});
      sc.nodes.push_back({num("earring_", n), 372, 455});
    } else {
      sc.nodes.push_back({"towel_makeup.png", 384, 700});
    }
    const char* pages[4][2] = {{"hair.png", "eye.png"},
                               {"lash_applier_001.png", "shadow.png"},
                               {"blusher_box_001.png", "lip_stick_001.png"},
                               {"earring.png", "necklace.png"}};
    // Each row holds x, y of the page's first button, then x, y of its second, in the order of
    // `pages`.
    const double pos[4][4] = {{250, 145, 530, 160}, {230, 195, 530, 185}, {230, 185, 520, 200}, {230, 175, 530, 150}};
    const char* strips[4] = {"hair_thumb_", "shadow_color_", "lip_color_", "necklace_thumb_"};
    sc.nodes.insert(sc.nodes.end(), {{"clean.png", 90, 240}, {"bench.png", 384, 130}, {"side_bar.png", 700, 570},
                                     {"menu.png", 60, 960}, {"store_popup.png", 60, 860},
                                     {pages[page][0], pos[page][0], pos[page][1]},
                                     {pages[page][1], pos[page][2], pos[page][3]},
                                     {"next.png", 714, 980}, {"back.png", 615, 980}, {"next2.png", 720, 140},
                                     {"back2.png", 55, 140}, {"up_btn.png", 715, 840}, {"down_btn.png", 715, 315}});
    // Four thumbnails going down at y = 750, 630, 510 and 390. Writing 120.0 keeps the value a
    // double; an int computed from k would be a narrowing error inside the braces.
    for (int k = 0; k < 4; ++k) sc.nodes.push_back({num(strips[page], k + 1), 715, 750 - 120.0 * k});
    return sc;
  };
  v.push_back(makeup(0, 0));
  v.push_back(makeup(3, 1));
  v.push_back(makeup(7, 2));
  v.push_back(makeup(10, 3));
  // The standing figure with item n of every category.
  auto standing = [&](Screen& sc, int n) {
    sc.nodes.push_back({"model_standing_001.png", 384, 520});
    sc.nodes.push_back({num("blusher_", n), 395, 875});
    sc.nodes.push_back({num("eye_", n), 395, 894});
    sc.nodes.push_back({num("shadow_", n), 395, 903});
    sc.nodes.push_back({num("lash_", n > 8 ? 8 : n), 395, 895});
    sc.nodes.push_back({num("lip_", n), 395, 847});
    sc.nodes.push_back({num("gloves_", n), 378, 653});
    sc.nodes.push_back({num("dress_", n), 400, 600});
    sc.nodes.push_back({num("necklace_", n), 395, 780});
    sc.nodes.push_back({num("bag_", n), 357, 539});
    sc.nodes.push_back({num("hair_big_", n), 402, 875});
    sc.nodes.push_back({num("earring_", n), 395, 860});
    sc.nodes.push_back({num("muffler_", n), 398, 695});
    sc.nodes.push_back({num("shoes_", n), 332, 220});
  };
  for (int n : {1, 4, 6, 9}) {
    Screen sc{"dressup_" + std::to_string(n), {{"dressbg.png", 384, 512}}};
    standing(sc, n);
    sc.nodes.insert(sc.nodes.end(), {{"side_bar1.png", 700, 490}, {"up_btn.png", 715, 760}, {"down_btn.png", 715, 225}});
    for (int k = 0; k < 6; ++k) sc.nodes.push_back({num("button_", k + 1), 60, 800 - 120.0 * k});
    const char* strips[] = {"dress_thumb_", "shoes_thumb_", "bag_thumb_", "gloves_thumb_"};
    // Varies category and items with n: n = 4 takes strips[0] and starts at 1 + (4 % 3) * 3 = 4,
    // showing dresses 4 to 7. The highest possible start is 7, so the strip never passes item 10.
    for (int k = 0; k < 4; ++k) sc.nodes.push_back({num(strips[n % 4], k + 1 + (n % 3) * 3), 715, 680 - 120.0 * k});
    sc.nodes.insert(sc.nodes.end(), {{"menu.png", 60, 960}, {"next.png", 714, 980}, {"back.png", 615, 980}});
    v.push_back(sc);
  }
  for (int n : {2, 5, 8, 10}) {
    const char* bgs[] = {"bg001.png", "bg002.png", "bg003.png", "bg_select.png"};
    Screen sc{"final_" + std::to_string(n), {{bgs[n % 4], 384, 512}, {"button.png", 60, 760}}};
    standing(sc, n);
    sc.nodes.insert(sc.nodes.end(), {{"menu.png", 60, 960}, {"music_on.png", 160, 960}, {"home.png", 260, 960},
                                     {"store_popup.png", 60, 860}, {"next.png", 714, 980}, {"back.png", 615, 980}});
    v.push_back(sc);
  }
  v.push_back({"confirm",
               {{"dressbg.png", 384, 512}, {"bg4.png", 384, 500}, {"yes_button.png", 477, 445}, {"no_button.png", 290, 445}}});
  v.push_back({"select", {{"bg_select.png", 384, 512}, {"sel_01.png", 196.92, 538.95}, {"sel_02.png", 556.52, 538.95}}});
  return v;
}

// Owns every surface it loads and frees them when it goes, so pass it by reference: a copy would
// free the same surfaces again.
struct Pictures {
  std::string dir;
  std::map<std::string, cairo_surface_t*> cache;
  // The result stays owned by the cache and is null when the file cannot be read.
  cairo_surface_t* get(const std::string& name) {
    auto it = cache.find(name);
    if (it != cache.end()) return it->second;
    cairo_surface_t* s = cairo_image_surface_create_from_png((dir + "/" + name).c_str());
    // Cairo hands back an error surface rather than null, so the status has to be asked, and that
    // surface still needs destroying.
    if (cairo_surface_status(s) != CAIRO_STATUS_SUCCESS) {
      std::cerr << "preview: cannot read " << name << "\n";
      cairo_surface_destroy(s);
      s = nullptr;
    }
    // Failures are cached as null too, so a missing picture is reported once however many screens
    // use it.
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
  // Kept in design units, before scaling and flipping, so that child offsets can simply be added.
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
      // "@box2.png:exit_button.png" looks up "box2.png", which must come earlier in the list. Were
      // that panel 400 x 300 at (384, 512), its corner would be (184, 362) and the button at (110,
      // 80) would land on (294, 442).
      auto& c = corner[file.substr(1, colon - 1)];
      x += c.first;
      y += c.second;
      file = file.substr(colon + 1);
    }
    cairo_surface_t* p = pics.get(file);
    if (!p) continue;
    // Pixel size is taken as design size, which holds for a pack made at scale 1.
    double pw = cairo_image_surface_get_width(p), ph = cairo_image_surface_get_height(p);
    corner[file] = {x - pw / 2, y - ph / 2};
    cairo_save(cr);
    // Design point to screen pixel, y flipped; the picture is stretched like the game does.
    cairo_translate(cr, (x - pw / 2) * kx, (1024 - (y + ph / 2)) * ky);
    // Scaling follows the translation, so the offset above is in output pixels. At 1080 x 1920 the
    // factors are 1.40625 and 1.875, and design point (384, 512) lands on (540, 960).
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

// Every thumbnail of the side bars in one sheet, a row per category, and the
// buttons of the boards in a last row: to compare the items of a family.
bool thumbnail_sheet(Pictures& pics, const std::string& path) {
  const char* rows[][2] = {{"hair_thumb_%03d.png", "10"},    {"lence_%03d.png", "10"},
                           {"shadow_color_%03d.png", "10"},  {"eyeborder_small_%d.png", "8"},
                           {"blush_small_%d.png", "10"},     {"lip_color_%03d.png", "10"},
                           {"earring_thumb_%03d.png", "10"}, {"necklace_thumb_%03d.png", "10"},
                           {"dress_thumb_%03d.png", "10"},   {"gloves_thumb_%03d.png", "10"},
                           {"muffler_thumb_%03d.png", "10"}, {"bag_thumb_%03d.png", "10"},
                           {"shoes_thumb_%03d.png", "10"},   {"button_%03d.png", "6"}};
  // Eleven columns leave room for ten items plus the leading "none.png" some rows get.
  const int cell = 140, nrows = int(sizeof rows / sizeof rows[0]);
  cairo_surface_t* out = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 11 * cell, nrows * cell);
  cairo_t* cr = cairo_create(out);
  cairo_set_source_rgb(cr, 0.55, 0.5, 0.55);
  cairo_paint(cr);
  for (int r = 0; r < nrows; ++r) {
    std::vector<std::string> names;
    // The row numbers refer to the order of `rows`: earrings, necklaces, gloves, mufflers and bags
    // start with "none.png", while hair, dresses and shoes do not. Reordering the table means
    // changing these numbers.
    if (std::string(rows[r][0]).find("_thumb_") != std::string::npos && r >= 6 && r != 8 && r != 12) names.push_back("none.png");
    for (int n = 1; n <= std::atoi(rows[r][1]); ++n) {
      char b[64];
      std::snprintf(b, sizeof b, rows[r][0], n);
      names.push_back(b);
    }
    for (size_t c = 0; c < names.size(); ++c) {
      cairo_surface_t* p = pics.get(names[c]);
      if (!p) continue;
      double pw = cairo_image_surface_get_width(p), ph = cairo_image_surface_get_height(p);
      // Centres the picture in its cell without scaling: one 100 wide in column 2 starts at 280 +
      // 20 = 300. Anything larger than 140 spills into its neighbours.
      cairo_set_source_surface(cr, p, c * cell + (cell - pw) / 2, r * cell + (cell - ph) / 2);
      cairo_paint(cr);
    }
  }
  cairo_destroy(cr);
  bool ok = cairo_surface_write_to_png(out, path.c_str()) == CAIRO_STATUS_SUCCESS;
  cairo_surface_destroy(out);
  return ok;
}

}  // namespace

// True only if every sheet was written. Creating the folder throws on failure instead of returning
// false.
bool make_previews(const std::string& pack, const std::string& out_dir) {
  std::filesystem::create_directories(out_dir);
  Pictures pics{pack, {}};
  bool ok = true;
  for (auto& sc : screens()) {
    // `&=` still runs the call on its right after an earlier failure, so one unwritable file does
    // not stop the rest.
    ok &= compose(pics, sc, 768, 1024, out_dir + "/" + sc.name + "_768x1024.png");
    ok &= compose(pics, sc, 1080, 1920, out_dir + "/" + sc.name + "_1080x1920.png");
  }
  ok &= thumbnail_sheet(pics, out_dir + "/thumbnails.png");
  return ok;
}

}  // namespace assetgen
