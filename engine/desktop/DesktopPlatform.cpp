#include "DesktopPlatform.h"

#include <SDL.h>

#include <algorithm>
#include <cstdio>
#include <cmath>
#include <cstring>

#include "core/Application.h"
#include "core/AudioPlayer.h"
#include "core/Log.h"
#include "core/Renderer.h"
#include "core/SceneManager.h"
#include "core/TextureCache.h"
#include "desktop/ActivityStandIn.h"
#include "sdl/PlatformSetup.h"
#include "sdl/SdlRenderer.h"

namespace eng {

namespace {

PlatformOptions g_options;
SDL_Window* g_window = nullptr;
SDL_Renderer* g_sdlRenderer = nullptr;
std::unique_ptr<SdlRenderer> g_renderer;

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

View* makeWindow(const std::string& title) {
    const int w = int(g_options.size.width), h = int(g_options.size.height);
    // Larger than the display: shown scaled down, touches mapped back.
    float scale = 1;
    SDL_Rect usable;
    if (SDL_GetDisplayUsableBounds(0, &usable) == 0 && usable.w > 0 && usable.h > 0)
        scale = std::min({1.0f, float(usable.w) / w, float(usable.h) / h});
    const View::SurfaceAttributes& a = View::surfaceAttributes();
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, a.red);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, a.green);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, a.blue);
    SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, a.alpha);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, a.depth);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, a.stencil);
    g_window = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, int(w * scale),
                                int(h * scale), SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!g_window) {
        systemLog("engine", "cannot open a window: %s", SDL_GetError());
    } else {
        g_sdlRenderer = SDL_CreateRenderer(g_window, -1, SDL_RENDERER_ACCELERATED);
        if (!g_sdlRenderer) g_sdlRenderer = SDL_CreateRenderer(g_window, -1, SDL_RENDERER_SOFTWARE);
    }
    if (g_sdlRenderer) {
        SDL_RenderSetLogicalSize(g_sdlRenderer, w, h);
        g_renderer = std::make_unique<SdlRenderer>(g_sdlRenderer);
        SceneManager::getInstance()->setRenderer(g_renderer.get());
    }
    auto* view = new DesktopView(title);
    view->autorelease();
    return view;
}

double seconds() { return SDL_GetPerformanceCounter() / double(SDL_GetPerformanceFrequency()); }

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
    tearDownSharedServices(g_renderer.get());
    SDL_Quit();
}

bool DesktopPlatform::start(std::string* error) {
    // A software window presented through GL costs more than it saves here.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        if (error) *error = std::string("cannot start SDL: ") + SDL_GetError();
        return false;
    }
    setUpSharedServices(options_, /*headless=*/false);
    View::setFactory(makeWindow);
    SceneManager::getInstance()->setOverlay(drawBanner);
    return true;
}

bool DesktopPlatform::launch(NativeEntryPoint entry, std::string* error) {
    if (!launchApplication(entry, options_, error)) return false;
    if (!g_renderer) {
        if (error) *error = "no window could be opened";
        return false;
    }
    return true;
}

bool DesktopPlatform::runOneFrame() {
    SceneManager* m = SceneManager::getInstance();
    Application* app = Application::getInstance();
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        switch (e.type) {
            case SDL_QUIT: m->end(); break;
            case SDL_MOUSEBUTTONDOWN:
                if (e.button.button == SDL_BUTTON_LEFT) {
                    fingerDown_ = true;
                    m->pushEvent({InputEvent::Type::Press, {float(e.button.x), float(e.button.y)}, 0, {}});
                }
                break;
            case SDL_MOUSEMOTION:
                if (fingerDown_) m->pushEvent({InputEvent::Type::Move, {float(e.motion.x), float(e.motion.y)}, 0, {}});
                break;
            case SDL_MOUSEBUTTONUP:
                if (e.button.button == SDL_BUTTON_LEFT && fingerDown_) {
                    fingerDown_ = false;
                    m->pushEvent({InputEvent::Type::Release, {float(e.button.x), float(e.button.y)}, 0, {}});
                }
                break;
            case SDL_KEYUP:
                m->pushEvent({InputEvent::Type::KeyRelease, {}, 0, SDL_GetKeyName(e.key.keysym.sym)});
                break;
            case SDL_WINDOWEVENT:
                if (e.window.event == SDL_WINDOWEVENT_MINIMIZED && !minimised_) {
                    minimised_ = true;
                    if (app) app->applicationDidEnterBackground();
                    if (SoundDevice* d = AudioPlayer::device()) d->pauseDevice(true);
                } else if (e.window.event == SDL_WINDOWEVENT_RESTORED && minimised_) {
                    minimised_ = false;
                    if (SoundDevice* d = AudioPlayer::device()) d->pauseDevice(false);
                    if (app) app->applicationWillEnterForeground();
                }
                break;
            default: break;
        }
    }
    if (m->hasEnded()) return false;
    if (ActivityStandIn* activity = ActivityStandIn::installedDefault()) activity->reapLinkOpeners();
    const double now = seconds();
    const float dt = lastTime_ < 0 ? 0.0f : float(std::min(0.1, now - lastTime_));
    lastTime_ = now;
    m->step(dt);
    return !m->hasEnded();
}

int DesktopPlatform::run() {
    SceneManager* m = SceneManager::getInstance();
    double next = seconds();
    while (runOneFrame()) {
        next += std::max(0.001, m->getAnimationInterval());
        const double wait = next - seconds();
        if (wait > 0) SDL_Delay(Uint32(wait * 1000));
        else next = seconds();  // running late: don't try to catch up
    }
    return 0;
}

// --- the executable's options ---

namespace {

const char* kUsage =
    "usage: dressup [--size WxH] [--origin X,Y] [--assets DIR] [--stats]\n"
    "       dressup --headless --script FILE [--size WxH] [--origin X,Y] [--trace FILE] [--assets DIR]\n";

bool parsePair(const char* text, char separator, float& a, float& b) {
    char* end = nullptr;
    a = std::strtof(text, &end);
    if (!end || *end != separator) return false;
    b = std::strtof(end + 1, &end);
    return end && *end == '\0' && std::isfinite(a) && std::isfinite(b);
}

}  // namespace

int runPlatformMain(int argc, char** argv, NativeEntryPoint entry) {
    PlatformOptions o;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        auto value = [&]() -> const char* { return i + 1 < argc ? argv[++i] : nullptr; };
        const char* v = nullptr;
        if (arg == "--headless") o.headless = true;
        else if (arg == "--stats") o.stats = true;
        else if (arg == "--size" && (v = value())) {
            if (!parsePair(v, 'x', o.size.width, o.size.height) || o.size.width < 1 || o.size.height < 1 ||
                o.size.width > 8192 || o.size.height > 8192) {
                std::fprintf(stderr, "dressup: --size takes WxH, such as 768x1024\n");
                return 2;
            }
            o.size = {std::floor(o.size.width), std::floor(o.size.height)};
        } else if (arg == "--origin" && (v = value())) {
            if (!parsePair(v, ',', o.origin.x, o.origin.y)) {
                std::fprintf(stderr, "dressup: --origin takes X,Y, such as 0,40\n");
                return 2;
            }
        } else if (arg == "--script" && (v = value())) o.script = v;
        else if (arg == "--trace" && (v = value())) o.trace = v;
        else if (arg == "--assets" && (v = value())) o.assets = v;
        else if (arg == "--help" || arg == "-h") {
            std::fputs(kUsage, stdout);
            return 0;
        } else {
            std::fprintf(stderr, "dressup: unknown or incomplete option '%s'\n%s", arg.c_str(), kUsage);
            return 2;
        }
    }
    if (o.headless != !o.script.empty()) {
        std::fprintf(stderr, "dressup: --headless and --script go together\n%s", kUsage);
        return 2;
    }
    std::string error;
    if (o.headless) {
        HeadlessPlatform platform(o);
        if (!platform.launch(entry, &error)) {
            std::fprintf(stderr, "dressup: %s\n", error.c_str());
            return 1;
        }
        const int status = runHeadlessScript(platform, o.script, &error);
        if (status != 0) std::fprintf(stderr, "dressup: %s\n", error.c_str());
        return status;
    }
    DesktopPlatform platform(o);
    if (!platform.start(&error) || !platform.launch(entry, &error)) {
        std::fprintf(stderr, "dressup: %s\n", error.c_str());
        return 1;
    }
    return platform.run();
}

}  // namespace eng
