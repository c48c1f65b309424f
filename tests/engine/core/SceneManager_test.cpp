// The frame loop: scene replacement and transitions, the lifecycle order,
// coordinates, and the frame loop stopping and starting.
#include "core/SceneManager.h"

#include "EngineFixture.h"
#include "core/Action.h"
#include "core/Sprite.h"
#include "core/TextureCache.h"
#include "core/Transition.h"

#include <algorithm>
#include <cstring>
#include <memory>

using namespace eng;

namespace {

class SceneManagerTest : public EngineFixture {
protected:
    // Outlives the scenes, which the fixture frees after the test body.
    std::vector<std::string> log;
};

// A node that records its lifecycle calls and when it is freed.
class Recorder : public Node {
public:
    static Recorder* create(std::vector<std::string>* log, std::string name) {
        auto* r = new Recorder();
        r->log_ = log;
        r->name_ = std::move(name);
        r->autorelease();
        return r;
    }
    ~Recorder() override { log_->push_back(name_ + ".freed"); }
    void onEnter() override {
        Node::onEnter();
        log_->push_back(name_ + ".enter");
    }
    void onEnterTransitionDidFinish() override {
        Node::onEnterTransitionDidFinish();
        log_->push_back(name_ + ".entered");
    }
    void onExit() override {
        Node::onExit();
        log_->push_back(name_ + ".exit");
    }

private:
    std::vector<std::string>* log_ = nullptr;
    std::string name_;
};

Scene* sceneWith(Node* child) {
    Scene* s = Scene::create();
    s->addChild(child);
    return s;
}

TEST_F(SceneManagerTest, ATransitionRunsBothScenesThenFreesTheOutgoingOne) {
    SceneManager* m = SceneManager::getInstance();
    Recorder* a = Recorder::create(&log, "a");
    m->runWithScene(sceneWith(a));
    Recorder* b = Recorder::create(&log, "b");
    m->replaceScene(TransitionFade::create(0.5f, sceneWith(b)));
    a->runAction(MoveTo::create(1, {60, 0}));
    b->runAction(MoveTo::create(1, {60, 0}));
    step(1);  // the replacement takes effect at the flush
    EXPECT_TRUE(m->inTransition());
    step(15);
    // Both scenes' actions advance during the transition.
    EXPECT_GT(a->getPosition().x, 0);
    EXPECT_GT(b->getPosition().x, 0);
    step(15);
    EXPECT_FALSE(m->inTransition());
    EXPECT_EQ(log, (std::vector<std::string>{"a.enter", "a.entered", "b.enter", "a.exit", "b.entered", "a.freed"}));
}

TEST_F(SceneManagerTest, NoInputReachesEitherSceneDuringATransition) {
    SceneManager* m = SceneManager::getInstance();
    int presses = 0;
    auto listened = [&]() {
        Scene* s = Scene::create();
        TouchListener* l = TouchListener::create();
        l->onTouchBegan = [&](Touch*, Event*) { return ++presses, true; };
        m->eventDispatcher().addListenerWithSceneGraphPriority(l, s);
        return s;
    };
    m->runWithScene(listened());
    m->replaceScene(TransitionFlipVertical::create(1, listened()));
    step(1);
    press(10, 10);
    step(30);
    EXPECT_EQ(presses, 0);
    step(40);  // over: the incoming scene's listener is active
    press(10, 10);
    step(1);
    EXPECT_EQ(presses, 1);
}

TEST_F(SceneManagerTest, TheLaterOfTwoReplacementsBeforeAFlushWins) {
    SceneManager* m = SceneManager::getInstance();
    m->runWithScene(Scene::create());
    m->replaceScene(sceneWith(Recorder::create(&log, "first")));
    m->replaceScene(sceneWith(Recorder::create(&log, "second")));
    step(1);
    EXPECT_EQ(log, (std::vector<std::string>{"first.freed", "second.enter", "second.entered"}));
    EXPECT_EQ(traced("scene"), (std::vector<std::string>{"run ", "replace none 0 ", "replace none 0 "}));
}

TEST_F(SceneManagerTest, ATransitionIsTracedWithItsKindAndDuration) {
    SceneManager* m = SceneManager::getInstance();
    m->runWithScene(Scene::create());
    m->replaceScene(TransitionFlipHorizontal::create(1.0f, Scene::create()));
    m->end();
    EXPECT_EQ(traced("scene"), (std::vector<std::string>{"run ", "replace flip-horizontal 1 ", "end"}));
}

TEST_F(SceneManagerTest, AViewPointIsASceneFromTheBottomLeftWithTheVisibleOrigin) {
    SceneManager* m = SceneManager::getInstance();
    m->setVisibleSize({600, 1024});
    m->setVisibleOrigin({0, 40});
    EXPECT_EQ(m->convertToGL({0, 0}), Vec2(0, 1064));
    EXPECT_EQ(m->convertToGL({100, 1024}), Vec2(100, 40));
}

TEST_F(SceneManagerTest, AfterTheLoopStartsAgainTheFirstStepIsZero) {
    Node* n = Node::create();
    runScene()->addChild(n);
    n->runAction(MoveTo::create(1, {60, 0}));
    SceneManager* m = SceneManager::getInstance();
    m->stopAnimation();
    step(10);  // no frames while stopped
    EXPECT_EQ(n->getPosition().x, 0);
    m->startAnimation();
    m->step(0.5f);  // a long gap in the background is not a jump
    EXPECT_EQ(n->getPosition().x, 0);
    step(1);
    EXPECT_NEAR(n->getPosition().x, 1, 1e-4);
}

}  // namespace

// Reads one pixel of an offscreen renderer's surface as 0xRRGGBB.
static uint32_t pixelAt(SdlRenderer& r, int x, int y) {
    SDL_Surface* s = r.surface();
    uint32_t value = 0;
    std::memcpy(&value, static_cast<uint8_t*>(s->pixels) + y * s->pitch + x * 4, 4);
    uint8_t red, green, blue;
    SDL_GetRGB(value, s->format, &red, &green, &blue);
    return uint32_t(red) << 16 | uint32_t(green) << 8 | blue;
}

TEST_F(SceneManagerTest, AFlippingSceneShowsNothingThatStandsOffScreen) {
    SceneManager* m = SceneManager::getInstance();
    SdlRenderer& renderer = drawEachFrame(100, 100);
    makePicture("red.png", 20, 100, 255, 0, 0);
    Scene* out = runScene();
    Sprite* parked = Sprite::create("red.png");  // wholly off screen, to the right
    parked->setPosition({130, 50});
    out->addChild(parked);
    TextureCache::instance().waitUntilDecoded();
    step(1);
    m->replaceScene(TransitionFlipHorizontal::create(1.0f, Scene::create()));
    step(16);  // a quarter in: the outgoing scene squeezed to half its width
    ASSERT_TRUE(m->inTransition());
    // Squeezed about the centre, x = 130 would come to 90: inside the window.
    EXPECT_EQ(pixelAt(renderer, 90, 50), 0x000000u);
    EXPECT_EQ(pixelAt(renderer, 50, 50), 0x000000u);
}

namespace {

// Records the pictures the frame's draws and warming reach.
class WarmRecorder : public Renderer {
public:
    std::vector<const Texture*> drawn, warmed;
    int outputWidth() const override { return 100; }
    int outputHeight() const override { return 100; }
    void beginFrame() override { drawn.clear(), warmed.clear(); }
    void drawTriangles(const Texture* t, const Vertex*, int, const int*, int, BlendMode) override { drawn.push_back(t); }
    void endFrame() override {}
    int drawCalls() const override { return int(drawn.size()); }
    void warm(const Texture* t) override { warmed.push_back(t); }
};

}  // namespace

TEST_F(SceneManagerTest, WhileTheOutgoingSceneIsShownTheIncomingScenesPicturesAreWarmedAhead) {
    SceneManager* m = SceneManager::getInstance();
    m->setVisibleSize({100, 100});
    WarmRecorder renderer;
    m->setRenderer(&renderer);
    makePicture("red.png", 20, 20, 255, 0, 0);
    makePicture("blue.png", 20, 20, 0, 0, 255);
    Sprite* shown = Sprite::create("red.png");
    shown->setPosition({50, 50});
    runScene()->addChild(shown);
    TextureCache::instance().addImage("blue.png");
    TextureCache::instance().waitUntilDecoded();
    step(1);
    Sprite* coming = Sprite::create("blue.png");
    coming->setPosition({50, 50});
    Sprite* parked = Sprite::create("blue.png");  // off screen: not drawn at the end either
    parked->setPosition({300, 50});
    Scene* incoming = sceneWith(coming);
    incoming->addChild(parked);
    m->replaceScene(TransitionFlipVertical::create(1.0f, incoming));
    const Texture* red = shown->getTexture();
    const Texture* blue = coming->getTexture();

    step(1);  // the transition's first frame also built the incoming scene
    EXPECT_TRUE(renderer.warmed.empty());
    for (int frame = 2; frame <= 29; ++frame) {
        step(1);
        EXPECT_EQ(renderer.drawn, std::vector<const Texture*>{red}) << "frame " << frame;
        EXPECT_EQ(renderer.warmed, std::vector<const Texture*>{blue}) << "frame " << frame;
    }
    // The middle frame squeezes it to nothing; past it the incoming scene
    // is drawn and nothing is named ahead.
    step(3);
    EXPECT_EQ(renderer.drawn, std::vector<const Texture*>{blue});
    EXPECT_TRUE(renderer.warmed.empty());
    m->setRenderer(nullptr);
}

// A board parked just off screen touches the window's edge, and squeezed by a
// flip it comes inside the window, though outside its scene's clip: either
// way it puts no pixel on screen, so it is neither drawn nor warmed ahead.
TEST_F(SceneManagerTest, APictureParkedAtTheScreensEdgeIsNeitherDrawnNorWarmedThroughAFlip) {
    SceneManager* m = SceneManager::getInstance();
    m->setVisibleSize({100, 100});
    WarmRecorder renderer;
    m->setRenderer(&renderer);
    makePicture("red.png", 20, 100, 255, 0, 0);
    makePicture("blue.png", 20, 100, 0, 0, 255);
    makePicture("green.png", 20, 100, 0, 255, 0);
    auto sprite = [](const char* picture, float x) {
        Sprite* s = Sprite::create(picture);
        s->setPosition({x, 50});
        return s;
    };
    Scene* out = runScene();
    out->addChild(sprite("red.png", 50));
    Sprite* parkedOut = sprite("blue.png", 110);  // from x = 100, the screen's right edge
    out->addChild(parkedOut);
    // The cache holds the pictures; the outgoing scene's sprite goes with it.
    const Texture* blue = parkedOut->getTexture();
    const Texture* green = TextureCache::instance().addImage("green.png");
    TextureCache::instance().waitUntilDecoded();
    auto reached = [&](const Texture* t) {
        return std::count(renderer.drawn.begin(), renderer.drawn.end(), t) +
               std::count(renderer.warmed.begin(), renderer.warmed.end(), t);
    };
    step(1);
    EXPECT_EQ(renderer.drawn.size(), 1u);
    EXPECT_EQ(reached(blue), 0);
    Scene* incoming = sceneWith(sprite("red.png", 50));
    incoming->addChild(sprite("green.png", 110));
    m->replaceScene(TransitionFlipHorizontal::create(1.0f, incoming));
    for (int frame = 1; frame <= 62; ++frame) {
        step(1);
        EXPECT_EQ(reached(blue), 0) << "frame " << frame;
        EXPECT_EQ(reached(green), 0) << "frame " << frame;
    }
    EXPECT_FALSE(m->inTransition());
    EXPECT_EQ(renderer.drawn.size(), 1u);
    m->setRenderer(nullptr);
}
