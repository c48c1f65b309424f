#include "Selection.h"

#include "HelloWorld.h"
#include "SunEffect.h"
#include "app/AdmobHelper.h"
#include "app/GameState.h"
#include "app/Sound.h"
#include "core/Log.h"
#include "core/ParticleSystem.h"
#include "core/SceneManager.h"
#include "core/TextureCache.h"
#include "core/Transition.h"
#include "studio/MakeUpLayer.h"

using namespace eng;

namespace {
const char* const kBackground = "bg_select.png";
const char* const kModel1 = "sel_01.png";
const char* const kModel2 = "sel_02.png";
}  // namespace

Scene* Selection::scene() { return sceneWith<Selection>(); }

Selection* Selection::create() { return createScreen<Selection>(); }

// The quit panel's pictures are left out: every screen names them.
std::vector<std::string> Selection::pictureNames() { return {kBackground, kModel1, kModel2}; }

bool Selection::init() {
    if (!initScreen()) return false;
    const float W = visibleSize.width, H = visibleSize.height;
    const float ox = visibleOrigin.x, oy = visibleOrigin.y;

    // Tested the other way round from the title screen, which hides it.
    if (isAdShowing) AdmobHelper::showAd();
    else AdmobHelper::hideAd();
    touchEnabled = true;

    addScaledSprite(this, kBackground, {W / 2 + ox, H / 2 + oy});
    sunEffect = makeSunEffect({W / 1.6f + ox, H / 1.01f});
    if (sunEffect) addChild(sunEffect, 0);
    model1Picture = addScaledSprite(this, kModel1, {W / 3.9f + ox, H / 1.9f + oy});
    model2Picture = addScaledSprite(this, kModel2, {W / 1.38f + ox, H / 1.9f + oy});

    buildQuitPanel();
    registerInput();
    // A press here builds the studio inside one frame: have its first
    // board's pictures decoded by then, so that the flip never waits on a
    // decode. The strips' thumbnails wait for their strips (26 MiB of the
    // double pack), the later boards' pictures for the flip's end.
    const MakeUpLayer::PicturesAhead ahead = MakeUpLayer::picturesAhead();
    TextureCache::instance().prefetch(ahead.boards);
    TextureCache::instance().prefetchResting(ahead.resting);
    return true;
}

bool Selection::onTouchBegan(Touch* touch, Event*) {
    const Vec2 p = touch->getLocation();
    log("onTouchBegan x = %f, y = %f", p.x, p.y);
    if (touchEnabled) {
        if (model1Picture->getBoundingBox().containsPoint(p)) choose(model1Picture, &Selection::ClickedImage1);
        if (model2Picture->getBoundingBox().containsPoint(p)) choose(model2Picture, &Selection::ClickedImage2);
    }
    testQuitPanelPress(this, p, &Selection::ClickedExit, &Selection::ClickedNo2);
    return true;
}

// Both pictures lead to the same studio; which one was pressed is not kept.
void Selection::choose(Sprite* picture, void (Selection::*handler)(Node*)) {
    runDeferred(picture, this, handler);
    playSoundEffect(kClickSound);
    SceneManager::getInstance()->replaceScene(TransitionFlipHorizontal::create(1.0f, MakeUpLayer::scene()));
}

void Selection::addBurst(const Vec2& position) {
    choiceParticles = ParticleSystem::create(kBurstParticles);
    if (!choiceParticles) return;
    choiceParticles->setPosition(position);
    choiceParticles->setScale(0.7f);
    addChild(choiceParticles, 0);
}

void Selection::ClickedImage1(Node*) { addBurst({visibleSize.width / 3.6f, visibleSize.height / 1.5f}); }

void Selection::ClickedImage2(Node*) { addBurst({visibleSize.width / 1.38f, visibleSize.height / 1.5f}); }

void Selection::ClickedExit(Node*) {
    SceneManager::getInstance()->replaceScene(TransitionFade::create(0.5f, HelloWorld::scene()));
}

void Selection::ClickedNo2(Node*) { putAwayQuitPanel(); }
