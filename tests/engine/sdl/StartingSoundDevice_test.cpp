// The window's starting sound device: opened on a thread, it keeps what is
// asked for meanwhile and hands it, in order, to the device it makes. Tested
// with a recording device and a thread held back until the test lets it go.
#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "sdl/StartingSoundDevice.h"

using namespace eng;

namespace {

// Drives StartingSoundDevice through the two callbacks it is built with: one that prepares, run on
// a thread after begin() or on the caller inside open(), and one that makes the real device. The
// recording device and the prepared object append to one shared list of strings, so comparing that
// list checks which calls arrived, in what order, and when each object was freed. The fixture's
// promise holds the preparing step back until release(), which lets a test look at the state
// before the device exists.
class Recording : public SoundDevice {
public:
    explicit Recording(std::vector<std::string>* calls) : calls_(calls) {}
    ~Recording() override { calls_->push_back("device gone"); }
    void playMusic(const std::string&, const std::string& file, bool loop) override {
        calls_->push_back("playMusic " + file + (loop ? " loop" : ""));
    }
    void pauseMusic() override { calls_->push_back("pauseMusic"); }
    void resumeMusic() override { calls_->push_back("resumeMusic"); }
    void stopMusic(bool release) override { calls_->push_back(release ? "stopMusic release" : "stopMusic"); }
    void setMusicVolume(float v) override { calls_->push_back("setMusicVolume " + std::to_string(v)); }
    unsigned playEffect(const std::string&, const std::string& file, bool, float, float, float) override {
        calls_->push_back("playEffect " + file);
        // Not zero, so a test that gets 7 back knows the handle came from this device.
        return 7;
    }
    void pauseAllEffects() override { calls_->push_back("pauseAllEffects"); }
    void resumeAllEffects() override { calls_->push_back("resumeAllEffects"); }
    void stopAllEffects() override { calls_->push_back("stopAllEffects"); }
    void setEffectsVolume(float v) override { calls_->push_back("setEffectsVolume " + std::to_string(v)); }
    void prepareEffect(const std::string&, const std::string& file) override { calls_->push_back("prepareEffect " + file); }
    void pauseDevice(bool paused) override { calls_->push_back(paused ? "pauseDevice on" : "pauseDevice off"); }
    // Always an effect under way.
    bool continuePreparing() override {
        calls_->push_back("continuePreparing");
        return true;
    }

private:
    // Not owned. The destructor still writes to it, so the list must outlive the device.
    std::vector<std::string>* calls_;
};

// Noted when what the thread prepared is freed.
struct Kept {
    explicit Kept(std::vector<std::string>* calls) : calls(calls) {}
    ~Kept() { calls->push_back("kept gone"); }
    std::vector<std::string>* calls;
};

class StartingSoundDeviceTest : public ::testing::Test {
protected:
    // A device whose thread waits for release() before it is done.
    std::unique_ptr<StartingSoundDevice> make() {
        // get_future() throws on a second call for the same promise, so a test can call make()
        // once. The shared form can be copied, which keeps the lambda that captures it copyable.
        auto released = release_.get_future().share();
        return std::make_unique<StartingSoundDevice>(
            [this, released] {
                released.wait();
                return std::shared_ptr<void>(std::make_shared<Kept>(&calls));
            },
            [this] { return std::unique_ptr<SoundDevice>(std::make_unique<Recording>(&calls)); });
    }
    // Once per test, since setting the promise again throws. It may come before the thread starts:
    // the wait then returns at once.
    void release() { release_.set_value(); }

    // Polls as the window does once a frame, for at most ten seconds.
    static bool pollUntilOpen(StartingSoundDevice& d) {
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!d.poll()) {
            if (std::chrono::steady_clock::now() > until) return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return true;
    }

    std::vector<std::string> calls;
    std::promise<void> release_;
};

TEST_F(StartingSoundDeviceTest, WhatIsAskedForBeforeTheDeviceOpensReachesItInOrderOnceItDoes) {
    auto d = make();
    d->playMusic("assets/main.mp3", "main.mp3", true);
    d->setMusicVolume(0.5f);
    d->resumeAllEffects();
    d->pauseDevice(true);
    d->pauseDevice(false);
    d->stopMusic(false);
    d->pauseMusic();
    d->resumeMusic();
    d->setEffectsVolume(0.25f);
    d->pauseAllEffects();
    d->stopAllEffects();
    d->prepareEffect("assets/click.mp3", "click.mp3");
    d->begin();
    EXPECT_FALSE(d->poll()) << "the thread is held back";
    EXPECT_EQ(d->device(), nullptr);
    EXPECT_TRUE(calls.empty()) << "no device yet, nothing played";
    release();
    ASSERT_TRUE(pollUntilOpen(*d));
    ASSERT_NE(d->device(), nullptr);
    // Pausing and resuming the device cancel out, yet both are expected: the waiting calls are
    // replayed one by one, not folded into a final state.
    const std::vector<std::string> expected = {
        "playMusic main.mp3 loop", "setMusicVolume 0.500000", "resumeAllEffects", "pauseDevice on",
        "pauseDevice off",         "stopMusic",               "pauseMusic",       "resumeMusic",
        "setEffectsVolume 0.250000", "pauseAllEffects",       "stopAllEffects",   "prepareEffect click.mp3",
    };
    EXPECT_EQ(calls, expected);

    // Open: calls go straight through.
    calls.clear();
    d->stopMusic(true);
    EXPECT_EQ(calls, std::vector<std::string>{"stopMusic release"});
}

TEST_F(StartingSoundDeviceTest, AnEffectAskedForEarlyWaitsForTheDeviceAndGetsItsHandle) {
    auto d = make();
    d->playMusic("assets/main.mp3", "main.mp3", false);
    d->begin();
    // playEffect() below blocks this thread, so the release has to come from another one. The
    // pause makes it likely that the call is already waiting by then; the expected result is the
    // same if it is not.
    std::thread releaser([this] {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        release();
    });
    const unsigned handle = d->playEffect("assets/click.mp3", "click.mp3", false, 1, 0, 1);
    releaser.join();
    EXPECT_EQ(handle, 7u);
    // The music asked for earlier is handed over before the effect is played, so waiting for a
    // handle does not jump the queue.
    EXPECT_EQ(calls, (std::vector<std::string>{"playMusic main.mp3", "playEffect click.mp3"}));
    // poll() was not called before this, so the waiting playEffect() itself completed the opening.
    EXPECT_TRUE(d->poll());
}

TEST_F(StartingSoundDeviceTest, AnEffectAskedForBeforeTheThreadStartedStartsItAndWaits) {
    auto d = make();
    release();
    // No begin() and no poll() here: the call has to start the thread itself, or it would wait for
    // ever.
    EXPECT_EQ(d->playEffect("assets/click.mp3", "click.mp3", false, 1, 0, 1), 7u);
    EXPECT_EQ(calls, std::vector<std::string>{"playEffect click.mp3"});
}

TEST_F(StartingSoundDeviceTest, OpeningPreparesOnTheCallingThreadAndHandsOverWhatWasAskedFor) {
    std::thread::id preparedOn;
    StartingSoundDevice d(
        [&] {
            preparedOn = std::this_thread::get_id();
            return std::shared_ptr<void>(std::make_shared<Kept>(&calls));
        },
        [this] { return std::unique_ptr<SoundDevice>(std::make_unique<Recording>(&calls)); });
    d.playMusic("assets/main.mp3", "main.mp3", true);
    d.prepareEffect("assets/click.mp3", "click.mp3");
    EXPECT_FALSE(d.poll()) << "nothing opens it before it is asked to";
    EXPECT_TRUE(calls.empty());
    d.open();
    EXPECT_EQ(preparedOn, std::this_thread::get_id());
    ASSERT_NE(d.device(), nullptr);
    EXPECT_EQ(calls, (std::vector<std::string>{"playMusic main.mp3 loop", "prepareEffect click.mp3"}));
    d.open();  // once open, opening again changes nothing
    d.setMusicVolume(1);
    // Two calls handed over by the first open() and the volume make three; a second hand-over
    // would add to them.
    EXPECT_EQ(calls.size(), 3u);
}

TEST_F(StartingSoundDeviceTest, AnEffectUnderWayIsContinuedOnceTheDeviceIsMade) {
    StartingSoundDevice d([this] { return std::shared_ptr<void>(std::make_shared<Kept>(&calls)); },
                          [this] { return std::unique_ptr<SoundDevice>(std::make_unique<Recording>(&calls)); });
    // The recording device would answer true, so false here can only come from the starting device
    // itself.
    EXPECT_FALSE(d.continuePreparing()) << "nothing is under way before the device is made";
    EXPECT_TRUE(calls.empty()) << "and nothing is kept for it";
    d.open();
    EXPECT_TRUE(d.continuePreparing());
    EXPECT_EQ(calls, (std::vector<std::string>{"continuePreparing"}));
}

TEST_F(StartingSoundDeviceTest, WhatTheThreadPreparedOutlivesTheDevice) {
    auto d = make();
    d->begin();
    release();
    ASSERT_TRUE(pollUntilOpen(*d));
    d.reset();
    // The device may use what was prepared until its own destructor ends, so the prepared object
    // has to go second.
    EXPECT_EQ(calls, (std::vector<std::string>{"device gone", "kept gone"}));
}

TEST_F(StartingSoundDeviceTest, GoingAwayWhileTheThreadRunsWaitsForIt) {
    auto d = make();
    d->playMusic("assets/main.mp3", "main.mp3", true);
    d->begin();
    std::thread releaser([this] {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        release();
    });
    // Blocks until the thread is done, which needs the release from the other thread. A destructor
    // that returned early would leave the callback using a fixture that may be gone.
    d.reset();
    releaser.join();
    // The app ended before the device was made: nothing plays, and what the
    // thread made is freed.
    EXPECT_EQ(calls, std::vector<std::string>{"kept gone"});
}

}  // namespace
