#include "SdlRendererBlit.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "sdl/RowBands.h"

namespace eng {

namespace {

struct Point {
    int64_t x, y;
};

bool fitsInt(int64_t v) { return v >= std::numeric_limits<int32_t>::min() && v <= std::numeric_limits<int32_t>::max(); }

int64_t floorDiv(int64_t a, int64_t b) {  // b > 0
    const int64_t q = a / b;
    return (a % b != 0 && a < 0) ? q - 1 : q;
}
int64_t ceilDiv(int64_t a, int64_t b) { return -floorDiv(-a, b); }

// AB x AC, as SDL's cross_product.
int64_t cross(const Point& a, const Point& b, int64_t cx, int64_t cy) {
    return (b.x - a.x) * (cy - a.y) - (b.y - a.y) * (cx - a.x);
}

// SDL's top-left rule for the edge from a to b.
bool isTopLeft(const Point& a, const Point& b, bool clockwise) {
    if (clockwise) return (a.y == b.y && a.x < b.x) || b.y < a.y;
    return (a.y == b.y && b.x < a.x) || a.y < b.y;
}

// (int)f as SDL converts vertex positions and texel coordinates, for
// values far enough inside int's range that doubling them stays there.
bool truncated(float f, int64_t* out) {
    if (!(std::fabs(f) < float(1 << 28))) return false;
    *out = int64_t(int(f));
    return true;
}

// x & y intersection as SDL_IntersectRect gives it; false when empty.
bool intersect(int r[4], const int o[4]) {
    if (r[2] <= 0 || r[3] <= 0 || o[2] <= 0 || o[3] <= 0) return false;
    const int x0 = std::max(r[0], o[0]), x1 = std::min(r[0] + r[2], o[0] + o[2]);
    const int y0 = std::max(r[1], o[1]), y1 = std::min(r[1] + r[3], o[1] + o[3]);
    r[0] = x0;
    r[1] = y0;
    r[2] = x1 - x0;
    r[3] = y1 - y0;
    return r[2] > 0 && r[3] > 0;
}

// One pixel as SDL_BlitTriangle_Slow mixes it for an RGBA32 source and
// target; kBlend 0 none, 1 blend, 2 add.
template <int kBlend, bool kColour, bool kAlpha>
inline void mixPixel(const uint8_t* s, uint8_t* d, uint32_t mr, uint32_t mg, uint32_t mb, uint32_t ma) {
    uint32_t r = s[0], g = s[1], b = s[2], a = s[3];
    if (kColour) {
        r = r * mr / 255;
        g = g * mg / 255;
        b = b * mb / 255;
    }
    if (kAlpha) a = a * ma / 255;
    // A clear texel leaves the pixel as it was, blended or added; an
    // opaque one replaces it: the same results as the sums below.
    if (kBlend != 0 && a == 0) return;
    if (kBlend == 1 && a == 255) {
        d[0] = uint8_t(r);
        d[1] = uint8_t(g);
        d[2] = uint8_t(b);
        d[3] = 255;
        return;
    }
    if (kBlend != 0 && a < 255) {
        r = r * a / 255;
        g = g * a / 255;
        b = b * a / 255;
    }
    if (kBlend == 0) {
        d[0] = uint8_t(r);
        d[1] = uint8_t(g);
        d[2] = uint8_t(b);
        d[3] = uint8_t(a);
    } else if (kBlend == 1) {
        const uint32_t keep = 255 - a;
        d[0] = uint8_t(r + keep * d[0] / 255);
        d[1] = uint8_t(g + keep * d[1] / 255);
        d[2] = uint8_t(b + keep * d[2] / 255);
        d[3] = uint8_t(a + keep * d[3] / 255);
    } else {
        d[0] = uint8_t(std::min(255u, r + d[0]));
        d[1] = uint8_t(std::min(255u, g + d[1]));
        d[2] = uint8_t(std::min(255u, b + d[2]));
    }
}

// A texel coordinate along a row: n / area as quotient and remainder,
// stepped by whole parts so that no pixel divides.
struct Stepper {
    int64_t q, r, dq, dr, area;
    Stepper(int64_t n, int64_t step, int64_t area_) : area(area_) {
        q = n / area;  // n >= 0 inside the triangle
        r = n % area;
        dq = floorDiv(step, area);
        dr = step - dq * area;
    }
    void next() {
        q += dq;
        r += dr;
        if (r >= area) {
            r -= area;
            ++q;
        }
    }
};

// What one triangle needs, set up as SDL_SW_BlitTriangle sets it up.
struct Setup {
    int rect[4];                  // pixels to test: x, y, w, h
    int64_t row[3], dx[3], dy[3];  // edge values at the rect's first pixel, and their steps
    int64_t bias[3];
    int64_t area;
    int64_t s2s0x, s2s1x, s2s0y, s2s1y, s2AreaX, s2AreaY;
};

template <int kBlend, bool kColour, bool kAlpha, bool kCopy>
void fill(const Setup& t, const RgbaPixels& src, const RgbaPixels& dst, const uint8_t m[4]) {
    const int64_t stepX = t.dx[0] * t.s2s0x + t.dx[1] * t.s2s1x;
    const int64_t stepY = t.dx[0] * t.s2s0y + t.dx[1] * t.s2s1y;
    for (int y = 0; y < t.rect[3]; ++y) {
        int64_t w[3];
        int64_t lo = 0, hi = t.rect[2] - 1;
        for (int e = 0; e < 3; ++e) {
            w[e] = t.row[e] + int64_t(y) * t.dy[e];
            // Inside where w + dx * x + bias >= 0.
            if (t.dx[e] > 0) lo = std::max(lo, ceilDiv(-t.bias[e] - w[e], t.dx[e]));
            else if (t.dx[e] < 0) hi = std::min(hi, floorDiv(w[e] + t.bias[e], -t.dx[e]));
            else if (w[e] + t.bias[e] < 0) hi = -1;
        }
        if (lo > hi) continue;
        const int64_t w0 = w[0] + lo * t.dx[0], w1 = w[1] + lo * t.dx[1];
        Stepper sx(w0 * t.s2s0x + w1 * t.s2s1x + t.s2AreaX, stepX, t.area);
        Stepper sy(w0 * t.s2s0y + w1 * t.s2s1y + t.s2AreaY, stepY, t.area);
        uint8_t* d = dst.pixels + size_t(t.rect[1] + y) * size_t(dst.pitch) + size_t(t.rect[0] + lo) * 4;
        for (int64_t x = lo; x <= hi; ++x, d += 4) {
            const uint8_t* s = src.pixels + size_t(sy.q) * size_t(src.pitch) + size_t(sx.q) * 4;
            if (kCopy) std::memcpy(d, s, 4);
            else mixPixel<kBlend, kColour, kAlpha>(s, d, m[0], m[1], m[2], m[3]);
            sx.next();
            sy.next();
        }
    }
}

template <int kBlend>
void fillModulated(const Setup& t, const RgbaPixels& src, const RgbaPixels& dst, const uint8_t m[4], bool colour,
                   bool alpha) {
    if (colour && alpha) fill<kBlend, true, true, false>(t, src, dst, m);
    else if (colour) fill<kBlend, true, false, false>(t, src, dst, m);
    else if (alpha) fill<kBlend, false, true, false>(t, src, dst, m);
    else fill<kBlend, false, false, false>(t, src, dst, m);
}

}  // namespace

bool blitTriangle(const RgbaPixels& src, const RgbaPixels& dst, const int clip[4], const Vertex& v0, const Vertex& v1,
                  const Vertex& v2, BlendMode blend) {
    const Vertex* v[3] = {&v0, &v1, &v2};
    // SDL_RenderGeometry's conversion: positions truncated then doubled
    // (half pixels), texel coordinates truncated.
    Point d[3], s[3];
    for (int i = 0; i < 3; ++i) {
        if (!truncated(v[i]->x, &d[i].x) || !truncated(v[i]->y, &d[i].y) ||
            !truncated(v[i]->u * float(src.width), &s[i].x) || !truncated(v[i]->v * float(src.height), &s[i].y))
            return false;
        d[i].x *= 2;
        d[i].y *= 2;
    }
    for (int i = 1; i < 3; ++i)
        if (std::memcmp(&v[i]->r, &v0.r, 4) != 0) return false;  // colours interpolated: SDL's

    int64_t area = cross(d[0], d[1], d[2].x, d[2].y);
    if (!fitsInt(area)) return false;
    if (area == 0) return true;

    Setup t;
    {
        const int64_t x0 = std::min({d[0].x, d[1].x, d[2].x}), x1 = std::max({d[0].x, d[1].x, d[2].x});
        const int64_t y0 = std::min({d[0].y, d[1].y, d[2].y}), y1 = std::max({d[0].y, d[1].y, d[2].y});
        t.rect[0] = int(x0 >> 1);
        t.rect[1] = int(y0 >> 1);
        t.rect[2] = int((x1 - x0) >> 1);
        t.rect[3] = int((y1 - y0) >> 1);
    }
    // The texel coordinates reach their maximum included: one less there.
    {
        const int64_t x0 = std::min({s[0].x, s[1].x, s[2].x}), x1 = std::max({s[0].x, s[1].x, s[2].x});
        const int64_t y0 = std::min({s[0].y, s[1].y, s[2].y}), y1 = std::max({s[0].y, s[1].y, s[2].y});
        for (Point& p : s) {
            if (x1 > x0 && p.x == x1) --p.x;
            if (y1 > y0 && p.y == y1) --p.y;
        }
        // A texel past the last one (SDL reads beyond the row there).
        for (const Point& p : s)
            if (p.x >= src.width || p.y >= src.height) return false;
    }
    const int whole[4] = {0, 0, dst.width, dst.height};
    if (!intersect(t.rect, whole) || !intersect(t.rect, clip)) return true;

    const bool clockwise = area > 0;
    t.area = clockwise ? area : -area;
    // Edge i runs between the two corners other than i.
    const Point* e[3][2] = {{&d[1], &d[2]}, {&d[2], &d[0]}, {&d[0], &d[1]}};
    const int64_t px = int64_t(t.rect[0]) * 2 + 1, py = int64_t(t.rect[1]) * 2 + 1;
    const int64_t sign = clockwise ? 1 : -1;
    for (int i = 0; i < 3; ++i) {
        const Point &a = *e[i][0], &b = *e[i][1];
        t.dx[i] = sign * (a.y - b.y) * 2;
        t.dy[i] = sign * (b.x - a.x) * 2;
        t.row[i] = sign * cross(a, b, px, py);
        t.bias[i] = isTopLeft(a, b, clockwise) ? 0 : -1;
        // SDL keeps these in 32 bits: where they would not fit, it wraps.
        const int64_t lastX = t.dx[i] * (t.rect[2] - 1), lastY = t.dy[i] * (t.rect[3] - 1);
        for (int64_t corner : {t.row[i], t.row[i] + lastX, t.row[i] + lastY, t.row[i] + lastX + lastY})
            if (!fitsInt(corner) || !fitsInt(corner + t.bias[i])) return false;
        if (!fitsInt(t.dx[i]) || !fitsInt(t.dy[i])) return false;
    }
    t.s2s0x = s[0].x - s[2].x;
    t.s2s1x = s[1].x - s[2].x;
    t.s2s0y = s[0].y - s[2].y;
    t.s2s1y = s[1].y - s[2].y;
    t.s2AreaX = s[2].x * t.area;
    t.s2AreaY = s[2].y * t.area;
    if (!fitsInt(t.s2AreaX) || !fitsInt(t.s2AreaY)) return false;

    const uint8_t m[4] = {v0.r, v0.g, v0.b, v0.a};
    const bool colour = m[0] != 255 || m[1] != 255 || m[2] != 255, alpha = m[3] != 255;
    switch (blend) {
        case BlendMode::Opaque:
            if (!colour && !alpha) fill<0, false, false, true>(t, src, dst, m);
            else fillModulated<0>(t, src, dst, m, colour, alpha);
            break;
        case BlendMode::Alpha: fillModulated<1>(t, src, dst, m, colour, alpha); break;
        case BlendMode::Additive: fillModulated<2>(t, src, dst, m, colour, alpha); break;
    }
    return true;
}

namespace {

// Where SDL's linear stretch samples along one side, for each target
// pixel: the first of two neighbouring source pixels and the second's
// weight out of 128 (its get_scaler_datas; at the padded ends the edge
// pixel alone, which its own padding gives too).
struct Samples {
    std::vector<int> first, weight;
};

Samples samplesAlong(int source, int target) {
    Samples s;
    s.first.resize(size_t(target));
    s.weight.resize(size_t(target));
    const int step = int((uint32_t(source) << 16) / uint32_t(target));
    // The first pixel's centre in source coordinates, rounded as SDL does.
    const int x0 = int((int64_t(step) * 32768 + 0x8000) >> 16) - (1 << 15);
    int leftPad = 0, rightPad = 0;
    for (int i = 0, sum = x0; i < target; ++i, sum += step) {
        if (sum < 0) ++leftPad;
        else if (int(uint32_t(sum) >> 16) > source - 2) ++rightPad;
    }
    for (int i = 0; i < target; ++i) {
        const int sum = x0 + i * step;
        if (i < leftPad) {
            s.first[size_t(i)] = 0;
            s.weight[size_t(i)] = 0;
        } else if (i >= target - rightPad) {
            s.first[size_t(i)] = source - 2;
            s.weight[size_t(i)] = 128;
        } else {
            s.first[size_t(i)] = int(uint32_t(sum) >> 16);
            s.weight[size_t(i)] = int(uint32_t(sum >> 9) & 127);
        }
    }
    return s;
}

// BlitRGBtoRGBPixelAlphaMMX: SDL's blend of a straight RGBA32 pixel with
// no modulation, which is not its generic blend's arithmetic.
inline void blendMmx(const uint8_t* s, uint8_t* d) {
    const uint32_t a = s[3];
    if (a == 0) return;
    if (a == 255) {
        std::memcpy(d, s, 4);
        return;
    }
    const uint32_t keep = 255 - a;
    d[0] = uint8_t(((s[0] * a) >> 8) + ((d[0] * keep) >> 8));
    d[1] = uint8_t(((s[1] * a) >> 8) + ((d[1] * keep) >> 8));
    d[2] = uint8_t(((s[2] * a) >> 8) + ((d[2] * keep) >> 8));
    d[3] = uint8_t(((a * 255) >> 8) + ((d[3] * keep) >> 8));
}

// One stretched pixel from the two source pixels at byte offsets l and r
// of the rows up and lo: down first, kept at full precision, then across,
// the arithmetic of SDL's SSE2 stretch (which differs from its plain C one).
inline void bilinear(const uint8_t* up, const uint8_t* lo, size_t l, size_t r, uint32_t h0, uint32_t h1, uint32_t f,
                     uint32_t f2, uint8_t out[4]) {
#if defined(__SSE2__)
    auto two = [](const uint8_t* row, size_t a, size_t b) {
        uint32_t pa, pb;
        std::memcpy(&pa, row + a, 4);
        std::memcpy(&pb, row + b, 4);
        return _mm_unpacklo_epi8(_mm_unpacklo_epi32(_mm_cvtsi32_si128(int(pa)), _mm_cvtsi32_si128(int(pb))),
                                 _mm_setzero_si128());
    };
    const __m128i k = _mm_add_epi16(_mm_mullo_epi16(two(up, l, r), _mm_set1_epi16(short(h1))),
                                    _mm_mullo_epi16(two(lo, l, r), _mm_set1_epi16(short(h0))));
    const __m128i pairs = _mm_unpacklo_epi16(k, _mm_srli_si128(k, 8));  // left and right of each channel
    const __m128i sum = _mm_madd_epi16(pairs, _mm_set1_epi32(int(f << 16 | f2)));
    const __m128i bytes = _mm_packus_epi16(_mm_packs_epi32(_mm_srli_epi32(sum, 14), sum), sum);
    const uint32_t px = uint32_t(_mm_cvtsi128_si32(bytes));
    std::memcpy(out, &px, 4);
#else
    for (int c = 0; c < 4; ++c)
        out[c] = uint8_t(((up[l + c] * h1 + lo[l + c] * h0) * f2 + (up[r + c] * h1 + lo[r + c] * h0) * f) >> 14);
#endif
}

// One stretched pixel from one source row alone: bilinear() where the
// lower row's weight is 0 (a copy stretched only across), the same sums.
inline void acrossOnly(const uint8_t* up, size_t l, size_t r, uint32_t f, uint32_t f2, uint8_t out[4]) {
#if defined(__SSE2__)
    uint32_t pa, pb;
    std::memcpy(&pa, up + l, 4);
    std::memcpy(&pb, up + r, 4);
    const __m128i two = _mm_unpacklo_epi8(_mm_unpacklo_epi32(_mm_cvtsi32_si128(int(pa)), _mm_cvtsi32_si128(int(pb))),
                                          _mm_setzero_si128());
    const __m128i k = _mm_slli_epi16(two, 7);  // times 128, the upper row's whole weight
    const __m128i pairs = _mm_unpacklo_epi16(k, _mm_srli_si128(k, 8));
    const __m128i sum = _mm_madd_epi16(pairs, _mm_set1_epi32(int(f << 16 | f2)));
    const __m128i bytes = _mm_packus_epi16(_mm_packs_epi32(_mm_srli_epi32(sum, 14), sum), sum);
    const uint32_t px = uint32_t(_mm_cvtsi128_si32(bytes));
    std::memcpy(out, &px, 4);
#else
    bilinear(up, up, l, r, 0, 128, f, f2, out);
#endif
}

// The stretched pixels within `visible`, a row at a time into a scratch
// row handed to mixRow(row, target, count).
template <typename MixRow>
void stretchRows(const RgbaPixels& src, const int from[4], const RgbaPixels& dst, const int to[4],
                 const int visible[4], MixRow mixRow) {
    const Samples across = samplesAlong(from[2], to[2]), down = samplesAlong(from[3], to[3]);
    // Two pixels are always read; past a one-pixel side SDL reads with no weight.
    auto col = [&](int x) { return size_t(std::clamp(x, 0, from[2] - 1) + from[0]) * 4; };
    auto row = [&](int y) { return src.pixels + size_t(std::clamp(y, 0, from[3] - 1) + from[1]) * size_t(src.pitch); };
    const int x0 = visible[0] - to[0], x1 = x0 + visible[2];
    const size_t span = size_t(visible[2]);
    std::vector<size_t> left(span), right(span);
    for (int x = x0; x < x1; ++x) {
        left[size_t(x - x0)] = col(across.first[size_t(x)]);
        right[size_t(x - x0)] = col(across.first[size_t(x)] + 1);
    }
    const int y0 = visible[1] - to[1];
    bands::forRows(y0, y0 + visible[3], visible[2], [&](int first, int end) {
        std::vector<uint8_t> stretched(span * 4);
        // Locals, so that the stores into the row (bytes, which may alias
        // anything) do not make every pointer be read again each pixel.
        const size_t* const l = left.data();
        const size_t* const r = right.data();
        const int* const weights = across.weight.data() + x0;
        const int n = int(span);
        for (int y = first; y < end; ++y) {
            const uint32_t h0 = uint32_t(down.weight[size_t(y)]), h1 = 128 - h0;
            const uint8_t* up = row(down.first[size_t(y)]);
            const uint8_t* lo = row(down.first[size_t(y)] + 1);
            uint8_t* const out = stretched.data();
            if (h0 == 0) {
                for (int i = 0; i < n; ++i) {
                    const uint32_t f = uint32_t(weights[i]);
                    acrossOnly(up, l[i], r[i], f, 128 - f, out + size_t(i) * 4);
                }
            } else {
                for (int i = 0; i < n; ++i) {
                    const uint32_t f = uint32_t(weights[i]);
                    bilinear(up, lo, l[i], r[i], h0, h1, f, 128 - f, out + size_t(i) * 4);
                }
            }
            uint8_t* d = dst.pixels + size_t(to[1] + y) * size_t(dst.pitch) + size_t(to[0] + x0) * 4;
            mixRow(out, d, n);
        }
    });
}

// The same, each stretched pixel handed to mix(pixel, target).
template <typename Mix>
void stretchEach(const RgbaPixels& src, const int from[4], const RgbaPixels& dst, const int to[4],
                 const int visible[4], Mix mix) {
    stretchRows(src, from, dst, to, visible, [&](const uint8_t* s, uint8_t* d, int n) {
        for (int x = 0; x < n; ++x) mix(s + x * 4, d + x * 4);
    });
}

// The source pixel under each pixel within `visible`, for a copy at its
// own size, each handed to mix(pixel, target).
template <typename Mix>
void blitEach(const RgbaPixels& src, const int from[4], const RgbaPixels& dst, const int to[4], const int visible[4],
              Mix mix) {
    bands::forRows(visible[1], visible[1] + visible[3], visible[2], [&](int first, int end) {
        for (int y = first; y < end; ++y) {
            const uint8_t* s = src.pixels + size_t(from[1] + y - to[1]) * size_t(src.pitch) +
                               size_t(from[0] + visible[0] - to[0]) * 4;
            uint8_t* d = dst.pixels + size_t(y) * size_t(dst.pitch) + size_t(visible[0]) * 4;
            mix(s, d, visible[2]);
        }
    });
}

// A row of blendMmx, four pixels at a time where SSE2 is there.
void blendRowMmx(const uint8_t* s, uint8_t* d, int n) {
    int x = 0;
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128(), alphaMask = _mm_set1_epi32(int(0xFF000000u));
    const __m128i alphaLanes = _mm_set_epi16(-1, 0, 0, 0, -1, 0, 0, 0), lowByte = _mm_set1_epi16(0xFF);
    auto half = [&](__m128i sp, __m128i dp) {
        const __m128i a = _mm_shufflehi_epi16(_mm_shufflelo_epi16(sp, 0xFF), 0xFF);
        // The source's own alpha is taken whole; the target keeps 255 - a of each.
        const __m128i from = _mm_or_si128(_mm_andnot_si128(alphaLanes, a), _mm_and_si128(alphaLanes, lowByte));
        const __m128i keep = _mm_xor_si128(a, lowByte);
        return _mm_add_epi16(_mm_srli_epi16(_mm_mullo_epi16(sp, from), 8),
                             _mm_srli_epi16(_mm_mullo_epi16(dp, keep), 8));
    };
    for (; x + 4 <= n; x += 4) {
        const __m128i sv = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + x * 4));
        const __m128i dv = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d + x * 4));
        const __m128i alpha = _mm_and_si128(sv, alphaMask);
        const __m128i clear = _mm_cmpeq_epi32(alpha, zero), opaque = _mm_cmpeq_epi32(alpha, alphaMask);
        if (_mm_movemask_epi8(clear) == 0xFFFF) continue;
        const __m128i mixed = _mm_packus_epi16(half(_mm_unpacklo_epi8(sv, zero), _mm_unpacklo_epi8(dv, zero)),
                                               half(_mm_unpackhi_epi8(sv, zero), _mm_unpackhi_epi8(dv, zero)));
        __m128i out = _mm_or_si128(_mm_and_si128(opaque, sv), _mm_andnot_si128(opaque, mixed));
        out = _mm_or_si128(_mm_and_si128(clear, dv), _mm_andnot_si128(clear, out));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(d + x * 4), out);
    }
#endif
    for (; x < n; ++x) blendMmx(s + x * 4, d + x * 4);
}

// Each visible pixel of the copy, stretched or at its own size.
template <typename Mix>
void eachPixel(bool stretched, const RgbaPixels& src, const int from[4], const RgbaPixels& dst, const int to[4],
               const int visible[4], Mix mix) {
    if (stretched) {
        stretchEach(src, from, dst, to, visible, mix);
        return;
    }
    blitEach(src, from, dst, to, visible, [&](const uint8_t* s, uint8_t* d, int n) {
        for (int x = 0; x < n; ++x) mix(s + x * 4, d + x * 4);
    });
}

template <int kBlend, bool kColour, bool kAlpha>
void mixed(bool stretched, const RgbaPixels& src, const int from[4], const RgbaPixels& dst, const int to[4],
           const int visible[4], const uint8_t m[4]) {
    eachPixel(stretched, src, from, dst, to, visible,
              [&](const uint8_t* p, uint8_t* d) { mixPixel<kBlend, kColour, kAlpha>(p, d, m[0], m[1], m[2], m[3]); });
}

template <int kBlend>
void modulated(bool stretched, const RgbaPixels& src, const int from[4], const RgbaPixels& dst, const int to[4],
               const int visible[4], const uint8_t m[4], bool colour, bool alpha) {
    if (colour && alpha) mixed<kBlend, true, true>(stretched, src, from, dst, to, visible, m);
    else if (colour) mixed<kBlend, true, false>(stretched, src, from, dst, to, visible, m);
    else if (alpha) mixed<kBlend, false, true>(stretched, src, from, dst, to, visible, m);
    else mixed<kBlend, false, false>(stretched, src, from, dst, to, visible, m);
}

}  // namespace

bool stretchBlit(const RgbaPixels& src, const int from[4], const RgbaPixels& dst, const int to[4],
                 const int visible[4], BlendMode blend, const uint8_t m[4]) {
    constexpr int kMaxSide = 65535;  // SDL's limit for stretching
    const bool stretched = from[2] != to[2] || from[3] != to[3];
    if (from[2] <= 0 || from[3] <= 0 || to[2] <= 0 || to[3] <= 0 ||
        (stretched && (from[2] > kMaxSide || from[3] > kMaxSide || to[2] > kMaxSide || to[3] > kMaxSide)))
        return false;
    const bool colour = m[0] != 255 || m[1] != 255 || m[2] != 255, alpha = m[3] != 255;
    // SDL's blitter for each case: a straight copy, its MMX blend, or its
    // generic one (the triangles' arithmetic) for everything modulated or added.
    if (blend == BlendMode::Opaque && (colour || alpha)) return false;  // SDL's own modulating copies
    if (visible[2] <= 0 || visible[3] <= 0) return true;
    if (blend == BlendMode::Opaque && stretched) {
        stretchRows(src, from, dst, to, visible,
                    [](const uint8_t* s, uint8_t* d, int n) { std::memcpy(d, s, size_t(n) * 4); });
    } else if (blend == BlendMode::Opaque) {
        blitEach(src, from, dst, to, visible, [](const uint8_t* s, uint8_t* d, int n) { std::memcpy(d, s, size_t(n) * 4); });
    } else if (blend == BlendMode::Alpha && !colour && !alpha && stretched) {
        stretchRows(src, from, dst, to, visible, blendRowMmx);
    } else if (blend == BlendMode::Alpha && !colour && !alpha) {
        blitEach(src, from, dst, to, visible, blendRowMmx);
    } else if (blend == BlendMode::Alpha) {
        modulated<1>(stretched, src, from, dst, to, visible, m, colour, alpha);
    } else {
        modulated<2>(stretched, src, from, dst, to, visible, m, colour, alpha);
    }
    return true;
}

}  // namespace eng
