// Timed actions.
//
// An action runs on a target node for a duration in seconds. Running an
// action starts it at once (a move remembers where its node stands at that
// moment) and never stops another: two moves on one node run side by side,
// each interpolating from where the node stood when it started to its own
// target and setting the position at every step; the one started later is
// applied later in each step, so it wins while both run, and each ends
// exactly at its target.
//
// Timing: every running action advances once a frame by the frame's time
// step, in the order the actions were started. An action started during
// input dispatch takes its first step in the same frame's update; one
// started during the update takes its first step in the next frame. So a
// one-shot callback started inside a press runs on the next action update,
// never inside the press. Actions of a node that is not in the running
// scene wait until it is.
#pragma once

#include <functional>
#include <vector>

#include "Geometry.h"
#include "Ref.h"

namespace eng {

class Node;

class Action : public Ref {
public:
    Node* getTarget() const { return target_; }
    float getDuration() const { return duration_; }
    float getElapsed() const { return elapsed_; }
    virtual bool isDone() const { return elapsed_ >= duration_ && started_; }

    // Begins on a target; called by Node::runAction and by containers.
    virtual void startWithTarget(Node* target);
    // Advances by dt seconds; returns the part of dt left over once done
    // (0 while still running).
    virtual float step(float dt);
    // Sets the state at fraction t (0..1) of the duration.
    virtual void update(float t) {}
    virtual void stop() {}

protected:
    explicit Action(float duration) : duration_(duration < 0 ? 0 : duration) {}

    Node* target_ = nullptr;
    float duration_ = 0;
    float elapsed_ = 0;
    bool started_ = false;
};

class MoveTo : public Action {
public:
    static MoveTo* create(float duration, const Vec2& position);
    void startWithTarget(Node* target) override;
    void update(float t) override;

private:
    MoveTo(float duration, Vec2 to) : Action(duration), to_(to) {}
    Vec2 from_, to_;
};

// Hops to a point: `jumps` arcs of `height` on the way, ending exactly there.
class JumpTo : public Action {
public:
    static JumpTo* create(float duration, const Vec2& position, float height, int jumps);
    void startWithTarget(Node* target) override;
    void update(float t) override;

private:
    JumpTo(float duration, Vec2 to, float height, int jumps)
        : Action(duration), to_(to), height_(height), jumps_(jumps < 1 ? 1 : jumps) {}
    Vec2 from_, to_;
    float height_;
    int jumps_;
};

// Turns to an angle in degrees, by the shorter way round.
class RotateTo : public Action {
public:
    static RotateTo* create(float duration, float degrees);
    void startWithTarget(Node* target) override;
    void update(float t) override;

private:
    RotateTo(float duration, float to) : Action(duration), to_(to) {}
    float from_ = 0, delta_ = 0, to_;
};

class DelayTime : public Action {
public:
    static DelayTime* create(float duration);

private:
    explicit DelayTime(float duration) : Action(duration) {}
};

// Runs its actions one after the other; time left over by one flows into
// the next, so a sequence keeps time exactly.
class Sequence : public Action {
public:
    static Sequence* create(std::vector<Action*> actions);
    template <typename... A>
    static Sequence* create(A*... actions) {
        return create(std::vector<Action*>{actions...});
    }
    ~Sequence() override;
    void startWithTarget(Node* target) override;
    bool isDone() const override { return started_ && current_ >= actions_.size(); }
    float step(float dt) override;

private:
    explicit Sequence(std::vector<Action*> actions);
    std::vector<Action*> actions_;
    size_t current_ = 0;
};

class RepeatForever : public Action {
public:
    static RepeatForever* create(Action* action);
    ~RepeatForever() override;
    void startWithTarget(Node* target) override;
    bool isDone() const override { return false; }
    float step(float dt) override;

private:
    explicit RepeatForever(Action* action);
    Action* inner_;
};

// A one-shot call, done at its first step.
class CallFunc : public Action {
public:
    static CallFunc* create(std::function<void()> fn);
    // Calls a member function of `object` with the action's target as sender.
    template <typename T>
    static CallFunc* create(T* object, void (T::*member)(Node*)) {
        CallFunc* action = create(nullptr);
        action->withSender_ = [object, member](Node* sender) { (object->*member)(sender); };
        return action;
    }
    void update(float t) override;

private:
    explicit CallFunc(std::function<void()> fn) : Action(0), fn_(std::move(fn)) {}
    std::function<void()> fn_;
    std::function<void(Node*)> withSender_;
    bool called_ = false;
};

// Runs the actions of every node in start order; owned by the scene manager.
class ActionManager {
public:
    void add(Action* action, Node* target);
    void removeAllFromTarget(Node* target);
    size_t countForTarget(const Node* target) const;
    // One frame's step. Actions added while it runs wait for the next call.
    // Not inlined into the frame (SceneManager::step says why).
    [[gnu::noinline]] void update(float dt);
    void clear();
    size_t size() const { return entries_.size() + incoming_.size(); }

private:
    struct Entry {
        Action* action;
        Node* target;
        bool dead;
    };
    void sweep();
    std::vector<Entry> entries_;
    std::vector<Entry> incoming_;  // added during update
    bool updating_ = false;
};

}  // namespace eng
