/*
 * Makes scenes and layers sized to the visible area, and draws a vertical gradient as one quad of
 * two triangles. Each create() goes through makeAutoreleased, so a false init() deletes the object
 * and yields null.
 */
#include "Scene.h"

#include "Renderer.h"
#include "SceneManager.h"

namespace eng {

namespace {
bool g_failLayerInit = false;
}

// While set, every new Layer or GradientLayer fails to initialise; existing ones are unaffected.
void setLayerInitFailure(bool fail) { g_failLayerInit = fail; }

Scene* Scene::create() { return makeAutoreleased<Scene>(); }

bool Scene::init() {
    setContentSize(SceneManager::getInstance()->getVisibleSize());
    return true;
}

Layer* Layer::create() { return makeAutoreleased<Layer>(); }

bool Layer::init() {
    if (g_failLayerInit) return false;
    setContentSize(SceneManager::getInstance()->getVisibleSize());
    return true;
}

GradientLayer* GradientLayer::create(const Color4B& start, const Color4B& end) {
    return makeAutoreleased<GradientLayer>(start, end);
}

bool GradientLayer::init(const Color4B& start, const Color4B& end) {
    if (!Layer::init()) return false;
    start_ = start;
    end_ = end;
    return true;
}

void GradientLayer::draw(DrawContext& ctx, const Affine& world) {
    const Size& s = getContentSize();
    if (s.width <= 0 || s.height <= 0 || !ctx.renderer) return;
    const Affine t = ctx.sceneToWindow * world;
    // Node space has y upwards, so s.height is the top edge.
    const Vec2 corners[4] = {t.apply({0, s.height}), t.apply({s.width, s.height}), t.apply({s.width, 0}),
                             t.apply({0, 0})};
    // Start colour on top, end colour at the bottom.
    const Color4B colours[4] = {start_, start_, end_, end_};
    Vertex v[4];
    for (int i = 0; i < 4; ++i) {
        v[i].x = corners[i].x;
        v[i].y = corners[i].y;
        v[i].r = colours[i].r;
        v[i].g = colours[i].g;
        v[i].b = colours[i].b;
        // Multiplied before dividing, to keep precision: alpha 128 at opacity 128 gives 16384 /
        // 255 = 64.
        v[i].a = static_cast<uint8_t>(colours[i].a * getOpacity() / 255);
    }
    static const int indices[6] = {0, 1, 2, 0, 2, 3};
    ctx.renderer->drawTriangles(nullptr, v, 4, indices, 6, BlendMode::Alpha);
}

}  // namespace eng
