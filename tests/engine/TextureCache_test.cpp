// Pictures: sizes known at once, decoding off the main thread, and every
// kind of broken file reported once, standing as an empty picture.
#include "core/TextureCache.h"

#include "EngineFixture.h"
#include "core/Sprite.h"
#include "core/Texture.h"

using namespace eng;

namespace {

// Small files are written into the temporary asset folder, requested through the shared texture
// cache or a Sprite, and checked for size, state and the number of problems logged. A size is
// there at once, but pixels arrive only after decoding, so a test calls waitUntilDecoded or
// collect before it looks at them. Reports are counted from the trace, which the base fixture
// clears before each test; it also clears the cache afterwards.
class TextureCacheTest : public EngineFixture {
protected:
    int reportsAbout(const std::string& file) const {
        int n = 0;
        // A match must be at position 0, and the colon ends the file name, so a longer name with
        // the same beginning is not counted.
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
    // Red and blue differ, so reading bytes 0 and 2 would also catch swapped channels.
    EXPECT_EQ(s->getTexture()->pixels()[0], 10);
    EXPECT_EQ(s->getTexture()->pixels()[2], 30);
}

TEST_F(TextureCacheTest, OneFileIsOneTexture) {
    makePicture("a.png", 4, 4);
    EXPECT_EQ(TextureCache::instance().addImage("a.png"), TextureCache::instance().addImage("a.png"));
}

struct BrokenPicture {
    const char* name;
    std::string bytes;  // written as the file; "-" for no file at all
};

std::string pngHeader(uint32_t w, uint32_t h) {
    // The explicit length is needed because the literal contains zero bytes, which would otherwise
    // end it early.
    std::string s("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR", 16);
    // Both numbers go in with the highest byte first: 768 becomes 0, 0, 3, 0.
    for (uint32_t v : {w, h})
        for (int shift = 24; shift >= 0; shift -= 8) s += char((v >> shift) & 0xff);
    return s + std::string("\x08\x06\0\0\0", 5);
}

class BrokenPictures : public TextureCacheTest, public ::testing::WithParamInterface<BrokenPicture> {};

TEST_P(BrokenPictures, AreReportedOnceAndStandAsEmptyPictures) {
    const BrokenPicture& p = GetParam();
    if (p.bytes != "-") writeFile(p.name, p.bytes);
    Sprite* first = Sprite::create(p.name);
    Sprite* second = Sprite::create(p.name);
    runScene()->addChild(first);
    // The truncated file has a readable header saying 64 by 64, so its damage shows only in
    // decoding. The state and sizes are final only after this wait.
    TextureCache::instance().waitUntilDecoded();
    EXPECT_EQ(first->getTexture()->state(), Texture::State::Failed);
    EXPECT_EQ(first->getContentSize(), Size(0, 0));
    EXPECT_EQ(second->getContentSize(), Size(0, 0));
    EXPECT_FALSE(first->getBoundingBox().containsPoint({1, 1}));
    EXPECT_EQ(reportsAbout(p.name), 1);
}

INSTANTIATE_TEST_SUITE_P(
    TextureCache, BrokenPictures,
    ::testing::Values(BrokenPicture{"missing.png", "-"}, BrokenPicture{"empty.png", ""},
                      BrokenPicture{"not_a_png.png", "GIF89a this is no png at all, not at all"},
                      BrokenPicture{"too_wide.png", pngHeader(9000, 10)},
                      BrokenPicture{"truncated.png", pngHeader(64, 64) + "garbage"}),
    [](const auto& info) {
        // Test names may not contain a dot, so "empty.png" becomes "empty".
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
    TextureCache::setWorkerCount(0);
    makePicture("a.png", 8, 8);
    Texture* t = TextureCache::instance().addImage("a.png");
    EXPECT_FALSE(t->isReady());
    TextureCache::instance().collect(1.0);
    EXPECT_TRUE(t->isReady());
    // The worker count is not restored by the fixture, so leaving it at 0 would change how later
    // tests decode.
    TextureCache::setWorkerCount(2);
}

TEST_F(TextureCacheTest, TheHeaderReaderNeedsOnlyTheFirst24Bytes) {
    const std::string h = pngHeader(768, 1024);
    int w = 0, hh = 0;
    // The height ends at byte 24: 16 fixed bytes, then two numbers of four bytes. With 23 bytes
    // its last byte is missing and the read must fail.
    ASSERT_TRUE(readPngSize(reinterpret_cast<const unsigned char*>(h.data()), 24, &w, &hh));
    EXPECT_EQ(w, 768);
    EXPECT_EQ(hh, 1024);
    EXPECT_FALSE(readPngSize(reinterpret_cast<const unsigned char*>(h.data()), 23, &w, &hh));
}

}  // namespace
