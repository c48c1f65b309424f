// The frame-time profile of headless scripts: runs each script with the
// game drawing every frame into the software renderer and prints the
// median, 99th percentile and longest frame, the frames over 16.7 ms, the
// overdraw and the process's peak memory.
//
//   build/frame_profile [--size WxH] [--assets DIR] [--draw-helpers N] SCRIPT...
//
// --draw-helpers: the threads that draw large copies beside the main one
// (0: the main thread alone), to set the two side by side.
//
// Scripts are written for 768x1024: at another size their points are
// scaled to it, as a finger would press the same places.
// Shots and dumps the scripts ask for are written to a scratch folder that
// is removed afterwards.
#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "app/GameApp.h"
#include "app/GameState.h"
#include "core/FrameProfile.h"
#include "core/Log.h"
#include "core/SceneManager.h"
#include "core/TextureCache.h"
#include "core/Trace.h"
#include "headless/HeadlessPlatform.h"
#include "sdl/RowBands.h"
#include "sdl/SdlRenderer.h"

namespace {

// A copy of the script with its points scaled from 768x1024 to `size`.
std::string scaledScript(const std::string& path, eng::Size size, const std::string& folder) {
    std::ifstream in(path);
    const std::string out = folder + "/" + std::filesystem::path(path).filename().string();
    std::ofstream o(out);
    for (std::string line; std::getline(in, line);) {
        std::istringstream words(line);
        std::string cmd;
        float x, y;
        words >> cmd;
        if ((cmd == "press" || cmd == "move" || cmd == "release" || cmd == "tap") && (words >> x >> y))
            o << cmd << " " << x * size.width / 768 << " " << y * size.height / 1024 << "\n";
        else
            o << line << "\n";
    }
    return out;
}

}  // namespace

int main(int argc, char** argv) {
    eng::PlatformOptions o;
    o.assets = ASSET_PACK_DIR;
    o.headless = true;
    std::vector<std::string> scripts;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--size" && i + 1 < argc) {
            if (std::sscanf(argv[++i], "%fx%f", &o.size.width, &o.size.height) != 2) return 2;
        } else if (arg == "--assets" && i + 1 < argc) {
            o.assets = argv[++i];
        } else if (arg == "--draw-helpers" && i + 1 < argc) {
            eng::bands::setHelpers(std::atoi(argv[++i]));
        } else {
            scripts.push_back(std::filesystem::absolute(arg).string());
        }
    }
    if (scripts.empty()) {
        std::fprintf(stderr, "usage: frame_profile [--size WxH] [--assets DIR] [--draw-helpers N] SCRIPT...\n");
        return 2;
    }
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    char scratch[] = "/tmp/frame-profile-XXXXXX";
    if (!mkdtemp(scratch) || chdir(scratch) != 0) return 1;
    eng::setLogEcho(false);
    int status = 0;
    for (const std::string& script : scripts) {
        MUSIC = 1;
        isAdShowing = true;
        eng::FrameProfile profile;
        {
            eng::HeadlessPlatform platform(o);
            eng::Trace::setEnabled(false);
            if (!platform.launch(dressupNativeInit)) return 1;
            platform.setDrawEveryFrame(true);
            eng::SceneManager::getInstance()->setFrameProfile(&profile);
            std::string message;
            if (eng::runHeadlessScript(platform, scaledScript(script, o.size, scratch), &message) != 0) {
                std::fprintf(stderr, "%s\n", message.c_str());
                status = 1;
            }
            eng::SceneManager::getInstance()->setFrameProfile(nullptr);
            const eng::TextureCache::Memory m = eng::TextureCache::instance().memory();
            std::printf("pictures %zu: decoded %.1f MiB, in the renderer %.1f MiB, stretched copies %.1f MiB\n",
                        m.textures, m.decodedBytes / 1048576.0, m.uploadedBytes / 1048576.0,
                        platform.renderer() ? platform.renderer()->scaleCacheBytes() / 1048576.0 : 0.0);
        }
        std::printf("%s at %gx%g\n%s", std::filesystem::path(script).filename().c_str(), o.size.width,
                    o.size.height, profile.report().c_str());
    }
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    std::printf("peak memory %.1f MB\n", usage.ru_maxrss / 1024.0);
    std::filesystem::remove_all(scratch);
    return status;
}
