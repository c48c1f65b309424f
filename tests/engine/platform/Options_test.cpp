// The options every platform parses.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/Options.h"

using namespace eng;

namespace {

// Checks parseOptions, and the two functions that decide on a double-size pack and name its
// folder, by running tables and single command lines through them. An OptionsCase pairs arguments
// with the expected exit status and a part of the output; parse() adds the program name and calls
// the parser, which reports through its result and fills the PlatformOptions it is given. Nothing
// is shared between the tests, and a fresh PlatformOptions keeps one command line's values out of
// the next.
struct OptionsCase {
    std::vector<const char*> args;
    int status;          // -1: the program runs
    const char* output;  // a part of what is printed, or of nothing
};

OptionsResult parse(const std::vector<const char*>& args, PlatformOptions* o) {
    // The parser gets a program name as its first argument, as from main, so rows list options
    // alone. The vector ends with this call, but the strings it points to are literals and live
    // on.
    std::vector<const char*> argv{"dressup"};
    argv.insert(argv.end(), args.begin(), args.end());
    return parseOptions(int(argv.size()), argv.data(), o);
}

}  // namespace

TEST(PlatformOptions, EachOptionIsReadOrRefusedWithItsStatus) {
    const OptionsCase cases[] = {
        {{}, -1, ""},
        {{"--size", "1080x1920", "--origin", "40,60", "--stats"}, -1, ""},
        {{"--headless", "--script", "s.txt", "--trace", "t.json", "--assets", "pack"}, -1, ""},
        {{"--help"}, 0, "usage: dressup"},
        {{"--size", "0x100"}, 2, "--size takes WxH"},
        {{"--size", "768x"}, 2, "--size takes WxH"},
        {{"--size", "9000x100"}, 2, "--size takes WxH"},
        {{"--size", "nanx100"}, 2, "--size takes WxH"},
        {{"--origin", "5,"}, 2, "--origin takes X,Y"},
        {{"--origin", "inf,0"}, 2, "--origin takes X,Y"},
        // Bounded, so every view pixel's scene point stays exact as a float and an int.
        {{"--origin", "8192,-8192"}, -1, ""},
        {{"--origin", "8192.5,0"}, 2, "each from -8192 to 8192"},
        {{"--origin", "2.2e9,0"}, 2, "each from -8192 to 8192"},
        {{"--origin", "0,-3e9"}, 2, "each from -8192 to 8192"},
        {{"--size", "8192x8192"}, -1, ""},
        {{"--size", "768x3e9"}, 2, "--size takes WxH"},
        // An empty name is refused, never read as "not given".
        {{"--assets", ""}, 2, "--assets takes a name, and this one is empty"},
        {{"--headless", "--script", ""}, 2, "--script takes a name, and this one is empty"},
        {{"--headless", "--script", "s.txt", "--trace", ""}, 2, "--trace takes a name, and this one is empty"},
        {{"--size"}, 2, "unknown or incomplete option '--size'"},
        {{"--jump"}, 2, "unknown or incomplete option '--jump'"},
        {{"--pack", "2"}, -1, ""},
        {{"--pack", "3"}, 2, "--pack takes 1 or 2"},
        {{"--headless"}, 2, "--headless and --script go together"},
        {{"--script", "s.txt"}, 2, "--headless and --script go together"},
    };
    for (const OptionsCase& c : cases) {
        PlatformOptions o;
        const OptionsResult r = parse(c.args, &o);
        // The failure text names just the row's first argument, so rows that start with the same
        // option are told apart by the printed output.
        const std::string args = c.args.empty() ? "(none)" : std::string(c.args[0]);
        // For a command line that should run, the outcome alone is checked; the row's empty output
        // text is not compared.
        if (c.status < 0) {
            EXPECT_EQ(r.outcome, OptionsResult::Outcome::Run) << args << ": " << r.output;
        } else {
            EXPECT_EQ(r.outcome, OptionsResult::Outcome::Exit) << args;
            EXPECT_EQ(r.exitStatus, c.status) << args;
            EXPECT_NE(r.output.find(c.output), std::string::npos) << args << ": " << r.output;
        }
    }
}

TEST(PlatformOptions, TheFrameTimeProfileGoesWithAHeadlessRunOnly) {
    PlatformOptions o;
    EXPECT_EQ(parse({"--headless", "--script", "s.txt", "--profile"}, &o).outcome, OptionsResult::Outcome::Run);
    EXPECT_TRUE(o.profile);
    // A second object, since o already has profile set from the line before.
    PlatformOptions window;
    const OptionsResult r = parse({"--profile"}, &window);
    EXPECT_EQ(r.exitStatus, 2);
    EXPECT_NE(r.output.find("--profile goes with --headless"), std::string::npos) << r.output;
}

TEST(PlatformOptions, ValuesLandInTheirFieldsAndSizesAreWholePixels) {
    PlatformOptions o;
    parse({"--size", "1080.7x1920", "--origin", "40,-6.5", "--headless", "--script", "a b.txt", "--trace", "t"}, &o);
    // The fraction is cut off, not rounded: 1080.7 gives 1080 and not 1081. The origin keeps its
    // fraction, and -6.5 is exact in a float, so plain equality holds.
    EXPECT_EQ(o.size.width, 1080);
    EXPECT_EQ(o.size.height, 1920);
    EXPECT_EQ(o.origin.x, 40);
    EXPECT_EQ(o.origin.y, -6.5f);
    EXPECT_TRUE(o.headless);
    EXPECT_EQ(o.script, "a b.txt");
    EXPECT_EQ(o.trace, "t");
}

TEST(PlatformOptions, LargeScreensCallForTheDoublePackBesideTheirPack) {
    EXPECT_FALSE(wantsDoublePack({768, 1024}));
    EXPECT_FALSE(wantsDoublePack({600, 1024}));
    // 768 x 1.25 is 960 and 1024 x 1.25 is 1280, so reaching the limit is not enough. The 1200 x
    // 1024 row shows that width alone can pass it.
    EXPECT_FALSE(wantsDoublePack({960, 1280}));  // exactly 1.25 times
    EXPECT_TRUE(wantsDoublePack({1080, 1920}));
    EXPECT_TRUE(wantsDoublePack({1536, 2048}));
    EXPECT_TRUE(wantsDoublePack({1200, 1024}));
    // The slash at the end is dropped before the suffix goes on; otherwise the name would be a
    // folder "-2x" inside build/assets.
    EXPECT_EQ(doublePackFolder("build/assets/"), "build/assets-2x");
    EXPECT_EQ(doublePackFolder("pack"), "pack-2x");
}
