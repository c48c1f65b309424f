// The executable's main, shared by the platforms it can run: the options
// read, the asset pack checked, the frame-time profile printed at the end,
// and in between the run of the platform the options ask for (the window,
// or a headless script). The platforms are handed in by the executable, so
// this knows none of them.
#pragma once

#include "core/Application.h"
#include "platform/Options.h"

namespace eng {

class FrameProfile;

// What a platform's run comes to: the process's exit status, and whether
// the game was launched (only then is a frame-time profile printed).
struct RunOutcome {
    int status = 0;
    bool launched = false;
};

// Runs the game on one platform, printing any failure as one line on
// standard error. `profile` is where every frame's time goes; null when no
// profile is asked for (the window without --stats, headless without
// --profile).
using PlatformRun = RunOutcome (*)(const PlatformOptions& options, NativeEntryPoint entry, FrameProfile* profile);

struct PlatformRuns {
    PlatformRun window;    // no --headless
    PlatformRun headless;  // --headless --script FILE
};

// Parses the executable's options and runs the platform they ask for.
// Returns the process's exit status.
int runPlatformMain(int argc, char** argv, NativeEntryPoint entry, const PlatformRuns& runs);

}  // namespace eng
