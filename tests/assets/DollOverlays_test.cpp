// The doll's overlays against each other and against her features, read from
// the built pack as the boards place them: each picture centred on its
// layer's design point (y up), one pixel a design unit.
#include <gtest/gtest.h>

#include "PackPicture.h"

#include <algorithm>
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
  int scale = 1;             // pixels per design unit: 2 in the double pack
  double left = 0, top = 0;  // design coordinates of the picture's top-left corner
  std::vector<unsigned char> rgba;
  // The pixel over design point (x, y); nullptr outside the picture.
  const unsigned char* at(double x, double y) const {
    int px = int(std::floor((x - left) * scale)), py = int(std::floor((top - y) * scale));
    if (px < 0 || py < 0 || px >= w || py >= h) return nullptr;
    return &rgba[(size_t(py) * size_t(w) + size_t(px)) * 4];
  }
  // The opacity of the pixel over design point (x, y); 0 outside the picture.
  int alpha_at(double x, double y) const {
    const unsigned char* p = at(x, y);
    return p ? p[3] : 0;
  }
};

// A picture of the pack (scale 1) or of the double pack (scale 2), centred on
// the design point (x, y) as its layer places it.
Placed place(const std::string& name, double x, double y, int scale = 1) {
  PackPicture picture = decodePackPicture(fs::path(scale == 2 ? ASSET_PACK_2X_DIR : ASSET_PACK_DIR) / name);
  Placed p;
  p.w = picture.w;
  p.h = picture.h;
  p.scale = scale;
  p.rgba = std::move(picture.rgba);
  p.left = x - p.w / (2.0 * scale);
  p.top = y + p.h / (2.0 * scale);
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

namespace {

// A design box (y up).
struct Box {
  double x0, y0, x1, y1;
};

// Where each head's features lie (design units): the eyes' centres, the
// brows, the cheeks, the mouth, the ear lobes, and the neck's half width and
// the band from the chest to under the chin where a necklace lies, as the
// model pictures draw them.
struct Face {
  const char* board;
  double cx, eye, brow, cheek, lip, lobe_cx, lobe, neck_hw, chest, under_chin;
};
const Face kCloseup{"close-up", 374, 529, 609, 452, 353, 373, 401, 40, 20, 125};
const Face kDoll{"doll", 395, 838, 886, 812, 785, 396, 806, 31, 668, 752};

// Every make-up family, its layer's point on each board and the box its ink
// must keep to on a face: on its feature, clear of the others.
struct FeatureRow {
  const char* prefix;
  int count;
  double closeup_x, closeup_y, doll_x, doll_y;
  Box (*box)(const Face&);
};
const FeatureRow kFeatures[] = {
    // Lashes: round both eyes, below the brows.
    {"lash_", 8, 374, 592, 395, 895, [](const Face& f) { return Box{f.cx - 125, f.eye - 28, f.cx + 125, f.brow - 2}; }},
    // Eye shadow: between the top of the eye and just over the brows.
    {"shadow_", 10, 374, 615, 395, 903, [](const Face& f) { return Box{f.cx - 125, f.eye - 4, f.cx + 125, f.brow + 10}; }},
    // Blusher: on the cheeks, under the eyes' middle (the doll's round
    // cheeks touch her lower lids).
    {"blusher_", 10, 374, 515, 395, 875,
     [](const Face& f) { return Box{f.cx - 138, f.cheek - 36, f.cx + 138, std::min(f.cheek + 36, f.eye)}; }},
    // Lipstick: on the mouth.
    {"lip_", 10, 374, 415, 395, 847, [](const Face& f) { return Box{f.cx - 30, f.lip - 15, f.cx + 30, f.lip + 15}; }},
    // Earrings: hanging from the lobes (a flower stud covers the lobe).
    {"earring_", 10, 372, 455, 395, 860,
     [](const Face& f) { return Box{f.lobe_cx - 139 - 32, f.lobe - 78, f.lobe_cx + 139 + 32, f.lobe + 14}; }},
    // Necklaces: at the neck's base, under the chin.
    {"necklace_", 10, 370, 155, 395, 780,
     [](const Face& f) { return Box{f.cx - 50, f.chest, f.cx + 50, f.under_chin}; }},
};

}  // namespace

TEST(FaceOverlays, EveryMakeUpItemLandsOnItsFeatureOnBothHeads) {
  for (const FeatureRow& row : kFeatures)
    for (const Face* face : {&kCloseup, &kDoll})
      for (int n = 1; n <= row.count; ++n) {
        bool closeup = face == &kCloseup;
        Placed item = place(numbered(row.prefix, n), closeup ? row.closeup_x : row.doll_x, closeup ? row.closeup_y : row.doll_y);
        ASSERT_GT(item.w, 0) << numbered(row.prefix, n);
        Ink b = ink(item);
        Box want = row.box(*face);
        EXPECT_GE(b.x0, want.x0) << numbered(row.prefix, n) << " on the " << face->board;
        EXPECT_LE(b.x1, want.x1) << numbered(row.prefix, n) << " on the " << face->board;
        EXPECT_GE(b.y0, want.y0) << numbered(row.prefix, n) << " on the " << face->board;
        EXPECT_LE(b.y1, want.y1) << numbered(row.prefix, n) << " on the " << face->board;
      }
}

TEST(FaceOverlays, TheLashLayersAreBuiltWithHerOwnLashesOnEachHead) {
  // Her natural lashes live in the lash layers' built pictures, which a
  // chosen lash replaces; each lies on its own head's lids.
  struct Built {
    const char* name;
    double x, y;
    const Face* face;
  };
  for (const Built& b : {Built{"lash_hidden.png", 374, 592, &kCloseup}, Built{"lash_hidden_2.png", 395, 895, &kDoll}}) {
    Placed lash = place(b.name, b.x, b.y);
    ASSERT_GT(lash.w, 0) << b.name;
    Ink box = ink(lash);
    EXPECT_LT(box.x0, box.x1) << b.name << " is empty";
    EXPECT_GE(box.y0, b.face->eye) << b.name;
    EXPECT_LE(box.y1, b.face->eye + 45) << b.name;
    EXPECT_GE(box.x0, b.face->cx - 125) << b.name;
    EXPECT_LE(box.x1, b.face->cx + 125) << b.name;
  }
}

namespace {

// Each head's model picture and lash layer, with the built lash picture that
// starts the layer (her own lashes), as the boards place them.
struct LashHead {
  const char* board;
  const char* model;
  double model_x, model_y;
  const char* built;
  double lash_x, lash_y;
};
const LashHead kLashHeads[] = {{"close-up", "model_makeup.png", 384, 512, "lash_hidden.png", 374, 592},
                               {"doll", "model_standing_001.png", 384, 520, "lash_hidden_2.png", 395, 895}};

// Calls f at the centre of every pixel of `p` (design coordinates).
template <typename F>
void each_pixel(const Placed& p, F f) {
  for (int py = 0; py < p.h; ++py)
    for (int px = 0; px < p.w; ++px)
      f(p.left + (px + 0.5) / p.scale, p.top - (py + 0.5) / p.scale, &p.rgba[(size_t(py) * size_t(p.w) + size_t(px)) * 4]);
}

}  // namespace

TEST(FaceOverlays, WipingTheLashLayerLeavesHerOwnLashesOnBothHeads) {
  // The eraser fades the lash layer; her own lashes are in the model
  // pictures too, so every pixel the built lash picture inks is already
  // dark there, in both packs.
  for (int scale : {1, 2})
    for (const LashHead& h : kLashHeads) {
      Placed model = place(h.model, h.model_x, h.model_y, scale);
      Placed built = place(h.built, h.lash_x, h.lash_y, scale);
      ASSERT_GT(model.w, 0) << h.model;
      ASSERT_GT(built.w, 0) << h.built;
      int inked = 0, bare = 0;
      each_pixel(built, [&](double x, double y, const unsigned char* px) {
        if (px[3] < 160) return;
        ++inked;
        const unsigned char* m = model.at(x, y);
        bare += !m || m[3] < 200 || (m[0] + m[1] + m[2]) / 3 > 120;
      });
      EXPECT_GT(inked, 40 * scale * scale) << h.built << " at scale " << scale;
      EXPECT_EQ(bare, 0) << h.board << " at scale " << scale << ": lashes that the eraser takes away";
    }
}

TEST(FaceOverlays, EveryLashItemCoversHerOwnLashesOnBothHeads) {
  // A chosen pair replaces her lashes: nothing of them shows through it (no
  // dark strands among coloured lashes, no tangled corners), in both packs.
  for (int scale : {1, 2})
    for (const LashHead& h : kLashHeads) {
      Placed built = place(h.built, h.lash_x, h.lash_y, scale);
      ASSERT_GT(built.w, 0) << h.built;
      for (int n = 1; n <= 8; ++n) {
        Placed lash = place(numbered("lash_", n), h.lash_x, h.lash_y, scale);
        ASSERT_GT(lash.w, 0) << numbered("lash_", n);
        int showing = 0;
        each_pixel(built, [&](double x, double y, const unsigned char* px) {
          showing += px[3] >= 64 && lash.alpha_at(x, y) < 200;
        });
        EXPECT_EQ(showing, 0) << numbered("lash_", n) << " on the " << h.board << " at scale " << scale;
      }
    }
}

TEST(DollOverlays, NoBackgroundShowsBetweenALongHairstyleAndTheBody) {
  // The model and a long hairstyle together cover every pixel between the
  // locks and the neck, from the chin to the shoulders; and no slit of
  // background runs between the hair and an arm.
  struct Head {
    const char* board;
    const char* model;
    double model_x, model_y;
    const char* hair;
    double hair_x, hair_y;
    Box under_chin;  // between the locks, from the shoulders to the chin
  };
  const Head heads[] = {{"close-up", "model_makeup.png", 384, 512, "hair_", 405, 510, {374 - 64, 228, 374 + 64, 284}},
                        {"doll", "model_standing_001.png", 384, 520, "hair_big_", 402, 875, {395 - 55, 712, 395 + 55, 752}}};
  for (const Head& h : heads) {
    Placed model = place(h.model, h.model_x, h.model_y);
    ASSERT_GT(model.w, 0) << h.model;
    for (int n : {1, 2, 6, 7, 8}) {  // the styles that fall past the shoulders
      Placed hair = place(numbered(h.hair, n), h.hair_x, h.hair_y);
      ASSERT_GT(hair.w, 0) << numbered(h.hair, n);
      auto covered = [&](double x, double y) {  // the two laid one over the other, as drawn
        double a = model.alpha_at(x, y) / 255.0, b = hair.alpha_at(x, y) / 255.0;
        return a + b * (1 - a) >= 0.5;
      };
      int open = 0;
      for (double y = h.under_chin.y0 + 0.5; y < h.under_chin.y1; y += 1)
        for (double x = h.under_chin.x0 + 0.5; x < h.under_chin.x1; x += 1) open += !covered(x, y);
      EXPECT_EQ(open, 0) << numbered(h.hair, n) << " on the " << h.board << ": background under the chin";
      // Slits: a run of at most 8 uncovered pixels along a row with hair at
      // one end and her body at the other, from the waist (below it every
      // dress covers her) to the shoulders.
      int slits = 0;
      for (double y = 575.5; y < 700 && std::string(h.board) == "doll"; y += 1) {
        double run = -1;
        for (double x = 230.5; x < 560; x += 1) {
          if (!covered(x, y)) {
            if (run < 0) run = x;
            continue;
          }
          auto body = [&](double px) { return model.alpha_at(px, y) >= 200 && hair.alpha_at(px, y) < 128; };
          auto locks = [&](double px) { return hair.alpha_at(px, y) >= 200; };
          if (run >= 0 && x - run <= 8 && ((locks(run - 1) && body(x)) || (body(run - 1) && locks(x)))) {
            if (slits < 3) ADD_FAILURE() << "slit at " << run << ", " << y << " to " << x;
            ++slits;
          }
          run = -1;
        }
      }
      EXPECT_EQ(slits, 0) << numbered(h.hair, n) << " on the " << h.board << ": background round the arms";
    }
  }
}

TEST(DollOverlays, EveryShoeShowsWholeBelowTheHemOfEveryDress) {
  // The shoes' layer lies over the dresses'; a shoe shows under a hem when
  // all its pixels lie below the dress's lowest ink over the feet.
  auto feet = [](double x) { return x > 345 && x < 445; };
  for (int d = 1; d <= 10; ++d) {
    Ink hem = ink(place(numbered("dress_", d), 400, 600), feet);
    for (int n = 1; n <= 10; ++n) {
      Placed shoe = place(numbered("shoes_", n), 332, 220);
      int seen = 0, hidden = 0;
      for (int py = 0; py < shoe.h; ++py)
        for (int px = 0; px < shoe.w; ++px) {
          if (shoe.rgba[(size_t(py) * size_t(shoe.w) + size_t(px)) * 4 + 3] < 128) continue;
          double y = shoe.top - py - 0.5;
          (y < hem.y0 ? seen : hidden) += 1;
        }
      EXPECT_GT(seen, 300) << numbered("shoes_", n) << " under " << numbered("dress_", d);
      EXPECT_EQ(hidden, 0) << numbered("shoes_", n) << " under " << numbered("dress_", d);
    }
  }
}

TEST(WearThumbnails, EveryShoeThumbnailShowsThePairSheWearsSeenFromTheFront) {
  // She wears a mirrored pair seen from the front; its thumbnail shows that
  // pair: mirror-symmetric about the card's middle, with the worn picture's
  // main colour on both sides (a lone shoe from the side fails both).
  for (int n = 1; n <= 10; ++n) {
    PackPicture worn = decodePackPicture(fs::path(ASSET_PACK_DIR) / numbered("shoes_", n));
    PackPicture thumb = decodePackPicture(fs::path(ASSET_PACK_DIR) / numbered("shoes_thumb_", n));
    ASSERT_GT(worn.w, 0) << numbered("shoes_", n);
    ASSERT_GT(thumb.w, 0) << numbered("shoes_thumb_", n);
    auto px = [](const PackPicture& p, int x, int y) { return &p.rgba[(size_t(y) * size_t(p.w) + size_t(x)) * 4]; };
    // The worn pair's commonest colour among its opaque pixels (8 levels a channel).
    std::vector<int> votes(512);
    for (int y = 0; y < worn.h; ++y)
      for (int x = 0; x < worn.w; ++x)
        if (const unsigned char* p = px(worn, x, y); p[3] == 255) ++votes[size_t((p[0] >> 5) * 64 + (p[1] >> 5) * 8 + (p[2] >> 5))];
    const int main = int(std::max_element(votes.begin(), votes.end()) - votes.begin());
    auto is_main = [&](const unsigned char* p) {
      return p[3] > 200 && (p[0] >> 5) * 64 + (p[1] >> 5) * 8 + (p[2] >> 5) == main;
    };
    int unlike = 0, pairs = 0, left = 0, right = 0;
    for (int y = 0; y < thumb.h; ++y)
      for (int x = 0; x < thumb.w / 2; ++x) {
        const unsigned char *a = px(thumb, x, y), *b = px(thumb, thumb.w - 1 - x, y);
        int d = 0;
        for (int c = 0; c < 4; ++c) d = std::max(d, std::abs(int(a[c]) - int(b[c])));
        unlike += d > 48;
        ++pairs;
        left += is_main(a);
        right += is_main(b);
      }
    EXPECT_LT(unlike, pairs / 40) << numbered("shoes_thumb_", n) << " is not a mirrored pair";
    EXPECT_GT(left, 12) << numbered("shoes_thumb_", n) << ": no left shoe of the worn colour";
    EXPECT_GT(right, 12) << numbered("shoes_thumb_", n) << ": no right shoe of the worn colour";
  }
}
