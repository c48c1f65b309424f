// What the fuzz targets share: a scratch folder of this process for the
// files that loaders read by name, removed at exit.
#pragma once

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace fuzz {

inline const std::string& scratchFolder() {
    // Never destroyed: the exit handler that removes it runs after statics go.
    static const std::string* folder = [] {
        const auto dir = std::filesystem::temp_directory_path() / ("dressup-fuzz-" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir);
        std::atexit([] {
            std::error_code ignored;
            std::filesystem::remove_all(*folder, ignored);
        });
        return new std::string(dir.string());
    }();
    return *folder;
}

// Writes the bytes to `name` in the scratch folder; returns the path.
inline std::string writeScratch(const std::string& name, const uint8_t* data, size_t size) {
    const std::string path = scratchFolder() + "/" + name;
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) std::abort();
    if (size && std::fwrite(data, 1, size, f) != size) std::abort();
    std::fclose(f);
    return path;
}

// A broken promise of the code under test: libFuzzer keeps the input.
inline void require(bool holds) {
    if (!holds) __builtin_trap();
}

// Safe to print on a terminal: well-formed UTF-8 with no control character
// (C0 but the line ends allowed, DEL, C1) for a message to carry raw.
inline bool printable(const std::string& text, bool lineEnds) {
    const auto* p = reinterpret_cast<const unsigned char*>(text.data());
    const size_t n = text.size();
    for (size_t i = 0; i < n;) {
        const unsigned c = p[i];
        if (c < 0x80) {
            if ((c < 0x20 && !(lineEnds && c == '\n')) || c == 0x7F) return false;
            ++i;
            continue;
        }
        const size_t len = c >= 0xC2 && c <= 0xDF ? 2 : c >= 0xE0 && c <= 0xEF ? 3 : c >= 0xF0 && c <= 0xF4 ? 4 : 0;
        if (len == 0 || i + len > n) return false;
        for (size_t k = 1; k < len; ++k)
            if ((p[i + k] & 0xC0) != 0x80) return false;
        const unsigned c1 = p[i + 1];
        if ((c == 0xC2 && c1 < 0xA0) || (c == 0xE0 && c1 < 0xA0) || (c == 0xED && c1 >= 0xA0) ||
            (c == 0xF0 && c1 < 0x90) || (c == 0xF4 && c1 >= 0x90))
            return false;
        i += len;
    }
    return true;
}

}  // namespace fuzz
