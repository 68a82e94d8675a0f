#include "archive/Lz.h"

#include <cstring>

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

    while (p < end) {
        // A run of literals goes up to the next escape byte in one copy.
        // Runs between matches are mostly short: a few bytes are looked at
        // directly before memchr is asked to search a long one.
        const uint8_t* q = p;
        const uint8_t* const near = end - p > 16 ? p + 16 : end;
        while (q < near && *q != esc) ++q;
        if (q == near) q = q == end ? nullptr : static_cast<const uint8_t*>(std::memchr(q, esc, static_cast<size_t>(end - q)));
        const uint8_t* runEnd = q ? q : end;
        const uint64_t run = static_cast<uint64_t>(runEnd - p);
        if (run > 0) {
            const uint64_t room = capacity - produced;
            if (run > room) {
                if (room > 0) std::memcpy(out + produced, p, room);
                return {false, capacity};
            }
            std::memcpy(out + produced, p, run);
            produced += run;
            p = runEnd;
            if (!q) break;
        }
        // p is at an escape byte; every field of the token is checked
        // before any of it takes effect.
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
    return {true, produced};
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
