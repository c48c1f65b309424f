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
#include <thread>
#include <unordered_map>

#include "Log.h"
#include "Texture.h"

namespace eng {

namespace {

constexpr int kMaxSide = 8192;
constexpr long kMaxFileBytes = 64L * 1024 * 1024;

uint32_t bigEndian32(const unsigned char* p) {
    return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | uint32_t(p[3]);
}

bool readWholeFile(const std::string& path, std::vector<unsigned char>& out, std::string& error) {
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) {
        error = "cannot be opened";
        return false;
    }
    std::fseek(f, 0, SEEK_END);
    const long size = std::ftell(f);
    std::fseek(f, 0, SEEK_SET);
    if (size <= 0 || size > kMaxFileBytes) {
        std::fclose(f);
        error = size <= 0 ? "is empty" : "is larger than 64 MB";
        return false;
    }
    out.resize(size_t(size));
    const bool ok = std::fread(out.data(), 1, out.size(), f) == out.size();
    std::fclose(f);
    if (!ok) error = "cannot be read";
    return ok;
}

// A PNG decoded to straight RGBA a few rows at a time, so that a thread
// with a frame to draw can spread one picture over several frames.
class PngDecode {
public:
    PngDecode() = default;
    PngDecode(const PngDecode&) = delete;
    PngDecode& operator=(const PngDecode&) = delete;
    ~PngDecode() {
        if (ctx_) spng_ctx_free(ctx_);
    }

    // Reads the file and checks its header against the expected size; false
    // with a reason otherwise. The pixels go into `buffer` (its capacity is
    // used where it suffices).
    bool begin(const std::string& path, int expectWidth, int expectHeight, std::string& error,
               std::vector<uint8_t> buffer = {}) {
        pixels_ = std::move(buffer);
        if (!readWholeFile(path, bytes_, error)) return false;
        ctx_ = spng_ctx_new(0);
        if (!ctx_) {
            error = "cannot be decoded (out of memory)";
            return false;
        }
        spng_set_image_limits(ctx_, kMaxSide, kMaxSide);
        spng_set_chunk_limits(ctx_, kMaxFileBytes, kMaxFileBytes);
        spng_set_png_buffer(ctx_, bytes_.data(), bytes_.size());
        size_t size = 0;
        spng_ihdr ihdr{};
        int rc = spng_get_ihdr(ctx_, &ihdr);
        if (rc == 0 && (int(ihdr.width) != expectWidth || int(ihdr.height) != expectHeight)) rc = SPNG_EWIDTH;
        if (rc == 0) rc = spng_decoded_image_size(ctx_, SPNG_FMT_RGBA8, &size);
        if (rc == 0) {
            pixels_.resize(size);
            rowBytes_ = size / ihdr.height;
            rc = spng_decode_image(ctx_, nullptr, 0, SPNG_FMT_RGBA8, SPNG_DECODE_TRNS | SPNG_DECODE_PROGRESSIVE);
        }
        return check(rc, error);
    }

    // Decodes up to `rows` more rows (an interlaced picture's passes count
    // each row again). True once it is finished or has failed (`error` set).
    bool step(int rows, std::string& error) {
        for (int i = 0; i < rows; ++i) {
            spng_row_info row{};
            int rc = spng_get_row_info(ctx_, &row);
            if (rc == 0) rc = spng_decode_row(ctx_, pixels_.data() + size_t(row.row_num) * rowBytes_, rowBytes_);
            // The rest of the file after the last row: the last image chunk's
            // checksum is only checked there, and damage that still inflates
            // shows only in it.
            if (rc == SPNG_EOI) {
                check(spng_decode_chunks(ctx_), error);
                return true;
            }
            if (!check(rc, error)) return true;
        }
        return false;
    }

    std::vector<uint8_t>& pixels() { return pixels_; }

private:
    bool check(int rc, std::string& error) {
        if (rc == 0) return true;
        error = std::string("is not a valid PNG (") + spng_strerror(rc) + ")";
        pixels_.clear();
        return false;
    }

    std::vector<unsigned char> bytes_;
    std::vector<uint8_t> pixels_;
    size_t rowBytes_ = 0;
    spng_ctx* ctx_ = nullptr;
};

struct Job {
    Texture* texture;  // retained while queued
    std::string path;
    unsigned generation = 0;  // of the cache, when queued
    std::vector<uint8_t> pixels;  // room for the decoded pixels, reserved on the main thread
};

struct Result {
    Texture* texture;
    std::vector<uint8_t> pixels;
    std::string error;  // empty on success
    PixelFacts facts;
    unsigned generation = 0;
};

// The result of a finished decode, and what drawing needs to know of it.
Result finish(const Job& job, PngDecode& decode, std::string error) {
    Result r{job.texture, {}, std::move(error), {}, job.generation};
    if (r.error.empty()) {
        r.pixels = std::move(decode.pixels());
        r.facts = describePixels(r.pixels, job.texture->pixelsWide(), job.texture->pixelsHigh());
    }
    return r;
}

// Decodes a job's picture at once (on a worker).
Result decodeJob(Job& job) {
    PngDecode decode;
    std::string error;
    if (decode.begin(job.path, job.texture->pixelsWide(), job.texture->pixelsHigh(), error, std::move(job.pixels)))
        decode.step(std::numeric_limits<int>::max(), error);
    return finish(job, decode, std::move(error));
}

// The picture the main thread is decoding, when there are no workers.
struct MainThreadDecode {
    Job job;
    PngDecode decode;
    bool begun = false;
};

struct CacheState {
    std::string assetFolder = "assets";
    std::string doubleFolder;  // "" for none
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

    void startWorkers() {
        if (workerCount < 0) {
            const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
            workerCount = int(std::clamp(cores - 1, 1u, 4u));
        }
        while (int(workers.size()) < workerCount) workers.emplace_back([this] { work(); });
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

bool isSafeName(const std::string& name) {
    return !name.empty() && name.find('/') == std::string::npos && name.find('\\') == std::string::npos &&
           name.find("..") == std::string::npos;
}

}  // namespace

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

TextureCache& TextureCache::instance() {
    static TextureCache cache;
    return cache;
}

void TextureCache::setAssetFolder(const std::string& folder) { state().assetFolder = folder; }
const std::string& TextureCache::assetFolder() { return state().assetFolder; }
void TextureCache::setDoubleResolutionFolder(const std::string& folder) { state().doubleFolder = folder; }
const std::string& TextureCache::doubleResolutionFolder() { return state().doubleFolder; }

void TextureCache::setWorkerCount(int workers) {
    CacheState& s = state();
    s.stopWorkers();
    s.workerCount = std::max(0, workers);
}

Texture* TextureCache::addImage(const std::string& fileName) {
    CacheState& s = state();
    if (auto it = s.textures.find(fileName); it != s.textures.end()) return it->second;

    auto fail = [&](const std::string& problem) {
        reportFileProblemOnce(fileName, problem);
        auto* t = new Texture(fileName, 0, 0);
        t->setFailed();
        s.textures[fileName] = t;
        return t;
    };
    if (!isSafeName(fileName)) return fail("refused: a picture is named by its file name alone");

    std::string path;
    float contentScale = 1;
    std::FILE* f = nullptr;
    if (!s.doubleFolder.empty()) {
        path = s.doubleFolder + "/" + fileName;
        f = std::fopen(path.c_str(), "rb");
        if (f) contentScale = 2;
    }
    if (!f) {
        path = s.assetFolder + "/" + fileName;
        f = std::fopen(path.c_str(), "rb");
    }
    if (!f) return fail("picture is missing");
    unsigned char header[24];
    const size_t got = std::fread(header, 1, sizeof header, f);
    std::fseek(f, 0, SEEK_END);
    const long size = std::ftell(f);
    std::fclose(f);
    int w = 0, h = 0;
    if (size <= 0) return fail("picture is empty");
    if (size > kMaxFileBytes) return fail("picture is larger than 64 MB");
    if (!readPngSize(header, got, &w, &h)) return fail("picture is not a PNG");
    if (w <= 0 || h <= 0) return fail("picture has no pixels");
    if (w > kMaxSide || h > kMaxSide) return fail("picture is larger than 8192 pixels on a side");

    auto* t = new Texture(fileName, w, h, contentScale);
    s.textures[fileName] = t;
    t->retain();  // held by the queue until decoded
    Job job{t, path, 0, {}};
    // The room for the pixels is taken here, where they are freed after
    // upload: glibc gives each thread an arena, and a block a worker took
    // would go back to that worker's arena, kept there beside the renderer's
    // copies (15-18 MB in the tour). From this thread's arena it is reused by
    // the next copies and pictures. Only the worker writes it.
    if (s.workerCount != 0) job.pixels.reserve(size_t(w) * size_t(h) * 4);
    {
        std::lock_guard<std::mutex> lock(s.mutex);
        job.generation = s.generation;
        s.jobs.push_back(std::move(job));
        ++s.outstanding;
    }
    if (s.workerCount != 0) {
        s.startWorkers();
        s.jobReady.notify_one();
    }
    return t;
}

void TextureCache::prefetch(const std::vector<std::string>& fileNames) {
    for (const std::string& name : fileNames) addImage(name);
}

void TextureCache::collect(double budgetSeconds) {
    CacheState& s = state();
    std::vector<Result> done;
    {
        std::lock_guard<std::mutex> lock(s.mutex);
        done.swap(s.results);
    }
    if (s.workerCount == 0) {
        // No threads: decode here, some rows at least, until the budget is
        // spent; a large picture goes on in the next frame where it stopped.
        constexpr int kRowsAtOnce = 16;
        const auto start = std::chrono::steady_clock::now();
        auto spent = [&] {
            return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() >= budgetSeconds;
        };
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
                done.push_back(finish(d.job, d.decode, std::move(error)));
                s.current.reset();
            }
            if (spent()) break;
        }
    }
    for (Result& r : done) {
        // A result from before the last clear is of a texture no longer held.
        const bool current = r.generation == s.generation;
        if (current && r.error.empty()) {
            r.texture->setPixels(std::move(r.pixels), r.facts);
        } else if (current) {
            reportFileProblemOnce(r.texture->fileName(), "picture " + r.error);
            r.texture->setFailed();
        }
        r.texture->release();
    }
    if (!done.empty()) {
        std::lock_guard<std::mutex> lock(s.mutex);
        s.outstanding -= done.size();
    }
}

void TextureCache::waitUntilDecoded() {
    CacheState& s = state();
    for (;;) {
        {
            std::unique_lock<std::mutex> lock(s.mutex);
            if (s.outstanding == 0) return;
            if (s.workerCount != 0)
                s.resultReady.wait(lock, [&] { return !s.results.empty() || s.outstanding == 0; });
        }
        collect(1e9);
    }
}

size_t TextureCache::pendingCount() const {
    CacheState& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    return s.outstanding;
}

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
    for (auto& [name, texture] : s.textures) texture->release();
    s.textures.clear();
}

}  // namespace eng
