#include "PlatformSetup.h"

#include <memory>

#include "core/Application.h"
#include "core/AudioPlayer.h"
#include "core/JavaBridge.h"
#include "core/Log.h"
#include "core/SceneManager.h"
#include "core/TextureCache.h"

namespace eng {

void setUpSharedServices(const PlatformOptions& options, std::unique_ptr<SoundDevice> device) {
    SceneManager* m = SceneManager::getInstance();
    m->setVisibleSize(options.size);
    m->setVisibleOrigin(options.origin);
    TextureCache::setAssetFolder(options.assets.empty() ? executableFolder() + "/assets" : options.assets);
    AudioPlayer::setDevice(std::move(device));
}

void tearDownSharedServices(Renderer*) {
    SceneManager::destroyInstance();
    TextureCache::instance().clear();
    delete Application::getInstance();
    AudioPlayer::setDevice(nullptr);
}

bool launchApplication(NativeEntryPoint entry, const PlatformOptions& options, std::string* error) {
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
