// The texture cache: one Texture per file name for the life of the process.
//
// Naming a picture (addImage) reads its PNG header at once, so its size is
// known, and queues its pixels for decoding on a small pool of worker
// threads; the frame draws whatever is ready. prefetch() names pictures
// ahead of time (the pictures the next screen will use). waitUntilDecoded()
// blocks until every named picture is decoded or has failed: headless shots
// and dumps call it, so that they stay deterministic.
//
// Pictures are looked up in the asset folder; a name with a path separator
// or ".." is refused. Limits before any allocation: width and height each at
// most 8192 and the file at most 64 MB. A missing, empty, corrupt or
// oversized picture is reported once with its file name and draws nothing;
// it has size 0 unless its header read well, in which case it keeps that
// size (a button whose pixels are broken can still be pressed).
//
// Threads: everything here is called on the main thread; the workers only
// decode, and their results (and any error report) are collected on the
// main thread. With zero workers (a browser without threads) decoding runs
// on the main thread within a per-frame time budget, some rows at a time: a
// large picture is spread over several frames instead of holding up one.
#pragma once

#include <string>
#include <vector>

namespace eng {

class Texture;

class TextureCache {
public:
    static TextureCache& instance();

    // Where pictures are read from.
    static void setAssetFolder(const std::string& folder);
    static const std::string& assetFolder();
    // The double-resolution pack ("" for none, the default): a picture found
    // there is read from it, at twice the pixels and the same content size;
    // one that is not is read from the asset folder. Set before any picture
    // is named.
    static void setDoubleResolutionFolder(const std::string& folder);
    static const std::string& doubleResolutionFolder();

    // Number of decoder threads (default: a small pool; 0 = decode on the main thread).
    static void setWorkerCount(int workers);

    // The texture for a file name, made on first use. Never null: a broken
    // file gives a Failed texture, of size 0 unless its header gave one.
    Texture* addImage(const std::string& fileName);
    void prefetch(const std::vector<std::string>& fileNames);

    // Collects finished decodes; decodes on the main thread for up to
    // `budgetSeconds` when there are no workers. Called once a frame.
    void collect(double budgetSeconds);
    void waitUntilDecoded();
    // Pictures named and not yet decoded (nor failed).
    size_t pendingCount() const;

    // Frees every texture (at shutdown, before the renderer goes).
    void clear();

    // What the named pictures hold: decoded pixels not yet handed to a
    // renderer, and pixels a renderer holds (4 bytes a pixel, both).
    struct Memory {
        size_t textures = 0;
        size_t decodedBytes = 0;
        size_t uploadedBytes = 0;
    };
    Memory memory() const;
};

// Reads width and height from the first bytes of a PNG file. False when the
// bytes are not a PNG header.
bool readPngSize(const unsigned char* bytes, size_t length, int* width, int* height);

}  // namespace eng
