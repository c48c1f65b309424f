#include "SdlMemory.h"

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <unordered_set>
#include <utility>

#include "core/Log.h"

namespace eng {

namespace {

// SDL's own header and alignment come on top of a texture's pixels.
constexpr size_t kSlack = 4096;
constexpr size_t kPage = 4096;
constexpr int kFramesUnasked = 2;

struct Memory {
    SDL_malloc_func malloc = nullptr;
    SDL_calloc_func calloc = nullptr;
    SDL_realloc_func realloc = nullptr;
    SDL_free_func free = nullptr;
    bool installed = false;
    std::mutex mutex;
    uint8_t* block = nullptr;  // the prepared block
    size_t blockBytes = 0;     // its size
    size_t touched = 0;        // bytes of it written so far
    int unasked = 0;           // frames since it was last asked for
    bool touching = false;     // being written outside the lock
    std::unordered_set<void*> inUse;  // prepared blocks SDL holds
};

Memory& memory() {
    static Memory m;
    return m;
}

// The prepared block, if it suits an allocation of `bytes`; it is SDL's then.
void* takePrepared(size_t bytes) {
    Memory& m = memory();
    std::lock_guard<std::mutex> lock(m.mutex);
    if (!m.block || m.touching || bytes > m.blockBytes || m.blockBytes - bytes > kSlack) return nullptr;
    void* at = std::exchange(m.block, nullptr);
    m.blockBytes = m.touched = 0;
    m.inUse.insert(at);
    return at;
}

bool givenBack(void* at) {
    Memory& m = memory();
    std::lock_guard<std::mutex> lock(m.mutex);
    return m.inUse.erase(at) != 0;
}

void* SDLCALL allocate(size_t bytes) {
    if (void* at = takePrepared(bytes)) return at;
    return memory().malloc(bytes);
}

void* SDLCALL allocateZeroed(size_t count, size_t size) {
    if (size != 0 && count <= SIZE_MAX / size) {
        if (void* at = takePrepared(count * size)) return std::memset(at, 0, count * size);
    }
    return memory().calloc(count, size);
}

void* SDLCALL reallocate(void* at, size_t bytes) {
    bool prepared = false;
    {
        std::lock_guard<std::mutex> lock(memory().mutex);
        prepared = at && memory().inUse.count(at) != 0;
    }
    if (!prepared) return memory().realloc(at, bytes);
    // Prepared blocks are the C library's own: it can move them.
    void* moved = std::realloc(at, bytes);
    if (moved) {
        std::lock_guard<std::mutex> lock(memory().mutex);
        memory().inUse.erase(at);
        memory().inUse.insert(moved);
    }
    return moved;
}

void SDLCALL release(void* at) {
    if (!at) return;
    if (givenBack(at)) return std::free(at);
    memory().free(at);
}

}  // namespace

bool installSdlMemory() {
    static const bool installed = [] {
        Memory& m = memory();
        // SDL's own functions, which blocks made before this came from.
        SDL_GetOriginalMemoryFunctions(&m.malloc, &m.calloc, &m.realloc, &m.free);
        if (SDL_SetMemoryFunctions(allocate, allocateZeroed, reallocate, release) != 0) {
            log("SDL's allocator kept its own functions: %s", SDL_GetError());
            return false;
        }
        std::lock_guard<std::mutex> lock(m.mutex);
        m.installed = true;
        return true;
    }();
    return installed;
}

bool prepareBlock(size_t bytes, double seconds, bool replacing) {
    Memory& m = memory();
    uint8_t* freed = nullptr;
    uint8_t* at = nullptr;
    size_t from = 0, size = 0;
    {
        std::lock_guard<std::mutex> lock(m.mutex);
        if (!m.installed) return true;
        if (m.block && m.blockBytes != bytes + kSlack && !replacing) return false;
        m.unasked = 0;
        if (m.block && m.blockBytes == bytes + kSlack && m.touched == m.blockBytes) return true;
        if (!m.block || m.blockBytes != bytes + kSlack) {
            freed = std::exchange(m.block, nullptr);
            m.block = static_cast<uint8_t*>(std::malloc(bytes + kSlack));
            m.blockBytes = m.block ? bytes + kSlack : 0;
            m.touched = 0;
            // No room: SDL's own allocation will say so.
            if (!m.block) return true;
        }
        at = m.block;
        from = m.touched;
        size = m.blockBytes;
        m.touching = true;
    }
    std::free(freed);
    // A page at a time, timed every 64 pages: only the first write of each
    // costs, and that is what is taken out of the frame that makes the texture.
    const auto start = std::chrono::steady_clock::now();
    size_t done = from;
    while (done < size) {
        const size_t end = std::min(size, done + 64 * kPage);
        for (size_t i = done; i < end; i += kPage) at[i] = 0;
        done = end;
        if (std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() >= seconds) break;
    }
    std::lock_guard<std::mutex> lock(m.mutex);
    m.touching = false;
    m.touched = done;
    return done == size;
}

void agePreparedBlock() {
    Memory& m = memory();
    uint8_t* freed = nullptr;
    {
        std::lock_guard<std::mutex> lock(m.mutex);
        if (m.block && ++m.unasked > kFramesUnasked) {
            freed = std::exchange(m.block, nullptr);
            m.blockBytes = m.touched = 0;
        }
    }
    std::free(freed);
}

size_t preparedBlocksInUse() {
    std::lock_guard<std::mutex> lock(memory().mutex);
    return memory().inUse.size();
}

}  // namespace eng
