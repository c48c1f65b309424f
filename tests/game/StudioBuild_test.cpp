// The studio as its build leaves it: every board node's picture, point,
// scale, z, first opacity and parent on several screens, the drawing order
// among equal z, the folded menu bars and their audio calls, the parked
// thumbnails and quit panel, and the built state.
#include "studio/MakeUpLayer.h"

#include <algorithm>
#include <map>

#include "GameFixture.h"
#include "core/Menu.h"
#include "core/SceneDump.h"
#include "core/Sprite.h"
#include "core/Texture.h"
#include "core/TextureCache.h"
#include "core/SceneManager.h"
#include "screens/HelloWorld.h"
#include "screens/Selection.h"

using namespace eng;
using catalogue::Category;

namespace {

// The studio is put up by hand here, without the selection screen and its flip, so a test sees
// what the build itself left, before any steps of its own.
class StudioTest : public GameFixture {
protected:
    // Launches on the given screen and puts a new studio up at once.
    MakeUpLayer* openStudio(Size size = {768, 1024}, Vec2 origin = {}) {
        // The screen's size and origin have to be in force before the layer is made, because the
        // build works out its scales and positions from them. Swapping these calls would test a
        // studio laid out for another screen.
        launch(size, origin);
        buildMark = mark();
        return showNew<MakeUpLayer>();
    }
    size_t buildMark = 0;
};

// One screen to run the layout tests on. The name becomes the suffix of the generated test names,
// so it must be unique and made of letters and digits. The size and origin are those of the
// visible area.
struct Screen {
    const char* name;
    Size size;
    Vec2 origin;
};

// Each TEST_P of this suite runs once for each screen in the instantiation below, so three tests
// on three screens make nine runs.
class StudioOn : public StudioTest, public ::testing::WithParamInterface<Screen> {};

// One row a node of a board. Columns: member, picture, design x and y,
// origin added, z, opacity.
struct Expected {
    // A pointer to member rather than a node, so the tables can be constants that exist before any
    // studio does. expectBoard resolves it against the studio of the running test with
    // studio->*member.
    Sprite* MakeUpLayer::*member;
    const char* picture;
    float x, y;
    // True if the visible area's origin is added to the scaled point. The boards mix both kinds:
    // on the make-up board only the face model, the blush and the towel take the origin, so on a
    // shifted screen these three move against the other layers.
    bool origin;
    int z;
    int opacity;
};

// Nodes that hang directly on the studio. The side bar and its two arrows are built at opacity 0,
// while the arrows already have z 1000. The rows are looked up by member, so their order here is
// not tested; the drawing order has its own test further down.
const Expected kMakeupBoard[] = {
    {&MakeUpLayer::faceModel, "model_makeup.png", 384, 512, true, 0, 255},
    {&MakeUpLayer::lensLayer, "eye_hidden.png", 374, 585, false, 0, 255},
    {&MakeUpLayer::shadowLayer, "shadow_hidden.png", 374, 615, false, 0, 255},
    {&MakeUpLayer::blushLayer, "blush_hidden.png", 374, 515, true, 0, 255},
    {&MakeUpLayer::lashLayer, "lash_hidden.png", 374, 592, false, 0, 255},
    {&MakeUpLayer::lipsLayer, "lips_hidden.png", 374, 415, false, 0, 255},
    {&MakeUpLayer::necklaceLayer, "necklace_hidden.png", 370, 155, false, 0, 255},
    {&MakeUpLayer::hairLayer, "hair_hidden.png", 405, 510, false, 0, 255},
    {&MakeUpLayer::towel, "towel_makeup.png", 384, 700, true, 0, 255},
    {&MakeUpLayer::earringLayer, "earring_hidden.png", 372, 455, false, 0, 255},
    {&MakeUpLayer::eraser, "clean.png", 90, 240, false, 0, 255},
    {&MakeUpLayer::bench, "bench.png", 384, 130, false, 0, 255},
    {&MakeUpLayer::sideBar, "side_bar.png", 700, 570, false, 0, 0},
    {&MakeUpLayer::nextButton, "next.png", 714, 980, false, 1000, 255},
    {&MakeUpLayer::backButton, "back.png", 615, 980, false, 1000, 255},
    {&MakeUpLayer::upButton, "up_btn.png", 715, 840, false, 1000, 0},
    {&MakeUpLayer::downButton, "down_btn.png", 715, 315, false, 1000, 0},
};

// These nodes are children of standBoard, so the points are in the board's coordinates and z 10 or
// 1000 orders them only among their siblings. Only the dress layer takes the origin.
const Expected kStandBoard[] = {
    {&MakeUpLayer::standBackground, "dressbg.png", 384, 512, false, 10, 255},
    {&MakeUpLayer::standModel, "model_standing_001.png", 384, 520, false, 10, 255},
    {&MakeUpLayer::standBlushLayer, "blush_hidden_2.png", 395, 875, false, 10, 255},
    {&MakeUpLayer::standLensLayer, "eye_hidden_2.png", 395, 894, false, 10, 255},
    {&MakeUpLayer::standShadowLayer, "shadow_hidden_2.png", 395, 903, false, 10, 255},
    {&MakeUpLayer::standLashLayer, "lash_hidden_2.png", 395, 895, false, 10, 255},
    {&MakeUpLayer::standLipsLayer, "lips_hidden_2.png", 395, 847, false, 10, 255},
    {&MakeUpLayer::standGlovesLayer, "gloves_hidden.png", 378, 653, false, 10, 255},
    {&MakeUpLayer::standDressLayer, "dress_001.png", 400, 600, true, 10, 255},
    {&MakeUpLayer::standNecklaceLayer, "necklace_hidden_2.png", 395, 780, false, 10, 255},
    {&MakeUpLayer::standBagLayer, "bag_hidden_2.png", 357, 539, false, 10, 255},
    {&MakeUpLayer::standHairLayer, "hair_big_001.png", 402, 875, false, 10, 255},
    {&MakeUpLayer::standEarringLayer, "earring_hidden_2.png", 395, 860, false, 10, 255},
    {&MakeUpLayer::standMufflerLayer, "muffler_hidden.png", 398, 695, false, 10, 255},
    {&MakeUpLayer::standShoesLayer, "shoes_hidden.png", 332, 220, false, 10, 255},
    {&MakeUpLayer::standSideBar, "side_bar1.png", 700, 490, false, 10, 0},
    {&MakeUpLayer::standUpButton, "up_btn.png", 715, 760, false, 1000, 0},
    {&MakeUpLayer::standDownButton, "down_btn.png", 715, 225, false, 1000, 0},
    {&MakeUpLayer::dressesButton, "button_001.png", 60, 800, false, 10, 255},
    {&MakeUpLayer::glovesButton, "button_002.png", 60, 680, false, 10, 255},
    {&MakeUpLayer::standHairButton, "button_003.png", 60, 560, false, 10, 255},
    {&MakeUpLayer::mufflerButton, "button_004.png", 60, 440, false, 10, 255},
    {&MakeUpLayer::bagButton, "button_005.png", 60, 320, false, 10, 255},
    {&MakeUpLayer::shoesButton, "button_006.png", 60, 200, false, 10, 255},
};

// From the blush layer down to the shoes the points are those of the dress-up board, so an outfit
// sits the same way on both models. The model differs: here it takes the origin, on the dress-up
// board it does not.
const Expected kFinalBoard[] = {
    {&MakeUpLayer::finalBackground, "bg001.png", 384, 512, false, 10, 255},
    {&MakeUpLayer::finalModel, "model_standing_001.png", 384, 520, true, 10, 255},
    {&MakeUpLayer::finalBlushLayer, "blush_hidden_2.png", 395, 875, false, 10, 255},
    {&MakeUpLayer::finalLensLayer, "eye_hidden_2.png", 395, 894, false, 10, 255},
    {&MakeUpLayer::finalShadowLayer, "shadow_hidden_2.png", 395, 903, false, 10, 255},
    {&MakeUpLayer::finalLashLayer, "lash_hidden_2.png", 395, 895, false, 10, 255},
    {&MakeUpLayer::finalLipsLayer, "lips_hidden_2.png", 395, 847, false, 10, 255},
    {&MakeUpLayer::finalGlovesLayer, "gloves_hidden.png", 378, 653, false, 10, 255},
    {&MakeUpLayer::finalDressLayer, "dress_001.png", 400, 600, true, 10, 255},
    {&MakeUpLayer::finalNecklaceLayer, "necklace_hidden_2.png", 395, 780, false, 10, 255},
    {&MakeUpLayer::finalBagLayer, "bag_hidden_2.png", 357, 539, false, 10, 255},
    {&MakeUpLayer::finalHairLayer, "hair_big_001.png", 402, 875, false, 10, 255},
    {&MakeUpLayer::finalEarringLayer, "earring_hidden_2.png", 395, 860, false, 10, 255},
    {&MakeUpLayer::finalMufflerLayer, "muffler_hidden.png", 398, 695, false, 10, 255},
    {&MakeUpLayer::finalShoesLayer, "shoes_hidden.png", 332, 220, false, 10, 255},
};

// Design point (x, y) on this screen, the factor formed first.
Vec2 designOn(const Screen& s, float x, float y, bool origin) {
    // Worked through for the point (384, 512): on the 1080 x 1920 screen the factors are 1.40625
    // and 1.875, giving (540, 960). On the 600 x 1024 screen with origin (24, 40) they are 0.78125
    // and 1, giving (300, 512), or (324, 552) when the origin is added.
    Vec2 p{s.size.width / 768 * x, s.size.height / 1024 * y};
    return origin ? p + s.origin : p;
}

// The row count is deduced from the array, so adding a row to a table needs no change here. The
// parent is passed in because the same check serves the studio itself and the two boards below it.
template <size_t N>
void expectBoard(const MakeUpLayer* studio, const Node* parent, const Expected (&rows)[N], const Screen& s) {
    for (const Expected& e : rows) {
        const Sprite* node = studio->*e.member;
        // A fatal failure returns from this function only. The rest of this table is skipped, but
        // the calling test goes on to its next board.
        ASSERT_NE(node, nullptr) << e.picture;
        EXPECT_EQ(node->getParent(), parent) << e.picture;
        EXPECT_EQ(node->pictureName(), e.picture);
        EXPECT_TRUE(near(node->getPosition(), designOn(s, e.x, e.y, e.origin))) << e.picture;
        EXPECT_FLOAT_EQ(node->getScaleX(), s.size.width / 768) << e.picture;
        EXPECT_FLOAT_EQ(node->getScaleY(), s.size.height / 1024) << e.picture;
        EXPECT_EQ(node->getLocalZOrder(), e.z) << e.picture;
        EXPECT_EQ(node->getOpacity(), e.opacity) << e.picture;
        // This holds for the rows with opacity 0 as well: the side bars and their arrows are
        // hidden by opacity alone, so showing them means raising the opacity, not setting the
        // visible flag.
        EXPECT_TRUE(node->isVisible()) << e.picture;
        // Every picture of the layout is in the pack and has a size.
        EXPECT_GT(node->getContentSize().width, 0) << e.picture;
    }
}

// Walks all three tables against one studio, each with the parent its nodes must have, then checks
// what the tables can't hold: the studio's own factors, the two board layers and the backdrop.
TEST_P(StudioOn, EveryBoardNodeStandsAtItsDesignPointWithItsOriginScaleZAndOpacity) {
    const Screen& s = GetParam();
    MakeUpLayer* studio = openStudio(s.size, s.origin);
    ASSERT_NE(studio, nullptr);
    EXPECT_FLOAT_EQ(studio->scaleX, s.size.width / 768);
    EXPECT_FLOAT_EQ(studio->scaleY, s.size.height / 1024);
    expectBoard(studio, studio, kMakeupBoard, s);
    expectBoard(studio, studio->standBoard, kStandBoard, s);
    expectBoard(studio, studio->finalBoard, kFinalBoard, s);
    // The two boards wait one visible width to the right of the view, unscaled.
    for (const Layer* board : {studio->standBoard, studio->finalBoard}) {
        EXPECT_EQ(board->getParent(), studio);
        // On the shifted screen this is x = 600 + 24 = 624, exactly the right edge of the view.
        // The origin's y is not added, so both boards stand at y 0 on every screen.
        EXPECT_TRUE(near(board->getPosition(), {s.size.width + s.origin.x, 0}));
        // The board must stay at scale 1 because its children already carry the screen's factors
        // themselves. A scaled board would apply the factors twice to every size and position.
        EXPECT_EQ(board->getScaleX(), 1);
        EXPECT_EQ(board->getLocalZOrder(), 0);
    }
    // The backdrop is the studio's first child, kept by no member.
    const auto* backdrop = dynamic_cast<const Sprite*>(studio->getChildren().front());
    // With no member to reach it by, the backdrop is found by its place in the list. A node put in
    // front of it would fail here, and would also be drawn beneath it.
    ASSERT_NE(backdrop, nullptr);
    EXPECT_EQ(backdrop->pictureName(), "background.png");
    EXPECT_TRUE(near(backdrop->getPosition(), designOn(s, 384, 512, false)));
}

TEST_P(StudioOn, MenusButtonsAndPagesStandInTheirParentsCoordinatesWithoutTheOrigin) {
    const Screen& s = GetParam();
    MakeUpLayer* studio = openStudio(s.size, s.origin);
    // Buttons need a table of their own because they have a normal and a pressed picture, which
    // must be the same one here. There is no origin column, since none of these buttons adds the
    // origin.
    struct Button {
        ImageButton* MakeUpLayer::*member;
        const char* picture;
        float x, y;
        int opacity;
    } buttons[] = {
        {&MakeUpLayer::pageNextButton, "next2.png", 720, 140, 255},
        {&MakeUpLayer::pageBackButton, "back2.png", 55, 140, 100},
        {&MakeUpLayer::hairButton, "hair.png", 250, 145, 255},
        {&MakeUpLayer::lensButton, "eye.png", 530, 160, 255},
        {&MakeUpLayer::lashButton, "lash_applier_001.png", 230, 195, 255},
        {&MakeUpLayer::shadowButton, "shadow.png", 530, 185, 255},
        {&MakeUpLayer::blushButton, "blusher_box_001.png", 230, 185, 255},
        {&MakeUpLayer::lipsButton, "lip_stick_001.png", 520, 200, 255},
        {&MakeUpLayer::earringButton, "earring.png", 230, 175, 255},
        {&MakeUpLayer::necklaceButton, "necklace.png", 530, 150, 255},
        {&MakeUpLayer::bgButton, "button.png", 60, 760, 255},
        {&MakeUpLayer::makeupStoreButton, "store_popup.png", 60, 860, 255},
        {&MakeUpLayer::finalStoreButton, "store_popup.png", 60, 860, 255},
    };
    // The page-back button starts at opacity 100 on the first page but is still enabled like the
    // rest. It only looks inactive, so a tap on it still reaches its handler.
    for (const Button& b : buttons) {
        const ImageButton* node = studio->*b.member;
        ASSERT_NE(node, nullptr) << b.picture;
        EXPECT_EQ(node->normalPictureName(), b.picture);
        EXPECT_EQ(node->pressedPictureName(), b.picture);
        EXPECT_TRUE(near(node->getPosition(), designOn(s, b.x, b.y, false))) << b.picture;
        EXPECT_FLOAT_EQ(node->getScaleX(), s.size.width / 768) << b.picture;
        EXPECT_FLOAT_EQ(node->getScaleY(), s.size.height / 1024) << b.picture;
        EXPECT_EQ(node->getOpacity(), b.opacity) << b.picture;
        EXPECT_TRUE(node->isEnabled()) << b.picture;
    }
    // Page 1 in view, pages 2 to 4 one visible width to the right of the view; each
    // holds its menu at z 10 at its origin.
    const Layer* pages[] = {studio->makeupPage1, studio->makeupPage2, studio->makeupPage3, studio->makeupPage4};
    const Menu* menus[] = {studio->makeupPage1Menu, studio->makeupPage2Menu, studio->makeupPage3Menu,
                           studio->makeupPage4Menu};
    for (int i = 0; i < 4; ++i) {
        // On the shifted screen page 1 is at x 0 and the other three at x 624. Page 1 does not
        // take the origin either, so its buttons stay where their design points put them.
        EXPECT_TRUE(near(pages[i]->getPosition(), {i == 0 ? 0 : s.size.width + s.origin.x, 0})) << "page " << i + 1;
        EXPECT_EQ(menus[i]->getParent(), pages[i]);
        EXPECT_EQ(menus[i]->getLocalZOrder(), 10);
        EXPECT_EQ(menus[i]->getPosition(), Vec2(0, 0));
    }
    // Only the first and the last page are sampled for the link from button to menu. The button
    // positions above are relative to these menus, which is why the same kind of point works on a
    // page in view and on a parked one.
    EXPECT_EQ(studio->hairButton->getParent(), studio->makeupPage1Menu);
    EXPECT_EQ(studio->necklaceButton->getParent(), studio->makeupPage4Menu);
    EXPECT_EQ(studio->pageNavMenu->getLocalZOrder(), 1000);
    EXPECT_EQ(studio->bgMenu->getParent(), studio->finalBoard);
    // The quit panel is parked above the screen; its buttons take its scale.
    EXPECT_TRUE(near(studio->quitShade->getPosition(), {0, 2000 * s.size.height / 1024 + s.origin.y}));
    // On the shifted screen the panel rests at (324, 2040), well above the view's top edge at
    // 1064. Unlike the shade, which stays at x 0, the panel adds the origin on both axes.
    EXPECT_TRUE(near(studio->quitPanel->getPosition(), designOn(s, 384, 2000, true)));
    EXPECT_FLOAT_EQ(studio->quitPanel->getScaleX(), s.size.width / 768);
    // These points are compared exactly on every screen because they are in the panel's own
    // unscaled coordinates. On the phone screen the panel's factor turns 290 into 407.8125 when
    // drawn; scaling the buttons as well would apply it twice.
    EXPECT_EQ(studio->quitNotNowButton->getPosition(), Vec2(290, 80));
    EXPECT_EQ(studio->quitExitButton->getPosition(), Vec2(110, 80));
    EXPECT_EQ(studio->quitExitButton->getScaleX(), 1);
}

// Parked, the strips' thumbnails hold no pixels; the frame that shows a
// strip's first page decodes and draws those four.
TEST_F(StudioTest, TheThumbnailsRestUntilTheirStripOpensAndTheFrameThatShowsThemDrawsThem) {
    MakeUpLayer* studio = openStudio();
    // Waiting first gives the Pending checks their meaning: the decoder has nothing left to do, so
    // a thumbnail still pending was never asked for, rather than merely being late in the queue.
    TextureCache::instance().waitUntilDecoded();
    for (Category c : catalogue::categories())
        for (int entry = 1; entry <= catalogue::strip(c).count; ++entry) {
            const Texture* t = studio->thumbnail(c, entry)->getTexture();
            EXPECT_EQ(t->state(), Texture::State::Pending) << t->fileName();
            EXPECT_TRUE(t->pixels().empty()) << t->fileName();
        }
    // The counterpart to the loop above: an ordinary picture of the make-up board did get decoded,
    // so the thumbnails are not pending just because nothing was decoded at all.
    EXPECT_TRUE(studio->faceModel->getTexture()->isReady());
    studio->Clickedhairs(nullptr);
    // Drawing is what wakes a resting texture, so the frame has to be really drawn. One step is
    // then enough for entries 1 to 4 of the hair strip, while entry 5 and those after it must go
    // on resting.
    platform->setDrawEveryFrame(true);
    step(1);
    for (int entry = 1; entry <= catalogue::strip(Category::hair).count; ++entry)
        EXPECT_EQ(studio->thumbnail(Category::hair, entry)->getTexture()->isReady(), entry <= 4) << entry;
}

// A second studio names the thumbnails to rest again after the first one's
// were given back: its strips still show them.
TEST_F(StudioTest, ASecondStudiosStripShowsItsThumbnailsAfterTheFirstOnesWereGivenBack) {
    MakeUpLayer* studio = openStudio();
    TextureCache::instance().waitUntilDecoded();
    platform->setDrawEveryFrame(true);
    studio->Clickedhairs(nullptr);
    step(40);
    const Texture* first = studio->thumbnail(Category::hair, 1)->getTexture();
    ASSERT_TRUE(first->isReady());
    // With no budget for unused textures, the thumbnails' pixels are given back once the first
    // studio has gone. The usual budget would be free to keep them, and the second studio would
    // then find them ready without doing anything.
    TextureCache::instance().setUnusedBudget(0);
    showNew<HelloWorld>();
    step(60);
    // The budget is restored before the second studio is built, because the cache is one shared
    // instance and the setting would otherwise carry over into what follows.
    TextureCache::instance().setUnusedBudget(TextureCache::kDefaultUnusedBudget);
    // Reading through this pointer relies on the cache keeping the Texture object after its studio
    // has gone; only the pixels are given back.
    ASSERT_FALSE(first->isReady()) << "given back once no studio holds it";
    showNew<Selection>();
    step(70);
    studio = showNew<MakeUpLayer>();
    TextureCache::instance().waitUntilDecoded();
    // As in the test above, the strip is opened after the decoder has run dry, so the single drawn
    // frame that follows has to bring the four pictures back by itself.
    studio->Clickedhairs(nullptr);
    step(1);
    for (int entry = 1; entry <= 4; ++entry)
        EXPECT_TRUE(studio->thumbnail(Category::hair, entry)->getTexture()->isReady()) << entry;
}

// The dress-up and final boards' pictures hold no pixels from the selection
// screen through the flip (parked off screen, they are never drawn in it);
// after it they are decoded and put into the renderer while the make-up
// board is still the one shown.
TEST_F(StudioTest, TheLaterBoardsPicturesRestThroughTheFlipAndAreUploadedAheadAfterIt) {
    launch();
    platform->setDrawEveryFrame(true);
    Selection* selection = showNew<Selection>();
    TextureCache::instance().waitUntilDecoded();
    std::vector<const Texture*> later;
    for (const std::string& name : MakeUpLayer::laterBoardPictureNames())
        later.push_back(TextureCache::instance().addResting(name));  // as it is, not woken
    // Checks both places where a picture can take up memory, the decoded pixels and the renderer's
    // copy, besides the state. The text passed in tells which of the two moments failed.
    auto resting = [&](const char* when) {
        for (const Texture* t : later) {
            EXPECT_EQ(t->state(), Texture::State::Pending) << t->fileName() << " " << when;
            EXPECT_TRUE(t->pixels().empty() && !t->rendererTexture) << t->fileName() << " " << when;
        }
    };
    resting("on the selection screen");
    // The studio is reached here through the real tap on a model and not through showNew, because
    // the subject is the transition between the two screens.
    tap(selection->model1Picture);
    ASSERT_TRUE(SceneManager::getInstance()->inTransition());
    // The decoder is drained after each frame, so a later board's picture requested at any point
    // of the flip would have been decoded by the check below. The loop stops after 58 frames, or
    // earlier if the transition ends.
    for (int frame = 0; frame < 58 && SceneManager::getInstance()->inTransition(); ++frame) {
        step(1);
        TextureCache::instance().waitUntilDecoded();
    }
    resting("in the flip");
    step(60);
    ASSERT_FALSE(SceneManager::getInstance()->inTransition());
    MakeUpLayer* studio = screen<MakeUpLayer>();
    ASSERT_NE(studio, nullptr);
    // Stage 0 is the make-up board. Being ready and in the renderer while it is still showing
    // means the pictures were fetched ahead, not by being drawn.
    EXPECT_EQ(studio->stage, 0);
    for (const Texture* t : later) {
        EXPECT_TRUE(t->isReady()) << t->fileName();
        EXPECT_TRUE(t->rendererTexture) << t->fileName();
    }
}

TEST_P(StudioOn, EveryThumbnailIsParkedAtTheFarPointScaledAndOffScreen) {
    const Screen& s = GetParam();
    MakeUpLayer* studio = openStudio(s.size, s.origin);
    int count = 0;
    for (Category c : catalogue::categories()) {
        const catalogue::Strip& strip = catalogue::strip(c);
        for (int entry = 1; entry <= strip.count; ++entry) {
            const Sprite* thumb = studio->thumbnail(c, entry);
            ASSERT_NE(thumb, nullptr) << strip.thumbnailMember(entry);
            EXPECT_EQ(thumb->pictureName(), strip.thumbnailPicture(entry));
            // The far point is neither scaled nor shifted, so it is compared exactly and is the
            // same on every screen. Only the thumbnail's size follows the screen.
            EXPECT_EQ(thumb->getPosition(), Vec2(10000, 10000));
            EXPECT_FLOAT_EQ(thumb->getScaleX(), s.size.width / 768);
            EXPECT_FLOAT_EQ(thumb->getScaleY(), s.size.height / 1024);
            EXPECT_EQ(thumb->getParent(), studio);
            EXPECT_GT(thumb->getContentSize().width, 0) << thumb->pictureName();
            const Rect box = thumb->getBoundingBox();
            EXPECT_FALSE(box.intersects(Rect(s.origin.x, s.origin.y, s.size.width, s.size.height)));
            ++count;
        }
    }
    // The loops above run to the catalogue's own counts, so a strip that lost an entry would still
    // pass them. The fixed total catches that, and it has to be changed together with the
    // catalogue.
    EXPECT_EQ(count, 133);
}

// The design screen has factors of 1, the phone stretches x and y differently, and the third adds
// an origin. With an origin of (0, 0) the first two can't tell a node that adds it from one that
// doesn't, so only the shifted screen tests that column.
INSTANTIATE_TEST_SUITE_P(Studio, StudioOn,
                         ::testing::Values(Screen{"design", {768, 1024}, {0, 0}},
                                           Screen{"phone", {1080, 1920}, {0, 0}},
                                           Screen{"shifted", {600, 1024}, {24, 40}}),
                         [](const auto& info) { return std::string(info.param.name); });

// Entries count from 1, and an entry of 0 or past the strip's end gives null. Where a strip begins
// with a none thumbnail, the numbered members lag one behind: earring entry 2 is earringThumb1,
// and muffler entry 11 is mufflerThumb10.
TEST_F(StudioTest, TheNamedMembersAreTheThumbnailsTheCatalogueNames) {
    MakeUpLayer* studio = openStudio();
    EXPECT_EQ(studio->thumbnail(Category::hair, 1), studio->hairThumb1);
    EXPECT_EQ(studio->thumbnail(Category::lash, 8), studio->lashThumb8);
    EXPECT_EQ(studio->thumbnail(Category::lash, 9), nullptr);
    EXPECT_EQ(studio->thumbnail(Category::earring, 1), studio->earringNoneThumb);
    EXPECT_EQ(studio->thumbnail(Category::earring, 2), studio->earringThumb1);
    EXPECT_EQ(studio->thumbnail(Category::muffler, 11), studio->mufflerThumb10);
    EXPECT_EQ(studio->thumbnail(Category::shoes, 0), nullptr);
    // The five none thumbnails are five sprites of one picture.
    const Sprite* nones[] = {studio->earringNoneThumb, studio->necklaceNoneThumb, studio->bagNoneThumb,
                             studio->glovesNoneThumb, studio->mufflerNoneThumb};
    for (const Sprite* n : nones) {
        EXPECT_EQ(n->pictureName(), "none.png");
        // Each pointer must occur exactly once in the array, which proves the five sprites
        // distinct even though they show the same picture.
        EXPECT_EQ(std::count(std::begin(nones), std::end(nones), n), 1);
    }
    EXPECT_EQ(studio->targetLayer(Category::hair, catalogue::Board::makeup), studio->hairLayer);
    EXPECT_EQ(studio->targetLayer(Category::bag, catalogue::Board::final), studio->finalBagLayer);
    // A category without a layer on the asked board gives null, as the dress does on the make-up
    // board, so the result has to be checked before use.
    EXPECT_EQ(studio->targetLayer(Category::dress, catalogue::Board::makeup), nullptr);
}

// The studio layer's children in drawing order, as names.
std::vector<std::string> childNames(const MakeUpLayer* studio, const Node* parent) {
    // Layers and menus have no picture to be named by, so they are named by pointer. The sprites
    // fall through to their picture name, and anything else becomes "?", so that an unexpected
    // child breaks the comparison instead of being left out.
    std::map<const Node*, std::string> names = {
        {studio->standBoard, "standBoard"},     {studio->finalBoard, "finalBoard"},
        {studio->makeupMenu, "makeupMenu"},     {studio->pageNavMenu, "pageNavMenu"},
        {studio->makeupPage1, "makeupPage1"},   {studio->makeupPage2, "makeupPage2"},
        {studio->makeupPage3, "makeupPage3"},   {studio->makeupPage4, "makeupPage4"},
        {studio->quitShade, "quitShade"},       {studio->standMenu, "standMenu"},
        {studio->finalMenu, "finalMenu"},       {studio->bgMenu, "bgMenu"},
    };
    std::vector<std::string> out;
    for (const Node* n : parent->getChildren()) {
        if (auto it = names.find(n); it != names.end()) out.push_back(it->second);
        else if (auto* s = dynamic_cast<const Sprite*>(n)) out.push_back(s->pictureName());
        else out.push_back("?");
    }
    return out;
}

// Among equal z a later child is drawn over an earlier one, so the build order is part of the
// look. Adding a node in the middle of the build shifts this list even if its own z and position
// are right.
TEST_F(StudioTest, NodesOfEqualZAreDrawnInTheOrderOfTheBuild) {
    MakeUpLayer* studio = openStudio();
    std::vector<std::string> expected = {
        "background.png", "model_makeup.png", "eye_hidden.png", "shadow_hidden.png", "blush_hidden.png",
        "lash_hidden.png", "lips_hidden.png", "necklace_hidden.png", "hair_hidden.png", "towel_makeup.png",
        "earring_hidden.png", "clean.png", "bench.png", "side_bar.png", "makeupMenu", "makeupPage1", "makeupPage2",
        "makeupPage3", "makeupPage4", "standBoard", "finalBoard"};
    // The strips in their build order, then the quit panel, all at z 0.
    for (Category c : {Category::hair, Category::lens, Category::shadow, Category::lash, Category::blush,
                       Category::lips, Category::earring, Category::necklace, Category::shoes, Category::dress,
                       Category::bag, Category::gloves, Category::muffler})
        for (int e = 1; e <= catalogue::strip(c).count; ++e) expected.push_back(catalogue::strip(c).thumbnailPicture(e));
    // The strips come after both boards at z 0, so an open strip shows over a board that has slid
    // in. The quit panel comes after the strips, so it covers them too.
    expected.insert(expected.end(), {"quitShade", "box2.png"});
    // Above everything: the stage arrows, the page arrows, the side-bar arrows.
    expected.insert(expected.end(), {"next.png", "back.png", "pageNavMenu", "up_btn.png", "down_btn.png"});
    // The stage arrows belong to the studio at z 1000 and so stay above the boards, which are at z
    // 0. A board's own arrows at 1000 rank only inside that board.
    EXPECT_EQ(childNames(studio, studio), expected);

    // The board's menu follows its sprites at the same z 10 and so lies over them; the two arrows
    // come last through their z of 1000.
    EXPECT_EQ(childNames(studio, studio->standBoard),
              (std::vector<std::string>{"dressbg.png", "model_standing_001.png", "blush_hidden_2.png",
                                        "eye_hidden_2.png", "shadow_hidden_2.png", "lash_hidden_2.png",
                                        "lips_hidden_2.png", "gloves_hidden.png", "dress_001.png",
                                        "necklace_hidden_2.png", "bag_hidden_2.png", "hair_big_001.png",
                                        "earring_hidden_2.png", "muffler_hidden.png", "shoes_hidden.png",
                                        "side_bar1.png", "button_001.png", "button_002.png", "button_003.png",
                                        "button_004.png", "button_005.png", "button_006.png", "standMenu",
                                        "up_btn.png", "down_btn.png"}));
    // The background menu is added straight after the background, so its button lies under the
    // model and the clothes, while the final menu bar lies over them all.
    EXPECT_EQ(childNames(studio, studio->finalBoard),
              (std::vector<std::string>{"bg001.png", "bgMenu", "model_standing_001.png", "blush_hidden_2.png",
                                        "eye_hidden_2.png", "shadow_hidden_2.png", "lash_hidden_2.png",
                                        "lips_hidden_2.png", "gloves_hidden.png", "dress_001.png",
                                        "necklace_hidden_2.png", "bag_hidden_2.png", "hair_big_001.png",
                                        "earring_hidden_2.png", "muffler_hidden.png", "shoes_hidden.png",
                                        "finalMenu"}));
}

TEST_F(StudioTest, MenuBarsAreFoldedWithTheirButtonsInMenuOrderAndTags) {
    MakeUpLayer* studio = openStudio();
    step(40);  // the folding moves have run out
    struct Bar {
        const Menu* menu;
        const Node* parent;
        int z;
        std::vector<const ImageButton*> items;  // menu order
        // The tags follow one pattern: 1 menu, 2 music, 3 home and 6 store, plus 10 for the
        // dress-up bar and 20 for the final bar.
        std::vector<int> tags;
        // This is a copy, taken when the array below is filled. The array therefore has to be
        // built after the steps above, or it would hold the flags as they were before the folding
        // ended.
        bool closed;
    } bars[] = {
        {studio->makeupMenu, studio, 0,
         {studio->makeupMusicButton, studio->makeupHomeButton, studio->makeupStoreButton, studio->makeupMenuButton},
         {2, 3, 6, 1}, studio->makeupMenuClosed},
        {studio->standMenu, studio->standBoard, 10,
         {studio->standMusicButton, studio->standHomeButton, studio->standMenuButton}, {12, 13, 11},
         studio->standMenuClosed},
        {studio->finalMenu, studio->finalBoard, 10,
         {studio->finalMusicButton, studio->finalHomeButton, studio->finalStoreButton, studio->finalMenuButton},
         {22, 23, 26, 21}, studio->finalMenuClosed},
    };
    for (const Bar& bar : bars) {
        EXPECT_TRUE(bar.closed);
        EXPECT_EQ(bar.menu->getParent(), bar.parent);
        EXPECT_EQ(bar.menu->getLocalZOrder(), bar.z);
        EXPECT_EQ(bar.menu->getPosition(), Vec2(0, 0));
        // Fatal, because the loop below indexes the menu's children by the positions in items and
        // would run past the end of a shorter menu.
        ASSERT_EQ(bar.menu->getChildren().size(), bar.items.size());
        for (size_t i = 0; i < bar.items.size(); ++i) {
            const ImageButton* b = bar.items[i];
            EXPECT_EQ(bar.menu->getChildren()[i], b);
            EXPECT_EQ(b->getTag(), bar.tags[i]);
            const bool isStore = b->normalPictureName() == "store_popup.png";
            // Plain design points will do here, since openStudio's default screen has factors of 1
            // and no origin. Folded, every button but the store lies on the same point (60, 960).
            EXPECT_TRUE(near(b->getPosition(), isStore ? Vec2(60, 860) : Vec2(60, 960))) << b->getTag();
            // Folded: the music and home buttons hide disabled behind the menu button.
            const bool foldedAway = i < 2;
            // Music and home come first in each bar, so their index alone tells them apart. The
            // menu button is the last child and is drawn over the two it hides.
            EXPECT_EQ(b->isEnabled(), !foldedAway) << b->getTag();
        }
        EXPECT_EQ(bar.items.back()->normalPictureName(), "menu.png");
        EXPECT_EQ(bar.items[0]->normalPictureName(), "music_on.png");
        EXPECT_EQ(bar.items[1]->normalPictureName(), "home.png");
    }
}

TEST_F(StudioTest, TheDressUpStoreButtonIsMadeButAttachedNowhere) {
    MakeUpLayer* studio = openStudio();
    step(2);  // past a drain of the release pool: the layer keeps it alive
    ASSERT_NE(studio->standStoreButton, nullptr);
    EXPECT_EQ(studio->standStoreButton->getParent(), nullptr);
    EXPECT_EQ(studio->standStoreButton->getTag(), 16);
    EXPECT_EQ(studio->standStoreButton->normalPictureName(), "store_popup.png");
    EXPECT_TRUE(near(studio->standStoreButton->getPosition(), {700, 860}));
    // The null parent covers this one button. Searching the board's dump also rules out any other
    // store button there, such as the make-up and final bars have.
    const std::string board = dumpNode(studio->standBoard);
    EXPECT_EQ(board.find("store_popup.png"), std::string::npos);
}

struct MusicCase {
    // The value given to MUSIC before the studio is built. The picture must then show on all three
    // music buttons, and audio is the whole list of calls in order, not a selection.
    int music;
    const char* picture;
    std::vector<std::string> audio;
};

class StudioWithMusic : public StudioTest, public ::testing::WithParamInterface<MusicCase> {};

TEST_P(StudioWithMusic, EachMenuBarMakesItsAudioCallsAndShowsTheSwitch) {
    const MusicCase& m = GetParam();
    launch();
    // openStudio can't be used here, as it launches and builds in one go: the switch has to be set
    // after the launch and before scene() builds the bars. The mark is taken after the launch too,
    // so calls made by the launch are not counted.
    MUSIC = m.music;
    const size_t from = mark();
    SceneManager::getInstance()->replaceScene(MakeUpLayer::scene());
    step(1);
    MakeUpLayer* studio = screen<MakeUpLayer>();
    EXPECT_EQ(traced("audio", from), m.audio);
    for (const ImageButton* b : {studio->makeupMusicButton, studio->standMusicButton, studio->finalMusicButton})
        EXPECT_EQ(b->normalPictureName(), m.picture);
}

// Three bars make three pairs of calls, and one volume call closes the list, seven entries in all.
// The order within a pair depends on the switch: music before effects when resuming, effects
// before music when stopping.
INSTANTIATE_TEST_SUITE_P(
    Studio, StudioWithMusic,
    ::testing::Values(MusicCase{1, "music_on.png",
                                {"music.resume", "effects.resume", "music.resume", "effects.resume", "music.resume",
                                 "effects.resume", "effects.volume 1"}},
                      MusicCase{0, "music_off.png",
                                {"effects.stop", "music.stop false", "effects.stop", "music.stop false",
                                 "effects.stop", "music.stop false", "effects.volume 1"}}),
    [](const auto& info) { return info.param.music ? std::string("MusicOn") : std::string("MusicOff"); });

// Both values run within one test, each on its own launch and with its own mark, so each pass must
// see exactly one call to the activity and none from the other pass.
TEST_F(StudioTest, TheBannerIsShownOrHiddenByTheProcessFlag) {
    for (bool showing : {true, false}) {
        launch();
        // Set after the launch and before the scene is made, because the studio reads the flag as
        // it starts.
        isAdShowing = showing;
        const size_t from = mark();
        SceneManager::getInstance()->replaceScene(MakeUpLayer::scene());
        step(1);
        const std::string call = showing ? "showAd " : "hideAd ";
        EXPECT_EQ(traced("activity", from), (std::vector<std::string>{call + APP_ACTIVITY_CLASS_NAME + " ()V"}));
        // Ends this pass's platform so that the next launch starts afresh.
        platform.reset();
    }
}

TEST_F(StudioTest, AFreshStudioStartsOnTheFirstPageWithEveryFlagAtItsBuiltValue) {
    MakeUpLayer* studio = openStudio();
    EXPECT_EQ(studio->stage, 0);
    EXPECT_EQ(studio->makeupPageIndex, 0);
    EXPECT_EQ(studio->makeupBarScroll, 0);
    EXPECT_EQ(studio->standBarScroll, 0);
    EXPECT_EQ(studio->bgIndex, 0);
    EXPECT_TRUE(studio->touchEnabled);
    EXPECT_FALSE(studio->eraserActive);
    EXPECT_EQ(studio->eraserStartPos, Vec2(0, 0));
    EXPECT_EQ(studio->touchStartPos, Vec2(0, 0));
    // The sender, effects and confirm panels from here to finalYesButton are null after the build
    // and come into being only later, so code that may run earlier has to test them first.
    EXPECT_EQ(studio->menuSender, nullptr);
    EXPECT_EQ(studio->sunEffect, nullptr);
    EXPECT_EQ(studio->finishParticles, nullptr);
    EXPECT_EQ(studio->makeupConfirmPanel, nullptr);
    EXPECT_EQ(studio->standConfirmMenu, nullptr);
    EXPECT_EQ(studio->finalYesButton, nullptr);
    for (Category c : catalogue::categories()) {
        // Every category starts with flag 1 and on page 0, including those that have no layer on
        // the make-up board.
        EXPECT_EQ(studio->selectedFlag(c), 1) << catalogue::keyOf(c);
        EXPECT_EQ(studio->thumbPage(c), 0) << catalogue::keyOf(c);
    }
}

TEST_F(StudioTest, OnlyPageOnesButtonsTheMenuBarAndTheToolsAreOnScreen) {
    MakeUpLayer* studio = openStudio();
    const Rect screenRect(0, 0, 768, 1024);
    // Takes two opposite corners into world coordinates, so the offsets of parked pages and boards
    // count. Sorting them with min and fabs gives a proper box even if a parent's transform swaps
    // the corners.
    auto onScreen = [&](const Node* n) {
        const Vec2 a = n->convertToWorldSpace({0, 0});
        const Vec2 b = n->convertToWorldSpace({n->getContentSize().width, n->getContentSize().height});
        const Rect world(std::min(a.x, b.x), std::min(a.y, b.y), std::fabs(b.x - a.x), std::fabs(b.y - a.y));
        // Visibility and opacity are both needed: the side bar stands at (700, 570), inside the
        // screen and visible, and is ruled out by its opacity of 0 alone. The test on minX also
        // rejects a box that begins exactly at the right edge, however intersects treats touching
        // edges.
        return n->isVisibleInTree() && n->getOpacity() > 0 && world.size.width > 0 && world.intersects(screenRect) &&
               world.minX() < 768;
    };
    // The casts give sprites and buttons one common type, without which the list would not
    // compile.
    for (const Node* n : {static_cast<const Node*>(studio->hairButton), static_cast<const Node*>(studio->lensButton),
                          static_cast<const Node*>(studio->eraser), static_cast<const Node*>(studio->bench),
                          static_cast<const Node*>(studio->nextButton), static_cast<const Node*>(studio->backButton),
                          static_cast<const Node*>(studio->makeupMenuButton)})
        EXPECT_TRUE(onScreen(n));
    // Two reasons for being unseen are covered. The lash button is on a parked page, at x 230 +
    // 768 = 998, and the models are on the parked boards, while the side bar and its arrow are in
    // place but fully transparent.
    for (const Node* n : {static_cast<const Node*>(studio->lashButton), static_cast<const Node*>(studio->necklaceButton),
                          static_cast<const Node*>(studio->standModel), static_cast<const Node*>(studio->finalModel),
                          static_cast<const Node*>(studio->sideBar), static_cast<const Node*>(studio->upButton)})
        EXPECT_FALSE(onScreen(n));
}

}  // namespace
