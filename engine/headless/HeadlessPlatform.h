// The headless platform: the same engine and drawing code without a window
// or a sound device, stepped frame by frame at exactly 1/60 s.
//
// Tests and `dressup --headless --script FILE` drive it: presses, moves,
// releases and keys are injected at view coordinates (pixels from the
// top-left corner); every audio-player call, activity call, scene change and
// log line is recorded in the trace; the running scene is drawn into a
// software surface only when a shot asks for it (or every frame, when
// drawing each frame is switched on for measuring).
#pragma once

#include <cstddef>
#include <cstdio>
#include <memory>
#include <string>

#include "core/Application.h"
#include "core/Geometry.h"
#include "core/SceneManager.h"
#include "platform/Options.h"

namespace eng {

class SdlRenderer;

class HeadlessPlatform {
public:
    // `keepTrace`: every trace record is also kept in memory (for tests);
    // a script run keeps none, streaming them to --trace only.
    explicit HeadlessPlatform(const PlatformOptions& options, bool keepTrace = true);
    ~HeadlessPlatform();
    HeadlessPlatform(const HeadlessPlatform&) = delete;
    HeadlessPlatform& operator=(const HeadlessPlatform&) = delete;

    // Runs the game's entry point and the launch callbacks; false (with the
    // reason) when launching failed.
    bool launch(NativeEntryPoint entry, std::string* error = nullptr);

    // 0 when the trace is open (or none was asked for); otherwise the exit
    // status, with why: 1 for a file that cannot be written, 2 for the
    // script itself, which is left untouched.
    int traceStatus(std::string* why) const;
    // Writes out and closes the trace file; false, with why, when writing
    // it failed (a full disk). Done on destruction otherwise.
    bool closeTrace(std::string* why);

    void press(float vx, float vy);
    void move(float vx, float vy);
    void release(float vx, float vy);
    // A press, one frame, and a release (delivered by the next frame).
    void tap(float vx, float vy);
    // Releases a key; the back key unless named.
    void key(const std::string& name = kBackKey);
    void step(int frames = 1);
    long frame() const;
    bool hasEnded() const;

    // Waits for every named picture, draws the running scene and writes it;
    // false, with why, when the file cannot be written.
    bool shot(const std::string& path, std::string* why = nullptr);
    // The running scene graph as JSON, once every named picture is decoded.
    std::string dump();
    bool dumpTo(const std::string& path, std::string* why = nullptr);

    // Draws on every step (for measuring the frame's full cost).
    void setDrawEveryFrame(bool on);
    SdlRenderer* renderer() const { return renderer_.get(); }

private:
    PlatformOptions options_;
    std::unique_ptr<SdlRenderer> renderer_;
    std::FILE* traceFile_ = nullptr;
    std::string traceError_;  // why the trace file could not be opened
    int traceStatus_ = 0;     // the exit status that goes with it
    bool launched_ = false;
};

// A script of the headless language, read whole before it runs, so that
// nothing the run writes (the trace, a shot) can cut it short.
struct HeadlessScript {
    std::string name;  // the path, escaped, as messages name it
    std::string text;
};

constexpr size_t kMaxScriptBytes = 4 << 20;       // far beyond any real script
constexpr size_t kMaxScriptLineBytes = 64 << 10;  // room for a file name of PATH_MAX

// Reads a script: 0, or the exit status with the message: 1 when it cannot
// be read (missing, a folder, a FIFO that nothing writes to), 2 when it is
// over a limit.
int readHeadlessScript(const std::string& path, HeadlessScript* script, std::string* message);

// Runs a script. Returns the exit status: 0 when the script ran out or the
// app ended, 2 on a script error (the message names the line), 1 on any
// other failure.
int runHeadlessScript(HeadlessPlatform& platform, const HeadlessScript& script, std::string* message);
// Reads the script, then runs it.
int runHeadlessScript(HeadlessPlatform& platform, const std::string& path, std::string* message);

}  // namespace eng
