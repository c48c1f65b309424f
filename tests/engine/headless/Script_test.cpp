// The headless script language on its own: lines parsed for a frame's size,
// and scripts run on a recording target instead of the game.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/SceneManager.h"
#include "headless/Script.h"

using namespace eng;
using namespace std::string_literals;

namespace {

// Coordinates may lie outside the frame by up to its own size. With 100 by 200, x may run from
// -100 to 200 and y from -200 to 400, and the parser cases below test both sides of those limits.
constexpr Size kFrame{100, 200};

// Records each call as a line; the app ends on the key "End"; a shot or
// dump of "full.png" cannot be written.
class RecordingTarget : public ScriptTarget {
public:
    Size frameSize() const override { return kFrame; }
    // Just two names are known, which lets a script naming "Hyper" fail on the target's answer and
    // not in the parser.
    bool knowsKey(const std::string& name) const override { return name == kBackKey || name == "End"; }
    void press(float x, float y) override { record("press", x, y); }
    void move(float x, float y) override { record("move", x, y); }
    void release(float x, float y) override { record("release", x, y); }
    void tap(float x, float y) override { record("tap", x, y); }
    void key(const std::string& name) override {
        calls.push_back("key " + name);
        // Once set, the flag stays set for the life of the target, whatever keys follow. The run
        // must then make no further calls, not even the closing one-frame step.
        ended = ended || name == "End";
    }
    void step(int frames) override { calls.push_back("step " + std::to_string(frames)); }
    bool shot(const std::string& path, std::string* why) override { return write("shot", path, why); }
    bool dumpTo(const std::string& path, std::string* why) override { return write("dump", path, why); }
    bool hasEnded() const override { return ended; }

    std::vector<std::string> calls;

private:
    void record(const char* what, float x, float y) {
        char text[64];
        // %g drops trailing zeros, so 10 is recorded as "10" and 11.5 as "11.5", the form the
        // expected calls are written in.
        std::snprintf(text, sizeof text, "%s %g %g", what, x, y);
        calls.emplace_back(text);
    }
    bool write(const char* what, const std::string& path, std::string* why) {
        // The attempt is recorded before the outcome is decided, so a failed "shot full.png" still
        // appears among the expected calls. The text put in *why comes back in parentheses at the
        // end of the run's message.
        calls.push_back(std::string(what) + " " + path);
        if (path != "full.png") return true;
        *why = "No space left on device";
        return false;
    }
    bool ended = false;
};

// One script with the calls it must make, in order, and how it must end. Status 0 means it ran out
// or the app ended, 2 means a line was wrong, and 1 means a shot or dump could not be written.
struct RunCase {
    const char* what;
    std::string text;
    std::vector<std::string> calls;
    int status;
    std::string message;  // the whole message; "" for none
};

TEST(HeadlessScript, ScriptsRunLineByLineOnTheirTarget) {
    // Pointer input queues up until a step delivers it. Three pointer lines with no wait end in an
    // added "step 1", while "tap 1 2" then "wait 3" gives just "step 3". Errors are found as lines
    // are reached, so calls made before a bad line stay in the list, and blank lines count: "jump"
    // after an empty line is reported as s.txt:3.
    const RunCase cases[] = {
        {"lines with no wait between them, then one frame for what they queued",
         "press 10 20\nmove 11.5 21\nrelease 12 22\n", {"press 10 20", "move 11.5 21", "release 12 22", "step 1"}, 0, ""},
        {"a wait delivers what was queued: no frame after it",
         "tap 1 2\nwait 3\n", {"tap 1 2", "step 3"}, 0, ""},
        {"a shot or dump queues nothing", "wait 1\nshot a.png\ndump a.json\n",
         {"step 1", "shot a.png", "dump a.json"}, 0, ""},
        {"the Back key unless named", "key\nkey End\n", {"key AC Back", "key End"}, 0, ""},
        {"comments, blank lines, tabs and CRLF line ends", "# a tour\n\n\ttap 1 2 # there\r\n  \r\nwait 0\r\n",
         {"tap 1 2", "step 0"}, 0, ""},
        {"a byte-order mark first is skipped", "\xEF\xBB\xBFwait 1", {"step 1"}, 0, ""},
        {"the app's end stops the run, later errors unread", "key End\ntap 1 2\njump\n", {"key End"}, 0, ""},
        {"an error stops the run with the file and line", "wait 1\n\njump 3\nwait 2\n", {"step 1"}, 2,
         "s.txt:3: unknown command 'jump'"},
        {"a key the target does not know", "key Hyper\n", {}, 2, "s.txt:1: unknown key name 'Hyper'"},
        {"a shot that cannot be written", "tap 1 2\nshot full.png\nwait 1\n", {"tap 1 2", "shot full.png"}, 1,
         "s.txt:2: cannot write 'full.png' (No space left on device)"},
        {"a mark that is not first is a word", "wait 1\n\xEF\xBB\xBFwait 1\n", {"step 1"}, 2,
         "s.txt:2: unknown command '\xEF\xBB\xBFwait'"},
    };
    for (const RunCase& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case needs its own target, since both the call list and the ended flag build up
        // over a run.
        RecordingTarget target;
        std::string message;
        // The script's name is the prefix of its error messages, as in "s.txt:1:".
        EXPECT_EQ(runHeadlessScript(target, HeadlessScript{"s.txt", c.text}, &message), c.status);
        EXPECT_EQ(target.calls, c.calls);
        EXPECT_EQ(message, c.message);
    }
}

// The fields a kind does not use are expected at zero or empty. An error row therefore also checks
// that rejected coordinates are not passed on: "move -100.5 0" must give x 0.
struct LineCase {
    std::string line;
    ScriptLine::Kind kind;
    float x, y;
    std::string word;  // for an error: the message
    int frames;
};

TEST(HeadlessScript, EachLineIsParsedForTheFramesSize) {
    using K = ScriptLine::Kind;
    // The rows sit on the edges of the rules: 10000000 frames is the longest wait and one more is
    // refused. A # starts a comment even inside a word, so "shot a#b.png" names the file "a". The
    // s suffix keeps the NUL byte inside a string, where a plain literal would be cut short at it,
    // and messages show such bytes escaped, as \x00 or \x1b.
    const LineCase cases[] = {
        {"", K::None, 0, 0, "", 0},
        {"   # only a comment", K::None, 0, 0, "", 0},
        {"press 1e1 -2.5", K::Press, 10, -2.5f, "", 0},
        {"tap -100 -200", K::Tap, -100, -200, "", 0},  // out by the frame's size: still in
        {"release 200 400", K::Release, 200, 400, "", 0},
        {"move -100.5 0", K::Error, 0, 0, "move: coordinates lie outside the frame by more than its size", 0},
        {"move 0 400.01", K::Error, 0, 0, "move: coordinates lie outside the frame by more than its size", 0},
        {"tap 1", K::Error, 0, 0, "tap takes two numbers, X and Y", 0},
        {"tap 1 2 3", K::Error, 0, 0, "tap takes two numbers, X and Y", 0},
        {"tap nan 2", K::Error, 0, 0, "tap: coordinates must be finite numbers", 0},
        {"tap 1 inf", K::Error, 0, 0, "tap: coordinates must be finite numbers", 0},
        {"tap 1x 2", K::Error, 0, 0, "tap: coordinates must be finite numbers", 0},
        {"wait 10000000", K::Wait, 0, 0, "", 10000000},
        {"wait 10000001", K::Error, 0, 0, "wait takes a whole number of frames", 0},
        {"wait 1.5", K::Error, 0, 0, "wait takes a whole number of frames", 0},
        {"wait -1", K::Error, 0, 0, "wait takes a whole number of frames", 0},
        {"wait", K::Error, 0, 0, "wait takes a whole number of frames", 0},
        {"wait 1\0"s, K::Error, 0, 0, "wait takes a whole number of frames", 0},
        {"key", K::Key, 0, 0, kBackKey, 0},
        {"key Escape", K::Key, 0, 0, "Escape", 0},
        {"key a b", K::Error, 0, 0, "key takes at most one key name", 0},
        {"key Esc\0ape"s, K::Error, 0, 0, "unknown key name 'Esc\\x00ape'", 0},
        {"shot a#b.png", K::Shot, 0, 0, "a", 0},
        {"dump out.json", K::Dump, 0, 0, "out.json", 0},
        {"dump", K::Error, 0, 0, "dump takes one file name", 0},
        {"shot a b", K::Error, 0, 0, "shot takes one file name", 0},
        {"shot a\0b"s, K::Error, 0, 0, "shot: a file name cannot hold a NUL byte: 'a\\x00b'", 0},
        {"Tap 1 2", K::Error, 0, 0, "unknown command 'Tap'", 0},
        {"\x1b[2J", K::Error, 0, 0, "unknown command '\\x1b[2J'", 0},
    };
    for (const LineCase& c : cases) {
        SCOPED_TRACE(c.line);
        // The parser sees the line and the frame size but no target, so "key Escape" parses well
        // here although RecordingTarget would not know that key.
        const ScriptLine l = parseScriptLine(c.line, kFrame);
        EXPECT_EQ(l.kind, c.kind);
        // Exact float comparison holds because the accepted values, such as 10 and -2.5, have
        // exact binary forms. A new row with a value like 0.1 would need the f suffix to match.
        EXPECT_EQ(l.x, c.x);
        EXPECT_EQ(l.y, c.y);
        EXPECT_EQ(l.word, c.word);
        EXPECT_EQ(l.frames, c.frames);
    }
}

}  // namespace
