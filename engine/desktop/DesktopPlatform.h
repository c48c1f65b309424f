// The desktop platform: an SDL2 window with the view's title, frames at the
// scene manager's interval, the left mouse button as the one finger, every
// key release as a key release, minimise and restore as background and
// foreground, closing the window as the end of the app, and real sound.
//
// The window's size is the visible size, scaled down to fit the display;
// resizing scales the drawing to fit, letterboxed, with touches mapped back;
// the visible size stays what it was at start. The frame's events and step
// are the shared real-time driver's; this file adds the window, its banner
// strip and the timed loop. The first frame is drawn once the title's
// pictures are in, and sound opens after it (StartingSoundDevice.h).
#pragma once

#include <memory>
#include <string>

#include "core/Application.h"
#include "sdl/FrameDriver.h"
#include "platform/Options.h"
#include "platform/PlatformMain.h"

namespace eng {

class SdlView;
class StartingSoundDevice;

class DesktopPlatform {
public:
    explicit DesktopPlatform(const PlatformOptions& options);
    ~DesktopPlatform();

    // Sets up what the game needs before it launches (no SDL yet).
    bool start(std::string* error);
    // Launches the game, then starts SDL video and opens the window (while
    // the title's pictures decode); false, with the reason, when either fails.
    bool launch(NativeEntryPoint entry, std::string* error);
    // One pass of the loop; false once the app has ended.
    bool runOneFrame();
    // The loop: the first frame once the pictures in view are in, sound
    // started after it, then frames at the scene manager's interval.
    int run();

private:
    bool openWindow();
    // The first step, undrawn: the title becomes the running scene.
    bool runFirstStepUndrawn();
    // Uploads the pictures in view as they decode, until a frame drawn now
    // would show them all or `until` (seconds) has come.
    void waitForPicturesInView(double until);
    void reportFirstCompleteFrame();  // --stats: when, on the monotonic clock
    void startSound();
    // Waits for the frame after the one due at `next`; returns when that is.
    double waitForNextFrame(double next);

    PlatformOptions options_;
    SdlView* view_ = nullptr;                      // the scene manager's view, once open
    StartingSoundDevice* startingSound_ = nullptr;  // until it has opened (owned by the audio player)
    std::unique_ptr<SdlFrameDriver> driver_;
};

// The window's run of the executable's main (PlatformMain.h).
RunOutcome runDesktop(const PlatformOptions& options, NativeEntryPoint entry, FrameProfile* profile);

}  // namespace eng
