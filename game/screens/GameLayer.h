// What the game's three screens share: the screen metrics of the 768 by
// 1024 design space, the one-finger touch and key listeners, and the quit
// panel that any key brings down.
//
// Design rule: design point (x, y) is the screen point (x * W / 768,
// y * H / 1024), the factor formed first; the visible origin is added only
// where a screen's layout says so. Pictures are scaled by W / 768 and
// H / 1024 separately, so they stretch with the screen.
//
// Members are plain and public: the screens' state is what their handlers
// and the tests read.
#pragma once

#include "core/EventDispatcher.h"
#include "core/Scene.h"
#include "core/Sprite.h"

class GameLayer : public eng::Layer {
public:
    eng::Size visibleSize;   // W, H: read from the scene manager when made
    eng::Vec2 visibleOrigin; // ox, oy
    float scaleX = 0;        // W / 768
    float scaleY = 0;        // H / 1024
    // The screen's own hand-tested buttons answer; false while the quit
    // panel is down.
    bool touchEnabled = false;

    // The quit panel: parked above the screen until a key brings it down.
    eng::GradientLayer* quitShade = nullptr;
    eng::Sprite* quitPanel = nullptr;
    eng::Sprite* quitExitButton = nullptr;
    eng::Sprite* quitNotNowButton = nullptr;

    eng::Vec2 designPoint(float x, float y, bool withOrigin) const;
    // Makes a sprite, places it, scales it by both factors and attaches it.
    eng::Sprite* addScaledSprite(eng::Node* parent, const char* picture, eng::Vec2 position, int z = 0);
    eng::Sprite* addScaledSprite(eng::Node* parent, eng::Texture* picture, eng::Vec2 position, int z = 0);

    // Touch and key handlers, called by the listeners registerInput() makes.
    virtual bool onTouchBegan(eng::Touch* touch, eng::Event* event) = 0;
    virtual void onTouchMoved(eng::Touch* touch, eng::Event* event);
    virtual void onTouchEnded(eng::Touch* touch, eng::Event* event) {}
    virtual void onTouchCancelled(eng::Touch* touch, eng::Event* event) {}
    virtual void onKeyReleased(const std::string& key, eng::Event* event);

protected:
    GameLayer();
    // The two-phase factory of a screen: constructed, initialised, handed
    // to the release pool; null, with nothing left behind, when init fails.
    template <typename T>
    static T* createScreen();
    // A new scene holding a new screen; null when the screen cannot be
    // built, so that no scene is run without its layer.
    template <typename T>
    static eng::Scene* sceneWith();
    // The engine layer's own initialisation and the scale factors.
    bool initScreen();
    // A swallowing one-finger listener (press, move, release; no cancel)
    // and a key listener, both at the layer's scene-graph priority.
    void registerInput();

    // The shade and the panel with its two buttons, parked at design
    // height 2000; the last nodes the screen attaches at z 0. While the
    // panel is down, presses on it reach only the screen's own handler.
    void buildQuitPanel();
    // Any key: input off, the shade over the view (at the visible origin),
    // the panel slides down.
    void bringDownQuitPanel();
    // Not now: input on at once, the shade leaves after 0.23 s, the panel
    // slides back up.
    void putAwayQuitPanel();
    // Tests a press against the panel's buttons in the panel's own space
    // and starts the hit button's handler on the next frame.
    template <typename T>
    void testQuitPanelPress(T* self, const eng::Vec2& p, void (T::*exit)(eng::Node*),
                            void (T::*notNow)(eng::Node*));

    // Starts a member handler on the next action update, with `node` as sender.
    template <typename T>
    static void runDeferred(eng::Node* node, T* self, void (T::*handler)(eng::Node*));
};

#include <new>

#include "core/Action.h"

template <typename T>
T* GameLayer::createScreen() {
    auto* layer = new (std::nothrow) T();
    if (!layer) return nullptr;
    if (!layer->init()) {
        delete layer;
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

template <typename T>
eng::Scene* GameLayer::sceneWith() {
    T* layer = T::create();
    if (!layer) return nullptr;
    eng::Scene* scene = eng::Scene::create();
    scene->addChild(layer);
    return scene;
}

template <typename T>
void GameLayer::runDeferred(eng::Node* node, T* self, void (T::*handler)(eng::Node*)) {
    node->runAction(eng::CallFunc::create(self, handler));
}

template <typename T>
void GameLayer::testQuitPanelPress(T* self, const eng::Vec2& p, void (T::*exit)(eng::Node*),
                                   void (T::*notNow)(eng::Node*)) {
    const std::optional<eng::Vec2> q = quitPanel->convertToNodeSpace(p);
    if (!q) return;
    if (quitExitButton->getBoundingBox().containsPoint(*q)) runDeferred(quitExitButton, self, exit);
    if (quitNotNowButton->getBoundingBox().containsPoint(*q)) runDeferred(quitNotNowButton, self, notNow);
}
