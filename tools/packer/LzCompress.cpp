// The LZ compressor: greedy matching over hash chains, choosing for each
// match the cheapest of the distance forms (including "previous distance
// plus one", which costs no distance bytes).
//
// Much of what the packer sees does not compress at all: images and sounds
// already packed in their own formats, or noise. On such bytes every chain
// is a list of misses, and walking 48 of them for every byte would pack
// them at a fraction of a megabyte per second. So the compressor gives up
// where matching does not pay: after a long run of fruitless searches it
// walks less of each chain and searches only every few bytes. The bytes it
// steps over still enter the chains, and a match found after a step is
// extended backwards over them, so little is lost where matches come back.
// The hash table grows with the input, so that a chain holds few positions
// that merely share a hash.
#include <algorithm>
#include <bit>
#include <cstring>

#include "archive/Lz.h"
#include "tools/packer/Packer.h"

namespace Packer {
namespace {
constexpr int kMinHashBits = 12;
constexpr int kMaxHashBits = 20;
constexpr int kChainDepth = 48;
constexpr size_t kMinMatch = 4;
constexpr size_t kMaxMatch = 8195;
constexpr size_t kMaxDistance = 16777216;
constexpr uint32_t kNoPosition = 0xFFFFFFFFu;

// How long the compressor keeps looking hard. Every kPatience searches in
// a row that find nothing worth sending halve the chain walk (down to
// kMinChainDepth) and widen the step to the next search by a byte (up to
// kMaxStride); a match sets both back. The game's sounds find matches
// often enough to be searched nearly everywhere at full depth, as before,
// while noise is soon crossed at the widest step. The cap keeps that step
// short, so a stretch that repeats after the noise is caught near its
// start, and extending backwards recovers the rest.
constexpr size_t kPatience = 256;
constexpr int kMinChainDepth = 4;
constexpr size_t kMaxStride = 64;

inline uint32_t Load32(const uint8_t* p) {
    uint32_t v;
    std::memcpy(&v, p, 4);
    return v;
}

inline uint32_t Hash4(uint32_t v, int bits) { return (v * 2654435761u) >> (32 - bits); }

// About one slot per input byte, within limits: a small member does not pay
// for clearing a big table, and a big one gets chains that hold mostly
// positions which really share their first four bytes.
int HashBitsFor(size_t size) {
    int bits = kMinHashBits;
    while (bits < kMaxHashBits && (size_t{1} << bits) < size) ++bits;
    return bits;
}

// Length of the common run at a and b, from kMinMatch (already compared)
// up to limit. Eight bytes at a time: matches in pixel data run to
// thousands of bytes.
inline size_t MatchLength(const uint8_t* a, const uint8_t* b, size_t limit) {
    size_t len = kMinMatch;
    if constexpr (std::endian::native == std::endian::little) {
        while (len + 8 <= limit) {
            uint64_t x, y;
            std::memcpy(&x, a + len, 8);
            std::memcpy(&y, b + len, 8);
            if (x != y) return len + static_cast<size_t>(std::countr_zero(x ^ y) / 8);
            len += 8;
        }
    }
    while (len < limit && a[len] == b[len]) ++len;
    return len;
}

struct Encoder {
    std::vector<uint8_t>& out;
    uint8_t escape;
    uint64_t reg = 0;  // the decoder's distance register

    void Literal(uint8_t b) {
        out.push_back(b);
        if (b == escape) out.push_back(b);
    }
    // Bytes a match token takes; sets the code it would use.
    size_t MatchCost(size_t length, uint64_t distance, unsigned& code) const {
        const unsigned lenCode = static_cast<unsigned>(length - kMinMatch);
        const unsigned extra = lenCode >> 5 ? 4u : 0u;
        const unsigned base = ((lenCode & 31) << 3) | extra;
        size_t cost = 2 + (extra ? 1 : 0);
        // Code 255 cannot be sent (the escape takes one of the 256 values),
        // so that one combination falls back to an explicit distance.
        if (distance == reg + 1 && (base | 3) != 255) {
            code = base | 3;
            return cost;
        }
        const uint64_t v = distance - 1;
        if (v <= 0xFF) {
            code = base | 0;
            return cost + 1;
        }
        if (v <= 0xFFFF) {
            code = base | 1;
            return cost + 2;
        }
        code = base | 2;
        return cost + 3;
    }
    // Sends the match in the code MatchCost chose for it.
    void Match(size_t length, uint64_t distance, unsigned code) {
        const unsigned lenCode = static_cast<unsigned>(length - kMinMatch);
        out.push_back(escape);
        out.push_back(static_cast<uint8_t>(code >= escape ? code + 1 : code));
        if (code & 4) out.push_back(static_cast<uint8_t>(lenCode >> 5));
        const uint64_t v = distance - 1;
        switch (code & 3) {
            case 0: out.push_back(static_cast<uint8_t>(v)); break;
            case 1:
                out.push_back(static_cast<uint8_t>(v));
                out.push_back(static_cast<uint8_t>(v >> 8));
                break;
            case 2:
                out.push_back(static_cast<uint8_t>(v));
                out.push_back(static_cast<uint8_t>(v >> 8));
                out.push_back(static_cast<uint8_t>(v >> 16));
                break;
            default: break;
        }
        reg = distance;
    }
};
}  // namespace

std::vector<uint8_t> CompressLz(const uint8_t* data, size_t size) {
    size_t freq[256] = {};
    for (size_t i = 0; i < size; ++i) ++freq[data[i]];
    unsigned escape = 0;
    for (unsigned b = 1; b < 256; ++b)
        if (freq[b] < freq[escape]) escape = b;

    std::vector<uint8_t> out(kLzHeaderSize);
    out.reserve(size / 2 + 64);
    Encoder enc{out, static_cast<uint8_t>(escape)};
    // Positions fit 32 bits: a block's sizes are 32-bit, and the archive
    // writer stores anything larger.
    const int hashBits = HashBitsFor(size);
    std::vector<uint32_t> head(size_t{1} << hashBits, kNoPosition);
    std::vector<uint32_t> prev(size);
    auto insert = [&](size_t at) {
        if (at + kMinMatch > size) return;
        const uint32_t h = Hash4(Load32(data + at), hashBits);
        prev[at] = head[h];
        head[h] = static_cast<uint32_t>(at);
    };

    size_t i = 0;        // where the next search starts
    size_t pending = 0;  // first byte not yet sent, as a literal or in a match
    size_t misses = 0;   // searches in a row that found nothing worth sending
    while (i < size) {
        const size_t level = misses / kPatience;
        size_t bestLen = 0;
        uint64_t bestDist = 0;
        if (i + kMinMatch <= size) {
            const size_t limit = std::min(kMaxMatch, size - i);
            const uint8_t* const b = data + i;
            const uint32_t first = Load32(b);
            const int depthLimit =
                std::max(kMinChainDepth, kChainDepth >> std::min<size_t>(level, 8));
            uint32_t cand = head[Hash4(first, hashBits)];
            for (int depth = 0; cand != kNoPosition && depth < depthLimit;
                 ++depth, cand = prev[cand]) {
                const uint64_t dist = i - cand;
                if (dist > kMaxDistance) break;
                const uint8_t* const a = data + cand;
                // Only a candidate that also agrees at the best length so
                // far can beat it: one byte rules most of them out.
                if (a[bestLen] != b[bestLen] || Load32(a) != first) continue;
                const size_t len = MatchLength(a, b, limit);
                if (len > bestLen) {
                    bestLen = len;
                    bestDist = dist;
                    if (len == limit) break;
                }
            }
        }
        if (bestLen >= kMinMatch) {
            // The match may have begun in bytes stepped over unsearched:
            // take back from the pending literals whatever matches too. The
            // front is worth more than the tail, which the next search
            // picks up again when the token cannot hold both.
            size_t start = i;
            while (start > pending && start > bestDist && i - start < kMaxMatch - kMinMatch &&
                   data[start - 1] == data[start - 1 - bestDist])
                --start;
            const size_t length = std::min(kMaxMatch, bestLen + (i - start));
            unsigned code;
            const size_t cost = enc.MatchCost(length, bestDist, code);
            size_t literalCost = 0;
            for (size_t k = start; k < start + length; ++k)
                literalCost += data[k] == escape ? 2 : 1;
            if (cost < literalCost) {
                for (; pending < start; ++pending) enc.Literal(data[pending]);
                enc.Match(length, bestDist, code);
                for (; i < start + length; ++i) insert(i);
                pending = i;
                misses = 0;
                continue;
            }
        }
        // Nothing here. The bytes up to the next search wait as literals,
        // but enter the chains now: later data may repeat them.
        const size_t next = std::min(size, i + std::min(kMaxStride, 1 + level));
        for (; i < next; ++i) insert(i);
        ++misses;
    }
    for (; pending < size; ++pending) enc.Literal(data[pending]);

    const uint32_t original = static_cast<uint32_t>(size);
    const uint32_t packed = static_cast<uint32_t>(out.size());
    std::memcpy(out.data(), &original, 4);
    std::memcpy(out.data() + 4, &packed, 4);
    out[8] = static_cast<uint8_t>(escape);
    return out;
}

}  // namespace Packer
