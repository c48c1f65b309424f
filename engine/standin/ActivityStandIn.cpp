/*
 * Acts out the activity's methods on the desktop. deliver() is where a checked call arrives: it
 * records the call, collects ended children, then sets the banner flag or starts a link opener.
 * openLink() adds each child it starts to openers_, and reap() takes it out once it has ended, so
 * that list holds the children still to be waited for.
 */
#include "ActivityStandIn.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <memory>
#include <spawn.h>
#include <sys/wait.h>

#include "core/Log.h"
#include "core/Trace.h"

extern char** environ;

namespace eng {

namespace {
// A function-local static is built on first use, so it is ready however early in start-up it is
// asked for.
std::unique_ptr<ActivityStandIn>& defaultStandIn() {
    static std::unique_ptr<ActivityStandIn> standIn;
    return standIn;
}
}  // namespace

ActivityStandIn::ActivityStandIn(std::string classPath) : ActivityBridge(std::move(classPath), "activity stand-in") {}

// Does not block: an opener that is still running is left to itself rather than holding up the
// exit.
ActivityStandIn::~ActivityStandIn() { reap(false); }

ActivityStandIn& ActivityStandIn::installAsDefault(const std::string& classPath) {
    auto fresh = std::make_unique<ActivityStandIn>(classPath);
    JavaBridge::install(fresh.get());
    // The old one goes only after the new one is in, so get() never dangles.
    defaultStandIn() = std::move(fresh);
    return *defaultStandIn();
}

ActivityStandIn* ActivityStandIn::installedDefault() { return defaultStandIn().get(); }

ActivityStandIn& installBuildActivityStandIn(bool opensLinks) {
    ActivityStandIn& activity = ActivityStandIn::installAsDefault(APP_ACTIVITY_CLASS_NAME);
    activity.setOpensLinks(opensLinks);
    return activity;
}

// `text` is null for methods without a string argument. showMoreApps dereferences it when links
// are opened, so that call must come with one. The record is made before the switch, so the trace
// is the same whether links are opened or not.
void ActivityStandIn::deliver(const Method& method, const std::string* text) {
    std::vector<TraceValue> args{classPath(), std::string(method.signature)};
    if (text) args.emplace_back(*text);
    Trace::record("activity", method.name, std::move(args));
    reapLinkOpeners();
    switch (method.id) {
        case MethodId::loadAdmob: break;
        case MethodId::showAd: bannerShown_ = true; break;
        case MethodId::hideAd: bannerShown_ = false; break;
        case MethodId::showMoreApps:
            if (opensLinks_) openLink(*text);
            break;
    }
}

void ActivityStandIn::openLink(const std::string& link) {
    // The link is the child's one argument: no shell, so nothing in it is
    // ever read as a command.
    std::vector<char*> argv{const_cast<char*>(linkOpener_.c_str()), const_cast<char*>(link.c_str()), nullptr};

    // The child starts with default signal handling and no blocked signals,
    // whatever the game has set for itself.
    posix_spawnattr_t attr;
    posix_spawnattr_init(&attr);
    sigset_t none, all;
    sigemptyset(&none);
    sigfillset(&all);
    posix_spawnattr_setsigmask(&attr, &none);
    posix_spawnattr_setsigdefault(&attr, &all);
    // The mask and the default set take effect only with these two flags; without them
    // posix_spawnp ignores both.
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);

    pid_t pid = 0;
    // The error number is the return value, not errno. A program that cannot be run may also show
    // up later, as a child that exits with status 127, which reap() then logs.
    const int err = posix_spawnp(&pid, linkOpener_.c_str(), nullptr, &attr, argv.data(), environ);
    posix_spawnattr_destroy(&attr);
    if (err != 0) {
        systemLog("engine", "could not open %s: %s: %s", link.c_str(), linkOpener_.c_str(), std::strerror(err));
        return;
    }
    openers_.push_back({pid, link});
}

void ActivityStandIn::reapLinkOpeners() { reap(false); }
void ActivityStandIn::waitForLinkOpeners() { reap(true); }

// Goes through openers_ once, dropping each child that has ended. Exit status 0 is dropped
// silently, status 3 is logged as a failure, and a child killed by a signal is logged with its
// number. With `block` waitpid waits for each child in turn and so never returns 0.
void ActivityStandIn::reap(bool block) {
    for (auto it = openers_.begin(); it != openers_.end();) {
        int status = 0;
        pid_t done;
        // A signal can interrupt the wait. Without the retry that would pass for a child already
        // reaped, and its entry would be dropped while it still runs.
        do {
            done = waitpid(it->pid, &status, block ? 0 : WNOHANG);
        } while (done < 0 && errno == EINTR);
        if (done == 0) {  // still running
            ++it;
            continue;
        }
        // done < 0: someone else reaped it (SIGCHLD ignored); nothing to report.
        if (done > 0 && !(WIFEXITED(status) && WEXITSTATUS(status) == 0)) {
            if (WIFEXITED(status))
                systemLog("engine", "could not open %s: %s exited with status %d", it->link.c_str(),
                          linkOpener_.c_str(), WEXITSTATUS(status));
            else
                systemLog("engine", "could not open %s: %s ended by signal %d", it->link.c_str(),
                          linkOpener_.c_str(), WTERMSIG(status));
        }
        it = openers_.erase(it);
    }
}

}  // namespace eng
