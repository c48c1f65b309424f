// Scenes, layers and the gradient layer.
//
// A scene is the root of what is drawn; it fills the visible area. A layer
// is a plain node of the visible size with its anchor at its corner. The
// gradient layer draws two colours, the start colour at the top and the end
// colour at the bottom, each with its own opacity, over its content size
// (the visible size unless set).
#pragma once

#include "Node.h"

namespace eng {

class Scene : public Node {
public:
    static Scene* create();
    bool init() override;
    const char* kindName() const override { return "Scene"; }
};

class Layer : public Node {
public:
    static Layer* create();
    bool init() override;
    const char* kindName() const override { return "Layer"; }
};

class GradientLayer : public Layer {
public:
    static GradientLayer* create(const Color4B& start, const Color4B& end);
    bool init(const Color4B& start, const Color4B& end);
    const char* kindName() const override { return "GradientLayer"; }

    const Color4B& startColor() const { return start_; }
    const Color4B& endColor() const { return end_; }
    void draw(DrawContext& ctx, const Affine& world) override;

private:
    Color4B start_, end_;
};

// Test hook: makes the next layer initialisations fail, as an engine that
// cannot set up a layer would.
void setLayerInitFailure(bool fail);

}  // namespace eng
