// Reading members: the end flag, seeks, independent streams, short reads.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>

#include "ArchiveTestSupport.h"

namespace {
using namespace ArchiveTest;

struct StreamArchive {
    std::filesystem::path file;
    std::u16string wpath;
    Archive a{};
    // Writes the packed entries to a scratch file and attaches it for streaming. The attach is
    // checked with EXPECT rather than ASSERT, so a failed attach still builds the object. Archives
    // default to Version(5) options.
    StreamArchive(const std::string& name, const std::vector<Packer::Entry>& entries, Packer::Options o = Version(5)) {
        file = ScratchDir(name) / "pack.dxa";
        WriteBytes(file, Packer::BuildArchive(entries, o));
        wpath = Wide(file.string());
        EXPECT_EQ(a.AttachFile(wpath.c_str(), nullptr), 0);
    }
    // Releases the attached archive when the test's object goes out of scope.
    ~StreamArchive() { a.Release(); }
};

// A read that returns exactly the bytes left does not set the end flag. Only a later read made at
// the end sets it, and AtEnd then reports -1.
TEST(MemberStream, EndFlagIsSetOnlyByAReadAtTheEnd) {
    StreamArchive s("endflag", {File("four.bin", Text("wxyz")), File("none.bin", {})});
    MemberStream m{};
    ASSERT_EQ(m.Open(&s.a, "four.bin", 0), 0);
    char buf[10] = {};
    EXPECT_EQ(m.ReadData(buf, 10), 4);
    EXPECT_EQ(std::string(buf, 4), "wxyz");
    EXPECT_EQ(m.AtEnd(), 0);
    EXPECT_EQ(m.ReadData(buf, 10), 0);
    EXPECT_EQ(m.AtEnd(), -1);
    EXPECT_EQ(m.ReadData(buf, 10), 0);
    // Seeking back to the start clears the flag that the read at the end set.
    EXPECT_EQ(m.SetPosition(0, 0), 0);
    EXPECT_EQ(m.AtEnd(), 0);
    EXPECT_EQ(m.ReadData(buf, 4), 4);
    EXPECT_EQ(m.AtEnd(), 0);
    // Even with a count of 0, a read at the end sets the flag.
    EXPECT_EQ(m.ReadData(buf, 0), 0);  // a 0-byte read at the end also sets it
    EXPECT_EQ(m.AtEnd(), -1);
    // Close returns the stream to a value-initialised state, which is why the memcmp against a
    // fresh MemberStream holds and why the same object can be opened again below.
    m.Close();
    MemberStream z{};
    EXPECT_EQ(0, std::memcmp(&m, &z, sizeof m));  // a closed stream is all zero

    // An empty member is at its end from the start, so its first read returns 0 and sets the flag.
    ASSERT_EQ(m.Open(&s.a, "none.bin", 0), 0);
    EXPECT_EQ(m.ReadData(buf, 10), 0);
    EXPECT_EQ(m.AtEnd(), -1);
    m.Close();
}

TEST(MemberStream, SeeksClampAndUnknownOriginsCountFromTheStart) {
    for (bool compress : {false, true}) {
        SCOPED_TRACE(compress);
        StreamArchive s("seek", {File("m.bin", Bytes(1000, 'm'))}, Version(6, compress));
        MemberStream m{};
        ASSERT_EQ(m.Open(&s.a, "m.bin", 0), 0);
        // Only a compressed member gets a decoded buffer at Open.
        EXPECT_EQ(m.decoded != nullptr, compress);
        const struct {
            int64_t start, offset;
            int origin;
            int64_t expected;
        } cases[] = {
            {3, -5, 1, 0},     {3, 5, 2, 1000},   {3, 2, 7, 2},     {3, -4, 2, 996}, {3, 10, 1, 13},
            {0, 5000, 0, 1000}, {500, INT64_MAX, 1, 1000}, {500, INT64_MIN, 1, 0}, {3, -1, 0, 0},
        };
        // Origin 0 counts from the start, 1 from the current position and 2 from the end, and any
        // other origin counts from the start. Results clamp to 0..1000, so {3, -4, 2} gives 1000 -
        // 4 = 996 and {500, INT64_MAX, 1} stops at 1000.
        for (const auto& c : cases) {
            // Each case first resets the start position, because origin 1 depends on it.
            m.SetPosition(c.start, 0);
            EXPECT_EQ(m.SetPosition(c.offset, c.origin), 0);
            EXPECT_EQ(m.GetPosition(), c.expected) << c.start << " " << c.offset << " " << c.origin;
        }
        m.Close();
    }
}

TEST(MemberStream, KeyIsRemovedFromReadsAtAnyPosition) {
    // Reads starting at every offset of a 12-byte period, in both keyings.
    const Bytes data = Pattern(100, 7, false);
    // Version 4 keys data by file offset and version 5 by the member's data size plus the offset.
    // 24 start positions therefore cover two 12-byte periods in each keying.
    for (int version : {4, 5}) {
        StreamArchive s("keypos", {File("pad.bin", Pattern(1000 - 28, 1, false)), File("m.bin", data)},
                        Version(version, false));
        MemberStream m{};
        ASSERT_EQ(m.Open(&s.a, "m.bin", 0), 0);
        for (int64_t p = 0; p < 24; ++p) {
            uint8_t buf[3];
            m.SetPosition(p, 0);
            ASSERT_EQ(m.ReadData(buf, 3), 3);
            EXPECT_EQ(Bytes(buf, buf + 3), Bytes(data.begin() + p, data.begin() + p + 3)) << version << " " << p;
        }
        m.Close();
    }
}

// Each stream keeps its own position on the same member, and closing one leaves the other reading
// where it stopped.
TEST(MemberStream, TwoStreamsOnOneMemberAreIndependent) {
    const Bytes data = Pattern(5000, 3, false);
    StreamArchive s("twostreams", {File("m.bin", data)});
    MemberStream a{}, b{};
    ASSERT_EQ(a.Open(&s.a, "m.bin", 0), 0);
    ASSERT_EQ(b.Open(&s.a, "m.bin", 0), 0);
    Bytes ba(100), bb(100);
    a.SetPosition(1000, 0);
    ASSERT_EQ(a.ReadData(ba.data(), 100), 100);
    ASSERT_EQ(b.ReadData(bb.data(), 100), 100);
    EXPECT_EQ(ba, Bytes(data.begin() + 1000, data.begin() + 1100));
    EXPECT_EQ(bb, Bytes(data.begin(), data.begin() + 100));
    a.Close();
    ASSERT_EQ(b.ReadData(bb.data(), 100), 100);
    EXPECT_EQ(bb, Bytes(data.begin() + 100, data.begin() + 200));
    b.Close();
}

// The compressed member is decoded into memory at Open. The stored member still reads from the
// file.
TEST(MemberStream, CompressedMembersAreDecodedAtOpenAndStoredOnesReadInPlace) {
    const Bytes squeezed = Pattern(40000, 4, true);
    const Bytes plain = Pattern(4000, 5, false);
    StreamArchive s("decodeatopen", {File("c.bin", squeezed), File("s.bin", plain)});
    MemberStream c{}, st{};
    ASSERT_EQ(c.Open(&s.a, "c.bin", 0), 0);
    ASSERT_EQ(st.Open(&s.a, "s.bin", 0), 0);
    // The archive file shrinks under the open streams: the compressed member
    // never reads it again, and the stored one reads short.
    std::filesystem::resize_file(s.file, 100);
    Bytes out(squeezed.size());
    ASSERT_EQ(c.ReadData(out.data(), out.size()), static_cast<int32_t>(out.size()));
    EXPECT_EQ(out, squeezed);
    Bytes buf(64, 0xAB);
    // The short read returns 0, sets the end flag, leaves the position at 0 and does not touch the
    // buffer.
    EXPECT_EQ(st.ReadData(buf.data(), buf.size()), 0);
    EXPECT_EQ(st.AtEnd(), -1);
    EXPECT_EQ(st.GetPosition(), 0);
    EXPECT_EQ(buf, Bytes(64, 0xAB));  // not filled, and not un-keyed either
    c.Close();
    st.Close();
}

// When Open fails it returns -1 and leaves the stream all zero, so nothing needs closing.
TEST(MemberStream, MissingMemberLeavesNothingOpen) {
    StreamArchive s("missing", {File("a.bin", Text("a"))});
    MemberStream m{};
    EXPECT_EQ(m.Open(&s.a, "b.bin", 0), -1);
    MemberStream z{};
    EXPECT_EQ(0, std::memcmp(&m, &z, sizeof m));
}

// With the asynchronous flag, Open of the compressed member leaves pending at 1, and IsIdle
// returns 1 and clears it. For the stored member, the first read returns its 500 bytes but leaves
// pending at 2.
TEST(MemberStream, AsynchronousOpenDefersOnlyTheKeyAndTheDecoding) {
    const Bytes squeezed = Pattern(9000, 6, true);
    const Bytes plain = Pattern(900, 8, false);
    StreamArchive s("async", {File("c.bin", squeezed), File("s.bin", plain)});
    MemberStream c{}, st{};
    ASSERT_EQ(c.Open(&s.a, "c.bin", 1), 0);
    EXPECT_EQ(c.pending, 1);
    EXPECT_EQ(c.IsIdle(), 1);
    EXPECT_EQ(c.pending, 0);
    Bytes out(squeezed.size());
    ASSERT_EQ(c.ReadData(out.data(), out.size()), static_cast<int32_t>(out.size()));
    EXPECT_EQ(out, squeezed);
    ASSERT_EQ(st.Open(&s.a, "s.bin", 1), 0);
    Bytes buf(900);
    ASSERT_EQ(st.ReadData(buf.data(), 500), 500);
    EXPECT_EQ(st.pending, 2);
    ASSERT_EQ(st.ReadData(buf.data() + 500, 400), 400);  // completes the first read
    EXPECT_EQ(st.GetPosition(), 900);
    EXPECT_EQ(buf, plain);
    c.Close();
    st.Close();
}

}  // namespace
