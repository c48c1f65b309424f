#include "Assets.h"

#include <fcntl.h>
#include <spng.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <unordered_map>

namespace eng::assets {

namespace {

struct Declared {
    uint64_t size = 0;
    int width = 0, height = 0;
};

struct State {
    std::string folder = "assets";
    std::string doubleFolder;
    std::unordered_map<std::string, Declared> expected;
    std::vector<ArrivalListener> arrivalListeners;
    UseListener useListener;
};

// Never destroyed: decoders may still read while the process exits.
State& state() {
    static State* s = new State;
    return *s;
}

std::string megabytes(uint64_t bytes) { return std::to_string(bytes / (1024 * 1024)) + " MB"; }

// What a stat of a path says of it as a file of the kind; "" when it can be read.
std::string statProblem(const struct stat& st, Kind kind) {
    if (S_ISDIR(st.st_mode)) return "is a folder";
    if (!S_ISREG(st.st_mode)) return "is not a regular file";
    if (st.st_size <= 0) return "is empty";
    if (uint64_t(st.st_size) > limit(kind)) return "is larger than " + megabytes(limit(kind));
    return "";
}

std::string joined(const std::string& dir, const std::string& name) { return dir.empty() ? name : dir + "/" + name; }

uint32_t bigEndian32(const unsigned char* p) {
    return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | uint32_t(p[3]);
}

bool readNumber(std::string_view& rest, uint64_t& out) {
    while (!rest.empty() && rest.front() == ' ') rest.remove_prefix(1);
    const auto [end, ec] = std::from_chars(rest.data(), rest.data() + rest.size(), out);
    if (ec != std::errc() || end == rest.data()) return false;
    rest.remove_prefix(size_t(end - rest.data()));
    return true;
}

// The folder of a declared path, when it is one of the two and the name is safe.
bool inOurFolders(const std::string& path) {
    const State& s = state();
    for (const std::string* dir : {&s.folder, &s.doubleFolder}) {
        if (dir->empty() || path.size() <= dir->size() + 1) continue;
        if (path.compare(0, dir->size(), *dir) == 0 && path[dir->size()] == '/' &&
            isSafeName(std::string_view(path).substr(dir->size() + 1)))
            return true;
    }
    return false;
}

}  // namespace

void setFolder(const std::string& folder) { state().folder = folder; }
const std::string& folder() { return state().folder; }
void setDoubleFolder(const std::string& folder) { state().doubleFolder = folder; }
const std::string& doubleFolder() { return state().doubleFolder; }

bool isSafeName(std::string_view name) {
    return !name.empty() && name.find_first_of("/\\") == std::string_view::npos &&
           name.find("..") == std::string_view::npos;
}

uint64_t limit(Kind kind) {
    return kind == Kind::ParticleDescription ? 16ull * 1024 * 1024 : 64ull * 1024 * 1024;
}

const char* word(Kind kind) {
    switch (kind) {
        case Kind::Picture: return "picture";
        case Kind::Sound: return "sound";
        case Kind::ParticleDescription: return "particle description";
    }
    return "file";
}

File inspect(const std::string& path, Kind kind) {
    File f;
    f.path = path;
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) {
        const auto it = state().expected.find(path);
        if (it != state().expected.end()) {
            f.state = File::State::Arriving;
            f.size = it->second.size;
            f.width = it->second.width;
            f.height = it->second.height;
            return f;
        }
        f.state = File::State::Missing;
        f.problem = std::string(word(kind)) + " is missing";
        return f;
    }
    f.size = uint64_t(std::max<off_t>(0, st.st_size));
    if (const std::string problem = statProblem(st, kind); !problem.empty()) {
        f.state = File::State::Unusable;
        f.problem = std::string(word(kind)) + " " + problem;
        return f;
    }
    f.state = File::State::Present;
    return f;
}

File find(const std::string& name, Kind kind) {
    const State& s = state();
    File f;
    if (!isSafeName(name)) {
        f.state = File::State::Refused;
        f.problem = std::string("refused: a ") + word(kind) + " is named by its file name alone";
        return f;
    }
    if (kind == Kind::Picture && !s.doubleFolder.empty()) {
        File twin = inspect(joined(s.doubleFolder, name), kind);
        if (twin.state != File::State::Missing) {
            twin.contentScale = 2;
            if (twin.present() && s.useListener) s.useListener(name, kind);
            return twin;
        }
    }
    f = inspect(joined(s.folder, name), kind);
    if (f.present() && s.useListener) s.useListener(name, kind);
    return f;
}

bool read(const std::string& path, Kind kind, std::vector<unsigned char>& bytes, std::string& problem) {
    // Without blocking: a FIFO put in a file's place is refused, not waited on.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        problem = std::string(word(kind)) + (errno == ENOENT ? " is missing" : " cannot be opened");
        return false;
    }
    struct stat st {};
    std::string why = ::fstat(fd, &st) == 0 ? statProblem(st, kind) : "cannot be read";
    if (why.empty()) {
        bytes.resize(size_t(st.st_size));
        size_t got = 0;
        while (got < bytes.size()) {
            const ssize_t n = ::read(fd, bytes.data() + got, bytes.size() - got);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) break;
            got += size_t(n);
        }
        if (got != bytes.size()) why = "cannot be read";
    }
    ::close(fd);
    if (!why.empty()) {
        bytes.clear();
        problem = std::string(word(kind)) + " " + why;
        return false;
    }
    return true;
}

size_t readHead(const std::string& path, unsigned char* out, size_t length) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return 0;
    struct stat st {};
    size_t got = 0;
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) {
        while (got < length) {
            const ssize_t n = ::read(fd, out + got, length - got);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) break;
            got += size_t(n);
        }
    }
    ::close(fd);
    return got;
}

bool readPngSize(const unsigned char* bytes, size_t length, int* width, int* height) {
    static const unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    if (length < 24 || !std::equal(kSignature, kSignature + 8, bytes)) return false;
    if (bigEndian32(bytes + 8) != 13 || !std::equal(bytes + 12, bytes + 16, "IHDR")) return false;
    const uint32_t w = bigEndian32(bytes + 16), h = bigEndian32(bytes + 20);
    if (w > 0x7fffffff || h > 0x7fffffff) return false;
    *width = int(w);
    *height = int(h);
    return true;
}

void PngFree::operator()(spng_ctx* ctx) const { spng_ctx_free(ctx); }

PngReader openPng(const unsigned char* bytes, size_t length, int maxSide, size_t maxChunkBytes) {
    PngReader png(spng_ctx_new(0));
    if (!png) return png;
    spng_set_image_limits(png.get(), uint32_t(maxSide), uint32_t(maxSide));
    spng_set_chunk_limits(png.get(), maxChunkBytes, maxChunkBytes);
    spng_set_png_buffer(png.get(), bytes, length);
    return png;
}

void expect(const std::string& path, uint64_t size, int width, int height) {
    state().expected[path] = Declared{size, std::max(0, width), std::max(0, height)};
}

size_t expectIndex(std::string_view text, std::string* problem) {
    size_t declared = 0, lineNumber = 0;
    while (!text.empty()) {
        const size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        ++lineNumber;
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        if (line.empty()) continue;
        const size_t space = line.find(' ');
        const std::string path(line.substr(0, space));
        std::string_view rest = space == std::string_view::npos ? std::string_view() : line.substr(space);
        uint64_t size = 0, width = 0, height = 0;
        const bool numbers = readNumber(rest, size) && readNumber(rest, width) && readNumber(rest, height);
        if (!numbers || !rest.empty() || width > 0x7fffffff || height > 0x7fffffff || !inOurFolders(path)) {
            if (problem && problem->empty()) *problem = "line " + std::to_string(lineNumber) + " of the index is not a file of the pack";
            continue;
        }
        expect(path, size, int(width), int(height));
        ++declared;
    }
    return declared;
}

void arrived(const std::string& path) {
    State& s = state();
    s.expected.erase(path);
    // A copy: a listener may register another.
    const std::vector<ArrivalListener> listeners = s.arrivalListeners;
    for (const ArrivalListener& tell : listeners) tell(path);
}

size_t arrivingCount() { return state().expected.size(); }

void addArrivalListener(ArrivalListener listener) { state().arrivalListeners.push_back(std::move(listener)); }

void setUseListener(UseListener listener) { state().useListener = std::move(listener); }

void forgetExpected() { state().expected.clear(); }

}  // namespace eng::assets
