#include "GameLayer.h"

#include <optional>

#include "core/Log.h"
#include "core/SceneManager.h"
#include "core/TextureCache.h"

using namespace eng;

namespace {
constexpr float kParkedDesignY = 2000;  // above the top of the design space
}

GameLayer::GameLayer() {
    SceneManager* m = SceneManager::getInstance();
    visibleSize = m->getVisibleSize();
    visibleOrigin = m->getVisibleOrigin();
}

bool GameLayer::initScreen() {
    if (!Layer::init()) return false;
    scaleX = visibleSize.width / 768;
    scaleY = visibleSize.height / 1024;
    return true;
}

Vec2 GameLayer::designPoint(float x, float y, bool withOrigin) const {
    Vec2 p{visibleSize.width / 768 * x, visibleSize.height / 1024 * y};
    return withOrigin ? p + visibleOrigin : p;
}

Sprite* GameLayer::addScaledSprite(Node* parent, const char* picture, Vec2 position, int z) {
    return addScaledSprite(parent, TextureCache::instance().addImage(picture), position, z);
}

Sprite* GameLayer::addScaledSprite(Node* parent, Texture* picture, Vec2 position, int z) {
    Sprite* s = Sprite::createWithTexture(picture);
    s->setPosition(position);
    s->setScaleX(scaleX);
    s->setScaleY(scaleY);
    parent->addChild(s, z);
    return s;
}

void GameLayer::onTouchMoved(Touch* touch, Event*) {
    const Vec2 p = touch->getLocation();
    log("OnTouchMove x = %f, y = %f", p.x, p.y);
}

void GameLayer::onKeyReleased(const std::string&, Event*) { bringDownQuitPanel(); }

void GameLayer::registerInput() {
    EventDispatcher& events = SceneManager::getInstance()->eventDispatcher();
    TouchListener* touch = TouchListener::create();
    touch->swallowTouches = true;
    touch->onTouchBegan = [this](Touch* t, Event* e) { return onTouchBegan(t, e); };
    touch->onTouchMoved = [this](Touch* t, Event* e) { onTouchMoved(t, e); };
    touch->onTouchEnded = [this](Touch* t, Event* e) { onTouchEnded(t, e); };
    events.addListenerWithSceneGraphPriority(touch, this);
    KeyListener* keys = KeyListener::create();
    keys->onKeyReleased = [this](const std::string& k, Event* e) { onKeyReleased(k, e); };
    events.addListenerWithSceneGraphPriority(keys, this);
}

void GameLayer::buildQuitPanel() {
    const float H = visibleSize.height;
    quitShade = GradientLayer::create({0, 0, 0, 100}, {0, 0, 0, 100});
    quitShade->setPosition(0, kParkedDesignY * H / 1024 + visibleOrigin.y);
    addChild(quitShade, 0);
    quitPanel = addScaledSprite(this, "box2.png", designPoint(384, kParkedDesignY, true));
    // The buttons stand in the panel's own, unscaled space and take its scale.
    quitNotNowButton = Sprite::create("not_now_button.png");
    quitNotNowButton->setPosition(290, 80);
    quitPanel->addChild(quitNotNowButton, 0);
    quitExitButton = Sprite::create("exit_button.png");
    quitExitButton->setPosition(110, 80);
    quitPanel->addChild(quitExitButton, 0);

    // While the panel is down, a press on it is the panel's alone: it goes
    // to the screen's own handler (which tests the panel's buttons), never to
    // a menu under or over the panel, whose button could lie beneath Not now.
    TouchListener* guard = TouchListener::create();
    guard->swallowTouches = true;
    guard->onTouchBegan = [this](Touch* t, Event* e) {
        if (touchEnabled) return false;
        const std::optional<Vec2> p = quitPanel->getParent()->convertToNodeSpace(t->getLocation());
        return p && quitPanel->getBoundingBox().containsPoint(*p) && onTouchBegan(t, e);
    };
    guard->onTouchMoved = [this](Touch* t, Event* e) { onTouchMoved(t, e); };
    guard->onTouchEnded = [this](Touch* t, Event* e) { onTouchEnded(t, e); };
    SceneManager::getInstance()->eventDispatcher().addListenerAboveSceneGraph(guard, quitPanel);
}

void GameLayer::bringDownQuitPanel() {
    touchEnabled = false;
    // Over the view, which starts at the visible origin.
    quitShade->setPosition(visibleOrigin);
    quitPanel->runAction(MoveTo::create(
        0.25f, {visibleSize.width / 2 + visibleOrigin.x, visibleSize.height / 2 + visibleOrigin.y}));
}

void GameLayer::putAwayQuitPanel() {
    touchEnabled = true;
    const float parkedY = kParkedDesignY * visibleSize.height / 1024 + visibleOrigin.y;
    quitShade->runAction(Sequence::create(DelayTime::create(0.23f), MoveTo::create(0, {0, parkedY})));
    quitPanel->runAction(MoveTo::create(0.25f, {visibleSize.width / 2 + visibleOrigin.x, parkedY}));
}
