#include "PlatformSetup.h"

#include <filesystem>
#include <memory>
#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include "core/Application.h"
#include "core/Assets.h"
#include "core/AudioPlayer.h"
#include "core/JavaBridge.h"
#include "core/Log.h"
#include "core/SceneManager.h"
#include "core/TextureCache.h"

namespace eng {

int checkAssetFolder(const PlatformOptions& options, std::string* why) {
    namespace fs = std::filesystem;
    const bool given = !options.assets.empty();
    const std::string folder = given ? options.assets : executableFolder() + "/assets";
    const std::string name = given ? "--assets " + quoteInput(folder, 200) : "the asset pack " + folder;
    auto refuse = [&](int status, const std::string& problem) {
        if (why) *why = name + " " + problem;
        return status;
    };
    std::error_code ec;
    const fs::file_status status = fs::status(folder, ec);
    if (!fs::exists(status)) return refuse(given ? 2 : 1, "is missing");
    if (!fs::is_directory(status)) return refuse(given ? 2 : 1, "is not a folder");
    fs::directory_iterator entries(folder, ec);
    if (ec) return refuse(1, "cannot be read (" + ec.message() + ")");
    if (entries == fs::directory_iterator()) return refuse(given ? 2 : 1, "is empty");
    return 0;
}

void setUpSharedServices(const PlatformOptions& options, std::unique_ptr<SoundDevice> device) {
    SceneManager* m = SceneManager::getInstance();
    m->setVisibleSize(options.size);
    m->setVisibleOrigin(options.origin);
    const std::string pack = options.assets.empty() ? executableFolder() + "/assets" : options.assets;
    assets::setFolder(pack);
    // Large screens draw from the double-resolution pack where there is one.
    const bool doublePack = options.pack == 2 || (options.pack == 0 && wantsDoublePack(options.size));
    const std::string twin = doublePackFolder(pack);
    std::error_code ec;
    assets::setDoubleFolder(doublePack && std::filesystem::is_directory(twin, ec) ? twin : "");
    AudioPlayer::setDevice(std::move(device));
}

void tearDownSharedServices(Renderer*) {
    SceneManager::destroyInstance();
    TextureCache::instance().clear();
    delete Application::getInstance();
    AudioPlayer::setDevice(nullptr);
}

bool launchApplication(NativeEntryPoint entry, const PlatformOptions& options, std::string* error) {
#if defined(__GLIBC__)
    // Pictures' pixels (decoded, uploaded, stretched) are blocks of up to
    // 13 MiB. glibc raises its threshold for mapping a block on its own to
    // the size of each one freed, so that, after the first, they come from
    // its arenas and stay there once freed: 14-34 MiB kept at the double
    // pack's peak. A fixed threshold maps each on its own and gives it back.
    mallopt(M_MMAP_THRESHOLD, 1 << 20);
#endif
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
