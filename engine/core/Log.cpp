#include "Log.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <set>
#include <utility>

#include "Trace.h"

namespace eng {

namespace {
bool g_echo = true;

std::string vformat(const char* format, va_list args) {
    va_list copy;
    va_copy(copy, args);
    const int n = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    if (n <= 0) return {};
    std::string out(static_cast<size_t>(n), '\0');
    std::vsnprintf(out.data(), out.size() + 1, format, args);
    return out;
}
}  // namespace

void setLogEcho(bool echo) { g_echo = echo; }

std::string quoteInput(std::string_view text, size_t limit) {
    size_t n = std::min(text.size(), limit);
    while (n > 0 && n < text.size() && (static_cast<unsigned char>(text[n]) & 0xC0) == 0x80) --n;
    std::string out = "'";
    for (size_t i = 0; i < n; ++i) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if (c == '\\' || c == '\'') {
            out += '\\';
            out += char(c);
        } else if (c < 0x20 || c == 0x7F) {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\x%02x", c);
            out += buf;
        } else {
            out += char(c);
        }
    }
    if (n < text.size()) return out + "...' (" + std::to_string(text.size()) + " bytes)";
    return out + "'";
}

void log(const char* format, ...) {
    va_list args;
    va_start(args, format);
    std::string text = vformat(format, args);
    va_end(args);
    if (g_echo) {
        std::fputs(text.c_str(), stdout);
        std::fputc('\n', stdout);
        std::fflush(stdout);
    }
    Trace::record("log", "log", {text});
}

void systemLog(const char* tag, const char* format, ...) {
    va_list args;
    va_start(args, format);
    std::string text = vformat(format, args);
    va_end(args);
    if (g_echo) std::fprintf(stderr, "%s: %s\n", tag, text.c_str());
    Trace::record("log", "system", {std::string(tag), text});
}

namespace {
std::set<std::pair<std::string, std::string>>& reportedProblems() {
    static std::set<std::pair<std::string, std::string>> reported;
    return reported;
}
}  // namespace

// Main thread only: the trace is not shared with worker threads.
void reportFileProblemOnce(const std::string& file, const std::string& problem) {
    if (!reportedProblems().insert({file, problem}).second) return;
    systemLog("engine", "%s: %s", file.c_str(), problem.c_str());
}

void resetReportedFileProblems() { reportedProblems().clear(); }

}  // namespace eng
