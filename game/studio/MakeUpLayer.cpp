#include "MakeUpLayer.h"

#include <cstring>
#include <new>

#include "app/AdmobHelper.h"
#include "app/GameState.h"
#include "core/DrawList.h"
#include "core/Menu.h"
#include "core/Scene.h"
#include "core/TextureCache.h"

using namespace eng;
using catalogue::Board;
using catalogue::Category;

Scene* MakeUpLayer::scene() {
    Scene* scene = Scene::create();
    if (MakeUpLayer* layer = create()) scene->addChild(layer);
    return scene;
}

// The object is zero-filled before it is constructed, so a member that
// neither the constructor nor the build sets starts as zero.
MakeUpLayer* MakeUpLayer::create() {
    void* memory = ::operator new(sizeof(MakeUpLayer), std::nothrow);
    if (!memory) return nullptr;
    std::memset(memory, 0, sizeof(MakeUpLayer));
    auto* layer = new (memory) MakeUpLayer();
    if (!layer->init()) {
        delete layer;
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

MakeUpLayer::MakeUpLayer() {
    eraserStartPos = {0, 0};
    touchStartPos = {0, 0};
}

// The store button of the dress-up bar is attached nowhere, so the layer
// holds it itself.
MakeUpLayer::~MakeUpLayer() {
    if (standStoreButton) standStoreButton->release();
}

// The later boards' pictures rest through the flip. Once it is over, and
// the first frames have made the board's copies while the screen it left
// is given back, they are decoded; then they are put into the renderer a
// little each frame, within its upload budget, long before a board slides
// in (its first frames would otherwise upload a screen's worth at once).
void MakeUpLayer::onEnterTransitionDidFinish() {
    GameLayer::onEnterTransitionDidFinish();
    laterPictures.clear();
    laterPicturesWait = kLaterPicturesWait;
    scheduleUpdate();
}

void MakeUpLayer::update(float) {
    --laterPicturesWait;
    if (laterPicturesWait == kLaterPicturesWait / 2)
        for (const std::string& name : laterBoardPictureNames())
            laterPictures.push_back(TextureCache::instance().addImage(name));
    if (laterPicturesWait <= 0) unscheduleUpdate();
}

void MakeUpLayer::visit(DrawContext& ctx, const Affine& parentWorld) {
    GameLayer::visit(ctx, parentWorld);
    if (!ctx.list || laterPicturesWait > 0) return;
    for (const Texture* t : laterPictures) ctx.list->prepareAhead(t);
}

bool MakeUpLayer::init() {
    if (!initScreen()) return false;
    resetPlayState();
    if (isAdShowing) AdmobHelper::showAd();
    else AdmobHelper::hideAd();
    buildMakeupBoard();
    buildMenuBar(0);
    buildMakeupPages();
    buildStandBoard();
    buildMenuBar(1);
    buildFinalBoard();
    buildMenuBar(2);
    buildThumbnailStrips();
    buildQuitPanel();
    registerInput();
    return true;
}

void MakeUpLayer::resetPlayState() {
    stage = 0;
    makeupPageIndex = 0;
    makeupBarScroll = 0;
    standBarScroll = 0;
    touchEnabled = true;
    eraserActive = false;
    bgIndex = 0;
    makeupMenuClosed = standMenuClosed = finalMenuClosed = true;
    for (Category c : catalogue::categories()) {
        selectedFlag(c) = 1;
        thumbPage(c) = 0;
    }
}

// --- Catalogue glue: one row per category, in catalogue order.

namespace {

using SpriteMember = Sprite* MakeUpLayer::*;

struct CategoryMembers {
    int MakeUpLayer::*selected;
    int MakeUpLayer::*page;
    SpriteMember layers[3];  // make-up, dress-up, final board; null where none
    SpriteMember thumbs[11];  // strip order
};

#define THUMBS10(k)                                                                                       \
    &MakeUpLayer::k##Thumb1, &MakeUpLayer::k##Thumb2, &MakeUpLayer::k##Thumb3, &MakeUpLayer::k##Thumb4, \
        &MakeUpLayer::k##Thumb5, &MakeUpLayer::k##Thumb6, &MakeUpLayer::k##Thumb7, &MakeUpLayer::k##Thumb8, \
        &MakeUpLayer::k##Thumb9, &MakeUpLayer::k##Thumb10

const CategoryMembers kMembers[catalogue::kCategoryCount] = {
    {&MakeUpLayer::hairSelected, &MakeUpLayer::hairThumbPage,
     {&MakeUpLayer::hairLayer, &MakeUpLayer::standHairLayer, &MakeUpLayer::finalHairLayer}, {THUMBS10(hair)}},
    {&MakeUpLayer::lensSelected, &MakeUpLayer::lensThumbPage,
     {&MakeUpLayer::lensLayer, &MakeUpLayer::standLensLayer, &MakeUpLayer::finalLensLayer}, {THUMBS10(lens)}},
    {&MakeUpLayer::shadowSelected, &MakeUpLayer::shadowThumbPage,
     {&MakeUpLayer::shadowLayer, &MakeUpLayer::standShadowLayer, &MakeUpLayer::finalShadowLayer},
     {THUMBS10(shadow)}},
    {&MakeUpLayer::lashSelected, &MakeUpLayer::lashThumbPage,
     {&MakeUpLayer::lashLayer, &MakeUpLayer::standLashLayer, &MakeUpLayer::finalLashLayer},
     {&MakeUpLayer::lashThumb1, &MakeUpLayer::lashThumb2, &MakeUpLayer::lashThumb3, &MakeUpLayer::lashThumb4,
      &MakeUpLayer::lashThumb5, &MakeUpLayer::lashThumb6, &MakeUpLayer::lashThumb7, &MakeUpLayer::lashThumb8}},
    {&MakeUpLayer::blushSelected, &MakeUpLayer::blushThumbPage,
     {&MakeUpLayer::blushLayer, &MakeUpLayer::standBlushLayer, &MakeUpLayer::finalBlushLayer},
     {THUMBS10(blush)}},
    {&MakeUpLayer::lipsSelected, &MakeUpLayer::lipsThumbPage,
     {&MakeUpLayer::lipsLayer, &MakeUpLayer::standLipsLayer, &MakeUpLayer::finalLipsLayer}, {THUMBS10(lips)}},
    {&MakeUpLayer::earringSelected, &MakeUpLayer::earringThumbPage,
     {&MakeUpLayer::earringLayer, &MakeUpLayer::standEarringLayer, &MakeUpLayer::finalEarringLayer},
     {&MakeUpLayer::earringNoneThumb, THUMBS10(earring)}},
    {&MakeUpLayer::necklaceSelected, &MakeUpLayer::necklaceThumbPage,
     {&MakeUpLayer::necklaceLayer, &MakeUpLayer::standNecklaceLayer, &MakeUpLayer::finalNecklaceLayer},
     {&MakeUpLayer::necklaceNoneThumb, THUMBS10(necklace)}},
    {&MakeUpLayer::dressSelected, &MakeUpLayer::dressThumbPage,
     {nullptr, &MakeUpLayer::standDressLayer, &MakeUpLayer::finalDressLayer}, {THUMBS10(dress)}},
    {&MakeUpLayer::glovesSelected, &MakeUpLayer::glovesThumbPage,
     {nullptr, &MakeUpLayer::standGlovesLayer, &MakeUpLayer::finalGlovesLayer},
     {&MakeUpLayer::glovesNoneThumb, THUMBS10(gloves)}},
    {&MakeUpLayer::mufflerSelected, &MakeUpLayer::mufflerThumbPage,
     {nullptr, &MakeUpLayer::standMufflerLayer, &MakeUpLayer::finalMufflerLayer},
     {&MakeUpLayer::mufflerNoneThumb, THUMBS10(muffler)}},
    {&MakeUpLayer::bagSelected, &MakeUpLayer::bagThumbPage,
     {nullptr, &MakeUpLayer::standBagLayer, &MakeUpLayer::finalBagLayer},
     {&MakeUpLayer::bagNoneThumb, THUMBS10(bag)}},
    {&MakeUpLayer::shoesSelected, &MakeUpLayer::shoesThumbPage,
     {nullptr, &MakeUpLayer::standShoesLayer, &MakeUpLayer::finalShoesLayer}, {THUMBS10(shoes)}},
};

#undef THUMBS10

const CategoryMembers& membersOf(Category c) { return kMembers[static_cast<int>(c)]; }

}  // namespace

Sprite* MakeUpLayer::thumbnail(Category c, int entry) const {
    if (entry < 1 || entry > catalogue::strip(c).count) return nullptr;
    return this->*membersOf(c).thumbs[entry - 1];
}

Sprite*& MakeUpLayer::thumbnailSlot(Category c, int entry) { return this->*membersOf(c).thumbs[entry - 1]; }

Sprite* MakeUpLayer::targetLayer(Category c, Board b) const {
    SpriteMember m = membersOf(c).layers[static_cast<int>(b)];
    return m ? this->*m : nullptr;
}

int& MakeUpLayer::selectedFlag(Category c) { return this->*membersOf(c).selected; }
int& MakeUpLayer::thumbPage(Category c) { return this->*membersOf(c).page; }
