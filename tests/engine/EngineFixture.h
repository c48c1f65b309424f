// A fresh engine for each test: a scene manager of a given visible size, the
// trace on, logs quiet, and a temporary asset folder with pictures of known
// sizes that tests make as they need them.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "core/Assets.h"
#include "core/Log.h"
#include "core/Scene.h"
#include "core/SceneManager.h"
#include "core/TextureCache.h"
#include "core/Trace.h"
#include "sdl/SdlRenderer.h"

class EngineFixture : public ::testing::Test {
protected:
    void SetUp() override {
        eng::setLogEcho(false);
        eng::resetReportedFileProblems();
        eng::Trace::setEnabled(true);
        eng::Trace::clear();
        eng::SceneManager::getInstance()->setVisibleSize({768, 1024});
        assets = std::filesystem::temp_directory_path() /
                 ("engine-test-" + std::to_string(::getpid()) + "-" +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(assets);
        eng::assets::setFolder(assets.string());
        eng::assets::setDoubleFolder("");
    }

    void TearDown() override {
        if (drawing) eng::SceneManager::getInstance()->setRenderer(nullptr);
        drawing.reset();
        eng::SceneManager::destroyInstance();
        eng::TextureCache::instance().clear();
        eng::assets::forgetExpected();
        std::filesystem::remove_all(assets);
        eng::setLogEcho(true);
    }

    // Writes a PNG of one colour and the given size into the asset folder.
    void makePicture(const std::string& name, int w, int h, uint8_t r = 255, uint8_t g = 255, uint8_t b = 255,
                     uint8_t a = 255) {
        std::vector<uint8_t> px(size_t(w) * h * 4);
        for (size_t i = 0; i < px.size(); i += 4) {
            px[i] = r;
            px[i + 1] = g;
            px[i + 2] = b;
            px[i + 3] = a;
        }
        ASSERT_TRUE(eng::writeRgbaPng((assets / name).string(), px.data(), w, h, w * 4));
    }

    void writeFile(const std::string& name, const std::string& bytes) {
        std::FILE* f = std::fopen((assets / name).c_str(), "wb");
        std::fwrite(bytes.data(), 1, bytes.size(), f);
        std::fclose(f);
    }

    // Draws every frame into an off-screen surface of the visible size, with
    // no upload budget (every picture ready is drawn).
    eng::SdlRenderer& drawEachFrame(float w, float h) {
        eng::SceneManager* m = eng::SceneManager::getInstance();
        m->setVisibleSize({w, h});
        drawing.reset(eng::SdlRenderer::createOffscreen(int(w), int(h)));
        EXPECT_TRUE(drawing) << "no off-screen surface";
        drawing->setUploadBudget(-1);
        m->setRenderer(drawing.get());
        return *drawing;
    }

    // Makes a scene and runs it.
    eng::Scene* runScene() {
        eng::Scene* s = eng::Scene::create();
        eng::SceneManager::getInstance()->runWithScene(s);
        return s;
    }

    void step(int frames = 1) {
        for (int i = 0; i < frames; ++i) eng::SceneManager::getInstance()->step(1.0f / 60);
    }

    void press(float x, float y) { push(eng::InputEvent::Type::Press, x, y); }
    void move(float x, float y) { push(eng::InputEvent::Type::Move, x, y); }
    void release(float x, float y) { push(eng::InputEvent::Type::Release, x, y); }
    void push(eng::InputEvent::Type type, float x, float y) {
        eng::SceneManager::getInstance()->pushEvent({type, {x, y}, 0, {}});
    }

    // Trace records of one kind, as "call arg arg ..." strings.
    std::vector<std::string> traced(const std::string& kind) const {
        std::vector<std::string> out;
        for (const eng::TraceRecord& r : eng::Trace::records()) {
            if (r.kind != kind) continue;
            out.push_back(r.toText());
        }
        return out;
    }

    std::filesystem::path assets;
    std::unique_ptr<eng::SdlRenderer> drawing;  // drawEachFrame()'s surface
};
