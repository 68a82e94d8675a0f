// LZ blocks: a 9-byte header, then literals and escape-introduced
// back-references. The decoder here is the definition of the format; the
// compressor lives with the archive writer in tools/packer.
#pragma once

#include <cstdint>

struct LzHeader {
    uint32_t originalSize;  // bytes decoding produces
    uint32_t packedSize;    // bytes of the whole block, header included
    uint8_t escape;         // the byte that introduces a back-reference
};
inline constexpr uint32_t kLzHeaderSize = 9;

// Reads the header of a block of at least 9 bytes.
LzHeader ReadLzHeader(const void* block);

// Decodes a whole block into `output` (at least originalSize bytes), or,
// with a null output, only reads the header. Returns the header's
// originalSize either way, not the count produced. A block that breaks its
// own limits stops before the offending token; the rest of the output is
// left as it was.
int32_t DecompressLz(const void* block, void* output);

// The bounded decoder behind DecompressLz: it trusts nothing in the block.
// It reads at most `blockLength` bytes of input and writes at most
// `capacity` bytes of output; a token that would run past the stream, write
// past `capacity` or reach before the output's start stops the decoding
// there, and the result says so.
struct LzDecodeResult {
    bool ok;            // false: the block broke a limit
    uint64_t produced;  // bytes written before decoding stopped
};
LzDecodeResult DecodeLzBounded(const void* block, uint64_t blockLength, void* output,
                               uint64_t capacity);
