/*
 * Brings up the window, its SDL renderer and the engine renderer over it, in that order, and takes
 * them down in reverse. open() gives up at the first one SDL refuses and leaves what was already
 * made in its member, where the destructor frees it. The scene manager holds only a raw pointer to
 * the engine renderer, so the destructor withdraws that pointer before anything is freed.
 */
#include "SdlView.h"

#include "core/Log.h"
#include "core/TextureCache.h"
#include "sdl/FrameDriver.h"
#include "sdl/SdlRenderer.h"

namespace eng {

SdlView::SdlView(const std::string& title) : View(title) {}

View* SdlView::make(const std::string& title) {
    auto* view = new SdlView(title);
    view->autorelease();
    return view;
}

SdlView* SdlView::running() { return dynamic_cast<SdlView*>(SceneManager::getInstance()->getView()); }

SdlView::~SdlView() {
    SceneManager::getInstance()->setRenderer(nullptr);
    TextureCache::instance().clear();
    renderer_.reset();
    if (sdlRenderer_) SDL_DestroyRenderer(sdlRenderer_);
    if (window_) SDL_DestroyWindow(window_);
}

bool SdlView::open(const Window& w) {
    applySurfaceAttributes();
    // The products are cut to whole pixels: a 320 by 480 view at scale 1.5 gets a 480 by 720
    // window.
    window_ = SDL_CreateWindow(title().c_str(), w.x, w.y, int(w.size.width * w.scale), int(w.size.height * w.scale),
                               w.flags);
    if (!window_) {
        systemLog("engine", "%s: %s", w.noWindow, SDL_GetError());
        return false;
    }
    sdlRenderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED);
    if (!sdlRenderer_ && w.softwareFallback) sdlRenderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
    if (!sdlRenderer_) {
        if (w.noRenderer) systemLog("engine", "%s: %s", w.noRenderer, SDL_GetError());
        return false;
    }
    if (w.blackAtOnce) {
        // The first present makes the window's pixel buffer (about 8 ms
        // here): done now, while the title's pictures are still decoding.
        SDL_SetRenderDrawColor(sdlRenderer_, 0, 0, 0, 255);
        SDL_RenderClear(sdlRenderer_);
        SDL_RenderPresent(sdlRenderer_);
    }
    if (w.letterboxed) SDL_RenderSetLogicalSize(sdlRenderer_, int(w.size.width), int(w.size.height));
    renderer_ = std::make_unique<SdlRenderer>(sdlRenderer_);
    SceneManager::getInstance()->setRenderer(renderer_.get());
    return true;
}

}  // namespace eng
