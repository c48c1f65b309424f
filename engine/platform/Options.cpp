/*
 * Turns the command line into PlatformOptions and works out the folders that go with them.
 * parseOptions makes one pass over the arguments, writing into the caller's struct as it goes, and
 * stops at the first bad one with an Exit result. Rules that join two options are checked after
 * the pass, so options may come in any order. The struct is therefore partly filled on failure and
 * should be used only when the outcome is Run.
 */
#include "Options.h"

#include <unistd.h>

#include <climits>
#include <cmath>
#include <cstdlib>

#include "core/Log.h"

namespace eng {

namespace {

const char* kUsage =
    "usage: dressup [--size WxH] [--origin X,Y] [--assets DIR] [--pack 1|2] [--stats]\n"
    "       dressup --headless --script FILE [--size WxH] [--origin X,Y] [--trace FILE] [--assets DIR] [--pack 1|2]\n"
    "               [--profile]\n";

// For "768x1024" the first strtof stops at the x, and the second must end at the terminator.
// "768x" fails for want of a second number, "768x1024px" for its tail, and infinities and NaN for
// not being finite. Both outputs may be written even when the result is false.
bool parsePair(const char* text, char separator, float& a, float& b) {
    char* end = nullptr;
    a = std::strtof(text, &end);
    if (!end || end == text || *end != separator) return false;
    const char* second = end + 1;
    b = std::strtof(second, &end);
    return end && end != second && *end == '\0' && std::isfinite(a) && std::isfinite(b);
}

OptionsResult exitWith(int status, std::string output) {
    OptionsResult r;
    r.outcome = OptionsResult::Outcome::Exit;
    r.exitStatus = status;
    r.output = std::move(output);
    return r;
}

}  // namespace

const char* optionsUsage() { return kUsage; }

OptionsResult parseOptions(int argc, const char* const* argv, PlatformOptions* options) {
    PlatformOptions& o = *options;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // Takes the next argument and moves i past it, so the loop does not read it as an option.
        // At the end of argv it returns null, which fails the && in each branch and lets the
        // option fall through to the "unknown or incomplete" message.
        auto value = [&]() -> const char* { return i + 1 < argc ? argv[++i] : nullptr; };
        const char* v = nullptr;
        if (arg == "--headless") o.headless = true;
        else if (arg == "--stats") o.stats = true;
        else if (arg == "--profile") o.profile = true;
        else if (arg == "--size" && (v = value())) {
            if (!parsePair(v, 'x', o.size.width, o.size.height) || o.size.width < 1 || o.size.height < 1 ||
                o.size.width > kMaxVisibleSide || o.size.height > kMaxVisibleSide)
                return exitWith(2, "dressup: --size takes WxH, such as 768x1024\n");
            // Rounded down only after the range check, so each side stays at least 1: 768.9x1024.5
            // becomes 768x1024.
            o.size = {std::floor(o.size.width), std::floor(o.size.height)};
        } else if (arg == "--origin" && (v = value())) {
            if (!parsePair(v, ',', o.origin.x, o.origin.y) || std::fabs(o.origin.x) > kMaxVisibleOrigin ||
                std::fabs(o.origin.y) > kMaxVisibleOrigin)
                return exitWith(2, "dressup: --origin takes X,Y, each from -" + std::to_string(int(kMaxVisibleOrigin)) +
                                       " to " + std::to_string(int(kMaxVisibleOrigin)) + ", such as 0,40\n");
        } else if ((arg == "--script" || arg == "--trace" || arg == "--assets") && (v = value())) {
            // An empty name would quietly mean no trace, or the default pack.
            if (*v == '\0') return exitWith(2, "dressup: " + arg + " takes a name, and this one is empty\n");
            (arg == "--script" ? o.script : arg == "--trace" ? o.trace : o.assets) = v;
        } else if (arg == "--pack" && (v = value())) {
            const std::string pack = v;
            if (pack != "1" && pack != "2") return exitWith(2, "dressup: --pack takes 1 or 2\n");
            o.pack = pack == "1" ? 1 : 2;
        }
        else if (arg == "--help" || arg == "-h") return exitWith(0, kUsage);
        else return exitWith(2, "dressup: unknown or incomplete option " + quoteInput(arg) + "\n" + kUsage);
    }
    // True when exactly one of the two was given: --headless without a script, or a script without
    // --headless.
    if (o.headless != !o.script.empty())
        return exitWith(2, std::string("dressup: --headless and --script go together\n") + kUsage);
    if (o.profile && !o.headless)
        return exitWith(2, std::string("dressup: --profile goes with --headless (the window's --stats shows it)\n") + kUsage);
    // A default result means Run.
    return {};
}

// Trailing slashes go first, so "assets/" gives "assets-2x" and not "assets/-2x"; a lone "/" is
// kept.
std::string doublePackFolder(const std::string& packFolder) {
    std::string folder = packFolder;
    while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
    return folder + "-2x";
}

// Exactly 1.25 times does not count: 960x1280 stays with the single pack, while 961x1280 asks for
// the double one.
bool wantsDoublePack(Size visibleSize) {
    return visibleSize.width / 768 > 1.25f || visibleSize.height / 1024 > 1.25f;
}

std::string executableFolder() {
    char buf[PATH_MAX];
    const ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
    if (n <= 0) return ".";
    // readlink writes no terminator, so the string is built from the returned length.
    std::string path(buf, size_t(n));
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? "." : path.substr(0, slash);
}

}  // namespace eng
