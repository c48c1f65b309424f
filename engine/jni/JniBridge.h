// The native-to-Java interface on real JNI: a device's activity, or the JVM
// of the bridge's own test.
//
// The JavaVM is handed over once: by JNI_OnLoad on a device (jni/device/
// JniOnLoad.cpp, which a device's shared library compiles in), or by a test
// that created the JVM itself. Each lookup takes the JNIEnv of the calling
// thread, attaching the thread if it is not yet attached (it is detached
// again when the thread ends).
//
// Nothing is ever left pending: after FindClass, GetStaticMethodID, each call
// and NewStringUTF a pending Java exception is cleared (a missing class
// leaves NoClassDefFoundError pending, a missing method NoSuchMethodError,
// and the next JNI call would abort). Failures are logged under "engine".
// The only local references made are the class of a successful lookup and
// the strings, both the caller's to delete; a failed lookup deletes its own.
//
// Text is UTF-8; JNI's NewStringUTF reads modified UTF-8, so characters
// outside the Basic Multilingual Plane are re-encoded (and malformed bytes
// become U+FFFD) before the string is made.
#pragma once

#include <jni.h>
#include <string>

#include "core/JavaBridge.h"

namespace eng {

class JniBridge final : public JavaBridge {
public:
    // The process's one JNI bridge.
    static JniBridge& instance();

    // The VM every lookup uses; null forgets it.
    static void setJavaVM(JavaVM* vm);
    static JavaVM* javaVM();

    bool getStaticMethodInfo(JavaMethodInfo& info, const char* classPath, const char* methodName,
                             const char* signature) override;
    void callStaticVoidMethod(const JavaMethodInfo& info) override;
    void callStaticVoidMethod(const JavaMethodInfo& info, void* stringArgument) override;
    void* newStringUTF(const JavaMethodInfo& info, const char* utf8) override;
    void deleteLocalRef(const JavaMethodInfo& info, void* localRef) override;

    // The JNIEnv of the calling thread, attaching it if needed; null (logged)
    // without a VM or when attaching fails.
    static JNIEnv* currentEnv();
};

// UTF-8 as JNI's modified UTF-8: supplementary characters as two encoded
// surrogates, malformed sequences as U+FFFD.
std::string toModifiedUtf8(const std::string& utf8);

}  // namespace eng
