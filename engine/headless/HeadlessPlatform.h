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
#include "headless/Script.h"
#include "platform/Options.h"
#include "platform/PlatformMain.h"

namespace eng {

class SdlRenderer;

class HeadlessPlatform final : public ScriptTarget {
public:
    // `keepTrace`: every trace record is also kept in memory (for tests);
    // a script run keeps none, streaming them to --trace only.
    explicit HeadlessPlatform(const PlatformOptions& options, bool keepTrace = true);
    ~HeadlessPlatform() override;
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

    // What a script drives (Script.h), and tests too.
    Size frameSize() const override;  // the visible size
    bool knowsKey(const std::string& name) const override;  // SDL's key names
    void press(float vx, float vy) override;
    void move(float vx, float vy) override;
    void release(float vx, float vy) override;
    // A press, one frame, and a release (delivered by the next frame).
    void tap(float vx, float vy) override;
    // Releases a key; the back key unless named.
    void key(const std::string& name = kBackKey) override;
    void step(int frames = 1) override;
    long frame() const;
    bool hasEnded() const override;

    // Waits for every named picture, draws the running scene and writes it;
    // false, with why, when the file cannot be written.
    bool shot(const std::string& path, std::string* why = nullptr) override;
    // The running scene graph as JSON, once every named picture is decoded.
    std::string dump();
    bool dumpTo(const std::string& path, std::string* why = nullptr) override;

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

// The headless run of the executable's main (PlatformMain.h): reads the
// script, opens the trace, launches and runs the script.
RunOutcome runHeadless(const PlatformOptions& options, NativeEntryPoint entry, FrameProfile* profile);

}  // namespace eng
