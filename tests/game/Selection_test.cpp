// The model selection screen: its build on several screens, the presses on
// the two pictures with the music on and off, the burst and the flip to a
// new studio, the quit panel, and studios that are always new.
#include "screens/Selection.h"

#include <algorithm>
#include <set>

#include "GameFixture.h"
#include "app/GameState.h"
#include "core/ParticleSystem.h"
#include "core/SceneDump.h"
#include "screens/HelloWorld.h"
#include "studio/MakeUpLayer.h"

using namespace eng;

namespace {

class SelectionTest : public GameFixture {
protected:
    Selection* openSelection(Size size = {768, 1024}, Vec2 origin = {}) {
        launch(size, origin);
        buildMark = mark();
        SceneManager::getInstance()->replaceScene(Selection::scene());
        step(1);
        return screen<Selection>();
    }
    // Runs a flip or fade to its end.
    void finishTransition() { step(70); }
    size_t buildMark = 0;
};

struct Screen {
    const char* name;
    Size size;
    Vec2 origin;
};

class SelectionOn : public SelectionTest, public ::testing::WithParamInterface<Screen> {};

TEST_P(SelectionOn, TheBackgroundSunAndPicturesStandAtTheirPointsInDrawingOrder) {
    const Screen& s = GetParam();
    Selection* sel = openSelection(s.size, s.origin);
    ASSERT_NE(sel, nullptr);
    const float W = s.size.width, H = s.size.height, ox = s.origin.x, oy = s.origin.y;
    const std::vector<Node*>& children = sel->getChildren();
    ASSERT_EQ(children.size(), 6u);  // background, sun, two pictures, shade, panel
    auto* background = dynamic_cast<Sprite*>(children[0]);
    ASSERT_NE(background, nullptr);
    EXPECT_EQ(background->pictureName(), "bg_select.png");
    EXPECT_TRUE(near(background->getPosition(), {W / 2 + ox, H / 2 + oy}));
    EXPECT_EQ(children[1], sel->sunEffect);
    EXPECT_EQ(children[2], sel->model1Picture);
    EXPECT_EQ(children[3], sel->model2Picture);
    EXPECT_EQ(children[4], sel->quitShade);
    EXPECT_EQ(children[5], sel->quitPanel);
    EXPECT_EQ(sel->model1Picture->pictureName(), "sel_01.png");
    EXPECT_EQ(sel->model2Picture->pictureName(), "sel_02.png");
    EXPECT_TRUE(near(sel->model1Picture->getPosition(), {W / 3.9f + ox, H / 1.9f + oy}));
    EXPECT_TRUE(near(sel->model2Picture->getPosition(), {W / 1.38f + ox, H / 1.9f + oy}));
    for (const Sprite* p : {background, sel->model1Picture, sel->model2Picture, sel->quitPanel}) {
        EXPECT_FLOAT_EQ(p->getScaleX(), W / 768) << p->pictureName();
        EXPECT_FLOAT_EQ(p->getScaleY(), H / 1024) << p->pictureName();
        EXPECT_EQ(p->getLocalZOrder(), 0);
    }
    // The sun: origin on x only, unscaled, with the title screen's spread and colours.
    EXPECT_TRUE(near(sel->sunEffect->getPosition(), {W / 1.6f + ox, H / 1.01f}));
    EXPECT_EQ(sel->sunEffect->getScaleX(), 1);
    EXPECT_EQ(sel->sunEffect->getPosVar(), Vec2(800, 1000));
    EXPECT_EQ(sel->sunEffect->getStartColor(), (Color4F{255, 255, 0, 0.5f}));
    EXPECT_EQ(sel->sunEffect->getEndColor(), (Color4F{255, 0, 255, 0.5f}));
    EXPECT_TRUE(near(sel->quitPanel->getPosition(), {384 * W / 768 + ox, 2000 * H / 1024 + oy}));
    EXPECT_TRUE(sel->touchEnabled);
    EXPECT_EQ(sel->choiceParticles, nullptr);
}

INSTANTIATE_TEST_SUITE_P(Selection, SelectionOn,
                         ::testing::Values(Screen{"design", {768, 1024}, {0, 0}},
                                           Screen{"phone", {1080, 1920}, {0, 0}},
                                           Screen{"shifted", {600, 1024}, {24, 40}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SelectionTest, BuildingShowsTheBannerByTheFlagAndLeavesTheAudioAlone) {
    for (bool showing : {true, false}) {
        launch();
        isAdShowing = showing;
        const size_t from = mark();
        SceneManager::getInstance()->replaceScene(Selection::scene());
        step(1);
        const std::string call = showing ? "showAd " : "hideAd ";
        EXPECT_EQ(traced("activity", from), (std::vector<std::string>{call + APP_ACTIVITY_CLASS_NAME + " ()V"}));
        EXPECT_TRUE(traced("audio", from).empty());
        platform.reset();
    }
}

// One row a picture and a sound switch. Columns: which picture, MUSIC,
// the burst's design point.
struct PressCase {
    const char* name;
    int picture;  // 1 or 2
    int music;
    float burstX, burstY;  // as fractions: W / burstX, H / burstY
};

class SelectionPress : public SelectionTest, public ::testing::WithParamInterface<PressCase> {};

TEST_P(SelectionPress, APressOnAPictureClicksFlipsToANewStudioAndBurstsOnTheNextFrame) {
    const PressCase& c = GetParam();
    MUSIC = c.music;
    Selection* sel = openSelection({600, 1024}, {24, 40});
    Sprite* picture = c.picture == 1 ? sel->model1Picture : sel->model2Picture;
    const size_t from = mark();
    press(viewOf(picture));
    step(1);
    // The press: the click (only with the music on) and the flip; then, in
    // the same frame's update, the deferred handler adds the burst over the
    // picture, unshifted, on top, seen on the outgoing screen during the flip.
    const std::vector<std::string> audio = traced("audio", from);
    // The studio's build follows the click with its menu bars' calls.
    std::vector<std::string> expected;
    if (c.music == 1) expected = {"effect.play click.mp3 false 1 0 1", "music.resume", "effects.resume",
                                  "music.resume", "effects.resume", "music.resume", "effects.resume", "effects.volume 1"};
    else expected = {"effects.stop", "music.stop false", "effects.stop", "music.stop false",
                     "effects.stop", "music.stop false", "effects.volume 1"};
    EXPECT_EQ(audio, expected);
    ASSERT_FALSE(traced("scene", from).empty());
    EXPECT_EQ(traced("scene", from).back(), "replace flip-horizontal 1 MakeUpLayer");
    release(viewOf(picture));
    ASSERT_NE(sel->choiceParticles, nullptr);
    EXPECT_TRUE(near(sel->choiceParticles->getPosition(), {600 / c.burstX, 1024 / c.burstY}));
    EXPECT_FLOAT_EQ(sel->choiceParticles->getScaleX(), 0.7f);
    EXPECT_EQ(sel->getChildren().back(), sel->choiceParticles);
    finishTransition();
    EXPECT_NE(screen<MakeUpLayer>(), nullptr);
    EXPECT_EQ(SceneManager::getInstance()->getRunningScene(), screen<MakeUpLayer>()->getParent());
}

INSTANTIATE_TEST_SUITE_P(Selection, SelectionPress,
                         ::testing::Values(PressCase{"FirstWithMusic", 1, 1, 3.6f, 1.5f},
                                           PressCase{"SecondWithMusic", 2, 1, 1.38f, 1.5f},
                                           PressCase{"FirstSilent", 1, 0, 3.6f, 1.5f},
                                           PressCase{"SecondSilent", 2, 0, 1.38f, 1.5f}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SelectionTest, WhileTheQuitPanelIsDownAPressOnAPictureDoesNothing) {
    Selection* sel = openSelection();
    platform->key();
    step(30);
    EXPECT_FALSE(sel->touchEnabled);
    const size_t from = mark();
    tap(sel->model1Picture);
    step(2);
    EXPECT_TRUE(traced("scene", from).empty());
    EXPECT_TRUE(traced("audio", from).empty());
    EXPECT_EQ(sel->choiceParticles, nullptr);
    // Exit fades back to a new title screen.
    tap(sel->quitExitButton);
    EXPECT_EQ(traced("scene", from).back(), "replace fade 0.5 HelloWorld");
}

// The studio's own state and nodes as the scene dump sees them.
std::string studioAfterFolding(GameFixture& f, eng::HeadlessPlatform& p) {
    p.step(60);
    auto* s = dynamic_cast<MakeUpLayer*>(SceneManager::getInstance()->getRunningScene()->getChildren().front());
    if (!s) return "no studio";
    return dumpNode(s) + " stage=" + std::to_string(s->stage) + " page=" + std::to_string(s->makeupPageIndex) +
           " eraser=" + std::to_string(s->eraserActive) + " hair=" + std::to_string(s->hairSelected);
}

TEST_F(SelectionTest, EveryWayIntoTheStudioGivesTheSameNewStudio) {
    Selection* sel = openSelection();
    tap(sel->model1Picture);
    finishTransition();
    const std::string first = studioAfterFolding(*this, *platform);
    ASSERT_NE(first, "no studio");

    // Play in it a little, then leave for the selection screen and come back
    // through the other picture.
    MakeUpLayer* studio = screen<MakeUpLayer>();
    studio->stage = 2;
    studio->makeupPageIndex = -1;
    studio->eraserActive = true;
    studio->hairSelected = 0;
    studio->hairLayer->setTexture("hair_004.png");
    studio->standBoard->setPosition(0, 0);
    studio->hairThumb1->setPosition(715, 750);
    SceneManager::getInstance()->replaceScene(Selection::scene());
    step(1);
    tap(screen<Selection>()->model2Picture);
    finishTransition();
    EXPECT_EQ(studioAfterFolding(*this, *platform), first);
}

TEST_F(SelectionTest, ItsOwnPicturesAreListedForTheTitleScreenToDecodeAhead) {
    const std::vector<std::string> listed = Selection::pictureNames();
    const std::set<std::string> quitPanel{"box2.png", "not_now_button.png", "exit_button.png"};
    Selection* sel = openSelection();
    ASSERT_NE(sel, nullptr);
    std::set<std::string> shown;
    std::vector<const Node*> stack{sel};
    while (!stack.empty()) {
        const Node* n = stack.back();
        stack.pop_back();
        if (auto* sprite = dynamic_cast<const Sprite*>(n)) shown.insert(sprite->pictureName());
        for (const Node* c : n->getChildren()) stack.push_back(c);
    }
    for (const std::string& p : quitPanel) shown.erase(p);
    EXPECT_EQ(shown, std::set<std::string>(listed.begin(), listed.end()));
}

// The lists are worked out from the boards' rows; they must be what the
// whole list less the resting pictures would give, with the music either way
// (the menu's music picture differs).
TEST_F(SelectionTest, TheStudiosPicturesAheadAreItsWholeListLessTheRestingOnes) {
    const int music = MUSIC;
    for (int m : {0, 1}) {
        MUSIC = m;
        std::vector<std::string> resting = MakeUpLayer::thumbnailNames();
        for (const std::string& name : MakeUpLayer::laterBoardPictureNames()) resting.push_back(name);
        const std::set<std::string> rest(resting.begin(), resting.end());
        std::vector<std::string> boards;
        for (const std::string& name : MakeUpLayer::pictureNames())
            if (!rest.contains(name)) boards.push_back(name);
        const MakeUpLayer::PicturesAhead ahead = MakeUpLayer::picturesAhead();
        EXPECT_EQ(ahead.boards, boards) << "music " << m;
        EXPECT_EQ(ahead.resting, resting) << "music " << m;
        const char* shown = m == 1 ? "music_on.png" : "music_off.png";
        EXPECT_NE(std::find(ahead.boards.begin(), ahead.boards.end(), shown), ahead.boards.end()) << shown;
        EXPECT_NE(std::find(ahead.boards.begin(), ahead.boards.end(), "model_makeup.png"), ahead.boards.end());
        EXPECT_EQ(std::find(ahead.boards.begin(), ahead.boards.end(), "dressbg.png"), ahead.boards.end());
    }
    MUSIC = music;
}

TEST_F(SelectionTest, TheSelectionScreenNamesTheStudiosPicturesAheadOfTheFlip) {
    // Every picture the studio's build names is listed for prefetching, and
    // the list names only pictures that exist in the pack.
    const std::vector<std::string> names = MakeUpLayer::pictureNames();
    for (const char* p : {"model_makeup.png", "dressbg.png", "bg001.png", "none.png", "eyeborder_small_8.png",
                          "store_popup.png", "box2.png"})
        EXPECT_NE(std::find(names.begin(), names.end(), p), names.end()) << p;
    const size_t unique = std::set<std::string>(names.begin(), names.end()).size();
    EXPECT_EQ(unique, names.size());
    MakeUpLayer* studio = nullptr;
    openSelection();
    SceneManager::getInstance()->replaceScene(MakeUpLayer::scene());
    step(1);
    studio = screen<MakeUpLayer>();
    // Every sprite the build made shows a listed picture.
    std::vector<const Node*> stack{studio};
    while (!stack.empty()) {
        const Node* n = stack.back();
        stack.pop_back();
        if (auto* s = dynamic_cast<const Sprite*>(n)) {
            EXPECT_NE(std::find(names.begin(), names.end(), s->pictureName()), names.end()) << s->pictureName();
        }
        for (const Node* c : n->getChildren()) stack.push_back(c);
    }
}

}  // namespace
