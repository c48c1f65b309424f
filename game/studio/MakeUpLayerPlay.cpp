// The studio in play: what a press hits, the make-up pages and the three
// stages, and the eraser. The press tests the studio's hand-made buttons
// (plain sprites) by their bounding boxes in a fixed order; image buttons in
// menus are answered by their menus before a press gets here. Category
// choice, parking, side-bar paging and applying items are in
// MakeUpLayerPlayItems.cpp.
//
// Kept as designed although it looks odd: hidden arrows still answer;
// a board's children are tested without converting for the board's offset
// (the dress-up arrows answer on every stage); the back page arrow on page 0
// leaves the index at 0.
//
// Departures: boards and pages sent away wait at plus or minus the larger
// of 1080 and the visible width, from the visible origin (why: beside
// studio::waitingRightX in StudioLayout.h).
#include <algorithm>

#include "MakeUpLayer.h"
#include "StudioLayout.h"
#include "app/AdmobHelper.h"
#include "app/GameState.h"
#include "app/Sound.h"
#include "core/Action.h"
#include "core/Log.h"
#include "core/Menu.h"
#include "core/ParticleSystem.h"
#include "core/SceneManager.h"
#include "core/Transition.h"
#include "screens/Selection.h"
#include "screens/SunEffect.h"

using namespace eng;

namespace {

constexpr float kPageSeconds = 0.5f;
constexpr float kBoardSeconds = 0.8f;  // the final board, and the dress-up board leaving

bool hit(const Node* node, Vec2 p) { return node->getBoundingBox().containsPoint(p); }

// Where boards and pages sent away wait out of view (StudioLayout.h).
float parkedX(const MakeUpLayer& s) { return studio::waitingRightX(s, studio::Waiting::sentAway); }

void moveTo(Node* node, float seconds, Vec2 to) { node->runAction(MoveTo::create(seconds, to)); }

void bannerRefresh() {
    if (isAdShowing) AdmobHelper::showAd();
    else AdmobHelper::hideAd();
}

// The make-up side bar out of sight: picture and both arrows transparent.
void hideMakeupSideBar(MakeUpLayer& s) {
    s.upButton->setOpacity(0);
    s.downButton->setOpacity(0);
    s.sideBar->setOpacity(0);
}

// Every arrow of the page and both side bars transparent (still answering).
void hideArrows(MakeUpLayer& s) {
    for (Node* n : {static_cast<Node*>(s.pageBackButton), static_cast<Node*>(s.pageNextButton),
                    static_cast<Node*>(s.sideBar), static_cast<Node*>(s.standSideBar),
                    static_cast<Node*>(s.upButton), static_cast<Node*>(s.downButton),
                    static_cast<Node*>(s.standUpButton), static_cast<Node*>(s.standDownButton)})
        n->setOpacity(0);
}

void enableMakeupButtons(MakeUpLayer& s, bool on) {
    for (ImageButton* b : {s.shadowButton, s.hairButton, s.lensButton, s.lashButton, s.blushButton, s.lipsButton,
                           s.earringButton, s.necklaceButton, s.pageNextButton, s.pageBackButton})
        b->setEnabled(on);
}

void parkAllStrips(MakeUpLayer& s) {
    s.remove_hairs();
    s.remove_Lens();
    s.remove_EyeShadow();
    s.remove_Mascara_1();
    s.remove_blusher_1();
    s.remove_lips();
    s.remove_earring();
    s.remove_necklace();
    s.remove_shoes();
    s.remove_dress();
    s.remove_bag();
    s.remove_gloves();
    s.remove_muffler();
}

// The music and home buttons slide behind the menu button and stop answering.
void foldBar(MakeUpLayer& s, ImageButton* music, ImageButton* home, bool MakeUpLayer::*closed) {
    studio::foldMenuBar(s, {music, home, nullptr, &(s.*closed)}, false);
}

// The make-up board's page turns, by the page index they start from.
// Columns: the page leaving and the page coming, whether the leaving one
// waits to the left (turned forward) or the right, the two categories whose
// strips are parked, and the looks the page arrows are left with (back and
// next opacity; kKeep leaves one as it is).
constexpr int kKeep = -1;
struct PageTurn {
    Layer* MakeUpLayer::*leaving;
    Layer* MakeUpLayer::*coming;
    bool forward;
    catalogue::Category parked[2];
    int backOpacity, nextOpacity;
};
using catalogue::Category;
const PageTurn kPagesForward[] = {  // from pages 0, 1, 2
    {&MakeUpLayer::makeupPage1, &MakeUpLayer::makeupPage2, true, {Category::hair, Category::lens}, 255, kKeep},
    {&MakeUpLayer::makeupPage2, &MakeUpLayer::makeupPage3, true, {Category::lash, Category::shadow}, kKeep, 255},
    {&MakeUpLayer::makeupPage3, &MakeUpLayer::makeupPage4, true, {Category::blush, Category::lips}, kKeep, 100},
};
const PageTurn kPagesBack[] = {  // from pages 1, 2, 3
    {&MakeUpLayer::makeupPage2, &MakeUpLayer::makeupPage1, false, {Category::lash, Category::shadow}, 100, 255},
    {&MakeUpLayer::makeupPage3, &MakeUpLayer::makeupPage2, false, {Category::blush, Category::lips}, kKeep, 255},
    {&MakeUpLayer::makeupPage4, &MakeUpLayer::makeupPage3, false, {Category::necklace, Category::earring}, kKeep, 255},
};

// Slides the page in view out and the next one in, its side bar hidden and
// the strips of the page left parked.
void turnMakeupPage(MakeUpLayer& s, const PageTurn& turn) {
    playSoundEffect(kButtonSound);
    hideMakeupSideBar(s);
    for (Category c : turn.parked) s.parkStrip(c);
    if (turn.backOpacity != kKeep) s.pageBackButton->setOpacity(static_cast<uint8_t>(turn.backOpacity));
    if (turn.nextOpacity != kKeep) s.pageNextButton->setOpacity(static_cast<uint8_t>(turn.nextOpacity));
    const float out = turn.forward ? studio::waitingLeftX(s) : parkedX(s);
    moveTo(s.*turn.leaving, kPageSeconds, {out, 0});
    moveTo(s.*turn.coming, kPageSeconds, {0, 0});
}

void enterStandStage(MakeUpLayer& s) {
    // The store button too, which stops answering while the board is away.
    studio::foldMenuBar(s, {s.makeupMusicButton, s.makeupHomeButton, s.makeupStoreButton, &s.makeupMenuClosed}, false,
                        /*storeAnswers=*/false);
    s.makeupPageIndex = -1;
    hideArrows(s);
    s.nextButton->setOpacity(255);
    parkAllStrips(s);
    bannerRefresh();
    enableMakeupButtons(s, false);
    moveTo(s.standBoard, kPageSeconds, {0, 0});
    for (Layer* page : {s.makeupPage1, s.makeupPage2, s.makeupPage3, s.makeupPage4})
        moveTo(page, kPageSeconds, {parkedX(s), 0});
}

void enterFinalStage(MakeUpLayer& s) {
    foldBar(s, s.standMusicButton, s.standHomeButton, &MakeUpLayer::standMenuClosed);
    s.makeupStoreButton->setEnabled(true);
    hideArrows(s);
    s.nextButton->setOpacity(100);
    s.remove_bag();
    s.remove_gloves();
    s.remove_hairs();
    s.remove_muffler();
    s.remove_shoes();
    s.remove_dress();
    AdmobHelper::loadAdmob();
    bannerRefresh();
    enableMakeupButtons(s, false);
    const Size v = s.visibleSize;
    const Vec2 o = s.visibleOrigin;
    if (ParticleSystem* sun = makeSunEffect({v.width / 1.6f + o.x, v.height / 1.01f})) {
        s.addChild(sun);
        sun->setVisible(true);
        s.sunEffect = sun;
    }
    moveTo(s.finalBoard, kBoardSeconds, {0, 0});
}

void returnToMakeupStage(MakeUpLayer& s) {
    foldBar(s, s.standMusicButton, s.standHomeButton, &MakeUpLayer::standMenuClosed);
    s.makeupStoreButton->setEnabled(true);
    s.makeupPageIndex = 0;
    hideArrows(s);
    s.pageBackButton->setOpacity(100);
    s.pageNextButton->setOpacity(255);
    s.nextButton->setOpacity(255);
    parkAllStrips(s);
    enableMakeupButtons(s, true);
    moveTo(s.makeupPage1, kPageSeconds, {0, 0});
    for (Layer* page : {s.makeupPage2, s.makeupPage3, s.makeupPage4}) moveTo(page, kPageSeconds, {parkedX(s), 0});
    moveTo(s.standBoard, kBoardSeconds, {parkedX(s), 0});
}

void returnToStandStage(MakeUpLayer& s) {
    foldBar(s, s.finalMusicButton, s.finalHomeButton, &MakeUpLayer::finalMenuClosed);
    s.makeupStoreButton->setEnabled(false);
    s.nextButton->setOpacity(255);
    enableMakeupButtons(s, false);
    if (s.sunEffect) s.sunEffect->setVisible(false);
    moveTo(s.finalBoard, kBoardSeconds, {parkedX(s), 0});
}

// The make-up layers the eraser wipes, with their twins on the standing
// boards, in the order a move tests them.
struct Wipeable {
    Sprite* MakeUpLayer::*makeup;
    Sprite* MakeUpLayer::*stand;
    Sprite* MakeUpLayer::*final;
};
const Wipeable kWipeable[] = {
    {&MakeUpLayer::shadowLayer, &MakeUpLayer::standShadowLayer, &MakeUpLayer::finalShadowLayer},
    {&MakeUpLayer::lashLayer, &MakeUpLayer::standLashLayer, &MakeUpLayer::finalLashLayer},
    {&MakeUpLayer::blushLayer, &MakeUpLayer::standBlushLayer, &MakeUpLayer::finalBlushLayer},
    {&MakeUpLayer::lipsLayer, &MakeUpLayer::standLipsLayer, &MakeUpLayer::finalLipsLayer},
    {&MakeUpLayer::earringLayer, &MakeUpLayer::standEarringLayer, &MakeUpLayer::finalEarringLayer},
    {&MakeUpLayer::necklaceLayer, &MakeUpLayer::standNecklaceLayer, &MakeUpLayer::finalNecklaceLayer},
};
constexpr int kWipeStep = 5;

void fade(Sprite* layer) { layer->setOpacity(static_cast<uint8_t>(std::max(0, layer->getOpacity() - kWipeStep))); }

}  // namespace

// --- press handling and hit tests

bool MakeUpLayer::onTouchBegan(Touch* touch, Event*) {
    const Vec2 p = touch->getLocation();
    log("onTouchBegan x = %f, y = %f", p.x, p.y);
    touchStartPos = p;
    if (touchEnabled) {
        if (hit(makeupMusicButton, p)) runDeferred(makeupMusicButton, this, &MakeUpLayer::ClickedSound);
        if (hit(standMusicButton, p)) runDeferred(standMusicButton, this, &MakeUpLayer::ClickedSound2);
        if (hit(finalMusicButton, p)) runDeferred(finalMusicButton, this, &MakeUpLayer::ClickedSound3);
        eraserStartPos = eraser->getPosition();
        if (!eraserActive && hit(eraser, p)) runDeferred(eraser, this, &MakeUpLayer::ClickedEraser);
        if (hit(nextButton, p)) stageForward();
        else if (hit(backButton, p)) stageBack();
        if (hit(downButton, p)) makeupBarDown();
        if (hit(upButton, p)) makeupBarUp();
        const std::pair<Sprite*, catalogue::Category> standButtons[] = {
            {dressesButton, catalogue::Category::dress},  {glovesButton, catalogue::Category::gloves},
            {standHairButton, catalogue::Category::hair}, {mufflerButton, catalogue::Category::muffler},
            {bagButton, catalogue::Category::bag},        {shoesButton, catalogue::Category::shoes},
        };
        for (const auto& [button, category] : standButtons)
            if (stage == 1 && hit(button, p)) chooseStandCategory(category);
        if (hit(standDownButton, p)) standBarDown();
        if (hit(standUpButton, p)) standBarUp();
    }
    testQuitPanelPress(this, p, &MakeUpLayer::ClickedExit, &MakeUpLayer::ClickedNotNow);
    return true;
}

// --- dragging and the eraser

void MakeUpLayer::onTouchMoved(Touch* touch, Event* event) {
    GameLayer::onTouchMoved(touch, event);  // the log line
    if (!eraserActive) return;
    const Vec2 c = touch->getLocation();
    eraser->setPosition(eraserStartPos + c - touchStartPos);
    const Rect box = eraser->getBoundingBox();
    for (const Wipeable& w : kWipeable) {
        Sprite* layers[] = {this->*w.makeup, this->*w.stand, this->*w.final};
        if (!box.containsPoint(layers[0]->getPosition())) continue;
        const bool wipedOff = layers[0]->getOpacity() == 0;
        for (Sprite* layer : layers) {
            if (wipedOff) layer->setOpacity(0);
            else fade(layer);
        }
    }
}

// Never registered: a cancelled touch reaches no studio code.
void MakeUpLayer::onTouchCancelled(Touch*, Event*) {}

void MakeUpLayer::ClickedEraser(Node*) { eraserActive = true; }

// --- page and stage flow

void MakeUpLayer::ClickedNext(Node*) {
    makeupPageIndex += 1;
    log("Value=%d", makeupPageIndex);
    if (makeupPageIndex >= 1 && makeupPageIndex <= 3) turnMakeupPage(*this, kPagesForward[makeupPageIndex - 1]);
    else if (makeupPageIndex >= 4) makeupPageIndex = 3;
}

void MakeUpLayer::ClickedPrev(Node*) {
    if (makeupPageIndex >= 1 && makeupPageIndex <= 3) turnMakeupPage(*this, kPagesBack[makeupPageIndex - 1]);
    else if (makeupPageIndex <= 0) makeupPageIndex = 1;
    makeupPageIndex -= 1;
}

void MakeUpLayer::stageForward() {
    playSoundEffect(kButtonSound);
    stage += 1;
    log("Value=%d", makeupPageIndex);
    if (stage == 1) enterStandStage(*this);
    else if (stage == 2) enterFinalStage(*this);
    else if (stage >= 3) stage = 2;
}

void MakeUpLayer::stageBack() {
    log("Value=%d", makeupPageIndex);
    playSoundEffect(kButtonSound);
    if (stage == 0) Prev_MakeUp();
    else if (stage == 1) returnToMakeupStage(*this);
    else if (stage == 2) returnToStandStage(*this);
    stage -= 1;
}

void MakeUpLayer::Prev_MakeUp() {
    SceneManager::getInstance()->replaceScene(TransitionFlipHorizontal::create(1.0f, Selection::scene()));
    playSoundEffect(kButtonSound);
}

// --- applying items on release

void MakeUpLayer::onTouchEnded(Touch* touch, Event*) {
    const Vec2 p = touch->getLocation();
    if (hit(eraser, p)) {
        eraserActive = false;
        eraser->setPosition(designPoint(90, 320, false));
    }
    using catalogue::Category;
    // Catalogue order as the release walks it (not the enum's order).
    static constexpr Category kReleaseOrder[] = {
        Category::hair,     Category::lens,  Category::shadow, Category::lash, Category::blush,
        Category::lips,     Category::earring, Category::necklace, Category::shoes, Category::dress,
        Category::bag,      Category::gloves,  Category::muffler,
    };
    for (Category c : kReleaseOrder) {
        if (selectedFlag(c) != 1) continue;
        const int first = 4 * thumbPage(c) + 1;
        for (int entry = first; entry < first + 4; ++entry) {
            Sprite* thumb = thumbnail(c, entry);
            if (thumb && hit(thumb, p)) applyItem(c, entry);
        }
    }
}
