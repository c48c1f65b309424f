/*
 * Answers lookups and calls of Java static methods from a fixed table, with no VM behind it. A
 * successful lookup fills a JavaMethodInfo with this bridge as env and a table row as methodID; a
 * later call must bring both back, is checked through methodOf, and reaches the derived class
 * through deliver. Class and string references are heap objects recorded in liveRefs_, and a
 * handle is searched for there before anything reads through it.
 */
#include "ActivityBridge.h"

#include <cassert>
#include <cstring>

#include "core/Log.h"

namespace eng {

namespace {

// The activity's four static methods.
const ActivityBridge::Method kMethods[] = {
    {ActivityBridge::MethodId::loadAdmob, "loadAdmob", "()V", false},
    {ActivityBridge::MethodId::showAd, "showAd", "()V", false},
    {ActivityBridge::MethodId::hideAd, "hideAd", "()V", false},
    {ActivityBridge::MethodId::showMoreApps, "showMoreApps", "(Ljava/lang/String;)V", true},
};

// Log formats use %s, for which a null pointer is undefined behaviour, so a null name is printed
// as "(null)".
const char* orEmpty(const char* text) { return text ? text : "(null)"; }

}  // namespace

ActivityBridge::ActivityBridge(std::string classPath, std::string name)
    : classPath_(std::move(classPath)), name_(std::move(name)) {}

ActivityBridge::~ActivityBridge() {
    if (JavaBridge::get() == this) JavaBridge::install(nullptr);
    // References the caller never deleted are freed here, so no handle may outlive its bridge.
    for (LocalRef* ref : liveRefs_) delete ref;
}

bool ActivityBridge::getStaticMethodInfo(JavaMethodInfo& info, const char* classPath, const char* methodName,
                                         const char* signature) {
    // Reset before any check, so that an info used for an earlier lookup keeps no old handles when
    // this one fails.
    info = {};
    if (!classPath || classPath_ != classPath) {
        systemLog("engine", "%s: no class %s (the activity is %s)", name_.c_str(), orEmpty(classPath),
                  classPath_.c_str());
        return false;
    }
    for (const Method& m : kMethods) {
        if (!methodName || !signature || std::strcmp(m.name, methodName) != 0 ||
            std::strcmp(m.signature, signature) != 0)
            continue;
        // Name and signature match at most one row, so a method not offered ends the search and is
        // logged like an unknown one.
        if (!offers(m)) break;
        info.env = this;
        // Each successful lookup makes a new reference, even for the same class, so the caller
        // owes one deleteLocalRef per lookup.
        info.classID = makeRef(false, classPath);
        info.methodID = const_cast<Method*>(&m);
        return true;
    }
    systemLog("engine", "%s: no static method %s %s in %s", name_.c_str(), orEmpty(methodName), orEmpty(signature),
              classPath_.c_str());
    return false;
}

const ActivityBridge::Method* ActivityBridge::methodOf(const JavaMethodInfo& info) const {
    // The row is found by comparing addresses, so a foreign methodID is never dereferenced.
    for (const Method& m : kMethods)
        if (info.env == this && info.methodID == &m) return &m;
    // Misuse: an info that did not come from this bridge's lookup.
    assert(!"method info from another bridge");
    // Reached where NDEBUG removes the assert: the callers take the null as a refusal and return.
    systemLog("engine", "%s: call with a method it did not look up", name_.c_str());
    return nullptr;
}

const ActivityBridge::LocalRef* ActivityBridge::liveRef(void* ref) const {
    auto it = liveRefs_.find(static_cast<LocalRef*>(ref));
    return it == liveRefs_.end() ? nullptr : *it;
}

void* ActivityBridge::makeRef(bool isString, const char* text) {
    auto* ref = new LocalRef{isString, text};
    liveRefs_.insert(ref);
    return ref;
}

void ActivityBridge::callStaticVoidMethod(const JavaMethodInfo& info) {
    const Method* m = methodOf(info);
    if (!m) return;
    if (m->takesString) {
        systemLog("engine", "%s: %s %s called without its string", name_.c_str(), m->name, m->signature);
        return;
    }
    deliver(*m, nullptr);
}

void ActivityBridge::callStaticVoidMethod(const JavaMethodInfo& info, void* stringArgument) {
    const Method* m = methodOf(info);
    if (!m) return;
    const LocalRef* text = liveRef(stringArgument);
    // Being live is not enough: the class reference from a lookup is in the same set, and isString
    // tells it apart.
    if (!m->takesString || !text || !text->isString) {
        systemLog("engine", "%s: %s %s called with a string it does not take or that is gone", name_.c_str(),
                  m->name, m->signature);
        return;
    }
    // The pointer leads into the LocalRef itself, so deliver has to copy the text if it is needed
    // after the reference is deleted.
    deliver(*m, &text->text);
}

void* ActivityBridge::newStringUTF(const JavaMethodInfo&, const char* utf8) {
    // Null text makes no reference; passing the resulting null to a call is refused, and deleting
    // it does nothing.
    return utf8 ? makeRef(true, utf8) : nullptr;
}

void ActivityBridge::deleteLocalRef(const JavaMethodInfo&, void* localRef) {
    if (!localRef) return;
    auto it = liveRefs_.find(static_cast<LocalRef*>(localRef));
    if (it == liveRefs_.end()) {
        // Misuse: a double delete, which a real JVM would not survive.
        assert(!"local reference deleted twice or not made here");
        systemLog("engine", "%s: deleteLocalRef of an unknown reference", name_.c_str());
        return;
    }
    delete *it;
    liveRefs_.erase(it);
}

}  // namespace eng
