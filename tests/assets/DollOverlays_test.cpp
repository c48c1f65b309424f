// The doll's overlays against each other and against her features, read from
// the built pack as the boards place them: each picture centred on its
// layer's design point (y up), one pixel a design unit.
#include <gtest/gtest.h>

#include "PackPicture.h"

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

struct Placed {
  int w = 0, h = 0;
  double left = 0, top = 0;  // design coordinates of the picture's top-left corner
  std::vector<unsigned char> rgba;
  // The opacity of the pixel over design point (x, y); 0 outside the picture.
  int alpha_at(double x, double y) const {
    int px = int(std::floor(x - left)), py = int(std::floor(top - y));
    if (px < 0 || py < 0 || px >= w || py >= h) return 0;
    return rgba[(size_t(py) * size_t(w) + size_t(px)) * 4 + 3];
  }
};

Placed place(const std::string& name, double x, double y) {
  PackPicture picture = decodePackPicture(fs::path(ASSET_PACK_DIR) / name);
  Placed p;
  p.w = picture.w;
  p.h = picture.h;
  p.rgba = std::move(picture.rgba);
  p.left = x - p.w / 2.0;
  p.top = y + p.h / 2.0;
  return p;
}

// The design points of the opaque pixels' box (y up).
struct Ink {
  double x0 = 1e9, y0 = 1e9, x1 = -1e9, y1 = -1e9;
};
Ink ink(const Placed& p, const std::function<bool(double x)>& column = {}) {
  Ink b;
  for (int py = 0; py < p.h; ++py)
    for (int px = 0; px < p.w; ++px) {
      if (p.rgba[(size_t(py) * size_t(p.w) + size_t(px)) * 4 + 3] < 16) continue;
      double x = p.left + px + 0.5, y = p.top - py - 0.5;
      if (column && !column(x)) continue;
      b.x0 = std::min(b.x0, x), b.x1 = std::max(b.x1, x), b.y0 = std::min(b.y0, y), b.y1 = std::max(b.y1, y);
    }
  return b;
}

std::string numbered(const char* prefix, int n) {
  char b[64];
  std::snprintf(b, sizeof b, "%s%03d.png", prefix, n);
  return b;
}

}  // namespace

TEST(DollOverlays, EveryHairstyleOfTheStandingDollStaysClearOfTheTopEdge) {
  for (int n = 1; n <= 10; ++n) {
    Placed hair = place(numbered("hair_big_", n), 402, 875);
    ASSERT_GT(hair.w, 0) << n;
    EXPECT_LE(ink(hair).y1, 1024 - 10) << numbered("hair_big_", n);
  }
}

TEST(DollOverlays, NoHairstyleCoversTheBagInHerHand) {
  // The hair's layer lies over the bag's.
  for (int b = 1; b <= 10; ++b) {
    Placed bag = place(numbered("bag_", b), 357, 539);
    Ink box = ink(bag);
    ASSERT_LT(box.x0, box.x1) << b;
    for (int n = 1; n <= 10; ++n) {
      Placed hair = place(numbered("hair_big_", n), 402, 875);
      int covered = 0;
      for (double y = box.y0; y <= box.y1; y += 1)
        for (double x = box.x0; x <= box.x1; x += 1) covered += bag.alpha_at(x, y) > 0 && hair.alpha_at(x, y) > 0;
      EXPECT_EQ(covered, 0) << numbered("hair_big_", n) << " over " << numbered("bag_", b);
    }
  }
}

TEST(DollOverlays, EveryShoeEndsBelowTheHemOfEveryDressOverTheFeet) {
  // The shoes' layer lies over the dresses': a shoe rising above a long hem
  // would show over the skirt.
  auto feet = [](double x) { return x > 345 && x < 445; };
  double highest_shoe = -1e9;
  for (int n = 1; n <= 10; ++n) highest_shoe = std::max(highest_shoe, ink(place(numbered("shoes_", n), 332, 220)).y1);
  for (int n = 1; n <= 10; ++n) {
    Ink dress = ink(place(numbered("dress_", n), 400, 600), feet);
    EXPECT_LT(highest_shoe, dress.y0) << numbered("dress_", n);
  }
}

TEST(FaceOverlays, LashesNeverCrossTheIrisOfEitherHead) {
  // The lenses' centres on each board (the lens layer's point and the lens
  // drawing's offset) and their radius; the doll's lash line may rest on the
  // top of her iris, but nothing crosses its lower half.
  struct Head {
    const char* board;
    double lash_x, lash_y, eye_x, eye_y, below;  // `below`: test from this height down
  };
  const Head heads[] = {{"close-up", 374, 592, 374, 529, 1e9}, {"doll", 395, 895, 395, 838, 0}};
  const double eye_dx = 68, iris_r = 19.5 - 1.5;
  for (const Head& h : heads)
    for (int n = 1; n <= 8; ++n) {
      Placed lash = place(numbered("lash_", n), h.lash_x, h.lash_y);
      int crossing = 0;
      for (int side : {-1, 1})
        for (double dy = -iris_r; dy <= iris_r; dy += 0.5)
          for (double dx = -iris_r; dx <= iris_r; dx += 0.5)
            if (dx * dx + dy * dy <= iris_r * iris_r && dy <= h.below)
              crossing += lash.alpha_at(h.eye_x + side * eye_dx + dx, h.eye_y + dy) > 24;
      EXPECT_EQ(crossing, 0) << numbered("lash_", n) << " on the " << h.board;
    }
}
