/*
 * Delivers touches and key releases to listeners attached to scene nodes. A beginning touch is
 * offered to listeners of running nodes, topmost first; those that accept it record the finger as
 * claimed, and its moves and its end or cancellation go to claimants alone. The lists hold a
 * reference to each listener, and a delivery walks a retained copy, so a handler may add or remove
 * listeners meanwhile.
 */
#include "EventDispatcher.h"

#include <algorithm>
#include <type_traits>
#include <unordered_map>

#include "Node.h"
#include "SceneManager.h"

namespace eng {

Vec2 Touch::getLocation() const { return SceneManager::getInstance()->convertToGL(view_); }
Vec2 Touch::getStartLocation() const { return SceneManager::getInstance()->convertToGL(startView_); }

TouchListener* TouchListener::create() {
    auto* l = new TouchListener();
    l->autorelease();
    return l;
}

KeyListener* KeyListener::create() {
    auto* l = new KeyListener();
    l->autorelease();
    return l;
}

void EventDispatcher::addListenerWithSceneGraphPriority(TouchListener* listener, Node* node) {
    listener->retain();
    listener->node_ = node;
    touch_.push_back(listener);
}

void EventDispatcher::addListenerAboveSceneGraph(TouchListener* listener, Node* node) {
    listener->aboveSceneGraph_ = true;
    addListenerWithSceneGraphPriority(listener, node);
}

void EventDispatcher::addListenerWithSceneGraphPriority(KeyListener* listener, Node* node) {
    listener->retain();
    listener->node_ = node;
    keys_.push_back(listener);
}

// Takes the node's listeners (every listener for null) off the list. One
// that a delivery still holds is also cut loose from its node, so the
// delivery calls nothing on a node that is going.
template <typename L>
void EventDispatcher::dropListeners(std::vector<L*>& list, Node* node) {
    // The node is cleared before the release, since the release may free the listener.
    std::erase_if(list, [node](L* l) {
        if (node && l->node_ != node) return false;
        l->node_ = nullptr;
        l->release();
        return true;
    });
}

void EventDispatcher::removeListenersForNode(Node* node) {
    // Null means every listener to dropListeners, so without this check a null node would empty
    // both lists.
    if (!node) return;
    dropListeners(touch_, node);
    dropListeners(keys_, node);
}

void EventDispatcher::removeAll() {
    dropListeners(touch_, nullptr);
    dropListeners(keys_, nullptr);
}

// Numbers the nodes of the scene in drawing order.
static void numberInDrawingOrder(Node* node, std::unordered_map<const Node*, int>& order, int& next) {
    // Relies on the children being sorted by z order, as the first loop stops at the first one not
    // below 0. With children at -1, 0 and 2, the numbers are 0 for the first, 1 for the node
    // itself, then 2 and 3.
    const auto& children = node->getChildren();
    size_t i = 0;
    for (; i < children.size() && children[i]->getLocalZOrder() < 0; ++i) numberInDrawingOrder(children[i], order, next);
    order[node] = next++;
    for (; i < children.size(); ++i) numberInDrawingOrder(children[i], order, next);
}

// Listeners of running nodes, topmost first, each retained for the delivery.
template <typename L>
std::vector<L*> EventDispatcher::inDrawingOrder(Node* scene, const std::vector<L*>& listeners) const {
    std::vector<L*> out;
    if (!scene) return out;
    std::unordered_map<const Node*, int> order;
    int next = 0;
    numberInDrawingOrder(scene, order, next);
    for (L* l : listeners) {
        // A running node outside this scene has no number and is left out.
        if (l->node() && l->node()->isRunning() && order.count(l->node())) out.push_back(l);
    }
    // Higher numbers are drawn later and so come first; listeners of one node keep the order they
    // were added in.
    std::stable_sort(out.begin(), out.end(), [&](L* a, L* b) { return order[a->node()] > order[b->node()]; });
    if constexpr (std::is_same_v<L, TouchListener>)
        std::stable_partition(out.begin(), out.end(), [](L* l) { return l->aboveSceneGraph_; });
    // The caller must release each listener returned, called or not.
    for (L* l : out) l->retain();
    return out;
}

void EventDispatcher::dispatchTouchBegan(Node* scene, Touch& touch) {
    Event event{Event::Type::Touch};
    std::vector<TouchListener*> listeners = inDrawingOrder(scene, touch_);
    bool swallowed = false;
    for (TouchListener* l : listeners) {
        // Once swallowed, the loop still runs on to release the rest. The node is tested again
        // because an earlier handler may have removed this listener.
        if (!swallowed && l->node_ && l->onTouchBegan && l->onTouchBegan(&touch, &event)) {
            l->claimed_.push_back(touch.id());
            if (l->swallowTouches) swallowed = true;
        }
        l->release();
    }
}

template <typename F>
static void toClaimants(std::vector<TouchListener*> listeners, int finger, bool endClaim, F&& call) {
    // Retains the whole copy before the first call, as one handler may remove listeners further
    // on.
    for (TouchListener* l : listeners) l->retain();
    for (TouchListener* l : listeners) {
        auto& claimed = l->claimedFingers();
        auto it = std::find(claimed.begin(), claimed.end(), finger);
        if (it != claimed.end()) {
            // The claim ends before the handler runs, and even when the node has gone.
            if (endClaim) claimed.erase(it);
            if (l->node()) call(l);
        }
        l->release();
    }
}

void EventDispatcher::dispatchTouchMoved(Touch& touch) {
    Event event{Event::Type::Touch};
    toClaimants(touch_, touch.id(), false, [&](TouchListener* l) {
        if (l->onTouchMoved) l->onTouchMoved(&touch, &event);
    });
}

void EventDispatcher::dispatchTouchEnded(Touch& touch) {
    Event event{Event::Type::Touch};
    toClaimants(touch_, touch.id(), true, [&](TouchListener* l) {
        if (l->onTouchEnded) l->onTouchEnded(&touch, &event);
    });
}

void EventDispatcher::dispatchTouchCancelled(Touch& touch) {
    Event event{Event::Type::Touch};
    toClaimants(touch_, touch.id(), true, [&](TouchListener* l) {
        if (l->onTouchCancelled) l->onTouchCancelled(&touch, &event);
    });
}

void EventDispatcher::cancelAllClaims() {
    // No handler is called; later moves and ends of these fingers find no claimant.
    for (TouchListener* l : touch_) l->claimed_.clear();
}

void EventDispatcher::dispatchKeyReleased(Node* scene, const std::string& key) {
    Event event{Event::Type::Keyboard};
    // Keys are not swallowed: each listener whose node is still attached hears the release.
    for (KeyListener* l : inDrawingOrder(scene, keys_)) {
        if (l->node_ && l->onKeyReleased) l->onKeyReleased(key, &event);
        l->release();
    }
}

}  // namespace eng
