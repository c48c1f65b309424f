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

namespace {
LogOutput g_output = nullptr;
}  // namespace

void setLogOutput(LogOutput output) { g_output = output; }

namespace {

// The length of the well-formed UTF-8 sequence at p (n bytes left), 0 if
// malformed: no overlong forms, no encoded surrogates, nothing past U+10FFFF.
size_t sequenceLength(const unsigned char* p, size_t n) {
    const unsigned c = p[0];
    const size_t len = c < 0x80 ? 1 : (c >= 0xC2 && c <= 0xDF) ? 2 : (c >= 0xE0 && c <= 0xEF) ? 3 : (c >= 0xF0 && c <= 0xF4) ? 4 : 0;
    if (len == 0 || len > n) return 0;
    for (size_t k = 1; k < len; ++k)
        if ((p[k] & 0xC0) != 0x80) return 0;
    const unsigned c1 = p[1];
    if ((c == 0xE0 && c1 < 0xA0) || (c == 0xED && c1 >= 0xA0) || (c == 0xF0 && c1 < 0x90) || (c == 0xF4 && c1 >= 0x90))
        return 0;
    return len;
}

void appendByte(std::string& out, unsigned char c) {
    char buf[8];
    std::snprintf(buf, sizeof buf, "\\x%02x", c);
    out += buf;
}

// At most `limit` bytes of text, escaped: C0 and C1 controls, DEL and every
// byte of malformed UTF-8 as \xNN (a C1 control by its two bytes), quotes and
// backslashes with a backslash. A cut falls between whole characters.
// Returns how many bytes of text were taken.
size_t appendEscaped(std::string& out, std::string_view text, size_t limit) {
    const auto* p = reinterpret_cast<const unsigned char*>(text.data());
    size_t i = 0;
    while (i < text.size()) {
        const size_t len = sequenceLength(p + i, text.size() - i);
        const size_t take = len ? len : 1;
        if (i + take > limit) break;
        const unsigned char c = p[i];
        if (len == 0 || c < 0x20 || c == 0x7F || (c == 0xC2 && p[i + 1] < 0xA0)) {
            for (size_t k = 0; k < take; ++k) appendByte(out, p[i + k]);
        } else if (c == '\\' || c == '\'') {
            out += '\\';
            out += char(c);
        } else {
            out.append(text.substr(i, len));
        }
        i += take;
    }
    return i;
}

}  // namespace

std::string quoteInput(std::string_view text, size_t limit) {
    std::string out = "'";
    const size_t n = appendEscaped(out, text, limit);
    if (n < text.size()) return out + "...' (" + std::to_string(text.size()) + " bytes)";
    return out + "'";
}

std::string escapeInput(std::string_view text, size_t limit) {
    std::string out;
    const size_t n = appendEscaped(out, text, limit);
    if (n < text.size()) return out + "... (" + std::to_string(text.size()) + " bytes)";
    return out;
}

void log(const char* format, ...) {
    va_list args;
    va_start(args, format);
    std::string text = vformat(format, args);
    va_end(args);
    if (g_echo && g_output) {
        g_output(false, text);
    } else if (g_echo) {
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
    if (g_echo && g_output) g_output(true, std::string(tag) + ": " + text);
    else if (g_echo) std::fprintf(stderr, "%s: %s\n", tag, text.c_str());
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
