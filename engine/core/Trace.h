// The trace: an ordered record of what the game asked of the outside world.
//
// Every audio-player call, activity call, scene change and log line is
// recorded here, tagged with the frame in which it happened (0 during
// launch). Tests keep the records in memory and read them; `--trace FILE`
// streams them to the file as they are made, one JSON object a line, and
// keeps none:
//   {"frame": N, "kind": "audio"|"activity"|"scene"|"log", "call": ..., "args": [...]}
// With neither, nothing is recorded, so a long session holds nothing.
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
    // Keeps every record in memory, for records() (off at first).
    static void setEnabled(bool on);
    static bool enabled();
    // Writes each record to this file as it is made, through the file's
    // buffer (null: none). The caller flushes and closes it.
    static void setSink(std::FILE* file);
    // Whether a record made now is kept or written anywhere: what costs to
    // describe need not be described otherwise.
    static bool recording();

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
