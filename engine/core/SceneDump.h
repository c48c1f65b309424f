// The scene dump: the running scene graph as JSON.
//   {"frame": N, "visibleSize": [W, H], "visibleOrigin": [X, Y],
//    "transition": bool, "scene": NODE}
// NODE is {"kind", "class", "picture", "x", "y", "scaleX", "scaleY",
// "rotation", "opacity", "visible", "z", "width", "height", "tag", "enabled",
// "children": [NODE, ...]}, fields that do not apply left out: class only
// for the game's own classes, picture for sprites (the current picture) and
// buttons (the normal picture), tag and enabled for image buttons. Positions
// are in the parent's space, children in drawing order. During a transition
// "scene" is the incoming scene.
#pragma once

#include <string>

namespace eng {

class Node;

std::string dumpNode(const Node* node);
std::string dumpRunningScene();

}  // namespace eng
