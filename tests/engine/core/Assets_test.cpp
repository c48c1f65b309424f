// The assets module: names, what a path holds, bounded reads, the double
// pack, and files declared as arriving.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "EngineFixture.h"
#include "core/Assets.h"

using namespace eng;
using State = assets::File::State;

namespace {

// Files are created in the temporary folder or declared through an index, then looked up by name,
// and the state, path and message that come back are compared with what is on disk. find and read
// are expected to agree about the same file, and a declared file moves from Arriving to Present
// once it exists and arrived is called. Folders, declarations and listeners are shared by the
// whole process. The base fixture resets the folders and declarations, while a test that sets a
// use listener or makes an extra folder must undo that itself.
class AssetsTest : public EngineFixture {
protected:
    void make(const std::string& name, const std::string& bytes) { writeFile(name, bytes); }
    // Plain `assets` is the fixture's folder here. Before `::` only namespaces and types are
    // considered, so `assets::find` still reaches the module.
    std::string at(const std::string& name) const { return (assets / name).string(); }
};

TEST_F(AssetsTest, NamesThatCouldLeaveTheFolderAreRefused) {
    // Two dots are refused anywhere in a name, even inside "x..png", while the single leading dot
    // of ".hidden" below is accepted.
    for (const char* name : {"", "../x.png", "a/b.png", "a\\b.png", "..", "x..png", "/etc/passwd"}) {
        const assets::File f = assets::find(name, assets::Kind::Picture);
        EXPECT_EQ(f.state, State::Refused) << name;
        EXPECT_EQ(f.problem, "refused: a picture is named by its file name alone") << name;
        // A refused name yields no path, so a caller has nothing to open.
        EXPECT_EQ(f.path, "") << name;
    }
    EXPECT_TRUE(assets::isSafeName("bg.png"));
    EXPECT_TRUE(assets::isSafeName(".hidden"));
}

// What a path holds, for each kind, and the message that names it.
TEST_F(AssetsTest, WhatIsNotARegularFileWithinTheLimitIsNamedForWhatItIs) {
    make("empty.png", "");
    make("ok.wav", "RIFF");
    std::filesystem::create_directory(assets / "folder.png");
    ASSERT_EQ(::mkfifo(at("pipe.mp3").c_str(), 0600), 0);
    {  // a sparse file one byte over the sound limit: nothing is allocated for it
        std::ofstream big(at("big.wav"), std::ios::binary);
        // Writing one byte at offset N makes a file of N + 1 bytes, just past the limit. The
        // braces close the stream, so the full size is on disk before the checks.
        big.seekp(std::streamoff(assets::limit(assets::Kind::Sound)));
        big.put('x');
    }
    {
        std::ofstream big(at("big.plist"), std::ios::binary);
        big.seekp(std::streamoff(assets::limit(assets::Kind::ParticleDescription)));
        big.put('x');
    }
    struct Case {
        const char* name;
        assets::Kind kind;
        State state;
        const char* problem;
    } cases[] = {
        {"ok.wav", assets::Kind::Sound, State::Present, ""},
        {"absent.png", assets::Kind::Picture, State::Missing, "picture is missing"},
        {"empty.png", assets::Kind::Picture, State::Unusable, "picture is empty"},
        {"folder.png", assets::Kind::Picture, State::Unusable, "picture is a folder"},
        {"pipe.mp3", assets::Kind::Sound, State::Unusable, "sound is not a regular file"},
        {"big.wav", assets::Kind::Sound, State::Unusable, "sound is larger than 64 MB"},
        {"big.plist", assets::Kind::ParticleDescription, State::Unusable, "particle description is larger than 16 MB"},
    };
    for (const Case& c : cases) {
        const assets::File f = assets::find(c.name, c.kind);
        EXPECT_EQ(f.state, c.state) << c.name;
        EXPECT_EQ(f.problem, c.problem) << c.name;
        // The path is filled in even for a missing or unusable file, unlike for a refused name.
        EXPECT_EQ(f.path, at(c.name)) << c.name;
        std::vector<unsigned char> bytes;
        std::string problem;
        // A read says the same, and a FIFO with no writer does not block it.
        EXPECT_EQ(assets::read(at(c.name), c.kind, bytes, problem), c.state == State::Present) << c.name;
        EXPECT_EQ(problem, c.problem) << c.name;
        if (c.state != State::Present) {
            EXPECT_TRUE(bytes.empty()) << c.name;
        }
    }
    unsigned char head[8];
    // The result is the number of bytes obtained, not success or failure: a pipe gives 0, and a
    // 4-byte file gives 4 although 8 were asked for.
    EXPECT_EQ(assets::readHead(at("pipe.mp3"), head, sizeof head), 0u);
    EXPECT_EQ(assets::readHead(at("ok.wav"), head, sizeof head), 4u);
}

TEST_F(AssetsTest, APictureOfTheDoublePackWinsAtScaleTwoAndTheOrdinaryOneStandsIn) {
    // The double pack lies beside the asset folder, not in it, so the fixture's cleanup does not
    // reach it and the test removes it at the end.
    const std::filesystem::path twin = assets.string() + "-2x";
    std::filesystem::create_directories(twin);
    makePicture("both.png", 4, 4);
    makePicture("single.png", 4, 4);
    // The content is no picture, which shows that find chooses by the file's presence and does not
    // decode it.
    std::ofstream(twin / "both.png") << "x";
    std::ofstream(twin / "music.wav") << "x";
    make("music.wav", "RIFF");
    assets::setDoubleFolder(twin.string());
    const assets::File both = assets::find("both.png", assets::Kind::Picture);
    EXPECT_EQ(both.path, (twin / "both.png").string());
    EXPECT_EQ(both.contentScale, 2);
    const assets::File single = assets::find("single.png", assets::Kind::Picture);
    EXPECT_EQ(single.path, at("single.png"));
    EXPECT_EQ(single.contentScale, 1);
    // Sounds are never taken from the double pack.
    EXPECT_EQ(assets::find("music.wav", assets::Kind::Sound).path, at("music.wav"));
    std::filesystem::remove_all(twin);
}

TEST_F(AssetsTest, ADeclaredFileIsArrivingWithItsDeclaredSizeUntilItIsThere) {
    const std::string path = at("late.png");
    // A line holds the path, the size in bytes, the width and the height. The return value is the
    // number of files declared.
    ASSERT_EQ(assets::expectIndex(path + " 1234 300 200\n"), 1u);
    EXPECT_EQ(assets::arrivingCount(), 1u);
    assets::File f = assets::find("late.png", assets::Kind::Picture);
    EXPECT_EQ(f.state, State::Arriving);
    EXPECT_EQ(f.size, 1234u);
    EXPECT_EQ(f.width, 300);
    EXPECT_EQ(f.height, 200);
    EXPECT_EQ(f.problem, "");

    // Listeners stay for the life of the process: this one records into storage that does too.
    static std::vector<std::string> told;
    // The list outlives a single run of the test, so entries from an earlier run in the same
    // process must go.
    told.clear();
    // A static initialiser runs once per process, so repeating the test does not add a second
    // listener and record each arrival twice.
    static const bool listening = (assets::addArrivalListener([](const std::string& p) { told.push_back(p); }), true);
    (void)listening;
    // The file is put in place before its arrival is announced, so the lookup that follows finds
    // it on disk.
    makePicture("late.png", 300, 200);
    assets::arrived(path);
    EXPECT_EQ(told, std::vector<std::string>{path});
    EXPECT_EQ(assets::arrivingCount(), 0u);
    f = assets::find("late.png", assets::Kind::Picture);
    EXPECT_EQ(f.state, State::Present);
    EXPECT_EQ(f.width, 0) << "a present picture's size comes from its header";
}

TEST_F(AssetsTest, AnIndexDeclaresOnlyWellFormedLinesForFilesOfThePack) {
    const std::string folder = assets.string();
    const std::string text = folder + "/a.png 10 1 2\n" +         // declared
                             folder + "/b.wav 20 0 0\r\n" +       // declared, CRLF
                             "\n" +                               // blank: skipped quietly
                             "/elsewhere/c.png 10 1 1\n" +        // outside the folders
                             folder + "/../d.png 10 1 1\n" +      // climbs out
                             folder + "/e.png ten 1 1\n" +        // not a number
                             folder + "/f.png 10 1\n" +           // a number short
                             folder + "/g.png 10 1 1 9\n" +       // one too many
                             folder + "/h.png -1 1 1\n" +         // negative
                             folder + "/i.png 10 1 99999999999";  // too wide, no newline
    std::string problem;
    EXPECT_EQ(assets::expectIndex(text, &problem), 2u);
    // The blank third line is skipped but still counted, so the first bad line is number 4. Later
    // bad lines do not replace this message.
    EXPECT_EQ(problem, "line 4 of the index is not a file of the pack");
    EXPECT_EQ(assets::find("a.png", assets::Kind::Picture).state, State::Arriving);
    // The carriage return before the newline must not spoil the last number, and a sound is
    // declared with width and height 0.
    EXPECT_EQ(assets::find("b.wav", assets::Kind::Sound).state, State::Arriving);
    // A rejected line leaves no trace: the file is plainly missing, not arriving.
    EXPECT_EQ(assets::find("e.png", assets::Kind::Picture).state, State::Missing);
}

TEST_F(AssetsTest, EveryFileFoundIsToldToTheUseListenerInOrder) {
    make("one.wav", "RIFF");
    makePicture("two.png", 2, 2);
    std::vector<std::string> used;
    assets::setUseListener([&used](const std::string& name, assets::Kind) { used.push_back(name); });
    assets::find("one.wav", assets::Kind::Sound);
    assets::find("absent.png", assets::Kind::Picture);
    assets::find("two.png", assets::Kind::Picture);
    // The listener holds a reference to the local list, so it must be taken off before the test
    // returns or a later lookup would write to a dead object.
    assets::setUseListener(nullptr);
    // The absent picture was looked up between the other two and is not told.
    EXPECT_EQ(used, (std::vector<std::string>{"one.wav", "two.png"}));
}

}  // namespace
