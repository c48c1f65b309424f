// The item catalogue: the thirteen categories of the studio, the strip of
// thumbnails of each, and what applying an entry does to the overlay layers
// of the three boards. Read-only tables compiled in; no state. The studio
// maps a (category, board) pair to its own overlay layer and an entry to its
// own thumbnail member; this module knows nothing of nodes.
//
// Entries are numbered from 1 in strip order. Five categories (earring,
// necklace, gloves, muffler, bag) begin with a "none" entry that takes the
// item off; their real items are entries 2 to 11, items 1 to 10.
#pragma once

#include <string>
#include <vector>

namespace catalogue {

// In catalogue order; each name is the prefix of its studio members.
enum class Category { hair, lens, shadow, lash, blush, lips, earring, necklace, dress, gloves, muffler, bag, shoes };
constexpr int kCategoryCount = 13;

// The boards whose overlay layers an item re-textures.
enum class Board { makeup, stand, final };

// What applying an entry does besides the pictures.
enum class Extra {
    none,
    hideTowel,        // hair: the make-up board's towel goes to opacity 0
    finishParticles,  // dress: a burst of "weddingparticles.plist"
};

// Every category, in catalogue order.
const std::vector<Category>& categories();
// "hair", "lens", ... : the category key.
const char* keyOf(Category c);

// Lookup 1: the strip of a category.
struct Strip {
    int count = 0;         // 8, 10 or 11 entries
    bool hasNone = false;  // entry 1 is the "none" entry
    // Thumbnail picture and studio member name of entry 1..count.
    std::string thumbnailPicture(int entry) const;
    std::string thumbnailMember(int entry) const;

    Category category{};
};
const Strip& strip(Category c);

// The studio member name of the category's overlay layer on a board, and
// the picture it is built with; empty when the board does not show it
// (clothes have no make-up board layer).
std::string targetMember(Category c, Board b);
std::string builtPicture(Category c, Board b);

// Lookup 2: what applying an entry does.
struct Target {
    Board board;
    std::string picture;
};
struct Item {
    std::vector<Target> targets;  // make-up board first where there is one
    const char* sound = nullptr;  // null for the "none" entries
    bool fullOpacity = false;     // the target layers go to opacity 255
    Extra extra = Extra::none;
};
// `entry` is 1..strip(c).count; anything else yields an item with no targets.
Item item(Category c, int entry);

}  // namespace catalogue
