// The studio's thumbnail strips in play: choosing a category lays the first
// four entries of its strip into the board's side bar, the side-bar arrows
// page through it, the parking operations take strips out of view, and a
// release applies an entry's item on every board that shows its category.
// A choice never changes the look; only applying does.
#include <algorithm>

#include "MakeUpLayer.h"
#include "StudioLayout.h"
#include "app/Sound.h"
#include "core/Menu.h"
#include "core/ParticleSystem.h"

using namespace eng;
using catalogue::Board;
using catalogue::Category;

namespace {

using studio::kParkingPoint;
constexpr int kSlots = 4;
constexpr float kMakeupSlotY[kSlots] = {750, 630, 510, 390};
constexpr float kStandSlotY[kSlots] = {680, 560, 440, 320};
constexpr float kSlotX = 715;
constexpr const char* kFinishParticles = "weddingparticles.plist";
constexpr int kKeep = -1;  // arrow opacity: leave as it is

enum class Bar { makeup, stand };

// Rounds up, so a part-filled last page counts: 8 entries make 2 pages, and 10 or 11 make 3.
int pageCount(Category c) { return (catalogue::strip(c).count + kSlots - 1) / kSlots; }

// Page p of the category's strip in the bar's slots; every other entry parked.
void showPage(MakeUpLayer& s, Category c, int page, Bar bar) {
    const float* slotY = bar == Bar::makeup ? kMakeupSlotY : kStandSlotY;
    // Entries count from 1. Page 2 starts at entry 9, so a ten-entry strip fills slots 0 and 1
    // with entries 9 and 10 and parks the first eight.
    const int first = kSlots * page + 1;
    // Walks the whole strip, not just the new page, because the entries of the page shown before
    // must leave their slots.
    for (int entry = 1; entry <= catalogue::strip(c).count; ++entry) {
        const int slot = entry - first;
        Sprite* thumb = s.thumbnail(c, entry);
        if (slot >= 0 && slot < kSlots) thumb->setPosition(s.designPoint(kSlotX, slotY[slot], false));
        else thumb->setPosition(kParkingPoint);
    }
}

// Changes the look only. The arrows are not disabled here; the clamps on the scroll counters in
// the bar handlers stop paging at either end.
void setArrows(Sprite* up, Sprite* down, int upOpacity, int downOpacity) {
    if (upOpacity != kKeep) up->setOpacity(static_cast<uint8_t>(upOpacity));
    if (downOpacity != kKeep) down->setOpacity(static_cast<uint8_t>(downOpacity));
}

// --- the make-up board's eight categories

// Arrow looks a make-up paging step leaves, per category: up and down
// opacities for down to page 1, down to page 2, up to page 0, up to page 1.
struct ArrowLooks {
    int up, down;
};
struct MakeupCategory {
    Category category;
    int pageIndex;  // make-up page that offers it
    void (MakeUpLayer::*partnerPark)();
    // Holds the partner and the categories of earlier pages, not later ones: choosing shadow
    // clears hair, lens and lash but leaves blush as it was.
    std::vector<Category> cleared;  // flags a choice clears
    // Lash has 8 entries, so page 1 is its last: the down arrow dims on downTo1, and downTo2 is
    // not reached because pageMakeupBar skips that step.
    ArrowLooks downTo1, downTo2, upTo0, upTo1;
};

// pageMakeupBar depends on exactly two rows per page index: it gathers them into a two-element
// array, which a third row would overrun, and dereferences both.
const MakeupCategory kMakeupCategories[] = {
    {Category::hair, 0, &MakeUpLayer::remove_Lens, {Category::lens},
     {255, 255}, {255, 100}, {100, 255}, {kKeep, 255}},
    {Category::lens, 0, &MakeUpLayer::remove_hairs, {Category::hair},
     {255, 255}, {255, 100}, {100, 255}, {255, 255}},
    {Category::shadow, 1, &MakeUpLayer::remove_Mascara_1, {Category::hair, Category::lens, Category::lash},
     {255, 255}, {kKeep, 100}, {100, 255}, {kKeep, 255}},
    {Category::lash, 1, &MakeUpLayer::remove_EyeShadow, {Category::hair, Category::lens, Category::shadow},
     {255, 100}, {kKeep, kKeep}, {100, 255}, {kKeep, 100}},
    {Category::blush, 2, &MakeUpLayer::remove_lips,
     {Category::hair, Category::lens, Category::shadow, Category::lash, Category::lips},
     {255, 255}, {255, 100}, {100, 255}, {255, 255}},
    {Category::lips, 2, &MakeUpLayer::remove_blusher_1,
     {Category::hair, Category::lens, Category::shadow, Category::lash, Category::blush},
     {255, 255}, {255, 100}, {100, 255}, {kKeep, 255}},
    {Category::earring, 3, &MakeUpLayer::remove_necklace,
     {Category::hair, Category::lens, Category::shadow, Category::lash, Category::blush, Category::lips,
      Category::necklace},
     {255, 255}, {255, 100}, {100, 255}, {255, 255}},
    {Category::necklace, 3, &MakeUpLayer::remove_earring,
     {Category::hair, Category::lens, Category::shadow, Category::lash, Category::blush, Category::lips,
      Category::earring},
     {255, 255}, {255, 100}, {100, 255}, {255, 255}},
};

// Needs a category that has a row above: the search result is dereferenced without an end test, so
// dress or shoes must not be passed.
const MakeupCategory& makeupCategory(Category c) {
    return *std::find_if(std::begin(kMakeupCategories), std::end(kMakeupCategories),
                         [c](const MakeupCategory& m) { return m.category == c; });
}

void chooseMakeupCategory(MakeUpLayer& s, Category c) {
    const MakeupCategory& m = makeupCategory(c);
    // Comes before the sound and the state changes, so a press for a category of another make-up
    // page has no effect.
    if (s.makeupPageIndex != m.pageIndex) return;
    playSoundEffect(kChoiceSound);
    s.selectedFlag(c) = 1;
    s.thumbPage(c) = 0;
    for (Category other : m.cleared) s.selectedFlag(other) = 0;
    s.sideBar->setOpacity(255);
    // The arrows count from this shared number, not from thumbPage. Left at 2 by the previous
    // category, it would make the first press of the down arrow do nothing.
    s.makeupBarScroll = 0;
    showPage(s, c, 0, Bar::makeup);
    s.upButton->setOpacity(100);
    s.downButton->setOpacity(255);
    (s.*m.partnerPark)();
}

// Pages the two categories of the make-up page in view, in table order, so
// the second ends in view when both are selected.
void pageMakeupBar(MakeUpLayer& s, int page, bool down) {
    // Outside 0 to 3 no row matches, and the null entries of pair would be dereferenced below.
    if (s.makeupPageIndex < 0 || s.makeupPageIndex > 3) return;
    const MakeupCategory* pair[2] = {nullptr, nullptr};
    int n = 0;
    for (const MakeupCategory& m : kMakeupCategories)
        if (m.pageIndex == s.makeupPageIndex) pair[n++] = &m;
    for (const MakeupCategory* m : pair) {
        const Category c = m->category;
        // The skip comes before thumbPage is written, so a strip too short for the page stays put:
        // lash has 2 pages, so a step to page 2 leaves page 1 in view.
        if (s.selectedFlag(c) != 1 || page >= pageCount(c)) continue;
        s.thumbPage(c) = page;
        showPage(s, c, page, Bar::makeup);
        const ArrowLooks looks = down ? (page == 1 ? m->downTo1 : m->downTo2) : (page == 0 ? m->upTo0 : m->upTo1);
        setArrows(s.upButton, s.downButton, looks.up, looks.down);
        (s.*m->partnerPark)();
    }
}

// --- the dress-up board's six categories

struct StandCategory {
    Category category;
    void (MakeUpLayer::*park)();
};
const StandCategory kStandCategories[] = {
    {Category::dress, &MakeUpLayer::remove_dress},     {Category::gloves, &MakeUpLayer::remove_gloves},
    {Category::hair, &MakeUpLayer::remove_hairs},      {Category::muffler, &MakeUpLayer::remove_muffler},
    {Category::bag, &MakeUpLayer::remove_bag},         {Category::shoes, &MakeUpLayer::remove_shoes},
};

void parkOtherStandStrips(MakeUpLayer& s, Category kept) {
    for (const StandCategory& sc : kStandCategories)
        if (sc.category != kept) (s.*sc.park)();
}

// Orders in which a dress-up paging step walks the categories.
const Category kStandPassToPage1[] = {Category::shoes, Category::bag,    Category::muffler,
                                      Category::dress, Category::gloves, Category::hair};
// Order matters when more than one flag is set, as each strip shown parks the rest and the last
// one stays. With gloves and hair both set, the pass above ends on hair and this one on gloves.
const Category kStandPassToPage2[] = {Category::dress,  Category::hair,    Category::bag,
                                      Category::gloves, Category::muffler, Category::shoes};

// The array comes by reference so that its length is known. No page-count test is needed: the six
// strips have 10 or 11 entries, so pages 0 to 2 exist for each.
template <size_t N>
void pageStandBar(MakeUpLayer& s, const Category (&pass)[N], int page, int upOpacity, int downOpacity) {
    for (Category c : pass) {
        if (s.selectedFlag(c) != 1) continue;
        s.thumbPage(c) = page;
        showPage(s, c, page, Bar::stand);
        parkOtherStandStrips(s, c);
        setArrows(s.standUpButton, s.standDownButton, upOpacity, downOpacity);
    }
}

}  // namespace

// --- category choice

void MakeUpLayer::Clickedhairs(Node*) { chooseMakeupCategory(*this, Category::hair); }
void MakeUpLayer::ClickedLens(Node*) { chooseMakeupCategory(*this, Category::lens); }
void MakeUpLayer::ClickedShadow(Node*) { chooseMakeupCategory(*this, Category::shadow); }
void MakeUpLayer::ClickedMascara_1(Node*) { chooseMakeupCategory(*this, Category::lash); }
void MakeUpLayer::ClickedBlusher_1(Node*) { chooseMakeupCategory(*this, Category::blush); }
void MakeUpLayer::ClickedLips(Node*) { chooseMakeupCategory(*this, Category::lips); }
void MakeUpLayer::Clickedearring(Node*) { chooseMakeupCategory(*this, Category::earring); }
void MakeUpLayer::Clickednecklace(Node*) { chooseMakeupCategory(*this, Category::necklace); }

void MakeUpLayer::chooseStandCategory(Category c) {
    playSoundEffect(kChoiceSound);
    standSideBar->setOpacity(255);
    // Necklace keeps its flag; the dress-up passes do not contain it, so it cannot bring a strip
    // into this bar.
    for (Category other : catalogue::categories())
        if (other != Category::necklace) selectedFlag(other) = 0;
    // Must follow the loop, which clears the chosen category's flag too.
    selectedFlag(c) = 1;
    thumbPage(c) = 0;
    standBarScroll = 0;
    showPage(*this, c, 0, Bar::stand);
    standUpButton->setOpacity(100);
    standDownButton->setOpacity(255);
    parkOtherStandStrips(*this, c);
}

// --- parking

void MakeUpLayer::parkStrip(Category c) {
    // Moves sprites only: flag, page and scroll counter stay, so a later paging step can bring a
    // parked strip back.
    for (int entry = 1; entry <= catalogue::strip(c).count; ++entry) thumbnail(c, entry)->setPosition(kParkingPoint);
}

void MakeUpLayer::remove_hairs() { parkStrip(Category::hair); }
void MakeUpLayer::remove_Lens() { parkStrip(Category::lens); }
void MakeUpLayer::remove_EyeShadow() { parkStrip(Category::shadow); }
void MakeUpLayer::remove_Mascara_1() { parkStrip(Category::lash); }
void MakeUpLayer::remove_blusher_1() { parkStrip(Category::blush); }
void MakeUpLayer::remove_lips() { parkStrip(Category::lips); }
void MakeUpLayer::remove_earring() { parkStrip(Category::earring); }
void MakeUpLayer::remove_necklace() { parkStrip(Category::necklace); }
void MakeUpLayer::remove_shoes() { parkStrip(Category::shoes); }
void MakeUpLayer::remove_dress() { parkStrip(Category::dress); }
void MakeUpLayer::remove_bag() { parkStrip(Category::bag); }
void MakeUpLayer::remove_gloves() { parkStrip(Category::gloves); }
void MakeUpLayer::remove_muffler() { parkStrip(Category::muffler); }

// --- side-bar paging

void MakeUpLayer::makeupBarDown() {
    // The counter stays within 0 to 2, the three pages of the longest strip. A press at 2 makes it
    // 3, is put back and returns before anything is redrawn.
    if (++makeupBarScroll == 3) {
        makeupBarScroll = 2;
        return;
    }
    pageMakeupBar(*this, makeupBarScroll, true);
}

void MakeUpLayer::makeupBarUp() {
    if (--makeupBarScroll == -1) {
        makeupBarScroll = 0;
        return;
    }
    pageMakeupBar(*this, makeupBarScroll, false);
}

void MakeUpLayer::standBarDown() {
    if (++standBarScroll == 3) {
        standBarScroll = 2;
        return;
    }
    if (standBarScroll == 1) {
        standSideBar->setOpacity(255);
        // The counter has moved and the bar is opaque whatever the stage; the strips follow only
        // in stage 1.
        if (stage == 1) pageStandBar(*this, kStandPassToPage1, 1, 255, 255);
    } else if (stage == 1) {
        pageStandBar(*this, kStandPassToPage2, 2, 255, 100);
    }
}

void MakeUpLayer::standBarUp() {
    if (--standBarScroll == -1) {
        standBarScroll = 0;
        return;
    }
    if (stage != 1) return;
    if (standBarScroll == 0) pageStandBar(*this, kStandPassToPage1, 0, 100, 255);
    else pageStandBar(*this, kStandPassToPage1, 1, 255, 255);
}

// --- applying items

void MakeUpLayer::applyItem(Category c, int entry) {
    const catalogue::Item item = catalogue::item(c, entry);
    // An entry outside the strip comes back with no targets and stops here, before any sound or
    // burst.
    if (item.targets.empty()) return;
    if (item.sound) playSoundEffect(item.sound);
    if (item.extra == catalogue::Extra::finishParticles) {
        // A burst that cannot be created is skipped; the pictures below are still applied.
        if (ParticleSystem* burst = ParticleSystem::create(kFinishParticles)) {
            burst->setPosition(designPoint(400, 650, false));
            burst->setScale(0.7f);
            addChild(burst, 0);
            finishParticles = burst;
        }
    }
    for (const catalogue::Target& t : item.targets) targetLayer(c, t.board)->setTexture(t.picture);
    // Holds for none entries too: earring entry 1 puts the hidden pictures back and still sets
    // opacity 255. Where the field is false, as for hair, the layer keeps the opacity it had.
    if (item.fullOpacity)
        for (const catalogue::Target& t : item.targets) targetLayer(c, t.board)->setOpacity(255);
    // Hair has no none entry, so nothing in this function brings the towel back.
    if (item.extra == catalogue::Extra::hideTowel) towel->setOpacity(0);
}
