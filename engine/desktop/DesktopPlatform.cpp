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

namespace eng {

namespace {

PlatformOptions g_options;
SDL_Window* g_window = nullptr;
SDL_Renderer* g_sdlRenderer = nullptr;
std::unique_ptr<SdlRenderer> g_renderer;
// The sound device until it has opened (owned by the audio player).
StartingSoundDevice* g_startingSound = nullptr;

// The view is the window: made when the game asks for a view.
class DesktopView : public View {
public:
    explicit DesktopView(const std::string& title) : View(title) {}
    ~DesktopView() override {
        SceneManager::getInstance()->setRenderer(nullptr);
        TextureCache::instance().clear();
        g_renderer.reset();
        if (g_sdlRenderer) SDL_DestroyRenderer(g_sdlRenderer);
        if (g_window) SDL_DestroyWindow(g_window);
        g_sdlRenderer = nullptr;
        g_window = nullptr;
    }
};

// The view is made while the game launches; its window is opened once the
// launch is done, so the title's pictures decode while SDL starts video.
View* makeView(const std::string& title) {
    auto* view = new DesktopView(title);
    view->autorelease();
    return view;
}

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

bool openWindow(const std::string& title) {
    const int w = int(g_options.size.width), h = int(g_options.size.height);
    // Larger than the display: shown scaled down, touches mapped back.
    float scale = 1;
    SDL_Rect usable;
    if (SDL_GetDisplayUsableBounds(0, &usable) == 0 && usable.w > 0 && usable.h > 0)
        scale = std::min({1.0f, float(usable.w) / w, float(usable.h) / h});
    applySurfaceAttributes();
    g_window = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, int(w * scale),
                                int(h * scale), SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!g_window) {
        systemLog("engine", "cannot open a window: %s", SDL_GetError());
    } else {
        g_sdlRenderer = SDL_CreateRenderer(g_window, -1, SDL_RENDERER_ACCELERATED);
        if (!g_sdlRenderer) g_sdlRenderer = SDL_CreateRenderer(g_window, -1, SDL_RENDERER_SOFTWARE);
    }
    if (!g_sdlRenderer) return false;
    // Shown black at once: the first present makes the window's pixel buffer
    // (about 8 ms here), while the title's pictures are still decoding.
    SDL_SetRenderDrawColor(g_sdlRenderer, 0, 0, 0, 255);
    SDL_RenderClear(g_sdlRenderer);
    SDL_RenderPresent(g_sdlRenderer);
    SDL_RenderSetLogicalSize(g_sdlRenderer, w, h);
    g_renderer = std::make_unique<SdlRenderer>(g_sdlRenderer);
    SceneManager::getInstance()->setRenderer(g_renderer.get());
    return true;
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

DesktopPlatform::DesktopPlatform(const PlatformOptions& options) : options_(options) { g_options = options; }

DesktopPlatform::~DesktopPlatform() {
    g_startingSound = nullptr;
    tearDownSharedServices(g_renderer.get());
    // SDL_Quit would close the sound device and wait for it to drain.
    if (soundDeviceLeftToExit()) SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    else SDL_Quit();
}

bool DesktopPlatform::start(std::string* error) {
    // A software window presented through GL costs more than it saves here.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    // Sound opens after the first frame; what the title asks for meanwhile waits.
    auto sound = StartingSoundDevice::forMixer();
    g_startingSound = sound.get();
    setUpSharedServices(options_, std::move(sound));
    installBuildActivityStandIn(/*opensLinks=*/true);
    View::setFactory(makeView);
    SceneManager::getInstance()->setOverlay(drawBanner);
    return true;
}

bool DesktopPlatform::launch(NativeEntryPoint entry, std::string* error) {
    if (!launchApplication(entry, options_, error)) return false;
    if (!startVideo(error)) return false;
    View* view = SceneManager::getInstance()->getView();
    if (!view || !openWindow(view->title())) {
        if (error) *error = "no window could be opened";
        return false;
    }
    driver_ = std::make_unique<SdlFrameDriver>(g_window, g_sdlRenderer);
    return true;
}

bool DesktopPlatform::runOneFrame() {
    if (g_startingSound && g_startingSound->poll()) g_startingSound = nullptr;
    if (ActivityStandIn* activity = ActivityStandIn::installedDefault()) activity->reapLinkOpeners();
    return driver_->runOneFrame();
}

int DesktopPlatform::run() {
    SceneManager* m = SceneManager::getInstance();
    // Until the first frame shows every picture in view, pictures are
    // uploaded as soon as they are decoded and the next frame follows at
    // once: nothing of the title is on screen yet to keep smooth. A picture
    // the renderer never takes ends that after a second.
    const double startUntil = SdlFrameDriver::seconds() + 1.0;
    const double uploadBudget = g_renderer->uploadBudget();
    g_renderer->setUploadBudget(-1);
    // Nor is a frame drawn before the pictures in view have decoded: on the
    // software renderer a frame that shows half of them costs as much as
    // one that shows them all (5-6 ms here). The first step runs undrawn,
    // so that the title is the running scene; then the probe uploads each
    // picture in view as it decodes and tells when a frame drawn now would
    // be complete.
    m->setDrawingEnabled(false);
    bool running = runOneFrame();
    m->setDrawingEnabled(true);
    ReadinessProbe probe(*g_renderer);
    while (running && SdlFrameDriver::seconds() < startUntil) {
        TextureCache::instance().collect(kFrameUploadBudget);
        m->setRenderer(&probe);
        m->draw();
        m->setRenderer(g_renderer.get());
        if (m->lastFrameComplete()) break;
        SDL_Delay(1);
    }
    double next = SdlFrameDriver::seconds();
    bool starting = true, completeSeen = false;
    while (running && runOneFrame()) {
        if (options_.stats && !completeSeen && m->lastFrameComplete()) {
            // For measuring start-up: the monotonic clock, comparable across processes.
            completeSeen = true;
            timespec now{};
            clock_gettime(CLOCK_MONOTONIC, &now);
            std::printf("first complete frame: frame %ld at monotonic %.6f s\n", SceneManager::frameNumber(),
                        double(now.tv_sec) + now.tv_nsec / 1e9);
            std::fflush(stdout);
        }
        if (starting && (m->lastFrameComplete() || SdlFrameDriver::seconds() > startUntil)) {
            starting = false;
            g_renderer->setUploadBudget(uploadBudget);
            // Sound loads and opens on a thread of its own from now on: not
            // before, as a thread made while SDL2_mixer loads waits for the
            // load, and the loading slows the first frame down.
            if (g_startingSound) g_startingSound->begin();
        }
        if (starting) {
            SDL_Delay(1);
            next = SdlFrameDriver::seconds();
            continue;
        }
        next += std::max(0.001, m->getAnimationInterval());
        const double wait = next - SdlFrameDriver::seconds();
        if (wait > 0) SDL_Delay(Uint32(wait * 1000));
        else next = SdlFrameDriver::seconds();  // running late: don't try to catch up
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
