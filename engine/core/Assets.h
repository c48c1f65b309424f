// The asset folder, and every file the engine reads from it: pictures,
// sounds and particle descriptions, named by their file names.
//
// Names: a file is named by its file name alone. A name that is empty or
// holds a path separator or ".." is refused, so nothing outside the folder
// is ever read.
//
// Reading: only regular files are read, so a folder or a FIFO named like an
// asset is reported for what it is and never blocks a read. Each kind of
// file has a size limit, checked before anything is allocated.
//
// The double-resolution pack (DIR-2x, when set): a picture found there is
// read from it, at content scale 2; one that is not is read from the asset
// folder. Sounds and particle descriptions are only in the asset folder.
//
// Files on their way: where the pack arrives piece by piece (the browser
// page streams it in while the game runs), the platform declares the files
// to come, from the pack's index, with their sizes and each picture's pixel
// size (expect), and says when each one is in (arrived). A declared file
// that is not there yet is Arriving, not Missing: a picture knows its size
// at once and gets its pixels later, a waiting sound plays once it is in.
// Whoever waits is told through the arrival listeners. The desktop and
// headless platforms declare nothing: every file is there or missing.
//
// Threads: everything here is for the main thread, except read(),
// readHead() and the PNG helpers, which the picture decoders use on theirs.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

struct spng_ctx;

namespace eng::assets {

enum class Kind { Picture, Sound, ParticleDescription };

// Where files are read from (default "assets").
void setFolder(const std::string& folder);
const std::string& folder();
// The double-resolution pack's folder ("" for none, the default).
void setDoubleFolder(const std::string& folder);
const std::string& doubleFolder();

// A name the engine may read: a file name alone, not empty, no "..".
bool isSafeName(std::string_view name);

// The largest file of a kind: 64 MB for pictures and sounds, 16 MB for
// particle descriptions.
uint64_t limit(Kind kind);
// How messages name a kind: "picture", "sound", "particle description".
const char* word(Kind kind);

struct File {
    enum class State {
        Present,   // a regular file within the limit: read it
        Arriving,  // declared and not in yet
        Missing,
        Refused,   // an unsafe name
        Unusable,  // there, but a folder, a FIFO or the like, empty, or over the limit
    };
    State state = State::Missing;
    std::string path;          // where it is or will be ("" when refused)
    uint64_t size = 0;         // bytes (as declared, while arriving)
    int width = 0;             // a picture's pixel size as declared while
    int height = 0;            //   arriving; 0 otherwise (its header tells)
    float contentScale = 1;    // 2 for a picture of the double pack
    std::string problem;       // for messages: "picture is missing", ...

    bool present() const { return state == State::Present; }
    bool arriving() const { return state == State::Arriving; }
};

// Where a named file is and whether it can be read, without reading it.
File find(const std::string& name, Kind kind);
// The same for a path the caller already has (a sound device's).
File inspect(const std::string& path, Kind kind);

// Reads a whole file of the kind: false, with the problem for a message
// ("is empty", "is larger than 64 MB", "is a folder", ...), otherwise.
bool read(const std::string& path, Kind kind, std::vector<unsigned char>& bytes, std::string& problem);
// Up to `length` first bytes of a regular file; 0 when it cannot be read.
size_t readHead(const std::string& path, unsigned char* out, size_t length);

// --- PNG ---

// Width and height from the first 24 bytes of a PNG file; false when the
// bytes are not a PNG header.
bool readPngSize(const unsigned char* bytes, size_t length, int* width, int* height);

struct PngFree {
    void operator()(spng_ctx* ctx) const;
};
using PngReader = std::unique_ptr<spng_ctx, PngFree>;
// A libspng decoder over `bytes` (which must outlive it), refusing pictures
// over `maxSide` pixels on a side and chunks over `maxChunkBytes`. Null when
// out of memory.
PngReader openPng(const unsigned char* bytes, size_t length, int maxSide, size_t maxChunkBytes);

// --- files on their way ---

// Declares that `path` (in the asset folder or the double pack's) will
// arrive, with its size and, for a picture, its pixel size.
void expect(const std::string& path, uint64_t size, int width, int height);
// Declares every file of an index: one line a file, "PATH BYTES WIDTH
// HEIGHT", paths in one of the two folders. A bad line is skipped, and the
// first is described in *problem; returns the number of files declared.
size_t expectIndex(std::string_view text, std::string* problem = nullptr);
// `path` is in: its listeners are told.
void arrived(const std::string& path);
// Files declared and not arrived yet.
size_t arrivingCount();

// Called with the path of each file that arrives. For the engine's own
// services, registered once for the life of the process.
using ArrivalListener = std::function<void(const std::string& path)>;
void addArrivalListener(ArrivalListener listener);

// Called with the name and kind of every file found present, each time
// (the pack order tool records the order a player meets them). Null: none.
using UseListener = std::function<void(const std::string& name, Kind kind)>;
void setUseListener(UseListener listener);

// Forgets every declaration (tests).
void forgetExpected();

}  // namespace eng::assets
