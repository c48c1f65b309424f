// The trace: kept in memory for tests, streamed to a file for a run, or not
// recorded at all.
#include "core/Trace.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "core/Log.h"
#include "core/SceneManager.h"

using namespace eng;

namespace {

// What has been written to a temporary file so far.
std::string contents(std::FILE* file) {
    // C requires a flush or a reposition between writing to a stream and reading it back, and the
    // rewind also makes the read start at the first byte. An empty file gives "".
    std::fflush(file);
    std::rewind(file);
    std::string out;
    // An int holds EOF apart from every byte value, which a char could not do.
    for (int c; (c = std::fgetc(file)) != EOF;) out += char(c);
    return out;
}

class TraceTest : public ::testing::Test {
protected:
    void SetUp() override {
        setLogEcho(false);
        // The trace is static state shared by all tests, so records left by earlier code would
        // upset the counts checked here.
        Trace::clear();
        file = std::tmpfile();
        ASSERT_NE(file, nullptr);
    }
    void TearDown() override {
        // The sink goes before the file is closed, so the trace never holds a closed stream.
        Trace::setSink(nullptr);
        Trace::setEnabled(false);
        Trace::clear();
        std::fclose(file);
        setLogEcho(true);
    }
    std::FILE* file = nullptr;
};

// The lines recordTwo() writes.
std::string twoLines() {
    // The frame number is read when the expected text is built, after recording. The two agree
    // because no test here advances a frame in between.
    const std::string frame = std::to_string(SceneManager::frameNumber());
    return "{\"frame\": " + frame + ", \"kind\": \"audio\", \"call\": \"music.play\", \"args\": [\"a.wav\", true]}\n" +
           "{\"frame\": " + frame + ", \"kind\": \"log\", \"call\": \"system\", \"args\": [\"engine\", \"x \\\"y\\\"\"]}\n";
}

void recordTwo() {
    Trace::record("audio", "music.play", {std::string("a.wav"), true});
    systemLog("engine", "x \"y\"");
}

TEST_F(TraceTest, WrittenToAFileEachRecordIsOneLineAndNoneIsKept) {
    Trace::setEnabled(false);
    Trace::setSink(file);
    EXPECT_TRUE(Trace::recording());
    recordTwo();
    EXPECT_TRUE(Trace::records().empty());
    EXPECT_EQ(contents(file), twoLines());
}

TEST_F(TraceTest, KeptAndWrittenAtOnceTheFileHoldsWhatIsKept) {
    Trace::setEnabled(true);
    Trace::setSink(file);
    EXPECT_TRUE(Trace::recording());
    recordTwo();
    // A fatal check, because the next line indexes both records.
    ASSERT_EQ(Trace::records().size(), 2u);
    EXPECT_EQ(contents(file), Trace::records()[0].toJson() + "\n" + Trace::records()[1].toJson() + "\n");
}

TEST_F(TraceTest, NeitherKeptNorWrittenNothingIsRecorded) {
    Trace::setEnabled(false);
    EXPECT_FALSE(Trace::recording());
    recordTwo();
    EXPECT_TRUE(Trace::records().empty());
    EXPECT_EQ(contents(file), "");
}

TEST_F(TraceTest, OnlyKeptTheTraceIsRecording) {
    Trace::setEnabled(true);
    EXPECT_TRUE(Trace::recording());
    Trace::setEnabled(false);
    EXPECT_FALSE(Trace::recording());
}

}  // namespace
