/*
 * Splits a range of rows into bands that the calling thread and a lazily started pool of helpers
 * draw together. forRows keeps small or single-row work on the caller and hands the rest to the
 * one shared pool, which publishes a job under its mutex and wakes the helpers. Threads then claim
 * bands from an atomic counter, and the call returns once no band is undrawn and no helper still
 * holds the job.
 */
#include "RowBands.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

namespace eng::bands {

namespace {

// A browser build without threads draws on its one thread.
#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
constexpr bool kThreads = false;
#else
constexpr bool kThreads = true;
#endif

class Pool {
public:
    ~Pool() { stop(); }

    void resize(int count) {
        stop();
        wanted_ = count;
    }

    int size() {
        if (wanted_ < 0) {
            // hardware_concurrency() may return 0 when the count is unknown; raising it to 1 keeps
            // the unsigned cores - 1 from wrapping. Two cores give one helper, eight give three.
            const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
            wanted_ = int(std::min(cores - 1, 3u));
        }
        return kThreads ? wanted_ : 0;
    }

    void run(int begin, int end, const std::function<void(int, int)>& draw) {
        start();
        const int rows = end - begin;
        // A few bands a thread, so that one slow band (rows of opaque
        // pixels among clear ones) does not hold the others up.
        const int count = std::min(rows, int(threads_.size() + 1) * 4);
        {
            std::lock_guard<std::mutex> lock(mutex_);
            job_ = Job{&draw, begin, rows, count};
            next_.store(0);
            unfinished_ = count;
            ++generation_;
        }
        wake_.notify_all();
        const Job job = job_;
        finish(drawBands(job));
        // Every band drawn, and no helper still holding the job.
        std::unique_lock<std::mutex> lock(mutex_);
        // Waiting for holding_ too matters: a helper still in drawBands could otherwise claim a
        // band from the next job's reset counter and call a draw function that is gone.
        done_.wait(lock, [&] { return unfinished_ == 0 && holding_ == 0; });
        job_ = Job{};
    }

private:
    struct Job {
        const std::function<void(int, int)>* draw = nullptr;
        int begin = 0, rows = 0, bands = 0;
    };

    void start() {
        const int count = size();
        while (int(threads_.size()) < count) threads_.emplace_back([this] { work(); });
    }

    void stop() {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            stopping_ = true;
        }
        wake_.notify_all();
        for (std::thread& t : threads_) t.join();
        threads_.clear();
        // Reset only after the joins, so that threads started later do not exit at once.
        stopping_ = false;
    }

    // Takes bands until none is left: how many it drew.
    int drawBands(const Job& job) {
        int drawn = 0;
        for (int band; (band = next_.fetch_add(1)) < job.bands;) {
            // Neighbouring bands share a boundary, so rounding leaves no gap or overlap: 10 rows
            // in 4 bands give 0-2, 2-5, 5-7 and 7-10, ends excluded.
            const int first = job.begin + int(long(job.rows) * band / job.bands);
            const int last = job.begin + int(long(job.rows) * (band + 1) / job.bands);
            (*job.draw)(first, last);
            ++drawn;
        }
        return drawn;
    }

    void finish(int drawn) {
        std::lock_guard<std::mutex> lock(mutex_);
        unfinished_ -= drawn;
        if (unfinished_ == 0) done_.notify_all();
    }

    void work() {
        unsigned seen = 0;
        for (;;) {
            Job job;
            {
                std::unique_lock<std::mutex> lock(mutex_);
                wake_.wait(lock, [&] { return stopping_ || generation_ != seen; });
                if (stopping_) return;
                seen = generation_;
                if (!job_.draw) continue;  // woken after that copy was done
                job = job_;
                // Counted under the same lock as the copy, so run() cannot miss a helper that has
                // the job.
                ++holding_;
            }
            const int drawn = drawBands(job);
            std::lock_guard<std::mutex> lock(mutex_);
            unfinished_ -= drawn;
            --holding_;
            if (unfinished_ == 0 && holding_ == 0) done_.notify_all();
        }
    }

    int wanted_ = -1;
    std::vector<std::thread> threads_;
    std::mutex mutex_;
    std::condition_variable wake_, done_;
    bool stopping_ = false;
    unsigned generation_ = 0;
    Job job_;
    std::atomic<int> next_{0};
    int unfinished_ = 0;  // bands not yet drawn
    int holding_ = 0;     // helpers working on the job
};

Pool& pool() {
    static Pool p;
    return p;
}

}  // namespace

void setHelpers(int count) { pool().resize(count); }
int helpers() { return pool().size(); }

void forRows(int begin, int end, long pixelsPerRow, const std::function<void(int, int)>& draw) {
    if (end <= begin) return;
    // At 1536 pixels a row, 170 rows (261120 pixels) stay on the caller and 171 (262656) are
    // shared out.
    if (long(end - begin) * pixelsPerRow < kMinPixels || helpers() == 0 || end - begin < 2) {
        draw(begin, end);
        return;
    }
    pool().run(begin, end, draw);
}

}  // namespace eng::bands
