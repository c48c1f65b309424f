// The studio's build and the flip into it, headless at 768x1024.
//  - cold build: the first studio of the process (texture cache empty, so
//    every picture's header is read during the build);
//  - warm build: later studios, every picture already named;
//  - the flip: from a cold start through the selection screen into the
//    studio, the longest frame of the press, the 1.0 s flip and the first
//    second in the studio (counter "longest_frame_ms").
// For a figure that is cold for the whole process, run the cold benchmark
// on its own: `benchmarks --benchmark_filter=StudioColdBuild`.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>

#include "BenchSupport.h"
#include "core/Ref.h"
#include "core/SceneManager.h"
#include "core/TextureCache.h"
#include "screens/Selection.h"
#include "studio/MakeUpLayer.h"

namespace {

using Clock = std::chrono::steady_clock;

double secondsSince(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

// No platform and no node may hold a texture when the cache is emptied.
void forgetEveryPicture() {
    eng::TextureCache::instance().waitUntilDecoded();
    eng::TextureCache::instance().clear();
}

}  // namespace

static void BM_StudioColdBuild(benchmark::State& state) {
    for (auto _ : state) {
        forgetEveryPicture();
        auto platform = launchForBench();
        const auto start = Clock::now();
        MakeUpLayer* studio = MakeUpLayer::create();
        state.SetIterationTime(secondsSince(start));
        benchmark::DoNotOptimize(studio);
        eng::ReleasePool::drain();
    }
}
BENCHMARK(BM_StudioColdBuild)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);

static void BM_StudioWarmBuild(benchmark::State& state) {
    auto platform = launchForBench();
    eng::ReleasePool::drain();
    MakeUpLayer::create();  // every picture named once
    eng::ReleasePool::drain();
    eng::TextureCache::instance().waitUntilDecoded();
    for (auto _ : state) {
        MakeUpLayer* studio = MakeUpLayer::create();
        benchmark::DoNotOptimize(studio);
        state.PauseTiming();
        eng::ReleasePool::drain();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_StudioWarmBuild)->Unit(benchmark::kMicrosecond);

// The player's way in: the title screen's Play has just flipped to the
// selection screen (which prefetches the studio's pictures); the press on
// a model comes `range(0)` frames after the selection screen is up: 60 is
// the earliest a player can press (its own 1.0 s flip in), 1 the worst case.
// With range(1) 0 nothing is drawn: what is left is the main thread's own
// work (input, actions, the build, collecting decoded pictures), which shows
// that no frame waits on a decode. Drawing headless uploads every ready
// picture in the frame it is first drawn (no upload budget, so that shots
// repeat) and rasterises the flip's scaled scenes in software.
static void BM_FlipIntoStudioLongestFrame(benchmark::State& state) {
    const int framesBeforePress = static_cast<int>(state.range(0));
    const bool draw = state.range(1) != 0;
    double longest = 0, buildFrame = 0;
    for (auto _ : state) {
        forgetEveryPicture();
        auto platform = launchForBench();
        platform->setDrawEveryFrame(draw);
        const auto start = Clock::now();
        eng::SceneManager::getInstance()->replaceScene(Selection::scene());
        platform->step(framesBeforePress);
        auto* selection = dynamic_cast<Selection*>(
            eng::SceneManager::getInstance()->getRunningScene()->getChildren().front());
        const eng::Vec2 p = selection->model1Picture->getPosition();
        platform->press(p.x, 1024 - p.y);
        double worst = 0;
        for (int frame = 0; frame < 120 + 60; ++frame) {  // press, flip, first second in the studio
            if (frame == 1) platform->release(p.x, 1024 - p.y);
            const auto t = Clock::now();
            platform->step(1);
            const double ms = secondsSince(t) * 1000;
            if (frame == 0) buildFrame = ms;
            worst = std::max(worst, ms);
        }
        longest = std::max(longest, worst);
        state.SetIterationTime(secondsSince(start));
    }
    state.counters["longest_frame_ms"] = longest;
    state.counters["press_frame_ms"] = buildFrame;
}
BENCHMARK(BM_FlipIntoStudioLongestFrame)
    ->ArgNames({"press_after", "draw"})
    ->Args({1, 1})
    ->Args({60, 1})
    ->Args({1, 0})
    ->Args({60, 0})
    ->UseManualTime()
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);
