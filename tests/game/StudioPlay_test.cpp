// The studio in play, driven headless through its listener and menus: what
// a press hits and in which order, the make-up pages and the three stages
// (as a table), the parking of boards on wide screens, and the eraser.
#include <algorithm>

#include "GameFixture.h"
#include "core/Menu.h"
#include "core/ParticleSystem.h"
#include "core/Sprite.h"
#include "screens/Selection.h"
#include "studio/MakeUpLayer.h"

using namespace eng;
using catalogue::Category;

namespace {

class StudioPlay : public GameFixture {
protected:
    MakeUpLayer* openStudio(Size size = {768, 1024}, Vec2 origin = {}) {
        launch(size, origin);
        studio = showNew<MakeUpLayer>();
        return studio;
    }
    // A tap at a scene point, then a frame.
    void tapAt(Vec2 scene) {
        const Vec2 v = viewOf(scene);
        platform->tap(v.x, v.y);
        step(1);
    }
    // A tap on a studio sprite where the press handler tests it: its
    // position taken as a scene point, whatever its parent's offset.
    void tapHandMade(const Node* n) { tapAt(n->getPosition()); }
    // Lets every running slide end (the longest is 0.8 s).
    void settle() { step(60); }
    std::vector<std::string> sounds(size_t from) const {
        std::vector<std::string> out;
        for (const std::string& a : traced("audio", from))
            if (a.rfind("effect.play ", 0) == 0) out.push_back(a.substr(12, a.find(' ', 12) - 12));
        return out;
    }
    std::vector<std::string> logs(const std::string& prefix, size_t from) const {
        std::vector<std::string> out;
        for (const std::string& l : traced("log", from))
            if (l.rfind("log " + prefix, 0) == 0) out.push_back(l.substr(4));
        return out;
    }
    MakeUpLayer* studio = nullptr;
};

// --- press handling

TEST_F(StudioPlay, EveryPressIsLoggedAndRemembersWhereItAndTheEraserStood) {
    openStudio();
    const size_t from = mark();
    tapAt({300, 800});
    EXPECT_EQ(logs("onTouchBegan", from), (std::vector<std::string>{"onTouchBegan x = 300.000000, y = 800.000000"}));
    EXPECT_TRUE(near(studio->touchStartPos, {300, 800}));
    EXPECT_TRUE(near(studio->eraserStartPos, {90, 240}));
    EXPECT_TRUE(sounds(from).empty());
}

TEST_F(StudioPlay, WithTheQuitPanelDownOnlyItsButtonsAnswerAndTheEraserStartIsKept) {
    openStudio();
    studio->eraser->setPosition(150, 400);  // stands apart from where it began
    platform->key();
    step(20);
    ASSERT_FALSE(studio->touchEnabled);
    const size_t from = mark();
    tapHandMade(studio->nextButton);
    tapHandMade(studio->eraser);
    step(1);
    EXPECT_EQ(studio->stage, 0);
    EXPECT_FALSE(studio->eraserActive);
    EXPECT_TRUE(near(studio->touchStartPos, {150, 400}));
    EXPECT_TRUE(near(studio->eraserStartPos, {0, 0}));
    EXPECT_TRUE(sounds(from).empty());
    // Not now answers where it is drawn, on the next frame.
    tap(studio->quitNotNowButton);
    EXPECT_TRUE(studio->touchEnabled);
    step(30);
    tapHandMade(studio->nextButton);
    EXPECT_EQ(studio->stage, 1);
}

TEST_F(StudioPlay, ExitOnTheQuitPanelFadesToTheTitleScreen) {
    openStudio();
    platform->key();
    step(20);
    const size_t from = mark();
    tap(studio->quitExitButton);
    ASSERT_FALSE(traced("scene", from).empty());
    EXPECT_EQ(traced("scene", from).back(), "replace fade 0.5 HelloWorld");
}

TEST_F(StudioPlay, AMusicButtonThatNoEnabledMenuItemCoversStartsItsHandlerOnTheNextFrame) {
    openStudio();
    step(40);
    tap(studio->makeupMenuButton);  // unfold
    step(40);
    tap(studio->makeupMenuButton);  // fold: the buttons slide back, disabled at once
    step(14);
    ASSERT_FALSE(studio->makeupMusicButton->isEnabled());
    // Right of the menu button, on the sliding music button.
    const Rect music = studio->makeupMusicButton->getBoundingBox();
    const Rect menu = studio->makeupMenuButton->getBoundingBox();
    ASSERT_GT(music.maxX(), menu.maxX() + 2);
    const Vec2 p{menu.maxX() + 1, music.minY() + music.size.height / 2};
    press(viewOf(p));
    EXPECT_EQ(MUSIC, 1);  // deferred: nothing yet inside the press
    step(1);
    EXPECT_EQ(MUSIC, 0);
    release(viewOf(p));
    step(1);
}

TEST_F(StudioPlay, ArmingTakesEffectAfterTheMovesOfThePressFrame) {
    openStudio();
    // A move handled in the press's own frame comes before the deferred
    // call, so it does not carry the eraser.
    press(viewOf(studio->eraser));
    move(viewOf(Vec2{200, 400}));
    step(1);
    EXPECT_TRUE(studio->eraserActive);
    EXPECT_TRUE(near(studio->eraser->getPosition(), {90, 240}));
    move(viewOf(Vec2{400, 400}));
    step(1);
    EXPECT_TRUE(near(studio->eraser->getPosition(), {400, 400}));
    release(viewOf(Vec2{600, 600}));  // away from the eraser: it stays armed
    step(1);
    ASSERT_TRUE(studio->eraserActive);
    // Pressed again while armed it stays armed; lifted over it, it is put away.
    press(viewOf(studio->eraser));
    step(1);
    EXPECT_TRUE(studio->eraserActive);
    release(viewOf(studio->eraser));
    step(1);
    EXPECT_FALSE(studio->eraserActive);
}

TEST_F(StudioPlay, HiddenSideBarArrowsAnswerAndTheDressUpArrowsAnswerOnTheMakeUpStage) {
    openStudio();
    ASSERT_EQ(studio->downButton->getOpacity(), 0);
    tapHandMade(studio->downButton);
    EXPECT_EQ(studio->makeupBarScroll, 1);
    // The dress-up board waits off screen; its arrows are tested unconverted.
    ASSERT_GT(studio->standBoard->getPosition().x, 0);
    tapHandMade(studio->standDownButton);
    EXPECT_EQ(studio->standBarScroll, 1);
    EXPECT_EQ(studio->standSideBar->getOpacity(), 255);
    EXPECT_EQ(studio->standDownButton->getOpacity(), 0);  // nothing else changes off stage 1
    EXPECT_EQ(studio->standHairLayer->pictureName(), "hair_big_001.png");
}

TEST_F(StudioPlay, APressOnTheNextArrowIsNeverTestedAgainstTheBackArrow) {
    openStudio();
    // Let the back arrow's box reach over the next arrow's centre.
    studio->backButton->setPosition(studio->nextButton->getPosition());
    const size_t from = mark();
    tapHandMade(studio->nextButton);
    EXPECT_EQ(studio->stage, 1);
    EXPECT_EQ(sounds(from), (std::vector<std::string>{"buttonup.mp3"}));
    EXPECT_TRUE(traced("scene", from).empty());
}

TEST_F(StudioPlay, DressUpCategoryButtonsAnswerOnlyOnTheDressUpStage) {
    openStudio();
    studio->standBoard->setPosition(0, 0);  // in view, but stage 0
    const size_t from = mark();
    tapHandMade(studio->bagButton);
    EXPECT_EQ(studio->bagNoneThumb->getPosition(), (Vec2{10000, 10000}));
    EXPECT_TRUE(sounds(from).empty());
    tapHandMade(studio->nextButton);
    settle();
    tapHandMade(studio->bagButton);
    EXPECT_TRUE(near(studio->bagNoneThumb->getPosition(), {715, 680}));
}

// --- pages and stages

enum Press { PageNext, PageBack, StageNext, StageBack };

// One row a path from a new studio. Columns: the presses before, the press
// looked at, then what it leaves: stage, page index, x of the four pages and
// the two boards, opacities of the page arrows and the next arrow, sounds
// and "Value=" lines of the press, whether the make-up buttons are enabled.
struct FlowCase {
    const char* name;
    std::vector<Press> before;
    Press press;
    int stage, pageIndex;
    float page1, page2, page3, page4, stand, final;  // x in units of the parking distance
    int backArrow, nextArrow, stageNext;
    std::vector<std::string> sounds, values;
    bool makeupButtons;
};

class StudioFlow : public StudioPlay, public ::testing::WithParamInterface<FlowCase> {
protected:
    void apply(Press p) {
        switch (p) {
            case PageNext: tap(studio->pageNextButton); break;
            case PageBack: tap(studio->pageBackButton); break;
            case StageNext: tapHandMade(studio->nextButton); break;
            case StageBack: tapHandMade(studio->backButton); break;
        }
        settle();
    }
};

const std::vector<std::string> kUp{"buttonup.mp3"};
const std::vector<std::string> kNone{};
constexpr float kStart = 768.0f / 1080;  // the build parks one visible width away

const FlowCase kFlows[] = {
    {"page1", {}, PageNext, 0, 1, -1, 0, kStart, kStart, kStart, kStart, 255, 255, 255, kUp, {"Value=1"}, true},
    {"page2", {PageNext}, PageNext, 0, 2, -1, -1, 0, kStart, kStart, kStart, 255, 255, 255, kUp, {"Value=2"}, true},
    {"page3", {PageNext, PageNext}, PageNext, 0, 3, -1, -1, -1, 0, kStart, kStart, 255, 100, 255, kUp, {"Value=3"},
     true},
    {"pastPage3", {PageNext, PageNext, PageNext}, PageNext, 0, 3, -1, -1, -1, 0, kStart, kStart, 255, 100, 255, kNone,
     {"Value=4"}, true},
    {"backToPage0", {PageNext}, PageBack, 0, 0, 0, 1, kStart, kStart, kStart, kStart, 100, 255, 255, kUp, {}, true},
    {"backToPage1", {PageNext, PageNext}, PageBack, 0, 1, -1, 0, 1, kStart, kStart, kStart, 255, 255, 255, kUp, {},
     true},
    {"backToPage2", {PageNext, PageNext, PageNext}, PageBack, 0, 2, -1, -1, 0, 1, kStart, kStart, 255, 255, 255, kUp,
     {}, true},
    {"backOnPage0", {}, PageBack, 0, 0, 0, kStart, kStart, kStart, kStart, kStart, 100, 255, 255, kNone, {}, true},
    {"dressUp", {}, StageNext, 1, -1, 1, 1, 1, 1, 0, kStart, 0, 0, 255, kUp, {"Value=0"}, false},
    {"dressUpFromPage3", {PageNext, PageNext, PageNext}, StageNext, 1, -1, 1, 1, 1, 1, 0, kStart, 0, 0, 255, kUp,
     {"Value=3"}, false},
    {"final", {StageNext}, StageNext, 2, -1, 1, 1, 1, 1, 0, 0, 0, 0, 100, kUp, {"Value=-1"}, false},
    {"pastFinal", {StageNext, StageNext}, StageNext, 2, -1, 1, 1, 1, 1, 0, 0, 0, 0, 100, kUp, {"Value=-1"}, false},
    {"backToDressUp", {StageNext, StageNext}, StageBack, 1, -1, 1, 1, 1, 1, 0, 1, 0, 0, 255, kUp, {"Value=-1"}, false},
    {"backToMakeUp", {PageNext, PageNext, StageNext}, StageBack, 0, 0, 0, 1, 1, 1, 1, kStart, 100, 255, 255, kUp,
     {"Value=-1"}, true},
    // The page arrows are disabled past the make-up stage.
    {"pageArrowOnDressUp", {StageNext}, PageNext, 1, -1, 1, 1, 1, 1, 0, kStart, 0, 0, 255, kNone, {}, false},
};

TEST_P(StudioFlow, APressLeavesTheStagePagesBoardsAndArrowsOfItsRow) {
    const FlowCase& c = GetParam();
    openStudio();
    for (Press p : c.before) apply(p);
    const size_t from = mark();
    apply(c.press);
    EXPECT_EQ(studio->stage, c.stage);
    EXPECT_EQ(studio->makeupPageIndex, c.pageIndex);
    const float d = 1080;
    EXPECT_TRUE(near(studio->makeupPage1->getPosition(), {c.page1 * d, 0}));
    EXPECT_TRUE(near(studio->makeupPage2->getPosition(), {c.page2 * d, 0}));
    EXPECT_TRUE(near(studio->makeupPage3->getPosition(), {c.page3 * d, 0}));
    EXPECT_TRUE(near(studio->makeupPage4->getPosition(), {c.page4 * d, 0}));
    EXPECT_TRUE(near(studio->standBoard->getPosition(), {c.stand * d, 0}));
    EXPECT_TRUE(near(studio->finalBoard->getPosition(), {c.final * d, 0}));
    EXPECT_EQ(studio->pageBackButton->getOpacity(), c.backArrow);
    EXPECT_EQ(studio->pageNextButton->getOpacity(), c.nextArrow);
    EXPECT_EQ(studio->nextButton->getOpacity(), c.stageNext);
    EXPECT_EQ(sounds(from), c.sounds);
    EXPECT_EQ(logs("Value=", from), c.values);
    for (ImageButton* b : {studio->hairButton, studio->lensButton, studio->shadowButton, studio->lashButton,
                           studio->blushButton, studio->lipsButton, studio->earringButton, studio->necklaceButton,
                           studio->pageNextButton, studio->pageBackButton})
        EXPECT_EQ(b->isEnabled(), c.makeupButtons);
    // Every page and stage change hides the make-up side bar.
    if (!c.sounds.empty()) {
        EXPECT_EQ(studio->sideBar->getOpacity(), 0);
        EXPECT_EQ(studio->upButton->getOpacity(), 0);
        EXPECT_EQ(studio->downButton->getOpacity(), 0);
    }
}

INSTANTIATE_TEST_SUITE_P(Rows, StudioFlow, ::testing::ValuesIn(kFlows),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(StudioPlay, PageAndStageChangesParkTheStripsInView) {
    openStudio();
    tap(studio->hairButton);
    ASSERT_TRUE(near(studio->hairThumb1->getPosition(), {715, 750}));
    tap(studio->pageNextButton);
    EXPECT_EQ(studio->hairThumb1->getPosition(), (Vec2{10000, 10000}));
    settle();
    tap(studio->shadowButton);
    ASSERT_TRUE(near(studio->shadowThumb1->getPosition(), {715, 750}));
    tapHandMade(studio->nextButton);
    EXPECT_EQ(studio->shadowThumb1->getPosition(), (Vec2{10000, 10000}));
    settle();
    tapHandMade(studio->dressesButton);
    ASSERT_TRUE(near(studio->dressThumb1->getPosition(), {715, 680}));
    EXPECT_EQ(studio->standSideBar->getOpacity(), 255);
    tapHandMade(studio->nextButton);
    EXPECT_EQ(studio->dressThumb1->getPosition(), (Vec2{10000, 10000}));
    EXPECT_EQ(studio->standSideBar->getOpacity(), 0);
    settle();
    // Back on the dress-up board the side bar stays hidden until a choice.
    tapHandMade(studio->backButton);
    settle();
    EXPECT_EQ(studio->standSideBar->getOpacity(), 0);
    EXPECT_EQ(studio->dressThumb1->getPosition(), (Vec2{10000, 10000}));
}

TEST_F(StudioPlay, StageChangesFoldTheMenuOfTheBoardLeftAndCallTheBanner) {
    openStudio();
    settle();
    tap(studio->makeupMenuButton);
    settle();
    ASSERT_FALSE(studio->makeupMenuClosed);
    size_t from = mark();
    tapHandMade(studio->nextButton);
    EXPECT_TRUE(studio->makeupMenuClosed);
    for (ImageButton* b : {studio->makeupMusicButton, studio->makeupHomeButton, studio->makeupStoreButton})
        EXPECT_FALSE(b->isEnabled());
    const std::string cls = std::string(" ") + APP_ACTIVITY_CLASS_NAME + " ()V";
    EXPECT_EQ(traced("activity", from), (std::vector<std::string>{"showAd" + cls}));
    settle();
    EXPECT_TRUE(near(studio->makeupMusicButton->getPosition(), {60, 960}));
    EXPECT_TRUE(near(studio->makeupStoreButton->getPosition(), {60, 860}));

    tap(studio->standMenuButton);
    settle();
    ASSERT_FALSE(studio->standMenuClosed);
    from = mark();
    tapHandMade(studio->nextButton);
    EXPECT_TRUE(studio->standMenuClosed);
    EXPECT_FALSE(studio->standMusicButton->isEnabled());
    EXPECT_TRUE(studio->makeupStoreButton->isEnabled());
    EXPECT_EQ(traced("activity", from), (std::vector<std::string>{"loadAdmob" + cls, "showAd" + cls}));
    settle();

    tap(studio->finalMenuButton);
    settle();
    from = mark();
    tapHandMade(studio->backButton);
    EXPECT_TRUE(studio->finalMenuClosed);
    EXPECT_FALSE(studio->finalHomeButton->isEnabled());
    EXPECT_FALSE(studio->makeupStoreButton->isEnabled());
    EXPECT_TRUE(traced("activity", from).empty());
    settle();
    from = mark();
    tapHandMade(studio->backButton);  // to the make-up board: no banner call
    EXPECT_TRUE(studio->makeupStoreButton->isEnabled());
    EXPECT_TRUE(traced("activity", from).empty());
}

TEST_F(StudioPlay, EachEntryIntoTheFinalStageMakesASunEffectAndEachReturnHidesIt) {
    openStudio({600, 1024}, {24, 40});
    tapHandMade(studio->nextButton);
    settle();
    tapHandMade(studio->nextButton);
    ParticleSystem* first = studio->sunEffect;
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->getParent(), studio);
    EXPECT_TRUE(first->isVisible());
    EXPECT_TRUE(near(first->getPosition(), {600 / 1.6f + 24, 1024 / 1.01f}));
    EXPECT_TRUE(near(first->getPosVar(), {800, 1000}));
    EXPECT_EQ(first->getStartColor(), (Color4F{255, 255, 0, 0.5f}));
    EXPECT_EQ(first->getEndColor(), (Color4F{255, 0, 255, 0.5f}));
    const auto& kids = studio->getChildren();  // above the earlier children of z 0
    EXPECT_GT(std::find(kids.begin(), kids.end(), first) - kids.begin(),
              std::find(kids.begin(), kids.end(), studio->quitPanel) - kids.begin());
    settle();
    // A press past the last stage changes nothing but sound and log.
    tapHandMade(studio->nextButton);
    EXPECT_EQ(studio->sunEffect, first);
    tapHandMade(studio->backButton);
    EXPECT_FALSE(first->isVisible());
    settle();
    tapHandMade(studio->nextButton);
    ASSERT_NE(studio->sunEffect, first);
    EXPECT_TRUE(studio->sunEffect->isVisible());
    EXPECT_EQ(first->getParent(), studio);  // hidden ones stay attached
}

TEST_F(StudioPlay, BackOnTheMakeUpStageFlipsToANewSelectionScreenWithTwoClicks) {
    openStudio();
    const size_t from = mark();
    tapHandMade(studio->backButton);
    EXPECT_EQ(sounds(from), (std::vector<std::string>{"buttonup.mp3", "buttonup.mp3"}));
    ASSERT_FALSE(traced("scene", from).empty());
    EXPECT_EQ(traced("scene", from).back(), "replace flip-horizontal 1 Selection");
    step(70);
    EXPECT_NE(screen<Selection>(), nullptr);
}

// --- wide screens

TEST_F(StudioPlay, OnAWideScreenParkedBoardsAndPagesStandWhollyOutOfView) {
    openStudio({1536, 2048});
    const float w = 1536;
    tap(studio->pageNextButton);
    settle();
    EXPECT_TRUE(near(studio->makeupPage1->getPosition(), {-w, 0}));
    tap(studio->pageBackButton);
    settle();
    EXPECT_TRUE(near(studio->makeupPage2->getPosition(), {w, 0}));
    tapHandMade(studio->nextButton);
    settle();
    for (Layer* page : {studio->makeupPage1, studio->makeupPage2, studio->makeupPage3, studio->makeupPage4})
        EXPECT_TRUE(near(page->getPosition(), {w, 0}));
    tapHandMade(studio->nextButton);
    settle();
    tapHandMade(studio->backButton);
    settle();
    EXPECT_TRUE(near(studio->finalBoard->getPosition(), {w, 0}));
    tapHandMade(studio->backButton);
    settle();
    EXPECT_TRUE(near(studio->standBoard->getPosition(), {w, 0}));
    // Where the dress-up menu button would stand were the board parked at
    // 1080, a press on the make-up board reaches no dress-up menu.
    // (Below the back arrow, which would leave the studio.)
    const Vec2 menuOnBoard = studio->standMenuButton->getPosition();
    tapAt({1080 + menuOnBoard.x, menuOnBoard.y - 80});
    settle();
    EXPECT_TRUE(studio->standMenuClosed);
}

TEST_F(StudioPlay, UpTo1080WideBoardsParkAt1080) {
    openStudio({1080, 1920});
    tapHandMade(studio->nextButton);
    settle();
    tapHandMade(studio->backButton);
    settle();
    EXPECT_TRUE(near(studio->standBoard->getPosition(), {1080, 0}));
    EXPECT_TRUE(near(studio->makeupPage2->getPosition(), {1080, 0}));
}

TEST_F(StudioPlay, WithAVisibleOriginBoardsAndPagesParkOutOfTheViewThatStartsThere) {
    openStudio({1080, 1920}, {40, 60});
    tap(studio->pageNextButton);  // page 1 leaves to the left
    settle();
    EXPECT_TRUE(near(studio->makeupPage1->getPosition(), {-1080 + 40, 0}));
    tapHandMade(studio->nextButton);
    settle();
    tapHandMade(studio->nextButton);
    settle();
    ASSERT_EQ(studio->stage, 2);
    tapHandMade(studio->backButton);
    settle();
    EXPECT_TRUE(near(studio->finalBoard->getPosition(), {1080 + 40, 0}));
    // The parked final board's menu lies beyond the view's right edge.
    const Vec2 menu = studio->finalBoard->convertToWorldSpace(studio->finalMenuButton->getPosition());
    EXPECT_GT(menu.x - studio->finalMenuButton->getContentSize().width * studio->scaleX / 2, 1080 + 40);
    tapHandMade(studio->backButton);
    settle();
    ASSERT_EQ(studio->stage, 0);
    EXPECT_TRUE(near(studio->standBoard->getPosition(), {1080 + 40, 0}));
    EXPECT_TRUE(near(studio->makeupPage2->getPosition(), {1080 + 40, 0}));
}

// --- the eraser

class StudioEraser : public StudioPlay {
protected:
    // Arms the eraser with a tap-free press on it, then drags it by `by`.
    void armAndGrab() {
        grab = viewOf(studio->eraser);
        press(grab);
        step(1);
        ASSERT_TRUE(studio->eraserActive);
    }
    // Moves the finger so that the eraser's centre lands on `scene`.
    void dragEraserTo(Vec2 scene) {
        const Vec2 offset = studio->eraserStartPos - studio->touchStartPos;
        move(viewOf(scene - offset));
        step(1);
    }
    Vec2 grab;
};

TEST_F(StudioEraser, AMoveWithoutAnArmedEraserOnlyLogs) {
    openStudio();
    press(viewOf(Vec2{374, 615}));
    step(1);
    const size_t from = mark();
    move(viewOf(Vec2{90, 240}));
    move(viewOf(Vec2{374, 615}));
    step(1);
    EXPECT_EQ(logs("OnTouchMove", from).size(), 2u);
    EXPECT_TRUE(near(studio->eraser->getPosition(), {90, 240}));
    EXPECT_EQ(studio->shadowLayer->getOpacity(), 255);
}

TEST_F(StudioEraser, TheEraserKeepsItsOffsetToTheFingerAndIsNotClamped) {
    openStudio();
    const Vec2 at = {110, 260};  // off the eraser's centre
    press(viewOf(at));
    step(1);
    ASSERT_TRUE(studio->eraserActive);
    move(viewOf(Vec2{-300, 1500}));
    step(1);
    EXPECT_TRUE(near(studio->eraser->getPosition(), {90 - 300 - 110, 240 + 1500 - 260}));
}

TEST_F(StudioEraser, FiftyOneMovesFadeALayerToNothingOnAllThreeBoards) {
    openStudio();
    armAndGrab();
    const Vec2 lips = studio->lipsLayer->getPosition();
    for (int i = 0; i < 51; ++i) {
        dragEraserTo({lips.x + (i % 2), lips.y});
        if (i == 0) {
            EXPECT_EQ(studio->lipsLayer->getOpacity(), 250);
            EXPECT_EQ(studio->standLipsLayer->getOpacity(), 250);
            EXPECT_EQ(studio->finalLipsLayer->getOpacity(), 250);
        }
    }
    EXPECT_EQ(studio->lipsLayer->getOpacity(), 0);
    EXPECT_EQ(studio->standLipsLayer->getOpacity(), 0);
    EXPECT_EQ(studio->finalLipsLayer->getOpacity(), 0);
    // Layers whose points lie elsewhere are untouched.
    EXPECT_EQ(studio->shadowLayer->getOpacity(), 255);
    EXPECT_EQ(studio->necklaceLayer->getOpacity(), 255);
}

TEST_F(StudioEraser, EyeShadowAndLashesAreTestedAtTheirOwnPoints) {
    openStudio();
    armAndGrab();
    const Vec2 shadow = studio->shadowLayer->getPosition();  // 23 above the lashes
    const float half = studio->eraser->getBoundingBox().size.height / 2;
    // The lower edge between the two points: only eye shadow is covered.
    dragEraserTo({shadow.x, shadow.y - 10 + half});
    EXPECT_EQ(studio->shadowLayer->getOpacity(), 250);
    EXPECT_EQ(studio->standShadowLayer->getOpacity(), 250);
    EXPECT_EQ(studio->lashLayer->getOpacity(), 255);
    // The upper edge between them: only the lashes.
    dragEraserTo({shadow.x, shadow.y - 10 - half});
    EXPECT_EQ(studio->shadowLayer->getOpacity(), 250);
    EXPECT_EQ(studio->lashLayer->getOpacity(), 250);
    EXPECT_EQ(studio->finalLashLayer->getOpacity(), 250);
}

TEST_F(StudioEraser, AKindAlreadyWipedOffOnTheFaceTakesItsTwinsToNothing) {
    openStudio();
    studio->blushLayer->setOpacity(0);
    armAndGrab();
    dragEraserTo(studio->blushLayer->getPosition());
    EXPECT_EQ(studio->blushLayer->getOpacity(), 0);
    EXPECT_EQ(studio->standBlushLayer->getOpacity(), 0);
    EXPECT_EQ(studio->finalBlushLayer->getOpacity(), 0);
}

TEST_F(StudioEraser, AReleaseOverTheEraserPutsItAwayHigherThanItWasBuilt) {
    openStudio({600, 800});
    armAndGrab();
    dragEraserTo({300, 300});
    const Vec2 over = viewOf(studio->eraser);
    release(over);
    step(1);
    EXPECT_FALSE(studio->eraserActive);
    EXPECT_TRUE(near(studio->eraser->getPosition(), {90 * 600 / 768.0f, 320 * 800 / 1024.0f}));
    // A plain tap on it at rest ends the same way.
    tap(studio->eraser);
    EXPECT_FALSE(studio->eraserActive);
    EXPECT_TRUE(near(studio->eraser->getPosition(), {90 * 600 / 768.0f, 320 * 800 / 1024.0f}));
}

TEST_F(StudioEraser, ArmedOnTheDressUpStageItFadesTheStandingBoardsToo) {
    openStudio();
    tapHandMade(studio->nextButton);
    settle();
    armAndGrab();
    dragEraserTo(studio->earringLayer->getPosition());
    EXPECT_EQ(studio->standEarringLayer->getOpacity(), 250);
    EXPECT_EQ(studio->finalEarringLayer->getOpacity(), 250);
}

}  // namespace
