// The LZ compressor: greedy matching over hash chains, choosing for each
// match the cheapest of the distance forms (including "previous distance
// plus one", which costs no distance bytes).
#include <algorithm>
#include <cstring>

#include "archive/Lz.h"
#include "tools/packer/Packer.h"

namespace Packer {
namespace {
constexpr int kHashBits = 17;
constexpr int kChainDepth = 48;
constexpr size_t kMinMatch = 4;
constexpr size_t kMaxMatch = 8195;
constexpr size_t kMaxDistance = 16777216;

inline uint32_t Hash4(const uint8_t* p) {
    uint32_t v;
    std::memcpy(&v, p, 4);
    return (v * 2654435761u) >> (32 - kHashBits);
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
    void Match(size_t length, uint64_t distance) {
        unsigned code;
        MatchCost(length, distance, code);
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
    std::vector<int64_t> head(size_t{1} << kHashBits, -1);
    std::vector<int64_t> prev(size, -1);
    auto insert = [&](size_t at) {
        if (at + kMinMatch > size) return;
        const uint32_t h = Hash4(data + at);
        prev[at] = head[h];
        head[h] = static_cast<int64_t>(at);
    };

    size_t i = 0;
    while (i < size) {
        size_t bestLen = 0;
        uint64_t bestDist = 0;
        if (i + kMinMatch <= size) {
            const size_t limit = std::min(kMaxMatch, size - i);
            int64_t cand = head[Hash4(data + i)];
            for (int depth = 0; cand >= 0 && depth < kChainDepth; ++depth, cand = prev[cand]) {
                const uint64_t dist = i - static_cast<size_t>(cand);
                if (dist > kMaxDistance) break;
                const uint8_t* a = data + cand;
                const uint8_t* b = data + i;
                if (std::memcmp(a, b, kMinMatch) != 0) continue;
                size_t len = kMinMatch;
                while (len < limit && a[len] == b[len]) ++len;
                if (len > bestLen) {
                    bestLen = len;
                    bestDist = dist;
                    if (len == limit) break;
                }
            }
        }
        if (bestLen >= kMinMatch) {
            unsigned code;
            const size_t cost = enc.MatchCost(bestLen, bestDist, code);
            size_t literalCost = 0;
            for (size_t k = 0; k < bestLen; ++k) literalCost += data[i + k] == escape ? 2 : 1;
            if (cost < literalCost) {
                enc.Match(bestLen, bestDist);
                for (size_t k = 0; k < bestLen; ++k) insert(i + k);
                i += bestLen;
                continue;
            }
        }
        enc.Literal(data[i]);
        insert(i);
        ++i;
    }
    const uint32_t original = static_cast<uint32_t>(size);
    const uint32_t packed = static_cast<uint32_t>(out.size());
    std::memcpy(out.data(), &original, 4);
    std::memcpy(out.data() + 4, &packed, 4);
    out[8] = static_cast<uint8_t>(escape);
    return out;
}

}  // namespace Packer
