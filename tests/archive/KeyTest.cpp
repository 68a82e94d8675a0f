/*
 * Tests the archive key. ApplyKey mixes each buffer byte with key byte (position + index) mod 12,
 * and applying it twice gives the data back. DeriveKey turns a key string into the twelve key
 * bytes. KeyIndices relies on a zeroed buffer coming out as the key bytes themselves.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "archive/ArchiveKey.h"

namespace {

// The twelve key bytes are distinct (0x10 to 0x1B), so subtracting 0x10 from an output byte names
// the key index it met.
ArchiveKey Counting() {
    ArchiveKey k;
    for (int i = 0; i < 12; ++i) k.bytes[i] = static_cast<uint8_t>(0x10 + i);
    return k;
}

// Which key byte each buffer byte met, read back from a zeroed buffer.
std::vector<int> KeyIndices(int64_t length, uint64_t position) {
    std::vector<uint8_t> buf(static_cast<size_t>(length), 0);
    ApplyKey(buf.data(), length, position, Counting());
    std::vector<int> idx;
    for (uint8_t b : buf) idx.push_back(b - 0x10);
    return idx;
}

TEST(ApplyKey, UsesKeyBytePositionModTwelve) {
    // Position 13 starts at key byte 13 mod 12 = 1, so two bytes meet indices 1 and 2.
    EXPECT_EQ(KeyIndices(2, 13), (std::vector<int>{1, 2}));
    // From position 10 the thirty bytes meet 10 and 11, then two full rounds of 0 to 11, then 0 to
    // 3 (2 + 24 + 4 = 30).
    std::vector<int> expect = {10, 11};
    for (int g = 0; g < 2; ++g)
        for (int i = 0; i < 12; ++i) expect.push_back(i);
    for (int i = 0; i < 4; ++i) expect.push_back(i);
    EXPECT_EQ(KeyIndices(30, 10), expect);
    for (uint64_t pos : {0ull, 5ull, 11ull, 12ull, 1000003ull}) {
        const auto got = KeyIndices(100, pos);
        for (size_t i = 0; i < got.size(); ++i) ASSERT_EQ(got[i], static_cast<int>((pos + i) % 12)) << pos;
    }
}

TEST(ApplyKey, PositionsAboveTwoToTheSixtyThreeStayInsideTheKey) {
    // A hostile version-6 size can make a position that is negative when
    // read signed; the index must still be position mod 12 taken unsigned.
    const uint64_t pos = 0x8000000000000005ull;
    const auto got = KeyIndices(3, pos);
    EXPECT_EQ(got[0], static_cast<int>(pos % 12));
}

TEST(ApplyKey, TwiceRestoresAndNonPositiveLengthsDoNothing) {
    std::vector<uint8_t> data(257);
    for (size_t i = 0; i < data.size(); ++i) data[i] = static_cast<uint8_t>(i * 7);
    auto copy = data;
    // The pointer offset 3 and the stream position 77 are independent, and the same position must
    // be passed again to restore the bytes.
    ApplyKey(copy.data() + 3, 250, 77, Counting());
    EXPECT_NE(copy, data);
    ApplyKey(copy.data() + 3, 250, 77, Counting());
    EXPECT_EQ(copy, data);
    ApplyKey(copy.data(), 0, 0, Counting());
    ApplyKey(copy.data(), -5, 0, Counting());
    EXPECT_EQ(copy, data);
}

bool SameKey(const ArchiveKey& a, const ArchiveKey& b) { return std::memcmp(a.bytes, b.bytes, 12) == 0; }

TEST(DeriveKey, KeyStringsAreRepeatedOrCutToTwelveBytes) {
    ArchiveKey a, b;
    DeriveKey("abcde", a);
    // Five characters repeated out to twelve bytes give the same key as writing them out.
    DeriveKey("abcdeabcdeab", b);
    EXPECT_TRUE(SameKey(a, b));
    DeriveKey("0123456789AB", a);
    // A thirteenth character is cut off and changes nothing.
    DeriveKey("0123456789ABC", b);
    EXPECT_TRUE(SameKey(a, b));
    DeriveKey("0123456789AB", a);
    DeriveKey("0123456789AC", b);
    EXPECT_FALSE(SameKey(a, b));
}

TEST(DeriveKey, EmptyKeyStringIsTheFillByteKey) {
    ArchiveKey none, empty, fill;
    DeriveKey(nullptr, none);
    DeriveKey("", empty);
    // A key string of one fill byte plus its terminator.
    const char fillString[2] = {static_cast<char>(ArchiveKeyValues::kFillByte), 0};
    DeriveKey(fillString, fill);
    EXPECT_TRUE(SameKey(none, empty));
    EXPECT_TRUE(SameKey(none, fill));
    EXPECT_FALSE(SameKey(none, ArchiveKeyValues::kAlternative));
}

}  // namespace
