#include "DesktopPlatform.h"

#include <SDL.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>

#include "core/Application.h"
#include "core/FrameProfile.h"
#include "core/AudioPlayer.h"
#include "core/Log.h"
#include "core/Renderer.h"
#include "core/SceneManager.h"
#include "core/TextureCache.h"
#include "standin/ActivityStandIn.h"
#include "sdl/FrameDriver.h"
#include "platform/PlatformSetup.h"
#include "sdl/MixerSoundDevice.h"
#include "sdl/StartingSoundDevice.h"
#include "sdl/SdlRenderer.h"
#include "sdl/SdlView.h"

namespace eng {

namespace {

// SDL opens X's input method in the user's locale, and for a UTF-8 locale
// Xlib reads its whole compose table (about 10 ms here). The game takes no
// typed text, so video starts in the C locale; the environment is restored
// at once, so what the game opens later (a browser) gets the user's.
bool startVideo(std::string* error) {
    const char* given = std::getenv("LC_ALL");
    const std::string saved = given ? given : "";
    setenv("LC_ALL", "C", 1);
    const bool started = SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) == 0;
    if (given) setenv("LC_ALL", saved.c_str(), 1);
    else unsetenv("LC_ALL");
    if (!started && error) *error = std::string("cannot start SDL: ") + SDL_GetError();
    return started;
}

// Draws nothing: a frame drawn on it uploads the pictures in view that have
// decoded, and tells whether the same frame drawn now would show them all
// (SceneManager::lastFrameComplete()).
class ReadinessProbe : public Renderer {
public:
    explicit ReadinessProbe(Renderer& real) : real_(real) {}
    int outputWidth() const override { return real_.outputWidth(); }
    int outputHeight() const override { return real_.outputHeight(); }
    void beginFrame() override {}
    void drawTriangles(const Texture*, const Vertex*, int, const int*, int, BlendMode) override {}
    void endFrame() override {}
    bool prepare(const Texture* texture) override { return real_.prepare(texture); }
    Affine windowToDevice() const override { return real_.windowToDevice(); }
    int drawCalls() const override { return 0; }

private:
    Renderer& real_;
};

// The stand-in's banner: a thin strip along the bottom while it is shown.
// Touches pass through it: it is drawn, not hit.
void drawBanner(Renderer& r) {
    ActivityStandIn* activity = ActivityStandIn::installedDefault();
    if (!activity || !activity->bannerShown()) return;
    const float w = float(r.outputWidth()), h = float(r.outputHeight());
    const float strip = std::max(24.0f, h * 0.05f);
    auto box = [&](float y0, float y1, uint8_t grey, uint8_t alpha) {
        Vertex v[4];
        const float xy[4][2] = {{0, y0}, {w, y0}, {w, y1}, {0, y1}};
        for (int i = 0; i < 4; ++i) {
            v[i].x = xy[i][0];
            v[i].y = xy[i][1];
            v[i].r = v[i].g = v[i].b = grey;
            v[i].a = alpha;
        }
        static const int indices[6] = {0, 1, 2, 0, 2, 3};
        r.drawTriangles(nullptr, v, 4, indices, 6, BlendMode::Alpha);
    };
    box(h - strip, h, 40, 200);
    box(h - strip, h - strip + 2, 230, 220);
}

}  // namespace

DesktopPlatform::DesktopPlatform(const PlatformOptions& options) : options_(options) {}

DesktopPlatform::~DesktopPlatform() {
    startingSound_ = nullptr;
    tearDownSharedServices(view_ ? view_->renderer() : nullptr);
    // SDL_Quit would close the sound device and wait for it to drain.
    if (soundDeviceLeftToExit()) SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    else SDL_Quit();
}

bool DesktopPlatform::start(std::string* error) {
    // A software window presented through GL costs more than it saves here.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    // Sound opens after the first frame; what the title asks for meanwhile waits.
    auto sound = StartingSoundDevice::forMixer();
    startingSound_ = sound.get();
    setUpSharedServices(options_, std::move(sound));
    installBuildActivityStandIn(/*opensLinks=*/true);
    // The view is made while the game launches; its window is opened once the
    // launch is done, so the title's pictures decode while SDL starts video.
    View::setFactory(SdlView::make);
    SceneManager::getInstance()->setOverlay(drawBanner);
    return true;
}

bool DesktopPlatform::launch(NativeEntryPoint entry, std::string* error) {
    if (!launchApplication(entry, options_, error)) return false;
    if (!startVideo(error)) return false;
    view_ = SdlView::running();
    if (!view_ || !openWindow()) {
        if (error) *error = "no window could be opened";
        return false;
    }
    driver_ = std::make_unique<SdlFrameDriver>(view_->window(), view_->sdlRenderer());
    return true;
}

bool DesktopPlatform::openWindow() {
    SdlView::Window window;
    window.size = options_.size;
    // Larger than the display: shown scaled down, touches mapped back.
    SDL_Rect usable;
    if (SDL_GetDisplayUsableBounds(0, &usable) == 0 && usable.w > 0 && usable.h > 0)
        window.scale = std::min({1.0f, float(usable.w) / int(options_.size.width),
                                 float(usable.h) / int(options_.size.height)});
    window.x = window.y = SDL_WINDOWPOS_CENTERED;
    window.flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    window.softwareFallback = true;
    window.letterboxed = true;
    // Shown black at once, while the title's pictures are still decoding.
    window.blackAtOnce = true;
    return view_->open(window);
}

bool DesktopPlatform::runOneFrame() {
    if (startingSound_ && startingSound_->poll()) startingSound_ = nullptr;
    if (ActivityStandIn* activity = ActivityStandIn::installedDefault()) activity->reapLinkOpeners();
    return driver_->runOneFrame();
}

// Nor is a frame drawn before the pictures in view have decoded: on the
// software renderer a frame that shows half of them costs as much as one
// that shows them all (5-6 ms here). The first step runs undrawn, so that
// the title is the running scene; then the probe uploads each picture in
// view as it decodes and tells when a frame drawn now would be complete.
bool DesktopPlatform::runFirstStepUndrawn() {
    SceneManager* m = SceneManager::getInstance();
    m->setDrawingEnabled(false);
    const bool running = runOneFrame();
    m->setDrawingEnabled(true);
    return running;
}

void DesktopPlatform::waitForPicturesInView(double until) {
    SceneManager* m = SceneManager::getInstance();
    SdlRenderer& renderer = *view_->renderer();
    ReadinessProbe probe(renderer);
    while (SdlFrameDriver::seconds() < until) {
        TextureCache::instance().collect(kFrameUploadBudget);
        m->setRenderer(&probe);
        m->draw();
        m->setRenderer(&renderer);
        if (m->lastFrameComplete()) break;
        SDL_Delay(1);
    }
}

// For measuring start-up: the monotonic clock, comparable across processes.
void DesktopPlatform::reportFirstCompleteFrame() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    std::printf("first complete frame: frame %ld at monotonic %.6f s\n", SceneManager::frameNumber(),
                double(now.tv_sec) + now.tv_nsec / 1e9);
    std::fflush(stdout);
}

// Sound loads and opens on a thread of its own from now on: not before, as
// a thread made while SDL2_mixer loads waits for the load, and the loading
// slows the first frame down.
void DesktopPlatform::startSound() {
    if (startingSound_) startingSound_->begin();
}

double DesktopPlatform::waitForNextFrame(double next) {
    next += std::max(0.001, SceneManager::getInstance()->getAnimationInterval());
    const double wait = next - SdlFrameDriver::seconds();
    if (wait > 0) SDL_Delay(Uint32(wait * 1000));
    else next = SdlFrameDriver::seconds();  // running late: don't try to catch up
    return next;
}

int DesktopPlatform::run() {
    SceneManager* m = SceneManager::getInstance();
    SdlRenderer& renderer = *view_->renderer();
    // Until the first frame shows every picture in view, pictures are
    // uploaded as soon as they are decoded and the next frame follows at
    // once: nothing of the title is on screen yet to keep smooth. A picture
    // the renderer never takes ends that after a second.
    const double startUntil = SdlFrameDriver::seconds() + 1.0;
    const double uploadBudget = renderer.uploadBudget();
    renderer.setUploadBudget(-1);
    const bool running = runFirstStepUndrawn();
    if (running) waitForPicturesInView(startUntil);
    double next = SdlFrameDriver::seconds();
    bool starting = true, completeSeen = false;
    while (running && runOneFrame()) {
        if (options_.stats && !completeSeen && m->lastFrameComplete()) {
            completeSeen = true;
            reportFirstCompleteFrame();
        }
        if (starting && (m->lastFrameComplete() || SdlFrameDriver::seconds() > startUntil)) {
            starting = false;
            renderer.setUploadBudget(uploadBudget);
            startSound();
        }
        if (starting) {
            SDL_Delay(1);
            next = SdlFrameDriver::seconds();
            continue;
        }
        next = waitForNextFrame(next);
    }
    return 0;
}

RunOutcome runDesktop(const PlatformOptions& options, NativeEntryPoint entry, FrameProfile* profile) {
    // The process ends with the run: its end never waits for the sound device.
    leaveSoundDeviceToExit();
    std::string error;
    DesktopPlatform platform(options);
    if (!platform.start(&error) || !platform.launch(entry, &error)) {
        std::fprintf(stderr, "dressup: %s\n", error.c_str());
        return {1, false};
    }
    SceneManager::getInstance()->setFrameProfile(profile);
    const int status = platform.run();
    SceneManager::getInstance()->setFrameProfile(nullptr);
    return {status, true};
}

}  // namespace eng
