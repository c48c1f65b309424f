// One full-screen copy on the software renderer at 1536x2048, as the
// boards and flips draw them: blended at its own size (a board at rest),
// stretched opaque and stretched blended across only (a background and a
// close-up in a flip), and a fade's shade; each on the main thread alone
// and with the helper threads, side by side in one run.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <vector>

#include "core/Ref.h"
#include "core/Texture.h"
#include "sdl/RowBands.h"
#include "sdl/SdlRenderer.h"

namespace {

constexpr int kWidth = 1536, kHeight = 2048;

// A picture shaped as the close-up: clear at the sides, opaque in the
// middle, soft in between.
std::vector<uint8_t> closeUp() {
    std::vector<uint8_t> px(size_t(kWidth) * kHeight * 4);
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            uint8_t* p = &px[(size_t(y) * kWidth + x) * 4];
            const int edge = std::abs(x - kWidth / 2) - kWidth / 4;
            p[0] = uint8_t(x * 7 + y);
            p[1] = uint8_t(y * 3);
            p[2] = uint8_t(x ^ y);
            p[3] = uint8_t(edge < 0 ? 255 : edge > 255 ? 0 : 255 - edge);
        }
    return px;
}

enum Kind { kBlended, kStretchedOpaque, kStretchedBlended, kShade };

void BM_FullScreenCopy(benchmark::State& state) {
    const Kind kind = Kind(state.range(0));
    eng::bands::setHelpers(int(state.range(1)));
    std::unique_ptr<eng::SdlRenderer> renderer(eng::SdlRenderer::createOffscreen(kWidth, kHeight));
    renderer->setUploadBudget(-1);
    eng::Texture* picture = eng::Texture::createFromPixels(kWidth, kHeight, closeUp());
    picture->retain();
    // A flip's width changes every frame: no stretched copy is kept.
    float width = kind == kStretchedOpaque || kind == kStretchedBlended ? 1384 : kWidth;
    const eng::BlendMode blend = kind == kStretchedOpaque ? eng::BlendMode::Opaque : eng::BlendMode::Alpha;
    static const int indices[6] = {0, 1, 2, 0, 2, 3};
    for (auto _ : state) {
        renderer->beginFrame();
        const float x = (kWidth - width) / 2;
        const float xy[4][2] = {{x, 0}, {x + width, 0}, {x + width, kHeight}, {x, kHeight}};
        const float uv[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
        eng::Vertex v[4];
        for (int i = 0; i < 4; ++i) {
            v[i] = {xy[i][0], xy[i][1], 255, 255, 255, 255, uv[i][0], uv[i][1]};
            if (kind == kShade) v[i].a = 128;
        }
        renderer->drawTriangles(kind == kShade ? nullptr : picture, v, 4, indices, 6, blend);
        renderer->endFrame();
        if (kind == kStretchedOpaque || kind == kStretchedBlended) width = width == 1384 ? 1386 : 1384;
    }
    picture->rendererTexture.reset();  // before its renderer goes
    picture->release();
    eng::ReleasePool::drain();
    eng::bands::setHelpers(-1);
}
BENCHMARK(BM_FullScreenCopy)
    ->ArgNames({"kind", "helpers"})
    ->ArgsProduct({{kBlended, kStretchedOpaque, kStretchedBlended, kShade}, {0, 3}})
    ->Unit(benchmark::kMillisecond);

}  // namespace
