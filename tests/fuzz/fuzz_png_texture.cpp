// The texture cache's picture path: the header reader on the bytes, then the
// same bytes as a picture of the asset folder, named, decoded and dropped.
#include "FuzzSupport.h"
#include "core/Assets.h"
#include "core/Log.h"
#include "core/Texture.h"
#include "core/TextureCache.h"

using namespace eng;

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    setLogEcho(false);
    TextureCache::instance().setWorkerCount(0);  // decoding on this thread: one input, one run
    assets::setFolder(fuzz::scratchFolder());
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    int headerWidth = -1, headerHeight = -1;
    const bool header = assets::readPngSize(data, size, &headerWidth, &headerHeight);
    fuzz::require(!header || (headerWidth >= 0 && headerHeight >= 0));

    fuzz::writeScratch("fuzz.png", data, size);
    TextureCache& cache = TextureCache::instance();
    Texture* t = cache.addImage("fuzz.png");
    fuzz::require(t != nullptr);
    cache.waitUntilDecoded();
    fuzz::require(t->state() != Texture::State::Pending);
    if (t->isReady()) {
        // Decoded pixels are exactly what the header promised.
        fuzz::require(header && t->pixelsWide() == headerWidth && t->pixelsHigh() == headerHeight);
        fuzz::require(t->pixels().size() == size_t(headerWidth) * size_t(headerHeight) * 4);
    }
    cache.clear();
    resetReportedFileProblems();
    return 0;
}
