#include "SceneManager.h"

#include <algorithm>
#include <chrono>

#include "DrawList.h"
#include "FrameProfile.h"
#include "Log.h"
#include "Node.h"
#include "Renderer.h"
#include "Scene.h"
#include "StatsDisplay.h"
#include "TextureCache.h"
#include "Trace.h"
#include "Transition.h"

namespace eng {

// --- View ---

namespace {
View::SurfaceAttributes g_surface;
View* plainView(const std::string& title);
View::Factory g_viewFactory = plainView;

class PlainView : public View {
public:
    explicit PlainView(std::string title) : View(std::move(title)) {}
};
View* plainView(const std::string& title) {
    auto* v = new PlainView(title);
    v->autorelease();
    return v;
}

SceneManager* g_instance = nullptr;
long g_frame = 0;

// The game layer's class names the scene in the trace.
std::string sceneClass(Scene* scene) {
    if (auto* t = dynamic_cast<TransitionScene*>(scene)) scene = t->incoming();
    if (!scene) return "";
    for (Node* child : scene->getChildren())
        if (*child->className()) return child->className();
    return "";
}
}  // namespace

View* View::create(const std::string& title) { return g_viewFactory(title); }
void View::setSurfaceAttributes(const SurfaceAttributes& attributes) { g_surface = attributes; }
const View::SurfaceAttributes& View::surfaceAttributes() { return g_surface; }
void View::setFactory(Factory factory) { g_viewFactory = factory ? factory : plainView; }

// --- SceneManager ---

SceneManager* SceneManager::getInstance() {
    if (!g_instance) g_instance = new SceneManager();
    return g_instance;
}

SceneManager* SceneManager::existingInstance() { return g_instance; }

long SceneManager::frameNumber() { return g_frame; }

void SceneManager::destroyInstance() {
    if (!g_instance) return;
    SceneManager* m = g_instance;
    if (m->next_) {
        m->next_->release();
        m->next_ = nullptr;
    }
    if (m->running_) {
        m->running_->onExitTransitionDidStart();
        m->running_->onExit();
        m->running_->cleanup();
        m->running_->release();
        m->running_ = nullptr;
    }
    ReleasePool::drain();
    m->actions_.clear();
    m->events_.removeAll();
    if (m->view_) {
        m->view_->release();
        m->view_ = nullptr;
    }
    ReleasePool::drain();
    delete m;
    g_instance = nullptr;
    g_frame = 0;
}

SceneManager::SceneManager()
    : recentFrames_(std::make_unique<FrameProfile>(120)), drawList_(std::make_unique<DrawList>()) {}
SceneManager::~SceneManager() = default;

void SceneManager::setView(View* view) {
    if (view) view->retain();
    if (view_) view_->release();
    view_ = view;
}

void SceneManager::runWithScene(Scene* scene) {
    if (!scene) return;
    Trace::record("scene", "run", {sceneClass(scene)});
    scene->retain();
    running_ = scene;
    scene->onEnter();
    scene->onEnterTransitionDidFinish();
}

void SceneManager::replaceScene(Scene* scene) {
    if (!scene) return;
    if (auto* t = dynamic_cast<TransitionScene*>(scene))
        Trace::record("scene", "replace", {std::string(t->kindLabel()), double(t->duration()), sceneClass(scene)});
    else
        Trace::record("scene", "replace", {std::string("none"), 0.0, sceneClass(scene)});
    scene->retain();
    // The later of two replacements before a flush wins.
    if (next_) next_->release();
    next_ = scene;
}

void SceneManager::finishTransition(TransitionScene* transition) {
    if (running_ != transition || next_) return;
    next_ = transition->incoming();
    next_->retain();
}

void SceneManager::end() {
    if (ended_) return;
    Trace::record("scene", "end", {});
    ended_ = true;
}

void SceneManager::stopAnimation() { animating_ = false; }

void SceneManager::startAnimation() {
    if (animating_) return;
    animating_ = true;
    resumed_ = true;
}

bool SceneManager::inTransition() const { return dynamic_cast<TransitionScene*>(running_) != nullptr; }

Vec2 SceneManager::convertToGL(const Vec2& viewPoint) const {
    return {viewPoint.x + visibleOrigin_.x, visibleSize_.height - viewPoint.y + visibleOrigin_.y};
}

void SceneManager::scheduleUpdate(Node* node) {
    if (std::find(updates_.begin(), updates_.end(), node) == updates_.end()) updates_.push_back(node);
}

void SceneManager::unscheduleUpdate(Node* node) {
    auto it = std::find(updates_.begin(), updates_.end(), node);
    if (it == updates_.end()) return;
    if (updating_) *it = nullptr;  // swept after the pass
    else updates_.erase(it);
}

void SceneManager::pushEvent(InputEvent event) { queue_.push_back(std::move(event)); }

void SceneManager::dispatchInput() {
    if (inTransition()) {
        queue_.clear();
        fingers_.clear();
        events_.cancelAllClaims();
        return;
    }
    while (!queue_.empty()) {
        InputEvent& e = queue_.front();
        if (e.type == InputEvent::Type::KeyRelease) {
            events_.dispatchKeyReleased(running_, e.key);
            queue_.pop_front();
        } else {
            auto finger = std::find_if(fingers_.begin(), fingers_.end(), [&](const Finger& f) { return f.id == e.finger; });
            if (e.type == InputEvent::Type::Press) {
                // One finger at a time: a second one is ignored while one is down.
                if (fingers_.empty()) {
                    fingers_.push_back({e.finger, e.view, g_frame});
                    Touch touch(e.finger, e.view, e.view);
                    events_.dispatchTouchBegan(running_, touch);
                }
            } else if (finger != fingers_.end()) {
                if ((e.type == InputEvent::Type::Release || e.type == InputEvent::Type::Cancel) &&
                    finger->pressFrame == g_frame) {
                    return;  // held over, with what follows, to the next frame
                }
                Touch touch(e.finger, e.view, finger->startView);
                if (e.type == InputEvent::Type::Move) {
                    events_.dispatchTouchMoved(touch);
                } else {
                    fingers_.erase(finger);
                    if (e.type == InputEvent::Type::Release) events_.dispatchTouchEnded(touch);
                    else events_.dispatchTouchCancelled(touch);
                }
            }
            queue_.pop_front();
        }
        // A handler may have started a transition: the rest waits or is dropped.
        if (next_ || inTransition()) break;
    }
}

void SceneManager::flush() {
    ReleasePool::drain();
    if (!next_) return;
    Scene* old = running_;
    Scene* incoming = next_;
    next_ = nullptr;
    const bool fromTransition = old && dynamic_cast<TransitionScene*>(old) &&
                                static_cast<TransitionScene*>(old)->incoming() == incoming;
    const bool toTransition = dynamic_cast<TransitionScene*>(incoming) != nullptr;
    if (toTransition) {
        // The outgoing scene stays running inside the transition.
        events_.cancelAllClaims();
        fingers_.clear();
        incoming->onEnter();  // takes the running scene as its outgoing one
        running_ = incoming;
        if (old) old->release();  // the transition holds it now
    } else {
        if (old) {
            old->onExitTransitionDidStart();
            old->onExit();
            if (!fromTransition) old->cleanup();
        }
        running_ = incoming;
        if (!fromTransition) incoming->onEnter();
        incoming->onEnterTransitionDidFinish();
        if (old) old->release();
    }
    ReleasePool::drain();
}

void SceneManager::step(float dt) {
    if (!animating_ || ended_) return;
    if (resumed_) {
        dt = 0;
        resumed_ = false;
    }
    ++g_frame;
    const auto start = std::chrono::steady_clock::now();
    const bool drawing = drawingEnabled_ && renderer_;
    TextureCache::instance().collect(kFrameUploadBudget);
    dispatchInput();
    actions_.update(dt);
    updateNodes(dt);
    flush();
    TextureCache::instance().releaseUnused();
    frameSteps_.push_back(dt);
    if (frameSteps_.size() > 60) frameSteps_.erase(frameSteps_.begin());
    if (drawing) drawFrom(start);
    if (profile_ || displayStats_) {
        const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        const FrameProfile::Frame frame{g_frame, ms, drawing ? lastOverdraw_ : 0, drawing ? lastDrawCalls_ : 0};
        if (profile_) profile_->add(frame);
        if (displayStats_) recentFrames_->add(frame);
    }
}

void SceneManager::updateNodes(float dt) {
    updating_ = true;
    for (size_t i = 0; i < updates_.size(); ++i) {
        Node* n = updates_[i];
        if (n && n->isRunning()) n->update(dt);
    }
    updating_ = false;
    updates_.erase(std::remove(updates_.begin(), updates_.end(), nullptr), updates_.end());
}

void SceneManager::draw() { drawFrom(std::chrono::steady_clock::now()); }

void SceneManager::drawFrom(std::chrono::steady_clock::time_point frameStart) {
    if (!renderer_) return;
    // The scene and the overlay are recorded first, then drawn without what
    // later opaque pictures hide.
    DrawList& list = *drawList_;
    list.begin(renderer_);
    DrawContext ctx;
    ctx.renderer = &list;
    ctx.list = &list;
    const float sx = renderer_->outputWidth() / visibleSize_.width;
    const float sy = renderer_->outputHeight() / visibleSize_.height;
    // Scene point (x, y) to window pixel ((x - ox) * sx, (H - (y - oy)) * sy).
    ctx.sceneToWindow = Affine::scaling(sx, -sy) *
                        Affine::translation(-visibleOrigin_.x, -visibleOrigin_.y - visibleSize_.height);
    ctx.windowRect = Rect(0, 0, float(renderer_->outputWidth()), float(renderer_->outputHeight()));
    if (running_) running_->visit(ctx, Affine::identity());
    if (overlay_) overlay_(list);
    renderer_->beginFrame();
    const DrawList::Result drawn = list.submit(culling_);
    const double spent = std::chrono::duration<double>(std::chrono::steady_clock::now() - frameStart).count();
    list.warmAhead(std::max(0.0, kWarmUntil - spent));
    lastDrawCalls_ = renderer_->drawCalls();
    lastOverdraw_ = drawn.overdraw;
    lastFrameComplete_ = ctx.pending == 0 && drawn.missing == 0;
    lastFrameArriving_ = ctx.arriving;
    const double windowArea = double(ctx.windowRect.size.width) * double(ctx.windowRect.size.height);
    lastFrameArrivingShare_ = windowArea > 0 ? std::min(1.0, ctx.arrivingArea / windowArea) : 0;
    if (displayStats_) drawStats(*renderer_, frameSteps_, lastDrawCalls_, lastOverdraw_, *recentFrames_);
    renderer_->endFrame();
}

}  // namespace eng
