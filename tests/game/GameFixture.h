// The game on the headless platform: launched through its entry point,
// driven by presses at view coordinates, observed through the trace and the
// scene graph. Each test starts a fresh process state: music on, the banner
// flag set.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/GameApp.h"
#include "app/GameState.h"
#include "core/Log.h"
#include "core/Node.h"
#include "core/Scene.h"
#include "core/SceneManager.h"
#include "core/Trace.h"
#include "core/Transition.h"
#include "headless/HeadlessPlatform.h"

class GameFixture : public ::testing::Test {
protected:
    void SetUp() override {
        eng::setLogEcho(false);
        eng::resetReportedFileProblems();
        MUSIC = 1;
        isAdShowing = true;
    }

    void TearDown() override {
        platform.reset();
        eng::setLogEcho(true);
    }

    // Starts the game on a screen of this size and origin.
    void launch(eng::Size size = {768, 1024}, eng::Vec2 origin = {}) {
        eng::PlatformOptions o;
        o.size = size;
        o.origin = origin;
        o.assets = ASSET_PACK_DIR;
        o.headless = true;
        platform = std::make_unique<eng::HeadlessPlatform>(o);
        std::string error;
        ASSERT_TRUE(platform->launch(dressupNativeInit, &error)) << error;
    }

    // The game layer of the running scene (the incoming one during a transition).
    template <typename T>
    T* screen() const {
        eng::Scene* s = eng::SceneManager::getInstance()->getRunningScene();
        if (auto* t = dynamic_cast<eng::TransitionScene*>(s)) s = t->incoming();
        if (!s || s->getChildren().empty()) return nullptr;
        return dynamic_cast<T*>(s->getChildren().front());
    }

    // Puts a new screen of class T up at once, without a transition, and
    // runs its first frame.
    template <typename T>
    T* showNew() {
        eng::SceneManager::getInstance()->replaceScene(T::scene());
        step(1);
        return screen<T>();
    }

    // The view point (pixels from the top-left corner) of a scene point.
    eng::Vec2 viewOf(eng::Vec2 scene) const {
        eng::SceneManager* m = eng::SceneManager::getInstance();
        return {scene.x - m->getVisibleOrigin().x, m->getVisibleSize().height - (scene.y - m->getVisibleOrigin().y)};
    }
    // Where a node's centre is shown, in view pixels.
    eng::Vec2 viewOf(const eng::Node* node) const {
        const eng::Size s = node->getContentSize();
        return viewOf(node->convertToWorldSpace({s.width / 2, s.height / 2}));
    }
    void press(eng::Vec2 v) { platform->press(v.x, v.y); }
    void release(eng::Vec2 v) { platform->release(v.x, v.y); }
    void move(eng::Vec2 v) { platform->move(v.x, v.y); }
    // A press on the node's centre, a frame, a release, and a frame.
    void tap(const eng::Node* node) {
        const eng::Vec2 v = viewOf(node);
        platform->tap(v.x, v.y);
        platform->step(1);
    }
    void step(int frames = 1) { platform->step(frames); }

    // Trace records of a kind since `from`, as "call arg arg" strings.
    std::vector<std::string> traced(const std::string& kind, size_t from = 0) const {
        std::vector<std::string> out;
        const auto& records = eng::Trace::records();
        for (size_t i = from; i < records.size(); ++i) {
            const eng::TraceRecord& r = records[i];
            if (r.kind != kind) continue;
            out.push_back(r.toText());
        }
        return out;
    }
    size_t mark() const { return eng::Trace::records().size(); }

    std::unique_ptr<eng::HeadlessPlatform> platform;
};

// True when `a` and `b` are within a hundredth.
inline ::testing::AssertionResult near(eng::Vec2 a, eng::Vec2 b) {
    if (std::fabs(a.x - b.x) < 0.01f && std::fabs(a.y - b.y) < 0.01f) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "(" << a.x << ", " << a.y << ") is not (" << b.x << ", " << b.y << ")";
}
