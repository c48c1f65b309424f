// The two logs of the engine.
//  - log(): the printf-style game log, written to standard output;
//  - systemLog(): the platform's system log, one tagged line per entry on
//    standard error ("main: ..."); the engine reports broken files there under
//    the tag "engine".
// Both are recorded in the trace (kind "log", call "log" or "system").
#pragma once

#include <string>
#include <string_view>

namespace eng {

void log(const char* format, ...) __attribute__((format(printf, 1, 2)));
void systemLog(const char* tag, const char* format, ...) __attribute__((format(printf, 2, 3)));

// Reports a problem with a named file once per (file, problem) for the life
// of the process, so a missing picture used by 133 sprites is one line.
void reportFileProblemOnce(const std::string& file, const std::string& problem);

// Forgets what was reported, so each test starts afresh.
void resetReportedFileProblems();

// Lets tests silence standard output and error while still tracing.
void setLogEcho(bool echo);

// Where echoed lines go instead of standard output and error: each line
// whole, without its newline, the system log's with its tag ("main: ...").
// Null (the default) writes them to the two streams. The browser hands them
// to the page after the frame (WebPlatform.h).
using LogOutput = void (*)(bool systemLine, const std::string& line);
void setLogOutput(LogOutput output);

// Outside input (a script's word, an option) quoted for a message: at most
// `limit` bytes of it, cut at a whole character, and the full length named
// when it is cut. Control characters (C0, DEL and C1, such as CSI and OSC)
// and every byte of malformed UTF-8 are written as \xNN, byte by byte;
// quotes and backslashes get a backslash:
//   'jump'   'ta\x00p'   'csi\xc2\x9b'   'bad\xff'   'xxxxxxxx...' (16777216 bytes)
std::string quoteInput(std::string_view text, size_t limit = 40);

// The same escaping without the quotes, for a file name that starts a
// message ("s\x1b[2Jtxt:3: ...").
std::string escapeInput(std::string_view text, size_t limit = 200);

}  // namespace eng
