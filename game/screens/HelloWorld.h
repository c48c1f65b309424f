// The title screen: background, a rocking two-part title, a still picture,
// the bouncing Play button, the store button and the music switch under a
// sun effect. Play flips to the model selection screen; any key brings down
// the quit panel, whose Exit ends the app.
#pragma once

#include "GameLayer.h"

namespace eng {
class ParticleSystem;
class Scene;
}  // namespace eng

class HelloWorld : public GameLayer {
public:
    // A new scene holding a new title layer; null when the layer cannot be
    // built (a scene is never run without its layer).
    static eng::Scene* scene();
    // Two-phase factory: constructs, builds; null when the build fails.
    static HelloWorld* create();
    bool init() override;
    const char* className() const override { return "HelloWorld"; }

    bool onTouchBegan(eng::Touch* touch, eng::Event* event) override;
    void onEnterTransitionDidFinish() override;

    void ClickedPlay(eng::Node* sender);
    void ClickedMoreGames(eng::Node* sender);
    void ClickedSound(eng::Node* sender);
    void ClickedExit(eng::Node* sender);
    void ClickedNo2(eng::Node* sender);

    eng::Sprite* musicButton = nullptr;
    eng::Sprite* titleArt = nullptr;
    eng::Sprite* playButton = nullptr;
    eng::Sprite* storeButton = nullptr;
    eng::ParticleSystem* sunEffect = nullptr;

private:
    void startMusic();
};
