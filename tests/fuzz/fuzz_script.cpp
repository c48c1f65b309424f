// The headless script language: the input is a script, run against a small
// app of its own (a layer that takes touches and keys, a moving sprite, an
// Escape that ends the app) on a fresh headless platform each time.
//
// Two things are kept from the script, since the harness must stay harmless
// and quick: '/' becomes '_', so shots and dumps land in the scratch folder,
// and a script that waits more than a few seconds of frames is skipped.
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <sstream>
#include <string>

#include "FuzzSupport.h"
#include "core/Action.h"
#include "core/Application.h"
#include "core/EventDispatcher.h"
#include "core/Log.h"
#include "core/Scene.h"
#include "core/SceneManager.h"
#include "core/Sprite.h"
#include "headless/HeadlessPlatform.h"
#include "sdl/MixerSoundDevice.h"

using namespace eng;

namespace {

class FuzzApp : public Application {
public:
    bool applicationDidFinishLaunching() override {
        Scene* scene = Scene::create();
        Layer* layer = Layer::create();
        scene->addChild(layer);
        Sprite* sprite = Sprite::create("missing.png");
        sprite->setPosition(20, 20);
        sprite->runAction(RepeatForever::create(Sequence::create(MoveTo::create(0.5f, {60, 90}), MoveTo::create(0.5f, {20, 20}))));
        layer->addChild(sprite);
        TouchListener* touches = TouchListener::create();
        touches->swallowTouches = true;
        touches->onTouchBegan = [](Touch* t, Event*) { return t->getLocation().x >= 0; };
        touches->onTouchMoved = [sprite](Touch* t, Event*) { sprite->setPosition(t->getLocation()); };
        touches->onTouchEnded = [](Touch*, Event*) {};
        KeyListener* keys = KeyListener::create();
        keys->onKeyReleased = [](const std::string& key, Event*) {
            if (key == "Escape") SceneManager::getInstance()->end();
        };
        SceneManager::getInstance()->eventDispatcher().addListenerWithSceneGraphPriority(touches, layer);
        SceneManager::getInstance()->eventDispatcher().addListenerWithSceneGraphPriority(keys, layer);
        SceneManager::getInstance()->runWithScene(scene);
        return true;
    }
    void applicationDidEnterBackground() override {}
    void applicationWillEnterForeground() override {}
};

void makeApp(void*, void*) { new FuzzApp(); }

// More than 600 frames anywhere a wait could be read.
bool waitsLong(const std::string& script) {
    std::istringstream words(script);
    bool afterWait = false;
    for (std::string w; words >> w;) {
        if (afterWait && !(std::strtod(w.c_str(), nullptr) <= 600)) return true;
        afterWait = w.size() >= 4 && w.compare(w.size() - 4, 4, "wait") == 0;
    }
    return false;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    setLogEcho(false);
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    if (chdir(fuzz::scratchFolder().c_str()) != 0) std::abort();
    // Held open for the run: each platform's sound device joins it instead
    // of opening SDL audio again.
    static detail::MixerSession session("dummy");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string script(reinterpret_cast<const char*>(data), size);
    for (char& c : script) c = c == '/' ? '_' : c;
    if (waitsLong(script)) return -1;
    fuzz::writeScratch("fuzz.txt", reinterpret_cast<const uint8_t*>(script.data()), script.size());

    PlatformOptions options;
    options.size = {96, 128};
    options.headless = true;
    options.script = "fuzz.txt";
    options.assets = fuzz::scratchFolder();
    HeadlessPlatform platform(options);
    fuzz::require(platform.launch(makeApp));
    std::string message;
    const int status = runHeadlessScript(platform, "fuzz.txt", &message);
    fuzz::require(status == 0 || status == 1 || status == 2);
    fuzz::require(status == 0 || !message.empty());
    // One line, with whatever the script held escaped.
    fuzz::require(fuzz::printable(message, /*lineEnds=*/false));
    resetReportedFileProblems();
    return 0;
}
