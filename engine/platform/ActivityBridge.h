// The host app's activity as a table, for the platforms that stand in for
// a device's JNI: the four static methods the game calls, answered for one
// class path with the checks a device's JNI makes.
//   loadAdmob    "()V"
//   showAd       "()V"
//   hideAd       "()V"
//   showMoreApps "(Ljava/lang/String;)V"
// A platform's activity derives from it and says only which methods it
// offers and how a call is delivered (the desktop's stand-in: the trace, its
// banner and the browser; the page: its JavaScript functions).
//
// A lookup answers only the activity's class path and a method it offers,
// by exact name and signature, and gives out handles into the table and
// local references the bridge owns and counts (the class, and each string)
// until they are deleted. A failed lookup logs under "engine" and leaves
// the info empty. Misuse by our own code asserts, is logged and changes
// nothing: a call with an info this bridge did not give out, a call without
// the string a method takes (or with one it does not take, or one already
// deleted), a delete of a reference that is not live.
//
// Main thread only, like the rest of the engine.
#pragma once

#include <string>
#include <unordered_set>

#include "core/JavaBridge.h"

namespace eng {

class ActivityBridge : public JavaBridge {
public:
    enum class MethodId { loadAdmob, showAd, hideAd, showMoreApps };
    struct Method {
        MethodId id;
        const char* name;
        const char* signature;
        bool takesString;
    };

    ~ActivityBridge() override;  // uninstalls itself if it is the bridge in use
    ActivityBridge(const ActivityBridge&) = delete;
    ActivityBridge& operator=(const ActivityBridge&) = delete;

    const std::string& classPath() const { return classPath_; }
    // Local references made and not yet deleted (classes and strings).
    int liveLocalRefs() const { return static_cast<int>(liveRefs_.size()); }

    bool getStaticMethodInfo(JavaMethodInfo& info, const char* classPath, const char* methodName,
                             const char* signature) final;
    void callStaticVoidMethod(const JavaMethodInfo& info) final;
    void callStaticVoidMethod(const JavaMethodInfo& info, void* stringArgument) final;
    void* newStringUTF(const JavaMethodInfo& info, const char* utf8) final;
    void deleteLocalRef(const JavaMethodInfo& info, void* localRef) final;

protected:
    // classPath: the activity's class in slash notation; name: how the
    // engine log names this bridge ("activity stand-in").
    ActivityBridge(std::string classPath, std::string name);

    // Whether the activity has the method; by default it has all four.
    virtual bool offers(const Method& method) const { return true; }
    // A call that passed every check; `text` is the string for a method
    // that takes one, null otherwise.
    virtual void deliver(const Method& method, const std::string* text) = 0;

private:
    struct LocalRef {
        bool isString = false;
        std::string text;
    };

    const Method* methodOf(const JavaMethodInfo& info) const;
    const LocalRef* liveRef(void* ref) const;
    void* makeRef(bool isString, const char* text);

    std::string classPath_;
    std::string name_;
    std::unordered_set<LocalRef*> liveRefs_;
};

}  // namespace eng
