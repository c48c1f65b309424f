// Frame times and overdraw of a run: the frame-time profile a headless run
// prints, and the figures of the statistics display.
//
// A frame's time is the scene manager's step (input, actions, flush and
// drawing), measured on the main thread. Overdraw is the pixels a frame
// drew (each draw's window rectangle, clipped to the window) over the
// window's pixels.
#pragma once

#include <string>
#include <vector>

namespace eng {

class FrameProfile {
public:
    struct Frame {
        long number;
        double ms;
        double overdraw;
        int draws;
    };
    struct Summary {
        size_t count = 0;
        double median = 0, p99 = 0, longest = 0;
        double overdrawMedian = 0, overdrawMax = 0;
        int drawsMax = 0;
        std::vector<Frame> over;  // frames over the limit, in order
    };

    static constexpr double kFrameLimitMs = 16.7;

    // Keeps at most `keep` frames (the latest); 0 keeps all.
    explicit FrameProfile(size_t keep = 0) : keep_(keep) {}

    void add(const Frame& frame);
    void clear() { frames_.clear(); }
    const std::vector<Frame>& frames() const { return frames_; }
    Summary summary(double limitMs = kFrameLimitMs) const;
    // Several lines: the summary, then each frame over the limit.
    std::string report(double limitMs = kFrameLimitMs) const;

private:
    size_t keep_;
    std::vector<Frame> frames_;
};

}  // namespace eng
