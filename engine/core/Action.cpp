#include "Action.h"

#include <algorithm>
#include <cmath>

#include "Node.h"

namespace eng {

void Action::startWithTarget(Node* target) {
    target_ = target;
    elapsed_ = 0;
    started_ = true;
}

float Action::step(float dt) {
    elapsed_ += dt;
    const float t = duration_ > 0 ? std::min(1.0f, elapsed_ / duration_) : 1.0f;
    update(t);
    return elapsed_ >= duration_ ? elapsed_ - duration_ : 0.0f;
}

MoveTo* MoveTo::create(float duration, const Vec2& position) {
    auto* a = new MoveTo(duration, position);
    a->autorelease();
    return a;
}

void MoveTo::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    from_ = target->getPosition();
}

void MoveTo::update(float t) {
    target_->setPosition(t >= 1 ? to_ : from_ + (to_ - from_) * t);
}

JumpTo* JumpTo::create(float duration, const Vec2& position, float height, int jumps) {
    auto* a = new JumpTo(duration, position, height, jumps);
    a->autorelease();
    return a;
}

void JumpTo::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    from_ = target->getPosition();
}

void JumpTo::update(float t) {
    if (t >= 1) {
        target_->setPosition(to_);
        return;
    }
    // Each hop is a parabola of the given height over the straight line.
    const float phase = std::fmod(t * jumps_, 1.0f);
    const float hop = height_ * 4 * phase * (1 - phase);
    const Vec2 line = from_ + (to_ - from_) * t;
    target_->setPosition(line.x, line.y + hop);
}

RotateTo* RotateTo::create(float duration, float degrees) {
    auto* a = new RotateTo(duration, degrees);
    a->autorelease();
    return a;
}

void RotateTo::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    from_ = target->getRotation();
    delta_ = std::remainder(to_ - from_, 360.0f);
}

void RotateTo::update(float t) {
    target_->setRotation(t >= 1 ? from_ + delta_ : from_ + delta_ * t);
}

DelayTime* DelayTime::create(float duration) {
    auto* a = new DelayTime(duration);
    a->autorelease();
    return a;
}

static float totalDuration(const std::vector<Action*>& actions) {
    float total = 0;
    for (Action* a : actions) total += a->getDuration();
    return total;
}

Sequence::Sequence(std::vector<Action*> actions) : Action(totalDuration(actions)), actions_(std::move(actions)) {
    for (Action* a : actions_) a->retain();
}

Sequence::~Sequence() {
    for (Action* a : actions_) a->release();
}

Sequence* Sequence::create(std::vector<Action*> actions) {
    auto* a = new Sequence(std::move(actions));
    a->autorelease();
    return a;
}

void Sequence::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    current_ = 0;
    if (!actions_.empty()) actions_[0]->startWithTarget(target);
}

float Sequence::step(float dt) {
    float left = dt;
    while (current_ < actions_.size()) {
        Action* a = actions_[current_];
        const float over = a->step(left);
        if (!a->isDone()) return 0;
        left = over;
        if (++current_ < actions_.size()) actions_[current_]->startWithTarget(target_);
    }
    return left;
}

RepeatForever::RepeatForever(Action* action) : Action(0), inner_(action) { inner_->retain(); }
RepeatForever::~RepeatForever() { inner_->release(); }

RepeatForever* RepeatForever::create(Action* action) {
    auto* a = new RepeatForever(action);
    a->autorelease();
    return a;
}

void RepeatForever::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    inner_->startWithTarget(target);
}

float RepeatForever::step(float dt) {
    float left = dt;
    // An inner action of no duration repeats once a step, not endlessly.
    for (int pass = 0; pass < 1000; ++pass) {
        const float over = inner_->step(left);
        if (!inner_->isDone()) return 0;
        inner_->startWithTarget(target_);
        if (inner_->getDuration() <= 0 || over <= 0) return 0;
        left = over;
    }
    return 0;
}

CallFunc* CallFunc::create(std::function<void()> fn) {
    auto* a = new CallFunc(std::move(fn));
    a->autorelease();
    return a;
}

void CallFunc::update(float) {
    if (called_) return;
    called_ = true;
    if (withSender_) withSender_(target_);
    else if (fn_) fn_();
}

// --- ActionManager ---

void ActionManager::add(Action* action, Node* target) {
    action->retain();
    action->startWithTarget(target);
    (updating_ ? incoming_ : entries_).push_back({action, target, false});
}

void ActionManager::removeAllFromTarget(Node* target) {
    for (auto* list : {&entries_, &incoming_}) {
        for (Entry& e : *list) {
            if (e.target == target && !e.dead) {
                e.dead = true;
                e.action->stop();
            }
        }
    }
    if (!updating_) sweep();
}

size_t ActionManager::countForTarget(const Node* target) const {
    size_t n = 0;
    for (auto* list : {&entries_, &incoming_})
        for (const Entry& e : *list) n += (e.target == target && !e.dead);
    return n;
}

void ActionManager::update(float dt) {
    updating_ = true;
    // Indexing, not iterators: callbacks may start actions (they go to
    // incoming_) or stop them (they are marked dead).
    for (size_t i = 0; i < entries_.size(); ++i) {
        Entry& e = entries_[i];
        if (e.dead || !e.target->isRunning()) continue;
        Action* action = e.action;
        action->step(dt);
        if (action->isDone()) entries_[i].dead = true;
    }
    updating_ = false;
    sweep();
    entries_.insert(entries_.end(), incoming_.begin(), incoming_.end());
    incoming_.clear();
}

void ActionManager::sweep() {
    auto dead = std::stable_partition(entries_.begin(), entries_.end(), [](const Entry& e) { return !e.dead; });
    std::vector<Action*> done;
    for (auto it = dead; it != entries_.end(); ++it) done.push_back(it->action);
    entries_.erase(dead, entries_.end());
    for (auto it = incoming_.begin(); it != incoming_.end();) {
        if (it->dead) {
            done.push_back(it->action);
            it = incoming_.erase(it);
        } else {
            ++it;
        }
    }
    for (Action* a : done) a->release();
}

void ActionManager::clear() {
    for (auto* list : {&entries_, &incoming_}) {
        for (Entry& e : *list) e.action->release();
        list->clear();
    }
}

}  // namespace eng
