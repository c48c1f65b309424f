/*
 * Turns script text into calls on a ScriptTarget in two stages. readHeadlessScript() loads the
 * file and checks its limits; runHeadlessScript() then takes the text line by line, has
 * parseScriptLine() turn each into a ScriptLine and acts on it at once. A syntax error therefore
 * surfaces only after the lines before it have run. Parse errors travel as a ScriptLine of kind
 * Error, to which the interpreter adds the file name and line number.
 */
#include "Script.h"

#include <cmath>
#include <cstdlib>
#include <sstream>
#include <vector>

#include "core/Log.h"
#include "core/SceneManager.h"
#include "platform/Files.h"

namespace eng {

namespace {

// The array holds four bytes with its closing NUL, hence the "sizeof - 1" where the three mark
// bytes are erased.
constexpr char kByteOrderMark[] = "\xEF\xBB\xBF";

// The whole word, NUL bytes included, must be the number.
bool parseNumber(const std::string& word, double& value) {
    char* end = nullptr;
    value = std::strtod(word.c_str(), &end);
    // strtod() stops at the first character it cannot use, so "12px" ends short of the word's end
    // and fails. An empty word would pass that comparison and needs its own test; "nan" and
    // "1e999" parse but are not finite.
    return end == word.c_str() + word.size() && !word.empty() && std::isfinite(value);
}

// Names reach C functions as NUL-terminated strings, where "Escape", a NUL and more text would
// pass for plain "Escape".
bool holdsNul(const std::string& word) { return word.find('\0') != std::string::npos; }

ScriptLine error(std::string message) {
    ScriptLine l;
    l.kind = ScriptLine::Kind::Error;
    l.word = std::move(message);
    return l;
}

// The command words that take a point, with their kinds.
struct PointCommand {
    const char* name;
    ScriptLine::Kind kind;
};
constexpr PointCommand kPointCommands[] = {
    {"press", ScriptLine::Kind::Press},
    {"move", ScriptLine::Kind::Move},
    {"release", ScriptLine::Kind::Release},
    {"tap", ScriptLine::Kind::Tap},
};

ScriptLine parsePoint(ScriptLine::Kind kind, const std::vector<std::string>& w, Size frame) {
    const std::string& cmd = w[0];
    if (w.size() != 3) return error(cmd + " takes two numbers, X and Y");
    double dx, dy;
    if (!parseNumber(w[1], dx) || !parseNumber(w[2], dy)) return error(cmd + ": coordinates must be finite numbers");
    // For a frame 320 wide, X may run from -320 to 640. The check is made on the doubles, before
    // they are narrowed to float.
    if (dx < -frame.width || dx > 2 * frame.width || dy < -frame.height || dy > 2 * frame.height)
        return error(cmd + ": coordinates lie outside the frame by more than its size");
    ScriptLine l;
    l.kind = kind;
    l.x = float(dx);
    l.y = float(dy);
    return l;
}

}  // namespace

// The name is set first, so that every message can use it, and the text stays empty unless all
// checks pass.
int readHeadlessScript(const std::string& path, HeadlessScript* script, std::string* message) {
    script->name = escapeInput(path);
    script->text.clear();
    ReadFile file = readWholeFile(path, kMaxScriptBytes);
    if (file.outcome == ReadFile::Outcome::CannotRead) {
        if (message) *message = script->name + ": cannot be read: " + file.why;
        return 1;
    }
    if (file.outcome == ReadFile::Outcome::TooLarge) {
        if (message) *message = script->name + ": longer than " + std::to_string(kMaxScriptBytes >> 20) + " MB, the limit of a script";
        return 2;
    }
    // Lines are judged before anything runs, as the size is.
    int number = 1;
    // A last line without a newline ends at the text's size. For "a\nb" the starts are 0 and 2,
    // then 4, which is past the size of 3 and ends the loop. The newline itself does not count
    // towards the limit.
    for (size_t start = 0; start < file.bytes.size(); ++number) {
        size_t end = file.bytes.find('\n', start);
        if (end == std::string::npos) end = file.bytes.size();
        if (end - start > kMaxScriptLineBytes) {
            if (message)
                *message = script->name + ":" + std::to_string(number) + ": longer than " +
                           std::to_string(kMaxScriptLineBytes) + " bytes, the limit of a line";
            return 2;
        }
        start = end + 1;
    }
    script->text = std::move(file.bytes);
    return 0;
}

ScriptLine parseScriptLine(const std::string& text, Size frame) {
    std::string line = text;
    // The cut is made at any '#', even inside a word, so "shot a#1.png" names the file "a".
    if (const size_t hash = line.find('#'); hash != std::string::npos) line.erase(hash);
    std::istringstream words(line);
    std::vector<std::string> w;
    // Splitting on white space also drops the carriage return of a CRLF line end. There is no
    // quoting, so a file name with a space counts as two words and is refused.
    for (std::string word; words >> word;) w.push_back(word);
    if (w.empty()) return {};
    const std::string& cmd = w[0];

    for (const PointCommand& p : kPointCommands)
        if (cmd == p.name) return parsePoint(p.kind, w, frame);
    ScriptLine l;
    if (cmd == "key") {
        if (w.size() > 2) return error("key takes at most one key name");
        l.kind = ScriptLine::Kind::Key;
        l.word = w.size() == 2 ? w[1] : kBackKey;
        if (holdsNul(l.word)) return error("unknown key name " + quoteInput(l.word));
    } else if (cmd == "wait") {
        double frames;
        // The upper bound keeps the conversion to int in range. "wait 1e3" gives 1000 frames,
        // while "wait 2.5" and "wait -1" are refused.
        if (w.size() != 2 || !parseNumber(w[1], frames) || frames < 0 || frames != std::floor(frames) || frames > 1e7)
            return error("wait takes a whole number of frames");
        l.kind = ScriptLine::Kind::Wait;
        l.frames = int(frames);
    } else if (cmd == "shot" || cmd == "dump") {
        if (w.size() != 2) return error(cmd + " takes one file name");
        if (holdsNul(w[1])) return error(cmd + ": a file name cannot hold a NUL byte: " + quoteInput(w[1]));
        l.kind = cmd == "shot" ? ScriptLine::Kind::Shot : ScriptLine::Kind::Dump;
        l.word = w[1];
    } else {
        return error("unknown command " + quoteInput(cmd));
    }
    return l;
}

int runHeadlessScript(ScriptTarget& target, const std::string& path, std::string* message) {
    HeadlessScript script;
    if (const int status = readHeadlessScript(path, &script, message); status != 0) return status;
    return runHeadlessScript(target, script, message);
}

int runHeadlessScript(ScriptTarget& target, const HeadlessScript& script, std::string* message) {
    using Kind = ScriptLine::Kind;
    std::istringstream in(script.text);
    const Size frame = target.frameSize();
    std::string line;
    int number = 0;
    bool pending = false;  // events queued since the last frame
    auto fail = [&](int status, const std::string& why) {
        if (message) *message = script.name + ":" + std::to_string(number) + ": " + why;
        return status;
    };
    while (std::getline(in, line)) {
        ++number;
        // Editors on some systems start a UTF-8 file with a byte-order mark.
        if (number == 1 && line.rfind(kByteOrderMark, 0) == 0) line.erase(0, sizeof kByteOrderMark - 1);
        const ScriptLine l = parseScriptLine(line, frame);
        switch (l.kind) {
            // Skips the code after the switch too, so a blank or comment line never marks events
            // as pending.
            case Kind::None: continue;
            case Kind::Error: return fail(2, l.word);
            case Kind::Press: target.press(l.x, l.y); break;
            case Kind::Move: target.move(l.x, l.y); break;
            case Kind::Release: target.release(l.x, l.y); break;
            case Kind::Tap: target.tap(l.x, l.y); break;
            case Kind::Key:
                // Checked here and not in the parser, because only the target knows the key names.
                if (!target.knowsKey(l.word)) return fail(2, "unknown key name " + quoteInput(l.word));
                target.key(l.word);
                break;
            case Kind::Wait:
                target.step(l.frames);
                pending = false;
                break;
            case Kind::Shot:
            case Kind::Dump: {
                std::string why;
                const bool ok = l.kind == Kind::Shot ? target.shot(l.word, &why) : target.dumpTo(l.word, &why);
                if (!ok) return fail(1, "cannot write " + quoteInput(l.word, 200) + " (" + why + ")");
                break;
            }
        }
        // A tap counts as pending because its release is still queued. Shots and dumps leave the
        // flag alone: they run no frame, so a shot right after a press shows the scene before the
        // press is delivered.
        if (l.kind != Kind::Wait && l.kind != Kind::Shot && l.kind != Kind::Dump) pending = true;
        // Asked after each command, as a wait or tap may end the app. The remaining lines are then
        // not parsed, and errors in them go unreported.
        if (target.hasEnded()) return 0;
    }
    // Deliver what the last lines queued.
    if (pending) target.step(1);
    return 0;
}

}  // namespace eng
