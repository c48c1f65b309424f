// The library's load on a device: the VM hands itself over here and the JNI
// bridge becomes the one in use. Kept out of engine_jni (a static library
// would drop it, nothing calling it) so that a device's shared library
// compiles it in, and so that no test binary gets a second definition.
#include <jni.h>

#include "core/JavaBridge.h"
#include "jni/JniBridge.h"

extern "C" JNIEXPORT jint JNICALL JNI_OnLoad(JavaVM* vm, void*) {
    eng::JniBridge::setJavaVM(vm);
    eng::JavaBridge::install(&eng::JniBridge::instance());
    return JNI_VERSION_1_6;
}
