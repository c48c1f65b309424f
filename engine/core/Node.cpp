/*
 * Keeps a tree of nodes: attaches and removes children, hands enter and exit calls down, composes
 * transforms up the parent chain and draws in z order. A parent holds one reference to each child,
 * taken in addChild and given back on removal or destruction, while parent_ is a plain back
 * pointer. Adding a child or changing its z only marks the list dirty; the sort waits until
 * getChildren is called. Actions, updates and listeners live with the SceneManager, so cleanup and
 * the destructor both withdraw them.
 */
#include "Node.h"

#include <algorithm>
#include <cassert>

#include "Action.h"
#include "Scene.h"
#include "SceneManager.h"

namespace eng {

namespace {
// Shared by all nodes and raised before use, so the first attached node gets 1. Attaching again
// takes a new number, which puts the node last among its equals in z.
unsigned long g_arrival = 0;
}

Node* Node::create() { return makeAutoreleased<Node>(); }

Node::Node() = default;

Node::~Node() {
    // Children outlive nothing of their parent: detach and let go of them.
    for (Node* child : children_) {
        // Cleared before the release, since a child retained elsewhere lives on and would
        // otherwise point at a freed parent.
        child->parent_ = nullptr;
        child->release();
    }
    children_.clear();
    // A node freed after the scene manager (its teardown cleared every
    // action, listener and update) must not make a new one.
    SceneManager* manager = SceneManager::existingInstance();
    if (!manager) return;
    manager->actionManager().removeAllFromTarget(this);
    manager->eventDispatcher().removeListenersForNode(this);
    if (updateScheduled_) manager->unscheduleUpdate(this);
}

bool Node::isVisibleInTree() const {
    for (const Node* n = this; n; n = n->parent_)
        if (!n->visible_) return false;
    return true;
}

void Node::addChild(Node* child) { addChild(child, child ? child->z_ : 0); }

void Node::addChild(Node* child, int z) {
    assert(child && "addChild of null");
    assert(!child->parent_ && "child already has a parent");
    // With asserts compiled out, a null or already attached child is ignored and keeps its old
    // parent.
    if (!child || child->parent_) return;
    child->retain();
    child->parent_ = this;
    child->z_ = z;
    child->arrival_ = ++g_arrival;
    children_.push_back(child);
    childrenDirty_ = true;
    // Under a parent that is not running the child waits: the parent's own onEnter walk will reach
    // it.
    if (running_) {
        child->onEnter();
        child->onEnterTransitionDidFinish();
    }
}

void Node::removeChild(Node* child) {
    auto it = std::find(children_.begin(), children_.end(), child);
    if (it == children_.end()) return;
    // The exit calls come before the unlinking, so handlers can still reach the parent and the
    // scene.
    if (child->running_) {
        child->onExitTransitionDidStart();
        child->onExit();
    }
    child->cleanup();
    children_.erase(it);
    child->parent_ = nullptr;
    // Freed at the end of the frame, not inside whatever callback removed it.
    child->autorelease();
}

void Node::removeFromParent() {
    if (parent_) parent_->removeChild(this);
}

void Node::sortChildren() const {
    if (!childrenDirty_) return;
    // Arrival has to be compared, not left to the stable sort. If A (1) and B (2) share z 0 and A
    // goes to z 1 and back, the list may stand as B, A; comparing arrival restores A, B.
    std::stable_sort(children_.begin(), children_.end(), [](const Node* a, const Node* b) {
        if (a->z_ != b->z_) return a->z_ < b->z_;
        return a->arrival_ < b->arrival_;
    });
    childrenDirty_ = false;
}

const std::vector<Node*>& Node::getChildren() const {
    sortChildren();
    return children_;
}

void Node::setLocalZOrder(int z) {
    z_ = z;
    if (parent_) parent_->childrenDirty_ = true;
}

Scene* Node::getScene() const {
    const Node* n = this;
    while (n->parent_) n = n->parent_;
    // Null when the topmost node is not a Scene, as in a detached subtree.
    return dynamic_cast<Scene*>(const_cast<Node*>(n));
}

Affine Node::nodeToParentTransform() const {
    // Applied right to left. With size 100x50, anchor (0.5, 0.5), scale 2 and position (10, 20),
    // the corner (0, 0) goes to (-50, -25), then (-100, -50), then (-90, -30).
    const Vec2 anchorInPoints{anchor_.x * contentSize_.width, anchor_.y * contentSize_.height};
    Affine t = Affine::translation(position_.x, position_.y);
    if (rotation_ != 0) t = t * Affine::rotationDegrees(rotation_);
    return t * Affine::scaling(scaleX_, scaleY_) * Affine::translation(-anchorInPoints.x, -anchorInPoints.y);
}

Affine Node::nodeToWorldTransform() const {
    Affine t = nodeToParentTransform();
    for (const Node* p = parent_; p; p = p->parent_) t = p->nodeToParentTransform() * t;
    return t;
}

Rect Node::getBoundingBox() const {
    return nodeToParentTransform().applyToRect({0, 0, contentSize_.width, contentSize_.height});
}

std::optional<Vec2> Node::convertToNodeSpace(const Vec2& worldPoint) const {
    for (const Node* n = this; n; n = n->parent_)
        if (n->scaleX_ == 0 || n->scaleY_ == 0) return std::nullopt;
    const Affine world = nodeToWorldTransform();
    // Catches a product that underflows to 0 though no single scale is 0.
    if (world.determinant() == 0) return std::nullopt;
    return world.inverse().apply(worldPoint);
}

Vec2 Node::convertToWorldSpace(const Vec2& nodePoint) const { return nodeToWorldTransform().apply(nodePoint); }

Action* Node::runAction(Action* action) {
    assert(action && "runAction of null");
    SceneManager::getInstance()->actionManager().add(action, this);
    return action;
}

void Node::stopAllActions() { SceneManager::getInstance()->actionManager().removeAllFromTarget(this); }

size_t Node::numberOfRunningActions() const {
    return SceneManager::getInstance()->actionManager().countForTarget(this);
}

void Node::scheduleUpdate() {
    if (updateScheduled_) return;
    updateScheduled_ = true;
    SceneManager::getInstance()->scheduleUpdate(this);
}

void Node::unscheduleUpdate() {
    if (!updateScheduled_) return;
    updateScheduled_ = false;
    SceneManager::getInstance()->unscheduleUpdate(this);
}

// Handlers may add or remove children of this node while it walks them:
// the walk goes over a copy, holding each child until it is done.
void Node::forEachChild(void (Node::*step)()) {
    std::vector<Node*> walk = getChildren();
    for (Node* child : walk) child->retain();
    for (Node* child : walk)
        if (child->parent_ == this) (child->*step)();
    for (Node* child : walk) child->release();
}

void Node::onEnter() {
    // Set before the walk: a child added by a handler is not in the walk's copy, so addChild must
    // see running_ and enter it.
    running_ = true;
    forEachChild(&Node::onEnter);
}

void Node::onEnterTransitionDidFinish() { forEachChild(&Node::onEnterTransitionDidFinish); }

void Node::onExitTransitionDidStart() { forEachChild(&Node::onExitTransitionDidStart); }

void Node::onExit() {
    running_ = false;
    forEachChild(&Node::onExit);
}

void Node::cleanup() {
    stopAllActions();
    unscheduleUpdate();
    SceneManager::getInstance()->eventDispatcher().removeListenersForNode(this);
    for (Node* child : children_) child->cleanup();
}

void Node::visit(DrawContext& ctx, const Affine& parentWorld) {
    if (!visible_) return;
    const Affine world = parentWorld * nodeToParentTransform();
    // Children of negative z are drawn under this node's own content.
    const auto& children = getChildren();
    // The index carries over between the loops: with z -2, -1, 0, 3 the first two are drawn, then
    // this node, then the rest.
    size_t i = 0;
    for (; i < children.size() && children[i]->z_ < 0; ++i) children[i]->visit(ctx, world);
    draw(ctx, world);
    for (; i < children.size(); ++i) children[i]->visit(ctx, world);
}

}  // namespace eng
