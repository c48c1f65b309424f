#include "SceneDump.h"

#include "Menu.h"
#include "SceneManager.h"
#include "Sprite.h"
#include "Trace.h"
#include "Transition.h"

namespace eng {

namespace {
void dumpInto(const Node* n, std::string& out) {
    auto num = [&](const char* key, double v) { out += std::string(", \"") + key + "\": " + jsonNumber(v); };
    out += "{\"kind\": " + jsonQuote(n->kindName());
    if (*n->className()) out += ", \"class\": " + jsonQuote(n->className());
    if (auto* s = dynamic_cast<const Sprite*>(n)) out += ", \"picture\": " + jsonQuote(s->pictureName());
    auto* button = dynamic_cast<const ImageButton*>(n);
    if (button) out += ", \"picture\": " + jsonQuote(button->normalPictureName());
    num("x", n->getPosition().x);
    num("y", n->getPosition().y);
    num("scaleX", n->getScaleX());
    num("scaleY", n->getScaleY());
    num("rotation", n->getRotation());
    num("opacity", n->getOpacity());
    out += std::string(", \"visible\": ") + (n->isVisible() ? "true" : "false");
    num("z", n->getLocalZOrder());
    num("width", n->getContentSize().width);
    num("height", n->getContentSize().height);
    if (button) {
        num("tag", button->getTag());
        out += std::string(", \"enabled\": ") + (button->isEnabled() ? "true" : "false");
    }
    out += ", \"children\": [";
    bool first = true;
    for (const Node* child : n->getChildren()) {
        if (!first) out += ", ";
        first = false;
        dumpInto(child, out);
    }
    out += "]}";
}
}  // namespace

std::string dumpNode(const Node* node) {
    std::string out;
    if (node) dumpInto(node, out);
    else out = "null";
    return out;
}

std::string dumpRunningScene() {
    SceneManager* m = SceneManager::getInstance();
    Scene* scene = m->getRunningScene();
    const bool transition = m->inTransition();
    if (transition) scene = static_cast<TransitionScene*>(scene)->incoming();
    const Size s = m->getVisibleSize();
    const Vec2 o = m->getVisibleOrigin();
    return "{\"frame\": " + std::to_string(SceneManager::frameNumber()) + ", \"visibleSize\": [" + jsonNumber(s.width) +
           ", " + jsonNumber(s.height) + "], \"visibleOrigin\": [" + jsonNumber(o.x) + ", " + jsonNumber(o.y) +
           "], \"transition\": " + (transition ? "true" : "false") + ", \"scene\": " + dumpNode(scene) + "}";
}

}  // namespace eng
