/*
 * Takes the program from its arguments to its exit status, stopping early when the options end the
 * run or the asset folder fails its check. Otherwise one of the two platform functions runs the
 * game, and its status is returned.
 */
#include "PlatformMain.h"

#include <cstdio>
#include <string>

#include "core/FrameProfile.h"
#include "platform/PlatformSetup.h"

namespace eng {

int runPlatformMain(int argc, char** argv, NativeEntryPoint entry, const PlatformRuns& runs) {
    PlatformOptions o;
    const OptionsResult parsed = parseOptions(argc, argv, &o);
    if (parsed.outcome == OptionsResult::Outcome::Exit) {
        std::fputs(parsed.output.c_str(), parsed.exitStatus == 0 ? stdout : stderr);
        return parsed.exitStatus;
    }
    std::string error;
    if (const int status = checkAssetFolder(o, &error); status != 0) {
        std::fprintf(stderr, "dressup: %s\n", error.c_str());
        return status;
    }
    // Every frame's time, printed at the end: headless with --profile (drawing
    // every frame), in the window with --stats.
    FrameProfile profile;
    // Headless with --stats alone is not profiled.
    const bool profiled = o.headless ? o.profile : o.stats;
    // The profile lives on this stack frame, so a run must not keep the pointer after returning.
    const RunOutcome run = (o.headless ? runs.headless : runs.window)(o, entry, profiled ? &profile : nullptr);
    if (profiled && run.launched) {
        std::printf("frame-time profile at %gx%g: %s", o.size.width, o.size.height, profile.report().c_str());
        std::fflush(stdout);
    }
    return run.status;
}

}  // namespace eng
