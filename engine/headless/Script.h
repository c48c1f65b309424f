// The headless script language: one command a line, read whole before it
// runs, so that nothing the run writes (the trace, a shot) can cut it short.
//
//   press X Y | move X Y | release X Y   the finger, at view pixels
//   tap X Y                              a press, one frame, a release
//   key [NAME]                           a key release; the Back key unless named
//   wait N                               runs N frames
//   shot FILE.png | dump FILE.json       the running scene, drawn or as JSON
//
// `#` starts a comment; a byte-order mark at the start is skipped. Commands
// on lines with no `wait` between them are delivered in the same frame; the
// events the last lines queued are delivered by one more frame at the end.
// Numbers must be finite and whole words; coordinates may lie outside the
// frame by at most its size. An error names the file and line and quotes
// the word short and escaped (Log.h's quoteInput); a run stops at the first
// one, or as soon as the app ends.
//
// The parser knows the syntax only; the interpreter runs each line on a
// ScriptTarget (the headless platform, or a recording double in tests),
// which knows the frame's size and the key names.
#pragma once

#include <cstddef>
#include <string>

#include "core/Geometry.h"

namespace eng {

struct HeadlessScript {
    std::string name;  // the path, escaped, as messages name it
    std::string text;
};

constexpr size_t kMaxScriptBytes = 4 << 20;       // far beyond any real script
constexpr size_t kMaxScriptLineBytes = 64 << 10;  // room for a file name of PATH_MAX

// Reads a script: 0, or the exit status with the message: 1 when it cannot
// be read (missing, a folder, a FIFO that nothing writes to), 2 when it is
// over a limit (the whole, or a line).
int readHeadlessScript(const std::string& path, HeadlessScript* script, std::string* message);

// One line, parsed. Kind None is a blank or comment line; Error carries the
// message (without the file and line).
struct ScriptLine {
    enum class Kind { None, Error, Press, Move, Release, Tap, Key, Wait, Shot, Dump };
    Kind kind = Kind::None;
    float x = 0, y = 0;  // Press, Move, Release, Tap
    std::string word;    // Key: the name (kBackKey when none is given); Shot, Dump: the file; Error: the message
    int frames = 0;      // Wait
};

// Parses one line (without its line end) for a frame of this size.
ScriptLine parseScriptLine(const std::string& line, Size frame);

// What a script drives.
class ScriptTarget {
public:
    virtual ~ScriptTarget() = default;
    virtual Size frameSize() const = 0;
    virtual bool knowsKey(const std::string& name) const = 0;
    virtual void press(float vx, float vy) = 0;
    virtual void move(float vx, float vy) = 0;
    virtual void release(float vx, float vy) = 0;
    virtual void tap(float vx, float vy) = 0;
    virtual void key(const std::string& name) = 0;
    virtual void step(int frames) = 0;
    // Write the running scene; false, with why, when the file cannot be written.
    virtual bool shot(const std::string& path, std::string* why) = 0;
    virtual bool dumpTo(const std::string& path, std::string* why) = 0;
    virtual bool hasEnded() const = 0;
};

// Runs a script. Returns the exit status: 0 when the script ran out or the
// app ended, 2 on a script error (the message names the line), 1 when a
// shot or dump cannot be written.
int runHeadlessScript(ScriptTarget& target, const HeadlessScript& script, std::string* message);
// Reads the script, then runs it.
int runHeadlessScript(ScriptTarget& target, const std::string& path, std::string* message);

}  // namespace eng
