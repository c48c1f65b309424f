// The executable's headless run, in process: options in, exit status and
// files out.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "GameFixture.h"
#include "desktop/DesktopPlatform.h"

namespace {

namespace fs = std::filesystem;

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
        return eng::runPlatformMain(int(argv.size()), argv.data(), dressupNativeInit);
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

}  // namespace
