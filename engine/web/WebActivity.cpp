#include "WebActivity.h"

#include <emscripten.h>

#include <cstring>

#include "core/Log.h"

namespace eng {

namespace {

// Whether the page has a function of that name.
EM_JS(int, web_page_has_function, (const char* name), {
    return typeof globalThis[UTF8ToString(name)] === 'function' ? 1 : 0;
});

// Calls the page's function, with the string when there is one. A throwing
// host function is reported on the console and the game goes on.
EM_JS(void, web_page_call, (const char* name, const char* text), {
    var f = UTF8ToString(name);
    try {
        if (text) globalThis[f](UTF8ToString(text));
        else globalThis[f]();
    } catch (e) {
        console.error('activity ' + f + ' failed: ' + e);
    }
});

const char* orEmpty(const char* text) { return text ? text : "(null)"; }

}  // namespace

const WebActivity::Method WebActivity::kMethods[] = {
    {"loadAdmob", "()V", false},
    {"showAd", "()V", false},
    {"hideAd", "()V", false},
    {"showMoreApps", "(Ljava/lang/String;)V", true},
};

WebActivity::WebActivity(std::string classPath) : classPath_(std::move(classPath)) {}

WebActivity::~WebActivity() {
    if (JavaBridge::get() == this) JavaBridge::install(nullptr);
    for (std::string* ref : liveRefs_) delete ref;
}

bool WebActivity::getStaticMethodInfo(JavaMethodInfo& info, const char* classPath, const char* methodName,
                                      const char* signature) {
    info = {};
    if (!classPath || classPath_ != classPath) {
        systemLog("engine", "page activity: no class %s (the activity is %s)", orEmpty(classPath),
                  classPath_.c_str());
        return false;
    }
    for (const Method& m : kMethods) {
        if (!methodName || !signature || std::strcmp(m.name, methodName) != 0 ||
            std::strcmp(m.signature, signature) != 0)
            continue;
        if (!web_page_has_function(m.name)) break;
        auto* ref = new std::string(classPath);
        liveRefs_.insert(ref);
        info.env = this;
        info.classID = ref;
        info.methodID = const_cast<Method*>(&m);
        return true;
    }
    systemLog("engine", "page activity: no static method %s %s in %s", orEmpty(methodName), orEmpty(signature),
              classPath_.c_str());
    return false;
}

const WebActivity::Method* WebActivity::methodOf(const JavaMethodInfo& info) const {
    for (const Method& m : kMethods)
        if (info.env == this && info.methodID == &m) return &m;
    systemLog("engine", "page activity: call with a method it did not look up");
    return nullptr;
}

void WebActivity::callStaticVoidMethod(const JavaMethodInfo& info) {
    const Method* m = methodOf(info);
    if (!m) return;
    if (m->takesString) {
        systemLog("engine", "page activity: %s %s called without its string", m->name, m->signature);
        return;
    }
    web_page_call(m->name, nullptr);
}

void WebActivity::callStaticVoidMethod(const JavaMethodInfo& info, void* stringArgument) {
    const Method* m = methodOf(info);
    if (!m) return;
    auto it = liveRefs_.find(static_cast<std::string*>(stringArgument));
    if (!m->takesString || it == liveRefs_.end()) {
        systemLog("engine", "page activity: %s %s called with a wrong argument", m->name, m->signature);
        return;
    }
    web_page_call(m->name, (*it)->c_str());
}

void* WebActivity::newStringUTF(const JavaMethodInfo&, const char* utf8) {
    if (!utf8) return nullptr;
    auto* ref = new std::string(utf8);
    liveRefs_.insert(ref);
    return ref;
}

void WebActivity::deleteLocalRef(const JavaMethodInfo&, void* localRef) {
    auto it = liveRefs_.find(static_cast<std::string*>(localRef));
    if (it == liveRefs_.end()) return;
    delete *it;
    liveRefs_.erase(it);
}

}  // namespace eng
