// The desktop's stand-in for the activity: the calls recorded, the banner
// state, and the store link handed to an opener as one argument of an
// argument vector. What it shares with the page's activity (lookups, local
// references, misuse) is the activity bridge's contract
// (platform/ActivityBridge_test.cpp), run against both.
#include <gtest/gtest.h>

#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "ActivityCalls.h"
#include "core/JavaBridge.h"
#include "core/Log.h"
#include "core/Trace.h"
#include "standin/ActivityStandIn.h"
#include "platform/PlatformSetup.h"
#include "sdl/CheckingSoundDevice.h"

using namespace eng;
namespace fs = std::filesystem;

namespace {

// Sends calls in through JavaBridge by class path, method name and signature, then reads the
// effects back from the trace, the banner state and a file written by a real opener process. The
// trace, the log echo and the installed bridge are shared by the whole process, so the fixture
// resets them around each test. Openers run on their own, so a test calls waitForLinkOpeners()
// before it looks at their output or at the log.
constexpr const char* kActivity = "org/dressup/test/AppActivity";

std::string text(const TraceValue& v) {
    if (auto* s = std::get_if<std::string>(&v)) return *s;
    return "<not a string>";
}

// Trace records of one kind as "call arg arg ...".
std::vector<std::string> traced(const std::string& kind) {
    std::vector<std::string> out;
    for (const TraceRecord& r : Trace::records()) {
        if (r.kind != kind) continue;
        std::string line = r.call;
        // Example: a showAd record with the class path and signature as arguments becomes "showAd
        // org/dressup/test/AppActivity ()V".
        for (const TraceValue& v : r.args) line += " " + text(v);
        out.push_back(line);
    }
    return out;
}

std::vector<std::string> engineLogLines() {
    std::vector<std::string> lines;
    // The kind and call are tested first, so the first argument is read only from system log
    // records; at() throws if one has too few.
    for (const TraceRecord& r : Trace::records())
        if (r.kind == "log" && r.call == "system" && text(r.args.at(0)) == "engine") lines.push_back(text(r.args.at(1)));
    return lines;
}

std::string readFile(const fs::path& path) {
    // A file that cannot be opened reads as an empty string, so a missing one fails the comparison
    // rather than the read.
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

class ActivityStandInTest : public ::testing::Test {
protected:
    void SetUp() override {
        setLogEcho(false);
        Trace::clear();
        Trace::setEnabled(true);
        // Process id and test name together keep tests that run at the same time in separate
        // processes out of each other's folder.
        dir = fs::temp_directory_path() /
              ("standin-test-" + std::to_string(::getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(dir);
    }
    void TearDown() override {
        JavaBridge::install(nullptr);
        fs::remove_all(dir);
        Trace::setEnabled(false);
        Trace::clear();
        setLogEcho(true);
    }

    // An opener that writes its argument count and each argument, one a
    // line, to a file beside it, and exits with the given status.
    std::string makeOpener(int status = 0) {
        const fs::path script = dir / "opener";
        // The stream is a temporary, closed at the end of the statement. That matters because the
        // system may refuse to run a file that is still open for writing. In the script, the count
        // starts the output file afresh and the arguments are appended to it.
        std::ofstream(script) << "#!/bin/sh\n"
                              << "out='" << (dir / "args").string() << "'\n"
                              << "printf '%s\\n' \"$#\" > \"$out\"\n"
                              << "for a in \"$@\"; do printf '%s\\n' \"$a\" >> \"$out\"; done\n"
                              << "exit " << status << "\n";
        ::chmod(script.c_str(), 0755);
        return script.string();
    }

    fs::path dir;
};

TEST_F(ActivityStandInTest, TheFourMethodsAreFoundByClassPathNameAndSignatureAndEachCallIsRecorded) {
    ActivityStandIn& activity = ActivityStandIn::installAsDefault(kActivity);
    // Without this the showMoreApps call below would start a link opener.
    activity.setOpensLinks(false);
    ASSERT_EQ(JavaBridge::get(), &activity);
    ASSERT_EQ(ActivityStandIn::installedDefault(), &activity);

    EXPECT_TRUE(callThroughBridge(kActivity, "loadAdmob", "()V"));
    EXPECT_TRUE(callThroughBridge(kActivity, "showAd", "()V"));
    EXPECT_TRUE(callThroughBridge(kActivity, "hideAd", "()V"));
    EXPECT_TRUE(callThroughBridge(kActivity, "showMoreApps", "(Ljava/lang/String;)V",
                                  "https://example.org/store/search?q=pub:Dressup+Studio Ünï"));
    EXPECT_EQ(traced("activity"), (std::vector<std::string>{
                                      "loadAdmob org/dressup/test/AppActivity ()V",
                                      "showAd org/dressup/test/AppActivity ()V",
                                      "hideAd org/dressup/test/AppActivity ()V",
                                      "showMoreApps org/dressup/test/AppActivity (Ljava/lang/String;)V "
                                      "https://example.org/store/search?q=pub:Dressup+Studio Ünï",
                                  }));
    // Zero shows that the class and string references taken for the calls were all given back.
    EXPECT_EQ(activity.liveLocalRefs(), 0);
    EXPECT_TRUE(engineLogLines().empty());
}

TEST_F(ActivityStandInTest, TheBannerIsShownAfterShowAdAndHiddenAfterHideAd) {
    ActivityStandIn& activity = ActivityStandIn::installAsDefault(kActivity);
    EXPECT_FALSE(activity.bannerShown());
    // Repeats are included: a second showAd keeps the banner up and a second hideAd keeps it down.
    // loadAdmob between them must leave a shown banner up.
    const struct {
        const char* method;
        bool shownAfter;
    } steps[] = {{"showAd", true}, {"showAd", true}, {"loadAdmob", true}, {"hideAd", false},
                 {"hideAd", false}, {"showAd", true}};
    for (const auto& s : steps) {
        SCOPED_TRACE(s.method);
        ASSERT_TRUE(callThroughBridge(kActivity, s.method, "()V"));
        EXPECT_EQ(activity.bannerShown(), s.shownAfter);
    }
    // A fresh stand-in starts with the banner down again.
    EXPECT_FALSE(ActivityStandIn::installAsDefault(kActivity).bannerShown());
}

TEST_F(ActivityStandInTest, TheLinkIsTheOpenersOneArgumentAndNoShellReadsIt) {
    ActivityStandIn& activity = ActivityStandIn::installAsDefault(kActivity);
    activity.setLinkOpener(makeOpener());
    const fs::path marker = dir / "marker";
    // Every quoting a shell would act on: none of it may run.
    const std::string link = "https://example.org/store/search?q=pub:A+B&x=1; touch '" + marker.string() +
                             "' $(touch " + marker.string() + ") `touch " + marker.string() + "` | \"q\" *";
    ASSERT_TRUE(callThroughBridge(kActivity, "showMoreApps", "(Ljava/lang/String;)V", link.c_str()));
    activity.waitForLinkOpeners();
    // The script writes its argument count first. A link split at its spaces would give a count
    // above 1, and a shell acting on it would create the marker.
    EXPECT_EQ(readFile(dir / "args"), "1\n" + link + "\n");
    EXPECT_FALSE(fs::exists(marker));
    EXPECT_TRUE(engineLogLines().empty());
}

TEST_F(ActivityStandInTest, AnOpenerThatIsMissingOrFailsIsLoggedAndTheGameGoesOn) {
    ActivityStandIn& activity = ActivityStandIn::installAsDefault(kActivity);
    const struct {
        const char* why;
        std::string opener;
        const char* logged;  // part of the one log line
    } rows[] = {
        {"missing", (dir / "no-such-opener").string(), "could not open https://example.org/: "},
        {"exits with status 3", makeOpener(3), "exited with status 3"},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.why);
        // Each row expects exactly one log line and one activity record, so those of the row
        // before must go.
        Trace::clear();
        activity.setLinkOpener(r.opener);
        ASSERT_TRUE(callThroughBridge(kActivity, "showMoreApps", "(Ljava/lang/String;)V", "https://example.org/"));
        activity.waitForLinkOpeners();
        const std::vector<std::string> lines = engineLogLines();
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_NE(lines[0].find(r.logged), std::string::npos) << lines[0];
        EXPECT_EQ(traced("activity").size(), 1u);
    }
    // Still answering.
    EXPECT_TRUE(callThroughBridge(kActivity, "showAd", "()V"));
    EXPECT_TRUE(activity.bannerShown());
}

TEST_F(ActivityStandInTest, WhenLinksAreNotOpenedTheCallIsRecordedAndNothingRuns) {
    ActivityStandIn& activity = ActivityStandIn::installAsDefault(kActivity);
    // This opener works: if it ran it would leave its args file, so the missing file means that
    // the switch below stopped it.
    activity.setLinkOpener(makeOpener());
    activity.setOpensLinks(false);
    ASSERT_TRUE(callThroughBridge(kActivity, "showMoreApps", "(Ljava/lang/String;)V", "https://example.org/"));
    // Gives an opener started by mistake time to write its file, so the check below is not made
    // too early.
    activity.waitForLinkOpeners();
    EXPECT_EQ(traced("activity"),
              std::vector<std::string>{"showMoreApps org/dressup/test/AppActivity (Ljava/lang/String;)V https://example.org/"});
    EXPECT_FALSE(fs::exists(dir / "args"));
}

TEST_F(ActivityStandInTest, TheHeadlessStandInAnswersForTheBuildsActivityAndOpensNothing) {
    PlatformOptions options;
    setUpSharedServices(options, std::make_unique<CheckingSoundDevice>());
    installBuildActivityStandIn(/*opensLinks=*/false);
    ActivityStandIn* activity = ActivityStandIn::installedDefault();
    ASSERT_NE(activity, nullptr);
    EXPECT_EQ(JavaBridge::get(), activity);
    EXPECT_EQ(activity->classPath(), APP_ACTIVITY_CLASS_NAME);
    EXPECT_FALSE(activity->opensLinks());
    EXPECT_TRUE(callThroughBridge(APP_ACTIVITY_CLASS_NAME, "hideAd", "()V"));
    tearDownSharedServices(nullptr);
}

}  // namespace
