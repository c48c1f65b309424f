// The studio's menus together with its press and release handlers: the
// music buttons reached through the press handler, what still answers under
// the quit panel, and the background kept across the stage arrows.
#include "studio/MakeUpLayer.h"

#include "GameFixture.h"
#include "core/Menu.h"
#include "core/Sprite.h"

using namespace eng;

namespace {

const std::string kClick = "effect.play buttonup.mp3 false 1 0 1";

class StudioMenusPlayTest : public GameFixture {
protected:
    void openStudio() {
        launch();
        studio = showNew<MakeUpLayer>();
        ASSERT_NE(studio, nullptr);
        step(40);  // the build's fold moves have ended
    }
    // Unfolds the bar, lets it settle and folds it again: for a few frames
    // the disabled music button stands clear of the menu button, and a
    // press there reaches the studio's own press handler.
    void slideMusicButtonBack() {
        tap(studio->makeupMenuButton);
        step(40);
        tap(studio->makeupMenuButton);
        ASSERT_FALSE(studio->makeupMusicButton->isEnabled());
        ASSERT_GT(studio->makeupMusicButton->getPosition().x, 150);
    }
    void bringDownQuitPanel() {
        platform->key();
        step(20);
    }
    std::vector<std::string> logsWith(const std::string& prefix, size_t from) const {
        std::vector<std::string> out;
        for (const std::string& l : traced("log", from))
            if (l.rfind("log " + prefix, 0) == 0) out.push_back(l);
        return out;
    }
    MakeUpLayer* studio = nullptr;
};

TEST_F(StudioMenusPlayTest, ThePressHandlersPathSwitchesMusicOffAndOnWithTheButtonsSequence) {
    openStudio();
    slideMusicButtonBack();
    size_t from = mark();
    tap(studio->makeupMusicButton);
    EXPECT_EQ(MUSIC, 0);
    EXPECT_EQ(studio->makeupMusicButton->normalPictureName(), "music_off.png");
    EXPECT_EQ(traced("audio", from), (std::vector<std::string>{"effects.stop", "music.stop false"}));
    EXPECT_TRUE(logsWith("tag=", from).empty());  // no menu took the press

    step(40);
    slideMusicButtonBack();
    from = mark();
    tap(studio->makeupMusicButton);
    EXPECT_EQ(MUSIC, 1);
    EXPECT_EQ(studio->makeupMusicButton->normalPictureName(), "music_on.png");
    EXPECT_EQ(traced("audio", from),
              (std::vector<std::string>{"effects.resume", "music.resume", "music.play mainmusic_1.wav true",
                                        "effects.volume 0.5", kClick}));
}

TEST_F(StudioMenusPlayTest, UnderTheQuitPanelTheMenusAnswerAndTheStageArrowsDoNot) {
    openStudio();
    bringDownQuitPanel();
    size_t from = mark();
    tap(studio->nextButton);
    tap(studio->backButton);
    EXPECT_EQ(studio->stage, 0);
    EXPECT_TRUE(logsWith("Value=", from).empty());
    EXPECT_TRUE(traced("audio", from).empty());
    EXPECT_TRUE(traced("scene", from).empty());

    // Outside the panel the menus answer.
    from = mark();
    tap(studio->makeupMenuButton);
    EXPECT_EQ(logsWith("tag=", from), (std::vector<std::string>{"log tag=1"}));
    EXPECT_FALSE(studio->makeupMenuClosed);
    step(40);
    tap(studio->makeupHomeButton);
    ASSERT_NE(studio->makeupConfirmPanel, nullptr);
    // Inside it the press is the panel's: the confirmation's No lies under it.
    ASSERT_TRUE(studio->quitPanel->getBoundingBox().containsPoint(
        studio->makeupConfirmMenu->convertToWorldSpace(studio->makeupNoButton->getPosition())));
    tap(studio->makeupNoButton);
    EXPECT_NE(studio->makeupConfirmPanel->getScaleX(), 0);
    EXPECT_FALSE(studio->touchEnabled);
}

TEST_F(StudioMenusPlayTest, NotNowOverAHomeConfirmationPutsThePanelAwayAndKeepsTheLook) {
    for (int board : {0, 1, 2}) {
        SCOPED_TRACE("board " + std::to_string(board));
        openStudio();
        for (int i = 0; i < board; ++i) {
            tap(studio->nextButton);
            step(60);
        }
        ImageButton* menuButtons[] = {studio->makeupMenuButton, studio->standMenuButton, studio->finalMenuButton};
        ImageButton* homeButtons[] = {studio->makeupHomeButton, studio->standHomeButton, studio->finalHomeButton};
        tap(menuButtons[board]);
        step(40);
        tap(homeButtons[board]);
        step(5);
        bringDownQuitPanel();
        const size_t from = mark();
        tap(studio->quitNotNowButton);
        step(30);
        EXPECT_TRUE(traced("scene", from).empty());  // the Yes under Not now did not run
        EXPECT_EQ(screen<MakeUpLayer>(), studio);
        EXPECT_TRUE(studio->touchEnabled);
        EXPECT_EQ(studio->stage, board);
    }
}

TEST_F(StudioMenusPlayTest, UnderTheQuitPanelTheMusicButtonsAreaOutsideItsMenuDoesNothing) {
    openStudio();
    bringDownQuitPanel();
    slideMusicButtonBack();
    const size_t from = mark();
    tap(studio->makeupMusicButton);
    step(2);
    EXPECT_EQ(MUSIC, 1);
    EXPECT_TRUE(traced("audio", from).empty());
}

TEST_F(StudioMenusPlayTest, UnderTheQuitPanelTheReleaseStillAppliesAnItem) {
    openStudio();
    bringDownQuitPanel();
    tap(studio->hairButton);  // a category button in its page's menu
    step(40);
    Sprite* thumb = studio->hairThumb2;
    ASSERT_LT(thumb->getPosition().x, studio->visibleSize.width) << "the strip is not in the side bar";
    const std::string before = studio->hairLayer->pictureName();
    tap(thumb);
    EXPECT_NE(studio->hairLayer->pictureName(), before);
    EXPECT_FALSE(studio->touchEnabled);
}

TEST_F(StudioMenusPlayTest, TheChosenBackgroundIsKeptAcrossLeavingAndReenteringTheFinalStage) {
    openStudio();
    tap(studio->nextButton);
    step(60);
    tap(studio->nextButton);
    step(60);
    ASSERT_EQ(studio->stage, 2);
    tap(studio->bgButton);
    tap(studio->bgButton);
    tap(studio->bgButton);
    EXPECT_EQ(studio->finalBackground->pictureName(), "bg_select.png");
    tap(studio->backButton);
    step(60);
    ASSERT_EQ(studio->stage, 1);
    tap(studio->nextButton);
    step(60);
    ASSERT_EQ(studio->stage, 2);
    EXPECT_EQ(studio->finalBackground->pictureName(), "bg_select.png");
    EXPECT_EQ(studio->bgIndex, -1);
    tap(studio->bgButton);
    EXPECT_EQ(studio->finalBackground->pictureName(), "bg003.png");
}

TEST_F(StudioMenusPlayTest, TheFinalBoardsMenuAnswersOnceTheArrowsHaveBroughtItIn) {
    openStudio();
    tap(studio->nextButton);
    step(60);
    tap(studio->nextButton);
    step(60);
    tap(studio->finalMenuButton);
    step(40);
    EXPECT_FALSE(studio->finalMenuClosed);
    tap(studio->finalHomeButton);
    ASSERT_NE(studio->finalConfirmPanel, nullptr);
    EXPECT_EQ(studio->finalConfirmPanel->getParent(), studio->finalBoard);
    const size_t from = mark();
    tap(studio->finalYesButton);
    EXPECT_EQ(traced("scene", from), (std::vector<std::string>{"replace fade 0.5 HelloWorld"}));
}

}  // namespace
