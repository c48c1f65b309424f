// Scene transitions.
//
// A transition is a scene that holds the outgoing and the incoming scene
// for its duration. Both scenes' actions advance while it runs (both are in
// the running state); no input is delivered; when it ends the incoming scene
// becomes the running scene, its listeners become active, and the outgoing
// scene is freed.
//
// Looks: a vertical flip turns the outgoing scene about the horizontal axis
// through the screen's centre, shrinking it to a line in the first half, and
// opens the incoming scene from that line in the second half; a horizontal
// flip does the same about the vertical axis; a fade takes the outgoing
// scene to black in the first half and brings the incoming one in from black
// in the second.
//
// While the incoming scene is not shown yet, its pictures in view are named
// to the frame's draw list ahead of time, so the renderer uploads them
// within its per-frame budget before the frame that first shows them.
#pragma once

#include "DrawList.h"
#include "Scene.h"

namespace eng {

class TransitionScene : public Scene {
public:
    enum class Kind { FlipVertical, FlipHorizontal, Fade };

    static TransitionScene* create(Kind kind, float duration, Scene* incoming);
    ~TransitionScene() override;
    const char* kindName() const override { return "TransitionScene"; }

    Kind kind() const { return kind_; }
    float duration() const { return duration_; }
    // "flip-vertical", "flip-horizontal" or "fade", as the trace names them.
    const char* kindLabel() const;
    Scene* incoming() const { return in_; }
    Scene* outgoing() const { return out_; }

    void onEnter() override;
    void onExit() override;
    void update(float dt) override;
    void visit(DrawContext& ctx, const Affine& parentWorld) override;

private:
    bool init(Kind kind, float duration, Scene* incoming);
    void nameIncomingPictures(DrawContext& ctx, const Affine& parentWorld);
    Kind kind_ = Kind::Fade;
    float duration_ = 0;
    float elapsed_ = 0;
    bool finished_ = false;
    Scene* in_ = nullptr;
    Scene* out_ = nullptr;
    DrawList ahead_;  // the incoming scene's draws, recorded only
};

struct TransitionFlipVertical {
    static TransitionScene* create(float duration, Scene* scene) {
        return TransitionScene::create(TransitionScene::Kind::FlipVertical, duration, scene);
    }
};
struct TransitionFlipHorizontal {
    static TransitionScene* create(float duration, Scene* scene) {
        return TransitionScene::create(TransitionScene::Kind::FlipHorizontal, duration, scene);
    }
};
struct TransitionFade {
    static TransitionScene* create(float duration, Scene* scene) {
        return TransitionScene::create(TransitionScene::Kind::Fade, duration, scene);
    }
};

}  // namespace eng
