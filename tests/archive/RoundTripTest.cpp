// Every version, every way of opening: what the writer packs is what the
// reader gives back, and the caller's image is left as the mode promises.
#include <gtest/gtest.h>

#include <cstring>

#include "ArchiveTestSupport.h"

namespace {
using namespace ArchiveTest;

// Mixes compressible text and noise with an empty file, nested paths, a short name and an empty
// directory. Every test here packs it.
std::vector<Packer::Entry> Sample() {
    return {
        File("img_player.png", Pattern(3000, 1, true)),
        File("readme.txt", Text("hello, archive")),
        File("empty.bin", {}),
        File("noise.bin", Pattern(777, 2, false)),
        File("sub/deep/tile.dat", Pattern(20000, 3, true)),
        File("sub/small.txt", Text("abcd")),
        Dir("sub/hollow"),
    };
}

// Each mode matches one case of the attach switch below.
enum class Mode { Stream, InPlace, Copy, KeepEncoded, WholeFile, WholeFileNoWait };
// Gives the mode's label for SCOPED_TRACE. The default branch covers WholeFileNoWait.
const char* Name(Mode m) {
    switch (m) {
        case Mode::Stream: return "stream";
        case Mode::InPlace: return "in place";
        case Mode::Copy: return "private copy";
        case Mode::KeepEncoded: return "kept encoded";
        case Mode::WholeFile: return "whole file";
        default: return "whole file, no wait";
    }
}

// Directories are skipped. Each path is rewritten with backslash separators, the form the member
// lookups take. An ASSERT failure here returns only from this helper.
void ExpectMembers(Archive& a, const std::vector<Packer::Entry>& entries) {
    for (const Packer::Entry& e : entries) {
        if (e.directory) continue;
        SCOPED_TRACE(e.path);
        std::string path = e.path;
        for (char& c : path)
            if (c == '/') c = '\\';
        Bytes got;
        ASSERT_TRUE(ReadMember(a, path, got));
        EXPECT_EQ(got, e.data);
    }
}

TEST(ArchiveRoundTrip, EveryVersionInEveryMode) {
    const auto entries = Sample();
    const auto dir = ScratchDir("roundtrip");
    // Versions 0 and 1 are packed only stored, since compression is skipped below version 2. The
    // layout's per-member compressed flags must match the option.
    for (int version = 0; version <= 6; ++version) {
        for (bool compress : {false, true}) {
            if (compress && version < 2) continue;
            Packer::Layout layout;
            ASSERT_TRUE(Packer::BuildLayout(entries, Version(version, compress), layout, nullptr));
            bool anyCompressed = false;
            for (auto& m : layout.members) anyCompressed |= m.compressed;
            EXPECT_EQ(anyCompressed, compress);
            // BuildLayout gives plain bytes, and KeyLayout keys them in place with the key for the
            // version's default options.
            Packer::KeyLayout(layout, Packer::KeyFor(Version(version)));
            const Bytes original = layout.bytes;
            const auto file = dir / ("v" + std::to_string(version) + (compress ? "c" : "s") + ".dxa");
            WriteBytes(file, original);
            const std::u16string wpath = Wide(file.string());

            for (Mode mode : {Mode::Stream, Mode::InPlace, Mode::Copy, Mode::KeepEncoded, Mode::WholeFile,
                              Mode::WholeFileNoWait}) {
                SCOPED_TRACE(testing::Message() << "version " << version << (compress ? " compressed " : " stored ")
                                                << Name(mode));
                Bytes image = original;
                Archive a{};
                a.Reset();
                int rc = -1;
                switch (mode) {
                    case Mode::Stream: rc = a.AttachFile(wpath.c_str(), nullptr); break;
                    // The two trailing flags pick the mode. In place (0, 0) may change the
                    // caller's image while attached. The copy (1, 1) and kept-encoded (0, 1) forms
                    // must leave it equal to the original, which is checked just below.
                    case Mode::InPlace: rc = a.AttachImage(image.data(), static_cast<int32_t>(image.size()), 0, 0, nullptr, nullptr); break;
                    case Mode::Copy: rc = a.AttachImage(image.data(), static_cast<int32_t>(image.size()), 1, 1, nullptr, nullptr); break;
                    case Mode::KeepEncoded: rc = a.AttachImage(image.data(), static_cast<int32_t>(image.size()), 0, 1, nullptr, nullptr); break;
                    case Mode::WholeFile: rc = a.LoadWholeFile(wpath.c_str(), nullptr, 0); break;
                    case Mode::WholeFileNoWait: rc = a.LoadWholeFile(wpath.c_str(), nullptr, 1); break;
                }
                ASSERT_EQ(rc, 0);
                // A sample packed without a code page reads as 932. narrowLayout is 1 for every
                // version below 6.
                EXPECT_EQ(a.codePage, 932);
                EXPECT_EQ(a.narrowLayout, version < 6 ? 1u : 0u);
                if (mode == Mode::Copy || mode == Mode::KeepEncoded) {
                    EXPECT_EQ(image, original);
                }
                // Without the wait the load is still outstanding, the key
                // still on the image; the first member open completes it.
                EXPECT_EQ(a.loadPending, mode == Mode::WholeFileNoWait ? 1u : 0u);
                if (mode == Mode::WholeFileNoWait) {
                    EXPECT_EQ(0, std::memcmp(a.image, original.data(), original.size()));
                }
                // In place on version 5 or later, the fixed header in the caller's buffer stays
                // keyed as written.
                if (mode == Mode::InPlace && version >= 5) {
                    EXPECT_EQ(0, std::memcmp(image.data(), original.data(), FixedHeaderSize(version)));
                }
                ExpectMembers(a, entries);
                // Reading the members completes any outstanding load, so loadPending must be 0 in
                // every mode here.
                EXPECT_EQ(a.loadPending, 0u);
                // A second attach on an attached record is refused and
                // changes nothing.
                EXPECT_EQ(a.AttachFile(wpath.c_str(), nullptr), -1);
                ExpectMembers(a, entries);
                // Release restores the caller's image in every mode, including in place. It leaves
                // the record all zero, and a second Release also returns 0.
                EXPECT_EQ(a.Release(), 0);
                EXPECT_EQ(image, original);
                Archive zero{};
                EXPECT_EQ(0, std::memcmp(&a, &zero, sizeof a));
                EXPECT_EQ(a.Release(), 0);
            }
        }
    }
}

// While attached in place, changed bytes may lie only in the header block or in the stored span of
// a member with data. Empty members and everything else keep their bytes, and Release restores the
// whole image.
TEST(ArchiveRoundTrip, InPlaceImageOfVersion5LeavesEmptyMembersAndFixedHeaderUntouched) {
    Packer::Layout layout;
    ASSERT_TRUE(Packer::BuildLayout(Sample(), Version(5), layout, nullptr));
    Packer::KeyLayout(layout, Packer::KeyFor(Version(5)));
    Bytes image = layout.bytes;
    const Bytes original = image;
    Archive a{};
    ASSERT_EQ(a.AttachImage(image.data(), static_cast<int32_t>(image.size()), 0, 0, nullptr, nullptr), 0);
    // Every byte that changed lies in the header block or a non-empty member.
    for (size_t i = 0; i < image.size(); ++i) {
        if (image[i] == original[i]) continue;
        bool inRegion = i >= layout.headerStart && i < layout.headerStart + layout.headerSize;
        for (auto& m : layout.members)
            inRegion |= !m.directory && m.dataSize > 0 && i >= m.fileOffset && i < m.fileOffset + m.storedSize;
        ASSERT_TRUE(inRegion) << "byte " << i;
    }
    a.Release();
    EXPECT_EQ(image, original);
}

// The writer's key positions, checked byte by byte against the table of the
// format rather than against the writer's own region list.
TEST(ArchiveKeyPositions, FollowTheFormatTable) {
    for (int version : {1, 4, 5, 6}) {
        SCOPED_TRACE(version);
        Packer::Layout plain;
        ASSERT_TRUE(Packer::BuildLayout(Sample(), Version(version), plain, nullptr));
        Packer::Layout keyed = plain;
        const ArchiveKey key = Packer::KeyFor(Version(version));
        Packer::KeyLayout(keyed, key);
        // XOR of the plain and keyed layouts recovers the key byte used at each file offset.
        auto keyByteAt = [&](uint64_t fileOffset) { return plain.bytes[fileOffset] ^ keyed.bytes[fileOffset]; };
        // The fixed header is keyed by file offset modulo 12 in every version.
        for (uint64_t i = 0; i < FixedHeaderSize(version); ++i) ASSERT_EQ(keyByteAt(i), key.bytes[i % 12]);
        for (uint64_t j = 0; j < plain.headerSize; ++j) {
            // Below version 5 the header block is keyed by file offset, and from version 5 by
            // offset within the block.
            const uint64_t pos = version < 5 ? plain.headerStart + j : j;
            ASSERT_EQ(keyByteAt(plain.headerStart + j), key.bytes[pos % 12]);
        }
        for (auto& m : plain.members) {
            if (m.directory) continue;
            for (uint64_t p = 0; p < m.storedSize; ++p) {
                // Below version 5 member data is keyed by file offset. From version 5 it uses
                // dataSize plus the offset, so a 777-byte member starts at key byte 777 % 12 = 9.
                const uint64_t pos = version < 5 ? m.fileOffset + p : m.dataSize + p;
                ASSERT_EQ(keyByteAt(m.fileOffset + p), key.bytes[pos % 12]) << m.path;
            }
        }
    }
}

// Attached with the first flag set, the record's key equals kAlternative's 12 bytes as they stand.
// A derived key fails to attach without its string, returning -1, and attaches with it. The record
// is reused after Release.
TEST(ArchiveKeys, AlternativeKeyIsTriedSecondAndUsedUntransformed) {
    Packer::Options o = Version(6);
    o.key = Packer::KeyChoice::Alternative;
    Bytes image = Packer::BuildArchive(Sample(), o);
    Archive a{};
    ASSERT_EQ(a.AttachImage(image.data(), static_cast<int32_t>(image.size()), 1, 0, nullptr, nullptr), 0);
    EXPECT_EQ(0, std::memcmp(a.key.bytes, ArchiveKeyValues::kAlternative.bytes, 12));
    ExpectMembers(a, Sample());
    a.Release();
    // An archive made with a key string opens only with that string.
    o.key = Packer::KeyChoice::Derived;
    o.keyString = "sesame";
    image = Packer::BuildArchive(Sample(), o);
    EXPECT_EQ(a.AttachImage(image.data(), static_cast<int32_t>(image.size()), 0, 1, nullptr, nullptr), -1);
    ASSERT_EQ(a.AttachImage(image.data(), static_cast<int32_t>(image.size()), 0, 1, "sesame", nullptr), 0);
    ExpectMembers(a, Sample());
    a.Release();
}

TEST(ArchiveCodePages, UnlistedPagesReadAs932) {
    const struct {
        int version;
        uint64_t stored;
        int32_t expected;
    } cases[] = {{4, 437, 932}, {5, 32765, 932}, {6, 0x1000003A4ull, 932}, {4, 1252, 1252}, {6, 65001, 65001}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        Packer::Layout layout;
        ASSERT_TRUE(Packer::BuildLayout({File("a.txt", Text("x"))}, Version(c.version), layout, nullptr));
        // The code page is overwritten in the plain header before keying: a 64-bit field at byte
        // 40 in version 6, a 32-bit field at byte 24 before that. 437, 32765 and the 64-bit value
        // all read as 932, while listed pages read as stored.
        if (c.version == 6) {
            Store<uint64_t>(layout.bytes.data() + 40, c.stored);
        } else {
            Store<uint32_t>(layout.bytes.data() + 24, static_cast<uint32_t>(c.stored));
        }
        Packer::KeyLayout(layout, Packer::KeyFor(Version(c.version)));
        Archive a{};
        ASSERT_EQ(a.AttachImage(layout.bytes.data(), static_cast<int32_t>(layout.bytes.size()), 0, 0, nullptr, nullptr), 0);
        EXPECT_EQ(a.codePage, c.expected);
        Bytes got;
        // The member was packed as "a.txt" and is found as "A.TXT".
        EXPECT_TRUE(ReadMember(a, "A.TXT", got));
        a.Release();
    }
}

// For each page, including the UTF-16 pages 1200 and 1201, the record reports the page as stored.
// LocateMember with CP_KIT_LITERAL finds a mixed-case, backslash-separated name and returns -1 for
// an absent one.
TEST(ArchiveCodePages, NamesInUnicodePagesAreFoundThroughLocateMember) {
    for (int32_t cp : {1200, 1201, 65001, 32766, 32767, 936}) {
        SCOPED_TRACE(cp);
        Packer::Options o = Version(6);
        o.codePage = cp;
        const Bytes data = Pattern(500, 9, true);
        Bytes image = Packer::BuildArchive({File("dir/img_player.png", data), File("other.txt", Text("o"))}, o);
        ASSERT_FALSE(image.empty());
        Archive a{};
        ASSERT_EQ(a.AttachImage(image.data(), static_cast<int32_t>(image.size()), 0, 0, nullptr, nullptr), 0);
        EXPECT_EQ(a.codePage, cp);
        int32_t offset = -1, size = -1;
        ASSERT_EQ(a.LocateMember(CP_KIT_LITERAL, "DIR\\Img_Player.PNG", &offset, &size), 0);
        EXPECT_EQ(size, 500);
        EXPECT_EQ(a.LocateMember(CP_KIT_LITERAL, "DIR\\nothing.png", &offset, &size), -1);
        a.Release();
    }
}

TEST(ArchiveLocateMember, GivesTheStoredBytesPlaceAndTheUncompressedSize) {
    const Bytes stored = Pattern(300, 4, false);
    const Bytes squeezed = Pattern(4000, 5, true);
    Packer::Layout layout;
    ASSERT_TRUE(Packer::BuildLayout({File("Base2DVertexShader.vso", stored), File("big.vso", squeezed)}, Version(6),
                                    layout, nullptr));
    Packer::KeyLayout(layout, Packer::KeyFor(Version(6)));
    Bytes image = layout.bytes;
    Archive a{};
    a.Reset();
    ASSERT_EQ(a.AttachImage(image.data(), static_cast<int32_t>(image.size()), 0, 0, nullptr, nullptr), 0);
    // Attached in place, the image address is the caller's own buffer, so offsets from
    // LocateMember index straight into it.
    auto* base = static_cast<uint8_t*>(a.ImageAddress());
    ASSERT_EQ(base, image.data());
    int32_t offset = 0, size = 0;
    ASSERT_EQ(a.LocateMember(CP_KIT_LITERAL, "Base2DVertexShader.vso", &offset, &size), 0);
    EXPECT_EQ(Bytes(base + offset, base + offset + size), stored);
    // For a compressed member, LocateMember gives the uncompressed size and the file offset of its
    // LZ block, which DecompressLz decodes directly from the image.
    ASSERT_EQ(a.LocateMember(CP_KIT_LITERAL, "big.vso", &offset, &size), 0);
    EXPECT_EQ(size, 4000);
    EXPECT_EQ(static_cast<uint64_t>(offset), layout.members[1].fileOffset);
    Bytes out(static_cast<size_t>(size));
    EXPECT_EQ(DecompressLz(base + offset, out.data()), 4000);
    EXPECT_EQ(out, squeezed);
    // Dispose returns 0 and leaves the buffer equal to the keyed layout bytes.
    EXPECT_EQ(a.Dispose(), 0);
    EXPECT_EQ(image, layout.bytes);
}

}  // namespace
