// The statistics display: frames per second and draw calls, in small digits
// in the bottom-left corner of the window.
#pragma once

#include <vector>

namespace eng {

class Renderer;

// `steps` are the time steps of the last frames.
void drawStats(Renderer& renderer, const std::vector<float>& steps, int drawCalls);

}  // namespace eng
