#include "WebPlatform.h"

#include <SDL.h>
#include <emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "core/Assets.h"
#include "core/AudioPlayer.h"
#include "core/Log.h"
#include "core/ParticleSystem.h"
#include "core/SceneDump.h"
#include "core/SceneManager.h"
#include "core/TextureCache.h"
#include "sdl/FrameDriver.h"
#include "platform/PlatformSetup.h"
#include "sdl/SdlRenderer.h"
#include "sdl/SdlView.h"
#include "sdl/StartingSoundDevice.h"
#include "web/EffectInPieces.h"
#include "web/WebActivity.h"

namespace eng {

namespace {

EM_JS(void, web_tell_page, (const char* hook, const char* text), {
    var f = Module[UTF8ToString(hook)];
    if (typeof f === 'function') f(text ? UTF8ToString(text) : undefined);
});

// The console is slow while DevTools or a test's recorder listen (2-8 ms a
// line at 4x CPU slowdown): what the game writes there, and the activity's
// calls into the page, wait for a task of their own after the frame, in the
// order they were made, so a tap's frame is drawn without waiting for them.
EM_JS(void, web_install_after_frame, (), {
    var jobs = [];
    function run() {
        var now = jobs.splice(0);
        for (var i = 0; i < now.length; ++i) now[i]();
    }
    Module['dressupAfterFrame'] = function (job) {
        if (jobs.push(job) === 1) setTimeout(run, 0);
    };
});

EM_JS(void, web_print_after_frame, (int systemLine, const char* text), {
    var line = UTF8ToString(text);
    var print = systemLine ? (Module['printErr'] || console.warn) : (Module['print'] || console.log);
    Module['dressupAfterFrame'](function () { print(line); });
});

void printAfterFrame(bool systemLine, const std::string& line) { web_print_after_frame(systemLine, line.c_str()); }

// What the page says of the pack it streams in: which pack (1 or 2), and
// the index of the files still to come ("PATH BYTES WIDTH HEIGHT" lines).
EM_JS(int, web_page_pack, (), { return Module.dressupPack === 2 ? 2 : 1; });
// Encoded by the browser: the runtime's own UTF-8 copy goes a character at
// a time, 10 ms of the start for the pack's 350 lines at 4x CPU slowdown.
EM_JS(char*, web_page_index, (), {
    var text = typeof Module.dressupArriving === 'string' ? Module.dressupArriving : '';
    var encoded = new TextEncoder().encode(text);
    var bytes = _malloc(encoded.length + 1);
    HEAPU8.set(encoded, bytes);
    HEAPU8[bytes + encoded.length] = 0;
    return bytes;
});

// Pictures still arriving over this share of the window: the screen would
// look empty.
constexpr double kMostOfTheScreen = 0.5;

// Work between frames, in the browser's idle time: pictures decode and go
// up there, and effects and particle descriptions named ahead are read, so
// that a frame holds only its own work (a tap's answer, the next picture of
// an animation). What a callback is given, in milliseconds: what the browser
// says is idle, less a margin for a step that runs over, within bounds; a
// callback its timeout forced (no idle time for that long), and every one
// where the browser has no idle callbacks (WebKit, run as a task after the
// frame), what a frame would have spent.
constexpr double kIdleMarginMs = 1;
constexpr double kIdleAtMostMs = 10;  // a tap waits for what is under way
constexpr double kIdleWithoutDeadlineMs = kFrameUploadBudget * 1000;
// Room an effect's piece or a particle description needs: reading one
// takes 4-10 ms at 4x CPU slowdown.
constexpr double kRoomForAPieceMs = 4;

EM_JS(void, web_install_idle, (), {
    var waiting = false;
    function run(deadline) {
        waiting = false;
        Module['_web_idle'](deadline && !deadline.didTimeout ? deadline.timeRemaining() : -1);
    }
    Module['dressupIdleAfterFrame'] = function () {
        if (waiting) return;
        waiting = true;
        if (typeof requestIdleCallback === 'function') requestIdleCallback(run, {timeout: 100});
        else setTimeout(run, 0);
    };
});

EM_JS(void, web_idle_after_frame, (), { Module['dressupIdleAfterFrame'](); });

// The work of each frame, in milliseconds.
class FrameTimes {
public:
    // A phone-class processor's aim: half an animation frame at 60 Hz.
    static constexpr double kLongMs = 8;

    void add(double ms) {
        if (times_.size() < kKept) times_.push_back(float(ms));
        longest_ = std::max(longest_, ms);
        total_ += ms;
        ++frames_;
        if (ms > kLongMs) ++long_;
    }
    void reset() { *this = FrameTimes(); }
    std::string json() const {
        std::vector<float> sorted = times_;
        std::sort(sorted.begin(), sorted.end());
        const double p99 = sorted.empty() ? 0 : sorted[std::min(sorted.size() - 1, size_t(sorted.size() * 0.99))];
        char text[200];
        std::snprintf(text, sizeof text,
                      "{\"frames\": %ld, \"longestMs\": %.3f, \"p99Ms\": %.3f, \"meanMs\": %.3f, \"over8Ms\": %ld}",
                      frames_, longest_, p99, frames_ ? total_ / double(frames_) : 0.0, long_);
        return text;
    }

private:
    static constexpr size_t kKept = 1 << 18;  // over an hour at 60 frames a second
    std::vector<float> times_;
    double longest_ = 0, total_ = 0;
    long frames_ = 0, long_ = 0;
};

struct Web {
    PlatformOptions options;
    std::unique_ptr<WebActivity> activity;
    std::unique_ptr<SdlFrameDriver> driver;
    FrameTimes times;
    bool firstFrameTold = false;
    bool shadersWarmed = false;
    StartingSoundDevice* startingSound = nullptr;  // until it has opened (owned by the audio player)
    int waitTold = 0;  // what the page last heard of pictures in view still arriving
    bool running = false;
};

Web& web() {
    static Web w;
    return w;
}

// The view is the page's canvas (SDL's "#canvas"), its drawing buffer the
// visible size; the page sets its CSS size.
View* makeCanvas(const std::string& title) {
    View* view = SdlView::make(title);
    SdlView::Window canvas;
    canvas.size = web().options.size;
    // Not resizable and not high-density: SDL leaves the page's CSS size
    // alone, and the drawing buffer stays the visible size.
    canvas.x = canvas.y = 0;
    // Made for GL at once: SDL's GLES2 renderer would otherwise destroy the
    // window and make it again (13 ms of the start at 4x CPU slowdown).
    canvas.flags = SDL_WINDOW_OPENGL;
    canvas.noWindow = "cannot make the canvas's window";
    canvas.noRenderer = "no WebGL renderer";
    static_cast<SdlView*>(view)->open(canvas);
    return view;
}

// SDL's GLES2 renderer links a shader program the first time a kind of draw
// needs it (plain colour, a picture), and the browser holds the page until
// the link is done: 10-20 ms of a frame at 4x CPU slowdown, in the middle
// of play the first time a screen fades. Each kind is drawn once here,
// at the start of the second frame (the title waits for none of them),
// whose clear covers it; every blend mode too, so that nothing
// is new to the driver later.
void warmShaderPrograms(SDL_Renderer* renderer) {
    SDL_Texture* texture = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, 1, 1);
    const uint32_t clear = 0;
    if (texture) SDL_UpdateTexture(texture, nullptr, &clear, 4);
    const SDL_Vertex corners[3] = {{{0, 0}, {0, 0, 0, 0}, {0, 0}}, {{1, 0}, {0, 0, 0, 0}, {1, 0}},
                                   {{0, 1}, {0, 0, 0, 0}, {0, 1}}};
    for (SDL_BlendMode blend : {SDL_BLENDMODE_BLEND, SDL_BLENDMODE_ADD, SDL_BLENDMODE_NONE}) {
        SDL_SetRenderDrawBlendMode(renderer, blend);
        SDL_RenderGeometry(renderer, nullptr, corners, 3, nullptr, 0);
        if (!texture) continue;
        SDL_SetTextureBlendMode(texture, blend);
        SDL_RenderGeometry(renderer, texture, corners, 3, nullptr, 0);
    }
    SDL_RenderFlush(renderer);
    if (texture) SDL_DestroyTexture(texture);
}

// A hidden tab is the app going to the background at once: the browser may
// run no frame until the tab is shown again, and the sound must stop now.
int watchVisibility(void*, SDL_Event* e) {
    Web& w = web();
    if (e->type != SDL_WINDOWEVENT || !w.driver) return 1;
    if (e->window.event == SDL_WINDOWEVENT_HIDDEN) w.driver->enterBackground();
    else if (e->window.event == SDL_WINDOWEVENT_SHOWN) w.driver->enterForeground();
    return 1;
}

void shutDown() {
    Web& w = web();
    emscripten_cancel_main_loop();
    w.running = false;
    SDL_DelEventWatch(watchVisibility, nullptr);
    w.driver.reset();
    w.startingSound = nullptr;
    SdlView* view = SdlView::running();
    tearDownSharedServices(view ? view->renderer() : nullptr);  // closes the sound device too
    w.activity.reset();
    SDL_Quit();
}

// In a task of its own after the first frame: startup work, not any
// frame's (the page's frame figures leave it out, as they did when it was
// done before the title).
void openSound(void*) {
    Web& w = web();
    if (!w.startingSound) return;
    w.startingSound->open();
    w.startingSound = nullptr;
}

void frame() {
    Web& w = web();
    const double start = emscripten_get_now();
    if (w.firstFrameTold && !w.shadersWarmed) {
        w.shadersWarmed = true;
        if (SdlView* view = SdlView::running()) warmShaderPrograms(view->sdlRenderer());
    }
    const bool alive = w.driver->runOneFrame();
    if (!alive) {
        shutDown();
        web_tell_page("onGameEnded", nullptr);
        return;
    }
    w.times.add(emscripten_get_now() - start);
    if (!w.firstFrameTold) {
        // The title's first frame decodes its pictures itself, as the page
        // waits for it; from then on that is idle work.
        w.firstFrameTold = true;
        TextureCache::instance().setDecodingBetweenFrames(true);
        web_tell_page("onFirstFrame", nullptr);
        emscripten_async_call(openSound, nullptr, 0);
    }
    web_idle_after_frame();
    // The page shows its progress while pictures in view are on their way:
    // a small mark for a few, its loading panel when most of the screen waits.
    const SceneManager* m = SceneManager::getInstance();
    const int wait = m->lastFrameArriving() == 0 ? 0 : m->lastFrameArrivingShare() < kMostOfTheScreen ? 1 : 2;
    if (wait != w.waitTold) web_tell_page("onArriving", std::to_string(wait).c_str());
    w.waitTold = wait;
}

// The canvas's CSS size times min(devicePixelRatio, 2).
Size visibleSize() {
    double cssW = 0, cssH = 0;
    emscripten_get_element_css_size("#canvas", &cssW, &cssH);
    const double ratio = std::min(2.0, std::max(1.0, emscripten_get_device_pixel_ratio()));
    const float width = float(std::clamp(std::round(cssW * ratio), 1.0, double(kMaxVisibleSide)));
    const float height = float(std::clamp(std::round(cssH * ratio), 1.0, double(kMaxVisibleSide)));
    return {width, height};
}

bool start(NativeEntryPoint entry, std::string* error) {
    Web& w = web();
    web_install_after_frame();
    web_install_idle();
    setLogOutput(printAfterFrame);
    w.options.size = visibleSize();
    w.options.assets = "/assets";
    w.options.pack = web_page_pack();
    // No threads in a plain page: pictures decode within the frame's budget.
    TextureCache::instance().setWorkerCount(0);
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        *error = std::string("cannot start SDL: ") + SDL_GetError();
        return false;
    }
    // Opening SDL audio and the mixer, and with them the page's AudioContext,
    // is 25-30 ms of the main thread at 4x CPU slowdown: done after the
    // title's first frame (openSound). What the title asks of the sound
    // meanwhile (its music) waits for it; the context would be held until
    // the first touch anyway. Effects named ahead are decoded a piece a
    // quiet frame, not whole in one.
    auto sound = StartingSoundDevice::forMixerWithoutThread(decodeEffectInPieces);
    w.startingSound = sound.get();
    setUpSharedServices(w.options, std::move(sound));
    char* index = web_page_index();
    std::string problem;
    assets::expectIndex(index, &problem);
    std::free(index);
    if (!problem.empty()) systemLog("engine", "the pack's index: %s", problem.c_str());
    w.activity = std::make_unique<WebActivity>(APP_ACTIVITY_CLASS_NAME);
    JavaBridge::install(w.activity.get());
    View::setFactory(makeCanvas);
    if (!launchApplication(entry, w.options, error)) return false;
    SdlView* view = SdlView::running();
    if (!view || !view->renderer()) {
        *error = "no WebGL drawing surface could be made";
        return false;
    }
    // One screen's picture takes 20 ms of a frame to upload at 4x CPU
    // slowdown: it goes up in bands over frames instead, and between them
    // (web_idle). A frame's own share is half the budget, as a band can
    // take 2-6 ms at that speed where the rate so far said 2.
    view->renderer()->setSpreadUploads(true);
    view->renderer()->setUploadBudget(kFrameUploadBudget / 2);
    w.driver = std::make_unique<SdlFrameDriver>(view->window(), view->sdlRenderer());
    SDL_AddEventWatch(watchVisibility, nullptr);
    return true;
}

std::string g_text;  // what the last call from the page returned

}  // namespace

int runWebMain(NativeEntryPoint entry) {
    std::string error;
    if (!start(entry, &error)) {
        std::fprintf(stderr, "dressup: %s\n", error.c_str());
        web_tell_page("onLaunchFailed", error.c_str());
        return 1;
    }
    web().running = true;
    // 0: the browser's animation frames set the pace; dt comes from real time.
    emscripten_set_main_loop(frame, 0, 0);
    return 0;
}

namespace {

// The browser compiles a function when it is first called. The game's log
// lines format numbers (%f), and printf's formatting of them, 3 KB, was
// first compiled in the Play tap's frame: 1-2 ms of it at 4x CPU slowdown.
// Done once here, between frames, with nothing else left to do.
void warmNumberFormatting() {
    static bool warmed = false;
    if (warmed) return;
    volatile double half = 0.5;
    char text[32];
    warmed = std::snprintf(text, sizeof text, "%f", double(half)) > 0;
}

}  // namespace

}  // namespace eng

extern "C" {

EMSCRIPTEN_KEEPALIVE void web_back() {
    if (!eng::web().running) return;
    eng::SceneManager::getInstance()->pushEvent({eng::InputEvent::Type::KeyRelease, {}, 0, eng::kBackKey});
}

// The idle work, in this order: the bands of pictures drawn before they
// were uploaded, which the screen waits for; then the pictures to decode,
// and a piece of what is named ahead where there is room for one, before
// the pictures unless the screen waits for some. Decoding an effect takes
// 10-25 ms at 4x CPU slowdown, reading a particle description 4-8 ms: done
// in the frame of the tap that first needs it, it holds the tap's answer up.
EMSCRIPTEN_KEEPALIVE void web_idle(double idleMs) {
    using namespace eng;
    if (!web().running) return;
    const double start = emscripten_get_now();
    const double budgetMs =
        idleMs < 0 ? kIdleWithoutDeadlineMs : std::clamp(idleMs - kIdleMarginMs, 0.0, kIdleAtMostMs);
    auto leftMs = [&] { return budgetMs - (emscripten_get_now() - start); };
    auto aPiece = [&] {
        if (leftMs() < kRoomForAPieceMs) return;
        if (!AudioPlayer::getInstance()->prepareNextEffect() && !ParticleSystem::prepareNext())
            warmNumberFormatting();
    };
    if (SdlView* view = SdlView::running(); view && view->renderer())
        view->renderer()->uploadBetweenFrames(leftMs() / 1000);
    const bool screenWaits = !SceneManager::getInstance()->lastFrameComplete();
    if (!screenWaits) aPiece();
    if (leftMs() > 0) TextureCache::instance().decodeBetweenFrames(leftMs() / 1000);
    if (screenWaits) aPiece();
}

EMSCRIPTEN_KEEPALIVE void web_file_arrived(const char* path) {
    if (path) eng::assets::arrived(path);
}

EMSCRIPTEN_KEEPALIVE const char* web_frame_stats() {
    eng::g_text = eng::web().times.json();
    return eng::g_text.c_str();
}

EMSCRIPTEN_KEEPALIVE void web_frame_stats_reset() { eng::web().times.reset(); }

EMSCRIPTEN_KEEPALIVE const char* web_scene_dump() {
    eng::g_text = eng::web().running ? eng::dumpRunningScene() : "null";
    return eng::g_text.c_str();
}

// Pictures not yet decoded, and those drawn before their upload was done.
EMSCRIPTEN_KEEPALIVE int web_pictures_pending() {
    if (!eng::web().running) return 0;
    const eng::SdlView* view = eng::SdlView::running();
    const size_t uploading = view && view->renderer() ? view->renderer()->partialUploads() : 0;
    return int(eng::TextureCache::instance().pendingCount() + uploading);
}

}  // extern "C"
