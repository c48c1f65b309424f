// The scene manager: the running scene, the frame loop's step, and the
// services every node shares (actions, listeners, per-frame updates).
//
// One frame (step), in this order:
//  1. Input: queued platform events are delivered in arrival order to the
//     running scene's listeners. A release that arrives in the frame of its
//     press is held over, with every event after it, to the next frame, so a
//     callback started by the press has run before the release. No input is
//     delivered during a transition.
//  2. Actions: every running action advances by the time step, in start
//     order; then scheduled per-frame updates (particle systems) run.
//  3. Flush: the release pool drains (removed and released nodes are
//     freed); a pending scene replacement takes effect; the later of two
//     replacements asked for before a flush wins and the first is discarded.
//  4. Draw (when a renderer is attached and drawing is on).
// The platform calls step() once a frame; the loop itself is the platform's,
// so the same step serves a desktop window, a headless run and a browser.
//
// Time step: the platform passes it (real time capped at 0.1 s in a window,
// exactly 1/60 s headless); the first frame after the loop is started again
// has a step of 0, so nothing jumps after coming back from the background.
//
// Coordinates: a touch's view location (vx, vy), pixels from the top-left
// corner, is the scene point (vx + ox, H - vy + oy), (ox, oy) being the
// visible origin and H the visible height. The window shows the scene from
// the visible origin to origin + visible size.
#pragma once

#include <chrono>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Action.h"
#include "EventDispatcher.h"
#include "Geometry.h"

namespace eng {

class DrawList;
class FrameProfile;
class Node;
class Renderer;
class Scene;
class TransitionScene;

// The drawing surface and its window, as the platform made it.
class View : public Ref {
public:
    // Makes the platform's view (a window on the desktop) with a title.
    static View* create(const std::string& title);
    const std::string& title() const { return title_; }

    struct SurfaceAttributes {
        int red = 8, green = 8, blue = 8, alpha = 8, depth = 24, stencil = 8;
    };
    static void setSurfaceAttributes(const SurfaceAttributes& attributes);
    static const SurfaceAttributes& surfaceAttributes();

    // How the platform makes views (set by the desktop or headless backend).
    using Factory = View* (*)(const std::string& title);
    static void setFactory(Factory factory);

protected:
    explicit View(std::string title) : title_(std::move(title)) {}

private:
    std::string title_;
};

// The device's Back key, by SDL's name: a phone's Back gesture in the
// browser, the headless script's `key`.
inline constexpr const char* kBackKey = "AC Back";

struct InputEvent {
    enum class Type { Press, Move, Release, Cancel, KeyRelease } type;
    Vec2 view;        // view pixels from the top-left corner
    int finger = 0;
    std::string key;  // for key releases
};

class SceneManager {
public:
    static SceneManager* getInstance();
    // The instance if there is one: null before the first getInstance() and
    // after destroyInstance().
    static SceneManager* existingInstance();
    // Frames stepped so far (0 during launch).
    static long frameNumber();
    // Ends the process-wide instance and everything it holds (tests, exit).
    static void destroyInstance();

    // --- what the platform sets up ---
    void setVisibleSize(const Size& size) { visibleSize_ = size; }
    void setVisibleOrigin(const Vec2& origin) { visibleOrigin_ = origin; }
    void setRenderer(Renderer* renderer) { renderer_ = renderer; }
    Renderer* renderer() const { return renderer_; }
    void setDrawingEnabled(bool on) { drawingEnabled_ = on; }

    // --- what the game uses ---
    Size getVisibleSize() const { return visibleSize_; }
    Vec2 getVisibleOrigin() const { return visibleOrigin_; }
    View* getView() const { return view_; }
    void setView(View* view);
    void setDisplayStats(bool on) { displayStats_ = on; }
    bool isDisplayStats() const { return displayStats_; }
    void setAnimationInterval(double seconds) { animationInterval_ = seconds; }
    double getAnimationInterval() const { return animationInterval_; }

    void runWithScene(Scene* scene);
    // Replaces the running scene at the next flush; `scene` may be a transition.
    void replaceScene(Scene* scene);
    // Ends the app: the platform's loop stops after this frame.
    void end();
    bool hasEnded() const { return ended_; }
    void stopAnimation();
    void startAnimation();
    bool isAnimating() const { return animating_; }

    Scene* getRunningScene() const { return running_; }
    Vec2 convertToGL(const Vec2& viewPoint) const;

    ActionManager& actionManager() { return actions_; }
    EventDispatcher& eventDispatcher() { return events_; }

    // --- per-frame updates (Node::scheduleUpdate) ---
    void scheduleUpdate(Node* node);
    void unscheduleUpdate(Node* node);

    // --- the frame ---
    // The step and its phases are kept out of their callers (noinline, and
    // game/CMakeLists.txt for the browser build's optimiser). The browser
    // may throw a function's optimised code away (a call in it meets a new
    // kind of object) and compile the function anew, whole, on the spot.
    // Inlined into one 20 KB function, the frame took 7-9 ms of the Play
    // tap's frame at 4x CPU slowdown for that alone.
    void pushEvent(InputEvent event);
    [[gnu::noinline]] void step(float dt);
    // Draws the running scene now (the step draws too, when enabled); its
    // warming ahead is timed from here.
    void draw();
    bool inTransition() const;

    // Statistics of the last drawn frame.
    int lastDrawCalls() const { return lastDrawCalls_; }
    // Pixels drawn over the window's pixels.
    double lastOverdraw() const { return lastOverdraw_; }
    // Every picture in view was drawn (none still decoding or uploading).
    bool lastFrameComplete() const { return lastFrameComplete_; }
    // Pictures in view in the last drawn frame whose files have not arrived,
    // and the share of the window they would cover (overlaps counted twice,
    // at most 1): most of a screen missing is not the same wait as a button.
    int lastFrameArriving() const { return lastFrameArriving_; }
    double lastFrameArrivingShare() const { return lastFrameArrivingShare_; }
    // Draws go through the frame's draw list, which drops what later opaque
    // pictures cover (on by default; off draws every draw as asked).
    void setCulling(bool on) { culling_ = on; }
    // Records every step's time and the frame's statistics (null: none).
    void setFrameProfile(FrameProfile* profile) { profile_ = profile; }
    // Drawn over every frame, after the scene (the desktop's banner strip).
    void setOverlay(std::function<void(Renderer&)> overlay) { overlay_ = std::move(overlay); }

    // Called by the scene manager's transition when it is over.
    void finishTransition(TransitionScene* transition);

private:
    SceneManager();
    ~SceneManager();
    [[gnu::noinline]] void dispatchInput();
    [[gnu::noinline]] void updateNodes(float dt);
    [[gnu::noinline]] void flush();
    void setNextScene();
    // Draws the frame begun at `frameStart`: warming ahead gets what is
    // left of kWarmUntil from there.
    [[gnu::noinline]] void drawFrom(std::chrono::steady_clock::time_point frameStart);

    Size visibleSize_{768, 1024};
    Vec2 visibleOrigin_;
    View* view_ = nullptr;
    Renderer* renderer_ = nullptr;
    bool drawingEnabled_ = true;
    bool displayStats_ = false;
    double animationInterval_ = 1.0 / 60;
    bool animating_ = true;
    bool resumed_ = false;
    bool ended_ = false;

    Scene* running_ = nullptr;
    Scene* next_ = nullptr;

    ActionManager actions_;
    EventDispatcher events_;
    std::vector<Node*> updates_;
    bool updating_ = false;
    std::deque<InputEvent> queue_;
    struct Finger {
        int id;
        Vec2 startView;
        long pressFrame;
    };
    std::vector<Finger> fingers_;
    int lastDrawCalls_ = 0;
    double lastOverdraw_ = 0;
    bool lastFrameComplete_ = false;
    int lastFrameArriving_ = 0;
    double lastFrameArrivingShare_ = 0;
    FrameProfile* profile_ = nullptr;
    std::unique_ptr<FrameProfile> recentFrames_;  // for the statistics display
    std::unique_ptr<DrawList> drawList_;
    bool culling_ = true;
    std::vector<float> frameSteps_;  // the last second's time steps
    std::function<void(Renderer&)> overlay_;
};

}  // namespace eng
