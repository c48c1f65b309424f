/*
 * Slides a board's menu buttons between their folded and unfolded points and works out the x at
 * which a board or page waits outside the view.
 */
#include "StudioLayout.h"

#include <algorithm>

#include "core/Action.h"
#include "core/Menu.h"
#include "screens/GameLayer.h"

using namespace eng;

namespace studio {

namespace {

void slide(const GameLayer& layer, ImageButton* button, Vec2 design, bool answers) {
    button->runAction(MoveTo::create(kFoldSeconds, layer.designPoint(design.x, design.y, false)));
    button->setEnabled(answers);
}

}  // namespace

void foldMenuBar(const GameLayer& layer, const MenuBar& bar, bool unfold, bool storeAnswers) {
    slide(layer, bar.music, unfold ? kUnfoldedMusicPoint : kMenuPoint, unfold);
    slide(layer, bar.home, unfold ? kUnfoldedHomePoint : kMenuPoint, unfold);
    if (bar.store) slide(layer, bar.store, kStorePoint, storeAnswers);
    *bar.folded = !unfold;
}

float waitingRightX(const GameLayer& layer, Waiting why) {
    const float width = layer.visibleSize.width;
    // A view 768 wide gives 768 when built and 1080 when sent away; at 1200 wide both give 1200.
    const float x = why == Waiting::built ? width / 1080 * 1080 : std::max(1080.0f, width);
    return x + layer.visibleOrigin.x;
}

// At 768 wide this is -1080 plus the origin.
float waitingLeftX(const GameLayer& layer) { return -std::max(1080.0f, layer.visibleSize.width) + layer.visibleOrigin.x; }

}  // namespace studio
