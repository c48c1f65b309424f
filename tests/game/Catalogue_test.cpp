// The item catalogue: strips, target layers and what each entry applies.
#include "studio/catalogue/Catalogue.h"

#include <gtest/gtest.h>

#include <fstream>

using namespace catalogue;

namespace {

// One row per category strip, holding what the strip must report for its first and last entries.
// The names between those two ends are not compared here.
struct StripCase {
    Category category;
    const char* key;
    // Entries are numbered from 1 and the none entry is included, so the earring strip's 11
    // entries are none plus ten pictures.
    int count;
    bool hasNone;
    const char* firstThumb;
    const char* lastThumb;
    // The member number leaves out the none entry: earring entry 11 is earringThumb10, while on a
    // strip without one, hair entry 10 is hairThumb10.
    const char* lastMember;
};

// Rows stand in the order of categories(), because the test below pairs the two by index. A new
// category needs its row at the same position, and the total of 133 changes with it.
const StripCase kStrips[] = {
    {Category::hair, "hair", 10, false, "hair_thumb_001.png", "hair_thumb_010.png", "hairThumb10"},
    {Category::lens, "lens", 10, false, "lence_001.png", "lence_010.png", "lensThumb10"},
    {Category::shadow, "shadow", 10, false, "shadow_color_001.png", "shadow_color_010.png", "shadowThumb10"},
    {Category::lash, "lash", 8, false, "eyeborder_small_1.png", "eyeborder_small_8.png", "lashThumb8"},
    {Category::blush, "blush", 10, false, "blush_small_1.png", "blush_small_10.png", "blushThumb10"},
    {Category::lips, "lips", 10, false, "lip_color_001.png", "lip_color_010.png", "lipsThumb10"},
    {Category::earring, "earring", 11, true, "none.png", "earring_thumb_010.png", "earringThumb10"},
    {Category::necklace, "necklace", 11, true, "none.png", "necklace_thumb_010.png", "necklaceThumb10"},
    {Category::dress, "dress", 10, false, "dress_thumb_001.png", "dress_thumb_010.png", "dressThumb10"},
    {Category::gloves, "gloves", 11, true, "none.png", "gloves_thumb_010.png", "glovesThumb10"},
    {Category::muffler, "muffler", 11, true, "none.png", "muffler_thumb_010.png", "mufflerThumb10"},
    {Category::bag, "bag", 11, true, "none.png", "bag_thumb_010.png", "bagThumb10"},
    {Category::shoes, "shoes", 10, false, "shoes_thumb_001.png", "shoes_thumb_010.png", "shoesThumb10"},
};

TEST(Catalogue, EveryStripHasItsCountNoneEntryAndPictureNamesInCatalogueOrder) {
    // An assertion, not an expectation: the loop indexes categories() by the table's positions, so
    // a shorter list has to stop the test here.
    ASSERT_EQ(categories().size(), std::size(kStrips));
    int total = 0;
    for (size_t i = 0; i < std::size(kStrips); ++i) {
        const StripCase& c = kStrips[i];
        EXPECT_EQ(categories()[i], c.category);
        EXPECT_STREQ(keyOf(c.category), c.key);
        const Strip& s = strip(c.category);
        EXPECT_EQ(s.count, c.count) << c.key;
        EXPECT_EQ(s.hasNone, c.hasNone) << c.key;
        EXPECT_EQ(s.thumbnailPicture(1), c.firstThumb);
        EXPECT_EQ(s.thumbnailPicture(c.count), c.lastThumb);
        EXPECT_EQ(s.thumbnailMember(c.count), c.lastMember);
        // The first member depends on the none entry: earring gives earringNoneThumb, hair gives
        // hairThumb1.
        EXPECT_EQ(s.thumbnailMember(1), c.hasNone ? std::string(c.key) + "NoneThumb" : std::string(c.key) + "Thumb1");
        EXPECT_EQ(s.thumbnailPicture(c.count + 1), "") << c.key;
        EXPECT_EQ(s.thumbnailPicture(0), "") << c.key;
        // An entry past the end yields an item with no targets, so there is no layer for it to
        // change.
        EXPECT_TRUE(item(c.category, c.count + 1).targets.empty()) << c.key;
        total += s.count;
    }
    // Seven strips of 10, one of 8 and five of 11: 70 + 8 + 55 = 133.
    EXPECT_EQ(total, 133);
}

TEST(Catalogue, TheLashesEndAtTheirEighthThumbnailAndPicture) {
    EXPECT_EQ(strip(Category::lash).thumbnailPicture(8), "eyeborder_small_8.png");
    const Item last = item(Category::lash, 8);
    // Without the size check, an empty target list would pass the loop below without comparing a
    // picture.
    ASSERT_EQ(last.targets.size(), 3u);
    for (const Target& t : last.targets) EXPECT_EQ(t.picture, "lash_008.png");
    EXPECT_STREQ(last.sound, "eyelash.mp3");
    EXPECT_TRUE(last.fullOpacity);
}

TEST(Catalogue, HairUsesItsOwnFamilyOnTheFaceAndTheBigOneOnTheStandingBoards) {
    const Item hair4 = item(Category::hair, 4);
    // Stops the test before the fixed indexes 0 to 2 are read. The checks below also pin the
    // order: make-up, stand, final.
    ASSERT_EQ(hair4.targets.size(), 3u);
    EXPECT_EQ(hair4.targets[0].board, Board::makeup);
    EXPECT_EQ(hair4.targets[0].picture, "hair_004.png");
    EXPECT_EQ(hair4.targets[1].board, Board::stand);
    EXPECT_EQ(hair4.targets[1].picture, "hair_big_004.png");
    EXPECT_EQ(hair4.targets[2].board, Board::final);
    EXPECT_EQ(hair4.targets[2].picture, "hair_big_004.png");
    EXPECT_EQ(hair4.extra, Extra::hideTowel);
    EXPECT_FALSE(hair4.fullOpacity);
    EXPECT_STREQ(hair4.sound, "eyelash.mp3");
    // Entry 10 shows that the number is padded to three digits, giving 010 and not 0010.
    EXPECT_EQ(item(Category::hair, 10).targets[0].picture, "hair_010.png");
}

// One row an entry. Columns: category, entry, make-up picture (empty: no
// make-up layer), standing boards' picture, sound (null: silent), full
// opacity, extra.
struct ItemCase {
    Category category;
    int entry;
    const char* makeup;
    const char* standing;
    const char* sound;
    bool fullOpacity;
    Extra extra;
};

// Where a strip has a none entry, entry n takes picture n - 1: necklace 11 is necklace_010.png.
// Without one the numbers agree, as in shoes 10. Rows for entry 1 of the none strips expect the
// hidden pictures and no sound.
const ItemCase kItems[] = {
    {Category::lens, 2, "eye_002.png", "eye_002.png", "eye_lens.mp3", false, Extra::none},
    {Category::shadow, 10, "shadow_010.png", "shadow_010.png", "eyeshadow.mp3", true, Extra::none},
    {Category::blush, 1, "blusher_001.png", "blusher_001.png", "blush.mp3", true, Extra::none},
    {Category::lips, 7, "lip_007.png", "lip_007.png", "lips.mp3", true, Extra::none},
    {Category::earring, 1, "earring_hidden.png", "earring_hidden_2.png", nullptr, true, Extra::none},
    {Category::earring, 2, "earring_001.png", "earring_001.png", "eyeshadow.mp3", true, Extra::none},
    {Category::necklace, 1, "necklace_hidden.png", "necklace_hidden_2.png", nullptr, true, Extra::none},
    {Category::necklace, 11, "necklace_010.png", "necklace_010.png", "eyeshadow.mp3", true, Extra::none},
    {Category::dress, 3, "", "dress_003.png", "finish.mp3", false, Extra::finishParticles},
    {Category::gloves, 1, "", "gloves_hidden.png", nullptr, false, Extra::none},
    {Category::gloves, 2, "", "gloves_001.png", "finish2.mp3", false, Extra::none},
    {Category::muffler, 1, "", "muffler_hidden.png", nullptr, false, Extra::none},
    {Category::bag, 1, "", "bag_hidden_2.png", nullptr, false, Extra::none},
    {Category::bag, 11, "", "bag_010.png", "finish2.mp3", false, Extra::none},
    {Category::shoes, 10, "", "shoes_010.png", "finish2.mp3", false, Extra::none},
};

// Builds the expected board and picture pairs from each row and compares them with the item's
// targets as whole lists, so a missing, extra or reordered target fails.
TEST(Catalogue, EachEntryAppliesItsPicturesSoundOpacityAndExtra) {
    for (const ItemCase& c : kItems) {
        // Names the row in each failure message, as the expectations below don't say which entry
        // they were checking.
        SCOPED_TRACE(std::string(keyOf(c.category)) + " entry " + std::to_string(c.entry));
        const Item it = item(c.category, c.entry);
        std::vector<std::pair<Board, std::string>> expected;
        // Tests the first character, so an empty string adds no make-up pair. Dress 3 therefore
        // expects two targets, stand and final, both with dress_003.png.
        if (*c.makeup) expected.push_back({Board::makeup, c.makeup});
        expected.push_back({Board::stand, c.standing});
        expected.push_back({Board::final, c.standing});
        std::vector<std::pair<Board, std::string>> actual;
        for (const Target& t : it.targets) actual.push_back({t.board, t.picture});
        EXPECT_EQ(actual, expected);
        if (c.sound) EXPECT_STREQ(it.sound, c.sound);
        else EXPECT_EQ(it.sound, nullptr);
        EXPECT_EQ(it.fullOpacity, c.fullOpacity);
        EXPECT_EQ(it.extra, c.extra);
    }
}

TEST(Catalogue, TheNoneEntriesPutBackWhatEachLayerIsBuiltWith) {
    for (Category c : categories()) {
        if (!strip(c).hasNone) continue;
        // The built picture is asked for per board because it can differ between them: the
        // earring's none entry is earring_hidden.png on make-up and earring_hidden_2.png on the
        // standing boards.
        for (const Target& t : item(c, 1).targets) EXPECT_EQ(t.picture, builtPicture(c, t.board)) << keyOf(c);
    }
    EXPECT_EQ(targetMember(Category::hair, Board::makeup), "hairLayer");
    EXPECT_EQ(targetMember(Category::hair, Board::stand), "standHairLayer");
    EXPECT_EQ(targetMember(Category::muffler, Board::final), "finalMufflerLayer");
    // A category without a layer on a board gives an empty member name.
    EXPECT_EQ(targetMember(Category::shoes, Board::makeup), "");
    // Hair and dress have no none entry, so their layers are built with a numbered picture instead
    // of a hidden one.
    EXPECT_EQ(builtPicture(Category::hair, Board::stand), "hair_big_001.png");
    EXPECT_EQ(builtPicture(Category::dress, Board::final), "dress_001.png");
}

// Every picture the catalogue can name is in the generated pack.
TEST(Catalogue, EveryNamedPictureIsInTheAssetPack) {
    // The stream's state right after construction tells whether the file could be opened; nothing
    // is read from it.
    auto exists = [](const std::string& name) { return std::ifstream(std::string(ASSET_PACK_DIR) + "/" + name).good(); };
    for (Category c : categories()) {
        const Strip& s = strip(c);
        // Starts at 1 and includes count, so none.png and the hidden pictures of the none entries
        // are looked up too.
        for (int e = 1; e <= s.count; ++e) {
            EXPECT_TRUE(exists(s.thumbnailPicture(e))) << s.thumbnailPicture(e);
            for (const Target& t : item(c, e).targets) EXPECT_TRUE(exists(t.picture)) << t.picture;
        }
    }
}

}  // namespace
