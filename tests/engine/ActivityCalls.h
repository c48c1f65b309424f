// The game's way of calling the activity through whatever bridge is
// installed, for the tests of the sides that answer it.
#pragma once

#include "core/JavaBridge.h"

// Looks the method up, calls it (with a string made from `link` when
// given), and deletes every local reference made; false when the lookup
// fails.
inline bool callThroughBridge(const char* classPath, const char* method, const char* signature,
                              const char* link = nullptr) {
    eng::JavaBridge* bridge = eng::JavaBridge::get();
    eng::JavaMethodInfo info;
    if (!bridge->getStaticMethodInfo(info, classPath, method, signature)) return false;
    if (link) {
        void* string = bridge->newStringUTF(info, link);
        bridge->callStaticVoidMethod(info, string);
        bridge->deleteLocalRef(info, string);
    } else {
        bridge->callStaticVoidMethod(info);
    }
    bridge->deleteLocalRef(info, info.classID);
    return true;
}
