// The driver of the frame step for the platforms that run in real time (the
// desktop window and the browser): one call a frame turns SDL's queued
// events into the core's input and lifecycle calls, then steps the scene
// manager by the real time since the last frame (capped at 0.1 s; 0 on the
// first frame and after coming back from the background). The loop that
// calls it is the platform's own: a timed loop on the desktop, the browser's
// animation frames on the web. Headless runs step at a fixed 1/60 s instead.
//
// Input: the left mouse button and touch screens are the game's one finger.
// The first finger down is the finger; other fingers are ignored until it
// lifts; a finger's moves reach the game as moves. Mouse events that SDL
// makes up from touches are dropped, so a touch is never delivered twice.
// Every key release is a key release; SDL_QUIT ends the app.
//
// Background: a minimised or hidden window is the app going to the
// background (the application is told and the sound device paused below the
// audio player); restored or shown again, it comes back.
#pragma once

#include <SDL.h>

#include <functional>

#include "core/Geometry.h"

namespace eng {

// Asks SDL for the drawing surface the game asked for (View's surface
// attributes), before the window or the canvas is made.
void applySurfaceAttributes();

class SdlFrameDriver {
public:
    // Maps a touch's normalised window position (0..1) to view pixels. By
    // default: the renderer's logical coordinates of that window point.
    using TouchMapper = std::function<Vec2(float nx, float ny)>;

    explicit SdlFrameDriver(SDL_Window* window = nullptr, SDL_Renderer* renderer = nullptr);

    void setTouchMapper(TouchMapper mapper) { touchMapper_ = std::move(mapper); }

    // Delivers the queued events and steps one frame; false once the app
    // has ended.
    bool runOneFrame();
    // Delivers one event (also used by platforms that see events first).
    // Not inlined into the frame (SceneManager::step says why).
    [[gnu::noinline]] void handleEvent(const SDL_Event& e);

    void enterBackground();
    void enterForeground();
    bool inBackground() const { return background_; }

    // The step for a frame at `now` seconds, and the clock's reset.
    float nextStep(double now);
    void restartClock() { lastTime_ = -1; }

    static double seconds();

private:
    Vec2 touchToView(float nx, float ny) const;

    SDL_Window* window_;
    SDL_Renderer* renderer_;
    TouchMapper touchMapper_;
    double lastTime_ = -1;
    bool background_ = false;
    bool mouseDown_ = false;
    bool fingerDown_ = false;
    SDL_FingerID finger_ = 0;
};

}  // namespace eng
