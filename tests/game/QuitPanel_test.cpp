// The quit panel every screen shares: brought down by any key, its buttons
// tested in the panel's own space whatever the screen's input flag, Not now
// handing input back at once, Exit ending the app on the title screen and
// fading to a new title screen elsewhere.
#include <functional>

#include "GameFixture.h"
#include "core/Action.h"
#include "core/Menu.h"
#include "core/Sprite.h"
#include "screens/HelloWorld.h"
#include "screens/Selection.h"
#include "studio/MakeUpLayer.h"

using namespace eng;

namespace {

// One row a screen: how to put it up, and its own hand-tested buttons, the
// first of which answers a press with a call the trace shows.
struct ScreenCase {
    const char* name;
    std::function<eng::Scene*()> makeScene;  // null: the title screen the launch runs
    std::function<std::vector<Node*>(GameLayer*)> ownButtons;
};

const ScreenCase kScreens[] = {
    {"title", nullptr,
     [](GameLayer* l) {
         auto* t = static_cast<HelloWorld*>(l);
         return std::vector<Node*>{t->playButton, t->storeButton, t->musicButton};
     }},
    {"selection", [] { return Selection::scene(); },
     [](GameLayer* l) {
         auto* s = static_cast<Selection*>(l);
         return std::vector<Node*>{s->model1Picture, s->model2Picture};
     }},
    {"studio", [] { return MakeUpLayer::scene(); },
     [](GameLayer* l) {
         auto* m = static_cast<MakeUpLayer*>(l);
         return std::vector<Node*>{m->nextButton, m->eraser, m->downButton, m->upButton, m->standDownButton,
                                   m->standUpButton};
     }},
};

std::string screenName(const ::testing::TestParamInfo<ScreenCase>& info) { return info.param.name; }

class QuitPanelTest : public GameFixture, public ::testing::WithParamInterface<ScreenCase> {
protected:
    GameLayer* open(Size size = {768, 1024}, Vec2 origin = {}) {
        launch(size, origin);
        if (GetParam().makeScene) {
            SceneManager::getInstance()->replaceScene(GetParam().makeScene());
            step(1);
        }
        layer = screen<GameLayer>();
        return layer;
    }
    Vec2 centre() const {
        return {layer->visibleSize.width / 2 + layer->visibleOrigin.x,
                layer->visibleSize.height / 2 + layer->visibleOrigin.y};
    }
    float parkedY() const { return 2000 * layer->visibleSize.height / 1024 + layer->visibleOrigin.y; }
    // Every call but the log's own, since `from`.
    std::vector<std::string> effects(size_t from) const {
        std::vector<std::string> out;
        for (const char* kind : {"audio", "activity", "scene"})
            for (const std::string& s : traced(kind, from)) out.push_back(std::string(kind) + " " + s);
        return out;
    }
    GameLayer* layer = nullptr;
};

TEST_P(QuitPanelTest, AKeyBringsItDownAndASecondKeyKeepsItThere) {
    open({1080, 1920}, {12, 34});
    ASSERT_NE(layer, nullptr);
    EXPECT_TRUE(near(layer->quitPanel->getPosition(), {384 * 1080.0f / 768 + 12, parkedY()}));
    platform->key();
    step(1);
    EXPECT_FALSE(layer->touchEnabled);
    // The shade covers the view, which starts at the visible origin.
    EXPECT_EQ(layer->quitShade->getPosition(), Vec2(12, 34));
    step(20);
    EXPECT_TRUE(near(layer->quitPanel->getPosition(), centre()));
    platform->key("Escape");
    step(20);
    EXPECT_FALSE(layer->touchEnabled);
    EXPECT_TRUE(near(layer->quitPanel->getPosition(), centre()));
    EXPECT_EQ(layer->quitShade->getPosition(), Vec2(12, 34));
}

TEST_P(QuitPanelTest, WhileItIsDownTheScreensOwnButtonsDoNothing) {
    open();
    platform->key();
    step(20);
    const size_t from = mark();
    for (Node* button : GetParam().ownButtons(layer)) tap(button);
    step(5);
    EXPECT_EQ(effects(from), std::vector<std::string>{});
    EXPECT_EQ(screen<GameLayer>(), layer);
    EXPECT_FALSE(layer->touchEnabled);
}

TEST_P(QuitPanelTest, NotNowWhileItStillSlidesHandsInputBackAtOnceAndParksIt) {
    open();
    platform->key();
    step(12);  // most of the way down, its buttons in view
    ASSERT_GT(layer->quitPanel->getPosition().y, centre().y + 1);
    const size_t from = mark();
    tap(layer->quitNotNowButton);
    EXPECT_TRUE(layer->touchEnabled);
    EXPECT_TRUE(effects(from).empty());  // no panel button plays a sound
    // The shade waits 0.23 s before it leaves; the later move wins.
    step(10);
    EXPECT_EQ(layer->quitShade->getPosition(), Vec2(0, 0));
    step(4);
    EXPECT_TRUE(near(layer->quitShade->getPosition(), {0, parkedY()}));
    step(20);
    EXPECT_TRUE(near(layer->quitPanel->getPosition(), {centre().x, parkedY()}));
}

TEST_P(QuitPanelTest, AfterNotNowTheScreensButtonsAnswerWhileThePanelIsStillLeaving) {
    open();
    platform->key();
    step(20);
    tap(layer->quitNotNowButton);
    ASSERT_LT(layer->quitPanel->getPosition().y, parkedY() - 1);
    const size_t from = mark();
    tap(GetParam().ownButtons(layer).front());
    EXPECT_FALSE(effects(from).empty());
}

TEST_P(QuitPanelTest, ExitEndsTheAppOnTheTitleScreenAndFadesToANewTitleScreenElsewhere) {
    open();
    platform->key();
    step(20);
    const size_t from = mark();
    tap(layer->quitExitButton);
    const std::vector<std::string> scene = traced("scene", from);
    for (const std::string& call : traced("audio", from)) EXPECT_NE(call.rfind("effect.play", 0), 0u) << call;
    if (std::string(GetParam().name) == "title") {
        EXPECT_TRUE(platform->hasEnded());
        EXPECT_EQ(scene, (std::vector<std::string>{"end"}));
        return;
    }
    EXPECT_FALSE(platform->hasEnded());
    EXPECT_EQ(scene, (std::vector<std::string>{"replace fade 0.5 HelloWorld"}));
    step(40);
    HelloWorld* title = screen<HelloWorld>();
    ASSERT_NE(title, nullptr);
    EXPECT_TRUE(title->touchEnabled);
    EXPECT_TRUE(near(title->quitPanel->getPosition(), {384, 2000}));
}

TEST_P(QuitPanelTest, ItsButtonsAnswerWhereTheyAreDrawnOnAnyScreen) {
    open({600, 1200}, {0, 40});
    platform->key();
    step(20);
    // The Exit button's corner, in the panel's own space, is still on it.
    const Vec2 corner = layer->quitPanel->convertToWorldSpace({110 - 74, 80 - 35});
    const size_t from = mark();
    platform->tap(corner.x - layer->visibleOrigin.x,
                  layer->visibleSize.height - (corner.y - layer->visibleOrigin.y));
    step(2);
    EXPECT_FALSE(traced("scene", from).empty());
}

INSTANTIATE_TEST_SUITE_P(Screens, QuitPanelTest, ::testing::ValuesIn(kScreens), screenName);

}  // namespace
