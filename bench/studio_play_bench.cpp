// The studio in play, headless at 768x1024 with the studio built: what one
// touch event costs the main thread when the engine delivers it, as it does
// in a frame (the scene manager's dispatcher, the menus first, then the
// studio's listener). Frames are stepped between events with the timer
// paused, so deferred calls and slides run as in play but are not counted.
//  - press: on the face (every menu asked, nothing hit) and on the dress-up
//    board's bag button (a strip laid in, five parked);
//  - move: the armed eraser carried over the face, fading what it covers;
//  - release: over a thumbnail in the side bar, applying its item (hair on
//    the make-up board, shoes on the dress-up board).
#include <benchmark/benchmark.h>

#include "BenchSupport.h"
#include "core/Menu.h"
#include "core/Scene.h"
#include "core/SceneManager.h"
#include "core/Sprite.h"
#include "core/TextureCache.h"
#include "studio/MakeUpLayer.h"

namespace {

constexpr float kHeight = 1024;

eng::SceneManager& manager() { return *eng::SceneManager::getInstance(); }

// The view point of a studio-layer point (the layer sits at the scene origin).
eng::Vec2 viewOf(eng::Vec2 p) { return {p.x, kHeight - p.y}; }

// A platform with the studio running and settled on its make-up board.
struct Studio {
    std::unique_ptr<eng::HeadlessPlatform> platform = launchForBench();
    MakeUpLayer* layer = nullptr;

    Studio() {
        platform->setDrawEveryFrame(false);
        manager().replaceScene(MakeUpLayer::scene());
        platform->step(2);
        layer = dynamic_cast<MakeUpLayer*>(manager().getRunningScene()->getChildren().front());
        eng::TextureCache::instance().waitUntilDecoded();
    }
    // A finger's tap on a layer point, then long enough for any slide.
    void tap(eng::Vec2 p, int frames = 60) {
        const eng::Vec2 v = viewOf(p);
        platform->tap(v.x, v.y);
        platform->step(frames);
    }
    void toDressUp() { tap(layer->nextButton->getPosition()); }

    // The three deliveries, as the scene manager makes them.
    void began(eng::Vec2 p) {
        eng::Touch t(0, viewOf(p), viewOf(p));
        manager().eventDispatcher().dispatchTouchBegan(manager().getRunningScene(), t);
    }
    void moved(eng::Vec2 p, eng::Vec2 start) {
        eng::Touch t(0, viewOf(p), viewOf(start));
        manager().eventDispatcher().dispatchTouchMoved(t);
    }
    void ended(eng::Vec2 p, eng::Vec2 start) {
        eng::Touch t(0, viewOf(p), viewOf(start));
        manager().eventDispatcher().dispatchTouchEnded(t);
    }
};

// Where nothing answers a press or a release on the make-up board: the
// model's cheek, clear of the eraser, the arrows and the side bar.
const eng::Vec2 kFace{300, 520};

}  // namespace

static void BM_StudioPress(benchmark::State& state) {
    Studio s;
    const bool bagButton = state.range(0) != 0;
    if (bagButton) s.toDressUp();
    const eng::Vec2 p = bagButton ? s.layer->bagButton->getPosition() : kFace;
    if (bagButton) {
        s.began(p);
        s.ended(kFace, p);
        if (s.layer->bagNoneThumb->getPosition().x > 5000) {
            state.SkipWithError("the bag button did not lay its strip");
            return;
        }
    }
    for (auto _ : state) {
        s.began(p);
        state.PauseTiming();
        s.ended(kFace, p);
        s.platform->step(1);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_StudioPress)->ArgName("bag_button")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

static void BM_StudioEraserMove(benchmark::State& state) {
    Studio s;
    // Put some make-up on so that the eraser has something to fade.
    s.tap(s.layer->pageNextButton->getPosition());
    s.tap(s.layer->shadowButton->getPosition(), 5);
    s.tap(s.layer->shadowThumb2->getPosition(), 5);
    // Arm the eraser: the press starts a deferred call that the next frame runs.
    const eng::Vec2 grip = s.layer->eraser->getPosition();
    s.began(grip);
    s.platform->step(1);
    if (!s.layer->eraserActive) {
        state.SkipWithError("the eraser did not arm");
        return;
    }
    // Back and forth so that the eraser sits over the eyes on every other move.
    const eng::Vec2 eyes = s.layer->shadowLayer->getPosition();
    const eng::Vec2 over{grip.x + eyes.x - s.layer->eraser->getPosition().x,
                         grip.y + eyes.y - s.layer->eraser->getPosition().y};
    s.moved(over, grip);
    if (s.layer->shadowLayer->getOpacity() != 250) {
        state.SkipWithError("the eraser faded nothing");
        return;
    }
    bool there = true;
    for (auto _ : state) {
        s.moved(there ? grip : over, grip);
        there = !there;
    }
    s.ended(grip, grip);
}
BENCHMARK(BM_StudioEraserMove)->Unit(benchmark::kMicrosecond);

static void BM_StudioReleaseOverThumbnail(benchmark::State& state) {
    Studio s;
    const bool shoes = state.range(0) != 0;
    eng::Sprite* thumb = nullptr;
    if (shoes) {
        s.toDressUp();
        s.tap(s.layer->shoesButton->getPosition(), 5);
        thumb = s.layer->shoesThumb2;
    } else {
        s.tap(s.layer->hairButton->getPosition(), 5);
        thumb = s.layer->hairThumb2;
    }
    const eng::Vec2 p = thumb->getPosition();
    eng::Sprite* layer = shoes ? s.layer->standShoesLayer : s.layer->hairLayer;
    const std::string before = layer->pictureName();
    s.began(p);
    s.platform->step(1);
    s.ended(p, p);
    if (layer->pictureName() == before) {
        state.SkipWithError("the release applied nothing");
        return;
    }
    for (auto _ : state) {
        state.PauseTiming();
        s.began(p);
        s.platform->step(1);  // a release never comes in the frame of its press
        state.ResumeTiming();
        s.ended(p, p);
    }
    eng::TextureCache::instance().waitUntilDecoded();
}
BENCHMARK(BM_StudioReleaseOverThumbnail)->ArgName("shoes")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
