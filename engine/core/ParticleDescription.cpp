/*
 * Turns the bytes of a particle property list into a bounded ParticleDescription, and an embedded
 * picture into RGBA pixels. Parsing loads the XML, maps keys to their value elements, overwrites
 * defaults with whatever can be read, and clamps before handing the result out, so a refused
 * document leaves the caller's description untouched. The texture text is only stored at that
 * stage. decodeEmbeddedTexture takes it further through base64, an inflate where needed and a PNG
 * decode, and the first step that fails supplies the reason.
 */
#include "ParticleDescription.h"

#include <spng.h>
#include <zlib.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <pugixml.hpp>
#include <string_view>
#include <unordered_map>

#include "Assets.h"

namespace eng {

namespace {

// --- reading values ---

using Values = std::unordered_map<std::string, pugi::xml_node>;

// The result is a view into the argument's memory and must not outlive it. Text of nothing but
// whitespace gives an empty view.
std::string_view trimmed(std::string_view s) {
    const char* ws = " \t\r\n";
    const size_t b = s.find_first_not_of(ws);
    if (b == std::string_view::npos) return {};
    return s.substr(b, s.find_last_not_of(ws) - b + 1);
}

// A finite number written as a whole <real>, <integer> or <string>; none otherwise.
bool readNumber(const Values& values, const char* key, double& out) {
    // On failure `out` is not written, which is how a field keeps its default.
    const auto it = values.find(key);
    if (it == values.end()) return false;
    const std::string_view type = it->second.name();
    if (type != "real" && type != "integer" && type != "string") return false;
    std::string_view text = trimmed(it->second.text().get());
    // from_chars does not accept a leading plus sign, so one is dropped first.
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    double v = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    // The whole text must be consumed, so "12px" is refused. "inf" and "nan" do parse, which is
    // why finiteness is tested as well.
    if (ec != std::errc() || end != text.data() + text.size() || !std::isfinite(v)) return false;
    out = v;
    return true;
}

void readFloat(const Values& values, const char* key, float& field) {
    double v = 0;
    // Clamped while still a double, because converting a value beyond float's range is undefined.
    if (readNumber(values, key, v)) field = float(std::clamp(v, -1e30, 1e30));
}

void readInt(const Values& values, const char* key, int& field) {
    double v = 0;
    // Rounds down, so 1.9 gives 1 and -0.5 gives -1; the bound of 1e9 fits an int.
    if (readNumber(values, key, v)) field = int(std::clamp(std::floor(v), -1e9, 1e9));
}

void readString(const Values& values, const char* key, std::string& field) {
    const auto it = values.find(key);
    if (it == values.end()) return;
    const std::string_view type = it->second.name();
    // Only the ends are trimmed. Line breaks inside a <data> value stay and are skipped later by
    // decodeBase64.
    if (type == "string" || type == "data") field = std::string(trimmed(it->second.text().get()));
}

// Channels are read independently, so a colour with only its Red key keeps the defaults of the
// other three.
void readColour(const Values& values, const std::string& prefix, Color4F& c) {
    readFloat(values, (prefix + "Red").c_str(), c.r);
    readFloat(values, (prefix + "Green").c_str(), c.g);
    readFloat(values, (prefix + "Blue").c_str(), c.b);
    readFloat(values, (prefix + "Alpha").c_str(), c.a);
}

// --- clamping ---

float bounded(float v, float lo, float hi, float fallback) { return std::isfinite(v) ? std::clamp(v, lo, hi) : fallback; }
float magnitude(float v) {
    return bounded(v, -ParticleDescription::kMaxMagnitude, ParticleDescription::kMaxMagnitude, 0);
}
// Wider than 0..1 on purpose of the format's floating scale: the bound only keeps values finite
// and moderate, and a channel that is not finite takes the matching fallback channel.
void clampColour(Color4F& c, const Color4F& fallback) {
    c.r = bounded(c.r, -1e6f, 1e6f, fallback.r);
    c.g = bounded(c.g, -1e6f, 1e6f, fallback.g);
    c.b = bounded(c.b, -1e6f, 1e6f, fallback.b);
    c.a = bounded(c.a, -1e6f, 1e6f, fallback.a);
}

// --- embedded texture ---

int base64Value(unsigned char c) {
    // Takes both the standard alphabet and the URL-safe one, where '-' and '_' stand for 62 and
    // 63.
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return c - 'a' + 26;
    if (c >= '0' && c <= '9') return c - '0' + 52;
    if (c == '+' || c == '-') return 62;
    if (c == '/' || c == '_') return 63;
    return -1;
}

// Whitespace is skipped (writers wrap lines); anything else not base64 fails.
bool decodeBase64(const std::string& text, std::vector<unsigned char>& out) {
    out.clear();
    out.reserve(text.size() / 4 * 3);
    uint32_t bits = 0;
    int count = 0;
    bool padding = false;
    // Four characters of 6 bits make three bytes: "TWFu" gives 19, 22, 5, 46, which pack to
    // 0x4D616E, the bytes "Man".
    for (unsigned char c : text) {
        if (c == ' ' || c == '\n' || c == '\r' || c == '\t') continue;
        if (c == '=') {
            padding = true;
            continue;
        }
        const int v = base64Value(c);
        // Once '=' has been seen, only more '=' or whitespace may follow. The number of '=' is not
        // checked, so missing padding is accepted.
        if (v < 0 || padding) return false;
        bits = (bits << 6) | uint32_t(v);
        if (++count == 4) {
            out.push_back(uint8_t(bits >> 16));
            out.push_back(uint8_t(bits >> 8));
            out.push_back(uint8_t(bits));
            bits = 0;
            count = 0;
        }
    }
    // A single leftover character carries 6 bits, too few for a byte. Two carry 12 and yield one
    // byte, three carry 18 and yield two; the spare low bits are dropped. "TWE=" leaves 0x13584,
    // whose shifts by 10 and 2 give "Ma".
    if (count == 1) return false;
    if (count == 2) out.push_back(uint8_t(bits >> 4));
    if (count == 3) {
        out.push_back(uint8_t(bits >> 10));
        out.push_back(uint8_t(bits >> 2));
    }
    // Text that decodes to nothing counts as a failure, so later steps always get at least one
    // byte.
    return !out.empty();
}

// gzip or zlib (told apart by zlib itself), stopping as soon as the output
// would pass the cap, whatever the stream declares.
bool inflateCapped(const std::vector<unsigned char>& in, std::vector<unsigned char>& out, std::string& reason) {
    z_stream zs{};
    // 15 is the largest window and adding 32 turns on zlib's detection of a gzip or zlib header.
    if (inflateInit2(&zs, 15 + 32) != Z_OK) {
        reason = "cannot be inflated (out of memory)";
        return false;
    }
    zs.next_in = const_cast<Bytef*>(in.data());
    zs.avail_in = uInt(in.size());
    out.clear();
    unsigned char chunk[16384];
    int rc = Z_OK;
    // Ends at the end of the stream or on an error. Truncated input ends it too, since inflate
    // returns Z_BUF_ERROR once it can make no progress, and the check after the loop then refuses
    // it.
    while (rc == Z_OK) {
        zs.next_out = chunk;
        zs.avail_out = sizeof chunk;
        rc = inflate(&zs, Z_NO_FLUSH);
        const size_t produced = sizeof chunk - zs.avail_out;
        // Tested before the chunk is appended, so `out` never holds more than the cap; exactly 16
        // MB still passes. inflateEnd has to run on this early return as well, or zlib's state
        // leaks.
        if (out.size() + produced > kMaxInflatedTextureBytes) {
            inflateEnd(&zs);
            reason = "inflates to more than 16 MB";
            out.clear();
            return false;
        }
        out.insert(out.end(), chunk, chunk + produced);
    }
    inflateEnd(&zs);
    if (rc != Z_STREAM_END) {
        reason = "is not valid gzip or zlib data";
        out.clear();
        return false;
    }
    return true;
}

bool isPng(const std::vector<unsigned char>& bytes) {
    static const unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    // The size is compared first so that memcmp does not read past a short buffer.
    return bytes.size() >= 8 && std::memcmp(bytes.data(), kSignature, 8) == 0;
}

bool decodePngBytes(const std::vector<unsigned char>& png, std::vector<uint8_t>& rgba, int& width, int& height,
                    std::string& reason) {
    const assets::PngReader reader =
        assets::openPng(png.data(), png.size(), kMaxEmbeddedTextureSide, kMaxInflatedTextureBytes);
    if (!reader) {
        reason = "cannot be decoded (out of memory)";
        return false;
    }
    // Borrowed from `reader`, which has to stay in scope for as long as the context is used.
    spng_ctx* ctx = reader.get();
    spng_ihdr ihdr{};
    size_t size = 0;
    // Each later step runs only while rc is 0, so the error reported is that of the first step to
    // fail.
    int rc = spng_get_ihdr(ctx, &ihdr);
    if (rc == 0) rc = spng_decoded_image_size(ctx, SPNG_FMT_RGBA8, &size);
    // Checked before the resize allocates. A picture of 2048x2048 needs 2048 * 2048 * 4 = 16777216
    // bytes, exactly the cap, and passes.
    if (rc == 0 && size > kMaxInflatedTextureBytes) rc = SPNG_EOVERFLOW;
    if (rc == 0) {
        rgba.resize(size);
        rc = spng_decode_image(ctx, rgba.data(), size, SPNG_FMT_RGBA8, SPNG_DECODE_TRNS);
    }
    if (rc != 0) {
        reason = std::string("is not a valid PNG (") + spng_strerror(rc) + ")";
        rgba.clear();
        return false;
    }
    // Width and height are written only on success; after a failure the caller's values are
    // unchanged.
    width = int(ihdr.width);
    height = int(ihdr.height);
    return true;
}

}  // namespace

void ParticleDescription::clamp() {
    const ParticleDescription defaults;
    maxParticles = std::clamp(maxParticles, 0, kMaxParticles);
    // Any negative duration becomes -1, the endless value, and so does one that is not finite.
    // Zero is kept.
    duration = std::isfinite(duration) ? (duration < 0 ? -1 : duration) : -1;
    if (emitterType != 0 && emitterType != 1) emitterType = 0;

    // These may be of either sign, so they are limited to the same magnitude both ways, and a
    // value that is not finite becomes 0.
    for (float* v : {&angle, &angleVariance, &speed, &speedVariance, &gravity.x, &gravity.y, &radialAcceleration,
                     &radialAccelVariance, &tangentialAcceleration, &tangentialAccelVariance, &maxRadius,
                     &maxRadiusVariance, &minRadius, &minRadiusVariance, &rotatePerSecond, &rotatePerSecondVariance,
                     &rotationStart, &rotationStartVariance, &rotationEnd, &rotationEndVariance,
                     &positionVariance.x, &positionVariance.y})
        *v = magnitude(*v);

    // Numbers out of range move to the nearest bound, while those that are not finite take the
    // fallback: a lifespan of 0 becomes 0.001, but NaN becomes the default 1. The lower bound also
    // keeps emissionRate from dividing by zero.
    lifespan = bounded(lifespan, kMinLife, kMaxLife, defaults.lifespan);
    lifespanVariance = bounded(lifespanVariance, 0, kMaxLife, 0);
    startSize = bounded(startSize, 0, kMaxSize, defaults.startSize);
    startSizeVariance = bounded(startSizeVariance, 0, kMaxSize, 0);
    // -1 is the format's "same as the start size"; other negatives mean nothing.
    if (finishSize != -1) finishSize = bounded(finishSize, 0, kMaxSize, -1);
    finishSizeVariance = bounded(finishSizeVariance, 0, kMaxSize, 0);

    clampColour(startColor, defaults.startColor);
    clampColour(startColorVariance, defaults.startColorVariance);
    clampColour(finishColor, defaults.finishColor);
    clampColour(finishColorVariance, defaults.finishColorVariance);
    // At 0.5 fading in and fading out take up the whole life between them; more would make them
    // overlap.
    fadeFraction = bounded(fadeFraction, 0, 0.5f, 0);
}

namespace {
// The offset of the first byte that does not belong to a well-formed UTF-8
// sequence, or `length` when there is none.
size_t firstInvalidUtf8(const unsigned char* b, size_t length) {
    // Returns the offset of the sequence's first byte, not of the byte that broke it: for 'a',
    // 0xC3, '(' the result is 1.
    for (size_t at = 0; at < length;) {
        const unsigned char c = b[at];
        size_t n = 0;
        // The narrowed ranges refuse what the lead byte alone lets through: overlong forms after
        // 0xE0 and 0xF0, surrogates after 0xED, and code points above U+10FFFF after 0xF4.
        unsigned char low = 0x80, high = 0xBF;  // the range of the second byte
        if (c < 0x80) n = 1;
        else if (c >= 0xC2 && c <= 0xDF) n = 2;
        else if (c >= 0xE0 && c <= 0xEF) n = 3, low = c == 0xE0 ? 0xA0 : 0x80, high = c == 0xED ? 0x9F : 0xBF;
        else if (c >= 0xF0 && c <= 0xF4) n = 4, low = c == 0xF0 ? 0x90 : 0x80, high = c == 0xF4 ? 0x8F : 0xBF;
        else return at;
        // A sequence cut off by the end of the buffer is invalid, and this test keeps the loop
        // below inside it.
        if (at + n > length) return at;
        for (size_t i = 1; i < n; ++i)
            if (b[at + i] < (i == 1 ? low : 0x80) || b[at + i] > (i == 1 ? high : 0xBF)) return at;
        at += n;
    }
    return length;
}
}  // namespace

bool parseParticleDescription(const char* bytes, size_t length, ParticleDescription& out, std::string& reason) {
    pugi::xml_document doc;
    // load_buffer parses its own copy, so `bytes` is unchanged and the UTF-8 check can still scan
    // it with true offsets.
    const pugi::xml_parse_result parsed = doc.load_buffer(bytes, length);
    if (!parsed) {
        reason = std::string("is not valid XML (") + parsed.description() + ")";
        return false;
    }
    // XML makes bytes that are not UTF-8 in a UTF-8 document an error, but
    // the parser takes them as they come: damaged names would pass unseen.
    if (parsed.encoding == pugi::encoding_utf8) {
        const size_t bad = firstInvalidUtf8(reinterpret_cast<const unsigned char*>(bytes), length);
        if (bad < length) {
            reason = "is not valid XML (not UTF-8 at byte " + std::to_string(bad) + ")";
            return false;
        }
    }
    // A missing plist gives an empty node whose child is empty too, so no test is needed between
    // the calls. A dictionary at the root is accepted as well.
    pugi::xml_node dict = doc.child("plist").child("dict");
    if (!dict) dict = doc.child("dict");
    if (!dict) {
        reason = "is not a property list with a dictionary";
        return false;
    }
    // Holds handles into `doc`, which therefore has to outlive every read from the map.
    Values values;
    for (pugi::xml_node n = dict.child("key"); n; n = n.next_sibling("key")) {
        // A key followed directly by another key has no value and is skipped. When a key occurs
        // twice the later value wins, and keys inside nested dictionaries are not visited.
        const pugi::xml_node value = n.next_sibling();
        if (value && std::strcmp(value.name(), "key") != 0) values[n.text().get()] = value;
    }

    // Starts from the defaults and is filled locally; nothing from here on refuses the document.
    ParticleDescription d;
    readInt(values, "maxParticles", d.maxParticles);
    readFloat(values, "duration", d.duration);
    readInt(values, "emitterType", d.emitterType);
    readFloat(values, "angle", d.angle);
    readFloat(values, "angleVariance", d.angleVariance);
    readFloat(values, "speed", d.speed);
    readFloat(values, "speedVariance", d.speedVariance);
    readFloat(values, "gravityx", d.gravity.x);
    readFloat(values, "gravityy", d.gravity.y);
    readFloat(values, "radialAcceleration", d.radialAcceleration);
    readFloat(values, "radialAccelVariance", d.radialAccelVariance);
    readFloat(values, "tangentialAcceleration", d.tangentialAcceleration);
    readFloat(values, "tangentialAccelVariance", d.tangentialAccelVariance);
    readFloat(values, "sourcePositionVariancex", d.positionVariance.x);
    readFloat(values, "sourcePositionVariancey", d.positionVariance.y);
    readFloat(values, "maxRadius", d.maxRadius);
    readFloat(values, "maxRadiusVariance", d.maxRadiusVariance);
    readFloat(values, "minRadius", d.minRadius);
    readFloat(values, "minRadiusVariance", d.minRadiusVariance);
    readFloat(values, "rotatePerSecond", d.rotatePerSecond);
    readFloat(values, "rotatePerSecondVariance", d.rotatePerSecondVariance);
    readFloat(values, "particleLifespan", d.lifespan);
    readFloat(values, "particleLifespanVariance", d.lifespanVariance);
    readFloat(values, "startParticleSize", d.startSize);
    readFloat(values, "startParticleSizeVariance", d.startSizeVariance);
    readFloat(values, "finishParticleSize", d.finishSize);
    readFloat(values, "finishParticleSizeVariance", d.finishSizeVariance);
    readFloat(values, "rotationStart", d.rotationStart);
    readFloat(values, "rotationStartVariance", d.rotationStartVariance);
    readFloat(values, "rotationEnd", d.rotationEnd);
    readFloat(values, "rotationEndVariance", d.rotationEndVariance);
    readColour(values, "startColor", d.startColor);
    readColour(values, "startColorVariance", d.startColorVariance);
    readColour(values, "finishColor", d.finishColor);
    readColour(values, "finishColorVariance", d.finishColorVariance);
    // clamp() leaves the blend pair alone, so any integer can arrive here; blendModeFor settles
    // what an unknown pair means.
    readInt(values, "blendFuncSource", d.blendSource);
    readInt(values, "blendFuncDestination", d.blendDestination);
    readString(values, "textureFileName", d.textureFileName);
    readString(values, "textureImageData", d.textureImageData);
    d.clamp();
    // Replaces the whole description, so a fadeFraction the caller had set goes back to 0 and has
    // to be set after parsing.
    out = std::move(d);
    return true;
}

BlendMode blendModeFor(int source, int destination, bool* supported) {
    constexpr int kOne = 1, kSrcAlpha = 770, kOneMinusSrcAlpha = 771;
    // An unknown source blends even when the destination is 1: (774, 1) gives Alpha with
    // *supported false. `supported` may be null.
    const bool knownSource = source == kSrcAlpha || source == kOne;
    if (supported) *supported = knownSource && (destination == kOne || destination == kOneMinusSrcAlpha);
    return knownSource && destination == kOne ? BlendMode::Additive : BlendMode::Alpha;
}

bool decodeEmbeddedTexture(const std::string& base64, std::vector<uint8_t>& rgba, int& width, int& height,
                           std::string& reason) {
    std::vector<unsigned char> packed;
    if (!decodeBase64(base64, packed)) {
        reason = "is not base64";
        return false;
    }
    // The signature decides the path: a bare PNG skips inflation, and anything else must inflate
    // to a PNG, which the decoder itself verifies.
    if (isPng(packed)) return decodePngBytes(packed, rgba, width, height, reason);
    std::vector<unsigned char> png;
    if (!inflateCapped(packed, png, reason)) return false;
    return decodePngBytes(png, rgba, width, height, reason);
}

}  // namespace eng
