/*
 * Collects per-frame figures and turns them into statistics and text. Frames are stored in arrival
 * order; the summary sorts copies of their times and overdraws, so the stored order survives for
 * the report's last-frame line and its list of slow frames.
 */
#include "FrameProfile.h"

#include <algorithm>
#include <cstdio>

namespace eng {

namespace {
// The value below which `fraction` of the sorted values lie (nearest rank).
double rank(const std::vector<double>& sorted, double fraction) {
    // Nearest rank rounds fraction times count up, and the term just below 1 does the rounding:
    // 0.5 of 4 values gives 2.999999, so rank 2 and index 1; 0.99 of 10 gives rank 10, the
    // largest.
    if (sorted.empty()) return 0;
    size_t i = size_t(fraction * double(sorted.size()) + 0.999999);
    i = std::clamp<size_t>(i, 1, sorted.size());
    return sorted[i - 1];
}
}  // namespace

void FrameProfile::add(const Frame& frame) {
    // A keep_ of 0 never drops anything; otherwise the oldest frame makes room first.
    if (keep_ && frames_.size() >= keep_) frames_.erase(frames_.begin());
    frames_.push_back(frame);
}

FrameProfile::Summary FrameProfile::summary(double limitMs) const {
    Summary s;
    s.count = frames_.size();
    if (frames_.empty()) return s;
    std::vector<double> ms, overdraw;
    for (const Frame& f : frames_) {
        ms.push_back(f.ms);
        overdraw.push_back(f.overdraw);
        s.drawsMax = std::max(s.drawsMax, f.draws);
        // A frame exactly at the limit is not over it.
        if (f.ms > limitMs) s.over.push_back(f);
    }
    std::sort(ms.begin(), ms.end());
    std::sort(overdraw.begin(), overdraw.end());
    s.median = rank(ms, 0.5);
    s.p99 = rank(ms, 0.99);
    // back() is valid because an empty profile returned earlier.
    s.longest = ms.back();
    s.overdrawMedian = rank(overdraw, 0.5);
    s.overdrawMax = overdraw.back();
    return s;
}

std::string FrameProfile::report(double limitMs) const {
    const Summary s = summary(limitMs);
    char line[256];
    std::snprintf(line, sizeof line,
                  "frames %zu: median %.2f ms, p99 %.2f ms, longest %.2f ms, over %.1f ms: %zu; "
                  "overdraw median %.2f, max %.2f; draws max %d\n",
                  s.count, s.median, s.p99, s.longest, limitMs, s.over.size(), s.overdrawMedian, s.overdrawMax,
                  s.drawsMax);
    std::string out = line;
    if (!frames_.empty()) {
        const Frame& f = frames_.back();
        std::snprintf(line, sizeof line, "last frame %ld: %.2f ms, overdraw %.2f, %d draws\n", f.number, f.ms,
                      f.overdraw, f.draws);
        out += line;
    }
    for (const Frame& f : s.over) {
        std::snprintf(line, sizeof line, "  frame %ld: %.2f ms, overdraw %.2f, %d draws\n", f.number, f.ms,
                      f.overdraw, f.draws);
        out += line;
    }
    return out;
}

}  // namespace eng
