// The title screen: its build on several screens, the Play bounce, presses
// and their deferred handlers, the music switch, the banner and the logs.
#include "screens/HelloWorld.h"

#include <cmath>
#include <fstream>
#include <regex>
#include <string>

#include "GameFixture.h"
#include "core/ParticleSystem.h"
#include "core/Scene.h"

using namespace eng;

namespace {

// Adds nothing to the fixture; it names the suite and is the base of the parameterised
// TitleScreenOn.
class TitleScreenTest : public GameFixture {};

struct Screen {
    const char* name;
    Size size;
    // Where the visible area starts. Only the "shifted" row has one other than zero, so only that
    // row shows whether a node adds it.
    Vec2 origin;
};

class TitleScreenOn : public TitleScreenTest, public ::testing::WithParamInterface<Screen> {};

// One row a node: its picture, where it stands and how it is scaled.
struct Placed {
    const char* picture;
    float x, y;  // screen point for W, H, ox, oy
    bool scaled;
    int z;
};

TEST_P(TitleScreenOn, EveryNodeStandsAtItsPointWithItsScale) {
    const Screen& screenSize = GetParam();
    launch(screenSize.size, screenSize.origin);
    const float W = screenSize.size.width, H = screenSize.size.height;
    const float ox = screenSize.origin.x, oy = screenSize.origin.y;
    // For "shifted" (600 x 1024 from 24, 40) the store button is due at x = 700 * 600 / 768 + 24 =
    // 570.875 and y = 70 + 40 = 110. Play is due on the top edge, where its drop begins, so the
    // nodes are read before any further frame is stepped.
    const Placed expected[] = {
        {"bg.png", W / 2 + ox, H / 2 + oy, true, 0},
        {"title.png", W / 1.4f + ox, H / 1.3f + oy, true, 0},
        {"title_002.png", W / 1.37f + ox, H / 1.5f + oy, true, 0},
        {"f_001.png", W / 3.75f + ox, H / 3 + oy, true, 0},
        {"play.png", W / 1.6f + ox, H + oy, true, 0},
        {"store.png", 700 * W / 768 + ox, 70 * H / 1024 + oy, true, 0},
        {"music_def_on.png", 600 * W / 768 + ox, 70 * H / 1024 + oy, true, 2},
        {"box2.png", 384 * W / 768 + ox, 2000 * H / 1024 + oy, true, 0},
    };
    HelloWorld* title = screen<HelloWorld>();
    ASSERT_NE(title, nullptr);
    std::vector<const Sprite*> sprites;
    // Children that are not sprites, such as the sun effect, fail the cast and are left out of the
    // count and the order.
    for (Node* n : title->getChildren())
        if (auto* s = dynamic_cast<Sprite*>(n)) sprites.push_back(s);
    // Stops the test on a wrong count, because the loop below indexes the order table by sprite
    // and would read past its end with a ninth one.
    ASSERT_EQ(sprites.size(), std::size(expected));
    // Drawing order: the music switch (z 2) comes last, the panel before it.
    const char* order[] = {"bg.png", "title.png", "title_002.png", "f_001.png", "play.png", "store.png", "box2.png",
                           "music_def_on.png"};
    for (size_t i = 0; i < sprites.size(); ++i) EXPECT_EQ(sprites[i]->pictureName(), order[i]);
    for (const Placed& p : expected) {
        // Rows are matched by picture, not by index: the music switch is the seventh row but the
        // last sprite drawn.
        auto it = std::find_if(sprites.begin(), sprites.end(), [&](const Sprite* s) { return s->pictureName() == p.picture; });
        ASSERT_NE(it, sprites.end()) << p.picture;
        EXPECT_TRUE(near((*it)->getPosition(), {p.x, p.y})) << p.picture;
        // The two axes scale independently. On "phone" x takes 1080 / 768 = 1.40625 and y takes
        // 1920 / 1024 = 1.875.
        EXPECT_FLOAT_EQ((*it)->getScaleX(), W / 768) << p.picture;
        EXPECT_FLOAT_EQ((*it)->getScaleY(), H / 1024) << p.picture;
        EXPECT_EQ((*it)->getLocalZOrder(), p.z) << p.picture;
    }
    // The sun effect: origin on x only, unscaled.
    ASSERT_NE(title->sunEffect, nullptr);
    EXPECT_TRUE(near(title->sunEffect->getPosition(), {W / 1.6f + ox, H / 1.01f}));
    EXPECT_EQ(title->sunEffect->getScaleX(), 1);
    EXPECT_EQ(title->sunEffect->getPosVar(), Vec2(800, 1000));
    EXPECT_EQ(title->sunEffect->getStartColor(), (Color4F{255, 255, 0, 0.5f}));
    EXPECT_EQ(title->sunEffect->getEndColor(), (Color4F{255, 0, 255, 0.5f}));
    // The quit shade is parked above the screen at the absolute x 0.
    EXPECT_TRUE(near(title->quitShade->getPosition(), {0, 2000 * H / 1024 + oy}));
    // The same numbers hold on all three screens, so neither the screen's scale nor its origin
    // enters the buttons' own positions.
    EXPECT_EQ(title->quitExitButton->getPosition(), Vec2(110, 80));
    EXPECT_EQ(title->quitNotNowButton->getPosition(), Vec2(290, 80));
}

// "design" gives scales of 1, "phone" two different scales, and "shifted" a narrower width with an
// origin. The lambda's result becomes part of the test's name, so each name must be unique and
// made of plain letters and digits.
INSTANTIATE_TEST_SUITE_P(Title, TitleScreenOn,
                         ::testing::Values(Screen{"design", {768, 1024}, {0, 0}},
                                           Screen{"phone", {1080, 1920}, {0, 0}},
                                           Screen{"shifted", {600, 1024}, {24, 40}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(TitleScreenTest, PlayDropsFromTheTopAndBouncesOnTargetsWithoutTheOrigin) {
    // The origin of 10, 20 is there to be absent from the results: the first stop is x = 768 / 1.6
    // = 480 and y = 1024 / 2.1, about 487.6, not 490 and 507.6.
    launch({768, 1024}, {10, 20});
    HelloWorld* title = screen<HelloWorld>();
    const float W = 768, H = 1024;
    // Cumulative frames at 60 per second: 0.5 s, then three 0.1 s hops, a 0.5 s rest.
    struct Stop {
        int frame;
        float y;
    } stops[] = {{30, H / 2.1f}, {36, H / 2.3f}, {42, H / 2.2f}, {48, H / 2.3f}, {78, H / 2.3f}, {108, H / 2.1f}};
    int at = 0;
    for (const Stop& s : stops) {
        // Stops hold cumulative frames while step takes a count, so the differences are run: 30,
        // 6, 6, 6, 30, 30. The fifth stop repeats the fourth's height, which checks the rest.
        step(s.frame - at);
        at = s.frame;
        EXPECT_TRUE(near(title->playButton->getPosition(), {W / 1.6f, s.y})) << "frame " << s.frame;
    }
}

TEST_F(TitleScreenTest, BuildingWithMusicOnHidesTheBannerAndStartsTheMusicInOrder) {
    launch();
    // Whole lists are compared here and below, so an extra, missing or reordered call fails the
    // test.
    EXPECT_EQ(traced("activity"), (std::vector<std::string>{"hideAd " + std::string(APP_ACTIVITY_CLASS_NAME) + " ()V"}));
    EXPECT_EQ(traced("audio"), (std::vector<std::string>{"effects.resume", "music.resume", "music.play mainmusic_1.wav true",
                                                         "music.volume 1", "effects.volume 0.5"}));
    EXPECT_EQ(screen<HelloWorld>()->musicButton->pictureName(), "music_def_on.png");
}

TEST_F(TitleScreenTest, WithMusicOffTheMusicStopsAndPressesAreSilent) {
    // Set before the launch because the build itself picks between starting and stopping the
    // music. Set afterwards, the start sequence would already be in the trace.
    MUSIC = 0;
    launch();
    HelloWorld* title = screen<HelloWorld>();
    EXPECT_EQ(traced("audio"), (std::vector<std::string>{"effects.stop", "music.stop false"}));
    EXPECT_EQ(title->musicButton->pictureName(), "music_def_off.png");
    const size_t from = mark();
    // The store comes first because Play leaves this screen; the order of the two calls below
    // rests on it too.
    tap(title->storeButton);
    tap(title->playButton);
    EXPECT_TRUE(traced("audio", from).empty());
    // The store link and the ad load still go out.
    const std::vector<std::string> calls = traced("activity", from);
    // At least two rather than exactly two, since Play's handler also calls showAd after
    // loadAdmob.
    ASSERT_GE(calls.size(), 2u);
    // rfind with position 0 can only match at the start, so this tests a prefix and ignores the
    // class name and signature that follow.
    EXPECT_EQ(calls[0].rfind("showMoreApps", 0), 0u);
    EXPECT_EQ(calls[1].rfind("loadAdmob", 0), 0u);
}

TEST_F(TitleScreenTest, PlayPlaysAClickAtOnceThenLoadsAnAdAndFlipsOnTheNextUpdate) {
    launch();
    step(30);  // Play has landed
    HelloWorld* title = screen<HelloWorld>();
    const size_t from = mark();
    tap(title->playButton);
    std::vector<std::string> order;
    // traced returns one kind at a time and so loses the order between kinds. The raw records are
    // walked instead, dropping those of kind "log" whose call is not "log", such as system lines.
    for (size_t i = from; i < Trace::records().size(); ++i) {
        const TraceRecord& r = Trace::records()[i];
        if (r.kind != "log" || r.call == "log") order.push_back(r.kind + " " + r.call);
    }
    // The press logs and plays; its handler runs after the press has returned.
    EXPECT_EQ(order, (std::vector<std::string>{"log log", "audio effect.play", "audio effects.volume", "activity loadAdmob",
                                               "activity showAd", "scene replace"}));
    EXPECT_EQ(traced("scene", from).back(), "replace flip-vertical 1 Selection");
    EXPECT_EQ(traced("audio", from).front(), "effect.play click.mp3 false 1 0 1");
}

TEST_F(TitleScreenTest, PlayLoadsAnAdEveryTimeItIsPressed) {
    launch();
    HelloWorld* title = screen<HelloWorld>();
    const Vec2 v = viewOf(title->playButton);
    const size_t from = mark();
    press(v);
    // Both presses come before a frame is stepped, so a second accepted press would queue a second
    // handler and raise the count below to 2.
    press(v);  // a second finger is ignored while the first is down
    step(1);
    release(v);
    step(1);
    int loads = 0;
    // The comparison adds 1 for a loadAdmob call and 0 for anything else, so showAd does not
    // count.
    for (const std::string& call : traced("activity", from)) loads += call.rfind("loadAdmob", 0) == 0;
    EXPECT_EQ(loads, 1);
}

TEST_F(TitleScreenTest, TheMusicSwitchTurnsMusicOffSilentlyAndOnWithItsSequence) {
    launch();
    HelloWorld* title = screen<HelloWorld>();
    size_t from = mark();
    tap(title->musicButton);
    EXPECT_EQ(MUSIC, 0);
    EXPECT_EQ(title->musicButton->pictureName(), "music_def_off.png");
    EXPECT_EQ(traced("audio", from), (std::vector<std::string>{"effects.stop", "music.stop false"}));
    // A fresh mark keeps the calls of the first tap out of the second list.
    from = mark();
    tap(title->musicButton);
    EXPECT_EQ(MUSIC, 1);
    EXPECT_EQ(title->musicButton->pictureName(), "music_def_on.png");
    // Switching on differs from the build's sequence by the click, which plays after the music has
    // started and before the effects volume is set.
    EXPECT_EQ(traced("audio", from),
              (std::vector<std::string>{"effects.resume", "music.resume", "music.play mainmusic_1.wav true", "music.volume 1",
                                        "effect.play buttonup.mp3 false 1 0 1", "effects.volume 0.5"}));
}

TEST_F(TitleScreenTest, TheStoreButtonPassesTheLinkUnchanged) {
    launch();
    const size_t from = mark();
    tap(screen<HelloWorld>()->storeButton);
    EXPECT_EQ(traced("activity", from),
              (std::vector<std::string>{"showMoreApps " + std::string(APP_ACTIVITY_CLASS_NAME) +
                                        " (Ljava/lang/String;)V " + STORE_LINK}));
    EXPECT_EQ(traced("audio", from),
              (std::vector<std::string>{"effect.play buttonup.mp3 false 1 0 1", "effects.volume 0.5"}));
}

TEST_F(TitleScreenTest, APressOnNothingIsClaimedAndLoggedInTheTouchFormat) {
    launch();
    const size_t from = mark();
    platform->tap(20, 30);
    step(1);
    const std::vector<std::string> logs = traced("log", from);
    ASSERT_EQ(logs.size(), 1u);
    // View points count y from the top and scene points from the bottom: 1024 - 30 = 994. The
    // release of the tap adds no line.
    EXPECT_EQ(logs[0], "log onTouchBegan x = 20.000000, y = 994.000000");
    EXPECT_TRUE(traced("audio", from).empty());
    EXPECT_TRUE(traced("scene", from).empty());
}

TEST_F(TitleScreenTest, MovesAreLoggedInTheirFormat) {
    launch();
    const size_t from = mark();
    platform->press(100, 100);
    step(1);
    platform->move(110.5f, 120);
    step(1);
    // The last record is taken because the press logged first. Here y is 1024 - 120 = 904, and the
    // half pixel in x survives.
    EXPECT_EQ(traced("log", from).back(), "log OnTouchMove x = 110.500000, y = 904.000000");
}

TEST_F(TitleScreenTest, WhileTheQuitPanelIsDownOnlyItsButtonsAnswer) {
    launch();
    HelloWorld* title = screen<HelloWorld>();
    platform->key();
    // Marked after the key but before the tap on Play, so the empty lists below also cover a press
    // made before the panel has finished sliding in.
    const size_t from = mark();
    // Play is still high up, clear of the panel's buttons.
    tap(title->playButton);
    // Time for the panel to reach the middle of the screen, 768 / 2 and 1024 / 2, and for the
    // shade to come down to 0, 0.
    step(20);
    EXPECT_FALSE(title->touchEnabled);
    EXPECT_TRUE(near(title->quitPanel->getPosition(), {384, 512}));
    EXPECT_EQ(title->quitShade->getPosition(), Vec2(0, 0));
    tap(title->storeButton);
    tap(title->musicButton);
    EXPECT_TRUE(traced("audio", from).empty());
    EXPECT_TRUE(traced("activity", from).empty());
    tap(title->quitNotNowButton);
    EXPECT_TRUE(title->touchEnabled);
}

TEST_F(TitleScreenTest, ExitOnTheTitleScreenEndsTheApp) {
    launch();
    HelloWorld* title = screen<HelloWorld>();
    platform->key();
    // The panel has to arrive before Exit is tapped, since the tap is aimed at where the button
    // stands.
    step(20);
    tap(title->quitExitButton);
    EXPECT_TRUE(platform->hasEnded());
    EXPECT_EQ(traced("scene").back(), "end");
}

TEST_F(TitleScreenTest, TheEntryPointLogsOneLineUnderMain) {
    launch();
    const std::vector<std::string> logs = traced("log");
    ASSERT_FALSE(logs.empty());
    EXPECT_EQ(logs[0], "system main dressupNativeInit");
    EXPECT_EQ(Trace::records()[0].frame, 0);
}

TEST_F(TitleScreenTest, ALaunchWhoseTitleScreenCannotBeBuiltReportsFailure) {
    PlatformOptions o;
    o.assets = ASSET_PACK_DIR;
    platform = std::make_unique<HeadlessPlatform>(o);
    // The switch is set outside the platform, so it is turned off again before any check; left on,
    // it could fail the builds of later tests.
    setLayerInitFailure(true);
    std::string error;
    // Kept in a variable rather than asserted here, because a failed assertion would return with
    // the switch still on.
    const bool launched = platform->launch(dressupNativeInit, &error);
    setLayerInitFailure(false);
    EXPECT_FALSE(launched);
    EXPECT_NE(error.find("launching failed"), std::string::npos);
    EXPECT_EQ(SceneManager::getInstance()->getRunningScene(), nullptr);
    EXPECT_EQ(traced("log").back(), "system main launching failed: the title screen could not be built");
    EXPECT_TRUE(traced("scene").empty());
}

TEST_F(TitleScreenTest, AViewThePlatformAlreadyMadeStaysInUse) {
    PlatformOptions o;
    o.assets = ASSET_PACK_DIR;
    platform = std::make_unique<HeadlessPlatform>(o);
    // Has to come before the launch, which must find this view in place. When none is set, the
    // title is the game's name, as a later test checks.
    SceneManager::getInstance()->setView(View::create("Host"));
    ASSERT_TRUE(platform->launch(dressupNativeInit));
    EXPECT_EQ(SceneManager::getInstance()->getView()->title(), "Host");
}

// The page's <title>, its one entity read.
std::string pageTitle() {
    std::ifstream in(WEB_PAGE_FILE);
    // A file that cannot be opened reads as empty text, so the search fails and the function
    // returns an empty title. The text needs a name because the match points into it.
    const std::string page{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    std::smatch m;
    if (!std::regex_search(page, m, std::regex("<title>([^<]*)</title>"))) return "";
    return std::regex_replace(m[1].str(), std::regex("&amp;"), "&");
}

TEST_F(TitleScreenTest, TheAppSetsUpSixtyFramesASecondWithStatisticsOffUnderTheGamesName) {
    launch();
    SceneManager* m = SceneManager::getInstance();
    // The window's title, and the tab's once the game starts in a browser.
    EXPECT_EQ(m->getView()->title(), "Bride: make up & dress up");
    // Ties the page's title to the one the code sets, so changing one alone fails.
    EXPECT_EQ(m->getView()->title(), pageTitle());
    EXPECT_FALSE(m->isDisplayStats());
    EXPECT_DOUBLE_EQ(m->getAnimationInterval(), 1.0 / 60);
    EXPECT_EQ(View::surfaceAttributes().depth, 24);
    EXPECT_EQ(View::surfaceAttributes().stencil, 8);
}

TEST_F(TitleScreenTest, BackgroundAndForegroundKeepTheSceneAndMakeNoSoundCall) {
    launch();
    HelloWorld* title = screen<HelloWorld>();
    platform->key();
    step(20);
    const size_t from = mark();
    Application::getInstance()->applicationDidEnterBackground();
    // Taken after the app has gone to the background. By the bounce timing above, frame 20 falls
    // inside the first 30-frame drop, so this is a position in mid-move and a running action would
    // change it.
    const Vec2 bounce = title->playButton->getPosition();
    step(30);
    EXPECT_EQ(title->playButton->getPosition(), bounce);
    Application::getInstance()->applicationWillEnterForeground();
    step(2);
    // The same pointer as before, so the screen was kept and not rebuilt.
    EXPECT_EQ(screen<HelloWorld>(), title);
    EXPECT_FALSE(title->touchEnabled);  // the quit panel is still down
    EXPECT_TRUE(traced("audio", from).empty());
}

}  // namespace
