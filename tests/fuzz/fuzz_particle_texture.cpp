// The embedded texture of a particle description: the input is the data
// before base64 (gzip, zlib or a bare PNG), so mutations reach the inflater
// and the decoder rather than dying in the base64 reader.
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "core/ParticleDescription.h"

using namespace eng;

namespace {

std::string base64(const uint8_t* data, size_t size) {
    static const char* digits = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    for (size_t i = 0; i < size; i += 3) {
        const uint32_t n = uint32_t(data[i]) << 16 | (i + 1 < size ? uint32_t(data[i + 1]) << 8 : 0) |
                           (i + 2 < size ? uint32_t(data[i + 2]) : 0);
        out += digits[n >> 18 & 63];
        out += digits[n >> 12 & 63];
        out += i + 1 < size ? digits[n >> 6 & 63] : '=';
        out += i + 2 < size ? digits[n & 63] : '=';
    }
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<uint8_t> rgba;
    int width = -1, height = -1;
    std::string reason;
    if (decodeEmbeddedTexture(base64(data, size), rgba, width, height, reason)) {
        fuzz::require(width > 0 && width <= kMaxEmbeddedTextureSide);
        fuzz::require(height > 0 && height <= kMaxEmbeddedTextureSide);
        fuzz::require(rgba.size() == size_t(width) * size_t(height) * 4);
    } else {
        fuzz::require(!reason.empty());
    }
    return 0;
}
