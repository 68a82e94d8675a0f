#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "ArchiveTestSupport.h"
#include "archive/Lz.h"

namespace {
using ArchiveTest::Bytes;

Bytes Block(uint8_t escape, uint32_t originalSize, const Bytes& tokens, int64_t packedSize = -1) {
    Bytes b(9);
    const uint32_t packed = packedSize < 0 ? static_cast<uint32_t>(9 + tokens.size())
                                           : static_cast<uint32_t>(packedSize);
    std::memcpy(b.data(), &originalSize, 4);
    std::memcpy(b.data() + 4, &packed, 4);
    b[8] = escape;
    b.insert(b.end(), tokens.begin(), tokens.end());
    return b;
}

Bytes Repeat(const std::string& s, size_t n) {
    Bytes b;
    while (b.size() < n) b.insert(b.end(), s.begin(), s.end());
    b.resize(n);
    return b;
}

// Decodes into a buffer with guard bytes on both sides; the guards must
// survive whatever the block says.
Bytes DecodeGuarded(const Bytes& block, size_t capacity, int32_t* result, uint8_t fill = 0xEE) {
    Bytes buf(capacity + 64, fill);
    *result = DecompressLz(block.data(), buf.data() + 32);
    for (size_t i = 0; i < 32; ++i) {
        EXPECT_EQ(buf[i], fill);
        EXPECT_EQ(buf[buf.size() - 1 - i], fill);
    }
    return Bytes(buf.begin() + 32, buf.begin() + 32 + static_cast<std::ptrdiff_t>(capacity));
}

struct LzCase {
    const char* name;
    Bytes block;
    Bytes expected;
};

Bytes Cat(std::initializer_list<Bytes> parts) {
    Bytes out;
    for (const Bytes& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
}

TEST(DecompressLz, EdgeCasesOfTheFormat) {
    Bytes hundred;  // 110 distinct-ish literals, none equal to escape 0xFF
    for (int i = 0; i < 110; ++i) hundred.push_back(static_cast<uint8_t>(i));
    Bytes afterHundred = hundred;
    // dist 100 (V 99, one byte) then two "previous plus one" copies.
    for (int i = 0; i < 4; ++i) afterHundred.push_back(afterHundred[afterHundred.size() - 100]);
    for (int i = 0; i < 4; ++i) afterHundred.push_back(afterHundred[afterHundred.size() - 101]);
    for (int i = 0; i < 4; ++i) afterHundred.push_back(afterHundred[afterHundred.size() - 102]);

    const LzCase cases[] = {
        {"escaped escape is one byte", Block(0x80, 3, {0x41, 0x80, 0x80, 0x42}), {0x41, 0x80, 0x42}},
        {"C above escape decodes as C-1: code 0x80, 20 bytes, one distance byte",
         Block(0x80, 24, Cat({ArchiveTest::Text("abcd"), {0x80, 0x81, 0x03}})), Repeat("abcd", 24)},
        {"C below escape: code 0x7F has a length byte and no distance",
         Block(0x80, 20, {'z', 0x80, 0x7F, 0x00}), Repeat("z", 20)},
        {"escape 0xFF takes every C as its code", Block(0xFF, 8, Cat({ArchiveTest::Text("abcd"), {0xFF, 0x00, 0x03}})),
         Repeat("abcd", 8)},
        {"first previous-plus-one copy uses distance 1", Block(0x80, 5, {'q', 0x80, 0x03}), Repeat("q", 5)},
        {"previous-plus-one after distance 100 gives 101 then 102",
         Block(0xFF, static_cast<uint32_t>(afterHundred.size()),
               Cat({hundred, {0xFF, 0x00, 99}, {0xFF, 0x03}, {0xFF, 0x03}})),
         afterHundred},
        {"distance 1, length 8195", Block(0x01, 8196, {'x', 0x01, 253, 255, 0x00}), Repeat("x", 8196)},
        {"distance 3, length 10, overlapping", Block(0x80, 13, Cat({ArchiveTest::Text("abc"), {0x80, 48, 2}})),
         Repeat("abc", 13)},
        {"two-byte distance", Block(0xFF, 300 + 6, Cat({Repeat("0123456789", 300), {0xFF, 0x11, 0x2B, 0x01}})),
         Cat({Repeat("0123456789", 300), Repeat("0123456789", 6)})},
    };
    for (const LzCase& c : cases) {
        SCOPED_TRACE(c.name);
        int32_t result = 0;
        const Bytes out = DecodeGuarded(c.block, c.expected.size(), &result);
        EXPECT_EQ(result, static_cast<int32_t>(c.expected.size()));
        EXPECT_EQ(out, c.expected);
        const LzDecodeResult r = DecodeLzBounded(c.block.data(), c.block.size(), Bytes(c.expected.size()).data(),
                                                 c.expected.size());
        EXPECT_TRUE(r.ok);
        EXPECT_EQ(r.produced, c.expected.size());
    }
}

TEST(DecompressLz, ResultIsTheHeaderSizeWhateverWasProduced) {
    int32_t result = 0;
    // packedSize 9: an empty stream writes nothing.
    Bytes out = DecodeGuarded(Block(0x80, 5, {}), 5, &result);
    EXPECT_EQ(result, 5);
    EXPECT_EQ(out, Bytes(5, 0xEE));
    // Fewer bytes than originalSize: still originalSize, the rest untouched.
    out = DecodeGuarded(Block(0x80, 6, {'a', 'b'}), 6, &result);
    EXPECT_EQ(result, 6);
    EXPECT_EQ(out, (Bytes{'a', 'b', 0xEE, 0xEE, 0xEE, 0xEE}));
    // A null output only reads the header, even of a block it could not decode.
    EXPECT_EQ(DecompressLz(Block(0x80, 0x12345678, {0x80}, 0xFFFFFFFF).data(), nullptr), 0x12345678);
}

TEST(DecompressLz, BrokenBlocksStayInsideBothBuffers) {
    const struct {
        const char* name;
        Bytes block;
        uint32_t capacity;
        Bytes written;  // what the public call leaves in the output
    } cases[] = {
        {"packedSize 0", Block(0x80, 4, {'a', 'b'}, 0), 4, {}},
        {"packedSize 8", Block(0x80, 4, {'a', 'b'}, 8), 4, {}},
        {"trailing lone escape", Block(0x80, 4, {'a', 0x80}), 4, {'a'}},
        {"missing length byte", Block(0x80, 40, {'a', 0x80, 0x7F}), 40, {'a'}},
        {"missing distance byte", Block(0x80, 40, {'a', 'b', 0x80, 0x00}), 40, {'a', 'b'}},
        {"missing two of three distance bytes", Block(0x80, 40, {'a', 0x80, 0x02, 0x00}), 40, {'a'}},
        {"distance beyond the output so far", Block(0x80, 40, {'a', 'b', 0x80, 0x00, 0x05}), 40, {'a', 'b'}},
        {"copy overrunning originalSize", Block(0x80, 6, {'a', 'b', 0x80, 0x08, 0x00}), 6, {'a', 'b'}},
        {"literals overrunning originalSize", Block(0x80, 2, {'a', 'b', 'c', 'd'}), 2, {'a', 'b'}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        int32_t result = 0;
        const Bytes out = DecodeGuarded(c.block, c.capacity, &result);
        EXPECT_EQ(result, static_cast<int32_t>(c.capacity));
        Bytes expect = c.written;
        expect.resize(c.capacity, 0xEE);
        EXPECT_EQ(out, expect);
        Bytes buf(c.capacity);
        const LzDecodeResult r = DecodeLzBounded(c.block.data(), c.block.size(), buf.data(), buf.size());
        EXPECT_FALSE(r.ok);
        EXPECT_EQ(r.produced, c.written.size());
    }
}

// Builds a token stream (escape 0xFF) beside the bytes it decodes to, byte
// by byte, for blocks long enough that the decoder is well into the stream
// when something goes wrong.
struct Stream {
    Bytes tokens, decoded;
    Stream& Literals(const std::string& s) {
        tokens.insert(tokens.end(), s.begin(), s.end());
        decoded.insert(decoded.end(), s.begin(), s.end());
        return *this;
    }
    // Lengths 4 to 8195 with a one- or two-byte distance of 1 to 65536.
    Stream& Match(uint32_t length, uint32_t distance) {
        const uint32_t l = length - 4, v = distance - 1;
        const bool wide = v > 0xFF;
        tokens.push_back(0xFF);
        tokens.push_back(static_cast<uint8_t>((l & 31) << 3 | (l > 31 ? 4 : 0) | (wide ? 1 : 0)));
        if (l > 31) tokens.push_back(static_cast<uint8_t>(l >> 5));
        tokens.push_back(static_cast<uint8_t>(v));
        if (wide) tokens.push_back(static_cast<uint8_t>(v >> 8));
        for (uint32_t i = 0; i < length; ++i) decoded.push_back(decoded[decoded.size() - distance]);
        return *this;
    }
    Stream& Raw(const Bytes& b) {
        tokens.insert(tokens.end(), b.begin(), b.end());
        return *this;
    }
};

TEST(DecompressLz, BrokenBlockAfterALongGoodStartLeavesTheRestOfTheOutput) {
    Stream good;
    good.Literals("Every run of literals and every match here is short, as in text; ")
        .Match(5, 50)
        .Literals("xyz")
        .Match(20, 60)
        .Match(40, 90)
        .Match(13, 17)
        .Match(6, 3)
        .Literals("ab")
        .Match(33, 100)
        .Match(64, 130)
        .Match(100, 40)
        .Literals("q");
    const std::string tail(40, '.');  // more stream after the bad token
    const Bytes farBack = {0xFF, 0x01, 0x00, 0xF0};  // distance 61441
    const struct {
        const char* name;
        Stream good;  // what decodes before the bad part
        Bytes bad;
        uint32_t room;  // output capacity beyond the good part
        size_t extra;   // bytes of the bad part that still come out
    } cases[] = {
        {"distance beyond the output so far, more stream after it", good, Stream().Raw(farBack).Literals(tail).tokens,
         100, 0},
        {"the same right after a short match", Stream(good).Match(7, 20), Stream().Raw(farBack).Literals(tail).tokens,
         100, 0},
        {"the same right after a 40-byte match", Stream(good).Match(40, 90),
         Stream().Raw(farBack).Literals(tail).tokens, 100, 0},
        {"trailing lone escape", good, {0xFF}, 100, 0},
        {"missing distance bytes", good, {0xFF, 0x02, 0x10}, 100, 0},
        {"copy overrunning originalSize", good, Stream().Raw({0xFF, 0x80, 29}).Literals(tail).tokens, 10, 0},
        {"literals overrunning originalSize", good, Stream().Literals(tail).tokens, 7, 7},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const size_t capacity = c.good.decoded.size() + c.room;
        Bytes tokens = c.good.tokens;
        tokens.insert(tokens.end(), c.bad.begin(), c.bad.end());
        const Bytes block = Block(0xFF, static_cast<uint32_t>(capacity), tokens);
        int32_t result = 0;
        const Bytes out = DecodeGuarded(block, capacity, &result);
        Bytes expect = c.good.decoded;
        expect.insert(expect.end(), c.extra, '.');
        expect.resize(capacity, 0xEE);
        EXPECT_EQ(out, expect);
        Bytes buf(capacity);
        const LzDecodeResult r = DecodeLzBounded(block.data(), block.size(), buf.data(), buf.size());
        EXPECT_FALSE(r.ok);
        EXPECT_EQ(r.produced, c.good.decoded.size() + c.extra);
    }
    // The same stream with nothing bad after it decodes whole.
    const Bytes block = Block(0xFF, static_cast<uint32_t>(good.decoded.size()), good.tokens);
    int32_t result = 0;
    EXPECT_EQ(DecodeGuarded(block, good.decoded.size(), &result), good.decoded);
}

TEST(DecodeLzBounded, NoRoomAtAllIsBrokenWithoutTouchingTheOutput) {
    const Bytes block = Block(0xFF, 0, {0x0F, 0x00, 0x01, 0x00, 'a'});
    const LzDecodeResult r = DecodeLzBounded(block.data(), block.size(), nullptr, 0);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.produced, 0u);
}

TEST(DecodeLzBounded, HeaderPackedSizeBeyondTheRealInputIsBroken) {
    const Bytes block = Block(0x80, 4, {'a', 'b', 'c', 'd'});
    Bytes out(4);
    EXPECT_FALSE(DecodeLzBounded(block.data(), block.size() - 1, out.data(), out.size()).ok);
    EXPECT_TRUE(DecodeLzBounded(block.data(), block.size(), out.data(), out.size()).ok);
}

TEST(CompressLz, RoundTripsAndShrinksWhatRepeats) {
    Bytes longDistance = ArchiveTest::Pattern(70000, 3, false);
    longDistance.insert(longDistance.end(), longDistance.begin() + 5, longDistance.begin() + 905);
    Bytes everyByte;
    for (int r = 0; r < 40; ++r)
        for (int b = 0; b < 256; ++b) everyByte.push_back(static_cast<uint8_t>(b));
    // Long enough for the compressor to stop searching every byte, then a
    // repeat from far back, text, and noise again to the very end: literals
    // held back over a stride (escape bytes among them) must all come out.
    Bytes noiseAndRepeats = ArchiveTest::Pattern(300000, 4, false);
    noiseAndRepeats.insert(noiseAndRepeats.end(), noiseAndRepeats.begin() + 1234,
                           noiseAndRepeats.begin() + 21234);
    const Bytes text = ArchiveTest::Pattern(5000, 5, true);
    const Bytes tailNoise = ArchiveTest::Pattern(100000, 6, false);
    noiseAndRepeats.insert(noiseAndRepeats.end(), text.begin(), text.end());
    noiseAndRepeats.insert(noiseAndRepeats.end(), tailNoise.begin(), tailNoise.end());
    const std::vector<Bytes> inputs = {
        {},
        {0x42},
        Bytes(100000, 0),
        ArchiveTest::Pattern(50000, 1, true),
        ArchiveTest::Pattern(10000, 2, false),
        longDistance,
        everyByte,
        Repeat("abcdefgh", 20000),
        noiseAndRepeats,
    };
    for (size_t i = 0; i < inputs.size(); ++i) {
        SCOPED_TRACE(i);
        const Bytes& in = inputs[i];
        const Bytes block = Packer::CompressLz(in.data(), in.size());
        Bytes out(in.size());
        const LzDecodeResult r = DecodeLzBounded(block.data(), block.size(), out.data(), out.size());
        EXPECT_TRUE(r.ok);
        EXPECT_EQ(r.produced, in.size());
        EXPECT_EQ(out, in);
        EXPECT_EQ(DecompressLz(block.data(), nullptr), static_cast<int32_t>(in.size()));
    }
    EXPECT_LT(Packer::CompressLz(inputs[2].data(), inputs[2].size()).size(), 100u);
    EXPECT_LT(Packer::CompressLz(longDistance.data(), longDistance.size()).size(), 70000u + 9 + 400u);
}

TEST(CompressLz, ARepeatAfterLongNoiseGoesOutWholeAsMatches) {
    // Over a long stretch of noise the compressor searches only every few
    // bytes; a repeat that begins between two searches must still be sent
    // whole, from its first byte, wherever it begins. Noise without a zero
    // byte makes zero the escape, so every literal costs exactly one byte
    // and the repeat's cost is plain to see: one token of at most 6 bytes
    // per longest match (8195 bytes).
    Bytes noise = ArchiveTest::Pattern(1 << 20, 7, false);
    Bytes after = ArchiveTest::Pattern(70000, 8, false);
    for (uint8_t& b : noise) b = b ? b : 1;
    for (uint8_t& b : after) b = b ? b : 1;
    const size_t repeat = 100000;
    Bytes plain = noise;
    plain.insert(plain.end(), after.begin(), after.end());
    const size_t plainSize = Packer::CompressLz(plain.data(), plain.size()).size();
    for (const size_t shift : {0, 1, 7, 30, 63, 64, 100}) {
        SCOPED_TRACE(shift);
        Bytes in(noise.begin(), noise.end() - static_cast<std::ptrdiff_t>(shift));
        in.insert(in.end(), noise.begin() + 300000, noise.begin() + 300000 + repeat);
        in.insert(in.end(), after.begin(), after.end());
        const Bytes block = Packer::CompressLz(in.data(), in.size());
        Bytes out(in.size());
        ASSERT_TRUE(DecodeLzBounded(block.data(), block.size(), out.data(), out.size()).ok);
        EXPECT_EQ(out, in);
        EXPECT_LE(block.size() + shift, plainSize + (repeat / 8195 + 1) * 6);
    }
}

}  // namespace
