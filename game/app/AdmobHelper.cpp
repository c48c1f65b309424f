#include "AdmobHelper.h"

#include "GameState.h"
#include "core/JavaBridge.h"

namespace {

// Looks the method up and calls it with no argument, or with a string made
// from `text`. False when the method is not there.
bool callActivity(const char* method, const char* signature, const char* text = nullptr) {
    eng::JavaBridge* bridge = eng::JavaBridge::get();
    eng::JavaMethodInfo info;
    if (!bridge->getStaticMethodInfo(info, AppActivityClassName, method, signature)) return false;
    if (text) {
        void* string = bridge->newStringUTF(info, text);
        bridge->callStaticVoidMethod(info, string);
        // The string is a local reference too.
        if (string) bridge->deleteLocalRef(info, string);
    } else {
        bridge->callStaticVoidMethod(info);
    }
    bridge->deleteLocalRef(info, info.classID);
    return true;
}

}  // namespace

void AdmobHelper::loadAdmob() { callActivity("loadAdmob", "()V"); }

void AdmobHelper::showAd() {
    if (callActivity("showAd", "()V")) isAdShowing = true;
}

void AdmobHelper::hideAd() {
    if (callActivity("hideAd", "()V")) isAdShowing = true;
}

void AdmobHelper::showMoreApps(const char* link) { callActivity("showMoreApps", "(Ljava/lang/String;)V", link); }
