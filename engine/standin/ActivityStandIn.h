// The desktop's stand-in for the host app's activity.
//
// It answers the same native-to-Java lookups a device answers, by the same
// class path, method names and signatures, through the activity bridge's
// table (platform/ActivityBridge.h: the lookups, local references and call
// checks). A call that passes them does what the method stands for:
//   "loadAdmob"    nothing but the record
//   "showAd"       bannerShown() becomes true
//   "hideAd"       bannerShown() becomes false
//   "showMoreApps" opens the link in the browser
//
// Every call is recorded in the trace: kind "activity", call the method's
// name, args [class path, signature] and, for showMoreApps, the link.
//
// A link is opened by running `xdg-open LINK` (one argument, through an
// argument vector: no shell ever reads the link). The frame is never held up:
// the child is reaped without blocking on later calls; a missing or failing
// opener is logged under "engine" and the game goes on. Headless, links are
// recorded and nothing is opened (setOpensLinks(false)).
#pragma once

#include <string>
#include <sys/types.h>
#include <utility>
#include <vector>

#include "platform/ActivityBridge.h"

namespace eng {

class ActivityStandIn final : public ActivityBridge {
public:
    // classPath: the activity's class in slash notation, the build's
    // APP_ACTIVITY_CLASS_NAME.
    explicit ActivityStandIn(std::string classPath);
    ~ActivityStandIn() override;

    // Makes the process's stand-in and installs it as the bridge; called by
    // the desktop and headless start-up. A later call replaces it with a
    // fresh one (banner hidden, links opened).
    static ActivityStandIn& installAsDefault(const std::string& classPath);
    // The stand-in installAsDefault() made; null before the first call.
    static ActivityStandIn* installedDefault();

    // Whether the banner is up: the desktop draws a strip for it.
    bool bannerShown() const { return bannerShown_; }

    void setOpensLinks(bool on) { opensLinks_ = on; }  // default true; headless false
    bool opensLinks() const { return opensLinks_; }
    // The program a link is handed to, looked up on PATH; default "xdg-open".
    void setLinkOpener(std::string program) { linkOpener_ = std::move(program); }

    // Reaps link openers that have ended, logging any that failed; never blocks.
    void reapLinkOpeners();
    // Waits for every link opener to end (tests, shut-down).
    void waitForLinkOpeners();

private:
    struct Opener {
        pid_t pid;
        std::string link;
    };

    void deliver(const Method& method, const std::string* text) override;
    void openLink(const std::string& link);
    void reap(bool block);

    bool bannerShown_ = false;
    bool opensLinks_ = true;
    std::string linkOpener_ = "xdg-open";
    std::vector<Opener> openers_;  // started and not yet reaped
};

// Installs the stand-in for the activity the game was built against
// (APP_ACTIVITY_CLASS_NAME): the window's opens links, the headless one not.
ActivityStandIn& installBuildActivityStandIn(bool opensLinks);

}  // namespace eng
