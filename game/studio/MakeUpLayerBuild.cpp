// The studio's build: each board, page, menu bar and strip as a table of
// rows, one per node, and a loop that makes, places, scales and attaches
// them in table order (the order of attaching is the drawing order among
// equal z). The build names pictures but decodes none: the texture cache
// reads each picture's size from its header and decodes on its workers.
#include "MakeUpLayer.h"
#include "StudioLayout.h"

#include <algorithm>
#include <unordered_set>

#include "app/GameState.h"
#include "app/Sound.h"
#include "core/Action.h"
#include "core/AudioPlayer.h"
#include "core/Menu.h"
#include "core/TextureCache.h"

using namespace eng;

namespace {

using SpriteMember = Sprite* MakeUpLayer::*;
using ButtonMember = ImageButton* MakeUpLayer::*;
using Handler = void (MakeUpLayer::*)(Node*);

using studio::kMenuPoint;
using studio::kStorePoint;

constexpr int kUnchanged = -1;  // opacity column: leave the engine default

// A sprite of a board. Columns: member (null: attached, not kept), picture,
// design x and y, visible origin added, z, first opacity.
struct SpriteRow {
    SpriteMember member;
    const char* picture;
    float x, y;
    bool origin;
    int z;
    int opacity;
};

// Board one: the make-up board on the studio layer, up to its page arrows.
const SpriteRow kMakeupBoard[] = {
    {nullptr, "background.png", 384, 512, false, 0, kUnchanged},
    {&MakeUpLayer::faceModel, "model_makeup.png", 384, 512, true, 0, kUnchanged},
    {&MakeUpLayer::lensLayer, "eye_hidden.png", 374, 585, false, 0, kUnchanged},
    {&MakeUpLayer::shadowLayer, "shadow_hidden.png", 374, 615, false, 0, kUnchanged},
    {&MakeUpLayer::blushLayer, "blush_hidden.png", 374, 515, true, 0, kUnchanged},
    {&MakeUpLayer::lashLayer, "lash_hidden.png", 374, 592, false, 0, kUnchanged},
    {&MakeUpLayer::lipsLayer, "lips_hidden.png", 374, 415, false, 0, kUnchanged},
    {&MakeUpLayer::necklaceLayer, "necklace_hidden.png", 370, 155, false, 0, kUnchanged},
    {&MakeUpLayer::hairLayer, "hair_hidden.png", 405, 510, false, 0, kUnchanged},
    {&MakeUpLayer::towel, "towel_makeup.png", 384, 700, true, 0, 255},
    {&MakeUpLayer::earringLayer, "earring_hidden.png", 372, 455, false, 0, kUnchanged},
    {&MakeUpLayer::eraser, "clean.png", 90, 240, false, 0, kUnchanged},
    {&MakeUpLayer::bench, "bench.png", 384, 130, false, 0, kUnchanged},
    {&MakeUpLayer::sideBar, "side_bar.png", 700, 570, false, 0, 0},
    {&MakeUpLayer::nextButton, "next.png", 714, 980, false, 1000, 255},
    {&MakeUpLayer::backButton, "back.png", 615, 980, false, 1000, kUnchanged},
};

// ... and after the page arrows' menu, the side-bar arrows.
const SpriteRow kMakeupBarArrows[] = {
    {&MakeUpLayer::upButton, "up_btn.png", 715, 840, false, 1000, 0},
    {&MakeUpLayer::downButton, "down_btn.png", 715, 315, false, 1000, 0},
};

// An image button with one picture for both looks. Columns: member,
// picture, design x and y, handler, first opacity.
struct ButtonRow {
    ButtonMember member;
    const char* picture;
    float x, y;
    Handler handler;
    int opacity;
};

const ButtonRow kPageArrows[] = {
    {&MakeUpLayer::pageNextButton, "next2.png", 720, 140, &MakeUpLayer::ClickedNext, 255},
    {&MakeUpLayer::pageBackButton, "back2.png", 55, 140, &MakeUpLayer::ClickedPrev, 100},
};

// The category pages of the make-up board. Columns: page layer, its menu,
// whether it starts in view, its two buttons.
struct PageRow {
    Layer* MakeUpLayer::*page;
    Menu* MakeUpLayer::*menu;
    bool inView;
    ButtonRow buttons[2];
};

const PageRow kMakeupPages[] = {
    {&MakeUpLayer::makeupPage1, &MakeUpLayer::makeupPage1Menu, true,
     {{&MakeUpLayer::hairButton, "hair.png", 250, 145, &MakeUpLayer::Clickedhairs, kUnchanged},
      {&MakeUpLayer::lensButton, "eye.png", 530, 160, &MakeUpLayer::ClickedLens, kUnchanged}}},
    {&MakeUpLayer::makeupPage2, &MakeUpLayer::makeupPage2Menu, false,
     {{&MakeUpLayer::lashButton, "lash_applier_001.png", 230, 195, &MakeUpLayer::ClickedMascara_1, kUnchanged},
      {&MakeUpLayer::shadowButton, "shadow.png", 530, 185, &MakeUpLayer::ClickedShadow, kUnchanged}}},
    {&MakeUpLayer::makeupPage3, &MakeUpLayer::makeupPage3Menu, false,
     {{&MakeUpLayer::blushButton, "blusher_box_001.png", 230, 185, &MakeUpLayer::ClickedBlusher_1, kUnchanged},
      {&MakeUpLayer::lipsButton, "lip_stick_001.png", 520, 200, &MakeUpLayer::ClickedLips, kUnchanged}}},
    {&MakeUpLayer::makeupPage4, &MakeUpLayer::makeupPage4Menu, false,
     {{&MakeUpLayer::earringButton, "earring.png", 230, 175, &MakeUpLayer::Clickedearring, kUnchanged},
      {&MakeUpLayer::necklaceButton, "necklace.png", 530, 150, &MakeUpLayer::Clickednecklace, kUnchanged}}},
};

// Board two: the dress-up board, children of standBoard.
const SpriteRow kStandBoard[] = {
    {&MakeUpLayer::standBackground, "dressbg.png", 384, 512, false, 10, kUnchanged},
    {&MakeUpLayer::standModel, "model_standing_001.png", 384, 520, false, 10, kUnchanged},
    {&MakeUpLayer::standBlushLayer, "blush_hidden_2.png", 395, 875, false, 10, kUnchanged},
    {&MakeUpLayer::standLensLayer, "eye_hidden_2.png", 395, 894, false, 10, kUnchanged},
    {&MakeUpLayer::standShadowLayer, "shadow_hidden_2.png", 395, 903, false, 10, kUnchanged},
    {&MakeUpLayer::standLashLayer, "lash_hidden_2.png", 395, 895, false, 10, kUnchanged},
    {&MakeUpLayer::standLipsLayer, "lips_hidden_2.png", 395, 847, false, 10, kUnchanged},
    {&MakeUpLayer::standGlovesLayer, "gloves_hidden.png", 378, 653, false, 10, kUnchanged},
    {&MakeUpLayer::standDressLayer, "dress_001.png", 400, 600, true, 10, kUnchanged},
    {&MakeUpLayer::standNecklaceLayer, "necklace_hidden_2.png", 395, 780, false, 10, kUnchanged},
    {&MakeUpLayer::standBagLayer, "bag_hidden_2.png", 357, 539, false, 10, kUnchanged},
    {&MakeUpLayer::standHairLayer, "hair_big_001.png", 402, 875, false, 10, kUnchanged},
    {&MakeUpLayer::standEarringLayer, "earring_hidden_2.png", 395, 860, false, 10, kUnchanged},
    {&MakeUpLayer::standMufflerLayer, "muffler_hidden.png", 398, 695, false, 10, kUnchanged},
    {&MakeUpLayer::standShoesLayer, "shoes_hidden.png", 332, 220, false, 10, kUnchanged},
    {&MakeUpLayer::standSideBar, "side_bar1.png", 700, 490, false, 10, 0},
    {&MakeUpLayer::standUpButton, "up_btn.png", 715, 760, false, 1000, 0},
    {&MakeUpLayer::standDownButton, "down_btn.png", 715, 225, false, 1000, 0},
    {&MakeUpLayer::dressesButton, "button_001.png", 60, 800, false, 10, kUnchanged},
    {&MakeUpLayer::glovesButton, "button_002.png", 60, 680, false, 10, kUnchanged},
    {&MakeUpLayer::standHairButton, "button_003.png", 60, 560, false, 10, kUnchanged},
    {&MakeUpLayer::mufflerButton, "button_004.png", 60, 440, false, 10, kUnchanged},
    {&MakeUpLayer::bagButton, "button_005.png", 60, 320, false, 10, kUnchanged},
    {&MakeUpLayer::shoesButton, "button_006.png", 60, 200, false, 10, kUnchanged},
};

// Board three: the final board, children of finalBoard at z 10; its
// background comes before the background button's menu.
const SpriteRow kFinalBackground = {&MakeUpLayer::finalBackground, "bg001.png", 384, 512, false, 10, kUnchanged};
const ButtonRow kBackgroundButton = {&MakeUpLayer::bgButton, "button.png", 60, 760, &MakeUpLayer::buttonBG, kUnchanged};
const SpriteRow kFinalBoard[] = {
    {&MakeUpLayer::finalModel, "model_standing_001.png", 384, 520, true, 10, kUnchanged},
    {&MakeUpLayer::finalBlushLayer, "blush_hidden_2.png", 395, 875, false, 10, kUnchanged},
    {&MakeUpLayer::finalLensLayer, "eye_hidden_2.png", 395, 894, false, 10, kUnchanged},
    {&MakeUpLayer::finalShadowLayer, "shadow_hidden_2.png", 395, 903, false, 10, kUnchanged},
    {&MakeUpLayer::finalLashLayer, "lash_hidden_2.png", 395, 895, false, 10, kUnchanged},
    {&MakeUpLayer::finalLipsLayer, "lips_hidden_2.png", 395, 847, false, 10, kUnchanged},
    {&MakeUpLayer::finalGlovesLayer, "gloves_hidden.png", 378, 653, false, 10, kUnchanged},
    {&MakeUpLayer::finalDressLayer, "dress_001.png", 400, 600, true, 10, kUnchanged},
    {&MakeUpLayer::finalNecklaceLayer, "necklace_hidden_2.png", 395, 780, false, 10, kUnchanged},
    {&MakeUpLayer::finalBagLayer, "bag_hidden_2.png", 357, 539, false, 10, kUnchanged},
    {&MakeUpLayer::finalHairLayer, "hair_big_001.png", 402, 875, false, 10, kUnchanged},
    {&MakeUpLayer::finalEarringLayer, "earring_hidden_2.png", 395, 860, false, 10, kUnchanged},
    {&MakeUpLayer::finalMufflerLayer, "muffler_hidden.png", 398, 695, false, 10, kUnchanged},
    {&MakeUpLayer::finalShoesLayer, "shoes_hidden.png", 332, 220, false, 10, kUnchanged},
};

// The drop-down menu bars. Columns: the menu, its z, the handler, the
// menu, music and home buttons with their tags, the store button with its
// tag (null: none in the bar) and whether the fold moves it, the folded flag,
// whether the build sets the effects volume.
struct MenuBarRow {
    Menu* MakeUpLayer::*menu;
    int z;
    Handler handler;
    ButtonMember menuButton, musicButton, homeButton;
    int menuTag, musicTag, homeTag;
    ButtonMember storeButton;
    int storeTag;
    bool foldMovesStore;
    bool MakeUpLayer::*closed;
    bool setsEffectsVolume;
};

const MenuBarRow kMenuBars[] = {
    {&MakeUpLayer::makeupMenu, 0, &MakeUpLayer::Menu_Action, &MakeUpLayer::makeupMenuButton,
     &MakeUpLayer::makeupMusicButton, &MakeUpLayer::makeupHomeButton, 1, 2, 3, &MakeUpLayer::makeupStoreButton, 6,
     true, &MakeUpLayer::makeupMenuClosed, false},
    {&MakeUpLayer::standMenu, 10, &MakeUpLayer::Menu_Action2, &MakeUpLayer::standMenuButton, &MakeUpLayer::standMusicButton,
     &MakeUpLayer::standHomeButton, 11, 12, 13, nullptr, 0, false, &MakeUpLayer::standMenuClosed, false},
    {&MakeUpLayer::finalMenu, 10, &MakeUpLayer::Menu_Action3, &MakeUpLayer::finalMenuButton, &MakeUpLayer::finalMusicButton,
     &MakeUpLayer::finalHomeButton, 21, 22, 23, &MakeUpLayer::finalStoreButton, 26, false,
     &MakeUpLayer::finalMenuClosed, true},
};

// The dress-up bar's store button: made with its tag but attached nowhere,
// so the dress-up board offers no store link.
constexpr Vec2 kStandStorePoint{700, 860};
constexpr int kStandStoreTag = 16;

// The order in which the strips are built (not the catalogue's order).
const catalogue::Category kStripOrder[] = {
    catalogue::Category::hair,    catalogue::Category::lens,     catalogue::Category::shadow,
    catalogue::Category::lash,    catalogue::Category::blush,    catalogue::Category::lips,
    catalogue::Category::earring, catalogue::Category::necklace, catalogue::Category::shoes,
    catalogue::Category::dress,   catalogue::Category::bag,      catalogue::Category::gloves,
    catalogue::Category::muffler,
};

}  // namespace

// Helpers of the build, kept out of the class's interface.
struct MakeUpLayerBuilder {
    MakeUpLayer& s;

    // Resting: named without pixels until the studio's flip is over (see
    // MakeUpLayer::laterBoardPictureNames).
    Sprite* addRow(Node* parent, const SpriteRow& r, bool resting = false) {
        TextureCache& cache = TextureCache::instance();
        Texture* picture = resting ? cache.addResting(r.picture) : cache.addImage(r.picture);
        Sprite* sprite = s.addScaledSprite(parent, picture, s.designPoint(r.x, r.y, r.origin), r.z);
        if (r.opacity != kUnchanged) sprite->setOpacity(static_cast<uint8_t>(r.opacity));
        if (r.member) s.*r.member = sprite;
        return sprite;
    }
    template <size_t N>
    void addRows(Node* parent, const SpriteRow (&rows)[N], bool resting = false) {
        for (const SpriteRow& r : rows) addRow(parent, r, resting);
    }

    ImageButton::Callback bind(Handler h) {
        if (!h) return {};
        MakeUpLayer* self = &s;
        return [self, h](Node* sender) { (self->*h)(sender); };
    }
    ImageButton* makeButton(const char* picture, Vec2 designPos, Handler h) {
        ImageButton* b = ImageButton::create(picture, picture, bind(h));
        b->setPosition(s.designPoint(designPos.x, designPos.y, false));
        b->setScaleX(s.scaleX);
        b->setScaleY(s.scaleY);
        return b;
    }
    ImageButton* makeButton(const ButtonRow& r) {
        ImageButton* b = makeButton(r.picture, {r.x, r.y}, r.handler);
        if (r.opacity != kUnchanged) b->setOpacity(static_cast<uint8_t>(r.opacity));
        s.*r.member = b;
        return b;
    }
};

void MakeUpLayer::buildMakeupBoard() {
    MakeUpLayerBuilder b{*this};
    b.addRows(this, kMakeupBoard);
    std::vector<ImageButton*> arrows;
    for (const ButtonRow& r : kPageArrows) {
        ImageButton* arrow = b.makeButton(r);
        arrow->setEnabled(true);
        arrows.push_back(arrow);
    }
    pageNavMenu = Menu::create(arrows);
    pageNavMenu->setPosition(0, 0);
    addChild(pageNavMenu, 1000);
    b.addRows(this, kMakeupBarArrows);
}

void MakeUpLayer::buildMakeupPages() {
    MakeUpLayerBuilder b{*this};
    for (const PageRow& row : kMakeupPages) {
        Layer* page = Layer::create();
        page->setPosition(row.inView ? 0 : studio::waitingRightX(*this, studio::Waiting::built), 0);
        addChild(page, 0);
        this->*row.page = page;
        ImageButton* first = b.makeButton(row.buttons[0]);
        ImageButton* second = b.makeButton(row.buttons[1]);
        Menu* menu = Menu::createWithItems(first, second);
        menu->setPosition(0, 0);
        page->addChild(menu, 10);
        this->*row.menu = menu;
        if (row.page == &MakeUpLayer::makeupPage1) {
            pageNextButton->setOpacity(255);
            pageBackButton->setOpacity(100);
        }
    }
}

void MakeUpLayer::buildStandBoard() {
    standBoard = Layer::create();
    standBoard->setPosition(studio::waitingRightX(*this, studio::Waiting::built), 0);
    addChild(standBoard, 0);
    MakeUpLayerBuilder{*this}.addRows(standBoard, kStandBoard, /*resting=*/true);
}

void MakeUpLayer::buildFinalBoard() {
    MakeUpLayerBuilder b{*this};
    finalBoard = Layer::create();
    finalBoard->setPosition(studio::waitingRightX(*this, studio::Waiting::built), 0);
    addChild(finalBoard, 0);
    b.addRow(finalBoard, kFinalBackground, /*resting=*/true);
    bgMenu = Menu::createWithItems(b.makeButton(kBackgroundButton));
    bgMenu->setPosition(0, 0);
    finalBoard->addChild(bgMenu, 10);
    b.addRows(finalBoard, kFinalBoard, /*resting=*/true);
}

// Board 0 make-up, 1 dress-up, 2 final.
void MakeUpLayer::buildMenuBar(int board) {
    const MenuBarRow& row = kMenuBars[board];
    MakeUpLayerBuilder b{*this};
    AudioPlayer* audio = AudioPlayer::getInstance();

    ImageButton* menuButton = b.makeButton("menu.png", kMenuPoint, row.handler);
    menuButton->setTag(row.menuTag);
    this->*row.menuButton = menuButton;

    ImageButton* music = b.makeButton(MUSIC == 1 ? "music_on.png" : "music_off.png", kMenuPoint, row.handler);
    music->setTag(row.musicTag);
    resumeMusicAsSet();
    if (row.setsEffectsVolume) audio->setEffectsVolume(1.0f);
    this->*row.musicButton = music;

    ImageButton* home = b.makeButton("home.png", kMenuPoint, row.handler);
    home->setTag(row.homeTag);
    this->*row.homeButton = home;

    ImageButton* store = nullptr;
    if (row.storeButton) {
        store = b.makeButton("store_popup.png", kStorePoint, row.handler);
        store->setTag(row.storeTag);
        store->setEnabled(true);
        this->*row.storeButton = store;
    } else {
        standStoreButton = b.makeButton("store_popup.png", kStandStorePoint, row.handler);
        standStoreButton->setTag(kStandStoreTag);
        standStoreButton->retain();
    }

    std::vector<ImageButton*> items{music, home};
    if (store) items.push_back(store);
    items.push_back(menuButton);
    Menu* menu = Menu::create(items);
    menu->setPosition(0, 0);
    Node* parent = board == 0 ? static_cast<Node*>(this) : board == 1 ? standBoard : finalBoard;
    parent->addChild(menu, row.z);
    this->*row.menu = menu;

    studio::foldMenuBar(*this, {music, home, row.foldMovesStore ? store : nullptr, &(this->*row.closed)}, false);
}

void MakeUpLayer::buildThumbnailStrips() {
    for (catalogue::Category c : kStripOrder) {
        const catalogue::Strip& strip = catalogue::strip(c);
        for (int entry = 1; entry <= strip.count; ++entry) {
            Sprite* thumb = addScaledSprite(this, TextureCache::instance().addResting(strip.thumbnailPicture(entry)),
                                            studio::kParkingPoint, 0);
            thumbnailSlot(c, entry) = thumb;
        }
    }
}

std::vector<std::string> MakeUpLayer::thumbnailNames() {
    std::vector<std::string> names;
    for (catalogue::Category c : kStripOrder) {
        const catalogue::Strip& strip = catalogue::strip(c);
        for (int entry = 1; entry <= strip.count; ++entry) names.push_back(strip.thumbnailPicture(entry));
    }
    return names;
}

namespace {

// What the make-up board and the menu show, from the studio's first frame.
std::vector<std::string> firstBoardPictureNames() {
    std::vector<std::string> names;
    auto addRows = [&names](const auto& rows) {
        for (const auto& r : rows) names.emplace_back(r.picture);
    };
    addRows(kMakeupBoard);
    addRows(kPageArrows);
    addRows(kMakeupBarArrows);
    for (const PageRow& page : kMakeupPages) addRows(page.buttons);
    for (const char* p : {"menu.png", MUSIC == 1 ? "music_on.png" : "music_off.png", "home.png", "store_popup.png",
                          "box2.png", "not_now_button.png", "exit_button.png"})
        names.emplace_back(p);
    return names;
}

}  // namespace

std::vector<std::string> MakeUpLayer::laterBoardPictureNames() {
    const std::vector<std::string> first = firstBoardPictureNames();
    std::vector<std::string> names;
    auto add = [&](const SpriteRow& r) {
        if (std::find(first.begin(), first.end(), r.picture) == first.end()) names.emplace_back(r.picture);
    };
    for (const SpriteRow& r : kStandBoard) add(r);
    add(kFinalBackground);
    for (const SpriteRow& r : kFinalBoard) add(r);
    std::sort(names.begin(), names.end());
    names.erase(std::unique(names.begin(), names.end()), names.end());
    return names;
}

// Every picture the build names, less the resting ones, is the make-up
// board's and the menu's with the background button: the later boards'
// others rest. Worked out from them, not by filtering the whole list (the
// Play tap's frame in the browser).
MakeUpLayer::PicturesAhead MakeUpLayer::picturesAhead() {
    PicturesAhead ahead;
    ahead.resting = thumbnailNames();
    for (std::string& name : laterBoardPictureNames()) ahead.resting.push_back(std::move(name));
    const std::unordered_set<std::string> resting(ahead.resting.begin(), ahead.resting.end());
    std::vector<std::string> first = firstBoardPictureNames();
    first.emplace_back(kBackgroundButton.picture);
    std::sort(first.begin(), first.end());
    first.erase(std::unique(first.begin(), first.end()), first.end());
    for (std::string& name : first)
        if (!resting.contains(name)) ahead.boards.push_back(std::move(name));
    return ahead;
}

std::vector<std::string> MakeUpLayer::pictureNames() {
    std::vector<std::string> names = firstBoardPictureNames();
    for (const SpriteRow& r : kStandBoard) names.emplace_back(r.picture);
    names.emplace_back(kFinalBackground.picture);
    names.emplace_back(kBackgroundButton.picture);
    for (const SpriteRow& r : kFinalBoard) names.emplace_back(r.picture);
    for (const std::string& thumb : thumbnailNames()) names.push_back(thumb);
    std::sort(names.begin(), names.end());
    names.erase(std::unique(names.begin(), names.end()), names.end());
    return names;
}
