// LZ blocks from outside: the bounded decoder on the bytes as they are, and
// the public call on blocks whose header fits the input.
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "archive/Lz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    constexpr uint64_t kMaxOut = 1u << 18;
    std::vector<uint8_t> block(data, data + size);
    if (size >= kLzHeaderSize) {
        const LzHeader h = ReadLzHeader(block.data());
        const uint64_t capacity = h.originalSize < kMaxOut ? h.originalSize : kMaxOut;
        std::unique_ptr<uint8_t[]> out(new uint8_t[capacity + 1]);
        DecodeLzBounded(block.data(), block.size(), out.get(), capacity);
        if (h.packedSize <= size && h.originalSize <= kMaxOut) {
            std::unique_ptr<uint8_t[]> exact(new uint8_t[h.originalSize + 1]);
            std::vector<uint8_t> input(data, data + (h.packedSize < kLzHeaderSize ? kLzHeaderSize : h.packedSize));
            if (DecompressLz(input.data(), exact.get()) != static_cast<int32_t>(h.originalSize)) __builtin_trap();
        }
        DecompressLz(block.data(), nullptr);
    } else {
        std::vector<uint8_t> out(64);
        DecodeLzBounded(block.data(), block.size(), out.data(), out.size());
    }
    return 0;
}
