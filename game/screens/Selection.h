// The model selection screen: two model pictures under a sun effect. A
// press on either plays a click, flips to a new studio, and on the next
// frame starts a burst of particles over the picture, seen while the flip
// runs. Any key brings down the quit panel, whose Exit leads back to the
// title screen. It leaves the music as it finds it.
#pragma once

#include <string>
#include <vector>

#include "GameLayer.h"

namespace eng {
class ParticleSystem;
class Scene;
}  // namespace eng

class Selection : public GameLayer {
public:
    // A new scene holding a new selection layer; null when it cannot be built.
    static eng::Scene* scene();
    static Selection* create();
    // The pictures its build names, for the title screen to have decoded
    // before its Play flips here.
    static std::vector<std::string> pictureNames();
    // The burst a chosen model gives, for the platform to read ahead.
    static constexpr const char* kBurstParticles = "weddingparticles.plist";
    bool init() override;
    const char* className() const override { return "Selection"; }

    bool onTouchBegan(eng::Touch* touch, eng::Event* event) override;

    void ClickedImage1(eng::Node* sender);
    void ClickedImage2(eng::Node* sender);
    void ClickedExit(eng::Node* sender);
    void ClickedNo2(eng::Node* sender);

    eng::Sprite* model1Picture = nullptr;
    eng::Sprite* model2Picture = nullptr;
    eng::ParticleSystem* sunEffect = nullptr;
    eng::ParticleSystem* choiceParticles = nullptr;

private:
    void choose(eng::Sprite* picture, void (Selection::*handler)(eng::Node*));
    void addBurst(const eng::Vec2& position);
};
