// Reference counting with a deferred release.
//
// Who holds a reference:
//  - a factory (`Sprite::create` and kin) returns an object with one reference
//    that is already handed to the release pool; it lives until the pool
//    drains at the end of the frame, unless somebody retains it first;
//  - a parent node retains each child; a menu its items; the scene manager its
//    running and pending scenes; the action manager each running action;
//  - raw pointers kept by game code are non-owning handles.
// The pool drains in the flush step of every frame (see SceneManager), never
// during input dispatch, action updates or drawing, so an object released in
// a callback is still valid until the callback's frame ends.
#pragma once

#include <cassert>
#include <cstddef>
#include <vector>

namespace eng {

class Ref {
public:
    Ref(const Ref&) = delete;
    Ref& operator=(const Ref&) = delete;

    void retain() {
        assert(refs_ > 0 && "retain on a freed object");
        ++refs_;
    }
    void release();
    // Hands one reference to the release pool; returns this.
    Ref* autorelease();
    unsigned referenceCount() const { return refs_; }
    virtual ~Ref();

protected:
    Ref() = default;

private:
    unsigned refs_ = 1;
};

class ReleasePool {
public:
    static void add(Ref* object);
    // Releases every object handed over since the last drain. Objects that
    // are added while draining (by destructors) are released in the same call.
    static void drain();
    static std::size_t pending();
};

// Makes, initialises and autoreleases an object; returns null when init fails.
template <typename T, typename... Args>
T* makeAutoreleased(Args&&... args) {
    T* object = new T();
    if (!object->init(static_cast<Args&&>(args)...)) {
        delete object;
        return nullptr;
    }
    object->autorelease();
    return object;
}

}  // namespace eng
