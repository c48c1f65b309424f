// The title screen's frame: input, actions, the sun effect and drawing at
// 768x1024 into the software renderer.
#include <benchmark/benchmark.h>

#include "BenchSupport.h"
#include "core/TextureCache.h"

static void BM_TitleScreenFrame(benchmark::State& state) {
    auto platform = launchForBench();
    eng::TextureCache::instance().waitUntilDecoded();
    platform->step(120);  // past the first drop, the sun effect full
    for (auto _ : state) platform->step(1);
}
BENCHMARK(BM_TitleScreenFrame)->Unit(benchmark::kMillisecond);

static void BM_TitleScreenUpdateOnly(benchmark::State& state) {
    auto platform = launchForBench();
    platform->setDrawEveryFrame(false);
    platform->step(120);
    for (auto _ : state) platform->step(1);
}
BENCHMARK(BM_TitleScreenUpdateOnly)->Unit(benchmark::kMicrosecond);
