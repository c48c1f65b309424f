// The activity bridge's contract, held by both sides that stand in for a
// device's JNI: the desktop's stand-in and the browser's page activity (on
// a recording page). Lookups by exact class path, name and signature; local
// references counted until deleted; misuse logged and ignored alike.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ActivityCalls.h"
#include "core/JavaBridge.h"
#include "core/Log.h"
#include "core/Trace.h"
#include "standin/ActivityStandIn.h"
#include "web/WebActivity.h"

using namespace eng;

namespace {

constexpr const char* kActivity = "org/dressup/test/AppActivity";
// The space, the plus, the query characters and the two letters outside ASCII make an escape or a
// change of encoding on the way show up in the delivered text.
constexpr const char* kLink = "https://example.org/store/search?q=pub:Dressup+Studio Ünï";

// A value of another type becomes a marker instead of an exception, so a wrong argument type shows
// as a readable mismatch in the test's output.
std::string text(const TraceValue& v) {
    if (auto* s = std::get_if<std::string>(&v)) return *s;
    return "<not a string>";
}

std::vector<std::string> engineLogLines() {
    std::vector<std::string> lines;
    // The conditions run left to right, so the first argument is looked at only for a system log
    // record. at() throws on a record with too few arguments, which fails the test rather than
    // reading past the end.
    for (const TraceRecord& r : Trace::records())
        if (r.kind == "log" && r.call == "system" && text(r.args.at(0)) == "engine") lines.push_back(text(r.args.at(1)));
    return lines;
}

// One side of the contract: its bridge, and the calls it delivered as
// "name" or "name text".
class Side {
public:
    // The fixture deletes a side through this base, so the destructor has to be virtual for the
    // derived side's bridge to be destroyed with it.
    virtual ~Side() = default;
    virtual ActivityBridge& bridge() = 0;
    virtual std::vector<std::string> delivered() const = 0;
};

// The stand-in delivers into the trace (links are not opened here).
class StandInSide : public Side {
public:
    StandInSide() { activity.setOpensLinks(false); }
    ActivityBridge& bridge() override { return activity; }
    std::vector<std::string> delivered() const override {
        std::vector<std::string> out;
        // A passed string is the third argument of an activity record. With two arguments or fewer
        // the name stands alone, so a plain call gives "showAd" with no space after it.
        for (const TraceRecord& r : Trace::records())
            if (r.kind == "activity") out.push_back(r.call + (r.args.size() > 2 ? " " + text(r.args[2]) : ""));
        return out;
    }

private:
    ActivityStandIn activity{kActivity};
};

// The page activity delivers to the page's functions: here a page that has
// all four and records each call.
class PageSide : public Side, public PageFunctions {
public:
    ActivityBridge& bridge() override { return activity; }
    std::vector<std::string> delivered() const override { return calls; }
    bool has(const char*) const override { return true; }
    void call(const char* name, const char* text) override {
        // A null text means a call without a string and must not reach the string addition. An
        // empty text would still leave a space after the name, so the two stay distinct.
        calls.push_back(std::string(name) + (text ? std::string(" ") + text : ""));
    }

private:
    // Declared before activity so that it is built first and destroyed last: the activity is
    // handed this object and reports into this list.
    std::vector<std::string> calls;
    WebActivity activity{kActivity, *this};
};

struct SideMaker {
    const char* name;
    // A factory rather than a ready side, so that a test gets its own bridge, with no references
    // or deliveries left from another, built after the trace is on.
    std::function<std::unique_ptr<Side>()> make;
};

class ActivityBridgeContract : public ::testing::TestWithParam<SideMaker> {
protected:
    void SetUp() override {
        setLogEcho(false);
        Trace::clear();
        Trace::setEnabled(true);
        side = GetParam().make();
    }
    void TearDown() override {
        // The bridge goes while the trace is still on, then the process-wide state is put back:
        // nothing of this test's stays installed, the trace is off and empty, and the log echoes
        // again.
        side.reset();
        JavaBridge::install(nullptr);
        Trace::setEnabled(false);
        Trace::clear();
        setLogEcho(true);
    }

    std::unique_ptr<Side> side;
};

TEST_P(ActivityBridgeContract, TheFourMethodsAreFoundByClassPathNameAndSignatureAndEachCallIsDelivered) {
    ActivityBridge& bridge = side->bridge();
    JavaBridge::install(&bridge);
    EXPECT_TRUE(callThroughBridge(kActivity, "loadAdmob", "()V"));
    EXPECT_TRUE(callThroughBridge(kActivity, "showAd", "()V"));
    EXPECT_TRUE(callThroughBridge(kActivity, "hideAd", "()V"));
    EXPECT_TRUE(callThroughBridge(kActivity, "showMoreApps", "(Ljava/lang/String;)V", kLink));
    EXPECT_EQ(side->delivered(),
              (std::vector<std::string>{"loadAdmob", "showAd", "hideAd", std::string("showMoreApps ") + kLink}));
    EXPECT_EQ(bridge.classPath(), kActivity);
    // The four lookups make a class reference apiece and the link makes one more.
    // callThroughBridge has to give all five back; one forgotten would leave this at 1.
    EXPECT_EQ(bridge.liveLocalRefs(), 0);
    EXPECT_TRUE(engineLogLines().empty());
}

TEST_P(ActivityBridgeContract, ALookupThatDoesNotMatchExactlyFailsLogsAndMakesNoReference) {
    ActivityBridge& bridge = side->bridge();
    const struct {
        const char* why;
        const char* classPath;
        const char* method;
        const char* signature;
    } rows[] = {
        {"another class", "org/dressup/test/OtherActivity", "showAd", "()V"},
        {"the class in dotted notation", "org.dressup.test.AppActivity", "showAd", "()V"},
        {"a method the activity has not", kActivity, "showBanner", "()V"},
        {"showMoreApps without its string", kActivity, "showMoreApps", "()V"},
        {"showAd with a string", kActivity, "showAd", "(Ljava/lang/String;)V"},
        {"a method name in another case", kActivity, "ShowAd", "()V"},
        {"no class path", nullptr, "showAd", "()V"},
        {"no name", kActivity, nullptr, "()V"},
        {"no signature", kActivity, "showAd", nullptr},
    };
    // A row differs from a lookup that works in one argument, so a failure names the comparison
    // that was too lenient.
    for (const auto& r : rows) {
        SCOPED_TRACE(r.why);
        Trace::clear();
        JavaMethodInfo info;
        // Fills the info with non-null pointers first, so the checks below prove that a failed
        // lookup clears the three fields and does not merely leave them as they were.
        info.env = info.classID = info.methodID = &info;
        EXPECT_FALSE(bridge.getStaticMethodInfo(info, r.classPath, r.method, r.signature));
        EXPECT_EQ(info.env, nullptr);
        EXPECT_EQ(info.classID, nullptr);
        EXPECT_EQ(info.methodID, nullptr);
        EXPECT_EQ(engineLogLines().size(), 1u);
        EXPECT_TRUE(side->delivered().empty());
        EXPECT_EQ(bridge.liveLocalRefs(), 0);
    }
}

TEST_P(ActivityBridgeContract, ReferencesAreCountedUntilDeleted) {
    ActivityBridge& bridge = side->bridge();
    JavaMethodInfo info;
    ASSERT_TRUE(bridge.getStaticMethodInfo(info, kActivity, "showMoreApps", "(Ljava/lang/String;)V"));
    EXPECT_EQ(bridge.liveLocalRefs(), 1);  // the class
    void* link = bridge.newStringUTF(info, "https://example.org/");
    EXPECT_EQ(bridge.liveLocalRefs(), 2);
    EXPECT_EQ(bridge.newStringUTF(info, nullptr), nullptr);
    EXPECT_EQ(bridge.liveLocalRefs(), 2);
    // The count falls back to 1, the class. The variable link keeps its old value, which the next
    // call passes on purpose.
    bridge.deleteLocalRef(info, link);
    // A string that is gone is not passed on.
    bridge.callStaticVoidMethod(info, link);
    EXPECT_TRUE(side->delivered().empty());
    EXPECT_EQ(engineLogLines().size(), 1u);
    bridge.deleteLocalRef(info, info.classID);
    EXPECT_EQ(bridge.liveLocalRefs(), 0);
}

// Misuse asserts in a build with assertions; here, where they are off, it
// must be logged once and change nothing, on both sides alike.
TEST_P(ActivityBridgeContract, MisuseIsLoggedOnceAndDeliversNothing) {
#ifndef NDEBUG
    GTEST_SKIP() << "misuse asserts in this build";
#endif
    ActivityBridge& bridge = side->bridge();
    JavaMethodInfo plain, withString;
    ASSERT_TRUE(bridge.getStaticMethodInfo(plain, kActivity, "showAd", "()V"));
    ASSERT_TRUE(bridge.getStaticMethodInfo(withString, kActivity, "showMoreApps", "(Ljava/lang/String;)V"));
    void* link = bridge.newStringUTF(withString, "https://example.org/");
    const struct {
        // The lambdas capture by reference and run later, in table order. The row that deletes
        // link has to stay last, because the second row needs that string still alive to get its
        // own message.
        const char* why;
        std::function<void()> misuse;
        const char* logged;  // part of the one log line
    } rows[] = {
        {"a string method called without it", [&] { bridge.callStaticVoidMethod(withString); }, "called without its string"},
        {"a plain method called with a string", [&] { bridge.callStaticVoidMethod(plain, link); },
         "called with a string it does not take"},
        {"a class handle passed as the string", [&] { bridge.callStaticVoidMethod(withString, withString.classID); },
         "called with a string it does not take"},
        {"an info from no lookup", [&] { bridge.callStaticVoidMethod(JavaMethodInfo{}); }, "did not look up"},
        {"an info from another bridge's lookup", [&] { bridge.callStaticVoidMethod({&plain, nullptr, plain.methodID}); },
         "did not look up"},
        {"a reference deleted twice", [&] {
             bridge.deleteLocalRef(plain, link);
             // The first delete is a proper one. Clearing here leaves the second as the one source
             // of the line that is counted.
             Trace::clear();
             bridge.deleteLocalRef(plain, link);
         }, "deleteLocalRef of an unknown reference"},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.why);
        Trace::clear();
        r.misuse();
        const std::vector<std::string> lines = engineLogLines();
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_NE(lines[0].find(r.logged), std::string::npos) << lines[0];
        EXPECT_TRUE(side->delivered().empty());
    }
    // The two lookups and the string made three references. The last row gave back the string, so
    // the two classes are what remains.
    bridge.deleteLocalRef(plain, plain.classID);
    bridge.deleteLocalRef(withString, withString.classID);
    EXPECT_EQ(bridge.liveLocalRefs(), 0);
}

TEST_P(ActivityBridgeContract, ABridgeThatGoesUninstallsItself) {
    JavaBridge::install(&side->bridge());
    EXPECT_TRUE(callThroughBridge(kActivity, "showAd", "()V"));
    // Destroys the bridge while it is still installed. The reset in TearDown then finds an empty
    // pointer and does nothing.
    side.reset();
    // What answers now fails every lookup instead of reaching a freed object.
    EXPECT_NE(JavaBridge::get(), nullptr);
    EXPECT_FALSE(callThroughBridge(kActivity, "showAd", "()V"));
}

// Runs the five tests above once for either side, ten runs in all. The last lambda puts the side's
// name into the test's name in place of an index, so it has to be one gtest accepts there.
INSTANTIATE_TEST_SUITE_P(
    BothSides, ActivityBridgeContract,
    ::testing::Values(SideMaker{"DesktopStandIn", [] { return std::unique_ptr<Side>(new StandInSide); }},
                      SideMaker{"PageActivity", [] { return std::unique_ptr<Side>(new PageSide); }}),
    [](const ::testing::TestParamInfo<SideMaker>& info) { return std::string(info.param.name); });

}  // namespace
