// The title screen's frames against the blit floor, in one process:
//
//   build/title_floor [--size WxH] [--frames N]
//
// The floor is what SDL's software renderer needs for the title's overdraw
// and no more: one opaque screen copied, then half a screen blended over it
// (1.5 screens), on a surface of the same size and format as the game's.
// The title runs headless, drawing every frame, from its launch with every
// picture decoded; each of its frames is followed by one floor frame, so
// both see the same machine load. Prints both medians and their ratio.
#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "BenchSupport.h"
#include "core/FrameProfile.h"
#include "core/SceneManager.h"
#include "core/TextureCache.h"

namespace {

double median(std::vector<double> xs) {
    if (xs.empty()) return 0;
    std::sort(xs.begin(), xs.end());
    return xs[xs.size() / 2];
}

// The floor's surface and its two pictures: an opaque screen and a
// half-screen one whose alpha runs from 0 to 255 and back (as the title's
// pictures have edges and shades, not only opaque or clear texels).
class BlitFloor {
public:
    BlitFloor(int w, int h) : w_(w), h_(h) {
        surface_ = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
        renderer_ = surface_ ? SDL_CreateSoftwareRenderer(surface_) : nullptr;
        if (!renderer_) return;
        std::vector<uint8_t> px(size_t(w) * size_t(h) * 4);
        for (size_t i = 0; i < px.size(); i += 4) {
            px[i] = uint8_t(i >> 4);
            px[i + 1] = uint8_t(i >> 9);
            px[i + 2] = uint8_t(i >> 14);
            px[i + 3] = 255;
        }
        opaque_ = make(w, h, px);
        const int hh = h / 2;
        for (int y = 0; y < hh; ++y)
            for (int x = 0; x < w; ++x) px[(size_t(y) * w + x) * 4 + 3] = uint8_t(std::abs((x * 511 / w) - 255));
        blended_ = make(w, hh, px);
        SDL_SetTextureBlendMode(opaque_, SDL_BLENDMODE_NONE);
        SDL_SetTextureBlendMode(blended_, SDL_BLENDMODE_BLEND);
    }
    ~BlitFloor() {
        if (opaque_) SDL_DestroyTexture(opaque_);
        if (blended_) SDL_DestroyTexture(blended_);
        if (renderer_) SDL_DestroyRenderer(renderer_);
        if (surface_) SDL_FreeSurface(surface_);
    }
    bool ok() const { return opaque_ && blended_; }

    void frame() {
        const SDL_Rect whole{0, 0, w_, h_}, half{0, h_ / 4, w_, h_ / 2};
        SDL_RenderCopy(renderer_, opaque_, nullptr, &whole);
        SDL_RenderCopy(renderer_, blended_, nullptr, &half);
        SDL_RenderFlush(renderer_);
    }

private:
    SDL_Texture* make(int w, int h, const std::vector<uint8_t>& px) {
        SDL_Texture* t = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, w, h);
        if (t) SDL_UpdateTexture(t, nullptr, px.data(), w * 4);
        return t;
    }
    int w_, h_;
    SDL_Surface* surface_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    SDL_Texture* opaque_ = nullptr;
    SDL_Texture* blended_ = nullptr;
};

}  // namespace

int main(int argc, char** argv) {
    eng::Size size{768, 1024};
    int frames = 300;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--size" && i + 1 < argc && std::sscanf(argv[i + 1], "%fx%f", &size.width, &size.height) == 2) {
            ++i;
        } else if (arg == "--frames" && i + 1 < argc && (frames = std::atoi(argv[i + 1])) > 0) {
            ++i;
        } else {
            std::fprintf(stderr, "usage: title_floor [--size WxH] [--frames N]\n");
            return 2;
        }
    }
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    auto platform = launchForBench(size);
    eng::TextureCache::instance().waitUntilDecoded();
    BlitFloor floor(int(size.width), int(size.height));
    if (!floor.ok()) return 1;

    eng::FrameProfile profile;
    eng::SceneManager::getInstance()->setFrameProfile(&profile);
    std::vector<double> floorMs;
    for (int i = 0; i < frames; ++i) {
        platform->step(1);
        const auto start = std::chrono::steady_clock::now();
        floor.frame();
        floorMs.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
    eng::SceneManager::getInstance()->setFrameProfile(nullptr);
    std::vector<double> titleMs;
    for (const eng::FrameProfile::Frame& f : profile.frames()) titleMs.push_back(f.ms);
    const double title = median(titleMs), base = median(floorMs);
    std::printf("title screen at %gx%g, %d frames: median %.2f ms (longest %.2f); blit floor median %.2f ms; "
                "%.2fx the floor\n",
                size.width, size.height, frames, title, *std::max_element(titleMs.begin(), titleMs.end()), base,
                base > 0 ? title / base : 0);
    return 0;
}
