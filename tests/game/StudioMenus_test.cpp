// The studio's drop-down menu bars, music buttons, home confirmations,
// store entries and background button, pressed through their menus.
#include "studio/MakeUpLayer.h"

#include "GameFixture.h"
#include "core/Menu.h"
#include "core/Sprite.h"
#include "screens/HelloWorld.h"

using namespace eng;

namespace {

const std::string kClick = "effect.play buttonup.mp3 false 1 0 1";

// One row a board: its bar, confirmation members and handlers.
struct Board {
    const char* name;
    int index;  // 0 make-up, 1 dress-up, 2 final
    ImageButton* MakeUpLayer::*menuButton;
    ImageButton* MakeUpLayer::*musicButton;
    ImageButton* MakeUpLayer::*homeButton;
    bool MakeUpLayer::*closed;
    Sprite* MakeUpLayer::*confirmPanel;
    ImageButton* MakeUpLayer::*yesButton;
    ImageButton* MakeUpLayer::*noButton;
    Menu* MakeUpLayer::*confirmMenu;
    void (MakeUpLayer::*musicHandler)(Node*);
};

const Board kBoards[] = {
    {"makeup", 0, &MakeUpLayer::makeupMenuButton, &MakeUpLayer::makeupMusicButton, &MakeUpLayer::makeupHomeButton,
     &MakeUpLayer::makeupMenuClosed, &MakeUpLayer::makeupConfirmPanel, &MakeUpLayer::makeupYesButton,
     &MakeUpLayer::makeupNoButton, &MakeUpLayer::makeupConfirmMenu, &MakeUpLayer::ClickedSound},
    {"standing", 1, &MakeUpLayer::standMenuButton, &MakeUpLayer::standMusicButton, &MakeUpLayer::standHomeButton,
     &MakeUpLayer::standMenuClosed, &MakeUpLayer::standConfirmPanel, &MakeUpLayer::standYesButton,
     &MakeUpLayer::standNoButton, &MakeUpLayer::standConfirmMenu, &MakeUpLayer::ClickedSound2},
    {"final", 2, &MakeUpLayer::finalMenuButton, &MakeUpLayer::finalMusicButton, &MakeUpLayer::finalHomeButton,
     &MakeUpLayer::finalMenuClosed, &MakeUpLayer::finalConfirmPanel, &MakeUpLayer::finalYesButton,
     &MakeUpLayer::finalNoButton, &MakeUpLayer::finalConfirmMenu, &MakeUpLayer::ClickedSound3},
};

std::string boardName(const ::testing::TestParamInfo<Board>& info) { return info.param.name; }

class StudioMenusTest : public GameFixture {
protected:
    MakeUpLayer* openStudio(Size size = {768, 1024}, Vec2 origin = {}) {
        launch(size, origin);
        studio = showNew<MakeUpLayer>();
        return studio;
    }
    // Puts the board where the stage arrows leave it in view.
    void showBoard(int index) {
        if (index >= 1) studio->standBoard->setPosition(0, 0);
        if (index == 2) studio->finalBoard->setPosition(0, 0);
        studio->stage = index;
    }
    // Taps the button and lets every move it starts end.
    void tapAndSettle(const Node* node) {
        tap(node);
        step(40);
    }
    Node* confirmationParent(int index) const {
        return index == 0 ? static_cast<Node*>(studio) : index == 1 ? studio->standBoard : studio->finalBoard;
    }
    MakeUpLayer* studio = nullptr;
};

class StudioBoardMenu : public StudioMenusTest, public ::testing::WithParamInterface<Board> {};

TEST_P(StudioBoardMenu, TheMenuButtonUnfoldsAndFoldsTheBarEnablingAtOnce) {
    const Board& b = GetParam();
    openStudio();
    showBoard(b.index);
    step(40);  // the build's fold moves have ended
    ImageButton* music = studio->*b.musicButton;
    ImageButton* home = studio->*b.homeButton;

    size_t from = mark();
    tap(studio->*b.menuButton);
    // The menu keeps the press: the studio's own listener never sees it.
    EXPECT_EQ(traced("log", from), (std::vector<std::string>{"log tag=1"}));
    EXPECT_EQ(studio->menuSender, studio->*b.menuButton);
    // Enabled at once, while the buttons are still on their way.
    EXPECT_TRUE(music->isEnabled());
    EXPECT_TRUE(home->isEnabled());
    EXPECT_LT(music->getPosition().x, 160);
    EXPECT_FALSE(studio->*b.closed);
    EXPECT_EQ(traced("audio", from), (std::vector<std::string>{kClick}));
    step(40);
    EXPECT_TRUE(near(music->getPosition(), {160, 960}));
    EXPECT_TRUE(near(home->getPosition(), {260, 960}));

    from = mark();
    tap(studio->*b.menuButton);
    EXPECT_EQ(traced("log", from).back(), "log tag=0");
    EXPECT_FALSE(music->isEnabled());
    EXPECT_FALSE(home->isEnabled());
    EXPECT_GT(music->getPosition().x, 60);
    EXPECT_TRUE(studio->*b.closed);
    step(40);
    EXPECT_TRUE(near(music->getPosition(), {60, 960}));
    EXPECT_TRUE(near(home->getPosition(), {60, 960}));
}

TEST_P(StudioBoardMenu, WithMusicOffTheMenuButtonIsSilentAndShowsMusicOff) {
    const Board& b = GetParam();
    MUSIC = 0;
    openStudio();
    showBoard(b.index);
    const size_t from = mark();
    tap(studio->*b.menuButton);
    EXPECT_TRUE(traced("audio", from).empty());
    EXPECT_EQ((studio->*b.musicButton)->normalPictureName(), "music_off.png");
    EXPECT_FALSE(studio->*b.closed);
}

TEST_P(StudioBoardMenu, TheMenuMusicEntryPausesThenPlaysTheTrackLooping) {
    const Board& b = GetParam();
    openStudio();
    showBoard(b.index);
    tapAndSettle(studio->*b.menuButton);
    ImageButton* music = studio->*b.musicButton;

    size_t from = mark();
    tap(music);
    EXPECT_EQ(traced("log", from).back(), "log tag=0");
    EXPECT_EQ(MUSIC, 0);
    EXPECT_EQ(music->normalPictureName(), "music_off.png");
    EXPECT_EQ(traced("audio", from), (std::vector<std::string>{"music.play mainmusic_1.wav true", "music.pause",
                                                               "effects.volume 0"}));

    from = mark();
    tap(music);
    EXPECT_EQ(MUSIC, 1);
    EXPECT_EQ(music->normalPictureName(), "music_on.png");
    // Looping, so the music does not fall silent after one play.
    EXPECT_EQ(traced("audio", from), (std::vector<std::string>{"music.play mainmusic_1.wav true", "music.resume",
                                                               "effects.volume 0.5", kClick}));
    EXPECT_EQ(studio->menuSender, music);
}

TEST_P(StudioBoardMenu, TheMusicButtonHandlerSwitchesOffAndOnWithItsSequence) {
    const Board& b = GetParam();
    openStudio();
    ImageButton* music = studio->*b.musicButton;
    size_t from = mark();
    (studio->*b.musicHandler)(music);
    EXPECT_EQ(MUSIC, 0);
    EXPECT_EQ(music->normalPictureName(), "music_off.png");
    EXPECT_EQ(traced("audio", from), (std::vector<std::string>{"effects.stop", "music.stop false"}));
    from = mark();
    (studio->*b.musicHandler)(music);
    EXPECT_EQ(MUSIC, 1);
    EXPECT_EQ(music->normalPictureName(), "music_on.png");
    EXPECT_EQ(traced("audio", from),
              (std::vector<std::string>{"effects.resume", "music.resume", "music.play mainmusic_1.wav true",
                                        "effects.volume 0.5", kClick}));
}

TEST_P(StudioBoardMenu, MusicOffThroughTheMenuAndOnThroughTheButtonLeavesEffectsAudible) {
    const Board& b = GetParam();
    openStudio();
    showBoard(b.index);
    tapAndSettle(studio->*b.menuButton);
    tap(studio->*b.musicButton);  // off: effects volume 0
    ASSERT_EQ(MUSIC, 0);
    const size_t from = mark();
    (studio->*b.musicHandler)(studio->*b.musicButton);
    ASSERT_EQ(MUSIC, 1);
    std::vector<std::string> volumes;
    for (const std::string& call : traced("audio", from))
        if (call.rfind("effects.volume", 0) == 0) volumes.push_back(call);
    EXPECT_EQ(volumes, (std::vector<std::string>{"effects.volume 0.5"}));
}

TEST_P(StudioBoardMenu, TwoHomePressesStackTwoPairsAndEachNoShrinksItsOwn) {
    const Board& b = GetParam();
    openStudio();
    showBoard(b.index);
    tapAndSettle(studio->*b.menuButton);
    Node* parent = confirmationParent(b.index);

    size_t from = mark();
    tap(studio->*b.homeButton);
    EXPECT_EQ(traced("audio", from), (std::vector<std::string>{kClick}));
    Sprite* firstPanel = studio->*b.confirmPanel;
    Menu* firstMenu = studio->*b.confirmMenu;
    ImageButton* firstNo = studio->*b.noButton;
    ASSERT_NE(firstPanel, nullptr);
    EXPECT_EQ(firstPanel->pictureName(), "bg4.png");
    EXPECT_EQ(firstPanel->getParent(), parent);
    EXPECT_EQ(firstPanel->getLocalZOrder(), 100);
    EXPECT_TRUE(near(firstPanel->getPosition(), {384, 500}));
    EXPECT_EQ(firstMenu->getParent(), parent);
    EXPECT_EQ(firstMenu->getLocalZOrder(), 100);
    EXPECT_EQ(firstMenu->getPosition(), Vec2(0, 0));
    EXPECT_TRUE(near((studio->*b.yesButton)->getPosition(), {477, 445}));
    EXPECT_TRUE(near(firstNo->getPosition(), {290, 445}));
    EXPECT_EQ(firstNo->normalPictureName(), "no_button.png");

    tap(studio->*b.homeButton);
    Sprite* secondPanel = studio->*b.confirmPanel;
    Menu* secondMenu = studio->*b.confirmMenu;
    ASSERT_NE(secondPanel, firstPanel);

    // The press lands on the second pair's No, drawn over the first.
    from = mark();
    tap(firstNo);
    EXPECT_EQ(secondPanel->getScaleX(), 0);
    EXPECT_EQ(secondMenu->getScaleY(), 0);
    EXPECT_EQ(firstPanel->getScaleX(), 1);
    EXPECT_EQ(traced("audio", from), (std::vector<std::string>{kClick}));
    // The first pair still answers, and its No puts it away too.
    tap(firstNo);
    EXPECT_EQ(firstPanel->getScaleX(), 0);
    EXPECT_EQ(firstPanel->getScaleY(), 0);
    EXPECT_EQ(firstMenu->getScaleX(), 0);
    EXPECT_EQ(SceneManager::getInstance()->getRunningScene(), studio->getScene());
}

TEST_P(StudioBoardMenu, YesFadesToANewTitleScreenWithItsClick) {
    const Board& b = GetParam();
    openStudio();
    showBoard(b.index);
    tapAndSettle(studio->*b.menuButton);
    tap(studio->*b.homeButton);
    const size_t from = mark();
    tap(studio->*b.yesButton);
    EXPECT_EQ(traced("scene", from), (std::vector<std::string>{"replace fade 0.5 HelloWorld"}));
    const std::vector<std::string> audio = traced("audio", from);
    ASSERT_FALSE(audio.empty());
    EXPECT_EQ(audio.front(), "effects.resume");  // the new title screen's build
    EXPECT_EQ(audio.back(), kClick);
    step(40);
    EXPECT_NE(screen<HelloWorld>(), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Boards, StudioBoardMenu, ::testing::ValuesIn(kBoards), boardName);

TEST_F(StudioMenusTest, ANoWithNoConfirmationSenderShrinksTheLatestPair) {
    openStudio();
    studio->openConfirmation(0);
    Sprite* first = studio->makeupConfirmPanel;
    studio->openConfirmation(0);
    studio->ClickedNo(nullptr);
    EXPECT_EQ(studio->makeupConfirmPanel->getScaleX(), 0);
    EXPECT_EQ(studio->makeupConfirmMenu->getScaleX(), 0);
    EXPECT_EQ(first->getScaleX(), 1);
}

TEST_F(StudioMenusTest, AHomeConfirmationLeavesTheRestOfTheStudioAnswering) {
    openStudio();
    tapAndSettle(studio->makeupMenuButton);
    tap(studio->makeupHomeButton);
    // The menu button still folds the bar under the panel.
    tap(studio->makeupMenuButton);
    EXPECT_TRUE(studio->makeupMenuClosed);
    EXPECT_EQ(studio->makeupConfirmPanel->getScaleX(), 1);
}

TEST_F(StudioMenusTest, SwitchingOnOneBoardLeavesTheOthersPicturesUntilTheirMenuButton) {
    openStudio();
    showBoard(1);
    tapAndSettle(studio->standMenuButton);
    tap(studio->standMusicButton);
    ASSERT_EQ(MUSIC, 0);
    EXPECT_EQ(studio->makeupMusicButton->normalPictureName(), "music_on.png");
    EXPECT_EQ(studio->finalMusicButton->normalPictureName(), "music_on.png");
    // The make-up board's own menu button brings its picture up to date.
    studio->standBoard->setPosition(studio->visibleSize.width, 0);
    tap(studio->makeupMenuButton);
    EXPECT_EQ(studio->makeupMusicButton->normalPictureName(), "music_off.png");
    EXPECT_EQ(studio->finalMusicButton->normalPictureName(), "music_on.png");
}

TEST_F(StudioMenusTest, TheMakeupStoreButtonStaysEnabledAtItsPointThroughFoldAndUnfold) {
    openStudio();
    for (int i = 0; i < 2; ++i) {
        tapAndSettle(studio->makeupMenuButton);
        EXPECT_TRUE(studio->makeupStoreButton->isEnabled());
        EXPECT_TRUE(near(studio->makeupStoreButton->getPosition(), {60, 860}));
    }
}

// One row a store entry: the board, its button, whether music is on.
struct StoreCase {
    int board;
    ImageButton* MakeUpLayer::*button;
    int music;
};

TEST_F(StudioMenusTest, StoreEntriesOpenTheStorePageWhateverMusicIsAndClickOnlyWithMusic) {
    const StoreCase cases[] = {
        {0, &MakeUpLayer::makeupStoreButton, 1},
        {0, &MakeUpLayer::makeupStoreButton, 0},
        {2, &MakeUpLayer::finalStoreButton, 1},
        {2, &MakeUpLayer::finalStoreButton, 0},
    };
    const std::string link =
        "showMoreApps " + std::string(APP_ACTIVITY_CLASS_NAME) + " (Ljava/lang/String;)V " + STORE_LINK;
    for (const StoreCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "board " << c.board << " music " << c.music);
        platform.reset();
        MUSIC = c.music;
        openStudio();
        showBoard(c.board);
        const size_t from = mark();
        tap(studio->*c.button);
        EXPECT_EQ(traced("activity", from), (std::vector<std::string>{link}));
        EXPECT_EQ(traced("audio", from), c.music ? std::vector<std::string>{kClick} : std::vector<std::string>{});
    }
}

TEST_F(StudioMenusTest, TheUnattachedDressUpStoreButtonStillAnswersItsTag) {
    openStudio();
    const size_t from = mark();
    studio->Menu_Action2(studio->standStoreButton);
    ASSERT_EQ(traced("activity", from).size(), 1u);
    EXPECT_EQ(traced("activity", from)[0].rfind("showMoreApps", 0), 0u);
    EXPECT_EQ(traced("audio", from), (std::vector<std::string>{kClick}));
}

TEST_F(StudioMenusTest, AnUnknownTagIsLoggedAndRememberedButDoesNothing) {
    openStudio();
    ImageButton* stray = ImageButton::create("menu.png", "menu.png", nullptr);
    stray->setTag(42);
    const size_t from = mark();
    studio->Menu_Action3(stray);
    EXPECT_EQ(traced("log", from), (std::vector<std::string>{"log tag=1"}));
    EXPECT_EQ(studio->menuSender, stray);
    EXPECT_TRUE(traced("audio", from).empty());
    EXPECT_TRUE(traced("activity", from).empty());
    EXPECT_TRUE(studio->finalMenuClosed);
}

TEST_F(StudioMenusTest, TheResetEntryAsksWithTheHomePanelAndItsYesOpensAFreshStudio) {
    openStudio();
    ImageButton* reset = ImageButton::create("home.png", "home.png", nullptr);
    reset->setTag(7);
    studio->Menu_Action(reset);
    ASSERT_NE(studio->makeupConfirmPanel, nullptr);
    EXPECT_EQ(studio->makeupConfirmPanel->getParent(), studio);
    const size_t from = mark();
    tap(studio->makeupYesButton);
    EXPECT_EQ(traced("scene", from), (std::vector<std::string>{"replace fade 0.5 MakeUpLayer"}));
    step(40);
    MakeUpLayer* fresh = screen<MakeUpLayer>();
    ASSERT_NE(fresh, nullptr);
    EXPECT_NE(fresh, studio);
}

TEST_F(StudioMenusTest, TheBackgroundButtonCyclesFourPicturesFromTheBuild) {
    openStudio();
    showBoard(2);
    EXPECT_EQ(studio->finalBackground->pictureName(), "bg001.png");
    const Vec2 where = studio->finalBackground->getPosition();
    const struct {
        const char* picture;
        int index;
    } presses[] = {{"bg002.png", 1}, {"bg001.png", 2}, {"bg_select.png", -1}, {"bg003.png", 0},
                   {"bg002.png", 1}, {"bg001.png", 2}, {"bg_select.png", -1}, {"bg003.png", 0}};
    for (const auto& p : presses) {
        const size_t from = mark();
        tap(studio->bgButton);
        EXPECT_EQ(studio->finalBackground->pictureName(), p.picture);
        EXPECT_EQ(studio->bgIndex, p.index);
        EXPECT_EQ(traced("audio", from), (std::vector<std::string>{kClick}));
    }
    EXPECT_EQ(studio->finalBackground->getPosition(), where);
    EXPECT_EQ(studio->finalBackground->getScaleX(), studio->scaleX);
    EXPECT_EQ(studio->finalBackground->getParent()->getChildren().front(), studio->finalBackground);
}

TEST_F(StudioMenusTest, WithMusicOffTheBackgroundChangesSilently) {
    MUSIC = 0;
    openStudio();
    showBoard(2);
    const size_t from = mark();
    tap(studio->bgButton);
    EXPECT_EQ(studio->finalBackground->pictureName(), "bg002.png");
    EXPECT_TRUE(traced("audio", from).empty());
}

TEST_F(StudioMenusTest, ConfirmationsStandAtTheirDesignPointsOnAnotherScreen) {
    openStudio({1080, 1920}, {10, 20});
    studio->openConfirmation(1);
    const float sx = 1080.0f / 768, sy = 1920.0f / 1024;
    EXPECT_TRUE(near(studio->standConfirmPanel->getPosition(), {384 * sx, 500 * sy}));
    EXPECT_FLOAT_EQ(studio->standConfirmPanel->getScaleX(), sx);
    EXPECT_FLOAT_EQ(studio->standConfirmPanel->getScaleY(), sy);
    EXPECT_TRUE(near(studio->standYesButton->getPosition(), {477 * sx, 445 * sy}));
    EXPECT_TRUE(near(studio->standNoButton->getPosition(), {290 * sx, 445 * sy}));
    EXPECT_FLOAT_EQ(studio->standNoButton->getScaleY(), sy);
}

}  // namespace
