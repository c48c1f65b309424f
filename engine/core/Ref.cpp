/*
 * Deletes an object when its last reference goes, and holds references handed to a shared pool
 * until drain() releases them.
 */
#include "Ref.h"

namespace eng {

namespace {
std::vector<Ref*>& pool() {
    static std::vector<Ref*> objects;
    return objects;
}
}  // namespace

Ref::~Ref() = default;

void Ref::release() {
    assert(refs_ > 0 && "release on a freed object");
    if (--refs_ == 0) delete this;
}

Ref* Ref::autorelease() {
    ReleasePool::add(this);
    return this;
}

void ReleasePool::add(Ref* object) { pool().push_back(object); }

void ReleasePool::drain() {
    // Destructors may autorelease more objects: keep going until empty.
    while (!pool().empty()) {
        // Emptied by swapping first: a destructor that autoreleases appends to pool(), which would
        // invalidate a loop running over it.
        std::vector<Ref*> batch;
        batch.swap(pool());
        for (Ref* object : batch) object->release();
    }
}

std::size_t ReleasePool::pending() { return pool().size(); }

}  // namespace eng
