/*
 * Answers from one fixed table, with a row per category, which thumbnails a strip holds and which
 * pictures, sound and extra effect an entry brings to the boards. A lookup finds its row by the
 * category's number, then turns the entry into an item number, which is one lower where the strip
 * opens with a none entry. Item number 0 leads to the built pictures, and other numbers to names
 * made from the family's pattern. The strips and the category list are built on first use and then
 * kept.
 */
#include "Catalogue.h"

#include <array>
#include <cstdio>

namespace catalogue {

namespace {

// A numbered family of picture files: printf pattern and how many.
struct Family {
    const char* pattern;  // one %d or %03d
    int count;
};

// Pads as the pattern says: item 3 is hair_003.png under %03d but eyeborder_small_3.png under %d.
// The table's names are well under 64 characters; a longer one would be cut short.
std::string nameIn(const Family& f, int n) {
    char buf[64];
    std::snprintf(buf, sizeof buf, f.pattern, n);
    return buf;
}

// One row per category, in catalogue order. Columns: key, thumbnail family,
// none entry first, make-up board layer and its built picture, dress-up and
// final layer stems and their built picture, item pictures on the make-up
// board and on the two standing boards, sound, full opacity, extra.
struct Row {
    const char* key;
    Family thumbs;
    bool hasNone;
    const char* makeupLayer;   // null: not on the make-up board
    const char* makeupBuilt;
    const char* standStem;     // "Hair": standHairLayer, finalHairLayer
    const char* standBuilt;
    Family makeupItems;
    Family standItems;
    const char* sound;
    bool fullOpacity;
    Extra extra;
};

// Has a null pattern, so it must not reach nameIn; item() tests makeupLayer first, which is null
// in the same rows.
constexpr Family kNoFamily{nullptr, 0};

// Rows stand in the order of the Category enum, because rowOf and makeStrips convert between
// category and index by a plain cast; a row out of place would give one category another's
// pictures.
const std::array<Row, kCategoryCount> kRows{{
    {"hair", {"hair_thumb_%03d.png", 10}, false, "hairLayer", "hair_hidden.png", "Hair", "hair_big_001.png",
     {"hair_%03d.png", 10}, {"hair_big_%03d.png", 10}, "eyelash.mp3", false, Extra::hideTowel},
    {"lens", {"lence_%03d.png", 10}, false, "lensLayer", "eye_hidden.png", "Lens", "eye_hidden_2.png",
     {"eye_%03d.png", 10}, {"eye_%03d.png", 10}, "eye_lens.mp3", false, Extra::none},
    {"shadow", {"shadow_color_%03d.png", 10}, false, "shadowLayer", "shadow_hidden.png", "Shadow",
     "shadow_hidden_2.png", {"shadow_%03d.png", 10}, {"shadow_%03d.png", 10}, "eyeshadow.mp3", true, Extra::none},
    {"lash", {"eyeborder_small_%d.png", 8}, false, "lashLayer", "lash_hidden.png", "Lash", "lash_hidden_2.png",
     {"lash_%03d.png", 8}, {"lash_%03d.png", 8}, "eyelash.mp3", true, Extra::none},
    {"blush", {"blush_small_%d.png", 10}, false, "blushLayer", "blush_hidden.png", "Blush", "blush_hidden_2.png",
     {"blusher_%03d.png", 10}, {"blusher_%03d.png", 10}, "blush.mp3", true, Extra::none},
    {"lips", {"lip_color_%03d.png", 10}, false, "lipsLayer", "lips_hidden.png", "Lips", "lips_hidden_2.png",
     {"lip_%03d.png", 10}, {"lip_%03d.png", 10}, "lips.mp3", true, Extra::none},
    {"earring", {"earring_thumb_%03d.png", 10}, true, "earringLayer", "earring_hidden.png", "Earring",
     "earring_hidden_2.png", {"earring_%03d.png", 10}, {"earring_%03d.png", 10}, "eyeshadow.mp3", true, Extra::none},
    {"necklace", {"necklace_thumb_%03d.png", 10}, true, "necklaceLayer", "necklace_hidden.png", "Necklace",
     "necklace_hidden_2.png", {"necklace_%03d.png", 10}, {"necklace_%03d.png", 10}, "eyeshadow.mp3", true,
     Extra::none},
    {"dress", {"dress_thumb_%03d.png", 10}, false, nullptr, nullptr, "Dress", "dress_001.png", kNoFamily,
     {"dress_%03d.png", 10}, "finish.mp3", false, Extra::finishParticles},
    {"gloves", {"gloves_thumb_%03d.png", 10}, true, nullptr, nullptr, "Gloves", "gloves_hidden.png", kNoFamily,
     {"gloves_%03d.png", 10}, "finish2.mp3", false, Extra::none},
    {"muffler", {"muffler_thumb_%03d.png", 10}, true, nullptr, nullptr, "Muffler", "muffler_hidden.png", kNoFamily,
     {"muffler_%03d.png", 10}, "finish2.mp3", false, Extra::none},
    {"bag", {"bag_thumb_%03d.png", 10}, true, nullptr, nullptr, "Bag", "bag_hidden_2.png", kNoFamily,
     {"bag_%03d.png", 10}, "finish2.mp3", false, Extra::none},
    {"shoes", {"shoes_thumb_%03d.png", 10}, false, nullptr, nullptr, "Shoes", "shoes_hidden.png", kNoFamily,
     {"shoes_%03d.png", 10}, "finish2.mp3", false, Extra::none},
}};

const Row& rowOf(Category c) { return kRows[static_cast<size_t>(c)]; }

std::array<Strip, kCategoryCount> makeStrips() {
    std::array<Strip, kCategoryCount> strips{};
    for (size_t i = 0; i < kRows.size(); ++i) {
        strips[i].category = static_cast<Category>(i);
        strips[i].hasNone = kRows[i].hasNone;
        // The family counts real items only: gloves gives 10 + 1 = 11 entries, hair 10 and lash 8.
        strips[i].count = kRows[i].thumbs.count + (kRows[i].hasNone ? 1 : 0);
    }
    return strips;
}

// Which real item an entry is: 0 for the none entry.
int itemNumber(const Row& r, int entry) { return r.hasNone ? entry - 1 : entry; }

}  // namespace

const std::vector<Category>& categories() {
    static const std::vector<Category> all = [] {
        std::vector<Category> v;
        for (int i = 0; i < kCategoryCount; ++i) v.push_back(static_cast<Category>(i));
        return v;
    }();
    return all;
}

const char* keyOf(Category c) { return rowOf(c).key; }

const Strip& strip(Category c) {
    static const std::array<Strip, kCategoryCount> strips = makeStrips();
    return strips[static_cast<size_t>(c)];
}

std::string Strip::thumbnailPicture(int entry) const {
    if (entry < 1 || entry > count) return {};
    const Row& r = rowOf(category);
    // Necklace entry 1 gives 0 and none.png; entry 5 gives 4 and necklace_thumb_004.png.
    const int n = itemNumber(r, entry);
    return n == 0 ? "none.png" : nameIn(r.thumbs, n);
}

std::string Strip::thumbnailMember(int entry) const {
    if (entry < 1 || entry > count) return {};
    const Row& r = rowOf(category);
    const int n = itemNumber(r, entry);
    // Numbered by item, not by entry: earring entry 2 is earringThumb1, while hair entry 2 is
    // hairThumb2.
    return std::string(r.key) + (n == 0 ? "NoneThumb" : "Thumb" + std::to_string(n));
}

std::string targetMember(Category c, Board b) {
    const Row& r = rowOf(c);
    switch (b) {
        // A null layer name becomes an empty string here, since a std::string must not be built
        // from a null pointer.
        case Board::makeup: return r.makeupLayer ? r.makeupLayer : "";
        case Board::stand: return std::string("stand") + r.standStem + "Layer";
        case Board::final: return std::string("final") + r.standStem + "Layer";
    }
    return {};
}

std::string builtPicture(Category c, Board b) {
    const Row& r = rowOf(c);
    if (b == Board::makeup) return r.makeupBuilt ? r.makeupBuilt : "";
    // The dress-up and final boards start from the same picture.
    return r.standBuilt;
}

Item item(Category c, int entry) {
    Item out;
    const Row& r = rowOf(c);
    if (entry < 1 || entry > strip(c).count) return out;
    const int n = itemNumber(r, entry);
    // Set before the none branch so that entry 1 of earring and necklace also brings its layers to
    // full opacity.
    out.fullOpacity = r.fullOpacity;
    if (n == 0) {
        // The none entry puts back what each layer was built with, silently.
        if (r.makeupLayer) out.targets.push_back({Board::makeup, r.makeupBuilt});
        out.targets.push_back({Board::stand, r.standBuilt});
        out.targets.push_back({Board::final, r.standBuilt});
        return out;
    }
    // Hair entry 4 puts hair_004.png on the make-up board and hair_big_004.png on the other two; a
    // dress entry has just those two targets.
    if (r.makeupLayer) out.targets.push_back({Board::makeup, nameIn(r.makeupItems, n)});
    out.targets.push_back({Board::stand, nameIn(r.standItems, n)});
    out.targets.push_back({Board::final, nameIn(r.standItems, n)});
    out.sound = r.sound;
    out.extra = r.extra;
    return out;
}

}  // namespace catalogue
