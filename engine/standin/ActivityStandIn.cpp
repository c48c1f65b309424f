#include "ActivityStandIn.h"

#include <cassert>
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

struct ActivityStandIn::Method {
    const char* name;
    const char* signature;
    bool takesString;
    void (ActivityStandIn::*run)(const std::string* text);
};

// The activity's four static methods: name, signature, takes a string, body.
const ActivityStandIn::Method ActivityStandIn::kMethods[] = {
    {"loadAdmob", "()V", false, &ActivityStandIn::loadAdmob},
    {"showAd", "()V", false, &ActivityStandIn::showAd},
    {"hideAd", "()V", false, &ActivityStandIn::hideAd},
    {"showMoreApps", "(Ljava/lang/String;)V", true, &ActivityStandIn::showMoreApps},
};

namespace {
std::unique_ptr<ActivityStandIn>& defaultStandIn() {
    static std::unique_ptr<ActivityStandIn> standIn;
    return standIn;
}

const char* orEmpty(const char* text) { return text ? text : "(null)"; }
}  // namespace

ActivityStandIn::ActivityStandIn(std::string classPath) : classPath_(std::move(classPath)) {}

ActivityStandIn::~ActivityStandIn() {
    if (JavaBridge::get() == this) JavaBridge::install(nullptr);
    reap(false);
    for (LocalRef* ref : liveRefs_) delete ref;
}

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

bool ActivityStandIn::getStaticMethodInfo(JavaMethodInfo& info, const char* classPath,
                                          const char* methodName, const char* signature) {
    info = {};
    if (!classPath || classPath_ != classPath) {
        systemLog("engine", "activity stand-in: no class %s (the activity is %s)", orEmpty(classPath),
                  classPath_.c_str());
        return false;
    }
    for (const Method& m : kMethods) {
        if (methodName && signature && std::strcmp(m.name, methodName) == 0 &&
            std::strcmp(m.signature, signature) == 0) {
            info.env = this;
            info.classID = makeRef(false, classPath);
            info.methodID = const_cast<Method*>(&m);
            return true;
        }
    }
    systemLog("engine", "activity stand-in: no static method %s %s in %s", orEmpty(methodName),
              orEmpty(signature), classPath_.c_str());
    return false;
}

const ActivityStandIn::Method* ActivityStandIn::methodOf(const JavaMethodInfo& info) const {
    for (const Method& m : kMethods)
        if (info.env == this && info.methodID == &m) return &m;
    // Misuse: an info that did not come from this stand-in's lookup.
    assert(!"method info from another bridge");
    systemLog("engine", "activity stand-in: call with a method it did not look up");
    return nullptr;
}

const ActivityStandIn::LocalRef* ActivityStandIn::liveRef(void* ref) const {
    auto it = liveRefs_.find(static_cast<LocalRef*>(ref));
    return it == liveRefs_.end() ? nullptr : *it;
}

void* ActivityStandIn::makeRef(bool isString, const char* text) {
    auto* ref = new LocalRef{isString, text};
    liveRefs_.insert(ref);
    return ref;
}

void ActivityStandIn::callStaticVoidMethod(const JavaMethodInfo& info) {
    const Method* m = methodOf(info);
    if (!m) return;
    if (m->takesString) {
        systemLog("engine", "activity stand-in: %s %s called without its string", m->name, m->signature);
        return;
    }
    call(*m, nullptr);
}

void ActivityStandIn::callStaticVoidMethod(const JavaMethodInfo& info, void* stringArgument) {
    const Method* m = methodOf(info);
    if (!m) return;
    const LocalRef* text = liveRef(stringArgument);
    if (!m->takesString || !text || !text->isString) {
        systemLog("engine", "activity stand-in: %s %s called with a string it does not take or that is gone",
                  m->name, m->signature);
        return;
    }
    call(*m, &text->text);
}

void* ActivityStandIn::newStringUTF(const JavaMethodInfo& info, const char* utf8) {
    return utf8 ? makeRef(true, utf8) : nullptr;
}

void ActivityStandIn::deleteLocalRef(const JavaMethodInfo& info, void* localRef) {
    if (!localRef) return;
    auto it = liveRefs_.find(static_cast<LocalRef*>(localRef));
    if (it == liveRefs_.end()) {
        // Misuse: a double delete, which a real JVM would not survive.
        assert(!"local reference deleted twice or not made here");
        systemLog("engine", "activity stand-in: deleteLocalRef of an unknown reference");
        return;
    }
    delete *it;
    liveRefs_.erase(it);
}

void ActivityStandIn::call(const Method& method, const std::string* text) {
    std::vector<TraceValue> args{classPath_, std::string(method.signature)};
    if (text) args.emplace_back(*text);
    Trace::record("activity", method.name, std::move(args));
    reapLinkOpeners();
    (this->*method.run)(text);
}

void ActivityStandIn::loadAdmob(const std::string*) {}
void ActivityStandIn::showAd(const std::string*) { bannerShown_ = true; }
void ActivityStandIn::hideAd(const std::string*) { bannerShown_ = false; }

void ActivityStandIn::showMoreApps(const std::string* link) {
    if (opensLinks_) openLink(*link);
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
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);

    pid_t pid = 0;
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

void ActivityStandIn::reap(bool block) {
    for (auto it = openers_.begin(); it != openers_.end();) {
        int status = 0;
        pid_t done;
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
