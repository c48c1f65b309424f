// Touches and keys.
//
// Listeners are registered at a node's scene-graph priority: they act only
// while their node is in the running scene, and are asked in reverse drawing
// order (the listener of the node drawn topmost first).
//
// Touch rules:
//  - a press goes to each listener in turn until one claims it (its began
//    callback returns true); a claiming listener that swallows ends the
//    search, one that does not lets the press go on to the listeners below;
//  - a claimed press's moves and release go to the listeners that claimed it,
//    and only to them; other fingers are ignored while a claimed one is down;
//  - no input is delivered during a transition, and a finger that is down
//    when one starts gets no more events from the outgoing scene;
//  - a release is never delivered in the frame of its press: the scene
//    manager holds it (and the events after it) over to the next frame.
// Menus are touch listeners like any other (see Menu.h).
//
// Key rules: every key release goes to every key listener of the running
// scene, topmost first.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "Geometry.h"
#include "Ref.h"

namespace eng {

class Node;

class Touch {
public:
    int id() const { return id_; }
    // View pixels from the top-left corner, as the screen reports them.
    Vec2 getLocationInView() const { return view_; }
    // Scene coordinates, origin bottom left (the scene manager's conversion).
    Vec2 getLocation() const;
    Vec2 getStartLocation() const;

    Touch(int id, Vec2 view, Vec2 startView) : id_(id), view_(view), startView_(startView) {}

private:
    int id_;
    Vec2 view_;
    Vec2 startView_;
};

// Passed to listener callbacks; carries nothing the game reads.
struct Event {
    enum class Type { Touch, Keyboard } type;
};

class TouchListener : public Ref {
public:
    static TouchListener* create();

    bool swallowTouches = false;
    std::function<bool(Touch*, Event*)> onTouchBegan;
    std::function<void(Touch*, Event*)> onTouchMoved;
    std::function<void(Touch*, Event*)> onTouchEnded;
    std::function<void(Touch*, Event*)> onTouchCancelled;

    Node* node() const { return node_; }
    std::vector<int>& claimedFingers() { return claimed_; }

private:
    friend class EventDispatcher;
    Node* node_ = nullptr;
    bool aboveSceneGraph_ = false;
    std::vector<int> claimed_;  // fingers this listener claimed
};

class KeyListener : public Ref {
public:
    static KeyListener* create();
    // The key's name (SDL's names; kBackKey for the back key, "Escape", ...).
    std::function<void(const std::string& key, Event*)> onKeyReleased;

    Node* node() const { return node_; }

private:
    friend class EventDispatcher;
    Node* node_ = nullptr;
};

class EventDispatcher {
public:
    void addListenerWithSceneGraphPriority(TouchListener* listener, Node* node);
    void addListenerWithSceneGraphPriority(KeyListener* listener, Node* node);
    // Asked before every scene-graph listener while its node runs (a panel
    // that must have the presses on it before the menus drawn under or over
    // it); several such listeners go among themselves in drawing order.
    // Removed with its node, like the others.
    void addListenerAboveSceneGraph(TouchListener* listener, Node* node);
    void removeListenersForNode(Node* node);
    void removeAll();

    // Delivery, called by the scene manager with the running scene.
    void dispatchTouchBegan(Node* scene, Touch& touch);
    void dispatchTouchMoved(Touch& touch);
    void dispatchTouchEnded(Touch& touch);
    void dispatchTouchCancelled(Touch& touch);
    void dispatchKeyReleased(Node* scene, const std::string& key);
    // Forgets every finger that is down (a transition has started).
    void cancelAllClaims();

    size_t listenerCount() const { return touch_.size() + keys_.size(); }

private:
    template <typename L>
    static void dropListeners(std::vector<L*>& list, Node* node);
    template <typename L>
    std::vector<L*> inDrawingOrder(Node* scene, const std::vector<L*>& listeners) const;
    std::vector<TouchListener*> touch_;
    std::vector<KeyListener*> keys_;
};

}  // namespace eng
