// The view on SDL2: a window (the desktop's, or the page's canvas, which
// SDL's browser video takes for its one window), its SDL renderer and the
// engine's renderer drawing through it.
//
// The platform's view factory makes the view (make()) while the game
// launches; the platform opens its window when it chooses (the desktop once
// the launch is done, so the title's pictures decode while SDL starts video;
// the browser at once). The view goes with the scene manager, and with it
// the textures, before their renderer.
#pragma once

#include <SDL.h>

#include <memory>
#include <string>

#include "core/SceneManager.h"

namespace eng {

class SdlRenderer;

class SdlView : public View {
public:
    // How the window is made.
    struct Window {
        Size size;                              // the visible size: what the game draws
        float scale = 1;                        // the window's size over the visible size
        int x = SDL_WINDOWPOS_UNDEFINED;        // where it stands
        int y = SDL_WINDOWPOS_UNDEFINED;
        Uint32 flags = 0;                       // SDL's window flags
        bool softwareFallback = false;          // a software renderer when there is no accelerated one
        bool letterboxed = false;               // drawn at the visible size, scaled to fit, touches mapped back
        bool blackAtOnce = false;               // cleared and shown before the first frame
        const char* noWindow = "cannot open a window";  // logged when SDL makes none
        const char* noRenderer = nullptr;       // logged when SDL makes no renderer; null: nothing
    };

    // The factory the platforms hand to View::setFactory: a view with no window yet.
    static View* make(const std::string& title);
    // The scene manager's view, when it is one of these.
    static SdlView* running();

    ~SdlView() override;

    // Makes the window and its renderers and hands the renderer to the scene
    // manager; false (with a line in the system log) when SDL makes no
    // window or no renderer.
    bool open(const Window& window);

    SDL_Window* window() const { return window_; }
    SDL_Renderer* sdlRenderer() const { return sdlRenderer_; }
    SdlRenderer* renderer() const { return renderer_.get(); }

private:
    explicit SdlView(const std::string& title);

    SDL_Window* window_ = nullptr;
    SDL_Renderer* sdlRenderer_ = nullptr;
    std::unique_ptr<SdlRenderer> renderer_;
};

}  // namespace eng
