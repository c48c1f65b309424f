// The texture cache: one Texture per file name for the life of the process.
//
// Naming a picture (addImage) reads its PNG header at once, so its size is
// known, and queues its pixels for decoding on a small pool of worker
// threads; the frame draws whatever is ready. prefetch() names pictures
// ahead of time (the pictures the next screen will use). waitUntilDecoded()
// blocks until every named picture is decoded or has failed: headless shots
// and dumps call it, so that they stay deterministic.
//
// Pictures are found and read through the assets module (its folder, the
// double pack, the safe-name rule and the 64 MB limit). Width and height are
// each at most 8192, checked before any allocation. A missing, empty,
// corrupt or oversized picture is reported once with its file name and
// draws nothing; it has size 0 unless its header read well, in which case
// it keeps that size (a button whose pixels are broken can still be pressed).
//
// A picture whose file is still arriving (see Assets.h) has the size its
// pack's index declares, so layout and hit tests never wait; its decode is
// parked until the file is in, and it draws nothing until then. A file that
// arrives with another size than declared is reported as damaged.
//
// Threads: everything here is called on the main thread; the workers only
// decode, and their results (and any error report) are collected on the
// main thread. With zero workers (a browser without threads) decoding runs
// on the main thread within a per-frame time budget, or between frames
// (decodeBetweenFrames), some rows at a time: a large picture is spread
// over several frames instead of holding up one.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace eng {

namespace assets {
struct File;
}
class Texture;

class TextureCache {
public:
    static TextureCache& instance();

    // Number of decoder threads (default: a small pool; 0 = decode on the main thread).
    void setWorkerCount(int workers);

    // The texture for a file name, made on first use. Never null: a broken
    // file gives a Failed texture, of size 0 unless its header gave one.
    Texture* addImage(const std::string& fileName);
    // Names pictures ahead of the screen that will draw them. With no
    // workers (a browser without threads), where finding each file costs
    // the main thread, they are named by collect() a few at a time, within
    // the frame's budget, before it decodes; with workers, at once.
    void prefetch(const std::vector<std::string>& fileNames);

    // Collects finished decodes; decodes on the main thread for up to
    // `budgetSeconds` when there are no workers, unless that is done
    // between frames. Called once a frame (not inlined into it, as
    // SceneManager::step says).
    [[gnu::noinline]] void collect(double budgetSeconds);
    // Seconds the last collect() spent decoding on the main thread (0 with
    // workers): the frame's budget for getting pictures in, partly spent.
    double lastDecodeSeconds() const;
    // With no workers, the main thread may decode between frames instead
    // (a browser's idle time): decodeBetweenFrames() then names and
    // decodes for up to `budgetSeconds` what collect() would have, and the
    // next collect() hands it out as it does a worker's results. True
    // while pictures are left to name or decode.
    void setDecodingBetweenFrames(bool between);
    bool decodeBetweenFrames(double budgetSeconds);
    void waitUntilDecoded();
    // Pictures named and not yet decoded (nor failed), arriving ones included.
    size_t pendingCount() const;
    // Pictures named whose files have not arrived yet.
    size_t arrivingCount() const;
    // A file is in: the pictures waiting for it are decoded (the assets
    // module's arrival listener calls it).
    void fileArrived(const std::string& path);

    // Frees every texture (at shutdown, before the renderer goes).
    void clear();

    // Pictures that no node holds keep their pixels in the renderer up to
    // a budget (bytes of pixels, 4 a pixel); past it, those held longest
    // ago are given back, keeping their size, and decoded again when next
    // named. Called once a frame, after the frame's nodes are freed. With
    // no decoding threads nothing is given back: decoding again would take
    // the main thread's frames. At most `giveBackPerFrame` bytes go back in one frame (one picture at
    // least): a studio let go is some 80 MiB, and handing its pages back to
    // the system at once took 15 ms of one frame.
    static constexpr size_t kDefaultUnusedBudget = size_t(8) << 20;
    static constexpr size_t kDefaultGiveBackPerFrame = size_t(16) << 20;
    static void setUnusedBudget(size_t bytes);
    static void setGiveBackPerFrame(size_t bytes);
    [[gnu::noinline]] void releaseUnused();

    // Names a picture that will not be drawn for a while (a strip's
    // thumbnail, parked until its strip opens). With decoding threads it
    // is decoded as any other, so that a broken one is reported and what
    // drawing needs to know of it is known, and then rests at once: decoded
    // again when a frame draws it, or when addImage names it. One named
    // already is left as it is. Without decoding threads, the same as
    // addImage, and prefetchResting the same as prefetch.
    Texture* addResting(const std::string& fileName);
    void prefetchResting(const std::vector<std::string>& fileNames);

    // Pictures a node holds that stay decoded and never drawn (a strip's
    // thumbnails parked off screen: 26 MiB of them in the studio) rest:
    // after kRestAfterFrames frames, one of kRestingMax bytes of pixels at
    // most gives them back, keeping its size and what is known of its
    // pixels, and is decoded again, at once on this thread, when a frame
    // draws it (wake). Checked by releaseUnused; not without decoding
    // threads, as above.
    static constexpr long kRestAfterFrames = 120;
    static constexpr size_t kRestingMax = size_t(512) << 10;
    // A resting picture about to be drawn is decoded now (under a
    // millisecond for one of that size); true if it is ready to draw.
    bool wake(const Texture* texture);
    // Pictures resting now (for tests).
    size_t restingCount() const;

    // What the named pictures hold: decoded pixels not yet handed to a
    // renderer, and pixels a renderer holds (4 bytes a pixel, both).
    struct Memory {
        size_t textures = 0;
        size_t decodedBytes = 0;
        size_t uploadedBytes = 0;
    };
    Memory memory() const;

private:
    Texture* add(const std::string& fileName, bool rest);
    Texture* addArriving(const std::string& fileName, const assets::File& file);
    void restUndrawn(long round);
    void reload(Texture* texture);
};

}  // namespace eng
