// Pictures: sizes known at once, decoding off the main thread, and every
// kind of broken file reported once, drawing nothing, with the size of its
// header where that read well.
#include "core/Assets.h"
#include "core/TextureCache.h"

#include <spng.h>

#include <cstdio>
#include <fstream>
#include <functional>
#include <iterator>

#include "EngineFixture.h"
#include "core/Renderer.h"
#include "core/Sprite.h"
#include "core/Texture.h"

using namespace eng;

namespace {

class TextureCacheTest : public EngineFixture {
protected:
    int reportsAbout(const std::string& file) const {
        int n = 0;
        for (const std::string& line : traced("log"))
            if (line.find("system engine " + file + ":") == 0) ++n;
        return n;
    }
};

TEST_F(TextureCacheTest, ASpritesSizeIsKnownTheMomentItIsMadeAndPixelsFollow) {
    makePicture("thumb.png", 37, 91, 10, 20, 30);
    Sprite* s = Sprite::create("thumb.png");
    EXPECT_EQ(s->getContentSize(), Size(37, 91));
    TextureCache::instance().waitUntilDecoded();
    ASSERT_TRUE(s->getTexture()->isReady());
    EXPECT_EQ(s->getTexture()->pixels()[0], 10);
    EXPECT_EQ(s->getTexture()->pixels()[2], 30);
}

TEST_F(TextureCacheTest, OneFileIsOneTexture) {
    makePicture("a.png", 4, 4);
    EXPECT_EQ(TextureCache::instance().addImage("a.png"), TextureCache::instance().addImage("a.png"));
}

TEST_F(TextureCacheTest, ADoublePackPictureHasTwiceThePixelsAndTheSameContentSize) {
    makePicture("both.png", 20, 10, 1, 2, 3);
    makePicture("plain.png", 8, 6);
    const std::filesystem::path twin = assets.string() + "-2x";
    std::filesystem::create_directories(twin);
    std::vector<uint8_t> px(40 * 20 * 4, 200);
    ASSERT_TRUE(writeRgbaPng((twin / "both.png").string(), px.data(), 40, 20, 40 * 4));
    assets::setDoubleFolder(twin.string());

    Sprite* both = Sprite::create("both.png");
    Sprite* plain = Sprite::create("plain.png");
    both->setPosition(100, 100);
    both->setScale(1.5f);
    TextureCache::instance().waitUntilDecoded();
    EXPECT_EQ(both->getTexture()->pixelsWide(), 40);
    EXPECT_EQ(both->getTexture()->pixels()[0], 200);  // read from the double pack
    EXPECT_EQ(both->getContentSize(), Size(20, 10));
    EXPECT_EQ(both->getBoundingBox(), Rect(85, 92.5f, 30, 15));
    // Missing from the double pack: the ordinary picture, at its own size.
    EXPECT_EQ(plain->getTexture()->contentScale(), 1);
    EXPECT_EQ(plain->getContentSize(), Size(8, 6));
    std::filesystem::remove_all(twin);
}

struct BrokenPicture {
    const char* name;
    std::string bytes;  // written as the file; "-" for no file at all
    Size kept;          // the size it keeps: its header's, when that read well
};
void PrintTo(const BrokenPicture& p, std::ostream* out) { *out << p.name; }

std::string pngHeader(uint32_t w, uint32_t h) {
    std::string s("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR", 16);
    for (uint32_t v : {w, h})
        for (int shift = 24; shift >= 0; shift -= 8) s += char((v >> shift) & 0xff);
    return s + std::string("\x08\x06\0\0\0", 5);
}

class BrokenPictures : public TextureCacheTest, public ::testing::WithParamInterface<BrokenPicture> {};

// A real 64x40 picture, its bytes changed by `spoil`.
std::string spoiledPicture(const std::function<void(std::string&)>& spoil) {
    std::vector<uint8_t> px(64 * 40 * 4);
    for (size_t i = 0; i < px.size(); ++i) px[i] = uint8_t(i * 7);
    const std::string path = std::filesystem::temp_directory_path() / ("spoiled-" + std::to_string(::getpid()) + ".png");
    EXPECT_TRUE(writeRgbaPng(path, px.data(), 64, 40, 64 * 4));
    std::ifstream in(path, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::filesystem::remove(path);
    spoil(bytes);
    return bytes;
}

std::string cutInHalf() {
    return spoiledPicture([](std::string& b) { b.resize(b.size() / 2); });
}
// The image data's checksum, just before the closing chunk, damaged alone:
// the pixels inflate as they were.
std::string withFlippedChecksum() {
    return spoiledPicture([](std::string& b) {
        for (size_t i = b.size() - 16; i < b.size() - 12; ++i) b[i] = char(~b[i]);
    });
}
std::string withFlippedPixels() {
    return spoiledPicture([](std::string& b) {
        for (size_t i = b.size() / 2; i < b.size() / 2 + 8; ++i) b[i] = char(~b[i]);
    });
}

TEST_P(BrokenPictures, AreReportedOnceDrawNothingAndKeepOnlyTheSizeTheirHeaderGives) {
    const BrokenPicture& p = GetParam();
    if (p.bytes != "-") writeFile(p.name, p.bytes);
    Sprite* first = Sprite::create(p.name);
    Sprite* second = Sprite::create(p.name);
    first->setPosition({100, 100});
    runScene()->addChild(first);
    TextureCache::instance().waitUntilDecoded();
    EXPECT_EQ(first->getTexture()->state(), Texture::State::Failed);
    EXPECT_TRUE(first->getTexture()->pixels().empty());
    EXPECT_EQ(first->getContentSize(), p.kept);
    EXPECT_EQ(second->getContentSize(), p.kept);
    // A point just inside the kept size's corner: hit only if a size is kept.
    EXPECT_EQ(first->getBoundingBox().containsPoint({100 - p.kept.width / 2 + 1, 100 - p.kept.height / 2 + 1}),
              p.kept.width > 0);
    EXPECT_EQ(reportsAbout(p.name), 1);
}

INSTANTIATE_TEST_SUITE_P(
    TextureCache, BrokenPictures,
    ::testing::Values(BrokenPicture{"missing.png", "-", {}}, BrokenPicture{"empty.png", "", {}},
                      BrokenPicture{"not_a_png.png", "GIF89a this is no png at all, not at all", {}},
                      BrokenPicture{"too_wide.png", pngHeader(9000, 10), {}},
                      BrokenPicture{"truncated.png", pngHeader(64, 64) + "garbage", {64, 64}},
                      BrokenPicture{"cut_in_half.png", cutInHalf(), {64, 40}},
                      BrokenPicture{"flipped_pixels.png", withFlippedPixels(), {64, 40}},
                      BrokenPicture{"flipped_checksum.png", withFlippedChecksum(), {64, 40}}),
    [](const auto& info) {
        std::string n = info.param.name;
        return n.substr(0, n.find('.'));
    });

TEST_F(TextureCacheTest, NamesThatReachOutsideTheAssetFolderAreRefused) {
    makePicture("inside.png", 2, 2);
    for (const char* name : {"../inside.png", "sub/inside.png", "..", "a\\b.png"}) {
        EXPECT_EQ(TextureCache::instance().addImage(name)->state(), Texture::State::Failed) << name;
        EXPECT_EQ(reportsAbout(name), 1) << name;
    }
}

TEST_F(TextureCacheTest, WithoutWorkerThreadsPicturesDecodeOnTheMainThread) {
    TextureCache::instance().setWorkerCount(0);
    makePicture("a.png", 8, 8);
    Texture* t = TextureCache::instance().addImage("a.png");
    EXPECT_FALSE(t->isReady());
    TextureCache::instance().collect(1.0);
    EXPECT_TRUE(t->isReady());
    TextureCache::instance().setWorkerCount(2);
}

// Without workers the main thread decodes a few rows at a time: a budget
// spent at once still makes progress, and a picture ends whole.
class MainThreadDecodeTest : public TextureCacheTest {
protected:
    void SetUp() override {
        TextureCacheTest::SetUp();
        TextureCache::instance().setWorkerCount(0);
    }
    void TearDown() override {
        TextureCache::instance().setDecodingBetweenFrames(false);
        TextureCache::instance().setWorkerCount(2);
        TextureCacheTest::TearDown();
    }
    // Collects with no budget until the texture is done; the frames it took.
    static int framesUntilDone(Texture* t) {
        int frames = 0;
        while (!t->isReady() && t->state() != Texture::State::Failed && frames < 1000) {
            TextureCache::instance().collect(0);
            ++frames;
        }
        return frames;
    }
};

TEST_F(MainThreadDecodeTest, ATallPictureIsSpreadOverFramesAndEndsWhole) {
    makePicture("tall.png", 64, 200, 11, 22, 33);
    Texture* t = TextureCache::instance().addImage("tall.png");
    EXPECT_GT(framesUntilDone(t), 1);
    ASSERT_TRUE(t->isReady());
    const std::vector<uint8_t>& px = t->pixels();
    ASSERT_EQ(px.size(), size_t(64 * 200 * 4));
    EXPECT_EQ(px[0], 11);
    EXPECT_EQ(px[px.size() - 4], 11);  // the last row came too
    EXPECT_EQ(px[px.size() - 2], 33);
}

TEST_F(MainThreadDecodeTest, PicturesQueuedBehindADecodeUnderWayFollowIt) {
    makePicture("first.png", 32, 120, 1, 2, 3);
    makePicture("second.png", 8, 8, 4, 5, 6);
    Texture* first = TextureCache::instance().addImage("first.png");
    Texture* second = TextureCache::instance().addImage("second.png");
    EXPECT_EQ(TextureCache::instance().pendingCount(), 2u);
    TextureCache::instance().collect(0);
    EXPECT_EQ(TextureCache::instance().pendingCount(), 2u) << "the first is under way, not done";
    TextureCache::instance().waitUntilDecoded();
    EXPECT_EQ(TextureCache::instance().pendingCount(), 0u);
    ASSERT_TRUE(first->isReady());
    ASSERT_TRUE(second->isReady());
    EXPECT_EQ(second->pixels()[0], 4);
}

// Finding each file costs the page's one thread: prefetched pictures are
// named over the frames that follow, one at least each frame, then decoded
// as any; a picture the screen names meanwhile is the same texture, named
// once.
TEST_F(MainThreadDecodeTest, PrefetchedPicturesAreNamedOverTheFramesThatFollow) {
    std::vector<std::string> names, found;
    for (int i = 0; i < 6; ++i) {
        names.push_back("ahead" + std::to_string(i) + ".png");
        makePicture(names.back(), 4, 4, uint8_t(i));
    }
    assets::setUseListener([&](const std::string& name, assets::Kind) { found.push_back(name); });
    TextureCache& cache = TextureCache::instance();
    cache.prefetch(names);
    EXPECT_TRUE(found.empty()) << "none named in the prefetch's frame";
    cache.collect(0);
    EXPECT_EQ(found, std::vector<std::string>{names[0]}) << "one a frame with no budget";
    Texture* third = cache.addImage(names[2]);  // the screen wants it now
    for (int frame = 0; frame < 100 && found.size() < names.size(); ++frame) cache.collect(0);
    cache.waitUntilDecoded();
    assets::setUseListener(nullptr);
    EXPECT_EQ(found, (std::vector<std::string>{names[0], names[2], names[1], names[3], names[4], names[5]}));
    for (int i = 0; i < 6; ++i) {
        Texture* t = cache.addImage(names[size_t(i)]);
        ASSERT_TRUE(t->isReady()) << names[size_t(i)];
        EXPECT_EQ(t->pixels()[0], i);
    }
    EXPECT_EQ(cache.addImage(names[2]), third);
}

// A browser leaves decoding to the idle time between frames: a frame then
// only hands out, at its start, what was decoded there, as it does a
// worker's results; what was prefetched is named there too.
TEST_F(MainThreadDecodeTest, DecodingBetweenFramesLeavesTheFramesOnlyTheHandingOut) {
    makePicture("tall.png", 64, 200, 11, 22, 33);
    makePicture("ahead.png", 4, 4, 5);
    std::vector<std::string> found;
    assets::setUseListener([&](const std::string& name, assets::Kind) { found.push_back(name); });
    TextureCache& cache = TextureCache::instance();
    cache.setDecodingBetweenFrames(true);
    Texture* tall = cache.addImage("tall.png");
    cache.prefetch({"ahead.png"});
    for (int frame = 0; frame < 20; ++frame) cache.collect(1.0);
    EXPECT_EQ(tall->state(), Texture::State::Pending) << "a frame decodes nothing";
    EXPECT_EQ(found, std::vector<std::string>{"tall.png"}) << "nor names what was prefetched";

    int calls = 1;
    while (cache.decodeBetweenFrames(0) && calls < 1000) ++calls;
    EXPECT_GT(calls, 2) << "a little at a time";
    EXPECT_EQ(found, (std::vector<std::string>{"tall.png", "ahead.png"}));
    EXPECT_EQ(tall->state(), Texture::State::Pending) << "handed out by the next frame";
    cache.collect(0);
    ASSERT_TRUE(tall->isReady());
    EXPECT_EQ(tall->pixels()[0], 11);
    EXPECT_EQ(tall->pixels()[tall->pixels().size() - 2], 33);  // the last row came too
    ASSERT_TRUE(cache.addImage("ahead.png")->isReady());
    EXPECT_EQ(cache.pendingCount(), 0u);
    EXPECT_FALSE(cache.decodeBetweenFrames(0));

    // A headless shot's wait still decodes what is named.
    makePicture("late.png", 8, 8, 9);
    Texture* late = cache.addImage("late.png");
    cache.waitUntilDecoded();
    ASSERT_TRUE(late->isReady());
    EXPECT_EQ(late->pixels()[0], 9);
    assets::setUseListener(nullptr);
}

// Workers find files off any frame's budget: prefetched pictures are named
// at once, and so are those left to name when workers start.
TEST_F(TextureCacheTest, WithWorkersPrefetchedPicturesAreNamedAtOnce) {
    std::vector<std::string> found;
    for (const char* name : {"a.png", "b.png", "c.png"}) makePicture(name, 4, 4);
    assets::setUseListener([&](const std::string& name, assets::Kind) { found.push_back(name); });
    TextureCache::instance().prefetch({"a.png", "b.png"});
    EXPECT_EQ(found, (std::vector<std::string>{"a.png", "b.png"}));
    TextureCache::instance().setWorkerCount(0);
    TextureCache::instance().prefetch({"c.png"});
    EXPECT_EQ(found.size(), 2u);
    TextureCache::instance().setWorkerCount(2);
    EXPECT_EQ(found, (std::vector<std::string>{"a.png", "b.png", "c.png"}));
    assets::setUseListener(nullptr);
}

TEST_F(MainThreadDecodeTest, ABrokenPictureIsReportedOnceAndStandsEmpty) {
    writeFile("spoiled.png", withFlippedPixels());
    Texture* t = TextureCache::instance().addImage("spoiled.png");
    framesUntilDone(t);
    EXPECT_EQ(t->state(), Texture::State::Failed);
    EXPECT_EQ(reportsAbout("spoiled.png"), 1);
}

TEST_F(MainThreadDecodeTest, AClearInTheMiddleOfADecodeDropsItAndTheNameDecodesAfresh) {
    makePicture("tall.png", 64, 200, 11, 22, 33);
    TextureCache::instance().addImage("tall.png");
    TextureCache::instance().collect(0);
    TextureCache::instance().clear();
    makePicture("tall.png", 64, 200, 7, 8, 9);
    Texture* t = TextureCache::instance().addImage("tall.png");
    TextureCache::instance().waitUntilDecoded();
    ASSERT_TRUE(t->isReady());
    EXPECT_EQ(t->pixels()[0], 7);
}

// Writes a PNG whose alpha is `alpha(x, y)` (colour grey), interlaced or not.
void writeAlphaPng(const std::string& path, int w, int h, bool interlaced, const std::function<uint8_t(int, int)>& alpha) {
    std::vector<uint8_t> px(size_t(w) * h * 4, 128);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) px[(size_t(y) * w + x) * 4 + 3] = alpha(x, y);
    std::FILE* f = std::fopen(path.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    spng_ctx* ctx = spng_ctx_new(SPNG_CTX_ENCODER);
    spng_set_png_file(ctx, f);
    spng_ihdr ihdr{};
    ihdr.width = uint32_t(w);
    ihdr.height = uint32_t(h);
    ihdr.bit_depth = 8;
    ihdr.color_type = SPNG_COLOR_TYPE_TRUECOLOR_ALPHA;
    ihdr.interlace_method = interlaced ? SPNG_INTERLACE_ADAM7 : SPNG_INTERLACE_NONE;
    spng_set_ihdr(ctx, &ihdr);
    const int rc = spng_encode_image(ctx, px.data(), px.size(), SPNG_FMT_PNG, SPNG_ENCODE_FINALIZE);
    spng_ctx_free(ctx);
    std::fclose(f);
    ASSERT_EQ(rc, 0) << path;
}

// Every texel whose alpha is not 0 lies in a box, and each box's edges
// touch such a texel: the boxes hold the visible texels, and no more rows
// or columns than they must.
bool boxesHoldExactly(const std::vector<TexelBox>& boxes, int w, int h, const std::function<uint8_t(int, int)>& alpha) {
    auto inside = [&](int x, int y) {
        for (const TexelBox& b : boxes)
            if (x >= b.x0 && x < b.x1 && y >= b.y0 && y < b.y1) return true;
        return false;
    };
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if (alpha(x, y) != 0 && !inside(x, y)) return false;
    for (const TexelBox& b : boxes) {
        bool top = false, bottom = false, left = false, right = false;
        for (int y = b.y0; y < b.y1; ++y)
            for (int x = b.x0; x < b.x1; ++x) {
                if (alpha(x, y) == 0) continue;
                top = top || y == b.y0;
                bottom = bottom || y == b.y1 - 1;
                left = left || x == b.x0;
                right = right || x == b.x1 - 1;
            }
        if (!(top && bottom && left && right)) return false;
    }
    return true;
}

// The main thread works a picture's facts out row by row as it decodes, a
// few rows a frame; the workers decode it whole. Either way they are the
// facts of its whole pixels, interlaced pictures (whose rows come again in
// later passes) included.
TEST_F(TextureCacheTest, APicturesFactsAreThoseOfItsWholePixelsWhicheverWayItIsDecoded) {
    struct Shape {
        const char* name;
        std::function<uint8_t(int, int)> alpha;
    };
    const Shape shapes[] = {
        {"opaque", [](int, int) { return uint8_t(255); }},
        {"opaque but its last texel", [](int x, int y) { return uint8_t(x == 39 && y == 99 ? 254 : 255); }},
        {"clear", [](int, int) { return uint8_t(0); }},
        {"a figure", [](int x, int y) { return uint8_t(y < 50 ? (x >= 15 && x < 25) * 200 : (x >= 2 && x < 37) * 255); }},
        {"two marks far apart", [](int x, int y) { return uint8_t(y < 4 && x < 8 ? 255 : y >= 96 && x >= 30 ? 9 : 0); }},
        {"ragged", [](int x, int y) { return uint8_t(x >= y % 5 && x < 40 - y % 7 ? 255 : 0); }},
    };
    for (int workers : {0, 2}) {
        TextureCache::instance().setWorkerCount(workers);
        for (const Shape& shape : shapes) {
            for (bool interlaced : {false, true}) {
                TextureCache::instance().clear();
                const std::string name = std::string(interlaced ? "i-" : "") + shape.name + ".png";
                writeAlphaPng((assets / name).string(), 40, 100, interlaced, shape.alpha);
                Texture* t = TextureCache::instance().addImage(name);
                for (int frame = 0; frame < 1000 && !t->isReady(); ++frame) TextureCache::instance().collect(0);
                TextureCache::instance().waitUntilDecoded();
                ASSERT_TRUE(t->isReady()) << name;
                const PixelFacts whole = describePixels(t->pixels(), 40, 100);
                EXPECT_EQ(t->isOpaque(), whole.opaque) << name << " on " << workers << " workers";
                EXPECT_TRUE(t->visibleParts() == whole.visible) << name << " on " << workers << " workers";
                // And what those facts mean, texel by texel.
                bool opaque = true;
                for (int y = 0; y < 100; ++y)
                    for (int x = 0; x < 40; ++x) opaque = opaque && shape.alpha(x, y) == 255;
                EXPECT_EQ(t->isOpaque(), opaque) << name;
                EXPECT_TRUE(boxesHoldExactly(t->visibleParts(), 40, 100, shape.alpha)) << name << " on " << workers;
            }
        }
    }
    TextureCache::instance().setWorkerCount(2);
}

// Rows handed over in any order, each once, give the facts of the whole.
TEST(PixelFactsByRow, RowsInAnyOrderGiveTheFactsOfTheWholePicture) {
    const int w = 12, h = 70;
    std::vector<uint8_t> px(size_t(w) * h * 4, 0);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) px[(size_t(y) * w + x) * 4 + 3] = uint8_t(y < 40 ? (x > 3 && x < 6) * 255 : 255);
    const PixelFacts whole = describePixels(px, w, h);
    ASSERT_EQ(whole.visible.size(), 2u);
    PixelFactsByRow rows(w, h);
    for (int y = h - 1; y >= 0; y -= 2) rows.addRow(y, &px[size_t(y) * w * 4]);
    for (int y = 0; y < h; y += 2) rows.addRow(y, &px[size_t(y) * w * 4]);
    EXPECT_TRUE(rows.facts().visible == whole.visible);
    // Two bands of 35 rows: the bar, and the bar over the full width below it.
    EXPECT_TRUE(rows.facts().visible == (std::vector<TexelBox>{{4, 0, 6, 35}, {0, 35, w, h}}));
    EXPECT_FALSE(rows.facts().opaque);
    // An opaque picture with a row not handed over is not opaque.
    std::vector<uint8_t> solid(size_t(w) * h * 4, 255);
    PixelFactsByRow most(w, h);
    for (int y = 1; y < h; ++y) most.addRow(y, &solid[size_t(y) * w * 4]);
    EXPECT_FALSE(most.facts().opaque);
    most.addRow(0, &solid[0]);
    EXPECT_TRUE(most.facts().opaque);
    EXPECT_TRUE(most.facts().visible == (std::vector<TexelBox>{{0, 0, w, h}}));
}

// Pictures whose files are still on their way, in both decoding modes.
class ArrivingPictures : public TextureCacheTest, public ::testing::WithParamInterface<int> {
protected:
    void SetUp() override {
        TextureCacheTest::SetUp();
        TextureCache::instance().setWorkerCount(GetParam());
    }
    void TearDown() override {
        TextureCache::instance().setWorkerCount(2);
        TextureCacheTest::TearDown();
    }
    std::string declare(const std::string& name, int w, int h) {
        const std::string path = (assets / name).string();
        assets::expect(path, 100, w, h);
        return path;
    }
};

TEST_P(ArrivingPictures, TakeTheirDeclaredSizeAtOnceAndDecodeOnceTheirFilesAreIn) {
    SceneManager* m = SceneManager::getInstance();
    drawEachFrame(100, 100);
    const std::string path = declare("late.png", 30, 20);
    Sprite* s = Sprite::create("late.png");
    s->setPosition({50, 50});
    runScene()->addChild(s);
    EXPECT_EQ(s->getContentSize(), Size(30, 20)) << "layout and hit tests need not wait";
    EXPECT_TRUE(s->getTexture()->isArriving());
    TextureCache::instance().waitUntilDecoded();  // returns: nothing is decoding
    step(3);
    EXPECT_EQ(s->getTexture()->state(), Texture::State::Pending);
    EXPECT_EQ(m->lastFrameArriving(), 1);
    EXPECT_DOUBLE_EQ(m->lastFrameArrivingShare(), 30.0 * 20 / (100 * 100)) << "the share of the window it would cover";
    EXPECT_FALSE(m->lastFrameComplete());
    EXPECT_EQ(TextureCache::instance().pendingCount(), 1u);

    makePicture("late.png", 30, 20, 40, 50, 60);
    assets::arrived(path);
    EXPECT_FALSE(s->getTexture()->isArriving());
    TextureCache::instance().waitUntilDecoded();
    step(1);
    ASSERT_TRUE(s->getTexture()->isReady());
    EXPECT_EQ(m->lastFrameArriving(), 0);
    EXPECT_EQ(m->lastFrameArrivingShare(), 0);
    EXPECT_TRUE(m->lastFrameComplete());
    EXPECT_EQ(reportsAbout("late.png"), 0);
}

TEST_P(ArrivingPictures, AFileThatArrivesWithAnotherSizeIsDamagedAndKeepsTheDeclaredOne) {
    const std::string path = declare("odd.png", 30, 20);
    Texture* t = TextureCache::instance().addImage("odd.png");
    makePicture("odd.png", 31, 20);
    assets::arrived(path);
    TextureCache::instance().waitUntilDecoded();
    EXPECT_EQ(t->state(), Texture::State::Failed);
    EXPECT_EQ(t->contentSize(), Size(30, 20));
    EXPECT_EQ(reportsAbout("odd.png"), 1);
}

TEST_P(ArrivingPictures, ADeclarationWithNoUsableSizeFailsAtOnce) {
    declare("nosize.png", 0, 20);
    declare("huge.png", 9000, 20);
    for (const char* name : {"nosize.png", "huge.png"}) {
        EXPECT_EQ(TextureCache::instance().addImage(name)->state(), Texture::State::Failed) << name;
        EXPECT_EQ(reportsAbout(name), 1) << name;
    }
    EXPECT_EQ(TextureCache::instance().pendingCount(), 0u);
}

TEST_P(ArrivingPictures, AClearForgetsThemAndALaterArrivalFindsNothingToDo) {
    const std::string path = declare("gone.png", 8, 8);
    TextureCache::instance().addImage("gone.png");
    TextureCache::instance().clear();
    EXPECT_EQ(TextureCache::instance().pendingCount(), 0u);
    makePicture("gone.png", 8, 8, 1, 2, 3);
    assets::arrived(path);
    TextureCache::instance().waitUntilDecoded();
    Texture* again = TextureCache::instance().addImage("gone.png");
    TextureCache::instance().waitUntilDecoded();
    ASSERT_TRUE(again->isReady());
    EXPECT_EQ(again->pixels()[0], 1);
}

INSTANTIATE_TEST_SUITE_P(TextureCache, ArrivingPictures, ::testing::Values(0, 2),
                         [](const auto& info) { return info.param == 0 ? "OnTheMainThread" : "OnWorkers"; });

TEST_F(TextureCacheTest, TheHeaderReaderNeedsOnlyTheFirst24Bytes) {
    const std::string h = pngHeader(768, 1024);
    int w = 0, hh = 0;
    ASSERT_TRUE(assets::readPngSize(reinterpret_cast<const unsigned char*>(h.data()), 24, &w, &hh));
    EXPECT_EQ(w, 768);
    EXPECT_EQ(hh, 1024);
    EXPECT_FALSE(assets::readPngSize(reinterpret_cast<const unsigned char*>(h.data()), 23, &w, &hh));
}

}  // namespace

TEST_F(TextureCacheTest, AClearDropsQueuedDecodesSoNeitherTheirPixelsNorTheirReportsLandAfterIt) {
    // Broken pictures, queued but not yet collected, then a clear.
    for (int i = 0; i < 8; ++i) writeFile("spoiled_" + std::to_string(i) + ".png", withFlippedPixels());
    for (int i = 0; i < 8; ++i) TextureCache::instance().addImage("spoiled_" + std::to_string(i) + ".png");
    TextureCache::instance().clear();
    // The same names, now good pictures: each decodes afresh, nothing is reported.
    std::vector<Texture*> again;
    for (int i = 0; i < 8; ++i) {
        makePicture("spoiled_" + std::to_string(i) + ".png", 64, 40, 9, 8, 7);
        again.push_back(TextureCache::instance().addImage("spoiled_" + std::to_string(i) + ".png"));
    }
    TextureCache::instance().waitUntilDecoded();
    for (int i = 0; i < 8; ++i) {
        const std::string name = "spoiled_" + std::to_string(i) + ".png";
        ASSERT_TRUE(again[size_t(i)]->isReady()) << name;
        EXPECT_EQ(again[size_t(i)]->pixels()[0], 9) << name;
        EXPECT_EQ(reportsAbout(name), 0) << name;
    }
}

// Past the budget, pictures no node holds give their pixels back, those
// held longest ago first; a held one never does; one given back keeps its
// size and is decoded again, the same pixels, when it is named.
TEST_F(TextureCacheTest, PicturesNoNodeHoldsAreGivenBackPastTheBudgetOldestFirstAndDecodedAgainWhenNamed) {
    TextureCache& cache = TextureCache::instance();
    const size_t onePicture = 64 * 32 * 4;
    cache.setUnusedBudget(2 * onePicture);
    const std::vector<std::string> names = {"a.png", "b.png", "c.png", "d.png", "held.png"};
    std::vector<Sprite*> sprites;
    for (size_t i = 0; i < names.size(); ++i) {
        makePicture(names[i], 64, 32, uint8_t(10 * i + 1));
        sprites.push_back(Sprite::create(names[i]));
        sprites.back()->retain();
    }
    ReleasePool::drain();
    cache.waitUntilDecoded();
    std::vector<Texture*> textures;
    for (Sprite* s : sprites) {
        Texture* t = s->getTexture();
        ASSERT_TRUE(t->isReady());
        // As a renderer that keeps its own copy uploads it.
        t->rendererTexture = std::make_unique<RendererTexture>();
        t->releasePixels();
        textures.push_back(t);
    }
    cache.releaseUnused();
    // Let go one by one, a frame apart: a, then b, c and d.
    for (size_t i = 0; i < 4; ++i) {
        sprites[i]->release();
        cache.releaseUnused();
    }
    for (size_t i = 0; i < names.size(); ++i) {
        SCOPED_TRACE(names[i]);
        const bool givenBack = i < 2;
        EXPECT_EQ(textures[i]->rendererTexture == nullptr, givenBack);
        EXPECT_EQ(textures[i]->state(), givenBack ? Texture::State::Pending : Texture::State::Ready);
        EXPECT_EQ(textures[i]->contentSize(), Size(64, 32));
    }

    Sprite* again = Sprite::create("a.png");
    EXPECT_EQ(again->getTexture(), textures[0]) << "one file is still one texture";
    EXPECT_EQ(again->getContentSize(), Size(64, 32));
    cache.waitUntilDecoded();
    ASSERT_TRUE(textures[0]->isReady());
    EXPECT_EQ(textures[0]->pixels()[0], 1);
    EXPECT_EQ(reportsAbout("a.png"), 0);
    sprites.back()->release();
    cache.setUnusedBudget(TextureCache::kDefaultUnusedBudget);
}

// Decoded and never drawn: a picture named ahead for a screen to come keeps
// its pixels; one a node held and let go (a hairstyle replaced before it
// was drawn) is given back past the budget, as a drawn one is.
TEST_F(TextureCacheTest, UndrawnPicturesLetGoAreGivenBackButOnesNamedAheadAreKept) {
    TextureCache& cache = TextureCache::instance();
    cache.setUnusedBudget(0);
    makePicture("ahead.png", 64, 32);
    makePicture("replaced.png", 64, 32);
    cache.prefetch({"ahead.png"});
    Sprite* replaced = Sprite::create("replaced.png");
    replaced->retain();
    ReleasePool::drain();
    cache.waitUntilDecoded();
    cache.releaseUnused();
    Texture* letGo = replaced->getTexture();
    replaced->release();
    for (int frame = 0; frame < 3; ++frame) cache.releaseUnused();
    EXPECT_EQ(letGo->state(), Texture::State::Pending);
    EXPECT_TRUE(letGo->pixels().empty());
    Texture* ahead = cache.addImage("ahead.png");
    EXPECT_TRUE(ahead->isReady() && !ahead->pixels().empty());
    EXPECT_EQ(cache.addImage("replaced.png"), letGo);
    cache.waitUntilDecoded();
    EXPECT_TRUE(letGo->isReady()) << "named again, decoded again";
    EXPECT_EQ(reportsAbout("replaced.png"), 0);
    cache.setUnusedBudget(TextureCache::kDefaultUnusedBudget);
}

// A screen let go at once is given back over several frames: at most the
// per-frame amount each, and one picture at least.
TEST_F(TextureCacheTest, PicturesLetGoTogetherAreGivenBackAFewAFrame) {
    TextureCache& cache = TextureCache::instance();
    const size_t onePicture = 32 * 16 * 4;
    cache.setUnusedBudget(0);
    struct Case {
        size_t perFrame;
        std::vector<int> givenBackAfterEachFrame;
    };
    const Case cases[] = {
        {2 * onePicture, {2, 4, 5}},
        {onePicture / 2, {1, 2, 3, 4, 5}},
        {100 * onePicture, {5}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.perFrame);
        cache.setGiveBackPerFrame(c.perFrame);
        std::vector<Sprite*> sprites;
        for (int i = 0; i < 5; ++i) {
            const std::string name = "screen_" + std::to_string(c.perFrame) + "_" + std::to_string(i) + ".png";
            makePicture(name, 32, 16);
            sprites.push_back(Sprite::create(name));
            sprites.back()->retain();
        }
        ReleasePool::drain();
        cache.waitUntilDecoded();
        std::vector<Texture*> textures;
        for (Sprite* s : sprites) {
            textures.push_back(s->getTexture());
            ASSERT_TRUE(textures.back()->isReady());
            textures.back()->rendererTexture = std::make_unique<RendererTexture>();
            textures.back()->releasePixels();
        }
        cache.releaseUnused();
        for (Sprite* s : sprites) s->release();
        for (size_t frame = 0; frame < c.givenBackAfterEachFrame.size(); ++frame) {
            cache.releaseUnused();
            const auto given = std::count_if(textures.begin(), textures.end(),
                                             [](Texture* t) { return t->rendererTexture == nullptr; });
            EXPECT_EQ(given, c.givenBackAfterEachFrame[frame]) << "frame " << frame;
        }
    }
    cache.setGiveBackPerFrame(TextureCache::kDefaultGiveBackPerFrame);
    cache.setUnusedBudget(TextureCache::kDefaultUnusedBudget);
}

namespace {
// Counts the pictures a frame draws, and the first pixel each had.
class CountingRenderer : public Renderer {
public:
    int outputWidth() const override { return 100; }
    int outputHeight() const override { return 100; }
    void beginFrame() override {}
    void drawTriangles(const Texture* texture, const Vertex*, int, const int*, int, BlendMode) override {
        if (texture) firstPixels.push_back(texture->pixels().empty() ? -1 : texture->pixels()[0]);
    }
    void endFrame() override {}
    int drawCalls() const override { return int(firstPixels.size()); }
    std::vector<int> firstPixels;
};

// One frame of a node on a 100 x 100 window.
DrawContext drawFrame(Node* node, Renderer& renderer) {
    DrawContext ctx;
    ctx.renderer = &renderer;
    ctx.windowRect = Rect(0, 0, 100, 100);
    node->visit(ctx, Affine::identity());
    return ctx;
}
}  // namespace

// A picture a node holds that stays decoded and never drawn (a parked
// thumbnail) rests: its pixels go back, its size stays, and the frame that
// draws it decodes it again at once. One that was drawn, or a large one,
// never rests.
TEST_F(TextureCacheTest, HeldPicturesNeverDrawnRestAndAreDecodedAgainInTheFrameThatDrawsThem) {
    TextureCache& cache = TextureCache::instance();
    makePicture("parked.png", 32, 16, 7, 8, 9);
    makePicture("drawn.png", 32, 16);
    makePicture("large.png", 400, 400);  // 625 KiB of pixels
    Sprite* parked = Sprite::create("parked.png");
    Sprite* drawn = Sprite::create("drawn.png");
    Sprite* large = Sprite::create("large.png");
    for (Sprite* s : {parked, drawn, large}) s->retain();
    ReleasePool::drain();
    cache.waitUntilDecoded();
    drawn->getTexture()->rendererTexture = std::make_unique<RendererTexture>();
    drawn->getTexture()->releasePixels();

    for (long i = 1; i < TextureCache::kRestAfterFrames; ++i) cache.releaseUnused();
    EXPECT_TRUE(parked->getTexture()->isReady()) << "not before its time";
    cache.releaseUnused();
    EXPECT_EQ(parked->getTexture()->state(), Texture::State::Pending);
    EXPECT_TRUE(parked->getTexture()->pixels().empty());
    EXPECT_EQ(parked->getContentSize(), Size(32, 16));
    EXPECT_EQ(cache.restingCount(), 1u);
    EXPECT_TRUE(drawn->getTexture()->isReady() && drawn->getTexture()->rendererTexture);
    EXPECT_TRUE(large->getTexture()->isReady() && !large->getTexture()->pixels().empty());

    parked->setPosition(-500, 50);  // off the window: it goes on resting
    CountingRenderer renderer;
    drawFrame(parked, renderer);
    EXPECT_EQ(cache.restingCount(), 1u);
    parked->setPosition(50, 50);
    const DrawContext ctx = drawFrame(parked, renderer);
    EXPECT_EQ(renderer.firstPixels, std::vector<int>{7});
    EXPECT_EQ(ctx.pending, 0);
    EXPECT_EQ(cache.restingCount(), 0u);
    EXPECT_EQ(reportsAbout("parked.png"), 0);
    for (Sprite* s : {parked, drawn, large}) s->release();
}

// A resting picture named again decodes as a new one does; one whose file
// went meanwhile is reported once, when drawn, and draws nothing.
TEST_F(TextureCacheTest, ARestingPictureNamedAgainDecodesAndOneWhoseFileWentIsReportedWhenDrawn) {
    TextureCache& cache = TextureCache::instance();
    makePicture("again.png", 8, 8, 5);
    makePicture("gone.png", 8, 8);
    Sprite* again = Sprite::create("again.png");
    Sprite* gone = Sprite::create("gone.png");
    for (Sprite* s : {again, gone}) s->retain();
    cache.waitUntilDecoded();
    for (long i = 0; i < TextureCache::kRestAfterFrames; ++i) cache.releaseUnused();
    ASSERT_EQ(cache.restingCount(), 2u);

    EXPECT_EQ(cache.addImage("again.png"), again->getTexture());
    cache.waitUntilDecoded();
    ASSERT_TRUE(again->getTexture()->isReady());
    EXPECT_EQ(again->getTexture()->pixels()[0], 5);

    std::filesystem::remove(assets / "gone.png");
    gone->setPosition(50, 50);
    CountingRenderer renderer;
    drawFrame(gone, renderer);
    drawFrame(gone, renderer);
    EXPECT_TRUE(renderer.firstPixels.empty());
    EXPECT_EQ(gone->getTexture()->state(), Texture::State::Failed);
    EXPECT_EQ(reportsAbout("gone.png"), 1);
    EXPECT_EQ(cache.restingCount(), 0u);
    for (Sprite* s : {again, gone}) s->release();
}

// A picture named to rest (a thumbnail parked until its strip opens) is
// decoded once, so that a broken one is reported then, and rests at once;
// without decoding threads it is decoded and kept, as any picture.
TEST_F(TextureCacheTest, APictureNamedToRestIsCheckedThenRestsUntilDrawnAndWithoutThreadsIsKept) {
    TextureCache& cache = TextureCache::instance();
    makePicture("thumb_1.png", 16, 8, 3);
    makePicture("thumb_2.png", 16, 8, 4);
    writeFile("thumb_broken.png", withFlippedPixels());
    cache.prefetchResting({"thumb_1.png", "thumb_broken.png"});
    Sprite* one = Sprite::createWithTexture(cache.addResting("thumb_1.png"));
    one->retain();
    EXPECT_EQ(one->getContentSize(), Size(16, 8));
    cache.waitUntilDecoded();
    EXPECT_EQ(one->getTexture()->state(), Texture::State::Pending);
    EXPECT_TRUE(one->getTexture()->pixels().empty());
    EXPECT_EQ(reportsAbout("thumb_broken.png"), 1);
    EXPECT_EQ(cache.restingCount(), 1u);
    one->setPosition(50, 50);
    CountingRenderer renderer;
    drawFrame(one, renderer);
    EXPECT_EQ(renderer.firstPixels, std::vector<int>{3});

    // Named by addImage, a resting picture decodes and stays.
    Sprite* two = Sprite::createWithTexture(cache.addResting("thumb_2.png"));
    two->retain();
    cache.waitUntilDecoded();
    ASSERT_EQ(cache.restingCount(), 1u);
    cache.addImage("thumb_2.png");
    cache.waitUntilDecoded();
    EXPECT_TRUE(two->getTexture()->isReady());
    EXPECT_EQ(cache.restingCount(), 0u);

    // Given back, then named to rest (a studio built again), it rests: the
    // frame that draws it decodes it.
    cache.setUnusedBudget(0);
    makePicture("thumb_4.png", 16, 8, 6);
    Sprite* held = Sprite::createWithTexture(cache.addImage("thumb_4.png"));
    held->retain();
    ReleasePool::drain();
    cache.waitUntilDecoded();
    cache.releaseUnused();
    held->release();
    cache.releaseUnused();
    cache.setUnusedBudget(TextureCache::kDefaultUnusedBudget);
    Sprite* four = Sprite::createWithTexture(cache.addResting("thumb_4.png"));
    four->retain();
    ASSERT_TRUE(four->getTexture()->pixels().empty());
    EXPECT_EQ(cache.restingCount(), 1u);
    four->setPosition(50, 50);
    renderer.firstPixels.clear();
    drawFrame(four, renderer);
    EXPECT_EQ(renderer.firstPixels, std::vector<int>{6});
    four->release();

    cache.setWorkerCount(0);
    makePicture("thumb_3.png", 16, 8, 5);
    Texture* three = cache.addResting("thumb_3.png");
    cache.waitUntilDecoded();
    EXPECT_TRUE(three->isReady());
    EXPECT_EQ(three->pixels()[0], 5);
    EXPECT_EQ(cache.restingCount(), 0u);
    cache.setWorkerCount(2);
    for (Sprite* s : {one, two}) s->release();
}

// Decoding on the main thread (a browser without threads), a picture named
// again would cost frames: nothing is given back there.
TEST_F(TextureCacheTest, WithNoDecodingThreadsPicturesAreNotGivenBack) {
    TextureCache& cache = TextureCache::instance();
    cache.setWorkerCount(0);
    cache.setUnusedBudget(0);
    makePicture("kept.png", 16, 16);
    Sprite* s = Sprite::create("kept.png");
    s->retain();
    cache.waitUntilDecoded();
    Texture* t = s->getTexture();
    ASSERT_TRUE(t->isReady());
    t->rendererTexture = std::make_unique<RendererTexture>();
    s->release();
    ReleasePool::drain();
    cache.releaseUnused();
    EXPECT_TRUE(t->rendererTexture != nullptr);
    EXPECT_TRUE(t->isReady());
    cache.setUnusedBudget(TextureCache::kDefaultUnusedBudget);
    cache.setWorkerCount(2);
}
