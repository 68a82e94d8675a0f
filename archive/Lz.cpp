#include "archive/Lz.h"

#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

LzHeader ReadLzHeader(const void* block) {
    const auto* b = static_cast<const uint8_t*>(block);
    LzHeader h;
    std::memcpy(&h.originalSize, b, 4);
    std::memcpy(&h.packedSize, b + 4, 4);
    h.escape = b[8];
    return h;
}

namespace {
// Appends `length` bytes copied from `distance` bytes back. When the source
// overlaps the destination the copy goes in chunks that double: each chunk
// reads only bytes already written, and the result equals a byte-by-byte
// copy.
inline void CopyMatch(uint8_t* dst, uint64_t distance, uint64_t length) {
    if (distance >= length) {
        std::memcpy(dst, dst - distance, length);
        return;
    }
    uint64_t chunk = distance;
    while (length > chunk) {
        std::memcpy(dst, dst - chunk, chunk);
        dst += chunk;
        length -= chunk;
        chunk *= 2;
    }
    std::memcpy(dst, dst - chunk, length);
}

inline void Copy16(uint8_t* dst, const uint8_t* src) { std::memcpy(dst, src, 16); }

// Writes the first n (0 to 16) of the 16 bytes at src to dst, and writes
// the other bytes of dst's 16 back as they were. Short literal runs and
// matches go out as one full-width store this way instead of a call to
// memcpy with a variable length, and still no byte past the token's end
// changes: a block that breaks later must leave the output beyond what it
// produced as the caller had it.
#if defined(__SSE2__)
alignas(16) constexpr uint8_t kTakeMask[32] = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
                                                0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
inline void Put16(uint8_t* dst, const uint8_t* src, uint64_t n) {
    const __m128i take = _mm_loadu_si128(reinterpret_cast<const __m128i*>(kTakeMask + 16 - n));
    const __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src));
    const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(dst));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(dst),
                     _mm_or_si128(_mm_and_si128(take, s), _mm_andnot_si128(take, d)));
}

// How many of the 16 bytes at p come before the first escape byte (16 when
// none is among them).
inline unsigned LiteralsBeforeEscape(const uint8_t* p, uint8_t esc) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    const __m128i e = _mm_set1_epi8(static_cast<char>(esc));
    const auto found = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(v, e)));
    return static_cast<unsigned>(__builtin_ctz(found | 0x10000u));
}
#else
inline void Put16(uint8_t* dst, const uint8_t* src, uint64_t n) { std::memmove(dst, src, n); }

inline unsigned LiteralsBeforeEscape(const uint8_t* p, uint8_t esc) {
    unsigned n = 0;
    while (n < 16 && p[n] != esc) ++n;
    return n;
}
#endif

// The quick loop below runs only while this much input and output room is
// left, so that it can read a whole token and 16 bytes of literals, and
// write a match's 32 bytes, without looking at the ends again. Near either
// end the careful loop takes over and checks every field of every token.
constexpr int64_t kQuickInput = 32;
constexpr uint64_t kQuickOutput = 32;

constexpr uint64_t kDistanceMask[4] = {0xFF, 0xFFFF, 0xFFFFFF, 0};
}  // namespace

LzDecodeResult DecodeLzBounded(const void* block, uint64_t blockLength, void* output,
                               uint64_t capacity) {
    if (blockLength < kLzHeaderSize) return {false, 0};
    const LzHeader h = ReadLzHeader(block);
    if (h.packedSize < kLzHeaderSize || h.packedSize > blockLength) return {false, 0};
    const auto* in = static_cast<const uint8_t*>(block);
    const uint8_t* p = in + kLzHeaderSize;
    const uint8_t* const end = in + h.packedSize;
    auto* out = static_cast<uint8_t*>(output);
    const uint8_t esc = h.escape;
    uint64_t produced = 0;
    uint64_t r = 0;  // the distance register, 0 at the start of every call

    for (;;) {
        // Quick loop: text-like data is mostly short matches and short runs
        // of literals, so the cost is in the work per token, not per byte.
        // The fields of a token come from one 8-byte load without branches
        // on its kind; a token this loop cannot finish within its room goes
        // to the careful loop untouched.
        while (end - p >= kQuickInput && capacity - produced >= kQuickOutput) {
            uint8_t* const o = out + produced;
            if (*p != esc) {
                const unsigned n = LiteralsBeforeEscape(p, esc);
                if (n == 16) break;  // a long run: memchr finds its end
                Put16(o, p, n);
                produced += n;
                p += n;
                continue;
            }
            const unsigned c = p[1];
            if (c == esc) {
                *o = esc;
                ++produced;
                p += 2;
                continue;
            }
            const unsigned d = c > esc ? c - 1u : c;
            uint64_t fields;
            std::memcpy(&fields, p + 2, 8);
            const unsigned hasLengthByte = (d >> 2) & 1;
            uint64_t length = d >> 3;
            if (hasLengthByte) length |= (fields & 0xFF) << 5;
            length += 4;
            fields >>= hasLengthByte * 8;
            const unsigned kind = d & 3;
            const uint64_t dist = kind == 3 ? r + 1 : (fields & kDistanceMask[kind]) + 1;
            if (dist > produced) return {false, produced};
            if (length > capacity - produced - kQuickOutput) break;
            // Kinds 0, 1, 2 carry 1, 2, 3 distance bytes; kind 3 none.
            p += 2 + hasLengthByte + ((kind + 1) & 3);
            r = dist;
            const uint8_t* const src = o - dist;
            if (length > 64 || dist < 16) {
                CopyMatch(o, dist, length);
            } else if (length <= 32) {
                // A distance of 16 or more: each 16-byte piece reads only
                // bytes already in place.
                Put16(o, src, length < 16 ? length : 16);
                Put16(o + 16, src + 16, length < 16 ? 0 : length - 16);
            } else {
                // 33 to 64 bytes: the last two pieces end at the match's end.
                Copy16(o, src);
                Copy16(o + 16, src + 16);
                Copy16(o + length - 32, src + length - 32);
                Copy16(o + length - 16, src + length - 16);
            }
            produced += length;
        }
        if (p >= end) return {true, produced};

        // Careful loop, one step: a run of literals up to the next escape
        // byte, or one token. Every field of a token is checked before any
        // of it takes effect.
        if (*p != esc) {
            const auto* q = static_cast<const uint8_t*>(std::memchr(p, esc, static_cast<size_t>(end - p)));
            const uint8_t* const runEnd = q ? q : end;
            const uint64_t run = static_cast<uint64_t>(runEnd - p);
            const uint64_t room = capacity - produced;
            if (run > room) {
                if (room > 0) std::memcpy(out + produced, p, room);
                return {false, capacity};
            }
            std::memcpy(out + produced, p, run);
            produced += run;
            p = runEnd;
            continue;
        }
        if (end - p < 2) return {false, produced};
        const uint8_t c = p[1];
        if (c == esc) {
            if (produced >= capacity) return {false, produced};
            out[produced++] = esc;
            p += 2;
            continue;
        }
        const unsigned d = c > esc ? c - 1u : c;
        const uint8_t* t = p + 2;
        uint64_t length = d >> 3;
        if (d & 4) {
            if (t >= end) return {false, produced};
            length |= static_cast<uint64_t>(*t++) << 5;
        }
        length += 4;
        uint64_t dist;
        switch (d & 3) {
            case 0:
                if (end - t < 1) return {false, produced};
                dist = static_cast<uint64_t>(t[0]) + 1;
                t += 1;
                break;
            case 1:
                if (end - t < 2) return {false, produced};
                dist = (static_cast<uint64_t>(t[0]) | static_cast<uint64_t>(t[1]) << 8) + 1;
                t += 2;
                break;
            case 2:
                if (end - t < 3) return {false, produced};
                dist = (static_cast<uint64_t>(t[0]) | static_cast<uint64_t>(t[1]) << 8 |
                        static_cast<uint64_t>(t[2]) << 16) +
                       1;
                t += 3;
                break;
            default:
                dist = r + 1;
                break;
        }
        if (length > capacity - produced || dist > produced) return {false, produced};
        r = dist;
        CopyMatch(out + produced, dist, length);
        produced += length;
        p = t;
    }
}

int32_t DecompressLz(const void* block, void* output) {
    const LzHeader h = ReadLzHeader(block);
    // Trusting the header is the caller's side of this call: the kit passes
    // its own data and a buffer of originalSize bytes. The decoder still
    // stays inside those two extents, and a packedSize below 9 decodes
    // nothing.
    if (output && h.packedSize >= kLzHeaderSize) {
        DecodeLzBounded(block, h.packedSize, output, h.originalSize);
    }
    return static_cast<int32_t>(h.originalSize);
}
