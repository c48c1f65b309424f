// How touches reach menus and listeners: drawing order, kept presses,
// pressed pictures, and which items can be hit.
#include "core/Menu.h"
#include "core/Ref.h"

#include "EngineFixture.h"

using namespace eng;

namespace {

// Sends presses, moves and releases through the engine and counts who receives them: a button in a
// menu, or a listener on the layer below that takes whatever gets that far. The two sets of
// counters tell a press the menu kept from one it passed on. Input is queued by the fixture and
// delivered when step() runs a frame, so a test has to step before it checks anything. Other tests
// check the order in which listeners are asked and that they leave the dispatcher along with their
// node.
class MenuTest : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        makePicture("button.png", 100, 50);
        makePicture("button_down.png", 100, 50);
        scene = runScene();
        layer = Layer::create();
        scene->addChild(layer);
        TouchListener* l = TouchListener::create();
        l->swallowTouches = true;
        // Returning true claims the touch, which is what brings its release to onTouchEnded. There
        // is no test of position, so the layer takes a press anywhere, even when it has been moved
        // off screen.
        l->onTouchBegan = [this](Touch*, Event*) {
            ++layerPresses;
            return true;
        };
        l->onTouchEnded = [this](Touch*, Event*) { ++layerReleases; };
        SceneManager::getInstance()->eventDispatcher().addListenerWithSceneGraphPriority(l, layer);
    }

    // A button at scene point (x, y) in a menu on `parent`.
    ImageButton* addButton(Node* parent, float x, float y) {
        ImageButton* b = ImageButton::create("button.png", "button_down.png", [this](Node*) { ++clicks; });
        b->setPosition(x, y);
        // Each button gets a menu of its own, so its getParent() is that menu and the next one up
        // is `parent`. The UnhittableItems cases rely on this.
        parent->addChild(Menu::createWithItems(b), 10);
        return b;
    }

    // View coordinates for a scene point on a 768x1024 screen.
    void tapScene(float x, float y) {
        // View y runs down and scene y runs up: scene (200, 200) is view (200, 824). The step
        // between press and release matters, since a release in the frame of its press is held
        // over to the next.
        press(x, 1024 - y);
        step();
        release(x, 1024 - y);
        step();
    }

    Scene* scene = nullptr;
    Layer* layer = nullptr;
    int layerPresses = 0, layerReleases = 0, clicks = 0;
};

TEST_F(MenuTest, AMenuKeepsAPressOnItsItemAndCallsItWhenTheFingerLiftsOverIt) {
    addButton(layer, 200, 200);
    tapScene(200, 200);
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(layerPresses, 0);
}

TEST_F(MenuTest, APressTheMenuDoesNotKeepGoesOnToTheListenersBelow) {
    addButton(layer, 200, 200);
    tapScene(500, 500);
    EXPECT_EQ(clicks, 0);
    EXPECT_EQ(layerPresses, 1);
    EXPECT_EQ(layerReleases, 1);
}

TEST_F(MenuTest, LiftingElsewhereRunsNothingAndThePressedPictureShowsOnlyWhileOver) {
    ImageButton* b = addButton(layer, 200, 200);
    press(200, 824);
    step();
    EXPECT_TRUE(b->isPressed());
    move(600, 100);
    step();
    EXPECT_FALSE(b->isPressed());
    release(600, 100);
    step();
    EXPECT_EQ(clicks, 0);
    EXPECT_EQ(layerPresses, 0);  // the kept press never reached the layer
}

// `spoil` makes the button impossible to hit before the tap. It is a plain function pointer, so
// the lambdas given for it cannot capture anything.
struct Unhittable {
    const char* what;
    void (*spoil)(ImageButton*);
};

class UnhittableItems : public MenuTest, public ::testing::WithParamInterface<Unhittable> {};

TEST_P(UnhittableItems, AreNotKeptAndThePressGoesBelow) {
    ImageButton* b = addButton(layer, 200, 200);
    GetParam().spoil(b);
    tapScene(200, 200);
    EXPECT_EQ(clicks, 0);
    EXPECT_EQ(layerPresses, 1);
}

INSTANTIATE_TEST_SUITE_P(
    Menu, UnhittableItems,
    ::testing::Values(Unhittable{"disabled", [](ImageButton* b) { b->setEnabled(false); }},
                      Unhittable{"hidden", [](ImageButton* b) { b->setVisible(false); }},
                      Unhittable{"in a hidden menu", [](ImageButton* b) { b->getParent()->setVisible(false); }},
                      Unhittable{"scaled to zero", [](ImageButton* b) { b->setScale(0); }},
                      Unhittable{"under a board scaled to zero", [](ImageButton* b) { b->getParent()->setScaleY(0); }},
                      Unhittable{"on a board standing off screen",
                                 [](ImageButton* b) { b->getParent()->getParent()->setPosition(1080, 0); }}),
    [](const auto& info) {
        // Test names may hold only letters, digits and underscores, so "in a hidden menu" becomes
        // "in_a_hidden_menu". The cast is there because isalnum is undefined for negative values.
        std::string name = info.param.what;
        for (char& c : name)
            if (!isalnum(static_cast<unsigned char>(c))) c = '_';
        return name;
    });

TEST_F(MenuTest, TheListenerOfTheNodeDrawnTopmostIsAskedFirst) {
    std::vector<std::string> asked;
    auto listen = [&](Node* n, const char* name) {
        TouchListener* l = TouchListener::create();
        l->onTouchBegan = [&asked, name](Touch*, Event*) {
            asked.push_back(name);
            // Declining the press lets it travel on, so all three listeners are asked and the
            // whole order shows.
            return false;
        };
        SceneManager::getInstance()->eventDispatcher().addListenerWithSceneGraphPriority(l, n);
    };
    Node* low = Node::create();
    Node* high = Node::create();
    Node* sameZLater = Node::create();
    // `high` is added first, so its place at the front can only come from its z of 5. Between the
    // two at z 0, the one added later is drawn on top and is asked first.
    layer->addChild(high, 5);
    layer->addChild(low, 0);
    layer->addChild(sameZLater, 0);
    listen(low, "low");
    listen(high, "high");
    listen(sameZLater, "later");
    press(1, 1);
    step();
    EXPECT_EQ(asked, (std::vector<std::string>{"high", "later", "low"}));
}

// Every screen registers listeners; a screen that goes must take its own
// off the list, or the list grows with every screen and every freed node
// walks it.
TEST_F(MenuTest, ListenersGoWithTheirNodeWhetherCleanedUpOrFreed) {
    EventDispatcher& dispatcher = SceneManager::getInstance()->eventDispatcher();
    const size_t before = dispatcher.listenerCount();
    Node* kept = Node::create();
    layer->addChild(kept);
    dispatcher.addListenerWithSceneGraphPriority(TouchListener::create(), kept);
    dispatcher.addListenerWithSceneGraphPriority(KeyListener::create(), kept);
    {
        Node* freed = Node::create();  // never attached: freed by the pool
        dispatcher.addListenerWithSceneGraphPriority(TouchListener::create(), freed);
        dispatcher.addListenerWithSceneGraphPriority(KeyListener::create(), freed);
    }
    // Counted before the drain, while the pool still keeps `freed` alive. Draining destroys it and
    // takes two listeners off; `kept` is held by the layer and loses its two on removal.
    ASSERT_EQ(dispatcher.listenerCount(), before + 4);
    ReleasePool::drain();
    EXPECT_EQ(dispatcher.listenerCount(), before + 2);
    layer->removeChild(kept);
    EXPECT_EQ(dispatcher.listenerCount(), before);
}

TEST_F(MenuTest, AReleaseInTheFrameOfItsPressIsHeldOverToTheNextFrame) {
    ImageButton* b = addButton(layer, 200, 200);
    bool pressedWhenCalled = false;
    b->runAction(CallFunc::create([] {}));
    press(200, 824);
    release(200, 824);
    // Both events are waiting, but this frame delivers just the press, so the pressed picture is
    // shown for a frame. The release, and with it the click, comes with the next step.
    step();
    EXPECT_EQ(clicks, 0);
    EXPECT_TRUE(b->isPressed());
    pressedWhenCalled = b->isPressed();
    step();
    EXPECT_EQ(clicks, 1);
    EXPECT_TRUE(pressedWhenCalled);
}

}  // namespace
