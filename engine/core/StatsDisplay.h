// The statistics display, in small digits in the bottom-left corner of the
// window: frames per second, draw calls and overdraw (pixels drawn over the
// window's pixels) on the bottom line; above it the median, 99th percentile
// and longest frame time in milliseconds of the recent frames, and how many
// of them took over 16.7 ms.
#pragma once

#include <vector>

namespace eng {

class Renderer;

class FrameProfile;

// `steps` are the time steps of the last frames; `recent` their frame times.
void drawStats(Renderer& renderer, const std::vector<float>& steps, int drawCalls, double overdraw,
               const FrameProfile& recent);

}  // namespace eng
