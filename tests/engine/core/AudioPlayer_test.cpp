// The audio player's trace and its two sound devices. The player is tested
// against a recording device; files against the checking device (headless);
// the mixer device's own bookkeeping on SDL's dummy driver, where it opens.
#include <SDL_mixer.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <optional>
#include <set>
#include <thread>

#include "EngineFixture.h"
#include "core/AudioPlayer.h"
#include "sdl/CheckingSoundDevice.h"
#include "sdl/MixerSoundDevice.h"
#include "sdl/StartingSoundDevice.h"

using namespace eng;

namespace {

// Tests reach the player through one shared instance, so a device set by one test stays in place
// until it is replaced or taken out, which AudioPlayerTest::TearDown does.
AudioPlayer& player() { return *AudioPlayer::getInstance(); }

void putLE(std::string& out, uint32_t value, int bytes) {
    // Lowest byte first: 22050 is 0x5622, so four bytes come out as 22 56 00 00. With `bytes` at 2
    // the upper half of the value is dropped, which the negative samples below rely on.
    for (int i = 0; i < bytes; ++i) out += char((value >> (8 * i)) & 0xFF);
}

// A tenth of a second of a quiet square wave: 16-bit mono PCM at 22050 Hz
// (2205 samples, whatever the channel count and rate the header gives).
std::string wavBytes(uint32_t channels = 1, uint32_t rate = 22050) {
    const int samples = 2205;
    std::string w = "RIFF";
    // The size field counts what follows it: 4 bytes of "WAVE", 24 of the format chunk, 8 of the
    // data chunk's head and 4410 of samples, so 4446 in a file of 4454 bytes.
    putLE(w, 36 + samples * 2, 4);
    w += "WAVEfmt ";
    putLE(w, 16, 4);
    putLE(w, 1, 2);  // PCM
    putLE(w, channels, 2);
    putLE(w, rate, 4);
    // Bytes per second and, next, bytes per sample frame follow from the arguments, so the header
    // agrees with itself even for the odd channel counts and rates that tests ask for.
    putLE(w, rate * 2 * channels, 4);
    putLE(w, 2 * channels, 2);
    putLE(w, 16, 2);
    // The data chunk starts at byte 36 and its samples at byte 44. Tests that cut the file count
    // on these offsets.
    w += "data";
    putLE(w, samples * 2, 4);
    // The sign flips every 50 samples. -1000 as an unsigned value is 0xFFFFFC18, and putLE keeps
    // its low 16 bits, 0xFC18, which is -1000 as a 16-bit sample.
    for (int i = 0; i < samples; ++i) putLE(w, (i / 50) % 2 ? 1000 : uint32_t(-1000), 2);
    return w;
}

// Twenty silent MPEG-1 layer III frames (128 kbit/s, 44.1 kHz, mono): a
// frame whose side information is all zero decodes to silence.
std::string mp3Bytes() {
    std::string m;
    for (int f = 0; f < 20; ++f) {
        // The four header bytes hold no zero, so appending them as a C string loses nothing.
        m += "\xFF\xFB\x90\xC0";
        // A frame at this bit rate is 144 * 128000 / 44100 bytes, rounded down to 417. The zeros
        // after the 4-byte header need the count constructor, since a literal would end at its
        // first zero.
        m += std::string(417 - 4, '\0');
    }
    return m;
}

// Calls the recording device saw, with the number of trace records that
// existed when each arrived.
struct DeviceCall {
    std::string name;
    // Path and file stay empty for calls that name no sound.
    std::string path;
    std::string file;
    // As an index this is one past the newest record at that moment, so `recordsBefore - 1` finds
    // the record made just before the device was called.
    size_t recordsBefore = 0;
};

// A device that plays nothing and writes each call to a list it does not own. The list belongs to
// the fixture, so a test can read it while the player owns the device.
class RecordingDevice : public SoundDevice {
public:
    explicit RecordingDevice(std::vector<DeviceCall>* calls) : calls_(calls) {}
    void playMusic(const std::string& path, const std::string& file, bool) override { add("playMusic", path, file); }
    void pauseMusic() override { add("pauseMusic"); }
    void resumeMusic() override { add("resumeMusic"); }
    void stopMusic(bool) override { add("stopMusic"); }
    void setMusicVolume(float) override { add("setMusicVolume"); }
    unsigned playEffect(const std::string& path, const std::string& file, bool, float, float, float) override {
        add("playEffect", path, file);
        // A fixed handle other than 0 lets a test see that the player passes on the device's
        // answer unchanged, as 0 is what a sound that did not play gives.
        return 7;
    }
    void pauseAllEffects() override { add("pauseAllEffects"); }
    void resumeAllEffects() override { add("resumeAllEffects"); }
    void stopAllEffects() override { add("stopAllEffects"); }
    void setEffectsVolume(float) override { add("setEffectsVolume"); }
    void prepareEffect(const std::string& path, const std::string& file) override {
        add("prepareEffect", path, file);
    }
    void pauseDevice(bool) override { add("pauseDevice"); }

private:
    void add(const char* name, const std::string& path = {}, const std::string& file = {}) {
        // The trace is measured here, during the call, because a count taken afterwards could not
        // show whether the record or the device call came first.
        calls_->push_back({name, path, file, Trace::records().size()});
    }
    // Not owned; it must outlive the device.
    std::vector<DeviceCall>* calls_;
};

class AudioPlayerTest : public EngineFixture {
protected:
    void TearDown() override {
        // The device goes before the fixture's members do, because a recording device still points
        // into deviceCalls.
        AudioPlayer::setDevice(nullptr);
        EngineFixture::TearDown();
    }

    // The list is not emptied here: a test that installs a second recording device must clear
    // deviceCalls itself.
    void useRecordingDevice() { AudioPlayer::setDevice(std::make_unique<RecordingDevice>(&deviceCalls)); }

    // Returns copies, so the result stays valid when the trace is cleared afterwards.
    std::vector<TraceRecord> audioRecords() const {
        std::vector<TraceRecord> out;
        for (const TraceRecord& r : Trace::records())
            if (r.kind == "audio") out.push_back(r);
        return out;
    }

    // The engine's system-log lines that start with this file's name.
    std::vector<std::string> reportsAbout(const std::string& file) const {
        std::vector<std::string> out;
        // Searching backwards from position 0 can match only at the start of the line, so a file
        // named later in a message does not count. For the empty name the prefix is just ": ".
        for (const std::string& line : engineLines())
            if (line.rfind(file + ": ", 0) == 0) out.push_back(line);
        return out;
    }

    // Keeps the text, the second argument, of system-log records whose first argument is "engine".
    // Both are read as strings, so a record of that kind with another shape would throw and fail
    // the test.
    std::vector<std::string> engineLines() const {
        std::vector<std::string> out;
        for (const TraceRecord& r : Trace::records())
            if (r.kind == "log" && r.call == "system" && std::get<std::string>(r.args.at(0)) == "engine")
                out.push_back(std::get<std::string>(r.args.at(1)));
        return out;
    }

    // Filled by the recording device. GoogleTest builds a new fixture for each test, so it starts
    // empty.
    std::vector<DeviceCall> deviceCalls;
};

// One audio-player call and what it must leave in the trace. Distinct values
// in each position catch arguments traced out of order.
struct TracedCall {
    // The name of the trace record, which is not the name of the player's method.
    const char* call;
    std::function<void()> make;
    std::vector<TraceValue> args;
    // The name RecordingDevice notes for the device method this call must reach.
    const char* deviceCall;
};

std::vector<TracedCall> tracedCalls() {
    using S = std::string;
    // Numbers are expected as doubles and texts as std::string, the types the trace holds. The
    // short calls also pin the defaults: an effect does not loop and has 1, 0 and 1 for pitch, pan
    // and gain, and stopping music does not release it. 0.3f simply widened would be about
    // 0.300000012 and not equal 0.3.
    return {
        {"music.play", [] { player().playBackgroundMusic("mainmusic_1.wav", true); }, {S("mainmusic_1.wav"), true},
         "playMusic"},
        {"music.play", [] { player().playBackgroundMusic("mainmusic_1.wav", false); }, {S("mainmusic_1.wav"), false},
         "playMusic"},
        {"music.pause", [] { player().pauseBackgroundMusic(); }, {}, "pauseMusic"},
        {"music.resume", [] { player().resumeBackgroundMusic(); }, {}, "resumeMusic"},
        {"music.stop", [] { player().stopBackgroundMusic(); }, {false}, "stopMusic"},
        {"music.stop", [] { player().stopBackgroundMusic(true); }, {true}, "stopMusic"},
        {"music.volume", [] { player().setBackgroundMusicVolume(1.0f); }, {1.0}, "setMusicVolume"},
        {"effect.play", [] { player().playEffect("click.mp3"); }, {S("click.mp3"), false, 1.0, 0.0, 1.0},
         "playEffect"},
        {"effect.play", [] { player().playEffect("lips.mp3", true, 1.5f, -0.25f, 0.75f); },
         {S("lips.mp3"), true, 1.5, -0.25, 0.75}, "playEffect"},
        {"effects.pause", [] { player().pauseAllEffects(); }, {}, "pauseAllEffects"},
        {"effects.resume", [] { player().resumeAllEffects(); }, {}, "resumeAllEffects"},
        {"effects.stop", [] { player().stopAllEffects(); }, {}, "stopAllEffects"},
        {"effects.volume", [] { player().setEffectsVolume(0.5f); }, {0.5}, "setEffectsVolume"},
        // A float that has no exact double is traced as the decimal it was written as.
        {"effects.volume", [] { player().setEffectsVolume(0.3f); }, {0.3}, "setEffectsVolume"},
    };
}

TEST_F(AudioPlayerTest, EachCallIsTracedOnceWithItsArgumentsInOrder) {
    useRecordingDevice();
    for (const TracedCall& c : tracedCalls()) {
        SCOPED_TRACE(c.call);
        // Cleared for each call, so that the count of one below belongs to this call alone.
        Trace::clear();
        c.make();
        const std::vector<TraceRecord> records = audioRecords();
        ASSERT_EQ(records.size(), 1u);
        EXPECT_EQ(records[0].call, c.call);
        EXPECT_EQ(records[0].args, c.args);
    }
}

TEST_F(AudioPlayerTest, EachCallIsTracedBeforeTheDeviceHearsOfIt) {
    useRecordingDevice();
    // Kept in a vector because the check pairs calls[i] with deviceCalls[i]. That holds only if
    // each call reaches the device exactly once, so the sizes are compared before any indexing.
    const std::vector<TracedCall> calls = tracedCalls();
    for (const TracedCall& c : calls) c.make();
    ASSERT_EQ(deviceCalls.size(), calls.size());
    // The trace must not be cleared in this test, since recordsBefore counts from its beginning.
    const std::vector<TraceRecord>& records = Trace::records();
    for (size_t i = 0; i < calls.size(); ++i) {
        SCOPED_TRACE(calls[i].call);
        EXPECT_EQ(deviceCalls[i].name, calls[i].deviceCall);
        // The call's own record is the last one made before the device was called.
        ASSERT_GE(deviceCalls[i].recordsBefore, 1u);
        // If three records existed when the device was called, records[2] is the newest of them.
        // The check above keeps a count of 0 from wrapping around in the subtraction.
        EXPECT_EQ(records[deviceCalls[i].recordsBefore - 1].call, calls[i].call);
    }
}

TEST_F(AudioPlayerTest, TheDeviceIsGivenTheFileInTheAssetFolderAndItsPlainName) {
    useRecordingDevice();
    player().playBackgroundMusic("mainmusic_1.wav", true);
    // 7 is the handle RecordingDevice gives for every effect.
    EXPECT_EQ(player().playEffect("click.mp3"), 7u);
    ASSERT_EQ(deviceCalls.size(), 2u);
    // The device gets both forms: the full path to open, and the plain name the game used.
    EXPECT_EQ(deviceCalls[0].path, (assets / "mainmusic_1.wav").string());
    EXPECT_EQ(deviceCalls[0].file, "mainmusic_1.wav");
    EXPECT_EQ(deviceCalls[1].path, (assets / "click.mp3").string());
    EXPECT_EQ(deviceCalls[1].file, "click.mp3");
}

TEST_F(AudioPlayerTest, WithNoDeviceCallsAreTracedAndNothingPlays) {
    AudioPlayer::setDevice(nullptr);
    player().playBackgroundMusic("mainmusic_1.wav", true);
    // Without a device there is no handle to pass on, so the answer is 0, the same as for a sound
    // that cannot play.
    EXPECT_EQ(player().playEffect("click.mp3"), 0u);
    player().stopAllEffects();
    const std::vector<TraceRecord> records = audioRecords();
    ASSERT_EQ(records.size(), 3u);
    EXPECT_EQ(records[0].call, "music.play");
    EXPECT_EQ(records[1].call, "effect.play");
    EXPECT_EQ(records[2].call, "effects.stop");
    // Having no device is a valid state, so it is not reported either.
    EXPECT_TRUE(engineLines().empty());
}

TEST_F(AudioPlayerTest, ANameWithAPathIsRefusedOnceAndNeverReachesTheDevice) {
    useRecordingDevice();
    writeFile("x.wav", wavBytes());  // the file "../x.wav" would reach from a subfolder
    for (const char* name : {"../x.wav", "a/b.wav", "a\\b.wav", "..", ""}) {
        SCOPED_TRACE(name);
        // Drops the previous name's records, so the counts below are for this name only.
        Trace::clear();
        // Two rounds of an effect and a music make four traced calls but a single report: the
        // once-only rule goes by name, across both kinds of sound.
        for (int i = 0; i < 2; ++i) {
            EXPECT_EQ(player().playEffect(name), 0u);
            player().playBackgroundMusic(name, true);
        }
        EXPECT_EQ(audioRecords().size(), 4u);  // still traced
        const std::vector<std::string> reports = reportsAbout(name);
        ASSERT_EQ(reports.size(), 1u);
        EXPECT_NE(reports[0].find("refused"), std::string::npos) << reports[0];
    }
    // Checked after the loop, so it covers every name and both kinds of call.
    EXPECT_TRUE(deviceCalls.empty());
}

// A sound still on its way: the music waits and plays once it is in,
// unless the game moved on meanwhile; an effect is simply not heard.
TEST_F(AudioPlayerTest, AMusicStillArrivingPlaysWhenItIsInUnlessStoppedOrReplacedMeanwhile) {
    struct Case {
        const char* name;
        // Runs between the request and the arrival of its file.
        std::function<void()> meanwhile;
        std::vector<std::string> afterArrival;  // the device's calls, from the arrival on
    } cases[] = {
        {"nothing", [] {}, {"playMusic music.wav"}},
        {"a pause", [] { player().pauseBackgroundMusic(); }, {"playMusic music.wav", "pauseMusic"}},
        {"a pause and a resume",
         [] {
             player().pauseBackgroundMusic();
             player().resumeBackgroundMusic();
         },
         {"playMusic music.wav"}},
        {"a stop", [] { player().stopBackgroundMusic(false); }, {}},
        {"another music", [] { player().playBackgroundMusic("other.wav", true); }, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        useRecordingDevice();
        // The cases share one list, and the calls of the case before must not count as calls of
        // this one.
        deviceCalls.clear();
        const std::string path = (assets / "music.wav").string();
        // Announcing the file before the play is what makes the player wait for it. In `assets::`
        // the name means the namespace although the fixture has a member called assets, because
        // lookup before `::` ignores variables.
        assets::expect(path, 100, 0, 0);
        player().playBackgroundMusic("music.wav", true);
        EXPECT_TRUE(deviceCalls.empty()) << "nothing to play yet";
        c.meanwhile();
        // Calls made by the step in between, such as the other music starting at once, lie before
        // this mark and are left out of the comparison.
        const size_t before = deviceCalls.size();
        // The file must be on disk before its arrival is announced, because the announcement
        // itself starts the waiting music.
        writeFile("music.wav", wavBytes());
        assets::arrived(path);
        std::vector<std::string> after;
        for (size_t i = before; i < deviceCalls.size(); ++i)
            after.push_back(deviceCalls[i].name + (deviceCalls[i].file.empty() ? "" : " " + deviceCalls[i].file));
        // After a pause the music is still started and then paused, so that a later resume has
        // something to resume. After a stop or another music the arrival causes no device call at
        // all.
        EXPECT_EQ(after, c.afterArrival);
        // The next case must again begin with the file absent.
        std::filesystem::remove(assets / "music.wav");
    }
    EXPECT_TRUE(engineLines().empty()) << "a sound on its way is not a fault";
}

TEST_F(AudioPlayerTest, AnEffectStillArrivingIsNotHeardNorReported) {
    useRecordingDevice();
    // Only announced, never written: the player has to tell a file on its way from a missing one,
    // which would be reported.
    assets::expect((assets / "click.mp3").string(), 100, 0, 0);
    EXPECT_EQ(player().playEffect("click.mp3"), 0u);
    EXPECT_TRUE(deviceCalls.empty());
    EXPECT_EQ(audioRecords().size(), 1u) << "still traced";
    EXPECT_TRUE(engineLines().empty());
}

TEST_F(AudioPlayerTest, EffectsNamedAheadReachTheDeviceOneAtATimeInOrderOnceTheirFilesAreIn) {
    useRecordingDevice();
    writeFile("click.mp3", mp3Bytes());
    writeFile("lips.mp3", mp3Bytes());
    // First in the queue but not yet in, so it must let the names behind it go ahead without
    // losing its own place.
    assets::expect((assets / "buttonup.mp3").string(), 100, 0, 0);
    for (const char* file : {"buttonup.mp3", "a/b.mp3", "missing.mp3", "click.mp3", "lips.mp3", "click.mp3", ""})
        player().prepareEffect(file);

    // The refused and the missing name are passed over; the arriving one waits.
    ASSERT_TRUE(player().prepareNextEffect());
    // One call hands over one effect, even with more files ready, so the caller decides how much
    // work is done at a time.
    ASSERT_EQ(deviceCalls.size(), 1u);
    EXPECT_EQ(deviceCalls[0].file, "click.mp3");
    EXPECT_EQ(deviceCalls[0].path, (assets / "click.mp3").string());
    ASSERT_TRUE(player().prepareNextEffect());
    ASSERT_EQ(deviceCalls.size(), 2u);
    EXPECT_EQ(deviceCalls[1].file, "lips.mp3");
    EXPECT_FALSE(player().prepareNextEffect()) << "named twice, handed once; the arriving one is not in";
    EXPECT_EQ(deviceCalls.size(), 2u);

    // The name passed over earlier is still queued, so once its file is in, the next call hands it
    // over without a second prepareEffect.
    writeFile("buttonup.mp3", mp3Bytes());
    assets::arrived((assets / "buttonup.mp3").string());
    ASSERT_TRUE(player().prepareNextEffect());
    ASSERT_EQ(deviceCalls.size(), 3u);
    EXPECT_EQ(deviceCalls[2].file, "buttonup.mp3");
    EXPECT_FALSE(player().prepareNextEffect());

    // Preparing leaves no audio record, so traces are the same whether or not effects were named
    // ahead.
    EXPECT_TRUE(audioRecords().empty()) << "preparing is not a call of the game's sound";
    EXPECT_TRUE(engineLines().empty()) << "a bad name is reported when it is played";
}

// Files against the device of headless runs.
class CheckingDeviceTest : public AudioPlayerTest {
protected:
    void SetUp() override {
        // The base fixture is set up first. Its TearDown is inherited and takes the checking
        // device out again.
        AudioPlayerTest::SetUp();
        AudioPlayer::setDevice(std::make_unique<CheckingSoundDevice>());
    }
};

struct BrokenSound {
    const char* file;
    // Keeps a missing file apart from an empty one: std::nullopt writes nothing, an empty string
    // writes a file of no bytes, and the two have different reports.
    std::optional<std::string> bytes;  // none: the file is missing
    const char* problem;               // part of the report
};

TEST_F(CheckingDeviceTest, ABrokenSoundIsReportedOnceNamingTheFileAndIsSilence) {
    // The two cut files end at header boundaries: 20 bytes stop just after the format chunk's
    // length, and 36 bytes hold a whole format chunk with no data chunk after it.
    const BrokenSound cases[] = {
        {"gone.wav", std::nullopt, "missing"},
        {"empty.mp3", std::string(), "empty"},
        {"notes.mp3", std::string("these are not the sounds you are looking for"), "not a WAV"},
        // Formats the game does not use never reach SDL_mixer's players.
        {"song.ogg", std::string("OggS") + std::string(60, '\0'), "not a WAV or MP3"},
        {"song.flac", std::string("fLaC") + std::string(60, '\1'), "not a WAV or MP3"},
        {"cut.wav", wavBytes().substr(0, 20), "cannot be decoded"},
        {"nodata.wav", wavBytes().substr(0, 36), "cannot be decoded"},
        // SDL's channel count is one byte: 256 would reach it as 0.
        {"nochannels.wav", wavBytes(0), "0 channels"},
        {"manychannels.wav", wavBytes(256), "256 channels"},
        // Converted to 44.1 kHz, a tenth of a second at 1 Hz is hours long.
        {"slow.wav", wavBytes(1, 1), "more than 256 MB"},
    };
    for (const BrokenSound& c : cases) {
        SCOPED_TRACE(c.file);
        if (c.bytes) writeFile(c.file, *c.bytes);
        // Three rounds of an effect and a music are six attempts at the same file, and they share
        // one report.
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(player().playEffect(c.file), 0u);
            player().playBackgroundMusic(c.file, true);
        }
        // The trace is not cleared between cases. Each case has a file name of its own, so the
        // count is still its own.
        const std::vector<std::string> reports = reportsAbout(c.file);
        ASSERT_EQ(reports.size(), 1u);
        EXPECT_NE(reports[0].find(c.problem), std::string::npos) << reports[0];
    }
}

TEST_F(CheckingDeviceTest, AWavOrMp3SoundIsAcceptedSilently) {
    writeFile("buttondown.wav", wavBytes());
    writeFile("click.mp3", mp3Bytes());
    for (const char* file : {"buttondown.wav", "click.mp3"}) {
        SCOPED_TRACE(file);
        EXPECT_NE(player().playEffect(file), 0u);
        // The second play must succeed like the first, which guards against a file being accepted
        // only the first time it is checked.
        EXPECT_NE(player().playEffect(file), 0u);
        player().playBackgroundMusic(file, true);
    }
    // front() is evaluated only when the check fails, and then there is at least one line, so it
    // is not called on an empty list.
    EXPECT_TRUE(engineLines().empty()) << engineLines().front();
}

// The same bytes with a run inverted: from `at`, `count` bytes.
std::string flipped(std::string bytes, size_t at, size_t count) {
    // Inverting every bit turns the header bytes FF FB into 00 04, which no longer mark a frame.
    // The run must lie inside the string, as nothing checks its bounds, and the parameter is a
    // copy, so the caller's bytes stay as they were.
    for (size_t i = at; i < at + count; ++i) bytes[i] = char(~bytes[i]);
    return bytes;
}

// Must stay equal to the length mp3Bytes() builds, because the byte positions expected in the
// reports are multiples of it.
constexpr size_t kMp3Frame = 417;  // the length of each frame of mp3Bytes()

struct DamagedSound {
    const char* file;
    std::string bytes;
    // Part of the report, compared as a substring.
    const char* problem;  // part of the report; "" for none
};

std::vector<DamagedSound> damagedSounds() {
    // The numbers in the reports follow from the cuts: 44 header bytes and 1000 of samples leave
    // 1000 of 4410, and 200 bytes of a 417-byte frame lack 217. Broken headers sit at the start of
    // a frame, 5 * 417 = 2085 and 2 * 417 = 834. The flips in the click files begin past the
    // headers, so their structure stays whole.
    const std::string wav = wavBytes(), mp3 = mp3Bytes();
    return {
        {"short.wav", wav.substr(0, 44 + 1000), "cut short: its data has 1000 of the 4410 bytes"},
        {"halfframe.mp3", mp3.substr(0, 10 * kMp3Frame + 200), "cut short: its last MP3 frame lacks 217"},
        {"halfheader.mp3", mp3.substr(0, 10 * kMp3Frame + 2), "cut short"},
        {"noheader.mp3", flipped(mp3, 5 * kMp3Frame, 4), "broken MP3 frame header at byte 2085"},
        {"badrate.mp3", mp3.substr(0, 2 * kMp3Frame) + "\xFF\xFB\xF0\xC0" + mp3.substr(2 * kMp3Frame + 4),
         "broken MP3 frame header at byte 834"},
        // Damaged samples inside well-formed files are only a click.
        {"clicks.wav", flipped(wav, 1000, 64), ""},
        {"clicks.mp3", flipped(mp3, 5 * kMp3Frame + 4, 17), ""},
    };
}

TEST_F(CheckingDeviceTest, ADamagedSoundIsReportedOnceNamingTheFileAndPlaysWhatDecodes) {
    for (const DamagedSound& c : damagedSounds()) {
        SCOPED_TRACE(c.file);
        writeFile(c.file, c.bytes);
        ::testing::internal::CaptureStderr();
        for (int i = 0; i < 3; ++i) {
            // Unlike a broken sound, a damaged one gets a handle, though the file is also
            // reported.
            EXPECT_NE(player().playEffect(c.file), 0u);
            player().playBackgroundMusic(c.file, true);
        }
        // The decoder's own lines would land here; the log's are off.
        EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
        const std::vector<std::string> reports = reportsAbout(c.file);
        // An empty text marks damage that must go unreported.
        if (*c.problem == '\0') {
            EXPECT_TRUE(reports.empty()) << reports.front();
            continue;
        }
        ASSERT_EQ(reports.size(), 1u);
        EXPECT_NE(reports[0].find(c.problem), std::string::npos) << reports[0];
    }
}

TEST_F(CheckingDeviceTest, APitchOtherThanOneIsLoggedOnceAndPlaysAnyway) {
    writeFile("lips.mp3", mp3Bytes());
    // Pitch 1 comes first, to show that it logs nothing before the other pitches are tried.
    EXPECT_NE(player().playEffect("lips.mp3", false, 1.0f), 0u);
    EXPECT_TRUE(engineLines().empty());
    // Three plays with two different pitches give one line, not one for each pitch, and it names
    // the first, 1.5.
    for (float pitch : {1.5f, 0.5f, 1.5f}) EXPECT_NE(player().playEffect("lips.mp3", false, pitch), 0u);
    const std::vector<std::string> lines = engineLines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("pitch 1.5"), std::string::npos) << lines[0];
}

// Points SDL at an audio driver while a device opens (SDL reads the
// variable when its audio starts); `replace` false keeps one already named.
class AudioDriver {
public:
    AudioDriver(const char* name, bool replace) {
        // The value is copied into a string at once, because setenv may invalidate the pointer
        // getenv returned.
        if (const char* d = std::getenv("SDL_AUDIODRIVER")) previous_ = d;
        setenv("SDL_AUDIODRIVER", name, replace ? 1 : 0);
    }
    // Puts back what the constructor found. An empty previous_ means the variable was not set, so
    // it is removed rather than set to an empty text.
    ~AudioDriver() {
        if (previous_) setenv("SDL_AUDIODRIVER", previous_->c_str(), 1);
        else unsetenv("SDL_AUDIODRIVER");
    }
    // A copy would restore the variable a second time, at the wrong moment.
    AudioDriver(const AudioDriver&) = delete;
    AudioDriver& operator=(const AudioDriver&) = delete;

private:
    std::optional<std::string> previous_;
};

// A driver that does not exist, while no SDL audio is open, so a device
// cannot open the mixer.
class NoSoundCard : public AudioDriver {
public:
    // Replaces even a driver named by the run, which could otherwise open.
    NoSoundCard() : AudioDriver("no-such-driver", true) {}
};

TEST_F(AudioPlayerTest, WithoutASoundCardFilesAreStillCheckedByTheirFirstBytes) {
    // Lets go of any device the player still holds, so that it is not the one keeping SDL audio
    // open for the check that follows.
    AudioPlayer::setDevice(nullptr);
    // With audio already running SDL would not read the variable again, the made-up driver would
    // have no effect and the mixer might open after all.
    if (SDL_WasInit(SDL_INIT_AUDIO)) GTEST_SKIP() << "SDL audio is held open elsewhere in this process";
    writeFile("buttondown.wav", wavBytes());
    writeFile("notes.mp3", "not a sound");
    // 1000 bytes leave 956 of the 4410 bytes of samples behind the 44-byte header.
    writeFile("short.wav", wavBytes().substr(0, 1000));
    // Makers rather than finished devices, since each device has to be constructed while the
    // made-up driver is in force.
    const std::function<std::unique_ptr<SoundDevice>()> devices[] = {
        [] { return std::make_unique<CheckingSoundDevice>(); },
        [] { return std::make_unique<MixerSoundDevice>(); },
    };
    for (const auto& makeDevice : devices) {
        // Reports are given once per file, and both devices are tried with the same names. Without
        // the reset the second device would have nothing left to report.
        resetReportedFileProblems();
        Trace::clear();
        {
            // The inner block ends right after the device is made, so the variable is restored
            // before any sound is played.
            NoSoundCard noCard;
            AudioPlayer::setDevice(makeDevice());
        }
        player().playBackgroundMusic("buttondown.wav", true);
        player().playEffect("buttondown.wav");
        player().playEffect("notes.mp3");
        player().playEffect("gone.wav");
        player().playEffect("gone.wav");
        player().playEffect("short.wav");
        player().playBackgroundMusic("short.wav", false);
        player().setEffectsVolume(0.5f);
        // Pausing and resuming a device that never opened must add no line to the log; the exact
        // count below would show one.
        AudioPlayer::device()->pauseDevice(true);
        AudioPlayer::device()->pauseDevice(false);
        // Removes this device before the next one is made.
        AudioPlayer::setDevice(nullptr);

        // One line about the missing device, one per broken or damaged file, none about the good one.
        const std::vector<std::string> lines = engineLines();
        // One line for the device and one each for notes.mp3, gone.wav and short.wav. The repeated
        // plays of gone.wav and short.wav add none.
        ASSERT_EQ(lines.size(), 4u);
        // The device line comes first because opening is tried in the constructor, before any file
        // is played.
        EXPECT_NE(lines[0].find("no-such-driver"), std::string::npos) << lines[0];
        EXPECT_EQ(reportsAbout("notes.mp3").size(), 1u);
        EXPECT_EQ(reportsAbout("gone.wav").size(), 1u);
        EXPECT_EQ(reportsAbout("short.wav").size(), 1u);
    }
}

// The window's device on SDL's dummy driver: its bookkeeping, read back from
// SDL_mixer. Sounds loop so that none ends while a test looks at it.
class MixerDeviceTest : public AudioPlayerTest {
protected:
    void SetUp() override {
        AudioPlayerTest::SetUp();
        // SDL's dummy driver unless the run names another, so the tests need
        // no sound card and play nothing aloud.
        std::unique_ptr<MixerSoundDevice> device;
        {
            // Needed only while the constructor opens the mixer. The block restores the variable
            // before the test starts.
            AudioDriver dummy("dummy", false);
            device = std::make_unique<MixerSoundDevice>();
        }
        // Skipping in SetUp returns here and keeps the test body from running, so no test sees the
        // null `mixer`.
        if (!device->isOpen()) GTEST_SKIP() << "no audio device, not even SDL's dummy one";
        // Taken before the move, which empties `device`. The player owns the device from then on,
        // and this pointer is good until setDevice is called again.
        mixer = device.get();
        AudioPlayer::setDevice(std::move(device));
        writeFile("mainmusic_1.wav", wavBytes());
        writeFile("buttondown.wav", wavBytes());
    }

    // A handle is the SDL_mixer channel plus one, which leaves 0 free for "not played": handle 1
    // is channel 0. A failed play gives -1, which SDL_mixer takes to mean all channels, so tests
    // check for it before using the result.
    static int channelOf(unsigned handle) { return int(handle) - 1; }

    MixerSoundDevice* mixer = nullptr;
};

struct PausedByTheGame {
    bool music;
    bool effects;
};

TEST_F(MixerDeviceTest, TheBackgroundPausesEverythingAndTheReturnRestoresWhatTheGameHadPaused) {
    // All four combinations, because music and effects are paused separately and neither may leak
    // into the other.
    const PausedByTheGame cases[] = {{false, false}, {true, false}, {false, true}, {true, true}};
    for (const PausedByTheGame& c : cases) {
        SCOPED_TRACE(testing::Message() << "music paused " << c.music << ", effects paused " << c.effects);
        player().playBackgroundMusic("mainmusic_1.wav", true);
        const int channel = channelOf(player().playEffect("buttondown.wav", true));
        ASSERT_GE(channel, 0);
        if (c.music) player().pauseBackgroundMusic();
        if (c.effects) player().pauseAllEffects();

        mixer->pauseDevice(true);
        EXPECT_TRUE(Mix_PausedMusic());
        EXPECT_TRUE(Mix_Paused(channel));
        mixer->pauseDevice(false);
        // The return must undo only the pause of the device: what the game paused before stays
        // paused.
        EXPECT_EQ(bool(Mix_PausedMusic()), c.music);
        EXPECT_EQ(bool(Mix_Paused(channel)), c.effects);
        // SDL_mixer counts paused music as playing, so this holds in every case and shows that the
        // music was not stopped.
        EXPECT_TRUE(Mix_PlayingMusic());

        // Ends both sounds, so the next case starts its own on a clean device state.
        player().stopAllEffects();
        player().stopBackgroundMusic();
    }
}

TEST_F(MixerDeviceTest, MusicStartedInTheBackgroundWaitsForTheReturn) {
    // The pause comes before any sound exists, so the device has to remember it and apply it to
    // sounds started later.
    mixer->pauseDevice(true);
    player().playBackgroundMusic("mainmusic_1.wav", true);
    const int channel = channelOf(player().playEffect("buttondown.wav", true));
    ASSERT_GE(channel, 0);
    EXPECT_TRUE(Mix_PausedMusic());
    EXPECT_TRUE(Mix_Paused(channel));
    mixer->pauseDevice(false);
    EXPECT_FALSE(Mix_PausedMusic());
    EXPECT_FALSE(Mix_Paused(channel));
}

TEST_F(MixerDeviceTest, PlayingMusicAgainUnpausesIt) {
    player().playBackgroundMusic("mainmusic_1.wav", true);
    player().pauseBackgroundMusic();
    ASSERT_TRUE(Mix_PausedMusic());
    // The same file again, without a resume: starting music must clear the game's own pause.
    player().playBackgroundMusic("mainmusic_1.wav", true);
    EXPECT_FALSE(Mix_PausedMusic());
    EXPECT_TRUE(Mix_PlayingMusic());
}

TEST_F(MixerDeviceTest, EachEffectPlaysAtTheEffectsVolumeTimesItsGain) {
    // Started before the volume changes, so it shows that a new effects volume also reaches
    // effects already playing.
    const int half = channelOf(player().playEffect("buttondown.wav", true, 1.0f, 0.0f, 0.5f));
    player().setEffectsVolume(0.5f);
    const int full = channelOf(player().playEffect("buttondown.wav", true, 1.0f, -1.0f, 1.0f));
    const int over = channelOf(player().playEffect("buttondown.wav", true, 1.0f, 1.0f, 4.0f));
    // The smallest of the three is enough to show that none is -1.
    ASSERT_GE(std::min({half, full, over}), 0);
    // A volume of -1 only asks for the current one. Of 128 at most, gain 0.5 at volume 0.5 gives
    // 32, and gain 1 gives 64. The gain of 4 is held to 1, so it gives 64 as well.
    EXPECT_EQ(Mix_Volume(half, -1), MIX_MAX_VOLUME / 4);
    EXPECT_EQ(Mix_Volume(full, -1), MIX_MAX_VOLUME / 2);
    EXPECT_EQ(Mix_Volume(over, -1), MIX_MAX_VOLUME / 2);  // gain is at most 1
    player().setEffectsVolume(1.0f);
    // The gain is kept apart from the volume: back at full volume the first effect returns to 64,
    // not to 128.
    EXPECT_EQ(Mix_Volume(half, -1), MIX_MAX_VOLUME / 2);
    EXPECT_EQ(Mix_Volume(full, -1), MIX_MAX_VOLUME);
}

TEST_F(MixerDeviceTest, MoreEffectsThanChannelsGetChannelsOfTheirOwn) {
    std::set<unsigned> handles;
    // Four more than the device starts with. They loop, so no channel becomes free and the device
    // has to add some.
    for (int i = 0; i < MixerSoundDevice::kFirstChannels + 4; ++i)
        handles.insert(player().playEffect("buttondown.wav", true));
    // Handle 0 means an effect did not play. Without it, the set has the full size only if every
    // play succeeded and no two share a channel.
    handles.erase(0);
    EXPECT_EQ(handles.size(), size_t(MixerSoundDevice::kFirstChannels + 4));
}

// A kept file plays again after it has gone from the disk; a released one
// has to be read again, and is found missing.
TEST_F(MixerDeviceTest, MusicStoppedWithoutReleaseStaysLoadedAndReleasedMusicIsFreed) {
    player().playBackgroundMusic("mainmusic_1.wav", true);
    player().stopBackgroundMusic(false);
    // With the file gone, the next play can only come from what the device kept.
    std::filesystem::remove(assets / "mainmusic_1.wav");
    player().playBackgroundMusic("mainmusic_1.wav", true);
    EXPECT_TRUE(Mix_PlayingMusic());
    EXPECT_TRUE(reportsAbout("mainmusic_1.wav").empty());

    // `true` asks for the music to be freed, so the play after it must go to the disk and fail.
    player().stopBackgroundMusic(true);
    player().playBackgroundMusic("mainmusic_1.wav", true);
    EXPECT_FALSE(Mix_PlayingMusic());
    const std::vector<std::string> reports = reportsAbout("mainmusic_1.wav");
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_NE(reports[0].find("missing"), std::string::npos) << reports[0];
}

TEST_F(MixerDeviceTest, AnEffectIsDecodedOnceAndKept) {
    EXPECT_NE(player().playEffect("buttondown.wav"), 0u);
    // Removing the file proves that the second play does not read it again.
    std::filesystem::remove(assets / "buttondown.wav");
    EXPECT_NE(player().playEffect("buttondown.wav"), 0u);
    EXPECT_TRUE(engineLines().empty());
}

TEST_F(MixerDeviceTest, AnEffectDecodedAheadPlaysFromWhatWasDecoded) {
    player().prepareEffect("buttondown.wav");
    // One call is enough here because no maker for decoding in pieces has been set.
    ASSERT_TRUE(player().prepareNextEffect());
    std::filesystem::remove(assets / "buttondown.wav");
    EXPECT_NE(player().playEffect("buttondown.wav"), 0u);
    EXPECT_TRUE(engineLines().empty());
}

// A stand-in for the browser's decoder in pieces: done at its third piece,
// with what Mix_LoadWAV gives; counts what it is asked.
struct Pieces {
    // The counters are static because the device creates and destroys the CountedPieces itself, so
    // a test has no object to ask. They outlive a test, and each one that uses them calls reset()
    // first.
    static inline int made = 0, steps = 0, gone = 0;
    static void reset() { made = steps = gone = 0; }
};
class CountedPieces : public EffectInPieces {
public:
    explicit CountedPieces(std::string path) : path_(std::move(path)) { ++Pieces::made; }
    ~CountedPieces() override { ++Pieces::gone; }
    bool step(double seconds) override {
        // The device must pass its own time limit on every step.
        EXPECT_EQ(seconds, MixerSoundDevice::kPieceSeconds);
        ++Pieces::steps;
        // False means more work is left, so a decode takes exactly three calls.
        return ++steps_ == 3;
    }
    // Reads the file at this moment, so it must still be on disk when the last piece is done. The
    // chunk is newly allocated and passes to the caller.
    Mix_Chunk* take() override { return Mix_LoadWAV(path_.c_str()); }

private:
    std::string path_;
    int steps_ = 0;
};
std::unique_ptr<EffectInPieces> countedPieces(const std::string& path) {
    return std::make_unique<CountedPieces>(path);
}
// WAV files are decoded whole, as the browser's maker leaves them.
std::unique_ptr<EffectInPieces> piecesButNotForWav(const std::string& path) {
    // A null result tells the device to decode this file whole.
    if (path.ends_with(".wav")) return nullptr;
    return countedPieces(path);
}

TEST_F(MixerDeviceTest, EffectsNamedAheadAreDecodedAPieceACallOneAfterTheOther) {
    Pieces::reset();
    mixer->setEffectInPieces(piecesButNotForWav);
    writeFile("click.mp3", mp3Bytes());
    writeFile("lips.mp3", mp3Bytes());
    for (const char* file : {"click.mp3", "buttondown.wav", "lips.mp3"}) player().prepareEffect(file);

    // A call checks the file, the next makes its decoder, three more decode it.
    for (int call = 0; call < 5; ++call) ASSERT_TRUE(player().prepareNextEffect()) << call;
    // Five calls are one check, one decoder made and three steps, and the decoder is destroyed as
    // soon as its effect is finished.
    EXPECT_EQ(Pieces::made, 1);
    EXPECT_EQ(Pieces::steps, 3);
    EXPECT_EQ(Pieces::gone, 1) << "done with";
    // The WAV: checked, then decoded whole.
    ASSERT_TRUE(player().prepareNextEffect());
    // Still one decoder made: the maker declined the WAV, which took two calls in all.
    ASSERT_TRUE(player().prepareNextEffect());
    EXPECT_EQ(Pieces::made, 1);
    for (int call = 0; call < 5; ++call) ASSERT_TRUE(player().prepareNextEffect()) << call;
    // 5 + 2 + 5 calls had work to do, and this thirteenth finds none.
    EXPECT_FALSE(player().prepareNextEffect());
    EXPECT_EQ(Pieces::made, 2);
    EXPECT_EQ(Pieces::steps, 6);

    for (const char* file : {"click.mp3", "buttondown.wav", "lips.mp3"}) {
        SCOPED_TRACE(file);
        // Each file is removed before its play, so only the chunk decoded ahead can be heard.
        std::filesystem::remove(assets / file);
        EXPECT_NE(player().playEffect(file), 0u) << "plays from what was decoded ahead";
    }
    EXPECT_TRUE(engineLines().empty());
}

TEST_F(MixerDeviceTest, AnEffectPlayedBeforeItsPiecesAreDoneIsDecodedWholeThen) {
    Pieces::reset();
    mixer->setEffectInPieces(countedPieces);
    writeFile("click.mp3", mp3Bytes());
    player().prepareEffect("click.mp3");
    ASSERT_TRUE(player().prepareNextEffect());
    ASSERT_TRUE(player().prepareNextEffect());
    ASSERT_TRUE(player().prepareNextEffect());
    // The three calls were the check, the making of the decoder and its first step, so two steps
    // are still to come.
    EXPECT_EQ(Pieces::steps, 1);

    // The play cannot wait for the remaining pieces. It decodes the whole file itself and drops
    // the unfinished decoder.
    EXPECT_NE(player().playEffect("click.mp3"), 0u);
    EXPECT_EQ(Pieces::gone, 1) << "the pieces are given up";
    // The abandoned effect also leaves the queue; otherwise it would be decoded a second time.
    EXPECT_FALSE(player().prepareNextEffect());
    EXPECT_EQ(Pieces::steps, 1);
    std::filesystem::remove(assets / "click.mp3");
    EXPECT_NE(player().playEffect("click.mp3"), 0u) << "kept from its whole decode";
    EXPECT_TRUE(engineLines().empty());
}

// Decoding ahead says nothing; the first play reports what it always did,
// once, and plays what decodes.
TEST_F(MixerDeviceTest, ABadEffectDecodedAheadIsReportedOnlyWhenPlayed) {
    struct Case {
        const char* file;
        std::string bytes;
        const char* problem;
        // Whether a play gives a handle: the shortened MP3 is reported and still heard, the other
        // two are only reported.
        bool plays;
    };
    const std::string mp3 = mp3Bytes();
    const Case cases[] = {
        {"notasound.mp3", "not a sound at all", "not a WAV or MP3", false},
        {"halfframe.mp3", mp3.substr(0, 10 * kMp3Frame + 200), "cut short: its last MP3 frame lacks 217", true},
        {"empty.mp3", "", "empty", false},
    };
    // Decoded whole ahead, and in pieces.
    for (EffectInPiecesMaker maker : {EffectInPiecesMaker(nullptr), EffectInPiecesMaker(countedPieces)}) {
        mixer->setEffectInPieces(maker);
        Pieces::reset();
        for (const Case& c : cases) {
            // The second round needs names of its own, since files already reported or decoded
            // under the first names would not be checked afresh.
            const std::string file = std::string(maker ? "pieces-" : "") + c.file;
            SCOPED_TRACE(file);
            writeFile(file, c.bytes);
            player().prepareEffect(file.c_str());
            // Runs until nothing is left to prepare. It ends only if files with a problem leave
            // the queue too.
            while (player().prepareNextEffect()) {
            }
            EXPECT_TRUE(reportsAbout(file).empty());
            // Played twice, to show that the result is the same each time while the report stays
            // single.
            EXPECT_EQ(player().playEffect(file.c_str()) != 0, c.plays);
            EXPECT_EQ(player().playEffect(file.c_str()) != 0, c.plays);
            const std::vector<std::string> reports = reportsAbout(file);
            ASSERT_EQ(reports.size(), 1u);
            EXPECT_NE(reports[0].find(c.problem), std::string::npos) << reports[0];
        }
        EXPECT_EQ(Pieces::made, 0) << "a file with a problem is not decoded ahead";
    }
}

// The window's start: the mixer opens on the starting device's thread, the
// title's music asked for before then plays once it has, and an effect then
// plays at once with the mixer's handle.
TEST_F(AudioPlayerTest, TheWindowsSoundOpensOnItsThreadAndPlaysWhatTheTitleAskedForMeanwhile) {
    // Lives for the whole test, because the mixer opens on another thread some time after begin()
    // and the variable must still be set then.
    AudioDriver dummy("dummy", false);
    auto made = StartingSoundDevice::forMixer();
    // Taken before the move; the player owns the starting device afterwards.
    StartingSoundDevice* starting = made.get();
    AudioPlayer::setDevice(std::move(made));
    writeFile("mainmusic_1.wav", wavBytes());
    writeFile("buttondown.wav", wavBytes());
    // Both calls come before begin(), so no mixer exists yet and the starting device has to keep
    // them for later.
    player().playBackgroundMusic("mainmusic_1.wav", true);
    player().setBackgroundMusicVolume(0.5f);
    EXPECT_EQ(starting->device(), nullptr);
    starting->begin();
    // A limit on the wait, so a device that never opens fails the test instead of hanging it.
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    // poll() is called until it says the device is there; device() is read only after that.
    while (!starting->poll() && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    // Null both when the wait ran out with no device and when the device is of another type.
    auto* mixer = dynamic_cast<MixerSoundDevice*>(starting->device());
    ASSERT_NE(mixer, nullptr) << "the device was not made within ten seconds";
    if (!mixer->isOpen()) GTEST_SKIP() << "no audio device, not even SDL's dummy one";
    EXPECT_TRUE(Mix_PlayingMusic());
    // Half of 128, set before the mixer existed, so the stored volume was applied as well as the
    // stored music.
    EXPECT_EQ(Mix_VolumeMusic(-1), MIX_MAX_VOLUME / 2);
    const unsigned handle = player().playEffect("buttondown.wav", true);
    ASSERT_NE(handle, 0u);
    // The handle is the mixer's own, channel plus one, and not one made up by the starting device.
    EXPECT_TRUE(Mix_Playing(int(handle) - 1));
    EXPECT_TRUE(engineLines().empty());
}

}  // namespace
