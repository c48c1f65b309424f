// The studio's ways out and its switches: the drop-down menu bar of each
// board (fold and unfold, the music entry, home, store), the music buttons
// that the press handler starts when their menu lets a press through, the
// home confirmations, the final board's background button and the quit
// panel. Handlers only move, enable, re-texture and shrink nodes; the one
// thing they make is a confirmation pair per home press.
//
// Three rules mend faults a player would otherwise hit:
//  - the menu's music entry starts the track looping, so turning music on
//    there does not fall silent after one play;
//  - a No shrinks the panel and menu of its own pair, so every stacked
//    confirmation can be put away (the latest pair when the sender is not
//    a confirmation button);
//  - the music buttons' on branch sets the effects volume back to 0.5, so
//    music turned off through a menu (effects volume 0) and on again
//    through a music button is not left with every effect silent.
//
// Two entries answer their tags but no button offers them: the make-up
// bar's reset (tag 7) would ask "Back home?" with the home panel while it
// restarts the studio, and home or the first stage's back arrow already
// start afresh; the dress-up bar's store link (tag 16) would stand just
// above that board's side-bar arrow, where a missed press leaves the game.
#include "MakeUpLayer.h"
#include "StudioLayout.h"

#include "app/AdmobHelper.h"
#include "app/GameState.h"
#include "app/Sound.h"
#include "core/Action.h"
#include "core/AudioPlayer.h"
#include "core/Log.h"
#include "core/Menu.h"
#include "core/SceneManager.h"
#include "core/Sprite.h"
#include "core/Transition.h"
#include "screens/HelloWorld.h"

using namespace eng;

namespace {

using Handler = void (MakeUpLayer::*)(Node*);
using ButtonMember = ImageButton* MakeUpLayer::*;

constexpr int kMakeup = 0, kStand = 1, kFinal = 2;

// One row a board. Columns: the bar's menu, music, home and store buttons
// with their tags (store null: the fold leaves it alone), the store entry's
// tag, the folded flag; the confirmation's panel, yes, no and menu members
// and its two handlers; the music button's deferred handler.
struct BoardRow {
    int menuTag, musicTag, homeTag, storeTag;
    ButtonMember musicButton, homeButton, foldedStoreButton;
    bool MakeUpLayer::*closed;
    Sprite* MakeUpLayer::*confirmPanel;
    ButtonMember yesButton, noButton;
    Menu* MakeUpLayer::*confirmMenu;
    Handler yes, no;
};

const BoardRow kBoards[] = {
    {1, 2, 3, 6, &MakeUpLayer::makeupMusicButton, &MakeUpLayer::makeupHomeButton, &MakeUpLayer::makeupStoreButton,
     &MakeUpLayer::makeupMenuClosed, &MakeUpLayer::makeupConfirmPanel, &MakeUpLayer::makeupYesButton,
     &MakeUpLayer::makeupNoButton, &MakeUpLayer::makeupConfirmMenu, &MakeUpLayer::ClickedYes,
     &MakeUpLayer::ClickedNo},
    {11, 12, 13, 16, &MakeUpLayer::standMusicButton, &MakeUpLayer::standHomeButton, nullptr,
     &MakeUpLayer::standMenuClosed, &MakeUpLayer::standConfirmPanel, &MakeUpLayer::standYesButton,
     &MakeUpLayer::standNoButton, &MakeUpLayer::standConfirmMenu, &MakeUpLayer::ClickedYes2,
     &MakeUpLayer::ClickedNo2},
    {21, 22, 23, 26, &MakeUpLayer::finalMusicButton, &MakeUpLayer::finalHomeButton, nullptr,
     &MakeUpLayer::finalMenuClosed, &MakeUpLayer::finalConfirmPanel, &MakeUpLayer::finalYesButton,
     &MakeUpLayer::finalNoButton, &MakeUpLayer::finalConfirmMenu, &MakeUpLayer::ClickedYes3,
     &MakeUpLayer::ClickedNo3},
};

// The make-up bar's reset entry: no button carries this tag.
constexpr int kResetTag = 7;

// The confirmation's nodes, design points in the parent's space, no origin.
constexpr Vec2 kConfirmPanelPoint{384, 500};
constexpr Vec2 kYesPoint{477, 445};
constexpr Vec2 kNoPoint{290, 445};
constexpr int kConfirmZ = 100;

constexpr float kFadeSeconds = 0.5f;

// The background button's cycle, by bgIndex after its increment.
const char* const kBackgrounds[] = {"bg003.png", "bg002.png", "bg001.png", "bg_select.png"};

Node* confirmationParent(MakeUpLayer& s, int board) {
    if (board == kStand) return s.standBoard;
    if (board == kFinal) return s.finalBoard;
    return &s;
}

Vec2 at(const MakeUpLayer& s, Vec2 design) { return s.designPoint(design.x, design.y, false); }

ImageButton* makeConfirmButton(MakeUpLayer& s, const char* picture, Vec2 design, Handler h) {
    ImageButton* b = ImageButton::create(picture, picture, &s, h);
    b->setPosition(at(s, design));
    b->setScaleX(s.scaleX);
    b->setScaleY(s.scaleY);
    return b;
}

// A new panel and menu over any earlier pair on the board's parent.
void openConfirmationWith(MakeUpLayer& s, int board, Handler yes, Handler no) {
    const BoardRow& row = kBoards[board];
    Node* parent = confirmationParent(s, board);
    Sprite* panel = s.addScaledSprite(parent, "bg4.png", at(s, kConfirmPanelPoint), kConfirmZ);
    s.*row.confirmPanel = panel;
    ImageButton* yesButton = makeConfirmButton(s, "yes_button.png", kYesPoint, yes);
    s.*row.yesButton = yesButton;
    ImageButton* noButton = makeConfirmButton(s, "no_button.png", kNoPoint, no);
    s.*row.noButton = noButton;
    Menu* menu = Menu::createWithItems(yesButton, noButton);
    menu->setPosition(0, 0);
    parent->addChild(menu, kConfirmZ);
    s.*row.confirmMenu = menu;
}

// The pair a No button belongs to: its menu, and the panel attached just
// before that menu at the same z (a pair is attached in one go, so nothing
// comes between them). Null when the sender is not in a confirmation menu.
struct Pair {
    Node* panel = nullptr;
    Node* menu = nullptr;
};

Pair pairOf(Node* sender, Node* parent) {
    Menu* menu = sender ? dynamic_cast<Menu*>(sender->getParent()) : nullptr;
    if (!menu || menu->getParent() != parent) return {};
    const std::vector<Node*>& siblings = parent->getChildren();
    for (size_t i = 1; i < siblings.size(); ++i) {
        if (siblings[i] != menu) continue;
        auto* panel = dynamic_cast<Sprite*>(siblings[i - 1]);
        if (panel && panel->getLocalZOrder() == menu->getLocalZOrder()) return {panel, menu};
        return {};
    }
    return {};
}

void shrinkConfirmation(MakeUpLayer& s, int board, Node* sender) {
    const BoardRow& row = kBoards[board];
    Pair pair = pairOf(sender, confirmationParent(s, board));
    if (!pair.menu) pair = {s.*row.confirmPanel, s.*row.confirmMenu};
    if (pair.panel) pair.panel->setScale(0);
    if (pair.menu) pair.menu->setScale(0);
    playSoundEffect(kButtonSound);
}

void foldOrUnfold(MakeUpLayer& s, int board) {
    const BoardRow& row = kBoards[board];
    ImageButton* music = s.*row.musicButton;
    ImageButton* home = s.*row.homeButton;
    // The other boards may have switched music since this bar was last opened.
    if (MUSIC == 1) {
        music->setNormalImage("music_on.png");
        playSoundEffect(kButtonSound);
    } else {
        music->setNormalImage("music_off.png");
    }
    ImageButton* store = row.foldedStoreButton ? s.*row.foldedStoreButton : nullptr;
    studio::foldMenuBar(s, {music, home, store, &(s.*row.closed)}, /*unfold=*/s.*row.closed);
}

void showMusic(MakeUpLayer& s, int board, bool on) {
    (s.*kBoards[board].musicButton)->setNormalImage(on ? "music_on.png" : "music_off.png");
}

void menuAction(MakeUpLayer& s, int board, Node* sender) {
    const BoardRow& row = kBoards[board];
    log("tag=%d", s.*row.closed ? 1 : 0);
    s.menuSender = sender;
    const int tag = sender ? sender->getTag() : -1;
    if (tag == row.menuTag) {
        foldOrUnfold(s, board);
    } else if (tag == row.musicTag) {
        showMusic(s, board, switchMusicByPausing());
    } else if (tag == row.homeTag) {
        playSoundEffect(kButtonSound);
        s.openConfirmation(board);
    } else if (tag == row.storeTag) {
        AdmobHelper::showMoreApps(StoreLink);
        playSoundEffect(kButtonSound);
    } else if (board == kMakeup && tag == kResetTag) {
        playSoundEffect(kButtonSound);
        openConfirmationWith(s, board, &MakeUpLayer::ClickedReset, &MakeUpLayer::ClickedNo);
    }
}

void fadeTo(Scene* scene) {
    SceneManager::getInstance()->replaceScene(TransitionFade::create(kFadeSeconds, scene));
}

}  // namespace

// --- Drop-down menus.

void MakeUpLayer::Menu_Action(Node* sender) { menuAction(*this, kMakeup, sender); }
void MakeUpLayer::Menu_Action2(Node* sender) { menuAction(*this, kStand, sender); }
void MakeUpLayer::Menu_Action3(Node* sender) { menuAction(*this, kFinal, sender); }

void MakeUpLayer::ClickedSound(Node*) { showMusic(*this, kMakeup, switchMusicRestoringEffects()); }
void MakeUpLayer::ClickedSound2(Node*) { showMusic(*this, kStand, switchMusicRestoringEffects()); }
void MakeUpLayer::ClickedSound3(Node*) { showMusic(*this, kFinal, switchMusicRestoringEffects()); }

// A fresh studio; reached only through the reset entry, which no button offers.
void MakeUpLayer::ClickedReset(Node*) {
    fadeTo(MakeUpLayer::scene());
    playSoundEffect(kButtonSound);
}

// --- Confirmations.

void MakeUpLayer::openConfirmation(int board) {
    const BoardRow& row = kBoards[board];
    openConfirmationWith(*this, board, row.yes, row.no);
}

void MakeUpLayer::ClickedYes(Node*) {
    fadeTo(HelloWorld::scene());
    playSoundEffect(kButtonSound);
}
void MakeUpLayer::ClickedYes2(Node* sender) { ClickedYes(sender); }
void MakeUpLayer::ClickedYes3(Node* sender) { ClickedYes(sender); }

void MakeUpLayer::ClickedNo(Node* sender) { shrinkConfirmation(*this, kMakeup, sender); }
void MakeUpLayer::ClickedNo2(Node* sender) { shrinkConfirmation(*this, kStand, sender); }
void MakeUpLayer::ClickedNo3(Node* sender) { shrinkConfirmation(*this, kFinal, sender); }

// --- Background choice: the picture only; position, scale and order stay.

void MakeUpLayer::buttonBG(Node*) {
    playSoundEffect(kButtonSound);
    ++bgIndex;
    finalBackground->setTexture(kBackgrounds[bgIndex]);
    if (bgIndex == 3) bgIndex = -1;
}

// --- Quit panel.

void MakeUpLayer::onKeyReleased(const std::string&, Event*) { bringDownQuitPanel(); }

void MakeUpLayer::ClickedExit(Node*) { fadeTo(HelloWorld::scene()); }

void MakeUpLayer::ClickedNotNow(Node*) { putAwayQuitPanel(); }
