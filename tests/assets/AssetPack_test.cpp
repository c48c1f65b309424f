// The generated asset pack: the check tool's verdicts, the generator's
// determinism, the double-resolution pack's sizes and drawing, the layout rules that pixel sizes must keep (hit areas that do
// not overlap, panels that hold their buttons, thumbnails that fit the
// slots), the finish burst's finite life and the sounds' clean ends.
#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_mixer.h>
#include <spng.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <tuple>
#include <algorithm>
#include <sys/wait.h>
#include <unistd.h>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "PackPicture.h"
#include "core/ParticleDescription.h"

namespace fs = std::filesystem;

namespace {

const fs::path kPack = ASSET_PACK_DIR;
const fs::path kPack2x = ASSET_PACK_2X_DIR;

std::string readAll(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

using Picture = PackPicture;

Picture load(const std::string& name, const fs::path& pack = kPack) { return decodePackPicture(pack / name); }

// Runs a command, returning its exit status and what it printed.
int run(const std::string& cmd, std::string* out) {
  fs::path log = fs::temp_directory_path() / ("asset-test-" + std::to_string(::getpid()) + ".log");
  int rc = std::system((cmd + " > " + log.string() + " 2>&1").c_str());
  *out = readAll(log);
  fs::remove(log);
  return WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
}

fs::path freshDir(const std::string& name) {
  fs::path d = fs::temp_directory_path() / ("asset-test-" + name + "-" + std::to_string(::getpid()));
  fs::remove_all(d);
  fs::create_directories(d);
  return d;
}

// A picture placed with its centre at a design point, as the screens do.
struct Rect {
  double x0, y0, x1, y1;
  bool overlaps(const Rect& o) const { return x0 < o.x1 && o.x0 < x1 && y0 < o.y1 && o.y0 < y1; }
  bool inside(const Rect& o) const { return x0 >= o.x0 && x1 <= o.x1 && y0 >= o.y0 && y1 <= o.y1; }
};
Rect placed(const std::string& name, double x, double y) {
  Picture p = load(name);
  return {x - p.w / 2.0, y - p.h / 2.0, x + p.w / 2.0, y + p.h / 2.0};
}

}  // namespace

TEST(AssetCheck, ReportsNothingMissingInTheBuiltPacksAndPrintsTheirTotals) {
  std::string out;
  int rc = run(std::string(ASSETCHECK_EXE) + " --pack " + kPack.string() + " --double " + kPack2x.string() +
                   " --expect " DESIGNED_NAMES,
               &out);
  EXPECT_EQ(rc, 0) << out;
  EXPECT_NE(out.find("missing 0, undecodable 0"), std::string::npos) << out;
  EXPECT_NE(out.find("\ntotals: files "), std::string::npos) << out;
  EXPECT_NE(out.find("decoded picture bytes "), std::string::npos) << out;
  EXPECT_NE(out.find("double missing 0, wrong size 0, undecodable 0, not in the pack 0"), std::string::npos) << out;
  EXPECT_NE(out.find("double totals: files "), std::string::npos) << out;
}

TEST(AssetCheck, NamesMissingMisSizedBrokenAndStrayDoublePicturesAndFails) {
  fs::path pack = freshDir("broken-pack-2x");
  for (auto& e : fs::directory_iterator(kPack2x)) fs::copy_file(e.path(), pack / e.path().filename());
  fs::remove(pack / "none.png");
  fs::copy_file(kPack / "bg.png", pack / "bg.png", fs::copy_options::overwrite_existing);  // the 1x picture
  {
    std::string bytes = readAll(kPack2x / "dress_003.png");
    std::ofstream(pack / "dress_003.png", std::ios::binary | std::ios::trunc).write(bytes.data(), std::streamsize(bytes.size() / 2));
  }
  fs::copy_file(kPack / "click.mp3", pack / "click.mp3");  // sounds belong to the pack only
  std::string out;
  int rc = run(std::string(ASSETCHECK_EXE) + " --pack " + kPack.string() + " --double " + pack.string() +
                   " --expect " DESIGNED_NAMES,
               &out);
  EXPECT_EQ(rc, 1) << out;
  for (const char* line : {"double missing: none.png", "double wrong size: bg.png: 768x1024, the pack's is 768x1024",
                           "double undecodable: dress_003.png", "double not in the pack: click.mp3",
                           "double missing 1, wrong size 1, undecodable 1, not in the pack 1"})
    EXPECT_NE(out.find(line), std::string::npos) << line << "\n" << out;
  // The pack itself is still reported sound.
  EXPECT_NE(out.find("\nmissing 0, undecodable 0"), std::string::npos) << out;
  fs::remove_all(pack);
}

TEST(AssetCheck, NamesMissingAndBrokenFilesAndFails) {
  fs::path pack = freshDir("broken-pack");
  for (auto& e : fs::directory_iterator(kPack)) fs::copy_file(e.path(), pack / e.path().filename());
  fs::remove(pack / "none.png");                 // a thumbnail every "none" entry uses
  fs::remove(pack / "weddingheart.png");         // named only inside the particle description
  { std::ofstream(pack / "bg001.png", std::ios::trunc) << "not a picture"; }
  { std::ofstream(pack / "click.mp3", std::ios::trunc) << "not a sound"; }
  {
    // A picture cut short in its data.
    std::string bytes = readAll(kPack / "dress_003.png");
    std::ofstream(pack / "dress_003.png", std::ios::binary | std::ios::trunc).write(bytes.data(), std::streamsize(bytes.size() / 2));
  }
  std::string out;
  int rc = run(std::string(ASSETCHECK_EXE) + " --pack " + pack.string() + " --expect " DESIGNED_NAMES, &out);
  EXPECT_EQ(rc, 1) << out;
  for (const char* line : {"missing: none.png", "missing: weddingheart.png", "undecodable: bg001.png",
                           "undecodable: click.mp3", "undecodable: dress_003.png", "missing 2, undecodable 3"})
    EXPECT_NE(out.find(line), std::string::npos) << line << "\n" << out;
  fs::remove_all(pack);
}

TEST(AssetCheck, TakesNamesFromTheGameSourcesIncludingNumberedFamilies) {
  // A small game tree: a plain literal and a family the pack does not hold.
  fs::path game = freshDir("game-src");
  fs::create_directories(game / "screens");
  std::ofstream(game / "screens" / "Screen.cpp") << "auto a = \"bg.png\"; auto b = \"sparkle_%03d.png\";\n"
                                                    "auto c = \"not an asset\"; auto d = \"title.png\";\n";
  std::string out;
  int rc = run(std::string(ASSETCHECK_EXE) + " --pack " + kPack.string() + " --game " + game.string() + " --list", &out);
  EXPECT_EQ(rc, 1) << out;
  EXPECT_NE(out.find("bg.png\tasset-test-game-src"), std::string::npos) << out;
  EXPECT_NE(out.find("missing: sparkle_%03d.png"), std::string::npos) << out;
  fs::remove_all(game);
}

TEST(AssetGenerator, MakesTheSameBytesEveryTimeAndLeavesUnchangedFilesAlone) {
  fs::path a = freshDir("gen-a"), b = freshDir("gen-b");
  std::string out;
  ASSERT_EQ(run(std::string(ASSETGEN_EXE) + " --sources " ASSET_SOURCE_DIR " --out " + a.string(), &out), 0) << out;
  ASSERT_EQ(run(std::string(ASSETGEN_EXE) + " --sources " ASSET_SOURCE_DIR " --out " + b.string() + " --jobs 1", &out), 0)
      << out;
  size_t files = 0;
  for (auto& e : fs::directory_iterator(a)) {
    ++files;
    EXPECT_EQ(readAll(e.path()), readAll(b / e.path().filename())) << e.path().filename();
  }
  EXPECT_GT(files, 300u);
  // A second run into the same folder rewrites nothing.
  auto stamp = fs::last_write_time(a / "bg.png");
  ASSERT_EQ(run(std::string(ASSETGEN_EXE) + " --sources " ASSET_SOURCE_DIR " --out " + a.string(), &out), 0) << out;
  EXPECT_EQ(fs::last_write_time(a / "bg.png"), stamp);
  fs::remove_all(a);
  fs::remove_all(b);
}

TEST(DoublePack, HoldsEveryPictureOfThePackAtExactlyTwiceItsWidthAndHeight) {
  size_t pictures = 0;
  for (auto& e : fs::directory_iterator(kPack)) {
    std::string name = e.path().filename().string();
    if (e.path().extension() != ".png") {
      EXPECT_FALSE(fs::exists(kPack2x / name)) << name << " is not a picture";
      continue;
    }
    ++pictures;
    Picture one = load(name), two = load(name, kPack2x);
    ASSERT_GT(one.w, 0) << name;
    EXPECT_EQ(two.w, 2 * one.w) << name;
    EXPECT_EQ(two.h, 2 * one.h) << name;
  }
  EXPECT_GT(pictures, 300u);
}

TEST(DoublePack, DrawsTheSamePicturesInFinerPixelsRatherThanBlownUp) {
  for (const char* name : {"bg.png", "title.png", "sel_01.png", "dress_thumb_001.png", "lip_001.png", "box2.png"}) {
    Picture one = load(name), two = load(name, kPack2x);
    ASSERT_EQ(two.w, 2 * one.w) << name;
    ASSERT_EQ(two.h, 2 * one.h) << name;
    // Averaged over each 2x2 block it is the same drawing...
    double diff = 0;
    size_t blocks = 0, detailed = 0;
    for (int y = 0; y < one.h; ++y)
      for (int x = 0; x < one.w; ++x) {
        bool uniform = true;
        for (int c = 0; c < 4; ++c) {
          auto at = [&](int dx, int dy) { return int(two.rgba[(size_t(2 * y + dy) * size_t(two.w) + size_t(2 * x + dx)) * 4 + size_t(c)]); };
          int a = at(0, 0), b = at(1, 0), d = at(0, 1), e = at(1, 1);
          diff += std::abs((a + b + d + e) / 4.0 - one.rgba[(size_t(y) * size_t(one.w) + size_t(x)) * 4 + size_t(c)]);
          uniform = uniform && std::max({std::abs(a - b), std::abs(a - d), std::abs(a - e)}) <= 2;
        }
        ++blocks;
        detailed += !uniform;
      }
    EXPECT_LT(diff / (blocks * 4.0), 4.0) << name << " differs from its 1x picture";
    // ...and edges fall inside blocks, which a picture scaled up by pixel
    // doubling never shows.
    EXPECT_GT(detailed, blocks / 200) << name << " looks like its 1x picture blown up";
  }
}

TEST(AssetGenerator, DrawsTheDoublePackTheSameEveryTime) {
  fs::path a = freshDir("gen-2x");
  std::string out, only;
  for (const char* n : {"bg.png", "sel_02.png", "hair_thumb_004.png", "weddingheart.png", "click.mp3"})
    only += std::string(" --only ") + n;
  ASSERT_EQ(run(std::string(ASSETGEN_EXE) + " --sources " ASSET_SOURCE_DIR " --scale 2 --jobs 1 --out " + a.string() + only, &out), 0)
      << out;
  for (const char* n : {"bg.png", "sel_02.png", "hair_thumb_004.png", "weddingheart.png"})
    EXPECT_EQ(readAll(a / n), readAll(kPack2x / n)) << n;
  EXPECT_FALSE(fs::exists(a / "click.mp3")) << "a sound in the double pack";
  fs::remove_all(a);
}

TEST(AssetLayout, ThumbnailsFitTheSideBarSlots) {
  std::vector<std::string> names{"none.png"};
  auto family = [&](const char* pattern, int count) {
    for (int n = 1; n <= count; ++n) {
      char b[64];
      std::snprintf(b, sizeof b, pattern, n);
      names.push_back(b);
    }
  };
  family("hair_thumb_%03d.png", 10), family("lence_%03d.png", 10), family("shadow_color_%03d.png", 10);
  family("eyeborder_small_%d.png", 8), family("blush_small_%d.png", 10), family("lip_color_%03d.png", 10);
  for (const char* k : {"earring", "necklace", "dress", "gloves", "muffler", "bag", "shoes"})
    family((std::string(k) + "_thumb_%03d.png").c_str(), 10);
  ASSERT_EQ(names.size(), 129u);  // with the five "none" entries sharing one picture, 133 thumbnails
  for (auto& n : names) {
    Picture p = load(n);
    ASSERT_GT(p.w, 0) << n;
    EXPECT_LE(p.h, 110) << n;
    EXPECT_LE(p.w, 120) << n;
    EXPECT_GE(std::min(p.w, p.h), 60) << n << " is too small to hit";
  }
}

TEST(AssetLayout, TheSideBarsCardIsCentredOnTheSlotsWithEqualMarginsBesideTheThumbnails) {
  // The bars stand at x = 700, their slots at x = 715, the screen ends at 768.
  // The card's border is the darkest ink across the bar's middle row.
  for (const char* bar : {"side_bar.png", "side_bar1.png"}) {
    Picture p = load(bar);
    ASSERT_GT(p.w, 0) << bar;
    EXPECT_LE(700 + p.w / 2.0, 768) << bar << " runs off the screen";
    auto luma = [&](int x) {
      const unsigned char* px = &p.rgba[(size_t(p.h / 2) * size_t(p.w) + size_t(x)) * 4];
      return px[3] < 200 ? 1e9 : 0.3 * px[0] + 0.59 * px[1] + 0.11 * px[2];
    };
    int left = 0, right = p.w - 1;
    for (int x = 0; x < p.w / 2; ++x) left = luma(x) < luma(left) ? x : left;
    for (int x = p.w - 1; x >= p.w / 2; --x) right = luma(x) < luma(right) ? x : right;
    double l = 700 - p.w / 2.0 + left + 0.5, r = 700 - p.w / 2.0 + right + 0.5;
    EXPECT_NEAR((l + r) / 2, 715, 1.5) << bar << ": border at " << l << " and " << r;
    for (const char* thumb : {"none.png", "hair_thumb_001.png", "lence_001.png", "shadow_color_001.png", "eyeborder_small_1.png",
                              "blush_small_1.png", "lip_color_001.png", "earring_thumb_001.png", "necklace_thumb_001.png",
                              "dress_thumb_001.png", "gloves_thumb_001.png", "muffler_thumb_001.png", "bag_thumb_001.png",
                              "shoes_thumb_001.png"}) {
      // The thumbnail's tile: its inked columns across its middle row.
      Picture t = load(thumb);
      int t0 = t.w, t1 = -1;
      for (int x = 0; x < t.w; ++x)
        if (t.rgba[(size_t(t.h / 2) * size_t(t.w) + size_t(x)) * 4 + 3] > 128) t0 = std::min(t0, x), t1 = std::max(t1, x);
      double tl = 715 - t.w / 2.0 + t0, tr = 715 - t.w / 2.0 + t1 + 1;
      EXPECT_GE(tl - l, 6) << thumb << " touches the left border of " << bar;
      EXPECT_GE(r - tr, 6) << thumb << " touches the right border of " << bar;
      EXPECT_NEAR(tl - l, r - tr, 2) << thumb << " is off centre in " << bar;
    }
  }
}

TEST(AssetLayout, CategoryButtonsShareOneSizeOnEveryPage) {
  // The make-up board's pages show two category buttons each, the dress-up
  // board a column of six: a button of another size would jump out.
  for (const std::vector<std::string>& group :
       {std::vector<std::string>{"hair.png", "eye.png", "lash_applier_001.png", "shadow.png", "blusher_box_001.png",
                                 "lip_stick_001.png", "earring.png", "necklace.png"},
        std::vector<std::string>{"button_001.png", "button_002.png", "button_003.png", "button_004.png",
                                 "button_005.png", "button_006.png"}}) {
    Picture first = load(group[0]);
    ASSERT_GT(first.w, 0) << group[0];
    for (const std::string& name : group) {
      Picture p = load(name);
      EXPECT_EQ(p.w, first.w) << name << " against " << group[0];
      EXPECT_EQ(p.h, first.h) << name << " against " << group[0];
    }
  }
}

TEST(AssetLayout, HitAreasOfNeighbouringButtonsDoNotOverlap) {
  // Each group is one screen's buttons at their design points.
  std::vector<std::vector<Rect>> groups;
  // Make-up board: stage arrows, page arrows, eraser, side-bar arrows with the four slots, the
  // menu bar unfolded, and each category page.
  for (auto [a, ax, ay, b, bx, by] :
       {std::tuple{"hair.png", 250, 145, "eye.png", 530, 160}, std::tuple{"lash_applier_001.png", 230, 195, "shadow.png", 530, 185},
        std::tuple{"blusher_box_001.png", 230, 185, "lip_stick_001.png", 520, 200},
        std::tuple{"earring.png", 230, 175, "necklace.png", 530, 150}})
    groups.push_back({placed("next.png", 714, 980), placed("back.png", 615, 980), placed("next2.png", 720, 140),
                      placed("back2.png", 55, 140), placed("clean.png", 90, 240), placed("up_btn.png", 715, 840),
                      placed("down_btn.png", 715, 315), placed("hair_thumb_001.png", 715, 750),
                      placed("hair_thumb_001.png", 715, 630), placed("hair_thumb_001.png", 715, 510),
                      placed("hair_thumb_001.png", 715, 390), placed("menu.png", 60, 960),
                      placed("music_on.png", 160, 960), placed("home.png", 260, 960),
                      placed("store_popup.png", 60, 860), placed(a, ax, ay), placed(b, bx, by)});
  // Dress-up board: the category column, the side bar's arrows and slots, the menu bar.
  std::vector<Rect> stand{placed("up_btn.png", 715, 760), placed("down_btn.png", 715, 225), placed("menu.png", 60, 960),
                          placed("music_on.png", 160, 960), placed("home.png", 260, 960), placed("next.png", 714, 980),
                          placed("back.png", 615, 980)};
  for (int k = 0; k < 6; ++k) {
    char b[32];
    std::snprintf(b, sizeof b, "button_%03d.png", k + 1);
    stand.push_back(placed(b, 60, 800 - 120 * k));
  }
  for (int k = 0; k < 4; ++k) stand.push_back(placed("dress_thumb_001.png", 715, 680 - 120 * k));
  groups.push_back(stand);
  // Final board: the background button beside the menu bar and its store button.
  groups.push_back({placed("button.png", 60, 760), placed("menu.png", 60, 960), placed("music_on.png", 160, 960),
                    placed("home.png", 260, 960), placed("store_popup.png", 60, 860), placed("next.png", 714, 980),
                    placed("back.png", 615, 980)});
  // Title and selection screens.
  groups.push_back({placed("store.png", 700, 70), placed("music_def_on.png", 600, 70)});
  groups.push_back({placed("sel_01.png", 196.92, 538.95), placed("sel_02.png", 556.52, 538.95)});
  for (size_t g = 0; g < groups.size(); ++g)
    for (size_t i = 0; i < groups[g].size(); ++i)
      for (size_t j = i + 1; j < groups[g].size(); ++j)
        EXPECT_FALSE(groups[g][i].overlaps(groups[g][j])) << "group " << g << ": buttons " << i << " and " << j;
}

TEST(AssetLayout, PanelsHoldTheirButtonsApart) {
  // The quit panel's buttons stand at (110, 80) and (290, 80) of its own picture.
  Picture box = load("box2.png");
  Rect panel{0, 0, double(box.w), double(box.h)};
  Rect exitButton = placed("exit_button.png", 110, 80), notNow = placed("not_now_button.png", 290, 80);
  EXPECT_TRUE(exitButton.inside(panel));
  EXPECT_TRUE(notNow.inside(panel));
  EXPECT_FALSE(exitButton.overlaps(notNow));
  // The home confirmation at (384, 500), its buttons at (477, 445) and (290, 445) of the screen.
  Rect confirm = placed("bg4.png", 384, 500), yes = placed("yes_button.png", 477, 445), no = placed("no_button.png", 290, 445);
  EXPECT_TRUE(yes.inside(confirm));
  EXPECT_TRUE(no.inside(confirm));
  EXPECT_FALSE(yes.overlaps(no));
  for (const char* b : {"exit_button.png", "not_now_button.png", "yes_button.png", "no_button.png"})
    EXPECT_GE(std::min(load(b).w, load(b).h), 60) << b;
}

TEST(AssetLayout, EmptyOverlaysAreSmallAndTransparent) {
  for (const char* n : {"eye_hidden.png", "eye_hidden_2.png", "shadow_hidden.png", "shadow_hidden_2.png",
                        "blush_hidden.png", "blush_hidden_2.png",
                        "lips_hidden.png", "lips_hidden_2.png", "necklace_hidden.png", "necklace_hidden_2.png",
                        "earring_hidden.png", "earring_hidden_2.png", "hair_hidden.png", "gloves_hidden.png",
                        "muffler_hidden.png", "bag_hidden_2.png", "shoes_hidden.png"}) {
    Picture p = load(n);
    ASSERT_GT(p.w, 0) << n;
    EXPECT_LE(p.w * p.h, 16) << n;
    for (size_t i = 3; i < p.rgba.size(); i += 4) EXPECT_EQ(p.rgba[i], 0) << n;
  }
}

TEST(AssetLayout, ItemOverlaysAreCutToTheirAreaNotTheWholeScreen) {
  // Item pictures are laid on layers centred at fixed points; a full-screen
  // transparent canvas per item would cost texture memory for nothing.
  for (const char* prefix : {"eye_", "shadow_", "blusher_", "lip_", "earring_", "necklace_", "gloves_", "muffler_",
                             "bag_", "shoes_"})
    for (int n = 1; n <= 8; ++n) {
      char b[64];
      std::snprintf(b, sizeof b, "%s%03d.png", prefix, n);
      Picture p = load(b);
      ASSERT_GT(p.w, 0) << b;
      EXPECT_LT(double(p.w) * p.h, 768.0 * 1024 / 4) << b;
      // Something is drawn: not an empty placeholder.
      size_t inked = 0;
      for (size_t i = 3; i < p.rgba.size(); i += 4) inked += p.rgba[i] > 0;
      EXPECT_GT(inked, 100u) << b;
    }
}

TEST(AssetParticles, TheFinishBurstEndsWithinTwoSecondsAndItsTextureDecodes) {
  std::string bytes = readAll(kPack / "weddingparticles.plist");
  eng::ParticleDescription d;
  std::string reason;
  ASSERT_TRUE(eng::parseParticleDescription(bytes.data(), bytes.size(), d, reason)) << reason;
  EXPECT_GE(d.duration, 1.0f);
  EXPECT_LE(d.duration, 2.0f);
  EXPECT_GT(d.emissionRate() * d.duration, 20.0f);  // a visible burst
  ASSERT_FALSE(d.textureFileName.empty());
  EXPECT_GT(load(d.textureFileName).w, 0);
}

class AssetSounds : public ::testing::Test {
protected:
  void SetUp() override {
    // Decoding needs an opened mixer, not a real device.
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    ASSERT_EQ(SDL_Init(SDL_INIT_AUDIO), 0) << SDL_GetError();
    ASSERT_EQ(Mix_OpenAudio(44100, AUDIO_S16SYS, 2, 1024), 0) << Mix_GetError();
  }
  void TearDown() override {
    Mix_CloseAudio();
    SDL_Quit();
  }
  // The sound as 16-bit stereo at 44.1 kHz, as the mixer plays it.
  std::vector<int16_t> samples(const std::string& name) {
    Mix_Chunk* c = Mix_LoadWAV((kPack / name).string().c_str());
    if (!c) return {};
    std::vector<int16_t> s(c->alen / 2);
    std::memcpy(s.data(), c->abuf, s.size() * 2);
    Mix_FreeChunk(c);
    return s;
  }
};

TEST_F(AssetSounds, EffectsAreShortAndStartAndEndInSilence) {
  for (const char* n : {"click.mp3", "buttonup.mp3", "buttondown.wav", "eyelash.mp3", "eye_lens.mp3", "eyeshadow.mp3",
                        "blush.mp3", "lips.mp3", "finish.mp3", "finish2.mp3"}) {
    auto s = samples(n);
    ASSERT_GT(s.size(), 2000u) << n;
    EXPECT_LT(s.size() / 2 / 44100.0, 4.0) << n;
    int peak = 0;
    for (auto v : s) peak = std::max(peak, std::abs(int(v)));
    EXPECT_GT(peak, 3000) << n << " is nearly silent";
    // No click: the first and last few milliseconds stay quiet.
    for (size_t i = 0; i < 64; ++i) {
      EXPECT_LT(std::abs(int(s[i])), 1200) << n << " starts with a click";
      EXPECT_LT(std::abs(int(s[s.size() - 1 - i])), 1200) << n << " ends with a click";
    }
  }
}

TEST_F(AssetSounds, TheMusicLoopsWithoutAJumpAtTheSeam) {
  auto s = samples("mainmusic_1.wav");
  ASSERT_FALSE(s.empty());
  double seconds = s.size() / 2 / 44100.0;
  EXPECT_GE(seconds, 20.0);
  EXPECT_LE(seconds, 40.0);
  // Across the seam (last frame to first) the step is no larger than the
  // music's usual steps between neighbouring frames.
  std::vector<int> steps;
  for (size_t i = 2; i < s.size(); i += 2) steps.push_back(std::abs(int(s[i]) - int(s[i - 2])));
  std::sort(steps.begin(), steps.end());
  int usual = steps[steps.size() * 999 / 1000];
  for (int ch = 0; ch < 2; ++ch) {
    int seam = std::abs(int(s[size_t(ch)]) - int(s[s.size() - 2 + size_t(ch)]));
    EXPECT_LE(seam, usual) << "channel " << ch;
  }
}
