#include "JavaBridge.h"

#include "Log.h"

namespace eng {

namespace {

// What get() answers before a platform has installed a bridge: every lookup
// fails, so the game's calls stop silently instead of crashing.
class MissingBridge final : public JavaBridge {
public:
    bool getStaticMethodInfo(JavaMethodInfo& info, const char*, const char*, const char*) override {
        info = {};
        if (!reported_) {
            reported_ = true;
            systemLog("engine", "no native-to-Java bridge");
        }
        return false;
    }
    // Nothing can be looked up, so nothing reaches these.
    void callStaticVoidMethod(const JavaMethodInfo&) override {}
    void callStaticVoidMethod(const JavaMethodInfo&, void*) override {}
    void* newStringUTF(const JavaMethodInfo&, const char*) override { return nullptr; }
    void deleteLocalRef(const JavaMethodInfo&, void*) override {}

private:
    bool reported_ = false;
};

JavaBridge* g_installed = nullptr;

}  // namespace

JavaBridge* JavaBridge::get() {
    static MissingBridge missing;
    return g_installed ? g_installed : &missing;
}

void JavaBridge::install(JavaBridge* bridge) { g_installed = bridge; }

}  // namespace eng
