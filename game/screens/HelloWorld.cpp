#include "HelloWorld.h"

#include "Selection.h"
#include "app/AdmobHelper.h"
#include "app/GameState.h"
#include "app/Sound.h"
#include "core/Action.h"
#include "core/AudioPlayer.h"
#include "core/Log.h"
#include "core/ParticleSystem.h"
#include "core/SceneManager.h"
#include "core/TextureCache.h"
#include "core/Transition.h"
#include "screens/SunEffect.h"

using namespace eng;

Scene* HelloWorld::scene() { return sceneWith<HelloWorld>(); }

HelloWorld* HelloWorld::create() { return createScreen<HelloWorld>(); }

bool HelloWorld::init() {
    if (!initScreen()) return false;
    const float W = visibleSize.width, H = visibleSize.height;
    const float ox = visibleOrigin.x, oy = visibleOrigin.y;

    // The selection screen shows the banner, so the title screen hides it.
    if (isAdShowing) AdmobHelper::hideAd();
    else AdmobHelper::showAd();
    touchEnabled = true;

    addScaledSprite(this, "bg.png", {W / 2 + ox, H / 2 + oy});

    sunEffect = makeSunEffect({W / 1.6f + ox, H / 1.01f});
    if (sunEffect) addChild(sunEffect, 0);

    Sprite* title = addScaledSprite(this, "title.png", {W / 1.4f + ox, H / 1.3f + oy});
    title->runAction(RepeatForever::create(Sequence::create(RotateTo::create(1, -3), RotateTo::create(1, 3))));
    Sprite* subtitle = addScaledSprite(this, "title_002.png", {W / 1.37f + ox, H / 1.5f + oy});
    subtitle->runAction(RepeatForever::create(Sequence::create(RotateTo::create(1, 2), RotateTo::create(1, -2))));

    titleArt = addScaledSprite(this, "f_001.png", {W / 3.75f + ox, H / 3 + oy});

    // Play drops in from the top edge, then bounces on its own targets,
    // which carry no origin. Each hop is 0.1 high: in effect a straight move.
    playButton = addScaledSprite(this, "play.png", {W / 1.6f + ox, H + oy});
    playButton->runAction(RepeatForever::create(Sequence::create(
        JumpTo::create(0.5f, {W / 1.6f, H / 2.1f}, 0.1f, 1), JumpTo::create(0.1f, {W / 1.6f, H / 2.3f}, 0.1f, 1),
        JumpTo::create(0.1f, {W / 1.6f, H / 2.2f}, 0.1f, 1), JumpTo::create(0.1f, {W / 1.6f, H / 2.3f}, 0.1f, 1),
        DelayTime::create(0.5f))));

    storeButton = addScaledSprite(this, "store.png", designPoint(700, 70, true));

    startMusic();
    musicButton = addScaledSprite(this, MUSIC == 1 ? "music_def_on.png" : "music_def_off.png",
                                  designPoint(600, 70, true), 2);

    buildQuitPanel();
    registerInput();
    return true;
}

// Play flips to the selection screen: have its pictures decoded by then.
// Not before the fade from the studio is over, while the studio's pictures
// are still held: the three screens' pictures at once were the run's peak.
void HelloWorld::onEnterTransitionDidFinish() {
    GameLayer::onEnterTransitionDidFinish();
    TextureCache::instance().prefetch(Selection::pictureNames());
}

void HelloWorld::startMusic() { startMusicAsSet(); }

bool HelloWorld::onTouchBegan(Touch* touch, Event*) {
    const Vec2 p = touch->getLocation();
    log("onTouchBegan x = %f, y = %f", p.x, p.y);
    if (touchEnabled) {
        AudioPlayer* audio = AudioPlayer::getInstance();
        if (playButton->getBoundingBox().containsPoint(p)) {
            runDeferred(playButton, this, &HelloWorld::ClickedPlay);
            if (playSoundEffect(kClickSound)) audio->setEffectsVolume(0.5f);
        }
        if (storeButton->getBoundingBox().containsPoint(p)) {
            runDeferred(storeButton, this, &HelloWorld::ClickedMoreGames);
            if (playSoundEffect(kButtonSound)) audio->setEffectsVolume(0.5f);
        }
        // The switch's own handler plays a sound when it turns music on.
        if (musicButton->getBoundingBox().containsPoint(p)) runDeferred(musicButton, this, &HelloWorld::ClickedSound);
    }
    testQuitPanelPress(this, p, &HelloWorld::ClickedExit, &HelloWorld::ClickedNo2);
    return true;
}

void HelloWorld::ClickedPlay(Node*) {
    AdmobHelper::loadAdmob();
    SceneManager::getInstance()->replaceScene(TransitionFlipVertical::create(1.0f, Selection::scene()));
}

void HelloWorld::ClickedMoreGames(Node*) { AdmobHelper::showMoreApps(StoreLink); }

void HelloWorld::ClickedSound(Node*) {
    musicButton->setTexture(switchMusicRestarting() ? "music_def_on.png" : "music_def_off.png");
}

// On the title screen Exit ends the app.
void HelloWorld::ClickedExit(Node*) { SceneManager::getInstance()->end(); }

void HelloWorld::ClickedNo2(Node*) { putAwayQuitPanel(); }
