// The host page as the activity: the four static methods of the activity
// ("loadAdmob", "showAd", "hideAd" "()V" and "showMoreApps"
// "(Ljava/lang/String;)V") are JavaScript functions of the same names on the
// page, called with the same arguments. A host swaps in its own ad and store
// code by defining those functions; nothing is rebuilt.
//
// A lookup answers only for the build's activity class and the four methods,
// and only when the page has a function of that name, as a device whose
// activity lacks a method answers nothing. Strings are local references the
// bridge owns until they are deleted. Main thread only.
#pragma once

#include <string>
#include <unordered_set>

#include "core/JavaBridge.h"

namespace eng {

class WebActivity final : public JavaBridge {
public:
    explicit WebActivity(std::string classPath);
    ~WebActivity() override;  // uninstalls itself if it is the bridge in use
    WebActivity(const WebActivity&) = delete;
    WebActivity& operator=(const WebActivity&) = delete;

    int liveLocalRefs() const { return static_cast<int>(liveRefs_.size()); }

    bool getStaticMethodInfo(JavaMethodInfo& info, const char* classPath, const char* methodName,
                             const char* signature) override;
    void callStaticVoidMethod(const JavaMethodInfo& info) override;
    void callStaticVoidMethod(const JavaMethodInfo& info, void* stringArgument) override;
    void* newStringUTF(const JavaMethodInfo& info, const char* utf8) override;
    void deleteLocalRef(const JavaMethodInfo& info, void* localRef) override;

private:
    struct Method {
        const char* name;
        const char* signature;
        bool takesString;
    };
    static const Method kMethods[];

    const Method* methodOf(const JavaMethodInfo& info) const;

    std::string classPath_;
    std::unordered_set<std::string*> liveRefs_;  // class handles and strings
};

}  // namespace eng
