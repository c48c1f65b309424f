/*
 * Readies the scene manager and asset folder, launches the game's application object, and takes it
 * all down again. The launch expects the entry point to have created the object that
 * Application::getInstance() then returns, and stops with a reason if there is none or its launch
 * callback fails.
 */
#include "PlatformSetup.h"

#include "core/Application.h"
#include "core/AudioPlayer.h"
#include "core/JavaBridge.h"
#include "core/Log.h"
#include "core/SceneManager.h"
#include "core/TextureCache.h"

namespace eng {

void setUpSharedServices(const PlatformOptions& options, bool headless) {
    SceneManager* m = SceneManager::getInstance();
    m->setVisibleSize(options.size);
    m->setVisibleOrigin(options.origin);
    TextureCache::setAssetFolder(options.assets.empty() ? executableFolder() + "/assets" : options.assets);
    (void)headless;
}

// Scenes go before the texture cache is cleared, and the application object, deleted here, goes
// last.
void tearDownSharedServices(Renderer* renderer) {
    SceneManager::destroyInstance();
    TextureCache::instance().clear();
    delete Application::getInstance();
    (void)renderer;
}

bool launchApplication(NativeEntryPoint entry, const PlatformOptions& options, std::string* error) {
    // With a null entry, an application object that already exists is launched.
    if (entry) entry(nullptr, nullptr);
    Application* app = Application::getInstance();
    if (!app) {
        if (error) *error = "the entry point made no application object";
        return false;
    }
    app->initDrawingSurfaceAttributes();
    if (!app->applicationDidFinishLaunching()) {
        if (error) *error = "launching failed: the first scene could not be built";
        return false;
    }
    // The option overrides the game's own choice.
    if (options.stats) SceneManager::getInstance()->setDisplayStats(true);
    return true;
}

}  // namespace eng
