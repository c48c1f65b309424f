#include "StatsDisplay.h"

#include <cstdio>
#include <string>

#include "FrameProfile.h"
#include "Renderer.h"

namespace eng {

namespace {
// 3x5 digits, one row of three bits per line, top row first.
constexpr unsigned char kDigits[11][5] = {
    {7, 5, 5, 5, 7}, {2, 6, 2, 2, 7}, {7, 1, 7, 4, 7}, {7, 1, 7, 1, 7}, {5, 5, 7, 1, 1}, {7, 4, 7, 1, 7},
    {7, 4, 7, 5, 7}, {7, 1, 1, 1, 1}, {7, 5, 7, 5, 7}, {7, 5, 7, 1, 7}, {0, 0, 0, 0, 2},  // '.'
};

void addBox(std::vector<Vertex>& v, std::vector<int>& idx, float x, float y, float w, float h, uint8_t grey,
            uint8_t alpha) {
    const int base = int(v.size());
    const float xy[4][2] = {{x, y}, {x + w, y}, {x + w, y + h}, {x, y + h}};
    for (auto& p : xy) {
        Vertex q;
        q.x = p[0];
        q.y = p[1];
        q.r = q.g = q.b = grey;
        q.a = alpha;
        v.push_back(q);
    }
    for (int i : {0, 1, 2, 0, 2, 3}) idx.push_back(base + i);
}


// One line of digits on a dark box, its top `top` window pixels up from the bottom.
void addLine(std::vector<Vertex>& v, std::vector<int>& idx, const char* text, float h, float top, float px) {
    const float width = (std::string(text).size() * 4 + 1) * px;
    addBox(v, idx, 0, h - top, width, 7 * px, 0, 160);
    float x = px;
    for (const char* c = text; *c; ++c, x += 4 * px) {
        const int d = *c == '.' ? 10 : (*c >= '0' && *c <= '9') ? *c - '0' : -1;
        if (d < 0) continue;
        for (int row = 0; row < 5; ++row)
            for (int col = 0; col < 3; ++col)
                if (kDigits[d][row] & (4 >> col))
                    addBox(v, idx, x + col * px, h - top + px + row * px, px, px, 255, 255);
    }
}
}  // namespace

void drawStats(Renderer& renderer, const std::vector<float>& steps, int drawCalls, double overdraw,
               const FrameProfile& recent) {
    float total = 0;
    for (float s : steps) total += s;
    const float fps = total > 0 ? steps.size() / total : 0;
    char text[64];
    const float px = 3;  // one font pixel in window pixels
    const float h = float(renderer.outputHeight());
    std::vector<Vertex> v;
    std::vector<int> idx;
    std::snprintf(text, sizeof text, "%.1f %d %.2f", fps, drawCalls, overdraw);
    addLine(v, idx, text, h, 7 * px, px);
    const FrameProfile::Summary s = recent.summary();
    std::snprintf(text, sizeof text, "%.1f %.1f %.1f %zu", s.median, s.p99, s.longest, s.over.size());
    addLine(v, idx, text, h, 14 * px, px);
    renderer.drawTriangles(nullptr, v.data(), int(v.size()), idx.data(), int(idx.size()), BlendMode::Alpha);
}

}  // namespace eng
