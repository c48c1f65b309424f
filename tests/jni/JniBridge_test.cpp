// The JNI bridge in a real JVM, under -Xcheck:jni.
//
// The binary is its own driver: run plainly, it runs itself again as a child
// (with kChildFlag) that creates the one JVM of its process and runs the
// tests, and it reads everything the child prints. Any line with "WARNING"
// in it fails the run, since that is how -Xcheck:jni reports an unchecked
// exception or local references beyond the capacity. With --expect-warnings
// it passes only if the JVM did warn: the check of the check.
#include <gtest/gtest.h>
#include <jni.h>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "core/JavaBridge.h"
#include "core/Log.h"
#include "core/Trace.h"
#include "jni/JniBridge.h"

extern "C" JNIEXPORT jint JNICALL JNI_OnLoad(JavaVM* vm, void*);
extern char** environ;

using namespace eng;

namespace {

constexpr const char* kChildFlag = "--in-jvm";
constexpr const char* kActivity = "org/dressup/test/TestActivity";
JavaVM* g_vm = nullptr;

// ---- The JVM of the child process -----------------------------------------

bool createJvm() {
    std::string classPath = std::string("-Djava.class.path=") + TEST_CLASSES_DIR;
    JavaVMOption options[] = {{const_cast<char*>(classPath.c_str()), nullptr},
                              {const_cast<char*>("-Xcheck:jni"), nullptr}};
    JavaVMInitArgs args{};
    args.version = JNI_VERSION_1_6;
    args.nOptions = 2;
    args.options = options;
    args.ignoreUnrecognized = JNI_FALSE;
    JNIEnv* env = nullptr;
    if (JNI_CreateJavaVM(&g_vm, reinterpret_cast<void**>(&env), &args) != JNI_OK) return false;
    JniBridge::setJavaVM(g_vm);
    JavaBridge::install(&JniBridge::instance());
    return true;
}

void JNICALL runTask(JNIEnv*, jclass, jlong task) { (*reinterpret_cast<std::function<void()>*>(task))(); }

// Runs the task inside NativeFrame.run, a native method called from Java.
bool inNativeFrame(std::function<void()> task) {
    JNIEnv* e = JniBridge::currentEnv();
    jclass cls = e->FindClass("org/dressup/test/NativeFrame");
    if (e->ExceptionCheck() || !cls) return e->ExceptionDescribe(), false;
    JNINativeMethod run{const_cast<char*>("run"), const_cast<char*>("(J)V"), reinterpret_cast<void*>(&runTask)};
    jmethodID id = nullptr;
    if (e->RegisterNatives(cls, &run, 1) == JNI_OK && !e->ExceptionCheck())
        id = e->GetStaticMethodID(cls, "run", "(J)V");
    if (!e->ExceptionCheck() && id) e->CallStaticVoidMethod(cls, id, reinterpret_cast<jlong>(&task));
    const bool ran = !e->ExceptionCheck() && id;
    if (e->ExceptionCheck()) e->ExceptionDescribe();
    e->DeleteLocalRef(cls);
    return ran;
}

// ---- Plain JNI for reading the activity back, every step checked ---------

JNIEnv* env() { return JniBridge::currentEnv(); }

::testing::AssertionResult nothingPending(JNIEnv* e) {
    if (!e->ExceptionCheck()) return ::testing::AssertionSuccess();
    e->ExceptionDescribe();  // prints and clears it
    return ::testing::AssertionFailure() << "a Java exception was left pending";
}

// Runs f(env, class of the test activity) and releases the class.
template <typename F>
auto withActivity(F f) {
    JNIEnv* e = env();
    jclass cls = e->FindClass(kActivity);
    EXPECT_TRUE(nothingPending(e));
    EXPECT_NE(cls, nullptr);
    auto result = f(e, cls);
    e->DeleteLocalRef(cls);
    return result;
}

int staticInt(const char* field) {
    return withActivity([&](JNIEnv* e, jclass cls) {
        jfieldID id = e->GetStaticFieldID(cls, field, "I");
        EXPECT_TRUE(nothingPending(e));
        const int value = id ? e->GetStaticIntField(cls, id) : -1;
        EXPECT_TRUE(nothingPending(e));
        return value;
    });
}

void callActivity(const char* method) {
    withActivity([&](JNIEnv* e, jclass cls) {
        jmethodID id = e->GetStaticMethodID(cls, method, "()V");
        EXPECT_TRUE(nothingPending(e));
        if (id) e->CallStaticVoidMethod(cls, id);
        EXPECT_TRUE(nothingPending(e));
        return 0;
    });
}

// The last link the activity received, as UTF-8 bytes.
std::optional<std::string> lastLinkUtf8() {
    return withActivity([&](JNIEnv* e, jclass cls) -> std::optional<std::string> {
        jmethodID id = e->GetStaticMethodID(cls, "lastLinkUtf8", "()[B");
        EXPECT_TRUE(nothingPending(e));
        auto bytes = static_cast<jbyteArray>(e->CallStaticObjectMethod(cls, id));
        EXPECT_TRUE(nothingPending(e));
        if (!bytes) return std::nullopt;
        std::string text(static_cast<size_t>(e->GetArrayLength(bytes)), '\0');
        e->GetByteArrayRegion(bytes, 0, static_cast<jsize>(text.size()), reinterpret_cast<jbyte*>(text.data()));
        EXPECT_TRUE(nothingPending(e));
        e->DeleteLocalRef(bytes);
        return text;
    });
}

bool javaThreadAlive(const char* name) {
    return withActivity([&](JNIEnv* e, jclass cls) {
        jmethodID id = e->GetStaticMethodID(cls, "threadAlive", "(Ljava/lang/String;)Z");
        EXPECT_TRUE(nothingPending(e));
        jstring jname = e->NewStringUTF(name);
        EXPECT_TRUE(nothingPending(e));
        const bool alive = e->CallStaticBooleanMethod(cls, id, jname);
        EXPECT_TRUE(nothingPending(e));
        e->DeleteLocalRef(jname);
        return alive;
    });
}

// The game's way of calling the activity: look up, call, release.
bool callThroughBridge(const char* classPath, const char* method, const char* signature,
                       const char* link = nullptr) {
    JavaBridge* bridge = JavaBridge::get();
    JavaMethodInfo info;
    if (!bridge->getStaticMethodInfo(info, classPath, method, signature)) return false;
    if (link) {
        void* text = bridge->newStringUTF(info, link);
        bridge->callStaticVoidMethod(info, text);
        bridge->deleteLocalRef(info, text);
    } else {
        bridge->callStaticVoidMethod(info);
    }
    bridge->deleteLocalRef(info, info.classID);
    return true;
}

std::vector<std::string> engineLogLines() {
    std::vector<std::string> lines;
    for (const TraceRecord& r : Trace::records())
        if (r.kind == "log" && r.call == "system" && std::get<std::string>(r.args.at(0)) == "engine")
            lines.push_back(std::get<std::string>(r.args.at(1)));
    return lines;
}

class JniBridgeTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_NE(g_vm, nullptr);
        setLogEcho(false);
        Trace::clear();
        Trace::setEnabled(true);
        callActivity("reset");
    }
    void TearDown() override {
        Trace::setEnabled(false);
        Trace::clear();
        setLogEcho(true);
        JniBridge::setJavaVM(g_vm);
        JavaBridge::install(&JniBridge::instance());
    }
};

// ---- The four methods ------------------------------------------------------

struct MethodCase {
    const char* method;
    const char* signature;
    const char* counter;  // the activity's static field counting its calls
    const char* link;     // the string argument, or null
};
const MethodCase kMethods[] = {
    {"loadAdmob", "()V", "loadAdmobCalls", nullptr},
    {"showAd", "()V", "showAdCalls", nullptr},
    {"hideAd", "()V", "hideAdCalls", nullptr},
    {"showMoreApps", "(Ljava/lang/String;)V", "showMoreAppsCalls", "https://example.org/"},
};

TEST_F(JniBridgeTest, EachOfTheFourMethodsIsFoundAndCalledOnceAndNoOtherIs) {
    for (const MethodCase& c : kMethods) {
        SCOPED_TRACE(c.method);
        callActivity("reset");
        ASSERT_TRUE(callThroughBridge(kActivity, c.method, c.signature, c.link));
        for (const MethodCase& other : kMethods)
            EXPECT_EQ(staticInt(other.counter), &other == &c ? 1 : 0) << other.counter;
        EXPECT_TRUE(nothingPending(env()));
    }
    EXPECT_TRUE(engineLogLines().empty());
}

TEST_F(JniBridgeTest, TheLinkArrivesExactlyAsItsUtf8Text) {
    struct Row {
        const char* sent;
        const char* received;
    };
    const Row rows[] = {
        {"https://play.google.com/store/search?q=pub:Dressup+Studio+Games",
         "https://play.google.com/store/search?q=pub:Dressup+Studio+Games"},
        {"https://example.org/store/search?q=pub:Café Ünïcødé+Stüdio/ß", "https://example.org/store/search?q=pub:Café Ünïcødé+Stüdio/ß"},
        {"pub:日本語 ✓ 😀+𝄞", "pub:日本語 ✓ 😀+𝄞"},  // four-byte characters need re-encoding
        {"", ""},
        {"bad \xff byte \xc3", "bad \xef\xbf\xbd byte \xef\xbf\xbd"},  // malformed input becomes U+FFFD
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.sent);
        ASSERT_TRUE(callThroughBridge(kActivity, "showMoreApps", "(Ljava/lang/String;)V", r.sent));
        EXPECT_EQ(lastLinkUtf8(), std::optional<std::string>(r.received));
    }
}

// ---- Failures --------------------------------------------------------------

TEST_F(JniBridgeTest, AFailedLookupReturnsFalseLogsAndLeavesNoExceptionPending) {
    struct Row {
        const char* why;
        const char* classPath;
        const char* method;
        const char* signature;
    };
    const Row rows[] = {
        {"missing class", "org/dressup/test/NoSuchActivity", "showAd", "()V"},
        {"missing method", kActivity, "showBanner", "()V"},
        {"wrong signature", kActivity, "showMoreApps", "()V"},
        {"an instance method, not a static one", kActivity, "hashCode", "()I"},
        {"class whose initialiser throws", "org/dressup/test/BrokenActivity", "showAd", "()V"},
        {"the same class again (now NoClassDefFoundError)", "org/dressup/test/BrokenActivity", "showAd", "()V"},
        {"dotted class path", "org.dressup.test.TestActivity", "showAd", "()V"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.why);
        Trace::clear();
        JavaMethodInfo info;
        info.env = info.classID = info.methodID = reinterpret_cast<void*>(1);
        EXPECT_FALSE(JavaBridge::get()->getStaticMethodInfo(info, r.classPath, r.method, r.signature));
        EXPECT_EQ(info.classID, nullptr);
        EXPECT_EQ(info.methodID, nullptr);
        // Another JNI call at once: with an exception pending -Xcheck:jni would abort.
        JNIEnv* e = env();
        EXPECT_FALSE(e->ExceptionCheck());
        jclass string = e->FindClass("java/lang/String");
        EXPECT_TRUE(nothingPending(e));
        e->DeleteLocalRef(string);
        EXPECT_EQ(engineLogLines().size(), 1u);
    }
    for (const MethodCase& c : kMethods) EXPECT_EQ(staticInt(c.counter), 0) << c.counter;
}

TEST_F(JniBridgeTest, AnExceptionThrownByTheActivityIsClearedAndLogged) {
    const MethodCase rows[] = {
        {"showAd", "()V", nullptr, nullptr},
        {"showMoreApps", "(Ljava/lang/String;)V", nullptr, "https://example.org/"},
    };
    for (const MethodCase& c : rows) {
        SCOPED_TRACE(c.method);
        Trace::clear();
        ASSERT_TRUE(callThroughBridge("org/dressup/test/ThrowingActivity", c.method, c.signature, c.link));
        EXPECT_TRUE(nothingPending(env()));
        EXPECT_EQ(engineLogLines().size(), 1u);
    }
}

// A string that could not be made (NewStringUTF out of memory) is null:
// the method is not called with null in its place, as the desktop's and
// the page's bridges refuse it too.
TEST_F(JniBridgeTest, AMethodThatTakesAStringIsNotCalledWhenTheStringCouldNotBeMade) {
    JavaBridge* bridge = JavaBridge::get();
    JavaMethodInfo info;
    ASSERT_TRUE(bridge->getStaticMethodInfo(info, kActivity, "showMoreApps", "(Ljava/lang/String;)V"));
    void* missing = bridge->newStringUTF(info, nullptr);
    EXPECT_EQ(missing, nullptr);
    bridge->callStaticVoidMethod(info, missing);
    EXPECT_TRUE(nothingPending(env()));
    bridge->deleteLocalRef(info, info.classID);
    EXPECT_EQ(staticInt("showMoreAppsCalls"), 0);
    EXPECT_EQ(engineLogLines().size(), 1u);
    // The bridge still calls it with a string.
    ASSERT_TRUE(callThroughBridge(kActivity, "showMoreApps", "(Ljava/lang/String;)V", "https://example.org/"));
    EXPECT_EQ(staticInt("showMoreAppsCalls"), 1);
}

TEST_F(JniBridgeTest, WithoutAJavaVMEveryLookupFailsAndLogs) {
    JniBridge::setJavaVM(nullptr);
    JavaMethodInfo info;
    EXPECT_FALSE(JavaBridge::get()->getStaticMethodInfo(info, kActivity, "showAd", "()V"));
    EXPECT_EQ(engineLogLines().size(), 1u);
    JniBridge::setJavaVM(g_vm);
    EXPECT_EQ(staticInt("showAdCalls"), 0);
}

// ---- Local references and threads -----------------------------------------

// One native frame, far more local references made than its capacity (16
// guaranteed, 32 before -Xcheck:jni warns): any that is kept shows as a
// "WARNING: JNI local refs" line, which fails the run.
TEST_F(JniBridgeTest, AThousandRoundsInOneNativeFrameLeakNoLocalReference) {
    constexpr int kRounds = 1000;
    for (int i = 0; i < kRounds; ++i) {
        ASSERT_TRUE(callThroughBridge(kActivity, "showMoreApps", "(Ljava/lang/String;)V", "https://example.org/"));
        ASSERT_TRUE(callThroughBridge(kActivity, "showAd", "()V"));
        // A failed lookup after FindClass succeeded still releases the class.
        JavaMethodInfo info;
        ASSERT_FALSE(JavaBridge::get()->getStaticMethodInfo(info, kActivity, "showBanner", "()V"));
        ASSERT_FALSE(JavaBridge::get()->getStaticMethodInfo(info, "org/dressup/test/NoSuchActivity", "showAd", "()V"));
    }
    EXPECT_EQ(staticInt("showMoreAppsCalls"), kRounds);
    EXPECT_EQ(staticInt("showAdCalls"), kRounds);
}

TEST_F(JniBridgeTest, AThreadNotYetAttachedIsAttachedForTheCallAndDetachedWhenItEnds) {
    bool called = false;
    bool attachedDuring = false;
    std::thread worker([&] {
        called = callThroughBridge(kActivity, "hideAd", "()V");
        attachedDuring = javaThreadAlive("engine");
    });
    worker.join();
    EXPECT_TRUE(called);
    EXPECT_TRUE(attachedDuring);
    EXPECT_FALSE(javaThreadAlive("engine"));
    EXPECT_EQ(staticInt("hideAdCalls"), 1);
}

TEST_F(JniBridgeTest, TheLibraryLoadHandsTheVMToTheBridgeAndInstallsIt) {
    JavaBridge::install(nullptr);
    JniBridge::setJavaVM(nullptr);
    EXPECT_GE(JNI_OnLoad(g_vm, nullptr), JNI_VERSION_1_6);
    EXPECT_EQ(JniBridge::javaVM(), g_vm);
    EXPECT_EQ(JavaBridge::get(), &JniBridge::instance());
    EXPECT_TRUE(callThroughBridge(kActivity, "loadAdmob", "()V"));
    EXPECT_EQ(staticInt("loadAdmobCalls"), 1);
}

// ---- Faults on purpose, for --expect-warnings only -------------------------

// HotSpot asks for a check after each call into Java (not after FindClass).
TEST(JvmWarnings, DISABLED_AJniCallWithoutCheckingExceptions) {
    JNIEnv* e = env();
    jclass cls = e->FindClass(kActivity);
    ASSERT_FALSE(e->ExceptionCheck());
    jmethodID id = e->GetStaticMethodID(cls, "reset", "()V");
    ASSERT_FALSE(e->ExceptionCheck());
    e->CallStaticVoidMethod(cls, id);
    e->GetStaticMethodID(cls, "reset", "()V");  // no ExceptionCheck before it
    e->ExceptionClear();
    e->DeleteLocalRef(cls);
}

TEST(JvmWarnings, DISABLED_LocalReferencesKeptBeyondTheCapacity) {
    JNIEnv* e = env();
    for (int i = 0; i < 100; ++i) {
        e->NewStringUTF("kept");
        ASSERT_FALSE(e->ExceptionCheck());
    }
}

// ---- The driver ------------------------------------------------------------

// Every test runs in one native frame: references kept by any of them add up.
int runChild(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    if (!createJvm()) return std::fprintf(stderr, "could not create the JVM\n"), 1;
    int status = 1;
    if (!inNativeFrame([&] { status = RUN_ALL_TESTS(); })) std::fprintf(stderr, "could not enter a native frame\n");
    JavaBridge::install(nullptr);
    JniBridge::setJavaVM(nullptr);
    g_vm->DestroyJavaVM();
    return status;
}

int runDriver(int argc, char** argv) {
    bool expectWarnings = false;
    std::vector<char*> childArgs{argv[0], const_cast<char*>(kChildFlag)};
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--expect-warnings") == 0) expectWarnings = true;
        else childArgs.push_back(argv[i]);
    }
    childArgs.push_back(nullptr);

    int out[2];
    if (pipe(out) != 0) return std::perror("pipe"), 1;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    posix_spawn_file_actions_adddup2(&actions, out[1], 2);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    pid_t pid = 0;
    const int err = posix_spawn(&pid, "/proc/self/exe", &actions, nullptr, childArgs.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(out[1]);
    if (err != 0) return std::fprintf(stderr, "cannot run the child: %s\n", std::strerror(err)), 1;

    // Echo the child's output, counting the lines that carry a warning.
    int warnings = 0;
    std::string line;
    char buffer[4096];
    ssize_t n;
    while ((n = read(out[0], buffer, sizeof buffer)) > 0 || (n < 0 && errno == EINTR)) {
        for (ssize_t i = 0; i < n; ++i) {
            line += buffer[i];
            if (buffer[i] != '\n') continue;
            if (line.find("WARNING") != std::string::npos) ++warnings;
            std::fputs(line.c_str(), stdout);
            line.clear();
        }
    }
    if (line.find("WARNING") != std::string::npos) ++warnings;
    std::fputs(line.c_str(), stdout);
    close(out[0]);
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    const bool childPassed = WIFEXITED(status) && WEXITSTATUS(status) == 0;

    std::printf("\njni test driver: the JVM printed %d warning line(s); the tests %s\n", warnings,
                childPassed ? "passed" : "failed or crashed");
    if (expectWarnings) return warnings > 0 ? 0 : 1;
    return childPassed && warnings == 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc > 1 && std::strcmp(argv[1], kChildFlag) == 0) {
        argv[1] = argv[0];
        return runChild(argc - 1, argv + 1);
    }
    return runDriver(argc, argv);
}
