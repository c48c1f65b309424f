// Where a process's peak memory goes: loaded before any program
// (LD_PRELOAD), it samples the resident size every millisecond and, at the
// exit, prints the peak and what glibc's allocator held at that moment: in
// use, freed but kept in its arenas, and mapped on its own (large blocks).
// The rest of the resident size is the libraries, stacks and other mappings.
//
//   LD_PRELOAD=build/libpeak_memory.so build/dressup --headless --script tests/game/scripts/tour.txt
//
// PEAK_MEMORY_TRACE=FILE also writes every sample (seconds, resident kB,
// in use, free in arenas, mapped alone, all kB). The sampler reads
// /proc/self/statm through a file descriptor and never allocates; asking
// the allocator takes its locks briefly, so frame times measured under it
// are not the program's own.
#include <fcntl.h>
#include <malloc.h>
#include <sys/resource.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>

namespace {

struct Sample {
    double seconds = 0;
    long residentKb = 0;
    size_t inUse = 0, freeInArenas = 0, mappedAlone = 0;
};

std::atomic<bool> stop{false};
Sample peak;
std::FILE* trace = nullptr;
const auto start = std::chrono::steady_clock::now();

long residentKb(int fd) {
    char text[128];
    const ssize_t n = pread(fd, text, sizeof text - 1, 0);
    if (n <= 0) return 0;
    text[n] = 0;
    long size = 0, resident = 0;
    if (std::sscanf(text, "%ld %ld", &size, &resident) != 2) return 0;
    return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

void sample() {
    const int fd = open("/proc/self/statm", O_RDONLY | O_CLOEXEC);
    if (fd < 0) return;
    while (!stop.load()) {
        Sample s;
        s.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        s.residentKb = residentKb(fd);
        const struct mallinfo2 m = mallinfo2();
        s.inUse = m.uordblks + m.hblkhd;
        s.freeInArenas = m.fordblks;
        s.mappedAlone = m.hblkhd;
        if (trace)
            std::fprintf(trace, "%.4f %ld %zu %zu %zu\n", s.seconds, s.residentKb, s.inUse / 1024,
                         s.freeInArenas / 1024, s.mappedAlone / 1024);
        if (s.residentKb > peak.residentKb) peak = s;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    close(fd);
}

std::thread* sampler = nullptr;

void report() {
    stop.store(true);
    if (sampler) sampler->join();
    if (trace) std::fclose(trace);
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const double mib = 1024.0 * 1024.0;
    std::fprintf(stderr,
                 "peak memory %.1f MB (sampled %.1f MB at %.2f s: allocator in use %.1f MiB, of it mapped alone "
                 "%.1f MiB; free but kept %.1f MiB; the rest %.1f MiB)\n",
                 usage.ru_maxrss / 1024.0, peak.residentKb / 1024.0, peak.seconds, peak.inUse / mib,
                 peak.mappedAlone / mib, peak.freeInArenas / mib,
                 (peak.residentKb * 1024.0 - double(peak.inUse) - double(peak.freeInArenas)) / mib);
}

__attribute__((constructor)) void begin() {
    if (const char* path = std::getenv("PEAK_MEMORY_TRACE")) trace = std::fopen(path, "w");
    sampler = new std::thread(sample);
    std::atexit(report);
}

}  // namespace
