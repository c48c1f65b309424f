// packorder: the order in which a player meets the pack's files, for the
// browser page, which streams the pack in while the game runs.
//
//   packorder --assets DIR [--size WxH] SCRIPT...
//
// Plays each script headless (their shots and dumps left out), drawing
// every frame, and prints every file of DIR once, one "GROUP NAME" a line:
//  - title: the pictures the title screen draws in its first second (the
//    page starts the game once these are in);
//  - rest: every other file, in this order: pictures as first drawn, and
//    short sounds where they are first played, across the scripts in turn;
//    then long sounds (over 256 KB: the music, which no one hears before the
//    first touch and which would hold up every picture behind it); then what
//    no script met, by name.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "app/GameApp.h"
#include "core/Assets.h"
#include "core/SceneManager.h"
#include "core/Texture.h"
#include "core/TextureCache.h"
#include "core/Log.h"
#include "headless/HeadlessPlatform.h"
#include "sdl/SdlRenderer.h"
#include "platform/Options.h"

namespace fs = std::filesystem;

namespace {

constexpr long kTitleFrames = 60;
constexpr uintmax_t kLongSoundBytes = 256 * 1024;

struct Order {
    std::vector<std::string> title, met, longSounds;
    std::set<std::string> seen;

    void add(std::vector<std::string>& into, const std::string& name) {
        if (seen.insert(name).second) into.push_back(name);
    }
};

// The script without its shots and dumps, which would write files.
std::string quietCopy(const std::string& script, const fs::path& folder) {
    std::ifstream in(script);
    if (!in) return {};
    const fs::path copy = folder / fs::path(script).filename();
    std::ofstream out(copy);
    for (std::string line; std::getline(in, line);) {
        std::istringstream words(line);
        std::string first;
        words >> first;
        if (first != "shot" && first != "dump") out << line << '\n';
    }
    return copy.string();
}

bool play(const eng::PlatformOptions& options, const std::string& script, Order& order) {
    eng::HeadlessPlatform platform(options, /*keepTrace=*/false);
    std::vector<std::string> pictures;  // named so far, not yet seen drawn
    eng::assets::setUseListener([&](const std::string& name, eng::assets::Kind kind) {
        if (kind == eng::assets::Kind::Picture) {
            if (!order.seen.contains(name)) pictures.push_back(name);
            return;
        }
        std::error_code ec;
        const uintmax_t bytes = fs::file_size(fs::path(eng::assets::folder()) / name, ec);
        order.add(kind == eng::assets::Kind::Sound && !ec && bytes > kLongSoundBytes ? order.longSounds : order.met,
                  name);
    });
    // Each drawn frame: the pictures that now hold a renderer's copy were
    // drawn. What was named meanwhile is decoded before the next frame, and
    // uploads are not spread over frames, so the order is the same every run.
    const bool first = order.seen.empty();
    if (platform.renderer()) platform.renderer()->setUploadBudget(-1);
    eng::SceneManager::getInstance()->setOverlay([&](eng::Renderer&) {
        eng::TextureCache::instance().waitUntilDecoded();
        const bool title = first && platform.frame() <= kTitleFrames;
        for (auto it = pictures.begin(); it != pictures.end();) {
            if (eng::TextureCache::instance().addImage(*it)->rendererTexture) {
                order.add(title ? order.title : order.met, *it);
                it = pictures.erase(it);
            } else {
                ++it;
            }
        }
    });
    std::string error;
    if (!platform.launch(dressupNativeInit, &error)) {
        std::fprintf(stderr, "packorder: %s\n", error.c_str());
        return false;
    }
    platform.setDrawEveryFrame(true);
    const int status = eng::runHeadlessScript(platform, script, &error);
    eng::SceneManager::getInstance()->setOverlay(nullptr);
    eng::assets::setUseListener(nullptr);
    if (status != 0) std::fprintf(stderr, "packorder: %s\n", error.c_str());
    return status == 0;
}

}  // namespace

int main(int argc, char** argv) {
    eng::PlatformOptions options;
    options.headless = true;
    std::vector<std::string> scripts;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--assets" && i + 1 < argc) {
            options.assets = argv[++i];
        } else if (arg == "--size" && i + 1 < argc) {
            float w = 0, h = 0;
            if (std::sscanf(argv[++i], "%fx%f", &w, &h) != 2 || w < 1 || h < 1) {
                std::fprintf(stderr, "packorder: --size takes WxH\n");
                return 2;
            }
            options.size = {w, h};
        } else if (!arg.empty() && arg[0] != '-') {
            scripts.push_back(arg);
        } else {
            std::fprintf(stderr, "usage: packorder --assets DIR [--size WxH] SCRIPT...\n");
            return 2;
        }
    }
    std::error_code ec;
    if (options.assets.empty() || !fs::is_directory(options.assets, ec) || scripts.empty()) {
        std::fprintf(stderr, "usage: packorder --assets DIR [--size WxH] SCRIPT...\n");
        return 2;
    }
    options.pack = 1;
    eng::setLogEcho(false);
    // Decoded on the main thread, as in the browser: with worker threads a
    // picture named in a frame is drawn in that frame or the next depending
    // on which finishes first, and two runs gave two orders.
    eng::TextureCache::instance().setWorkerCount(0);
    const fs::path work = fs::temp_directory_path() / ("packorder-" + std::to_string(::getpid()));
    fs::create_directories(work);
    Order order;
    bool ok = true;
    for (const std::string& script : scripts) {
        const std::string copy = quietCopy(script, work);
        if (copy.empty()) {
            std::fprintf(stderr, "packorder: %s cannot be read\n", script.c_str());
            ok = false;
            break;
        }
        if (!play(options, copy, order)) {
            ok = false;
            break;
        }
    }
    fs::remove_all(work, ec);
    if (!ok) return 1;
    std::vector<std::string> unmet;
    for (const fs::directory_entry& e : fs::directory_iterator(options.assets))
        if (e.is_regular_file() && !order.seen.contains(e.path().filename().string()))
            unmet.push_back(e.path().filename().string());
    std::sort(unmet.begin(), unmet.end());
    for (const std::string& name : order.title) std::printf("title %s\n", name.c_str());
    for (const auto* group : {&order.met, &order.longSounds, &unmet})
        for (const std::string& name : *group)
            if (fs::is_regular_file(fs::path(options.assets) / name, ec)) std::printf("rest %s\n", name.c_str());
    return 0;
}
