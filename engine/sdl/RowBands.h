// Large copies drawn in bands of rows on a few helper threads.
//
// A full-screen picture at 1536x2048 is three million pixels; stretched or
// blended on one core it takes several milliseconds, and a frame may draw
// four or five of them. Each pixel of a copy depends only on its own source
// pixels and on the target pixel under it, so rows drawn on different
// threads give the same pixels as rows drawn in order, and the draws
// themselves still follow one another: a copy is finished before the call
// returns.
#pragma once

#include <functional>

namespace eng::bands {

// Helper threads beside the caller: -1 picks from the cores (one fewer
// than there are, at most three), 0 draws everything on the calling thread.
void setHelpers(int count);
int helpers();

// Calls draw(first, end) over the rows [begin, end) in bands, on the
// helpers and the calling thread, and returns when every band is drawn.
// A copy under kMinPixels pixels is drawn on the calling thread alone,
// where waking the helpers would cost more than it saves.
constexpr long kMinPixels = 1 << 18;
void forRows(int begin, int end, long pixelsPerRow, const std::function<void(int, int)>& draw);

}  // namespace eng::bands
