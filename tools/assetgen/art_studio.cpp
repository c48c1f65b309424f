// The studio's and the selection screen's pictures: board backgrounds, side
// bars, arrows, the eraser and bench, the category buttons of the dress-up
// board, the menu bars' buttons, the home confirmation and the two model
// pictures of the selection screen.
//
// Sizes follow the layout: thumbnails are 100 x 100 in slots 120 apart; the
// side-bar arrows stand 25 units below the make-up board's lowest slot and
// 30 above the dress-up board's highest, so they are wide and flat (92 x 56
// up, 92 x 48 down) to stay clear of the thumbnails.
#include "art.h"
#include "model.h"

#include <cmath>
#include <cstdio>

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

// The final board's backgrounds: three scenes of a wedding day.
void chapel(const Sources& s, cairo_t* cr) {
  dreamy_background(cr, 768, 1024, hex("#fde6f0"), hex("#fff8f0"), 31, s.c("white"));
  // Arched window of stained light.
  cairo_move_to(cr, 234, 300);
  cairo_line_to(cr, 234, 760);
  cairo_arc_negative(cr, 384, 760, 150, M_PI, 0);
  cairo_line_to(cr, 534, 300);
  cairo_close_path(cr);
  fill_vgrad(cr, 910, hex("#fff1b8"), 300, hex("#e9dcf7"), true);
  outline(cr, s.c("gold"), 10);
  for (int i = 1; i < 4; ++i) {
    cairo_move_to(cr, 234 + i * 75, 300);
    cairo_line_to(cr, 234 + i * 75, 860);
  }
  outline(cr, alpha(s.c("gold_deep"), 0.5), 3);
  // Aisle and rose petals.
  cairo_move_to(cr, 300, 300);
  cairo_line_to(cr, 468, 300);
  cairo_line_to(cr, 640, 0);
  cairo_line_to(cr, 128, 0);
  cairo_close_path(cr);
  fill_vgrad(cr, 300, lighter(s.c("rose"), 0.5), 0, s.c("rose"));
  cairo_rectangle(cr, 0, 0, 128, 300);
  cairo_rectangle(cr, 640, 0, 128, 300);
  set(cr, hex("#f3e6ee"));
  cairo_fill(cr);
  Rng rng(4);
  for (int i = 0; i < 40; ++i) {
    ellipse(cr, rng.uniform(140, 620), rng.uniform(10, 290), 5, 3);
    set(cr, s.c("white"), 0.8);
    cairo_fill(cr);
  }
  // Flower stands on both sides.
  for (double x : {110.0, 658.0}) {
    cairo_rectangle(cr, x - 10, 200, 20, 260);
    fill_vgrad(cr, 460, s.c("gold"), 200, s.c("gold_deep"));
    for (int k = 0; k < 9; ++k) {
      ellipse(cr, x + rng.uniform(-46, 46), 480 + rng.uniform(-20, 40), 18, 18);
      set(cr, k % 3 ? s.c("blush_pink") : s.c("white"));
      cairo_fill(cr);
    }
  }
}

void garden(const Sources& s, cairo_t* cr) {
  cairo_rectangle(cr, 0, 0, 768, 1024);
  fill_vgrad(cr, 1024, hex("#cfe8fb"), 300, hex("#fde6f0"));
  // Hills and a rose arch.
  cairo_move_to(cr, 0, 360);
  cairo_curve_to(cr, 200, 460, 520, 300, 768, 420);
  cairo_line_to(cr, 768, 0);
  cairo_line_to(cr, 0, 0);
  cairo_close_path(cr);
  fill_vgrad(cr, 460, hex("#c8efd8"), 0, s.c("mint_deep"));
  cairo_new_path(cr);
  cairo_arc(cr, 384, 560, 300, 0, M_PI);
  outline(cr, hex("#6aa07a"), 16);
  Rng rng(12);
  for (int i = 0; i <= 36; ++i) {
    double a = M_PI * i / 36;
    double x = 384 + 300 * std::cos(a), y = 560 + 300 * std::sin(a);
    ellipse(cr, x + rng.uniform(-8, 8), y + rng.uniform(-8, 8), 16, 16);
    set(cr, i % 3 ? s.c("blush_pink") : s.c("white"));
    cairo_fill(cr);
  }
  for (double x : {84.0, 684.0}) {
    cairo_move_to(cr, x, 250);
    cairo_line_to(cr, x, 560);
    outline(cr, hex("#6aa07a"), 16);
  }
  for (int i = 0; i < 12; ++i) {
    double x = rng.uniform(60, 700), y = rng.uniform(720, 980);
    heart(cr, x, y, rng.uniform(12, 22));
    set(cr, {1, 1, 1, 0.6});
    cairo_fill(cr);
  }
}

void ballroom(const Sources& s, cairo_t* cr) {
  cairo_rectangle(cr, 0, 0, 768, 1024);
  fill_vgrad(cr, 1024, hex("#8e6cc9"), 0, hex("#f7a8c8"));
  // A chandelier of lights and a shining floor.
  Rng rng(22);
  for (int i = 0; i < 30; ++i) {
    double x = rng.uniform(0, 768), y = rng.uniform(300, 1024), r = rng.uniform(20, 60);
    ellipse(cr, x, y, r, r);
    fill_rgrad(cr, x, y, r, alpha(s.c("butter"), 0.35), alpha(s.c("butter"), 0));
  }
  for (int i = 0; i < 9; ++i) {
    double a = M_PI * (0.15 + 0.7 * i / 8);
    cairo_move_to(cr, 384, 1010);
    cairo_line_to(cr, 384 + 200 * std::cos(a + M_PI), 1010 - 110 * std::sin(a));
  }
  outline(cr, alpha(s.c("gold"), 0.8), 3);
  for (int i = 0; i < 9; ++i) {
    double a = M_PI * (0.15 + 0.7 * i / 8);
    Pt p{384 + 200 * std::cos(a + M_PI), 1010 - 110 * std::sin(a)};
    cairo_move_to(cr, p.x, p.y);
    cairo_line_to(cr, p.x, p.y - 40);
    outline(cr, alpha(s.c("gold"), 0.8), 1.5);
    ellipse(cr, p.x, p.y - 46, 7, 9);
    fill_rgrad(cr, p.x, p.y - 46, 10, s.c("white"), alpha(s.c("butter"), 0.5));
  }
  cairo_rectangle(cr, 0, 0, 768, 260);
  fill_vgrad(cr, 260, hex("#f3d7e6"), 0, hex("#c9b3ec"));
  for (int i = 0; i < 8; ++i) {
    cairo_move_to(cr, i * 110 - 60, 0);
    cairo_line_to(cr, 384 + (i - 3.5) * 30, 260);
  }
  outline(cr, alpha(s.c("white"), 0.4), 2);
}

void small_heart_row(cairo_t* cr, double w, double y, Col c) {
  for (int i = -2; i <= 2; ++i) {
    heart(cr, w / 2 + i * 26, y, i == 0 ? 18 : 12);
    set(cr, c);
    cairo_fill(cr);
  }
}

// An item drawn for a button or a card: hair on a head, clothes as they are.
void draw_item_for_button(const Sources& s, cairo_t* cr, const std::string& key, size_t row) {
  if (key == "hair") {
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

// A tall selection card: a portrait of the model in a gold frame with a bow.
void selection_card(const Sources& s, cairo_t* cr, int w, int h, Col tint, size_t hair_row, size_t dress_row) {
  rounded_rect(cr, 6, 4, w - 12, h - 10, 30);
  set(cr, {0.35, 0.15, 0.3, 0.15});
  cairo_fill(cr);
  rounded_rect(cr, 6, 8, w - 12, h - 14, 30);
  fill_vgrad(cr, h, lighter(s.c("gold"), 0.4), 0, s.c("gold_deep"));
  rounded_rect(cr, 18, 20, w - 36, h - 38, 22);
  fill_vgrad(cr, h, lighter(tint, 0.7), 0, tint, true);
  cairo_save(cr);
  cairo_clip(cr);
  // The standing figure, scaled into the card.
  double k = (h - 60) / 820.0;
  cairo_translate(cr, w / 2.0, 30);
  cairo_scale(cr, k, k);
  cairo_translate(cr, -392, -200);
  draw_standing_figure(s, cr, s.c("skin"));
  draw_wear(s, cr, "dress", dress_row);
  draw_hair(s, cr, standing_head(), hair_row, 380);
  cairo_restore(cr);
  small_heart_row(cr, w, h - 30, s.c("white"));
}

}  // namespace

void add_studio_jobs(Jobs& jobs) {
  // Backgrounds.
  jobs.push_back(picture("background.png", [](const Sources& s) {
    return render_screen([&](cairo_t* cr) { room(s, cr, hex("#fde6f0"), s.c("white"), hex("#e9c6d8"), 41); });
  }));
  jobs.push_back(picture("dressbg.png", [](const Sources& s) {
    return render_screen([&](cairo_t* cr) { room(s, cr, hex("#efe2fb"), s.c("white"), hex("#d9c6ec"), 42); });
  }));
  jobs.push_back(picture("bg001.png", [](const Sources& s) { return render_screen([&](cairo_t* cr) { chapel(s, cr); }); }));
  jobs.push_back(picture("bg002.png", [](const Sources& s) { return render_screen([&](cairo_t* cr) { garden(s, cr); }); }));
  jobs.push_back(picture("bg003.png", [](const Sources& s) { return render_screen([&](cairo_t* cr) { ballroom(s, cr); }); }));
  jobs.push_back(picture("bg_select.png", [](const Sources& s) {
    return render_screen([&](cairo_t* cr) {
      dreamy_background(cr, 768, 1024, s.c("sky_top"), hex("#fff8f0"), 17, s.c("white"));
      cairo_rectangle(cr, 0, 0, 768, 170);
      fill_vgrad(cr, 170, lighter(s.c("lavender"), 0.4), 0, s.c("lavender"));
      s.letters.draw_centred(cr, "CHOOSE YOUR BRIDE", {384, 920}, 34, 6, s.c("white"), 4, s.c("rose"));
    });
  }));

  // The selection screen's two models, side by side (centres 360 apart).
  jobs.push_back(picture("sel_01.png", [](const Sources& s) {
    return render_local(320, 560, [&](cairo_t* cr) { selection_card(s, cr, 320, 560, s.c("blush_pink"), 0, 0); });
  }));
  jobs.push_back(picture("sel_02.png", [](const Sources& s) {
    return render_local(320, 560, [&](cairo_t* cr) { selection_card(s, cr, 320, 560, s.c("lavender"), 1, 1); });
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
      return render_local(136, h, [&](cairo_t* cr) {
        lace_card(cr, 6, 6, 124, h - 12, 26, alpha(s.c("cream"), 0.92), s.c("blush_pink"), s.c("rose"));
      });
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
  jobs.push_back(picture("up_btn.png", [arrow_button](const Sources& s) { return arrow_button(s, 92, 56, M_PI / 2, s.c("rose")); }));
  jobs.push_back(picture("down_btn.png", [arrow_button](const Sources& s) { return arrow_button(s, 92, 48, -M_PI / 2, s.c("rose")); }));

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
                             fill_vgrad(cr, 104, s.c("white"), 0, lighter(s.c("blush_pink"), 0.3), true);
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
  jobs.push_back(picture("store_popup.png", [round_button](const Sources& s) { return round_button(s, s.c("gold_deep"), icon_bag, false); }));
  jobs.push_back(picture("button.png", [round_button](const Sources& s) { return round_button(s, s.c("rose_deep"), icon_picture, false); }));

  // The home confirmation: a panel centred at (384, 500) whose buttons stand
  // at (477, 445) and (290, 445) of the screen, that is (313, 95) and
  // (126, 95) of the 460 x 300 panel.
  jobs.push_back(picture("bg4.png", [](const Sources& s) {
    return render_local(460, 300, [&](cairo_t* cr) {
      lace_card(cr, 14, 14, 432, 272, 30, s.c("cream"), s.c("blush_pink"), s.c("rose"));
      s.letters.draw_centred(cr, "BACK HOME?", {230, 222}, 34, 6, s.c("rose"), 3.5, s.c("white"));
      heart(cr, 230 - 140, 222, 26);
      heart(cr, 230 + 140, 222, 26);
      set(cr, s.c("blush_pink"));
      cairo_fill(cr);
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
