// Where the studio's movable parts stand: the menu bars' points and their
// fold, where thumbnails not in use are parked, and where a board or page
// waits out of view. The build and the handlers both place by these.
//
// Points are design points in the parent's space, without the visible
// origin (GameLayer::designPoint(x, y, false)).
#pragma once

#include "core/Geometry.h"

namespace eng {
class ImageButton;
}
class GameLayer;

namespace studio {

constexpr eng::Vec2 kMenuPoint{60, 960};          // the menu button, and the folded bar behind it
constexpr eng::Vec2 kUnfoldedMusicPoint{160, 960};
constexpr eng::Vec2 kUnfoldedHomePoint{260, 960};
constexpr eng::Vec2 kStorePoint{60, 860};         // the make-up bar's store button, folded or not
constexpr float kFoldSeconds = 0.5f;
constexpr eng::Vec2 kParkingPoint{10000, 10000};  // thumbnails not in use (not a design point)

// A menu bar's buttons that fold. `store`: the store button the fold moves,
// null where it leaves it alone.
struct MenuBar {
    eng::ImageButton* music;
    eng::ImageButton* home;
    eng::ImageButton* store;
    bool* folded;  // the board's folded flag
};

// Unfolding slides the music and home buttons out to their points, folding
// slides them behind the menu button; either way they answer at once (when
// unfolded), not when the move ends. The store button slides to its point
// and answers or not as `storeAnswers` says.
void foldMenuBar(const GameLayer& layer, const MenuBar& bar, bool unfold, bool storeAnswers = true);

// Where a board or page waits out of view to the right, as an x, and where
// a page turned forward waits to the left.
//
// The two waits to the right differ, as designed, and both stay: built, a
// board waits one visible width to the right of the view (W / 1080 * 1080,
// which is W); sent away in play it waits at 1080, or at the visible width
// when that is larger, so that on screens wider than 1080 a parked board
// stands wholly out of view and its menus cannot be pressed through the
// board in use. Both are measured from the visible origin, where the view
// starts, so that no waiting board shows or answers at the view's edge. Up
// to 1080 wide, a board built at W and one sent to 1080 are both out of
// view; the positions show in dumps, so neither is moved to the other.
enum class Waiting { built, sentAway };
float waitingRightX(const GameLayer& layer, Waiting why);
float waitingLeftX(const GameLayer& layer);

}  // namespace studio
