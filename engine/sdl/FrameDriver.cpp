#include "FrameDriver.h"

#include <algorithm>

#include "core/Application.h"
#include "core/AudioPlayer.h"
#include "core/SceneManager.h"

namespace eng {

void applySurfaceAttributes() {
    const View::SurfaceAttributes& a = View::surfaceAttributes();
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, a.red);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, a.green);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, a.blue);
    SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, a.alpha);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, a.depth);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, a.stencil);
}

SdlFrameDriver::SdlFrameDriver(SDL_Window* window, SDL_Renderer* renderer) : window_(window), renderer_(renderer) {}

double SdlFrameDriver::seconds() { return SDL_GetPerformanceCounter() / double(SDL_GetPerformanceFrequency()); }

float SdlFrameDriver::nextStep(double now) {
    const float dt = lastTime_ < 0 ? 0.0f : float(std::clamp(now - lastTime_, 0.0, 0.1));
    lastTime_ = now;
    return dt;
}

Vec2 SdlFrameDriver::touchToView(float nx, float ny) const {
    if (touchMapper_) return touchMapper_(nx, ny);
    if (!window_) return {nx, ny};
    int w = 0, h = 0;
    SDL_GetWindowSize(window_, &w, &h);
    const float wx = nx * float(w), wy = ny * float(h);
    if (!renderer_) return {wx, wy};
    float lx = wx, ly = wy;
    SDL_RenderWindowToLogical(renderer_, int(wx), int(wy), &lx, &ly);
    return {lx, ly};
}

void SdlFrameDriver::enterBackground() {
    if (background_) return;
    background_ = true;
    if (Application* app = Application::getInstance()) app->applicationDidEnterBackground();
    if (SoundDevice* d = AudioPlayer::device()) d->pauseDevice(true);
}

void SdlFrameDriver::enterForeground() {
    if (!background_) return;
    background_ = false;
    if (SoundDevice* d = AudioPlayer::device()) d->pauseDevice(false);
    if (Application* app = Application::getInstance()) app->applicationWillEnterForeground();
}

void SdlFrameDriver::handleEvent(const SDL_Event& e) {
    SceneManager* m = SceneManager::getInstance();
    auto push = [m](InputEvent::Type type, Vec2 at) { m->pushEvent({type, at, 0, {}}); };
    switch (e.type) {
        case SDL_QUIT: m->end(); break;
        case SDL_MOUSEBUTTONDOWN:
            if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT || fingerDown_) break;
            mouseDown_ = true;
            push(InputEvent::Type::Press, {float(e.button.x), float(e.button.y)});
            break;
        case SDL_MOUSEMOTION:
            if (e.motion.which == SDL_TOUCH_MOUSEID || !mouseDown_) break;
            push(InputEvent::Type::Move, {float(e.motion.x), float(e.motion.y)});
            break;
        case SDL_MOUSEBUTTONUP:
            if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT || !mouseDown_) break;
            mouseDown_ = false;
            push(InputEvent::Type::Release, {float(e.button.x), float(e.button.y)});
            break;
        case SDL_FINGERDOWN:
            if (fingerDown_ || mouseDown_) break;
            fingerDown_ = true;
            finger_ = e.tfinger.fingerId;
            push(InputEvent::Type::Press, touchToView(e.tfinger.x, e.tfinger.y));
            break;
        case SDL_FINGERMOTION:
            if (!fingerDown_ || e.tfinger.fingerId != finger_) break;
            push(InputEvent::Type::Move, touchToView(e.tfinger.x, e.tfinger.y));
            break;
        case SDL_FINGERUP:
            if (!fingerDown_ || e.tfinger.fingerId != finger_) break;
            fingerDown_ = false;
            push(InputEvent::Type::Release, touchToView(e.tfinger.x, e.tfinger.y));
            break;
        case SDL_KEYUP:
            m->pushEvent({InputEvent::Type::KeyRelease, {}, 0, SDL_GetKeyName(e.key.keysym.sym)});
            break;
        case SDL_WINDOWEVENT:
            switch (e.window.event) {
                case SDL_WINDOWEVENT_MINIMIZED:
                case SDL_WINDOWEVENT_HIDDEN: enterBackground(); break;
                case SDL_WINDOWEVENT_RESTORED:
                case SDL_WINDOWEVENT_SHOWN: enterForeground(); break;
                default: break;
            }
            break;
        default: break;
    }
}

bool SdlFrameDriver::runOneFrame() {
    SceneManager* m = SceneManager::getInstance();
    SDL_Event e;
    while (SDL_PollEvent(&e)) handleEvent(e);
    if (m->hasEnded()) return false;
    m->step(nextStep(seconds()));
    return !m->hasEnded();
}

}  // namespace eng
