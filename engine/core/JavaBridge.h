// The native-to-Java interface: how the game reaches static methods of the
// host app's activity.
//
//   JavaMethodInfo info;
//   if (JavaBridge::get()->getStaticMethodInfo(info, "org/x/AppActivity", "showAd", "()V")) {
//       JavaBridge::get()->callStaticVoidMethod(info);
//       JavaBridge::get()->deleteLocalRef(info, info.classID);
//   }
//
// Two sides answer it: real JNI on a device and in the bridge's JVM test
// (the JavaVM comes from JNI_OnLoad, or from the test); on the desktop a
// native stand-in for the activity, a table of (class path, method name,
// signature) to native functions. Every lookup and call checks for a pending
// Java exception and clears it, so nothing is ever left pending; a failed
// lookup returns false (and logs under the "engine" tag). Handles are
// opaque here; on the JNI side they are JNIEnv*, jclass, jmethodID, jstring.
#pragma once

namespace eng {

struct JavaMethodInfo {
    void* env = nullptr;       // JNIEnv* of the calling thread
    void* classID = nullptr;   // local reference to the class; the caller deletes it
    void* methodID = nullptr;  // jmethodID
};

class JavaBridge {
public:
    virtual ~JavaBridge() = default;

    // The bridge in use. The platform installs one at start-up (the desktop
    // and headless ones the activity stand-in, a device JNI_OnLoad the JNI
    // bridge); with none installed, every lookup fails and the first failure
    // logs "no native-to-Java bridge".
    static JavaBridge* get();
    // Installs a bridge; the caller keeps it alive. Null uninstalls it.
    static void install(JavaBridge* bridge);

    virtual bool getStaticMethodInfo(JavaMethodInfo& info, const char* classPath,
                                     const char* methodName, const char* signature) = 0;
    virtual void callStaticVoidMethod(const JavaMethodInfo& info) = 0;
    virtual void callStaticVoidMethod(const JavaMethodInfo& info, void* stringArgument) = 0;
    // A new local string reference made from UTF-8 text; null on failure.
    virtual void* newStringUTF(const JavaMethodInfo& info, const char* utf8) = 0;
    virtual void deleteLocalRef(const JavaMethodInfo& info, void* localRef) = 0;
};

}  // namespace eng
