#include "JniBridge.h"

#include <cassert>
#include <cstring>

#include "core/Log.h"

namespace eng {

namespace {

JavaVM* g_vm = nullptr;

// Detaches a thread that the bridge attached, when the thread ends; a thread
// left attached would keep the VM from shutting down (DestroyJavaVM waits
// for it for ever).
struct Attachment {
    JavaVM* vm = nullptr;
    ~Attachment() {
        if (vm) vm->DetachCurrentThread();
    }
};
thread_local Attachment t_attachment;

// Clears a pending exception; true if there was one.
bool clearPendingException(JNIEnv* env) {
    if (!env->ExceptionCheck()) return false;
    env->ExceptionClear();
    return true;
}

JNIEnv* envOf(const JavaMethodInfo& info) {
    assert(info.env && "a call needs the method info of a successful lookup");
    return static_cast<JNIEnv*>(info.env);
}

void put3(std::string& out, unsigned cp) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
}

bool isContinuation(unsigned char c) { return (c & 0xC0) == 0x80; }

// Length of the well-formed UTF-8 sequence at p (n bytes left), 0 if malformed.
size_t sequenceLength(const unsigned char* p, size_t n) {
    const unsigned c = p[0];
    const size_t len = c < 0x80 ? 1 : (c >= 0xC2 && c <= 0xDF) ? 2 : (c >= 0xE0 && c <= 0xEF) ? 3 : (c >= 0xF0 && c <= 0xF4) ? 4 : 0;
    if (len == 0 || len > n) return 0;
    for (size_t k = 1; k < len; ++k)
        if (!isContinuation(p[k])) return 0;
    // No overlong forms, no encoded surrogates, nothing past U+10FFFF.
    const unsigned c1 = p[1];
    if ((c == 0xE0 && c1 < 0xA0) || (c == 0xED && c1 >= 0xA0) || (c == 0xF0 && c1 < 0x90) || (c == 0xF4 && c1 >= 0x90))
        return 0;
    return len;
}

}  // namespace

std::string toModifiedUtf8(const std::string& utf8) {
    std::string out;
    out.reserve(utf8.size());
    const auto* p = reinterpret_cast<const unsigned char*>(utf8.data());
    const size_t n = utf8.size();
    for (size_t i = 0; i < n;) {
        const size_t len = sequenceLength(p + i, n - i);
        if (len == 0) {
            put3(out, 0xFFFD);
            ++i;
        } else if (len == 4) {
            const unsigned cp = (((p[i] & 0x07u) << 18) | ((p[i + 1] & 0x3Fu) << 12) | ((p[i + 2] & 0x3Fu) << 6) |
                                 (p[i + 3] & 0x3Fu)) - 0x10000;
            put3(out, 0xD800 + (cp >> 10));
            put3(out, 0xDC00 + (cp & 0x3FF));
            i += 4;
        } else {
            out.append(utf8, i, len);
            i += len;
        }
    }
    return out;
}

JniBridge& JniBridge::instance() {
    static JniBridge bridge;
    return bridge;
}

void JniBridge::setJavaVM(JavaVM* vm) { g_vm = vm; }
JavaVM* JniBridge::javaVM() { return g_vm; }

JNIEnv* JniBridge::currentEnv() {
    if (!g_vm) {
        systemLog("engine", "no Java VM for the native-to-Java bridge");
        return nullptr;
    }
    JNIEnv* env = nullptr;
    const jint got = g_vm->GetEnv(reinterpret_cast<void**>(&env), JNI_VERSION_1_6);
    if (got == JNI_OK) return env;
    if (got == JNI_EDETACHED) {
        JavaVMAttachArgs args{JNI_VERSION_1_6, const_cast<char*>("engine"), nullptr};
        if (g_vm->AttachCurrentThread(reinterpret_cast<void**>(&env), &args) == JNI_OK) {
            t_attachment.vm = g_vm;
            return env;
        }
    }
    systemLog("engine", "no JNI environment for this thread (error %d)", static_cast<int>(got));
    return nullptr;
}

bool JniBridge::getStaticMethodInfo(JavaMethodInfo& info, const char* classPath, const char* methodName,
                                    const char* signature) {
    info = {};
    if (!classPath || !methodName || !signature) {
        systemLog("engine", "static method lookup without a class path, name or signature");
        return false;
    }
    // FindClass wants slash notation; a dotted name is a wrong setting, and
    // JNI's checks complain of it rather than simply failing.
    if (std::strchr(classPath, '.')) {
        systemLog("engine", "class path %s is not in slash notation", classPath);
        return false;
    }
    JNIEnv* env = currentEnv();
    if (!env) return false;

    jclass cls = env->FindClass(classPath);
    if (clearPendingException(env) || !cls) {
        if (cls) env->DeleteLocalRef(cls);
        systemLog("engine", "Java class %s not found", classPath);
        return false;
    }
    // Initialising the class (here or in FindClass) may throw too.
    jmethodID method = env->GetStaticMethodID(cls, methodName, signature);
    if (clearPendingException(env) || !method) {
        env->DeleteLocalRef(cls);
        systemLog("engine", "static method %s %s of %s not found", methodName, signature, classPath);
        return false;
    }
    info.env = env;
    info.classID = cls;
    info.methodID = method;
    return true;
}

void JniBridge::callStaticVoidMethod(const JavaMethodInfo& info) {
    JNIEnv* env = envOf(info);
    env->CallStaticVoidMethod(static_cast<jclass>(info.classID), static_cast<jmethodID>(info.methodID));
    if (clearPendingException(env)) systemLog("engine", "a Java static method threw; the exception was cleared");
}

void JniBridge::callStaticVoidMethod(const JavaMethodInfo& info, void* stringArgument) {
    // No string (it could not be made): the method is not called with null
    // in its place, as the desktop's and the page's bridges refuse it too.
    if (!stringArgument) {
        systemLog("engine", "a Java static method that takes a string was not called: there is no string");
        return;
    }
    JNIEnv* env = envOf(info);
    env->CallStaticVoidMethod(static_cast<jclass>(info.classID), static_cast<jmethodID>(info.methodID),
                              static_cast<jstring>(stringArgument));
    if (clearPendingException(env)) systemLog("engine", "a Java static method threw; the exception was cleared");
}

void* JniBridge::newStringUTF(const JavaMethodInfo& info, const char* utf8) {
    if (!utf8) return nullptr;
    JNIEnv* env = envOf(info);
    jstring text = env->NewStringUTF(toModifiedUtf8(utf8).c_str());
    if (clearPendingException(env) || !text) {  // out of memory
        if (text) env->DeleteLocalRef(text);
        systemLog("engine", "could not make a Java string");
        return nullptr;
    }
    return text;
}

void JniBridge::deleteLocalRef(const JavaMethodInfo& info, void* localRef) {
    if (localRef) envOf(info)->DeleteLocalRef(static_cast<jobject>(localRef));
}

}  // namespace eng
