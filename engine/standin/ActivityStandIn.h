// The desktop's stand-in for the host app's activity.
//
// It answers the same native-to-Java lookups a device answers, by the same
// class path, method names and signatures, from a table of native methods:
//   "loadAdmob"    "()V"                      nothing but the record
//   "showAd"       "()V"                      bannerShown() becomes true
//   "hideAd"       "()V"                      bannerShown() becomes false
//   "showMoreApps" "(Ljava/lang/String;)V"    opens the link in the browser
// It is not a fake JNIEnv: the handles it gives out point into its own table
// and its own local references, which it counts, so tests can see a leak.
//
// Every call is recorded in the trace: kind "activity", call the method's
// name, args [class path, signature] and, for showMoreApps, the link.
//
// A link is opened by running `xdg-open LINK` (one argument, through an
// argument vector: no shell ever reads the link). The frame is never held up:
// the child is reaped without blocking on later calls; a missing or failing
// opener is logged under "engine" and the game goes on. Headless, links are
// recorded and nothing is opened (setOpensLinks(false)).
//
// Main thread only, like the rest of the engine.
#pragma once

#include <string>
#include <sys/types.h>
#include <unordered_set>
#include <utility>
#include <vector>

#include "core/JavaBridge.h"

namespace eng {

class ActivityStandIn final : public JavaBridge {
public:
    // classPath: the activity's class in slash notation, the build's
    // APP_ACTIVITY_CLASS_NAME.
    explicit ActivityStandIn(std::string classPath);
    ~ActivityStandIn() override;  // uninstalls itself if it is the bridge in use
    ActivityStandIn(const ActivityStandIn&) = delete;
    ActivityStandIn& operator=(const ActivityStandIn&) = delete;

    // Makes the process's stand-in and installs it as the bridge; called by
    // the desktop and headless start-up. A later call replaces it with a
    // fresh one (banner hidden, links opened).
    static ActivityStandIn& installAsDefault(const std::string& classPath);
    // The stand-in installAsDefault() made; null before the first call.
    static ActivityStandIn* installedDefault();

    const std::string& classPath() const { return classPath_; }
    // Whether the banner is up: the desktop draws a strip for it.
    bool bannerShown() const { return bannerShown_; }

    void setOpensLinks(bool on) { opensLinks_ = on; }  // default true; headless false
    bool opensLinks() const { return opensLinks_; }
    // The program a link is handed to, looked up on PATH; default "xdg-open".
    void setLinkOpener(std::string program) { linkOpener_ = std::move(program); }

    // Local references made and not yet deleted (classes and strings).
    int liveLocalRefs() const { return static_cast<int>(liveRefs_.size()); }

    // Reaps link openers that have ended, logging any that failed; never blocks.
    void reapLinkOpeners();
    // Waits for every link opener to end (tests, shut-down).
    void waitForLinkOpeners();

    bool getStaticMethodInfo(JavaMethodInfo& info, const char* classPath, const char* methodName,
                             const char* signature) override;
    void callStaticVoidMethod(const JavaMethodInfo& info) override;
    void callStaticVoidMethod(const JavaMethodInfo& info, void* stringArgument) override;
    void* newStringUTF(const JavaMethodInfo& info, const char* utf8) override;
    void deleteLocalRef(const JavaMethodInfo& info, void* localRef) override;

private:
    struct Method;
    struct LocalRef {
        bool isString = false;
        std::string text;
    };
    struct Opener {
        pid_t pid;
        std::string link;
    };

    static const Method kMethods[];

    const Method* methodOf(const JavaMethodInfo& info) const;
    const LocalRef* liveRef(void* ref) const;
    void* makeRef(bool isString, const char* text);
    void call(const Method& method, const std::string* text);
    void reap(bool block);

    void loadAdmob(const std::string* text);
    void showAd(const std::string* text);
    void hideAd(const std::string* text);
    void showMoreApps(const std::string* link);
    void openLink(const std::string& link);

    std::string classPath_;
    bool bannerShown_ = false;
    bool opensLinks_ = true;
    std::string linkOpener_ = "xdg-open";
    std::unordered_set<LocalRef*> liveRefs_;
    std::vector<Opener> openers_;  // started and not yet reaped
};

// Installs the stand-in for the activity the game was built against
// (APP_ACTIVITY_CLASS_NAME): the window's opens links, the headless one not.
ActivityStandIn& installBuildActivityStandIn(bool opensLinks);

}  // namespace eng
