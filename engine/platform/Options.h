// The executable's options, shared by every platform: one parser, one usage
// text. The parser only reads the arguments; checking that files and folders
// exist is left to the platform that opens them.
#pragma once

#include <string>

#include "core/Geometry.h"

namespace eng {

struct PlatformOptions {
    Size size{768, 1024};     // --size WxH: the visible size
    Vec2 origin;              // --origin X,Y: the visible origin
    std::string assets;       // --assets DIR: "" (the option not given) for the folder beside the executable
    int pack = 0;             // --pack 1|2: the pictures' resolution; 0 picks by the visible size
    bool stats = false;       // --stats: the statistics display on, and the frame-time profile at the end
    bool profile = false;     // --profile: headless, draws every frame and prints the frame-time profile
    bool headless = false;    // --headless
    std::string script;       // --script FILE
    std::string trace;        // --trace FILE
};

// The largest visible size, on each axis, that the options accept.
constexpr float kMaxVisibleSide = 8192;
// The visible origin's bound on each axis, either way: every view pixel's
// scene point stays well inside what floats and ints hold exactly.
constexpr float kMaxVisibleOrigin = 8192;

struct OptionsResult {
    enum class Outcome { Run, Exit };
    Outcome outcome = Outcome::Run;
    int exitStatus = 0;    // for Exit: 0 after --help, 2 for a bad option
    std::string output;    // for Exit: what to print (stdout for status 0, stderr otherwise)
};

// Parses argv[1..argc-1] into *options.
OptionsResult parseOptions(int argc, const char* const* argv, PlatformOptions* options);

// The usage lines.
const char* optionsUsage();

// The double-resolution pack beside a pack folder (DIR-2x), and whether a
// visible size calls for it: pictures would be drawn more than 1.25 times
// their design size on either axis.
std::string doublePackFolder(const std::string& packFolder);
bool wantsDoublePack(Size visibleSize);

// The folder of the running executable ("." when it cannot be told).
std::string executableFolder();

}  // namespace eng
