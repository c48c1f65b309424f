// The scene graph's node.
//
// Space: a node's position is in its parent's space; the node's own space has
// its origin at the bottom-left corner of its content rectangle. The anchor
// point (0..1 on each axis of the content size) is the point of the content
// that stands at the position: sprites, buttons and particle systems use
// their centre, layers, scenes and menus their corner.
//
// Transform to the parent: translate(position) * rotate(rotation, clockwise
// on screen) * scale(scaleX, scaleY) * translate(-anchor * contentSize).
//
// Bounding box: the content rectangle under that transform, as an
// axis-aligned box in the parent's space; a point on an edge is inside.
// A node scaled to 0 on either axis (or whose ancestor is) can never be hit,
// and converting a point into its space yields no point.
//
// Opacity (0..255) is the node's own and does not cascade to its children.
// Children are kept in drawing order: by z, and by order of attaching among
// equal z. A parent retains its children; a node's children, actions and
// listeners go when it is freed. Removing a child defers freeing it to the
// end of the frame (the release pool), so a node that removes itself from a
// callback is safe.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "Geometry.h"
#include "Ref.h"

namespace eng {

class Action;
class DrawList;
class Renderer;
class Scene;

// Where a frame is drawn: the renderer and the transform from scene
// coordinates to window pixels (which carries the visible origin, the
// window's scale, and any transition's flip).
struct DrawContext {
    Renderer* renderer = nullptr;
    DrawList* list = nullptr;  // the frame's draw list, when drawing goes through one
    Affine sceneToWindow;
    Rect windowRect;  // pixels that are shown; nodes wholly outside are skipped
    int culled = 0;
    int pending = 0;   // pictures in view not decoded yet
    int arriving = 0;  // of them, those whose files have not arrived
    double arrivingArea = 0;  // window pixels those would cover (overlaps counted twice)
};

class Node : public Ref {
public:
    static Node* create();
    Node();
    ~Node() override;

    virtual bool init() { return true; }

    // Engine type, as the scene dump names it ("Node", "Sprite", ...).
    virtual const char* kindName() const { return "Node"; }
    // The game's own class, where the node is one ("" otherwise).
    virtual const char* className() const { return ""; }

    // --- placement ---
    const Vec2& getPosition() const { return position_; }
    virtual void setPosition(const Vec2& p) { position_ = p; }
    void setPosition(float x, float y) { setPosition(Vec2{x, y}); }
    float getScaleX() const { return scaleX_; }
    float getScaleY() const { return scaleY_; }
    // The uniform scale; meaningful when both axes agree.
    float getScale() const { return scaleX_; }
    void setScaleX(float s) { scaleX_ = s; }
    void setScaleY(float s) { scaleY_ = s; }
    void setScale(float s) { scaleX_ = scaleY_ = s; }
    float getRotation() const { return rotation_; }
    void setRotation(float degrees) { rotation_ = degrees; }
    const Vec2& getAnchorPoint() const { return anchor_; }
    void setAnchorPoint(const Vec2& a) { anchor_ = a; }
    const Size& getContentSize() const { return contentSize_; }
    virtual void setContentSize(const Size& s) { contentSize_ = s; }

    // --- looks ---
    uint8_t getOpacity() const { return opacity_; }
    void setOpacity(uint8_t o) { opacity_ = o; }
    bool isVisible() const { return visible_; }
    void setVisible(bool v) { visible_ = v; }
    // This node and every ancestor visible.
    bool isVisibleInTree() const;

    int getTag() const { return tag_; }
    void setTag(int t) { tag_ = t; }

    // --- tree ---
    void addChild(Node* child);
    void addChild(Node* child, int z);
    void removeChild(Node* child);
    void removeFromParent();
    Node* getParent() const { return parent_; }
    // In drawing order.
    const std::vector<Node*>& getChildren() const;
    int getLocalZOrder() const { return z_; }
    void setLocalZOrder(int z);
    // In a running scene.
    bool isRunning() const { return running_; }
    Scene* getScene() const;

    // --- space ---
    Affine nodeToParentTransform() const;
    Affine nodeToWorldTransform() const;
    Rect getBoundingBox() const;
    // A point of the scene (world) space in this node's own space; none when
    // this node or an ancestor has a scale of 0.
    std::optional<Vec2> convertToNodeSpace(const Vec2& worldPoint) const;
    Vec2 convertToWorldSpace(const Vec2& nodePoint) const;

    // --- actions ---
    // Starts the action on this node at once; it never stops one that runs.
    Action* runAction(Action* action);
    void stopAllActions();
    size_t numberOfRunningActions() const;

    // --- per-frame update ---
    // update(dt) is called once a frame, after the actions, while running.
    void scheduleUpdate();
    void unscheduleUpdate();
    virtual void update(float dt) {}

    // --- lifecycle, in this order: enter, enter-after-transition, exit ---
    // Each walks the children as they were when it began: a child that a
    // handler adds meanwhile gets its own calls from addChild, and one it
    // removes gets no more.
    virtual void onEnter();
    virtual void onEnterTransitionDidFinish();
    virtual void onExitTransitionDidStart();
    virtual void onExit();

    // --- drawing ---
    // Draws this node and its children; `parentWorld` is the parent's
    // node-to-world transform.
    virtual void visit(DrawContext& ctx, const Affine& parentWorld);
    // Draws this node's own content with its node-to-world transform.
    virtual void draw(DrawContext& ctx, const Affine& world) {}

    // Order of attaching, used to keep equal z in attaching order.
    unsigned long orderOfArrival() const { return arrival_; }

    // Called when the node leaves for good (removed, or its scene replaced):
    // stops its and its children's actions, updates and listeners.
    virtual void cleanup();

private:
    void sortChildren() const;
    // Calls `step` on each child of the walk's start still attached here.
    void forEachChild(void (Node::*step)());

    Vec2 position_;
    float scaleX_ = 1, scaleY_ = 1;
    float rotation_ = 0;
    Vec2 anchor_;
    Size contentSize_;
    uint8_t opacity_ = 255;
    bool visible_ = true;
    int tag_ = -1;
    int z_ = 0;
    unsigned long arrival_ = 0;
    bool running_ = false;
    bool updateScheduled_ = false;
    Node* parent_ = nullptr;
    mutable std::vector<Node*> children_;
    mutable bool childrenDirty_ = false;
};

}  // namespace eng
