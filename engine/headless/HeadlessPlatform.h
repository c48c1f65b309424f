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

#include <memory>
#include <string>

#include "core/Application.h"
#include "core/Geometry.h"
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

    // False, with why, when --trace names a file that cannot be written.
    bool traceOpened(std::string* why) const;
    // Writes out and closes the trace file; false, with why, when writing
    // it failed (a full disk). Done on destruction otherwise.
    bool closeTrace(std::string* why);

    void press(float vx, float vy);
    void move(float vx, float vy);
    void release(float vx, float vy);
    // A press, one frame, and a release (delivered by the next frame).
    void tap(float vx, float vy);
    // Releases a key; the back key unless named.
    void key(const std::string& name = "AC Back");
    void step(int frames = 1);
    long frame() const;
    bool hasEnded() const;

    // Waits for every named picture, draws the running scene and writes it.
    bool shot(const std::string& path);
    // The running scene graph as JSON, once every named picture is decoded.
    std::string dump();
    bool dumpTo(const std::string& path);

    // Draws on every step (for measuring the frame's full cost).
    void setDrawEveryFrame(bool on);
    SdlRenderer* renderer() const { return renderer_.get(); }

private:
    PlatformOptions options_;
    std::unique_ptr<SdlRenderer> renderer_;
    std::FILE* traceFile_ = nullptr;
    std::string traceError_;  // why the trace file could not be opened
    bool launched_ = false;
};

// Runs a script of the headless language. Returns the exit status: 0 when
// the script ran out or the app ended, 2 on a script error (the message
// names the line), 1 on any other failure.
int runHeadlessScript(HeadlessPlatform& platform, const std::string& path, std::string* message);

}  // namespace eng
