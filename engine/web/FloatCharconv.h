// The floating-point conversions of <charconv> that LLVM 14's libc++ lacks,
// for the browser build only (its compiler is emscripten's clang 14). They
// keep the host's behaviour: the shortest text that reads back as the same
// float, and a strict locale-free read of a decimal number.
#pragma once

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <system_error>

namespace std {

inline to_chars_result to_chars(char* first, char* last, float value) {
    char text[48];
    int n = 0;
    for (int digits = 1; digits <= 9; ++digits) {
        n = std::snprintf(text, sizeof text, "%.*g", digits, double(value));
        if (std::strtof(text, nullptr) == value) break;
    }
    if (n < 0 || n > last - first) return {last, errc::value_too_large};
    std::memcpy(first, text, size_t(n));
    return {first + n, errc()};
}

inline from_chars_result from_chars(const char* first, const char* last, double& value,
                                    chars_format = chars_format::general) {
    // Digits, one sign in front and in the exponent, a point, an exponent:
    // what from_chars reads, and not the hex, "inf" or spaces strtod takes.
    const char* p = first;
    if (p < last && *p == '-') ++p;
    const char* digitsStart = p;
    bool digits = false, point = false, exponent = false;
    for (; p < last; ++p) {
        const char c = *p;
        if (c >= '0' && c <= '9') digits = true;
        else if (c == '.' && !point && !exponent) point = true;
        else if ((c == 'e' || c == 'E') && digits && !exponent) {
            exponent = true;
            if (p + 1 < last && (p[1] == '+' || p[1] == '-')) ++p;
            if (p + 1 >= last || p[1] < '0' || p[1] > '9') break;
        } else break;
    }
    if (!digits || p == digitsStart) return {first, errc::invalid_argument};
    char text[128];
    const size_t length = size_t(p - first);
    if (length >= sizeof text) return {first, errc::result_out_of_range};
    std::memcpy(text, first, length);
    text[length] = '\0';
    char* end = nullptr;
    const double v = std::strtod(text, &end);
    if (end == text) return {first, errc::invalid_argument};
    value = v;
    return {first + (end - text), errc()};
}

}  // namespace std
