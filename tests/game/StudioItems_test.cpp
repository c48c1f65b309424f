// The studio's thumbnail strips in play, driven headless through the press
// and release handlers and the category menus: choosing every category (as
// a table), applying an entry of every category by a press and release over
// its thumbnail (as a table), the releases around that, and paging both
// side bars (as tables of arrow presses and the looks they leave).
#include <algorithm>
#include <filesystem>
#include <optional>

#include <unistd.h>

#include "GameFixture.h"
#include "core/Menu.h"
#include "core/ParticleSystem.h"
#include "core/Sprite.h"
#include "studio/MakeUpLayer.h"

using namespace eng;
using catalogue::Category;

namespace {

using SpriteMember = Sprite* MakeUpLayer::*;

// Where a thumbnail stands while it is not shown. The value is far outside both window sizes the
// tests open, so a parked entry can't be mistaken for one in a slot.
constexpr Vec2 kParked{10000, 10000};
// Where a test stands strips before a step, to see whether the step parks
// them: on screen, clear of every button and slot.
constexpr Vec2 kAside{300, 40};
// An opacity no handler writes: "left as it was".
constexpr int kKept = 7;

// Tells the two boards apart, and with them their side bars, slots and counters. It has to be
// passed along with a category because hair can be chosen on either board.
enum class Bar { makeup, stand };
enum Arrow { Down, Up };

// The studio's nodes and numbers of each category, written out here so that
// the tests do not lean on the studio's own lookup tables.
struct CategoryNodes {
    // The key of the row: nodesOf finds rows by this value, so each category may appear just once.
    Category c;
    const char* key;
    // Number of thumbnails, counting the "none" entry where a category has one. That entry is
    // number 1 and shifts the rest: earringThumb10 is entry 11, which lies on page 2 in slot 3 (11
    // - 4 * 2).
    int count;
    int makeupPage;                           // -1: not on the make-up board
    SpriteMember layers[3];                   // make-up, dress-up, final; null where none
    ImageButton* MakeUpLayer::*makeupButton;  // null: not on the make-up board
    // The make-up button's own handler. It lets a test call the choice directly while the button's
    // page is not the current one, where a tap could not reach it.
    void (MakeUpLayer::*choice)(Node*);
    SpriteMember standButton;                 // null: not on the dress-up board
};

// The order of the rows matters: Look and Choices fill their lists by walking this table, so two
// snapshots line up only because both walk it the same way. Hair is the one row with both a
// make-up and a dress-up button.
const CategoryNodes kNodes[] = {
    {Category::hair, "hair", 10, 0,
     {&MakeUpLayer::hairLayer, &MakeUpLayer::standHairLayer, &MakeUpLayer::finalHairLayer},
     &MakeUpLayer::hairButton, &MakeUpLayer::Clickedhairs, &MakeUpLayer::standHairButton},
    {Category::lens, "lens", 10, 0,
     {&MakeUpLayer::lensLayer, &MakeUpLayer::standLensLayer, &MakeUpLayer::finalLensLayer},
     &MakeUpLayer::lensButton, &MakeUpLayer::ClickedLens, nullptr},
    {Category::shadow, "shadow", 10, 1,
     {&MakeUpLayer::shadowLayer, &MakeUpLayer::standShadowLayer, &MakeUpLayer::finalShadowLayer},
     &MakeUpLayer::shadowButton, &MakeUpLayer::ClickedShadow, nullptr},
    {Category::lash, "lash", 8, 1,
     {&MakeUpLayer::lashLayer, &MakeUpLayer::standLashLayer, &MakeUpLayer::finalLashLayer},
     &MakeUpLayer::lashButton, &MakeUpLayer::ClickedMascara_1, nullptr},
    {Category::blush, "blush", 10, 2,
     {&MakeUpLayer::blushLayer, &MakeUpLayer::standBlushLayer, &MakeUpLayer::finalBlushLayer},
     &MakeUpLayer::blushButton, &MakeUpLayer::ClickedBlusher_1, nullptr},
    {Category::lips, "lips", 10, 2,
     {&MakeUpLayer::lipsLayer, &MakeUpLayer::standLipsLayer, &MakeUpLayer::finalLipsLayer},
     &MakeUpLayer::lipsButton, &MakeUpLayer::ClickedLips, nullptr},
    {Category::earring, "earring", 11, 3,
     {&MakeUpLayer::earringLayer, &MakeUpLayer::standEarringLayer, &MakeUpLayer::finalEarringLayer},
     &MakeUpLayer::earringButton, &MakeUpLayer::Clickedearring, nullptr},
    {Category::necklace, "necklace", 11, 3,
     {&MakeUpLayer::necklaceLayer, &MakeUpLayer::standNecklaceLayer, &MakeUpLayer::finalNecklaceLayer},
     &MakeUpLayer::necklaceButton, &MakeUpLayer::Clickednecklace, nullptr},
    {Category::dress, "dress", 10, -1, {nullptr, &MakeUpLayer::standDressLayer, &MakeUpLayer::finalDressLayer},
     nullptr, nullptr, &MakeUpLayer::dressesButton},
    {Category::gloves, "gloves", 11, -1, {nullptr, &MakeUpLayer::standGlovesLayer, &MakeUpLayer::finalGlovesLayer},
     nullptr, nullptr, &MakeUpLayer::glovesButton},
    {Category::muffler, "muffler", 11, -1, {nullptr, &MakeUpLayer::standMufflerLayer, &MakeUpLayer::finalMufflerLayer},
     nullptr, nullptr, &MakeUpLayer::mufflerButton},
    {Category::bag, "bag", 11, -1, {nullptr, &MakeUpLayer::standBagLayer, &MakeUpLayer::finalBagLayer}, nullptr,
     nullptr, &MakeUpLayer::bagButton},
    {Category::shoes, "shoes", 10, -1, {nullptr, &MakeUpLayer::standShoesLayer, &MakeUpLayer::finalShoesLayer},
     nullptr, nullptr, &MakeUpLayer::shoesButton},
};

// Expects every category it is given to have a row, because the search result is dereferenced
// without comparing it with the end of the table.
const CategoryNodes& nodesOf(Category c) {
    return *std::find_if(std::begin(kNodes), std::end(kNodes), [c](const CategoryNodes& n) { return n.c == c; });
}

// These are the rows of kNodes that have a standButton. The two must be kept in step, since the
// expected parking on the dress-up board is worked out from this list.
const std::vector<Category> kStandCategories{Category::dress, Category::gloves, Category::hair,
                                             Category::muffler, Category::bag, Category::shoes};

// Every category but the ones named.
std::vector<Category> allBut(std::initializer_list<Category> kept) {
    // The result follows the order of kNodes, whatever the order of the names passed in.
    std::vector<Category> out;
    for (const CategoryNodes& n : kNodes)
        if (std::find(kept.begin(), kept.end(), n.c) == kept.end()) out.push_back(n.c);
    return out;
}
bool contains(const std::vector<Category>& v, Category c) { return std::find(v.begin(), v.end(), c) != v.end(); }

// Builds the whole trace line for a sound, because the tests compare complete strings: a change in
// any of the trailing arguments makes them fail just as a wrong file name does.
std::string effect(const std::string& file) { return "effect.play " + file + " false 1 0 1"; }

// What the boards show: the picture and opacity of every overlay layer and,
// when no category is left out, the towel's opacity.
struct Look {
    // One element for each non-null layer, in table order, matched by index with the opacities.
    // Compare only two Looks taken with the same category left out, as otherwise the lists differ
    // in length.
    std::vector<std::string> pictures;
    std::vector<int> opacities;
    int towel = 0;
    bool operator==(const Look& o) const {
        return pictures == o.pictures && opacities == o.opacities && towel == o.towel;
    }
};

// The state the release must leave alone.
struct Choices {
    // One element for each row of kNodes, in table order.
    std::vector<int> flags, pages;
    int makeupBarScroll, standBarScroll;
    // Opacities in a fixed order: 0 to 2 are the make-up bar, its up arrow and its down arrow, 3
    // to 5 the same for the dress-up board. Tests index into this directly, so the order must
    // match the one in choices().
    int sideBars[6];
    bool operator==(const Choices& o) const {
        return flags == o.flags && pages == o.pages && makeupBarScroll == o.makeupBarScroll &&
               standBarScroll == o.standBarScroll && std::equal(sideBars, sideBars + 6, o.sideBars);
    }
};

// Holds the steps the tests share. The helpers work through taps and presses in view coordinates,
// as a player would, while the expectations read the studio's nodes and counters directly.
class StudioItems : public GameFixture {
protected:
    // The defaults equal the 768 by 1024 design size with no origin, so design points and scene
    // points coincide unless a test passes another size. It returns void because ASSERT_NE can
    // only be used in a function that does.
    void openStudio(Size size = {768, 1024}, Vec2 origin = {}) {
        launch(size, origin);
        studio = showNew<MakeUpLayer>();
        ASSERT_NE(studio, nullptr);
        settle();
    }
    // Gives running actions sixty frames to end. The helpers call it after each page or stage
    // step, so that the next tap meets buttons at rest.
    void settle() { step(60); }
    // Takes a scene point, converts it to the view coordinates the platform expects, and runs one
    // frame so that the effects of the tap can be read on return.
    void tapAt(Vec2 scene) {
        const Vec2 v = viewOf(scene);
        platform->tap(v.x, v.y);
        step(1);
    }
    // Where the press handler tests a hand-made button: its position taken
    // as a scene point, whatever its parent's offset.
    void tapHandMade(const Node* n) { tapAt(n->getPosition()); }
    // A press and a release over the node's centre, a frame after each.
    void pressAndRelease(const Node* n) {
        press(viewOf(n));
        step(1);
        release(viewOf(n));
        step(1);
    }

    // Only goes forward: with the studio already on or past the page it does nothing, so a test
    // has to visit the pages in rising order. The loop relies on each tap of the arrow raising
    // makeupPageIndex.
    void toMakeupPage(int page) {
        while (studio->makeupPageIndex < page) {
            tap(studio->pageNextButton);
            settle();
        }
    }
    // Stages are 0 for make-up, 1 for dress-up and 2 for the final board. Like toMakeupPage it
    // only goes forward, so a make-up choice has to come before any dress-up choice in the same
    // test.
    void toStage(int stage) {
        while (studio->stage < stage) {
            tapHandMade(studio->nextButton);
            settle();
        }
    }
    // Chooses a category with its button on the board, going there first.
    void choose(Category c, Bar bar) {
        // The two boards need different taps. Make-up buttons are tapped where they appear in the
        // view, while dress-up buttons are hand-made and answer at their stored position.
        const CategoryNodes& n = nodesOf(c);
        if (bar == Bar::makeup) {
            toMakeupPage(n.makeupPage);
            tap(studio->*n.makeupButton);
        } else {
            // Does nothing when the dress-up board is already showing, so a test can go there
            // first, prepare its state, and then have choose() perform the button press alone.
            toStage(1);
            tapHandMade(studio->*n.standButton);
        }
    }
    // Aims at the arrow's position and ignores its opacity, so it also presses arrows that are
    // hidden. The tests of arrows before any choice and off their own stage depend on that.
    void pressArrow(Bar bar, Arrow a) {
        if (bar == Bar::makeup) tapHandMade(a == Down ? studio->downButton : studio->upButton);
        else tapHandMade(a == Down ? studio->standDownButton : studio->standUpButton);
    }

    // Slots are numbered from 1 to 4 and lie 120 design units apart: make-up slot 1 is at y 750
    // and slot 4 at 390. Any other number would read outside the tables.
    Vec2 slot(Bar bar, int s) const {
        static constexpr float makeupY[] = {750, 630, 510, 390};
        static constexpr float standY[] = {680, 560, 440, 320};
        return studio->designPoint(715, (bar == Bar::makeup ? makeupY : standY)[s - 1], false);
    }
    // Page `page` of the strip in the bar's slots, every other entry parked.
    void expectStripOnPage(Category c, int page, Bar bar) const {
        // The walk covers the whole strip and not just the four entries expected in view, so an
        // entry left behind from another page is caught too.
        const int count = nodesOf(c).count;
        for (int entry = 1; entry <= count; ++entry) {
            // On page 1, entry 7 gives 7 - 4 = 3 and belongs in slot 3. Entry 4 gives 0 and entry
            // 9 gives 5, both outside 1 to 4, so those are expected to be parked.
            const int s = entry - 4 * page;
            const Vec2 want = s >= 1 && s <= 4 ? slot(bar, s) : kParked;
            EXPECT_TRUE(near(studio->thumbnail(c, entry)->getPosition(), want))
                << nodesOf(c).key << " entry " << entry << " for page " << page;
        }
    }
    void expectStripAt(Category c, Vec2 at) const {
        for (int entry = 1; entry <= nodesOf(c).count; ++entry)
            EXPECT_TRUE(near(studio->thumbnail(c, entry)->getPosition(), at)) << nodesOf(c).key << " entry " << entry;
    }
    // Moves the nodes behind the studio's back, leaving flags, pages and counters alone. A strip
    // that later reads kParked was therefore parked by the step under test.
    void standAside(Category c) {
        for (int entry = 1; entry <= nodesOf(c).count; ++entry) studio->thumbnail(c, entry)->setPosition(kAside);
    }

    // Returns the sound lines traced since the mark, in the order they were played. Other audio
    // lines are dropped, so they can't upset the comparison.
    std::vector<std::string> effects(size_t from) const {
        std::vector<std::string> out;
        // Searching backwards from position 0 can match only at the very start, which makes this a
        // test for the prefix.
        for (const std::string& a : traced("audio", from))
            if (a.rfind("effect.", 0) == 0) out.push_back(a);
        return out;
    }
    // Every overlay layer but those of `skip`.
    Look look(std::optional<Category> skip = std::nullopt) const {
        Look l;
        for (const CategoryNodes& n : kNodes) {
            // Leaving a category out lets a test show that a release over its thumbnail changed
            // nothing in the others.
            if (skip && n.c == *skip) continue;
            for (SpriteMember m : n.layers) {
                // The dress-up-only categories have no layer on the make-up board.
                if (!m) continue;
                l.pictures.push_back((studio->*m)->pictureName());
                l.opacities.push_back((studio->*m)->getOpacity());
            }
        }
        // A release over a hair thumbnail sets the towel's opacity to 0. With a category left out
        // the field therefore gets a constant, so that the towel never decides the comparison.
        l.towel = skip ? -1 : studio->towel->getOpacity();
        return l;
    }
    Choices choices() const {
        Choices s{};
        for (const CategoryNodes& n : kNodes) {
            s.flags.push_back(studio->selectedFlag(n.c));
            s.pages.push_back(studio->thumbPage(n.c));
        }
        s.makeupBarScroll = studio->makeupBarScroll;
        s.standBarScroll = studio->standBarScroll;
        // The order here defines the indices of Choices::sideBars, which StudioChoice and
        // StudioOffStage use as plain numbers.
        const Sprite* bars[] = {studio->sideBar, studio->upButton, studio->downButton,
                                studio->standSideBar, studio->standUpButton, studio->standDownButton};
        for (int i = 0; i < 6; ++i) s.sideBars[i] = bars[i]->getOpacity();
        return s;
    }
    // Lists the bursts in the order of the studio's children. The file name is checked so that a
    // particle system of another kind isn't counted.
    std::vector<ParticleSystem*> bursts() const {
        std::vector<ParticleSystem*> out;
        for (Node* n : studio->getChildren())
            if (auto* p = dynamic_cast<ParticleSystem*>(n); p && p->sourceFile() == "weddingparticles.plist")
                out.push_back(p);
        return out;
    }

    // Set by openStudio, or by the one test that launches its own platform. The fixture only
    // borrows the layer and never deletes it.
    MakeUpLayer* studio = nullptr;
};

// --- category choice

// One row a category button. Columns: the category, its board, the selected
// flags the choice clears, the strips besides its own that it parks.
struct ChoiceCase {
    // Becomes part of the test's name and must be unique, which is why hair on the dress-up board
    // is called "standHair".
    const char* name;
    Category c;
    Bar bar;
    std::vector<Category> cleared;
    std::vector<Category> parks;
};
// Found by GoogleTest through argument-dependent lookup. Without it a failing row would be printed
// as the raw bytes of the struct.
void PrintTo(const ChoiceCase& c, std::ostream* os) { *os << c.name; }

std::vector<ChoiceCase> choiceCases() {
    using C = Category;
    // The make-up rows follow a pattern. A choice clears the flags of all categories on earlier
    // pages and of its partner on the same page, but parks only the partner's strip. Shadow on
    // page 1 clears hair, lens and lash, and parks lash; the flags of later pages stay as they
    // were.
    std::vector<ChoiceCase> rows = {
        {"hair", C::hair, Bar::makeup, {C::lens}, {C::lens}},
        {"lens", C::lens, Bar::makeup, {C::hair}, {C::hair}},
        {"shadow", C::shadow, Bar::makeup, {C::hair, C::lens, C::lash}, {C::lash}},
        {"lash", C::lash, Bar::makeup, {C::hair, C::lens, C::shadow}, {C::shadow}},
        {"blush", C::blush, Bar::makeup, {C::hair, C::lens, C::shadow, C::lash, C::lips}, {C::lips}},
        {"lips", C::lips, Bar::makeup, {C::hair, C::lens, C::shadow, C::lash, C::blush}, {C::blush}},
        {"earring", C::earring, Bar::makeup, {C::hair, C::lens, C::shadow, C::lash, C::blush, C::lips, C::necklace},
         {C::necklace}},
        {"necklace", C::necklace, Bar::makeup,
         {C::hair, C::lens, C::shadow, C::lash, C::blush, C::lips, C::earring}, {C::earring}},
    };
    // A dress-up choice clears every flag but its own and the necklace's,
    // and parks the other five strips of the board.
    const std::pair<const char*, C> stand[] = {{"dress", C::dress},     {"gloves", C::gloves}, {"standHair", C::hair},
                                               {"muffler", C::muffler}, {"bag", C::bag},       {"shoes", C::shoes}};
    for (const auto& [name, c] : stand) {
        std::vector<C> others;
        for (C o : kStandCategories)
            if (o != c) others.push_back(o);
        // The necklace is left out of the cleared list on purpose, so the test fails if a dress-up
        // choice starts to touch its flag.
        rows.push_back({name, c, Bar::stand, allBut({c, C::necklace}), others});
    }
    return rows;
}

// Each row runs twice, with music on and off, to show that the switch silences the button and
// changes nothing else.
class StudioChoice : public StudioItems, public ::testing::WithParamInterface<std::tuple<ChoiceCase, bool>> {};

// Works in three steps: put the studio into a state that differs from every expected result, press
// the one button, then compare each category with its row. A value the choice should have written
// but did not can't pass by accident.
TEST_P(StudioChoice, ThePressLaysPageZeroIntoItsSideBarAndParksWhatItsRowSays) {
    const auto& [c, music] = GetParam();
    openStudio();
    if (c.bar == Bar::makeup) toMakeupPage(nodesOf(c.c).makeupPage);
    else toStage(1);
    // A state the choice must reset: the strip on page 2, both counters at
    // 2, its own flag clear; every other strip on page 1 and on screen.
    // Flags in a pattern that a choice keeps wherever it does not clear.
    auto pattern = [](Category k) { return static_cast<int>(k) % 2; };
    // Flags become 0 or 1 by the parity of the enum value, so the categories a choice should keep
    // include both set and clear ones. Page 1 is used because only the chosen category should fall
    // back to 0.
    for (const CategoryNodes& n : kNodes) {
        studio->selectedFlag(n.c) = pattern(n.c);
        studio->thumbPage(n.c) = 1;
    }
    studio->selectedFlag(c.c) = 0;
    studio->thumbPage(c.c) = 2;
    studio->makeupBarScroll = 2;
    studio->standBarScroll = 2;
    // Must come before the choice. Strips start out parked, so without this a strip the choice
    // parks would look the same as one it never touched.
    for (const CategoryNodes& n : kNodes)
        if (n.c != c.c) standAside(n.c);
    MUSIC = music ? 1 : 0;
    const Choices before = choices();
    const Look was = look();
    // Taken after the board has been reached, so the sounds of getting there are not counted.
    const size_t from = mark();

    choose(c.c, c.bar);

    EXPECT_EQ(effects(from), music ? std::vector<std::string>{effect("buttondown.wav")} : std::vector<std::string>{});
    for (const CategoryNodes& n : kNodes) {
        // The chosen category's flag is set and those its row clears go to 0. For the rest the
        // parity pattern must have survived.
        const int want = n.c == c.c ? 1 : contains(c.cleared, n.c) ? 0 : pattern(n.c);
        EXPECT_EQ(studio->selectedFlag(n.c), want) << n.key;
        EXPECT_EQ(studio->thumbPage(n.c), n.c == c.c ? 0 : 1) << n.key;
        if (n.c == c.c) expectStripOnPage(n.c, 0, c.bar);
        else expectStripAt(n.c, contains(c.parks, n.c) ? kParked : kAside);
    }
    const bool makeup = c.bar == Bar::makeup;
    // Each board has its own counter: the chosen board's goes back to 0 and the other keeps the 2
    // given above.
    EXPECT_EQ(studio->makeupBarScroll, makeup ? 0 : 2);
    EXPECT_EQ(studio->standBarScroll, makeup ? 2 : 0);
    // The chosen board's side bar shows, its up arrow dimmed; the other's
    // stays as the stage left it (hidden).
    Sprite* shown[] = {studio->sideBar, studio->upButton, studio->downButton};
    Sprite* other[] = {studio->standSideBar, studio->standUpButton, studio->standDownButton};
    // Swaps the arrays element by element, so that from here on "shown" means the chosen board's
    // bar whichever board it is.
    if (!makeup) std::swap(shown, other);
    EXPECT_EQ(shown[0]->getOpacity(), 255);
    EXPECT_EQ(shown[1]->getOpacity(), 100);
    EXPECT_EQ(shown[2]->getOpacity(), 255);
    // The other board's values start at index 3 when make-up was chosen and at index 0 when
    // dress-up was.
    for (int i = 0; i < 3; ++i) EXPECT_EQ(other[i]->getOpacity(), before.sideBars[makeup ? 3 + i : i]);
    EXPECT_EQ(look(), was) << "a choice changes what the model wears";
}

INSTANTIATE_TEST_SUITE_P(Categories, StudioChoice,
                         ::testing::Combine(::testing::ValuesIn(choiceCases()), ::testing::Bool()),
                         [](const auto& info) {
                             // Gives names such as "lens" and "lens_musicOff". GoogleTest requires
                             // them to be unique and allows no spaces in them.
                             return std::string(std::get<0>(info.param).name) +
                                    (std::get<1>(info.param) ? "" : "_musicOff");
                         });

// Calls the handlers directly, because the buttons of other pages are out of a finger's reach. It
// shows that the handler itself checks the page, whatever the menus let through.
TEST_F(StudioItems, AMakeUpChoiceOffItsPageDoesNothingAndIsSilent) {
    openStudio();
    // Every make-up page in turn, then the dress-up stage (page index -1).
    for (int page = 0; page <= 4; ++page) {
        if (page < 4) toMakeupPage(page);
        else toStage(1);
        for (const CategoryNodes& n : kNodes) {
            // Skips the categories without a make-up handler and those whose own page is showing,
            // since a choice there would be valid.
            if (!n.choice || n.makeupPage == studio->makeupPageIndex) continue;
            // Page and counter are moved off 0 so that a handler which wrongly reset them would be
            // noticed.
            studio->thumbPage(n.c) = 1;
            studio->makeupBarScroll = 1;
            const Choices before = choices();
            const size_t from = mark();
            (studio->*n.choice)(studio->*n.makeupButton);
            EXPECT_TRUE(effects(from).empty()) << n.key << " on page " << studio->makeupPageIndex;
            EXPECT_TRUE(choices() == before) << n.key << " on page " << studio->makeupPageIndex;
            expectStripAt(n.c, kParked);
        }
    }
}

// The page index changes on the press of the arrow, before the old page has slid away. This test
// taps the hair button in that gap by leaving out settle().
TEST_F(StudioItems, TheHairButtonPressedAfterThePageArrowDoesNothing) {
    openStudio();
    tap(studio->pageNextButton);
    ASSERT_EQ(studio->makeupPageIndex, 1);
    // Hold the first page where it was, its menu still answering.
    studio->makeupPage1->stopAllActions();
    // Puts the page back at its resting place, so that the tap really lands on the hair button and
    // the refusal comes from the page index.
    studio->makeupPage1->setPosition(0, 0);
    const size_t from = mark();
    tap(studio->hairButton);
    EXPECT_TRUE(effects(from).empty());
    EXPECT_EQ(studio->sideBar->getOpacity(), 0);
    // The lens flag is set when the studio opens and a hair choice would clear it, so the 1 shows
    // that no choice took place.
    EXPECT_EQ(studio->lensSelected, 1);
    expectStripAt(Category::hair, kParked);
}

// Pages blush to its last page first, so that the page, the counter and both arrows all have
// something to go back from when the same button is tapped again.
TEST_F(StudioItems, ChoosingTheCategoryShownStartsItsStripAgainWithTheSound) {
    openStudio();
    choose(Category::blush, Bar::makeup);
    pressArrow(Bar::makeup, Down);
    pressArrow(Bar::makeup, Down);
    ASSERT_EQ(studio->blushThumbPage, 2);
    ASSERT_EQ(studio->upButton->getOpacity(), 255);
    const size_t from = mark();
    tap(studio->blushButton);
    EXPECT_EQ(effects(from), std::vector<std::string>{effect("buttondown.wav")});
    EXPECT_EQ(studio->blushThumbPage, 0);
    EXPECT_EQ(studio->makeupBarScroll, 0);
    EXPECT_EQ(studio->upButton->getOpacity(), 100);
    EXPECT_EQ(studio->downButton->getOpacity(), 255);
    expectStripOnPage(Category::blush, 0, Bar::makeup);
}

TEST_F(StudioItems, StripsStandWhereTheirSlotsScaleOnAnotherScreenWithoutItsOrigin) {
    openStudio({600, 800}, {24, 40});
    choose(Category::earring, Bar::makeup);
    // Both factors are 0.78125, so slot 1 is expected at about (558.6, 585.9). The origin of (24,
    // 40) must not be added.
    EXPECT_TRUE(near(studio->earringNoneThumb->getPosition(), {715 * 600 / 768.0f, 750 * 800 / 1024.0f}));
    EXPECT_TRUE(near(studio->earringThumb3->getPosition(), {715 * 600 / 768.0f, 390 * 800 / 1024.0f}));
    // Entry 5 of the strip, which belongs to page 1. An exact comparison works here because the
    // parking place is not scaled with the screen.
    EXPECT_EQ(studio->earringThumb4->getPosition(), kParked);
    choose(Category::bag, Bar::stand);
    EXPECT_TRUE(near(studio->bagNoneThumb->getPosition(), {715 * 600 / 768.0f, 680 * 800 / 1024.0f}));
    EXPECT_TRUE(near(studio->bagThumb3->getPosition(), {715 * 600 / 768.0f, 320 * 800 / 1024.0f}));
}

// --- applying items on release

// One row an entry pressed and released over. Columns: the category, the
// board it is chosen on, the page paged to and the slot, the thumbnail, the
// pictures it gives the face and the two standing models, its sound, and
// whether its layers go to full opacity.
struct ApplyCase {
    const char* name;
    Category c;
    Bar bar;
    // Pages count from 0 and slots from 1. The thumbnail's entry number is 4 * page + slot, as in
    // hairThumb9 on page 2, slot 1.
    int page, slot;
    SpriteMember thumb;
    const char* facePicture;  // "" where the make-up board has no layer
    // One field serves both the dress-up and the final board, since the two are always given the
    // same picture.
    const char* standPicture;
    const char* sound;  // null: silent
    // False means that the opacity is left alone, so the faded value the test has set must still
    // be there after the release.
    bool full;
};
void PrintTo(const ApplyCase& c, std::ostream* os) { *os << c.name; }

// Some "none" entries give the face and the standing models different pictures, hence two columns.
// No dress-up row uses slot 4: a press there also meets the hidden make-up down arrow and moves
// makeupBarScroll, which would break the check that choices stay unchanged.
const ApplyCase kApplies[] = {
    {"hairOnTheFace", Category::hair, Bar::makeup, 2, 1, &MakeUpLayer::hairThumb9, "hair_009.png", "hair_big_009.png",
     "eyelash.mp3", false},
    {"hairOnTheStandingModel", Category::hair, Bar::stand, 1, 3, &MakeUpLayer::hairThumb7, "hair_007.png",
     "hair_big_007.png", "eyelash.mp3", false},
    {"lens", Category::lens, Bar::makeup, 0, 2, &MakeUpLayer::lensThumb2, "eye_002.png", "eye_002.png", "eye_lens.mp3",
     false},
    {"shadow", Category::shadow, Bar::makeup, 1, 3, &MakeUpLayer::shadowThumb7, "shadow_007.png", "shadow_007.png",
     "eyeshadow.mp3", true},
    {"lash", Category::lash, Bar::makeup, 1, 4, &MakeUpLayer::lashThumb8, "lash_008.png", "lash_008.png", "eyelash.mp3",
     true},
    {"blush", Category::blush, Bar::makeup, 2, 2, &MakeUpLayer::blushThumb10, "blusher_010.png", "blusher_010.png",
     "blush.mp3", true},
    {"lips", Category::lips, Bar::makeup, 0, 1, &MakeUpLayer::lipsThumb1, "lip_001.png", "lip_001.png", "lips.mp3",
     true},
    {"earring", Category::earring, Bar::makeup, 2, 3, &MakeUpLayer::earringThumb10, "earring_010.png",
     "earring_010.png", "eyeshadow.mp3", true},
    {"earringNone", Category::earring, Bar::makeup, 0, 1, &MakeUpLayer::earringNoneThumb, "earring_hidden.png",
     "earring_hidden_2.png", nullptr, true},
    {"necklace", Category::necklace, Bar::makeup, 1, 1, &MakeUpLayer::necklaceThumb4, "necklace_004.png",
     "necklace_004.png", "eyeshadow.mp3", true},
    {"necklaceNone", Category::necklace, Bar::makeup, 0, 1, &MakeUpLayer::necklaceNoneThumb, "necklace_hidden.png",
     "necklace_hidden_2.png", nullptr, true},
    {"dress", Category::dress, Bar::stand, 0, 3, &MakeUpLayer::dressThumb3, "", "dress_003.png", "finish.mp3", false},
    {"dressLast", Category::dress, Bar::stand, 2, 2, &MakeUpLayer::dressThumb10, "", "dress_010.png", "finish.mp3",
     false},
    {"gloves", Category::gloves, Bar::stand, 2, 1, &MakeUpLayer::glovesThumb8, "", "gloves_008.png", "finish2.mp3",
     false},
    {"glovesNone", Category::gloves, Bar::stand, 0, 1, &MakeUpLayer::glovesNoneThumb, "", "gloves_hidden.png", nullptr,
     false},
    {"muffler", Category::muffler, Bar::stand, 0, 2, &MakeUpLayer::mufflerThumb1, "", "muffler_001.png", "finish2.mp3",
     false},
    {"mufflerNone", Category::muffler, Bar::stand, 0, 1, &MakeUpLayer::mufflerNoneThumb, "", "muffler_hidden.png",
     nullptr, false},
    {"bag", Category::bag, Bar::stand, 1, 3, &MakeUpLayer::bagThumb6, "", "bag_006.png", "finish2.mp3", false},
    {"bagNone", Category::bag, Bar::stand, 0, 1, &MakeUpLayer::bagNoneThumb, "", "bag_hidden_2.png", nullptr, false},
    {"shoes", Category::shoes, Bar::stand, 1, 2, &MakeUpLayer::shoesThumb6, "", "shoes_006.png", "finish2.mp3", false},
};

class StudioApply : public StudioItems, public ::testing::WithParamInterface<std::tuple<ApplyCase, bool>> {};

// Selects the category, pages to the row's thumbnail, spoils the category's layers, and then
// presses and releases over the thumbnail. Everything outside that category is compared with a
// snapshot taken just before the press.
TEST_P(StudioApply, AReleaseOverTheThumbnailDressesAllThreeBoardsAsItsRowSays) {
    const auto& [a, music] = GetParam();
    openStudio();
    choose(a.c, a.bar);
    for (int i = 0; i < a.page; ++i) pressArrow(a.bar, Down);
    ASSERT_EQ(studio->thumbPage(a.c), a.page);
    Sprite* thumb = studio->*a.thumb;
    // Stops here if the row's page and slot don't match its thumbnail, so that a slip in the table
    // isn't taken for a fault in the release.
    ASSERT_TRUE(near(thumb->getPosition(), slot(a.bar, a.slot)));
    // The category's layers show something else, faded as by the eraser.
    const CategoryNodes& n = nodesOf(a.c);
    // A different picture shows whether the release writes the texture. An opacity of 40 shows
    // whether it is raised to 255 or kept.
    for (SpriteMember m : n.layers)
        if (m) {
            (studio->*m)->setTexture("none.png");
            (studio->*m)->setOpacity(40);
        }
    MUSIC = music ? 1 : 0;
    const Look others = look(a.c);
    const int towel = studio->towel->getOpacity();
    // Has to follow the paging above, which changes the page, the counter and the arrows itself.
    const Choices before = choices();
    const size_t from = mark();

    pressAndRelease(thumb);

    // Also keeps effect() from being called for the silent rows, where building a string from a
    // null pointer would be undefined behaviour.
    const bool sounded = music && a.sound;
    EXPECT_EQ(effects(from), sounded ? std::vector<std::string>{effect(a.sound)} : std::vector<std::string>{});
    // An empty name marks a category without a face layer. The other branch checks that kNodes
    // agrees with the row on that.
    if (*a.facePicture) {
        EXPECT_EQ((studio->*n.layers[0])->pictureName(), a.facePicture);
        EXPECT_EQ((studio->*n.layers[0])->getOpacity(), a.full ? 255 : 40);
    } else {
        EXPECT_EQ(n.layers[0], nullptr);
    }
    for (SpriteMember m : {n.layers[1], n.layers[2]}) {
        EXPECT_EQ((studio->*m)->pictureName(), a.standPicture);
        EXPECT_EQ((studio->*m)->getOpacity(), a.full ? 255 : 40);
    }
    // Any hair release takes the towel off, on whichever board it is made. For the other
    // categories the towel must keep its opacity.
    EXPECT_EQ(studio->towel->getOpacity(), a.c == Category::hair ? 0 : towel);
    EXPECT_TRUE(look(a.c) == others) << "another category's layers changed";
    EXPECT_TRUE(choices() == before) << "the release changed a choice, page, counter or side bar";
    if (a.c == Category::dress) {
        const std::vector<ParticleSystem*> made = bursts();
        // Fatal on a wrong count, because the next line reads the first element.
        ASSERT_EQ(made.size(), 1u);
        ParticleSystem* p = made[0];
        EXPECT_EQ(studio->finishParticles, p);
        EXPECT_TRUE(near(p->getPosition(), {400, 650}));
        EXPECT_FLOAT_EQ(p->getScaleX(), 0.7f);
        EXPECT_FLOAT_EQ(p->getScaleY(), 0.7f);
        EXPECT_EQ(p->getLocalZOrder(), 0);
        // Added last among the studio's children of z 0: drawn above them.
        const auto& kids = studio->getChildren();
        EXPECT_GT(std::find(kids.begin(), kids.end(), p) - kids.begin(),
                  std::find(kids.begin(), kids.end(), studio->quitPanel) - kids.begin());
    } else {
        EXPECT_EQ(studio->finishParticles, nullptr);
        EXPECT_TRUE(bursts().empty());
    }
}

INSTANTIATE_TEST_SUITE_P(Entries, StudioApply, ::testing::Combine(::testing::ValuesIn(kApplies), ::testing::Bool()),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param).name) +
                                    (std::get<1>(info.param) ? "" : "_musicOff");
                         });

// The bursts of earlier dresses are not removed or replaced by the next one: each release adds
// another, and finishParticles points to the latest.
TEST_F(StudioItems, ThreeDressesInARowLeaveThreeBurstsAtOnePlace) {
    openStudio({600, 800}, {24, 40});
    choose(Category::dress, Bar::stand);
    const size_t from = mark();
    pressAndRelease(studio->dressThumb1);
    pressAndRelease(studio->dressThumb2);
    pressAndRelease(studio->dressThumb4);
    EXPECT_EQ(effects(from), std::vector<std::string>(3, effect("finish.mp3")));
    const std::vector<ParticleSystem*> made = bursts();
    ASSERT_EQ(made.size(), 3u);
    EXPECT_EQ(studio->finishParticles, made[2]);
    for (ParticleSystem* p : made) {
        // Scaled from the design point (400, 650), this comes to (312.5, 507.8), again without the
        // origin.
        EXPECT_TRUE(near(p->getPosition(), {400 * 600 / 768.0f, 650 * 800 / 1024.0f}));
        EXPECT_EQ(p->getParent(), studio);
    }
    EXPECT_EQ(studio->standDressLayer->pictureName(), "dress_004.png");
    EXPECT_EQ(studio->finalDressLayer->pictureName(), "dress_004.png");
}

// Launches its own platform and skips openStudio, because the asset folder has to be set in the
// options before the launch. The dress must go on and sound as usual, with only the burst absent.
TEST_F(StudioItems, WithoutTheParticleDescriptionADressIsPutOnAllTheSame) {
    // The asset pack less "weddingparticles.plist".
    namespace fs = std::filesystem;
    // The process id keeps test processes running at the same time out of each other's folders.
    const fs::path dir = fs::temp_directory_path() / ("studio-items-" + std::to_string(::getpid()));
    // Clears what an earlier run with the same process id may have left, since creating a symlink
    // over an existing one would throw.
    fs::remove_all(dir);
    fs::create_directories(dir);
    // Links to the real pack, entry by entry, so nothing is copied and the one file is simply
    // absent.
    for (const fs::directory_entry& e : fs::directory_iterator(ASSET_PACK_DIR))
        if (e.path().filename() != "weddingparticles.plist") fs::create_symlink(e.path(), dir / e.path().filename());
    PlatformOptions o;
    o.assets = dir.string();
    o.headless = true;
    platform = std::make_unique<HeadlessPlatform>(o);
    std::string error;
    ASSERT_TRUE(platform->launch(dressupNativeInit, &error)) << error;
    SceneManager::getInstance()->replaceScene(MakeUpLayer::scene());
    step(1);
    studio = screen<MakeUpLayer>();
    ASSERT_NE(studio, nullptr);
    settle();
    choose(Category::dress, Bar::stand);
    const size_t from = mark();
    pressAndRelease(studio->dressThumb4);
    EXPECT_EQ(effects(from), std::vector<std::string>{effect("finish.mp3")});
    EXPECT_EQ(studio->standDressLayer->pictureName(), "dress_004.png");
    EXPECT_EQ(studio->finalDressLayer->pictureName(), "dress_004.png");
    EXPECT_EQ(studio->finishParticles, nullptr);
    for (Node* n : studio->getChildren()) EXPECT_EQ(dynamic_cast<ParticleSystem*>(n), nullptr);
    // The platform goes first, so that it is no longer running on the folder when the folder is
    // deleted.
    platform.reset();
    fs::remove_all(dir);
}

TEST_F(StudioItems, AShadowPutOnAfterTheEraserWipedTheEyesShowsFullyOnAllThreeBoards) {
    openStudio();
    press(viewOf(studio->eraser));
    step(1);
    ASSERT_TRUE(studio->eraserActive);
    // The gap between the eraser and the finger that holds it. Taking it off each target below
    // brings the eraser over the eyes, and not the fingertip.
    const Vec2 offset = studio->eraserStartPos - studio->touchStartPos;
    const Vec2 eyes = studio->shadowLayer->getPosition();
    // The x coordinate switches between two values one point apart, so that each move goes to a
    // new place and wipes once more.
    for (int i = 0; i < 8; ++i) {
        move(viewOf(eyes + Vec2{static_cast<float>(i % 2), 0} - offset));
        step(1);
    }
    release(viewOf(eyes - offset));
    step(1);
    ASSERT_FALSE(studio->eraserActive);
    // Eight moves at 5 each leave 215. This confirms that the layers were really faded before the
    // shadow is put on.
    ASSERT_EQ(studio->standShadowLayer->getOpacity(), 255 - 8 * 5);
    choose(Category::shadow, Bar::makeup);
    pressAndRelease(studio->shadowThumb2);
    // The release has to undo the fading on all three boards, and not only on the one where the
    // thumbnail was tapped.
    for (Sprite* s : {studio->shadowLayer, studio->standShadowLayer, studio->finalShadowLayer}) {
        EXPECT_EQ(s->pictureName(), "shadow_002.png");
        EXPECT_EQ(s->getOpacity(), 255);
    }
}

// A release over an empty slot of a last page. Columns: category, board,
// page, the empty slot.
struct EmptySlotCase {
    const char* name;
    Category c;
    Bar bar;
    int page, slot;
};
void PrintTo(const EmptySlotCase& c, std::ostream* os) { *os << c.name; }
// With 10 entries the last page holds entries 9 and 10, which leaves slots 3 and 4 empty. With 11,
// as for gloves, only slot 4 is empty.
const EmptySlotCase kEmptySlots[] = {
    {"hairSlot3", Category::hair, Bar::makeup, 2, 3},
    {"hairSlot4", Category::hair, Bar::makeup, 2, 4},
    {"glovesSlot4", Category::gloves, Bar::stand, 2, 4},
    {"shoesSlot3", Category::shoes, Bar::stand, 2, 3},
};

class StudioEmptySlot : public StudioItems, public ::testing::WithParamInterface<EmptySlotCase> {};

// The press lands away from the slot so that the release alone is tested. For gloves in slot 4
// this also matters because a press there would meet the hidden make-up down arrow and move its
// counter.
TEST_P(StudioEmptySlot, ChangesNothing) {
    const EmptySlotCase& e = GetParam();
    openStudio();
    choose(e.c, e.bar);
    for (int i = 0; i < e.page; ++i) pressArrow(e.bar, Down);
    // Confirms that the last page was reached, as on an earlier page the slot would hold a
    // thumbnail.
    ASSERT_EQ(studio->thumbPage(e.c), e.page);
    const Look was = look();
    const Choices before = choices();
    // Pressed on the model, away from every button, and lifted over the slot.
    press(viewOf(Vec2{450, 600}));
    step(1);
    const size_t from = mark();
    release(viewOf(slot(e.bar, e.slot)));
    step(1);
    EXPECT_TRUE(effects(from).empty());
    EXPECT_TRUE(look() == was);
    EXPECT_TRUE(choices() == before);
    EXPECT_EQ(studio->finishParticles, nullptr);
}

INSTANTIATE_TEST_SUITE_P(LastPages, StudioEmptySlot, ::testing::ValuesIn(kEmptySlots),
                         [](const auto& info) { return std::string(info.param.name); });

// What counts is where the finger is lifted: neither the place of the press nor the path in
// between keeps the thumbnail from being applied.
TEST_F(StudioItems, AFingerPressedOnTheFaceAndLiftedOverAThumbnailAppliesIt) {
    openStudio();
    choose(Category::lips, Bar::makeup);
    press(viewOf(studio->lipsLayer));
    step(1);
    move(viewOf(Vec2{500, 500}));
    move(viewOf(studio->lipsThumb3));
    step(1);
    const size_t from = mark();
    release(viewOf(studio->lipsThumb3));
    step(1);
    EXPECT_EQ(effects(from), std::vector<std::string>{effect("lips.mp3")});
    EXPECT_EQ(studio->lipsLayer->pictureName(), "lip_003.png");
    EXPECT_EQ(studio->standLipsLayer->pictureName(), "lip_003.png");
    EXPECT_EQ(studio->finalLipsLayer->pictureName(), "lip_003.png");
    EXPECT_FALSE(studio->eraserActive);
}

TEST_F(StudioItems, UnderTheQuitPanelAReleaseOverAThumbnailStillApplies) {
    openStudio();
    choose(Category::dress, Bar::stand);
    platform->key();
    step(20);
    // Confirms that the key press has switched the studio's touch flag off. The releases that
    // follow are handled in spite of it.
    ASSERT_FALSE(studio->touchEnabled);
    const size_t from = mark();
    pressAndRelease(studio->dressThumb2);
    EXPECT_EQ(effects(from), std::vector<std::string>{effect("finish.mp3")});
    EXPECT_EQ(studio->standDressLayer->pictureName(), "dress_002.png");
    EXPECT_EQ(studio->finalDressLayer->pictureName(), "dress_002.png");
    EXPECT_EQ(bursts().size(), 1u);
    // The release must not switch touch back on while the panel is up.
    EXPECT_FALSE(studio->touchEnabled);
}

TEST_F(StudioItems, ATapOnTheFourthDressUpSlotAlsoMeetsTheHiddenMakeUpDownArrow) {
    openStudio();
    choose(Category::gloves, Bar::stand);
    // Checks the overlap that the test depends on, so that a change of layout fails here and not
    // in the counter below.
    ASSERT_TRUE(studio->downButton->getBoundingBox().containsPoint(slot(Bar::stand, 4)));
    const size_t from = mark();
    // Gloves start with a "none" entry, so glovesThumb3 is entry 4 and stands in slot 4.
    tap(studio->glovesThumb3);
    EXPECT_EQ(studio->makeupBarScroll, 1);  // off its stage the arrow only counts
    EXPECT_EQ(studio->standGlovesLayer->pictureName(), "gloves_003.png");
    EXPECT_EQ(effects(from), std::vector<std::string>{effect("finish2.mp3")});
}

// The release does not stop at the first thumbnail it meets: every selected strip under the finger
// is applied, and the order of the sounds shows the order in which they are taken.
TEST_F(StudioItems, TwoSelectedStripsUnderTheFingerApplyInCatalogueOrder) {
    openStudio();
    choose(Category::dress, Bar::stand);
    // Shoes come before dresses in the release's order though not in the
    // strips'; lay shoe 1 over dress 1.
    studio->shoesSelected = 1;
    // The flag and the position are set by hand because choosing dresses clears the shoes' flag
    // and parks their strip, so button presses alone don't lead here.
    studio->shoesThumb1->setPosition(studio->dressThumb1->getPosition());
    const size_t from = mark();
    pressAndRelease(studio->dressThumb1);
    EXPECT_EQ(effects(from), (std::vector<std::string>{effect("finish2.mp3"), effect("finish.mp3")}));
    EXPECT_EQ(studio->standShoesLayer->pictureName(), "shoes_001.png");
    EXPECT_EQ(studio->standDressLayer->pictureName(), "dress_001.png");
    EXPECT_EQ(bursts().size(), 1u);
}

// --- side-bar paging

// The make-up arrow looks of one category after each step: up and down
// opacities, kKept where the step leaves an arrow as it was.
struct MakeupLooks {
    Category c;
    // Each pair is the up arrow's opacity followed by the down arrow's, 100 being dimmed and 255
    // full.
    int downTo1[2], downTo2[2], upTo0[2], upTo1[2];
};
// Lash differs because its 8 entries fill only two pages: its down arrow is already dimmed on page
// 1, and a step to 2 changes neither arrow. The kKept entries record which arrows a category's
// step doesn't write, so they are part of what is tested.
const MakeupLooks kMakeupLooks[] = {
    {Category::hair, {255, 255}, {255, 100}, {100, 255}, {kKept, 255}},
    {Category::lens, {255, 255}, {255, 100}, {100, 255}, {255, 255}},
    {Category::shadow, {255, 255}, {kKept, 100}, {100, 255}, {kKept, 255}},
    {Category::lash, {255, 100}, {kKept, kKept}, {100, 255}, {kKept, 100}},
    {Category::blush, {255, 255}, {255, 100}, {100, 255}, {255, 255}},
    {Category::lips, {255, 255}, {255, 100}, {100, 255}, {kKept, 255}},
    {Category::earring, {255, 255}, {255, 100}, {100, 255}, {255, 255}},
    {Category::necklace, {255, 255}, {255, 100}, {100, 255}, {255, 255}},
};

// One row a step of one bar after a choice. Columns: the category and its
// board, the arrows pressed before, the arrow looked at; then the counter,
// the category's page, whether the step paged (and parked the others), and
// the arrow looks it leaves.
struct PagingCase {
    std::string name;
    Category c;
    Bar bar;
    std::vector<Arrow> before;
    Arrow last;
    int scroll, page;
    // False for a step that leaves the strip alone, either because the counter is already at its
    // end or because the category has no such page. Page, parking and arrows must then stay as
    // they were.
    bool paged;
    int up, down;
};
void PrintTo(const PagingCase& c, std::ostream* os) { *os << c.name; }

struct Step {
    const char* name;
    std::vector<Arrow> before;
    Arrow last;
    int scroll;
};
// The order is relied on by pagingCases(): the first four steps match the four pairs of looks, and
// the last two push against the ends, where the counter stays at 2 or 0.
const Step kSteps[] = {
    {"downTo1", {}, Down, 1},          {"downTo2", {Down}, Down, 2},       {"upTo0", {Down}, Up, 0},
    {"upTo1", {Down, Down}, Up, 1},    {"downPast2", {Down, Down}, Down, 2}, {"upPast0", {}, Up, 0},
};

std::vector<PagingCase> pagingCases() {
    std::vector<PagingCase> rows;
    for (const MakeupLooks& m : kMakeupLooks) {
        // Four thumbnails fit on a page, so the 8 lashes end on page 1, while strips of 10 or 11
        // need a page 2.
        const int lastPage = m.c == Category::lash ? 1 : 2;
        // Lined up with kSteps by index. The null pointers stand for the two steps past an end,
        // which have no looks to expect.
        const int* looks[] = {m.downTo1, m.downTo2, m.upTo0, m.upTo1, nullptr, nullptr};
        for (int i = 0; i < 6; ++i) {
            const Step& s = kSteps[i];
            // For lash, "downTo2" takes the counter to 2 with the last page being 1, so no paging
            // is expected although the counter moves.
            const bool paged = looks[i] && s.scroll <= lastPage;
            const int page = std::min(s.scroll, lastPage);
            rows.push_back({std::string(nodesOf(m.c).key) + "_" + s.name, m.c, Bar::makeup, s.before, s.last,
                            s.scroll, page, paged, paged ? looks[i][0] : kKept, paged ? looks[i][1] : kKept});
        }
    }
    // Every dress-up strip has three pages and one set of looks.
    const int standLooks[4][2] = {{255, 255}, {255, 100}, {100, 255}, {255, 255}};
    for (Category c : kStandCategories) {
        for (int i = 0; i < 6; ++i) {
            const Step& s = kSteps[i];
            // The first four steps move the counter to a page that every dress-up strip has. The
            // last two run into an end.
            const bool paged = i < 4;
            // The "_stand_" part keeps hair's dress-up rows from sharing names with its make-up
            // rows.
            rows.push_back({std::string(nodesOf(c).key) + "_stand_" + s.name, c, Bar::stand, s.before, s.last, s.scroll,
                            s.scroll, paged, paged ? standLooks[i][0] : kKept, paged ? standLooks[i][1] : kKept});
        }
    }
    return rows;
}

class StudioPaging : public StudioItems, public ::testing::WithParamInterface<PagingCase> {};

// Makes the choice and the earlier presses, then overwrites the bar's opacities and the other
// strips' positions, so that whatever differs afterwards comes from the last arrow alone.
TEST_P(StudioPaging, AnArrowStepLeavesTheCounterPageStripAndLooksOfItsRow) {
    const PagingCase& p = GetParam();
    openStudio();
    choose(p.c, p.bar);
    for (Arrow a : p.before) pressArrow(p.bar, a);
    const int pageBefore = studio->thumbPage(p.c);
    // Looks no step writes, and the board's other strips on screen.
    Sprite* bar = p.bar == Bar::makeup ? studio->sideBar : studio->standSideBar;
    Sprite* up = p.bar == Bar::makeup ? studio->upButton : studio->standUpButton;
    Sprite* down = p.bar == Bar::makeup ? studio->downButton : studio->standDownButton;
    // Has to follow the earlier presses, which write these opacities themselves. A 7 found
    // afterwards means that the last step left that sprite alone.
    for (Sprite* s : {bar, up, down}) s->setOpacity(kKept);
    std::vector<Category> others;
    if (p.bar == Bar::stand) {
        for (Category c : kStandCategories)
            if (c != p.c) others.push_back(c);
    } else {
        // On the make-up board only the partner on the same page is watched, while on the dress-up
        // board it is all five other strips.
        for (const CategoryNodes& n : kNodes)
            if (n.makeupPage == nodesOf(p.c).makeupPage && n.c != p.c) others.push_back(n.c);
    }
    for (Category c : others) standAside(c);
    const size_t from = mark();

    pressArrow(p.bar, p.last);

    EXPECT_EQ(p.bar == Bar::makeup ? studio->makeupBarScroll : studio->standBarScroll, p.scroll);
    // For a step that doesn't page, the expected page is the one read beforehand and not the row's
    // number.
    EXPECT_EQ(studio->thumbPage(p.c), p.paged ? p.page : pageBefore);
    expectStripOnPage(p.c, p.paged ? p.page : pageBefore, p.bar);
    for (Category c : others) expectStripAt(c, p.paged ? kParked : kAside);
    EXPECT_EQ(up->getOpacity(), p.up);
    EXPECT_EQ(down->getOpacity(), p.down);
    // The dress-up side bar shows on the counter's step to 1; the make-up
    // one is never touched by paging.
    const bool toOne = p.bar == Bar::stand && p.last == Down && p.scroll == 1;
    EXPECT_EQ(bar->getOpacity(), toOne ? 255 : kKept);
    EXPECT_TRUE(effects(from).empty());
}

INSTANTIATE_TEST_SUITE_P(Steps, StudioPaging, ::testing::ValuesIn(pagingCases()),
                         [](const auto& info) { return info.param.name; });

// With no choice made, one press pages hair and lens alike. Paging a strip parks its partner, so
// lens, which comes second, ends in view and hair is parked again.
TEST_F(StudioItems, BeforeAnyChoiceTheMakeUpArrowPagesBothStripsAndTheSecondEndsInView) {
    openStudio();
    pressArrow(Bar::makeup, Down);
    EXPECT_EQ(studio->hairThumbPage, 1);
    EXPECT_EQ(studio->lensThumbPage, 1);
    expectStripOnPage(Category::lens, 1, Bar::makeup);
    expectStripAt(Category::hair, kParked);
    EXPECT_EQ(studio->upButton->getOpacity(), 255);
    EXPECT_EQ(studio->downButton->getOpacity(), 255);
    // The strip moves into view, yet the bar behind it stays hidden, since only a choice shows the
    // make-up side bar.
    EXPECT_EQ(studio->sideBar->getOpacity(), 0);
    // Other pages' strips are not paged.
    EXPECT_EQ(studio->shadowThumbPage, 0);
    expectStripAt(Category::shadow, kParked);
}

// The counter belongs to the board and not to a category. Carried over at 1, it takes the shadow
// strip from page 0 straight to page 2 with a single press.
TEST_F(StudioItems, TheMakeUpCounterOutlivesAPageChange) {
    openStudio();
    pressArrow(Bar::makeup, Down);
    tap(studio->pageNextButton);
    settle();
    ASSERT_EQ(studio->makeupBarScroll, 1);
    pressArrow(Bar::makeup, Down);
    EXPECT_EQ(studio->makeupBarScroll, 2);
    EXPECT_EQ(studio->shadowThumbPage, 2);
    EXPECT_EQ(studio->lashThumbPage, 0);  // no page 2
    expectStripOnPage(Category::shadow, 2, Bar::makeup);
    expectStripAt(Category::lash, kParked);
    EXPECT_EQ(studio->sideBar->getOpacity(), 0);
    // The first press had brought this arrow to 255 and the page change hid it. Shadow's step to 2
    // doesn't write the up arrow, so it stays at 0 while the down arrow gets its 100.
    EXPECT_EQ(studio->upButton->getOpacity(), 0);
    EXPECT_EQ(studio->downButton->getOpacity(), 100);
}

// Each strip that is paged parks the other five, so only the last one of a pass remains in view.
// The passes take the strips in different orders, and this test pins down which one comes last in
// each.
TEST_F(StudioItems, BeforeAnyChoiceTheDressUpArrowsPageEveryStripAndTheLastOfEachPassEndsInView) {
    openStudio();
    toStage(1);
    pressArrow(Bar::stand, Down);  // shoes, bags, mufflers, dresses, gloves, hair
    for (Category c : kStandCategories) EXPECT_EQ(studio->thumbPage(c), 1) << nodesOf(c).key;
    expectStripOnPage(Category::hair, 1, Bar::stand);
    for (Category c : allBut({Category::hair})) expectStripAt(c, kParked);
    pressArrow(Bar::stand, Down);  // dresses, hair, bags, gloves, mufflers, shoes
    for (Category c : kStandCategories) EXPECT_EQ(studio->thumbPage(c), 2) << nodesOf(c).key;
    expectStripOnPage(Category::shoes, 2, Bar::stand);
    for (Category c : allBut({Category::shoes})) expectStripAt(c, kParked);
    EXPECT_EQ(studio->standUpButton->getOpacity(), 255);
    EXPECT_EQ(studio->standDownButton->getOpacity(), 100);
    // Both passes upwards end with hair, unlike the pass down to 2, which ended with shoes.
    pressArrow(Bar::stand, Up);
    expectStripOnPage(Category::hair, 1, Bar::stand);
    expectStripAt(Category::shoes, kParked);
    pressArrow(Bar::stand, Up);
    expectStripOnPage(Category::hair, 0, Bar::stand);
    EXPECT_EQ(studio->standUpButton->getOpacity(), 100);
    EXPECT_EQ(studio->standDownButton->getOpacity(), 255);
    // The make-up strips are none of the dress-up arrows' business.
    EXPECT_EQ(studio->lensThumbPage, 0);
}

// Off their own stage the arrows only count. Columns: stage, bar, presses;
// the counter left and whether the dress-up side bar showed.
struct OffStageCase {
    const char* name;
    int stage;
    Bar bar;
    std::vector<Arrow> presses;
    int scroll;
    // The dress-up bar is shown by a down press that takes its counter to 1, even off its own
    // stage. An up press at 0 doesn't show it.
    bool standSideBar;
};
void PrintTo(const OffStageCase& c, std::ostream* os) { *os << c.name; }
// The counters stay within 0 to 2 here as well: Down, Down, Down, Up gives 1, 2, 2, 1, and a
// single Up from 0 stays at 0.
const OffStageCase kOffStage[] = {
    {"makeupArrowsOnDressUp", 1, Bar::makeup, {Down}, 1, false},
    {"makeupArrowsOnFinal", 2, Bar::makeup, {Down, Down, Down, Up}, 1, false},
    {"standArrowsOnMakeUp", 0, Bar::stand, {Down, Down, Up}, 1, true},
    {"standArrowsOnFinal", 2, Bar::stand, {Down}, 1, true},
    {"standUpOnFinal", 2, Bar::stand, {Up}, 0, false},
};

class StudioOffStage : public StudioItems, public ::testing::WithParamInterface<OffStageCase> {};

// The snapshot taken beforehand is edited into the expected result: only the counter, and where
// the row says so the dress-up side bar, may differ afterwards.
TEST_P(StudioOffStage, ArrowsOnlyMoveTheirCounter) {
    const OffStageCase& o = GetParam();
    openStudio();
    toStage(o.stage);
    const Look was = look();
    Choices before = choices();
    std::vector<Vec2> thumbs;
    for (const CategoryNodes& n : kNodes)
        for (int e = 1; e <= n.count; ++e) thumbs.push_back(studio->thumbnail(n.c, e)->getPosition());
    for (Arrow a : o.presses) pressArrow(o.bar, a);
    (o.bar == Bar::makeup ? before.makeupBarScroll : before.standBarScroll) = o.scroll;
    // Index 3 is the dress-up side bar itself. Its two arrows, at 4 and 5, must keep their
    // opacity.
    if (o.standSideBar) before.sideBars[3] = 255;
    EXPECT_TRUE(choices() == before);
    EXPECT_TRUE(look() == was);
    // Walks the thumbnails in the same nested order as when they were recorded, so a single
    // running index finds each old position. The comparison is exact because no strip may move at
    // all.
    size_t i = 0;
    for (const CategoryNodes& n : kNodes)
        for (int e = 1; e <= n.count; ++e) EXPECT_EQ(studio->thumbnail(n.c, e)->getPosition(), thumbs[i++]);
}

INSTANTIATE_TEST_SUITE_P(Stages, StudioOffStage, ::testing::ValuesIn(kOffStage),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
