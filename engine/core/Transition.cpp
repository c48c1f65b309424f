#include "Transition.h"

#include <algorithm>

#include "Renderer.h"
#include "SceneManager.h"

namespace eng {

TransitionScene* TransitionScene::create(Kind kind, float duration, Scene* incoming) {
    auto* t = new TransitionScene();
    if (!t->init(kind, duration, incoming)) {
        delete t;
        return nullptr;
    }
    t->autorelease();
    return t;
}

bool TransitionScene::init(Kind kind, float duration, Scene* incoming) {
    if (!incoming || !Scene::init()) return false;
    kind_ = kind;
    duration_ = std::max(0.0f, duration);
    in_ = incoming;
    in_->retain();
    return true;
}

TransitionScene::~TransitionScene() {
    if (in_) in_->release();
    if (out_) out_->release();
}

const char* TransitionScene::kindLabel() const {
    switch (kind_) {
        case Kind::FlipVertical: return "flip-vertical";
        case Kind::FlipHorizontal: return "flip-horizontal";
        case Kind::Fade: return "fade";
    }
    return "";
}

void TransitionScene::onEnter() {
    Scene::onEnter();
    out_ = SceneManager::getInstance()->getRunningScene();
    if (out_ == this) out_ = nullptr;
    if (out_) {
        out_->retain();
        out_->onExitTransitionDidStart();
    }
    in_->onEnter();
    scheduleUpdate();
}

void TransitionScene::onExit() {
    Scene::onExit();
    if (out_) {
        out_->onExit();
        // Its nodes go with it: nothing of the old screen keeps running.
        out_->cleanup();
    }
}

void TransitionScene::update(float dt) {
    elapsed_ += dt;
    if (elapsed_ >= duration_ && !finished_) {
        finished_ = true;
        SceneManager::getInstance()->finishTransition(this);
    }
}

// The incoming scene as it will stand when the transition ends, recorded
// into a list of its own; its pictures are named ahead to the frame's list.
void TransitionScene::nameIncomingPictures(DrawContext& ctx, const Affine& parentWorld) {
    if (!ctx.list || !in_) return;
    ahead_.begin(ctx.list);
    DrawContext record;
    record.renderer = &ahead_;
    record.list = &ahead_;
    record.sceneToWindow = ctx.sceneToWindow;
    record.windowRect = ctx.windowRect;
    in_->visit(record, parentWorld);
    for (const Texture* t : ahead_.textures()) ctx.list->prepareAhead(t);
    ahead_.begin(nullptr);
}

void TransitionScene::visit(DrawContext& ctx, const Affine& parentWorld) {
    const float t = duration_ > 0 ? std::min(1.0f, elapsed_ / duration_) : 1.0f;
    const bool firstHalf = t < 0.5f;
    Scene* shown = firstHalf ? out_ : in_;
    // 1 at the ends, 0 in the middle.
    const float amount = firstHalf ? 1 - 2 * t : 2 * t - 1;
    SceneManager* m = SceneManager::getInstance();
    const Vec2 c = m->getVisibleOrigin() + Vec2{m->getVisibleSize().width / 2, m->getVisibleSize().height / 2};
    Affine world = parentWorld;
    if (kind_ == Kind::FlipVertical)
        world = world * Affine::translation(c.x, c.y) * Affine::scaling(1, amount) * Affine::translation(-c.x, -c.y);
    else if (kind_ == Kind::FlipHorizontal)
        world = world * Affine::translation(c.x, c.y) * Affine::scaling(amount, 1) * Affine::translation(-c.x, -c.y);
    if (shown && amount > 0) {
        // A squeezed scene shows only its own visible area: what stands off
        // screen (parked boards, a wide sun effect) must not come into view.
        // Nor is it drawn, decoded or uploaded: nodes wholly outside that
        // area are skipped as those outside the window are.
        const bool clip = kind_ != Kind::Fade && ctx.renderer;
        const Rect windowRect = ctx.windowRect;
        if (clip) {
            const Rect visible{m->getVisibleOrigin().x, m->getVisibleOrigin().y, m->getVisibleSize().width,
                               m->getVisibleSize().height};
            const Rect window = (ctx.sceneToWindow * world).applyToRect(visible);
            ctx.renderer->setClip(&window);
            const float x0 = std::max(windowRect.minX(), window.minX());
            const float y0 = std::max(windowRect.minY(), window.minY());
            const float x1 = std::min(windowRect.maxX(), window.maxX());
            const float y1 = std::min(windowRect.maxY(), window.maxY());
            ctx.windowRect = Rect(x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0));
        }
        shown->visit(ctx, world);
        if (clip) {
            ctx.renderer->setClip(nullptr);
            ctx.windowRect = windowRect;
        }
    }
    // Not in its first frame, which already holds the incoming scene's build.
    if (firstHalf && elapsed_ > 0) nameIncomingPictures(ctx, parentWorld);
    if (kind_ == Kind::Fade && ctx.renderer) {
        // Black over the whole window, opaque in the middle.
        const float w = float(ctx.renderer->outputWidth()), h = float(ctx.renderer->outputHeight());
        const uint8_t a = static_cast<uint8_t>(std::clamp(1 - amount, 0.0f, 1.0f) * 255 + 0.5f);
        Vertex v[4];
        const float xy[4][2] = {{0, 0}, {w, 0}, {w, h}, {0, h}};
        for (int i = 0; i < 4; ++i) {
            v[i].x = xy[i][0];
            v[i].y = xy[i][1];
            v[i].r = v[i].g = v[i].b = 0;
            v[i].a = a;
        }
        static const int indices[6] = {0, 1, 2, 0, 2, 3};
        ctx.renderer->drawTriangles(nullptr, v, 4, indices, 6, BlendMode::Alpha);
    }
}

}  // namespace eng
