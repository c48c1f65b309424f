// The studio: one layer that owns, for the life of its scene, every node of
// its three boards (the face close-up for make-up, the standing model for
// dressing, the finished look), their drop-down menu bars, the thirteen
// thumbnail strips and the quit panel. Everything is made once, up front,
// by init(); the handlers only move, fade, enable and re-texture those
// nodes. Boards not in view wait one visible width to the right; thumbnails
// not in use are parked at (10000, 10000).
//
// Node members are non-owning handles: the scene graph owns the nodes. The
// factory zero-fills the object before constructing it, so members that
// neither the constructor nor the build sets start zero, null or false.
//
// Which file defines what:
//   MakeUpLayer.cpp, MakeUpLayerBuild*.cpp - factory, scene, the build and
//                                            its layout tables
//   MakeUpLayerPlay*.cpp  - press handling and hit tests, page and stage
//                           flow, dragging and the eraser, side-bar paging,
//                           category choice and applying items
//   MakeUpLayerMenus.cpp  - drop-down menus and confirmations, background
//                           choice, quit panel
#pragma once

#include "screens/GameLayer.h"
#include "studio/catalogue/Catalogue.h"

#include <string>
#include <vector>

namespace eng {
class ImageButton;
class Menu;
class ParticleSystem;
class Scene;
}  // namespace eng

class MakeUpLayer : public GameLayer {
public:
    // A new scene holding a new studio; the scene is empty if the studio
    // cannot be built.
    static eng::Scene* scene();
    // Two-phase factory: null when the layer base fails to initialise.
    static MakeUpLayer* create();
    // Every picture the build names, for the texture cache to decode ahead
    // of the flip into the studio.
    static std::vector<std::string> pictureNames();
    // Of them, the strips' thumbnails: parked until their strip opens, they
    // are named to rest, decoded when first drawn.
    static std::vector<std::string> thumbnailNames();
    // The dress-up and final boards' pictures that the make-up board does
    // not show. They rest (named, with no pixels) from the selection screen
    // until the flip into the studio is over (see update): 38 MiB of the
    // double pack not held at the flip, where both screens are alive.
    static std::vector<std::string> laterBoardPictureNames();
    // What the selection screen names ahead of the studio: the pictures of
    // the studio's first frame to decode (every picture the build names but
    // the resting ones, sorted), and the resting ones (the thumbnails, then
    // the later boards' pictures).
    struct PicturesAhead {
        std::vector<std::string> boards;
        std::vector<std::string> resting;
    };
    static PicturesAhead picturesAhead();
    ~MakeUpLayer() override;
    bool init() override;
    void onEnterTransitionDidFinish() override;
    void update(float dt) override;
    void visit(eng::DrawContext& ctx, const eng::Affine& parentWorld) override;
    const char* className() const override { return "MakeUpLayer"; }

    // --- Screen metrics: visibleSize, visibleOrigin, scaleX, scaleY and
    // touchEnabled are GameLayer's.

    // --- Stage and navigation state (built values in comments).
    int stage = 0;                 // 0 make-up, 1 dress-up, 2 final
    int makeupPageIndex = 0;       // category page in view 0..3; -1 past the make-up board
    int makeupBarScroll = 0;       // make-up side bar pages down since a choice: 0..2
    int standBarScroll = 0;        // the same for the dress-up side bar
    bool eraserActive = false;     // the eraser is armed
    eng::Vec2 eraserStartPos;      // (0, 0): the eraser's position when a drag began
    eng::Vec2 touchStartPos;       // (0, 0): the touch location when a drag began
    int bgIndex = 0;               // presses of the final board's background button
    bool makeupMenuClosed = true;  // the make-up menu bar is folded
    bool standMenuClosed = true;
    bool finalMenuClosed = true;
    eng::Node* menuSender = nullptr;              // button of the last drop-down press
    eng::ParticleSystem* sunEffect = nullptr;     // made when the final board is reached
    eng::ParticleSystem* finishParticles = nullptr;  // newest burst of a dress choice

    // --- Per category: selected flag (1 or 0, all 1 when built) and the
    // page of its strip (0 when built).
    int hairSelected = 1, hairThumbPage = 0;
    int lensSelected = 1, lensThumbPage = 0;
    int shadowSelected = 1, shadowThumbPage = 0;
    int lashSelected = 1, lashThumbPage = 0;
    int blushSelected = 1, blushThumbPage = 0;
    int lipsSelected = 1, lipsThumbPage = 0;
    int earringSelected = 1, earringThumbPage = 0;
    int necklaceSelected = 1, necklaceThumbPage = 0;
    int dressSelected = 1, dressThumbPage = 0;
    int shoesSelected = 1, shoesThumbPage = 0;
    int bagSelected = 1, bagThumbPage = 0;
    int glovesSelected = 1, glovesThumbPage = 0;
    int mufflerSelected = 1, mufflerThumbPage = 0;

    // --- Make-up board.
    eng::Sprite* faceModel = nullptr;
    eng::Sprite* hairLayer = nullptr;
    eng::Sprite* lensLayer = nullptr;
    eng::Sprite* shadowLayer = nullptr;
    eng::Sprite* lashLayer = nullptr;
    eng::Sprite* blushLayer = nullptr;
    eng::Sprite* lipsLayer = nullptr;
    eng::Sprite* earringLayer = nullptr;
    eng::Sprite* necklaceLayer = nullptr;
    eng::Sprite* towel = nullptr;
    eng::Sprite* eraser = nullptr;
    eng::Sprite* bench = nullptr;
    eng::Sprite* sideBar = nullptr;
    eng::Sprite* upButton = nullptr;
    eng::Sprite* downButton = nullptr;
    eng::Sprite* nextButton = nullptr;  // stage forward
    eng::Sprite* backButton = nullptr;  // stage back

    // --- Make-up category pages.
    eng::Layer* makeupPage1 = nullptr;
    eng::Layer* makeupPage2 = nullptr;
    eng::Layer* makeupPage3 = nullptr;
    eng::Layer* makeupPage4 = nullptr;
    eng::Menu* makeupPage1Menu = nullptr;
    eng::Menu* makeupPage2Menu = nullptr;
    eng::Menu* makeupPage3Menu = nullptr;
    eng::Menu* makeupPage4Menu = nullptr;
    eng::ImageButton* hairButton = nullptr;
    eng::ImageButton* lensButton = nullptr;
    eng::ImageButton* lashButton = nullptr;
    eng::ImageButton* shadowButton = nullptr;
    eng::ImageButton* blushButton = nullptr;
    eng::ImageButton* lipsButton = nullptr;
    eng::ImageButton* earringButton = nullptr;
    eng::ImageButton* necklaceButton = nullptr;
    eng::ImageButton* pageNextButton = nullptr;
    eng::ImageButton* pageBackButton = nullptr;
    eng::Menu* pageNavMenu = nullptr;

    // --- Dress-up board.
    eng::Layer* standBoard = nullptr;
    eng::Sprite* standBackground = nullptr;
    eng::Sprite* standModel = nullptr;
    eng::Sprite* standHairLayer = nullptr;
    eng::Sprite* standLensLayer = nullptr;
    eng::Sprite* standShadowLayer = nullptr;
    eng::Sprite* standLashLayer = nullptr;
    eng::Sprite* standBlushLayer = nullptr;
    eng::Sprite* standLipsLayer = nullptr;
    eng::Sprite* standEarringLayer = nullptr;
    eng::Sprite* standNecklaceLayer = nullptr;
    eng::Sprite* standDressLayer = nullptr;
    eng::Sprite* standShoesLayer = nullptr;
    eng::Sprite* standBagLayer = nullptr;
    eng::Sprite* standGlovesLayer = nullptr;
    eng::Sprite* standMufflerLayer = nullptr;
    eng::Sprite* standSideBar = nullptr;
    eng::Sprite* standUpButton = nullptr;
    eng::Sprite* standDownButton = nullptr;
    eng::Sprite* dressesButton = nullptr;
    eng::Sprite* glovesButton = nullptr;
    eng::Sprite* standHairButton = nullptr;
    eng::Sprite* mufflerButton = nullptr;
    eng::Sprite* bagButton = nullptr;
    eng::Sprite* shoesButton = nullptr;

    // --- Final board.
    eng::Layer* finalBoard = nullptr;
    eng::Sprite* finalBackground = nullptr;
    eng::Sprite* finalModel = nullptr;
    eng::Sprite* finalHairLayer = nullptr;
    eng::Sprite* finalLensLayer = nullptr;
    eng::Sprite* finalShadowLayer = nullptr;
    eng::Sprite* finalLashLayer = nullptr;
    eng::Sprite* finalBlushLayer = nullptr;
    eng::Sprite* finalLipsLayer = nullptr;
    eng::Sprite* finalEarringLayer = nullptr;
    eng::Sprite* finalNecklaceLayer = nullptr;
    eng::Sprite* finalDressLayer = nullptr;
    eng::Sprite* finalShoesLayer = nullptr;
    eng::Sprite* finalBagLayer = nullptr;
    eng::Sprite* finalGlovesLayer = nullptr;
    eng::Sprite* finalMufflerLayer = nullptr;
    eng::ImageButton* bgButton = nullptr;
    eng::Menu* bgMenu = nullptr;

    // --- Drop-down menu bars (tags: make-up 1, 2, 3, 6; dress-up 11, 12,
    // 13, 16; final 21, 22, 23, 26). standStoreButton is made but attached
    // nowhere.
    eng::Menu* makeupMenu = nullptr;
    eng::ImageButton* makeupMenuButton = nullptr;
    eng::ImageButton* makeupMusicButton = nullptr;
    eng::ImageButton* makeupHomeButton = nullptr;
    eng::ImageButton* makeupStoreButton = nullptr;
    eng::Menu* standMenu = nullptr;
    eng::ImageButton* standMenuButton = nullptr;
    eng::ImageButton* standMusicButton = nullptr;
    eng::ImageButton* standHomeButton = nullptr;
    eng::ImageButton* standStoreButton = nullptr;
    eng::Menu* finalMenu = nullptr;
    eng::ImageButton* finalMenuButton = nullptr;
    eng::ImageButton* finalMusicButton = nullptr;
    eng::ImageButton* finalHomeButton = nullptr;
    eng::ImageButton* finalStoreButton = nullptr;

    // --- Confirmation panels: null until a home press makes them; each
    // member points at the nodes of the latest press.
    eng::Sprite* makeupConfirmPanel = nullptr;
    eng::ImageButton* makeupYesButton = nullptr;
    eng::ImageButton* makeupNoButton = nullptr;
    eng::Menu* makeupConfirmMenu = nullptr;
    eng::Sprite* standConfirmPanel = nullptr;
    eng::ImageButton* standYesButton = nullptr;
    eng::ImageButton* standNoButton = nullptr;
    eng::Menu* standConfirmMenu = nullptr;
    eng::Sprite* finalConfirmPanel = nullptr;
    eng::ImageButton* finalYesButton = nullptr;
    eng::ImageButton* finalNoButton = nullptr;
    eng::Menu* finalConfirmMenu = nullptr;

    // --- Quit panel: quitShade, quitPanel, quitExitButton and
    // quitNotNowButton are GameLayer's.

    // --- Thumbnail strips, parked at (10000, 10000) when built.
    eng::Sprite *hairThumb1 = nullptr, *hairThumb2 = nullptr, *hairThumb3 = nullptr, *hairThumb4 = nullptr,
                *hairThumb5 = nullptr, *hairThumb6 = nullptr, *hairThumb7 = nullptr, *hairThumb8 = nullptr,
                *hairThumb9 = nullptr, *hairThumb10 = nullptr;
    eng::Sprite *lensThumb1 = nullptr, *lensThumb2 = nullptr, *lensThumb3 = nullptr, *lensThumb4 = nullptr,
                *lensThumb5 = nullptr, *lensThumb6 = nullptr, *lensThumb7 = nullptr, *lensThumb8 = nullptr,
                *lensThumb9 = nullptr, *lensThumb10 = nullptr;
    eng::Sprite *shadowThumb1 = nullptr, *shadowThumb2 = nullptr, *shadowThumb3 = nullptr, *shadowThumb4 = nullptr,
                *shadowThumb5 = nullptr, *shadowThumb6 = nullptr, *shadowThumb7 = nullptr, *shadowThumb8 = nullptr,
                *shadowThumb9 = nullptr, *shadowThumb10 = nullptr;
    eng::Sprite *lashThumb1 = nullptr, *lashThumb2 = nullptr, *lashThumb3 = nullptr, *lashThumb4 = nullptr,
                *lashThumb5 = nullptr, *lashThumb6 = nullptr, *lashThumb7 = nullptr, *lashThumb8 = nullptr;
    eng::Sprite *blushThumb1 = nullptr, *blushThumb2 = nullptr, *blushThumb3 = nullptr, *blushThumb4 = nullptr,
                *blushThumb5 = nullptr, *blushThumb6 = nullptr, *blushThumb7 = nullptr, *blushThumb8 = nullptr,
                *blushThumb9 = nullptr, *blushThumb10 = nullptr;
    eng::Sprite *lipsThumb1 = nullptr, *lipsThumb2 = nullptr, *lipsThumb3 = nullptr, *lipsThumb4 = nullptr,
                *lipsThumb5 = nullptr, *lipsThumb6 = nullptr, *lipsThumb7 = nullptr, *lipsThumb8 = nullptr,
                *lipsThumb9 = nullptr, *lipsThumb10 = nullptr;
    eng::Sprite* earringNoneThumb = nullptr;
    eng::Sprite *earringThumb1 = nullptr, *earringThumb2 = nullptr, *earringThumb3 = nullptr,
                *earringThumb4 = nullptr, *earringThumb5 = nullptr, *earringThumb6 = nullptr,
                *earringThumb7 = nullptr, *earringThumb8 = nullptr, *earringThumb9 = nullptr,
                *earringThumb10 = nullptr;
    eng::Sprite* necklaceNoneThumb = nullptr;
    eng::Sprite *necklaceThumb1 = nullptr, *necklaceThumb2 = nullptr, *necklaceThumb3 = nullptr,
                *necklaceThumb4 = nullptr, *necklaceThumb5 = nullptr, *necklaceThumb6 = nullptr,
                *necklaceThumb7 = nullptr, *necklaceThumb8 = nullptr, *necklaceThumb9 = nullptr,
                *necklaceThumb10 = nullptr;
    eng::Sprite *shoesThumb1 = nullptr, *shoesThumb2 = nullptr, *shoesThumb3 = nullptr, *shoesThumb4 = nullptr,
                *shoesThumb5 = nullptr, *shoesThumb6 = nullptr, *shoesThumb7 = nullptr, *shoesThumb8 = nullptr,
                *shoesThumb9 = nullptr, *shoesThumb10 = nullptr;
    eng::Sprite *dressThumb1 = nullptr, *dressThumb2 = nullptr, *dressThumb3 = nullptr, *dressThumb4 = nullptr,
                *dressThumb5 = nullptr, *dressThumb6 = nullptr, *dressThumb7 = nullptr, *dressThumb8 = nullptr,
                *dressThumb9 = nullptr, *dressThumb10 = nullptr;
    eng::Sprite* bagNoneThumb = nullptr;
    eng::Sprite *bagThumb1 = nullptr, *bagThumb2 = nullptr, *bagThumb3 = nullptr, *bagThumb4 = nullptr,
                *bagThumb5 = nullptr, *bagThumb6 = nullptr, *bagThumb7 = nullptr, *bagThumb8 = nullptr,
                *bagThumb9 = nullptr, *bagThumb10 = nullptr;
    eng::Sprite* glovesNoneThumb = nullptr;
    eng::Sprite *glovesThumb1 = nullptr, *glovesThumb2 = nullptr, *glovesThumb3 = nullptr, *glovesThumb4 = nullptr,
                *glovesThumb5 = nullptr, *glovesThumb6 = nullptr, *glovesThumb7 = nullptr, *glovesThumb8 = nullptr,
                *glovesThumb9 = nullptr, *glovesThumb10 = nullptr;
    eng::Sprite* mufflerNoneThumb = nullptr;
    eng::Sprite *mufflerThumb1 = nullptr, *mufflerThumb2 = nullptr, *mufflerThumb3 = nullptr,
                *mufflerThumb4 = nullptr, *mufflerThumb5 = nullptr, *mufflerThumb6 = nullptr,
                *mufflerThumb7 = nullptr, *mufflerThumb8 = nullptr, *mufflerThumb9 = nullptr,
                *mufflerThumb10 = nullptr;

    // --- Catalogue glue (MakeUpLayer.cpp): the studio's nodes for the
    // catalogue's categories and entries.
    // Thumbnail of entry 1..count of the category's strip; null outside.
    eng::Sprite* thumbnail(catalogue::Category c, int entry) const;
    // The category's overlay layer on a board; null where it has none.
    eng::Sprite* targetLayer(catalogue::Category c, catalogue::Board b) const;
    // The selected flag and the strip page of a category.
    int& selectedFlag(catalogue::Category c);
    int& thumbPage(catalogue::Category c);

    // press handling and hit tests (MakeUpLayerPlay.cpp)
    bool onTouchBegan(eng::Touch* touch, eng::Event* event) override;
    void onTouchMoved(eng::Touch* touch, eng::Event* event) override;
    void onTouchEnded(eng::Touch* touch, eng::Event* event) override;
    void onTouchCancelled(eng::Touch* touch, eng::Event* event) override;  // never registered

    // page and stage flow (MakeUpLayerPlay.cpp)
    void ClickedNext(eng::Node* sender);  // page arrows of the make-up board
    void ClickedPrev(eng::Node* sender);
    void Prev_MakeUp();
    void stageForward();  // the stage arrows, run inside the press handler
    void stageBack();

    // dragging and the eraser (MakeUpLayerPlay.cpp)
    void ClickedEraser(eng::Node* sender);

    // side-bar paging (MakeUpLayerPlay.cpp): run inside the press handler
    void makeupBarDown();
    void makeupBarUp();
    void standBarDown();
    void standBarUp();

    // category choice and applying items (MakeUpLayerPlay.cpp)
    void Clickedhairs(eng::Node* sender);
    void ClickedLens(eng::Node* sender);
    void ClickedShadow(eng::Node* sender);
    void ClickedMascara_1(eng::Node* sender);
    void ClickedBlusher_1(eng::Node* sender);
    void ClickedLips(eng::Node* sender);
    void Clickedearring(eng::Node* sender);
    void Clickednecklace(eng::Node* sender);
    // The dress-up board's six category buttons, run inside the press handler.
    void chooseStandCategory(catalogue::Category c);
    // Takes a category's strip out of view; each remove_* does it for its own.
    void parkStrip(catalogue::Category c);
    void remove_hairs();
    void remove_Lens();
    void remove_EyeShadow();
    void remove_Mascara_1();
    void remove_blusher_1();
    void remove_lips();
    void remove_earring();
    void remove_necklace();
    void remove_shoes();
    void remove_dress();
    void remove_bag();
    void remove_gloves();
    void remove_muffler();
    // Applies entry 1..count of a category's strip on every board showing it.
    void applyItem(catalogue::Category c, int entry);

    // drop-down menus and confirmations (MakeUpLayerMenus.cpp)
    void Menu_Action(eng::Node* sender);   // make-up bar
    void Menu_Action2(eng::Node* sender);  // dress-up bar
    void Menu_Action3(eng::Node* sender);  // final bar
    void ClickedSound(eng::Node* sender);  // music buttons, deferred from the press handler
    void ClickedSound2(eng::Node* sender);
    void ClickedSound3(eng::Node* sender);
    void ClickedReset(eng::Node* sender);
    // The home entry's panel on board 0 (make-up), 1 (dress-up) or 2 (final).
    void openConfirmation(int board);
    void ClickedYes(eng::Node* sender);
    void ClickedNo(eng::Node* sender);
    void ClickedYes2(eng::Node* sender);
    void ClickedNo2(eng::Node* sender);
    void ClickedYes3(eng::Node* sender);
    void ClickedNo3(eng::Node* sender);

    // background choice (MakeUpLayerMenus.cpp)
    void buttonBG(eng::Node* sender);

    // quit panel (MakeUpLayerMenus.cpp)
    void onKeyReleased(const std::string& key, eng::Event* event) override;
    void ClickedExit(eng::Node* sender);
    void ClickedNotNow(eng::Node* sender);

protected:
    MakeUpLayer();

private:
    // The build, in its order (MakeUpLayer.cpp and MakeUpLayerBuild*.cpp).
    void resetPlayState();
    void buildMakeupBoard();
    void buildMenuBar(int board);
    void buildMakeupPages();
    void buildStandBoard();
    void buildFinalBoard();
    void buildThumbnailStrips();
    eng::Sprite*& thumbnailSlot(catalogue::Category c, int entry);

    // The later boards' pictures, named again halfway through the wait
    // after the flip and offered to the renderer ahead of their boards each
    // frame after it. Held by those boards' sprites.
    std::vector<const eng::Texture*> laterPictures;
    static constexpr int kLaterPicturesWait = 30;  // frames
    int laterPicturesWait = 0;
};
