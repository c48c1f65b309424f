// The trace: an ordered record of what the game asked of the outside world.
//
// Every audio-player call, activity call, scene change and log line is
// recorded here, tagged with the frame in which it happened (0 during
// launch). Tests read the records in memory; `--trace FILE` writes them as
// one JSON object a line:
//   {"frame": N, "kind": "audio"|"activity"|"scene"|"log", "call": ..., "args": [...]}
// Recording is off unless enabled, so a long desktop session keeps nothing.
#pragma once

#include <cstdio>
#include <string>
#include <variant>
#include <vector>

namespace eng {

using TraceValue = std::variant<bool, double, std::string>;

struct TraceRecord {
    long frame = 0;
    std::string kind;
    std::string call;
    std::vector<TraceValue> args;

    std::string toJson() const;
    // "call arg arg ...", strings unquoted: for reading and comparing.
    std::string toText() const;
};

class Trace {
public:
    static void setEnabled(bool on);
    static bool enabled();
    // Also write each record to this file as it is made (null: none).
    static void setSink(std::FILE* file);

    static void record(const char* kind, const char* call, std::vector<TraceValue> args = {});
    static const std::vector<TraceRecord>& records();
    static void clear();
};

// JSON string literal with escapes, for the trace and the scene dump.
std::string jsonQuote(const std::string& text);
// A finite number in the shortest form that reads back the same; non-finite
// numbers become null.
std::string jsonNumber(double value);

}  // namespace eng
