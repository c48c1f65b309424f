// The executable's headless run, in process: options in, exit status and
// files out.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "GameFixture.h"
#include "desktop/DesktopPlatform.h"
#include "headless/HeadlessPlatform.h"

namespace {

namespace fs = std::filesystem;

// One run's exit status and what it printed on standard error.
struct Outcome {
    int status;
    std::vector<std::string> errors;  // lines of standard error
};

class ScriptRunTest : public GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        folder = fs::temp_directory_path() /
                 ("script-run-" + std::to_string(::getpid()) + "-" +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(folder);
    }
    void TearDown() override {
        fs::remove_all(folder);
        GameFixture::TearDown();
    }

    std::string write(const std::string& name, const std::string& text) {
        const fs::path path = folder / name;
        std::ofstream(path, std::ios::binary) << text;
        return path.string();
    }

    // Runs the executable's main with these options after "dressup".
    int run(std::vector<std::string> options) {
        options.insert(options.begin(), "dressup");
        std::vector<char*> argv;
        for (std::string& o : options) argv.push_back(o.data());
        return eng::runPlatformMain(int(argv.size()), argv.data(), dressupNativeInit, {eng::runDesktop, eng::runHeadless});
    }

    // Runs as run() does, collecting the lines of standard error.
    Outcome runCapturing(std::vector<std::string> options) {
        ::testing::internal::CaptureStderr();
        const int status = run(std::move(options));
        std::istringstream err(::testing::internal::GetCapturedStderr());
        Outcome out{status, {}};
        for (std::string line; std::getline(err, line);) out.errors.push_back(line);
        return out;
    }

    fs::path folder;
};

std::vector<std::string> lines(const fs::path& path) {
    std::ifstream in(path);
    std::vector<std::string> out;
    for (std::string line; std::getline(in, line);) out.push_back(line);
    return out;
}

TEST_F(ScriptRunTest, AScriptRunStreamsItsTraceToTheFileAndKeepsNoneOfIt) {
    const std::string script = write("play.txt", "wait 2\ntap 480 558\nwait 30\n");
    const fs::path trace = folder / "trace.jsonl";
    ASSERT_EQ(run({"--headless", "--script", script, "--trace", trace.string(), "--assets", ASSET_PACK_DIR}), 0);
    const std::vector<std::string> written = lines(trace);
    ASSERT_FALSE(written.empty());
    EXPECT_NE(written.front().find("dressupNativeInit"), std::string::npos) << written.front();
    EXPECT_TRUE(eng::Trace::records().empty()) << eng::Trace::records().size() << " records kept";
}

struct Refusal {
    const char* what;
    std::vector<std::string> options;  // "@" stands for the test's folder
    int status;
    const char* message;  // a part of the one line printed
};

TEST_F(ScriptRunTest, FilesAndFoldersThatCannotBeUsedStopTheRunWithOneMessageAndTheirStatus) {
    const std::string script = write("play.txt", "wait 2\n");
    const std::string pack = ASSET_PACK_DIR;
    fs::create_directories(folder / "empty");
    write("not-a-folder", "pictures?");
    write("big.txt", [] {
        std::string lines;
        while (lines.size() <= (5u << 20)) lines += "wait 0\n";
        return lines;
    }());
    const Refusal cases[] = {
        {"trace in a missing folder", {"--headless", "--script", script, "--trace", "@/gone/trace.jsonl", "--assets", pack}, 1,
         "cannot write the trace"},
        {"trace that is a folder", {"--headless", "--script", script, "--trace", "@", "--assets", pack}, 1,
         "cannot write the trace"},
        {"trace on a full disk", {"--headless", "--script", script, "--trace", "/dev/full", "--assets", pack}, 1,
         "No space left on device"},
        {"script that is a folder", {"--headless", "--script", "@", "--assets", pack}, 1, "it is a folder"},
        {"missing script", {"--headless", "--script", "@/gone.txt", "--assets", pack}, 1, "cannot be read"},
        {"missing assets", {"--headless", "--script", script, "--assets", "@/gone"}, 2, "--assets '"},
        {"empty assets", {"--headless", "--script", script, "--assets", "@/empty"}, 2, "' is empty"},
        {"assets that are a file", {"--headless", "--script", script, "--assets", "@/not-a-folder"}, 2,
         "' is not a folder"},
        {"assets of the window, missing", {"--assets", "@/gone"}, 2, "' is missing"},
        {"script named with control characters", {"--headless", "--script", "@/gone\x1b]0;x\x07\xC2\x9B.txt", "--assets", pack},
         1, "/gone\\x1b]0;x\\x07\\xc2\\x9b.txt: cannot be read"},
        // The special files (FIFOs, /dev/zero, the script as the trace) are the fault matrix's.
        {"script over 4 MB of good lines", {"--headless", "--script", "@/big.txt", "--trace", "@/never.jsonl", "--assets", pack},
         2, "/big.txt: longer than 4 MB, the limit of a script"},
        {"missing script, with a trace", {"--headless", "--script", "@/gone.txt", "--trace", "@/never.jsonl", "--assets", pack},
         1, "cannot be read"},
    };
    for (const Refusal& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::string> options;
        for (std::string o : c.options) options.push_back(o[0] == '@' ? folder.string() + o.substr(1) : o);
        const Outcome out = runCapturing(options);
        EXPECT_EQ(out.status, c.status);
        ASSERT_EQ(out.errors.size(), 1u) << (out.errors.empty() ? "" : out.errors.back());
        EXPECT_EQ(out.errors[0].rfind("dressup: ", 0), 0u) << out.errors[0];
        EXPECT_NE(out.errors[0].find(c.message), std::string::npos) << out.errors[0];
    }
    // No file is written before every input is read: a run refused for its
    // script made no trace.
    EXPECT_FALSE(fs::exists(folder / "never.jsonl"));
}

// Reading a pipe is the point of a pipe: one whose writer is done, or still
// writing, gives the script; one with a reader takes the trace.
TEST_F(ScriptRunTest, PipesWithTheirOtherEndOpenAreReadAndWrittenAsStreams) {
    const std::string pack = ASSET_PACK_DIR;
    auto fdPath = [](int fd) { return "/dev/fd/" + std::to_string(fd); };
    int done[2], writing[2], trace[2];
    ASSERT_EQ(::pipe(done), 0);
    ASSERT_EQ(::pipe(writing), 0);
    ASSERT_EQ(::pipe(trace), 0);
    const std::string text = "wait 2\ntap 480 558\nwait 2\n";
    ASSERT_EQ(::write(done[1], text.data(), text.size()), ssize_t(text.size()));
    ::close(done[1]);
    std::thread writer([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        EXPECT_EQ(::write(writing[1], text.data(), text.size()), ssize_t(text.size()));
        ::close(writing[1]);
    });
    std::string traced;
    std::thread reader([&] {
        char buffer[4096];
        for (ssize_t n; (n = ::read(trace[0], buffer, sizeof buffer)) > 0;) traced.append(buffer, size_t(n));
    });
    ::alarm(120);  // a run that waits for ever ends the test binary instead of hanging it
    const Outcome written = runCapturing({"--headless", "--script", fdPath(done[0]), "--assets", pack});
    const Outcome streamed = runCapturing({"--headless", "--script", fdPath(writing[0]), "--trace", fdPath(trace[1]), "--assets", pack});
    ::alarm(0);
    writer.join();
    ::close(trace[1]);
    reader.join();
    for (int fd : {done[0], writing[0], trace[0]}) ::close(fd);
    EXPECT_EQ(written.status, 0) << (written.errors.empty() ? "" : written.errors[0]);
    EXPECT_EQ(streamed.status, 0) << (streamed.errors.empty() ? "" : streamed.errors[0]);
    EXPECT_NE(traced.find("dressupNativeInit"), std::string::npos) << traced.substr(0, 200);
    EXPECT_NE(traced.find("\"scene\""), std::string::npos) << "the tap on Play made no scene change";
}

TEST_F(ScriptRunTest, AnAssetFolderThatCannotBeReadIsRefusedWithStatusOne) {
    if (::geteuid() == 0) GTEST_SKIP() << "root reads every folder";
    const fs::path locked = folder / "locked";
    fs::create_directories(locked);
    write("locked/a.png", "x");
    fs::permissions(locked, fs::perms::none);
    const Outcome out = runCapturing({"--headless", "--script", write("play.txt", "wait 1\n"), "--assets", locked});
    fs::permissions(locked, fs::perms::owner_all);
    EXPECT_EQ(out.status, 1);
    ASSERT_EQ(out.errors.size(), 1u);
    EXPECT_NE(out.errors[0].find("cannot be read"), std::string::npos) << out.errors[0];
}

struct ScriptMessage {
    const char* what;
    std::string text;    // the script
    int status;
    std::string message;  // a part of the one line printed; "" for none
};

TEST_F(ScriptRunTest, ScriptMessagesQuoteAShortEscapedPrefixAndAByteOrderMarkIsSkipped) {
    using namespace std::string_literals;
    const std::string never = (folder / "never.png").string();
    const ScriptMessage cases[] = {
        {"a byte-order mark", "\xEF\xBB\xBFwait 1\nwait 1\n", 0, ""},
        {"a mark that is not first", "wait 1\n\xEF\xBB\xBFwait 1\n", 2, ":2: unknown command '\xEF\xBB\xBFwait'"},
        {"a NUL in a command", "ta\0p 10 10\n"s, 2, ":1: unknown command 'ta\\x00p'"},
        {"a NUL in a number", "wait 1\0 junk\n"s, 2, ":1: wait takes a whole number"},
        {"a NUL in a key name", "key Escape\0x\n"s, 2, ":1: unknown key name 'Escape\\x00x'"},
        {"a NUL in a file name", "shot a\0b.png\n"s, 2, "cannot hold a NUL byte: 'a\\x00b.png'"},
        {"a long word", std::string(60000, 'j') + "\n", 2, "...' (60000 bytes)"},
        {"escape sequences", "\x1b[31mred\n", 2, ":1: unknown command '\\x1b[31mred'"},
        {"a C1 control sequence", "\xC2\x9B" "31mred\n", 2, ":1: unknown command '\\xc2\\x9b31mred'"},
        {"malformed UTF-8", "wait 1\n\xFF\xFEjump\n", 2, ":2: unknown command '\\xff\\xfejump'"},
        // The limits are judged before anything runs.
        {"a line past the limit", "shot " + never + "\n" + std::string(70000, 'w') + "\n", 2,
         ":2: longer than 65536 bytes, the limit of a line"},
        {"a 16 MB word", "shot " + never + "\n" + std::string(16 << 20, 'j') + "\n", 2,
         ": longer than 4 MB, the limit of a script"},
    };
    for (const ScriptMessage& c : cases) {
        SCOPED_TRACE(c.what);
        const Outcome out = runCapturing({"--headless", "--script", write("s.txt", c.text), "--assets", ASSET_PACK_DIR});
        EXPECT_EQ(out.status, c.status);
        if (c.message.empty()) {
            EXPECT_TRUE(out.errors.empty()) << out.errors.front();
            continue;
        }
        ASSERT_EQ(out.errors.size(), 1u);
        EXPECT_LT(out.errors[0].size(), 300u);
        EXPECT_NE(out.errors[0].find(c.message), std::string::npos) << out.errors[0];
    }
    EXPECT_FALSE(fs::exists(never)) << "a script over a limit ran";
}

TEST_F(ScriptRunTest, AnUnknownOptionIsQuotedShortWithItsControlBytesShown) {
    const struct {
        std::string option;
        const char* quoted;
    } cases[] = {
        {std::string(16 << 20, 'o'), "...' (16777216 bytes)"},
        {"--\x1b]0;owned\x07", "'--\\x1b]0;owned\\x07'"},
        {"--\xC2\x9D" "0;owned\xC2\x9C", "'--\\xc2\\x9d0;owned\\xc2\\x9c'"},
        {"--\x9B" "2J\xC3", "'--\\x9b2J\\xc3'"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.quoted);
        const Outcome out = runCapturing({c.option});
        EXPECT_EQ(out.status, 2);
        ASSERT_FALSE(out.errors.empty());
        EXPECT_LT(out.errors[0].size(), 300u);
        EXPECT_NE(out.errors[0].find(c.quoted), std::string::npos) << out.errors[0];
    }
}

}  // namespace
