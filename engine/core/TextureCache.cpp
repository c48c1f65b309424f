#include "TextureCache.h"

#include <spng.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <deque>
#include <limits>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <unordered_map>
#include <unordered_set>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include "Assets.h"
#include "Log.h"
#include "Texture.h"

namespace eng {

namespace {

constexpr int kMaxSide = 8192;

// A PNG decoded to straight RGBA a few rows at a time, so that a thread
// with a frame to draw can spread one picture over several frames.
class PngDecode {
public:
    PngDecode() = default;
    PngDecode(const PngDecode&) = delete;
    PngDecode& operator=(const PngDecode&) = delete;

    // Reads the file and checks its header against the expected size; false
    // with a reason otherwise. The pixels go into `buffer` (its capacity is
    // used where it suffices).
    bool begin(const std::string& path, int expectWidth, int expectHeight, std::string& error,
               std::vector<uint8_t> buffer = {}) {
        pixels_ = std::move(buffer);
        if (!assets::read(path, assets::Kind::Picture, bytes_, error)) return false;
        png_ = assets::openPng(bytes_.data(), bytes_.size(), kMaxSide, assets::limit(assets::Kind::Picture));
        if (!png_) {
            error = "picture cannot be decoded (out of memory)";
            return false;
        }
        spng_ctx* ctx = png_.get();
        size_t size = 0;
        spng_ihdr ihdr{};
        int rc = spng_get_ihdr(ctx, &ihdr);
        if (rc == 0 && (int(ihdr.width) != expectWidth || int(ihdr.height) != expectHeight)) rc = SPNG_EWIDTH;
        if (rc == 0) rc = spng_decoded_image_size(ctx, SPNG_FMT_RGBA8, &size);
        if (rc == 0) {
            // The room is taken now and zeroed a row at a time as the rows
            // come: zeroing a whole screen's picture at once would take a
            // frame of its own on a thread with frames to draw.
            pixels_.clear();
            pixels_.reserve(size);
            size_ = size;
            rowBytes_ = size / ihdr.height;
            // An interlaced picture's passes write each row again: its facts
            // wait for the last pass.
            if (ihdr.interlace_method == SPNG_INTERLACE_NONE) facts_.emplace(int(ihdr.width), int(ihdr.height));
            rc = spng_decode_image(ctx, nullptr, 0, SPNG_FMT_RGBA8, SPNG_DECODE_TRNS | SPNG_DECODE_PROGRESSIVE);
        }
        return check(rc, error);
    }

    // Decodes up to `rows` more rows (an interlaced picture's passes count
    // each row again). True once it is finished or has failed (`error` set).
    bool step(int rows, std::string& error) {
        for (int i = 0; i < rows; ++i) {
            spng_ctx* ctx = png_.get();
            spng_row_info row{};
            int rc = spng_get_row_info(ctx, &row);
            uint8_t* at = nullptr;
            if (rc == 0) {
                const size_t begin = size_t(row.row_num) * rowBytes_;
                if (pixels_.size() < begin + rowBytes_) pixels_.resize(begin + rowBytes_);
                at = pixels_.data() + begin;
                rc = spng_decode_row(ctx, at, rowBytes_);
            }
            // The last row comes with the end of the image.
            if (facts_ && at && (rc == 0 || rc == SPNG_EOI)) facts_->addRow(int(row.row_num), at);
            // The rest of the file after the last row: the last image chunk's
            // checksum is only checked there, and damage that still inflates
            // shows only in it.
            if (rc == SPNG_EOI) {
                pixels_.resize(size_);
                check(spng_decode_chunks(ctx), error);
                return true;
            }
            if (!check(rc, error)) return true;
        }
        return false;
    }

    std::vector<uint8_t>& pixels() { return pixels_; }
    // What drawing needs to know of the decoded pixels.
    PixelFacts facts(int width, int height) const {
        return facts_ ? facts_->facts() : describePixels(pixels_, width, height);
    }

private:
    bool check(int rc, std::string& error) {
        if (rc == 0) return true;
        error = std::string("picture is not a valid PNG (") + spng_strerror(rc) + ")";
        pixels_.clear();
        return false;
    }

    std::vector<unsigned char> bytes_;
    std::vector<uint8_t> pixels_;
    size_t size_ = 0;
    size_t rowBytes_ = 0;
    std::optional<PixelFactsByRow> facts_;  // worked out row by row where each row comes once
    assets::PngReader png_;
};

struct Job {
    Texture* texture;  // retained while queued
    std::string path;
    unsigned generation = 0;  // of the cache, when queued
    std::vector<uint8_t> pixels;  // room for the decoded pixels, reserved on the main thread
    // Named to rest: decoded to check it and learn its facts, into the
    // worker's own room, which it keeps for the next (the pixels are not kept).
    bool rest = false;
};

struct Result {
    Texture* texture;
    std::vector<uint8_t> pixels;
    std::string error;  // empty on success
    PixelFacts facts;
    unsigned generation = 0;
    bool rest = false;  // no pixels: only checked and described
};

// The result of a finished decode, and what drawing needs to know of it.
Result finish(const Job& job, PngDecode& decode, std::string error) {
    Result r{job.texture, {}, std::move(error), {}, job.generation, job.rest};
    if (r.error.empty()) {
        r.facts = decode.facts(job.texture->pixelsWide(), job.texture->pixelsHigh());
        r.pixels = std::move(decode.pixels());
    }
    return r;
}

// Decodes a job's picture at once (on a worker).
Result decodeJob(Job& job) {
    // A thumbnail's room, taken and freed for each of a studio's 130, left
    // 20 MiB of holes in the arenas.
    thread_local std::vector<uint8_t> restingRoom;
    if (job.rest) job.pixels = std::move(restingRoom);
    PngDecode decode;
    std::string error;
    if (decode.begin(job.path, job.texture->pixelsWide(), job.texture->pixelsHigh(), error, std::move(job.pixels)))
        decode.step(std::numeric_limits<int>::max(), error);
    Result r = finish(job, decode, std::move(error));
    if (job.rest) {
        // Kept for the next only if it is a thumbnail's: a worker holding a
        // screen's picture of room for nothing would cost more than it saves.
        constexpr size_t kKeptRoom = size_t(1) << 20;
        restingRoom = r.pixels.capacity() <= kKeptRoom ? std::move(r.pixels) : std::vector<uint8_t>();
        restingRoom.clear();
        r.pixels = {};
    }
    return r;
}

// The picture the main thread is decoding, when there are no workers.
struct MainThreadDecode {
    Job job;
    PngDecode decode;
    bool begun = false;
};

struct CacheState {
    int workerCount = -1;  // -1: pick on first use
    std::unordered_map<std::string, Texture*> textures;

    std::mutex mutex;
    std::condition_variable jobReady;
    std::condition_variable resultReady;
    std::deque<Job> jobs;
    std::vector<Result> results;
    size_t outstanding = 0;  // queued or being decoded
    // Counts clears: a decode queued before the last one is of a texture
    // the cache no longer holds, and its result is dropped.
    unsigned generation = 0;
    std::vector<std::thread> workers;
    bool stopping = false;
    std::unique_ptr<MainThreadDecode> current;  // no workers: the picture under way
    std::unordered_multimap<std::string, Job> parked;  // by path: waiting for their files
    // Pictures no node holds, given back (see releaseUnused), decoded again when named.
    std::unordered_set<Texture*> unloaded;
    std::unordered_map<const Texture*, long> lastHeld;  // round a node last held it
    std::unordered_map<const Texture*, long> lastNamed;  // round it was last named
    // Held pictures decoded and not drawn yet: the round they were first seen so.
    std::unordered_map<const Texture*, long> undrawnSince;
    std::unordered_set<Texture*> resting;  // held, given back until drawn
    std::unordered_set<const Texture*> restOnArrival;  // named to rest, not named since by addImage
    long round = 0;
    size_t unusedBudget = TextureCache::kDefaultUnusedBudget;
    size_t giveBackPerFrame = TextureCache::kDefaultGiveBackPerFrame;
    double lastDecodeSeconds = 0;
    std::deque<std::string> toName;  // prefetched with no workers, named where they decode
    bool decodingBetweenFrames = false;  // no workers: decodeBetweenFrames decodes, not collect

    CacheState() {
        assets::addArrivalListener([](const std::string& path) { TextureCache::instance().fileArrived(path); });
    }

    void startWorkers() {
        if (workerCount < 0) {
            const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
            workerCount = int(std::clamp(cores - 1, 1u, 4u));
        }
        while (int(workers.size()) < workerCount) workers.emplace_back([this] { work(); });
    }

    void queue(Job job) {
        // The room for the pixels is taken here, where they are freed after
        // upload: glibc gives each thread an arena, and a block a worker took
        // would go back to that worker's arena, kept there beside the
        // renderer's copies (15-18 MB in the tour). From this thread's arena
        // it is reused by the next copies and pictures. Only the worker writes it.
        const Texture* t = job.texture;
        if (workerCount != 0 && !job.rest) job.pixels.reserve(size_t(t->pixelsWide()) * size_t(t->pixelsHigh()) * 4);
        {
            std::lock_guard<std::mutex> lock(mutex);
            job.generation = generation;
            jobs.push_back(std::move(job));
            ++outstanding;
        }
        if (workerCount != 0) {
            startWorkers();
            jobReady.notify_one();
        }
    }

    void stopWorkers() {
        {
            std::lock_guard<std::mutex> lock(mutex);
            stopping = true;
        }
        jobReady.notify_all();
        for (std::thread& t : workers) t.join();
        workers.clear();
        stopping = false;
    }

    void work() {
        std::unique_lock<std::mutex> lock(mutex);
        for (;;) {
            jobReady.wait(lock, [this] { return stopping || !jobs.empty(); });
            if (stopping) return;
            Job job = std::move(jobs.front());
            jobs.pop_front();
            lock.unlock();
            Result r = decodeJob(job);
            lock.lock();
            results.push_back(std::move(r));
            resultReady.notify_all();
        }
    }
};

// Never destroyed: the process's exit does not wait for a decode that runs
// (the workers only read a file into memory of their own).
CacheState& state() {
    static CacheState* s = new CacheState;
    return *s;
}

}  // namespace

TextureCache& TextureCache::instance() {
    static TextureCache cache;
    return cache;
}

void TextureCache::setWorkerCount(int workers) {
    CacheState& s = state();
    s.stopWorkers();
    s.workerCount = std::max(0, workers);
    if (s.workerCount == 0) return;
    std::deque<std::string> names;
    names.swap(s.toName);
    for (const std::string& name : names) addImage(name);
}

Texture* TextureCache::addImage(const std::string& fileName) { return add(fileName, false); }

Texture* TextureCache::addResting(const std::string& fileName) { return add(fileName, state().workerCount != 0); }

void TextureCache::prefetchResting(const std::vector<std::string>& fileNames) {
    if (state().workerCount == 0) {
        prefetch(fileNames);
        return;
    }
    for (const std::string& name : fileNames) addResting(name);
}

Texture* TextureCache::add(const std::string& fileName, bool rest) {
    CacheState& s = state();
    if (auto it = s.textures.find(fileName); it != s.textures.end()) {
        Texture* t = it->second;
        s.lastNamed[t] = s.round;
        if (rest) {
            // Given back, it rests: the frame that draws it decodes it.
            if (s.unloaded.erase(t)) s.resting.insert(t);
            return t;
        }
        s.restOnArrival.erase(t);
        if (s.unloaded.erase(t) || s.resting.erase(t)) reload(t);
        return t;
    }

    auto fail = [&](const std::string& problem) {
        reportFileProblemOnce(fileName, problem);
        auto* t = new Texture(fileName, 0, 0);
        t->setFailed();
        s.textures[fileName] = t;
        return t;
    };
    const assets::File file = assets::find(fileName, assets::Kind::Picture);
    if (file.arriving()) return addArriving(fileName, file);
    if (!file.present()) return fail(file.problem);
    unsigned char header[24];
    const size_t got = assets::readHead(file.path, header, sizeof header);
    int w = 0, h = 0;
    if (!assets::readPngSize(header, got, &w, &h)) return fail("picture is not a PNG");
    if (w <= 0 || h <= 0) return fail("picture has no pixels");
    if (w > kMaxSide || h > kMaxSide) return fail("picture is larger than 8192 pixels on a side");

    auto* t = new Texture(fileName, w, h, file.contentScale);
    s.textures[fileName] = t;
    s.lastNamed[t] = s.round;
    if (rest) s.restOnArrival.insert(t);
    t->retain();  // held by the queue until decoded
    s.queue(Job{t, file.path, 0, {}, rest});
    return t;
}

// A picture still on its way has the size its index declares; its decode
// waits, parked, until the file is in.
Texture* TextureCache::addArriving(const std::string& fileName, const assets::File& file) {
    CacheState& s = state();
    auto* t = new Texture(fileName, file.width, file.height, file.contentScale);
    s.textures[fileName] = t;
    if (file.width <= 0 || file.height <= 0 || file.width > kMaxSide || file.height > kMaxSide) {
        reportFileProblemOnce(fileName, "picture has no size its pack's index can give");
        t->setFailed();
        return t;
    }
    t->retain();  // held while parked and queued
    t->setArriving(true);
    s.parked.emplace(file.path, Job{t, file.path, 0, {}});
    return t;
}

// A picture given back is decoded again from its file, as when first named.
void TextureCache::reload(Texture* t) {
    const assets::File file = assets::find(t->fileName(), assets::Kind::Picture);
    if (!file.present()) {
        reportFileProblemOnce(t->fileName(), file.problem);
        t->setFailed();
        return;
    }
    t->retain();  // held by the queue until decoded
    state().queue(Job{t, file.path, 0, {}});
}

void TextureCache::setUnusedBudget(size_t bytes) { state().unusedBudget = bytes; }
void TextureCache::setGiveBackPerFrame(size_t bytes) { state().giveBackPerFrame = bytes; }

void TextureCache::releaseUnused() {
    CacheState& s = state();
    // Decoded on the main thread (a browser without threads), a picture
    // named again would cost the frames; there the GPU holds the pixels.
    if (s.workerCount == 0) return;
    const long round = ++s.round;
    restUndrawn(round);
    size_t unused = 0;
    std::vector<std::pair<long, Texture*>> candidates;
    for (const auto& [name, t] : s.textures) {
        if (!t->isReady()) continue;
        const bool uploaded = t->rendererTexture != nullptr;
        if (!uploaded && t->pixels().empty()) continue;
        if (t->referenceCount() > 1) {
            s.lastHeld[t] = round;
            continue;
        }
        // Decoded and never drawn: named ahead for a screen to come, it
        // stays; held since it was named and let go (a board's first
        // hairstyle, replaced), it is as unused as a drawn one.
        if (!uploaded) {
            const auto held = s.lastHeld.find(t);
            const auto named = s.lastNamed.find(t);
            if (held == s.lastHeld.end() || (named != s.lastNamed.end() && held->second <= named->second)) continue;
        }
        unused += size_t(t->pixelsWide()) * size_t(t->pixelsHigh()) * 4;
        candidates.emplace_back(s.lastHeld[t], t);
    }
    if (unused <= s.unusedBudget) return;
    std::sort(candidates.begin(), candidates.end());
    size_t given = 0;
    for (const auto& [held, t] : candidates) {
        if (unused <= s.unusedBudget || given >= s.giveBackPerFrame) break;
        const size_t bytes = size_t(t->pixelsWide()) * size_t(t->pixelsHigh()) * 4;
        unused -= bytes;
        given += bytes;
        t->unload();
        s.unloaded.insert(t);
    }
#if defined(__GLIBC__)
    // glibc keeps what was freed in its arenas (a picture of the double
    // pack is 12 MiB): hand the whole free pages back to the system.
    malloc_trim(0);
#endif
}

void TextureCache::restUndrawn(long round) {
    CacheState& s = state();
    for (const auto& [name, t] : s.textures) {
        const bool undrawn = t->isReady() && !t->rendererTexture && !t->pixels().empty() &&
                             t->referenceCount() > 1 && t->pixels().size() <= kRestingMax;
        if (!undrawn) {
            s.undrawnSince.erase(t);
            continue;
        }
        const long since = s.undrawnSince.emplace(t, round).first->second;
        if (round - since + 1 < kRestAfterFrames) continue;  // undrawn in this frame and the ones before
        s.undrawnSince.erase(t);
        t->unload();
        s.resting.insert(t);
    }
}

bool TextureCache::wake(const Texture* texture) {
    CacheState& s = state();
    auto it = s.resting.find(const_cast<Texture*>(texture));
    if (it == s.resting.end()) return texture->isReady();
    Texture* t = *it;
    s.resting.erase(it);
    const assets::File file = assets::find(t->fileName(), assets::Kind::Picture);
    if (!file.present()) {
        reportFileProblemOnce(t->fileName(), file.problem);
        t->setFailed();
        return false;
    }
    Job job{t, file.path, s.generation, {}};
    Result r = decodeJob(job);
    if (r.error.empty()) {
        t->setPixels(std::move(r.pixels), r.facts);
    } else {
        reportFileProblemOnce(t->fileName(), r.error);
        t->setFailed();
    }
    return t->isReady();
}

size_t TextureCache::restingCount() const { return state().resting.size(); }

void TextureCache::fileArrived(const std::string& path) {
    CacheState& s = state();
    auto [first, last] = s.parked.equal_range(path);
    std::vector<Job> ready;
    for (auto it = first; it != last; ++it) ready.push_back(std::move(it->second));
    s.parked.erase(first, last);
    for (Job& job : ready) {
        job.texture->setArriving(false);
        s.queue(std::move(job));
    }
}
void TextureCache::prefetch(const std::vector<std::string>& fileNames) {
    CacheState& s = state();
    if (s.workerCount == 0) {
        s.toName.insert(s.toName.end(), fileNames.begin(), fileNames.end());
        return;
    }
    for (const std::string& name : fileNames) addImage(name);
}

namespace {

// No workers: names prefetched pictures, then decodes some rows at least,
// until the budget is spent; a large picture goes on where it stopped.
// What finishes joins the results, as a worker's would.
void decodeOnThisThread(CacheState& s, double budgetSeconds) {
    constexpr int kRowsAtOnce = 16;
    const auto start = std::chrono::steady_clock::now();
    auto seconds = [&] { return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(); };
    // Pictures prefetched are named first, one at least, within a quarter
    // of the budget: each is a file to find and a header to read.
    for (bool first = true; !s.toName.empty(); first = false) {
        if (!first && seconds() >= budgetSeconds / 4) break;
        const std::string name = std::move(s.toName.front());
        s.toName.pop_front();
        TextureCache::instance().addImage(name);
    }
    for (;;) {
        if (!s.current) {
            std::lock_guard<std::mutex> lock(s.mutex);
            if (s.jobs.empty()) break;
            s.current = std::make_unique<MainThreadDecode>();
            s.current->job = std::move(s.jobs.front());
            s.jobs.pop_front();
        }
        MainThreadDecode& d = *s.current;
        std::string error;
        bool finished = false;
        if (!d.begun) {
            d.begun = true;
            const Texture* t = d.job.texture;
            finished = !d.decode.begin(d.job.path, t->pixelsWide(), t->pixelsHigh(), error);
        }
        if (!finished) finished = d.decode.step(kRowsAtOnce, error);
        if (finished) {
            Result r = finish(d.job, d.decode, std::move(error));
            s.current.reset();
            std::lock_guard<std::mutex> lock(s.mutex);
            s.results.push_back(std::move(r));
        }
        if (seconds() >= budgetSeconds) break;
    }
}

}  // namespace

void TextureCache::setDecodingBetweenFrames(bool between) { state().decodingBetweenFrames = between; }

bool TextureCache::decodeBetweenFrames(double budgetSeconds) {
    CacheState& s = state();
    if (s.workerCount != 0 || !s.decodingBetweenFrames) return false;
    decodeOnThisThread(s, budgetSeconds);
    std::lock_guard<std::mutex> lock(s.mutex);
    return s.current || !s.jobs.empty() || !s.toName.empty();
}

void TextureCache::collect(double budgetSeconds) {
    CacheState& s = state();
    s.lastDecodeSeconds = 0;
    if (s.workerCount == 0 && !s.decodingBetweenFrames) {
        const auto start = std::chrono::steady_clock::now();
        decodeOnThisThread(s, budgetSeconds);
        s.lastDecodeSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    std::vector<Result> done;
    {
        std::lock_guard<std::mutex> lock(s.mutex);
        done.swap(s.results);
    }
    for (Result& r : done) {
        // A result from before the last clear is of a texture no longer held.
        const bool current = r.generation == s.generation;
        if (current && r.error.empty() && r.rest) {
            // Known now, and given back at once; named since by addImage,
            // it is decoded again to be kept.
            r.texture->setPixels({}, r.facts);
            r.texture->unload();
            if (s.restOnArrival.erase(r.texture)) s.resting.insert(r.texture);
            else reload(r.texture);
        } else if (current && r.error.empty()) {
            r.texture->setPixels(std::move(r.pixels), r.facts);
        } else if (current) {
            reportFileProblemOnce(r.texture->fileName(), r.error);
            r.texture->setFailed();
        }
        r.texture->release();
    }
    if (!done.empty()) {
        std::lock_guard<std::mutex> lock(s.mutex);
        s.outstanding -= done.size();
    }
}

double TextureCache::lastDecodeSeconds() const { return state().lastDecodeSeconds; }

void TextureCache::waitUntilDecoded() {
    CacheState& s = state();
    for (;;) {
        {
            std::unique_lock<std::mutex> lock(s.mutex);
            if (s.outstanding == 0) return;
            if (s.workerCount != 0)
                s.resultReady.wait(lock, [&] { return !s.results.empty() || s.outstanding == 0; });
        }
        if (s.workerCount == 0) decodeOnThisThread(s, 1e9);
        collect(1e9);
    }
}

size_t TextureCache::pendingCount() const {
    CacheState& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    return s.outstanding + s.parked.size();
}

size_t TextureCache::arrivingCount() const { return state().parked.size(); }

TextureCache::Memory TextureCache::memory() const {
    Memory m;
    for (const auto& [name, texture] : state().textures) {
        ++m.textures;
        m.decodedBytes += texture->pixels().size();
        if (texture->rendererTexture) m.uploadedBytes += size_t(texture->pixelsWide()) * texture->pixelsHigh() * 4;
    }
    return m;
}

// Decodes not started are cancelled, and what a running one makes is
// dropped when it ends: nothing waits for them.
void TextureCache::clear() {
    CacheState& s = state();
    std::deque<Job> cancelled;
    std::vector<Result> finished;
    {
        std::lock_guard<std::mutex> lock(s.mutex);
        cancelled.swap(s.jobs);
        finished.swap(s.results);
        s.outstanding -= cancelled.size() + finished.size();
        ++s.generation;
    }
    for (Job& job : cancelled) job.texture->release();
    for (Result& r : finished) r.texture->release();
    if (s.current) {
        s.current->job.texture->release();
        s.current.reset();
        std::lock_guard<std::mutex> lock(s.mutex);
        --s.outstanding;
    }
    for (auto& [path, job] : s.parked) job.texture->release();
    s.parked.clear();
    for (auto& [name, texture] : s.textures) texture->release();
    s.textures.clear();
    s.toName.clear();
    s.unloaded.clear();
    s.lastHeld.clear();
    s.lastNamed.clear();
    s.undrawnSince.clear();
    s.resting.clear();
    s.restOnArrival.clear();
}

}  // namespace eng
