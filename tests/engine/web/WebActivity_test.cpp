// The browser's activity on a page of its own: it answers only for the
// functions the page has, and hands each call to the page with its string.
// The rest is the activity bridge's contract (platform/ActivityBridge_test.cpp).
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "core/Log.h"
#include "core/Trace.h"
#include "web/WebActivity.h"

using namespace eng;

namespace {

constexpr const char* kActivity = "org/dressup/test/AppActivity";

// A host page that defines only some of the four functions.
class Page : public PageFunctions {
public:
    explicit Page(std::set<std::string> functions) : functions(std::move(functions)) {}
    bool has(const char* name) const override { return functions.count(name) != 0; }
    void call(const char* name, const char* text) override {
        calls.push_back(std::string(name) + (text ? std::string(" ") + text : ""));
    }
    std::set<std::string> functions;
    std::vector<std::string> calls;
};

TEST(WebActivity, OnlyTheFunctionsThePageHasAreAnsweredAndEachCallReachesThePage) {
    setLogEcho(false);
    Trace::clear();
    Trace::setEnabled(true);
    Page page({"showAd", "showMoreApps"});
    WebActivity activity(kActivity, page);
    const struct {
        const char* method;
        const char* signature;
        bool found;
    } rows[] = {
        {"showAd", "()V", true},
        {"hideAd", "()V", false},
        {"loadAdmob", "()V", false},
        {"showMoreApps", "(Ljava/lang/String;)V", true},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.method);
        JavaMethodInfo info;
        ASSERT_EQ(activity.getStaticMethodInfo(info, kActivity, r.method, r.signature), r.found);
        if (!r.found) continue;
        if (std::string(r.signature) == "()V") {
            activity.callStaticVoidMethod(info);
        } else {
            void* link = activity.newStringUTF(info, "https://example.org/?a=1&b='2'");
            activity.callStaticVoidMethod(info, link);
            activity.deleteLocalRef(info, link);
        }
        activity.deleteLocalRef(info, info.classID);
    }
    EXPECT_EQ(page.calls, (std::vector<std::string>{"showAd", "showMoreApps https://example.org/?a=1&b='2'"}));
    EXPECT_EQ(activity.liveLocalRefs(), 0);
    // A missing function is a missing method: one line each, as a device logs it.
    std::vector<std::string> logged;
    for (const TraceRecord& r : Trace::records())
        if (r.kind == "log") logged.push_back(std::get<std::string>(r.args.at(1)));
    EXPECT_EQ(logged, (std::vector<std::string>{"page activity: no static method hideAd ()V in " + std::string(kActivity),
                                                 "page activity: no static method loadAdmob ()V in " + std::string(kActivity)}));
    Trace::setEnabled(false);
    Trace::clear();
    setLogEcho(true);
}

}  // namespace
