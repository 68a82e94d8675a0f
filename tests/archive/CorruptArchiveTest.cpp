// Damaged and hostile archives: every one fails cleanly, reads nothing
// outside its buffers, and leaves a caller's image as it was given.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>

#include "ArchiveTestSupport.h"

namespace {
using namespace ArchiveTest;

// Four members spread over the root, "sub" and "sub\deep", so every test has nested folders to
// walk; b.txt is 3000 repeating bytes that compress, and z.bin is 500 bytes that hardly compress.
std::vector<Packer::Entry> Sample() {
    return {File("a.txt", Text("alpha")), File("sub/b.txt", Pattern(3000, 2, true)),
            File("sub/deep/c.txt", Text("gamma")), File("z.bin", Pattern(500, 3, false))};
}

// A linear search over the layout's members, comparing the name with each stored path; the tests
// pass leaf names such as "deep" or "b.txt". An unknown name throws out of the damage lambda and
// out of Damaged, so a mistyped name fails the test instead of damaging the wrong spot.
const Packer::MemberPlace& Place(const Packer::Layout& l, const std::string& name) {
    for (auto& m : l.members)
        if (m.path == name) return m;
    throw std::runtime_error("no member " + name);
}

// Builds, lets the test damage the unkeyed bytes, then keys them.
Bytes Damaged(int version, const std::function<void(Packer::Layout&)>& damage, bool compress = true) {
    // The damage runs on the unkeyed bytes, so a test writes plain field values; keying afterwards
    // turns them into what the reader decodes back to those same values. A failed build is
    // recorded but does not stop the test.
    Packer::Layout l;
    EXPECT_TRUE(Packer::BuildLayout(Sample(), Version(version, compress), l, nullptr));
    damage(l);
    Packer::KeyLayout(l, Packer::KeyFor(Version(version)));
    return l.bytes;
}

// Field writers on the unkeyed layout, by layout width.
void PutHeader(Packer::Layout& l, int offset32, int offset64, uint64_t v) {
    // Version 6 has 64-bit fields at the second offset; every other version has 32-bit fields at
    // the first, truncated. So ~0ull - 3 lands as 0xFFFFFFFC in a version 4 header.
    if (l.version == 6) {
        Store<uint64_t>(l.bytes.data() + offset64, v);
    } else {
        Store<uint32_t>(l.bytes.data() + offset32, static_cast<uint32_t>(v));
    }
}
// The offset is taken from the start of the header block, the same base that the entry and folder
// offsets in the layout use.
void PutBlock(Packer::Layout& l, uint64_t at, uint64_t v) {
    uint8_t* p = l.bytes.data() + l.headerStart + at;
    if (l.version == 6) {
        Store<uint64_t>(p, v);
    } else {
        Store<uint32_t>(p, static_cast<uint32_t>(v));
    }
}
uint64_t W(const Packer::Layout& l) { return l.version == 6 ? 8 : 4; }  // field width
// Offsets of fields inside the entries.
uint64_t DirField(const Packer::Layout& l, uint64_t dirOffset, int field) {
    // A folder record is a run of fields of width W. For example, field 3 of the root (dirOffset
    // 0) under version 6 sits at dirTableOffset + 24.
    return l.dirTableOffset + dirOffset + field * W(l);
}
// The entry's data offset field; a folder entry keeps its link to the subfolder's record here,
// which is why the tests write links through it.
uint64_t EntryDataOffset(const Packer::Layout& l) { return l.version == 6 ? 40 : 32; }
uint64_t EntryDataSize(const Packer::Layout& l) { return l.version == 6 ? 48 : 36; }
uint64_t EntryPacked(const Packer::Layout& l) { return l.version == 6 ? 56 : 40; }

// The record must be attachable again after a failure.
void ExpectReusable(Archive& a) {
    // Attaches a sound archive in the record that just failed, so a failure that left stale state
    // behind shows up here. Release runs before good goes out of scope.
    Bytes good = Packer::BuildArchive(Sample(), Version(6));
    ASSERT_EQ(a.AttachImage(good.data(), static_cast<int32_t>(good.size()), 0, 1, nullptr, nullptr), 0);
    a.Release();
}

TEST(CorruptArchive, MalformedFixedHeaderOrHeaderBlockFailsTheAttach) {
    // The short cuts come from a sound version 4 archive: 3, 20 and 27 bytes, and one byte short
    // of the whole, which cuts off the end of the header block.
    const Bytes good4 = Packer::BuildArchive(Sample(), Version(4));
    const auto dir = ScratchDir("corrupt-header");
    struct Case {
        const char* name;
        Bytes bytes;
    };
    std::vector<Case> cases = {
        {"empty file", {}},
        {"3 bytes", Bytes(good4.begin(), good4.begin() + 3)},
        {"20 bytes", Bytes(good4.begin(), good4.begin() + 20)},
        {"27 bytes", Bytes(good4.begin(), good4.begin() + 27)},
        {"header block cut off", Bytes(good4.begin(), good4.end() - 1)},
        {"not an archive", Text("PNG and nothing else, really not an archive")},
    };
    // Fields written: headerSize at 4 (32-bit in both widths), version at 2, headerStart at 12 or
    // 16, fileTableOffset at 16 or 24, dirTableOffset at 20 or 32.
    for (int v : {4, 6}) {
        cases.push_back({"huge headerSize", Damaged(v, [](Packer::Layout& l) { Store<uint32_t>(l.bytes.data() + 4, 0xFFFFFFF0u); })});
        cases.push_back({"headerStart past the end", Damaged(v, [](Packer::Layout& l) { PutHeader(l, 12, 16, l.bytes.size() + 10); })});
        cases.push_back({"headerStart near 2^64", Damaged(v, [](Packer::Layout& l) { PutHeader(l, 12, 16, ~0ull - 3); })});
        cases.push_back({"dirTableOffset at headerSize", Damaged(v, [](Packer::Layout& l) { PutHeader(l, 20, 32, l.headerSize); })});
        cases.push_back({"fileTableOffset past headerSize", Damaged(v, [](Packer::Layout& l) { PutHeader(l, 16, 24, l.headerSize + 1); })});
        cases.push_back({"version 7", Damaged(v, [](Packer::Layout& l) { Store<uint16_t>(l.bytes.data() + 2, 7); })});
    }
    // Each case is tried through the file attach, the whole-file load and all four copy and keep
    // mixes of the image attach; every one must return -1 and leave the record attachable again.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto file = dir / "bad.dxa";
        WriteBytes(file, c.bytes);
        Archive a{};
        EXPECT_EQ(a.AttachFile(Wide(file.string()).c_str(), nullptr), -1);
        ExpectReusable(a);
        EXPECT_EQ(a.LoadWholeFile(Wide(file.string()).c_str(), nullptr, 0), -1);
        ExpectReusable(a);
        for (int copy : {0, 1}) {
            for (int keep : {0, 1}) {
                Bytes image = c.bytes;
                // A buffer of at least one byte, so the empty case still passes a real pointer,
                // while the size passed stays the case's true length of 0.
                image.resize(std::max<size_t>(image.size(), 1));
                const Bytes before = image;
                EXPECT_EQ(a.AttachImage(image.data(), static_cast<int32_t>(c.bytes.size()), copy, keep, nullptr, nullptr), -1);
                EXPECT_EQ(image, before);
                ExpectReusable(a);
            }
        }
    }
}

TEST(CorruptArchive, ImpossibleImageSizesAreRefused) {
    Bytes image = Packer::BuildArchive(Sample(), Version(4));
    const Bytes before = image;
    Archive a{};
    // Negative sizes and sizes below a whole fixed header, with both copy values; the image itself
    // must not change.
    for (int32_t size : {-1, 3, 20, INT32_MIN}) {
        EXPECT_EQ(a.AttachImage(image.data(), size, 0, 0, nullptr, nullptr), -1) << size;
        EXPECT_EQ(a.AttachImage(image.data(), size, 1, 0, nullptr, nullptr), -1) << size;
    }
    EXPECT_EQ(a.AttachImage(nullptr, 100, 0, 0, nullptr, nullptr), -1);
    Bytes seven = Damaged(6, [](Packer::Layout& l) { Store<uint16_t>(l.bytes.data() + 2, 7); });
    // Cut to 10 bytes, so the bad version is the only thing the reader can check before the bytes
    // run out.
    seven.resize(10);
    EXPECT_EQ(a.AttachImage(seven.data(), 10, 0, 0, nullptr, nullptr), -1);
    EXPECT_EQ(image, before);
}

TEST(CorruptArchive, TheInPlaceWalkRefusesBadTreesAndLeavesTheImageAlone) {
    // Only versions 5 and 6; these are the versions the tests run through the in-place walk.
    for (int v : {5, 6}) {
        SCOPED_TRACE(v);
        const struct {
            const char* name;
            std::function<void(Packer::Layout&)> damage;
        } cases[] = {
            {"subdirectory linking to itself",
             [](Packer::Layout& l) {
                 // Pointing deep's link at sub's record makes a loop: sub leads to deep and deep
                 // leads back to sub.
                 const auto& sub = Place(l, "sub");
                 const auto& deep = Place(l, "deep");
                 PutBlock(l, deep.entryOffset + EntryDataOffset(l), sub.dataOffset);
             }},
            {"subdirectory linking to the root", [](Packer::Layout& l) { PutBlock(l, Place(l, "deep").entryOffset + EntryDataOffset(l), 0); }},
            {"two folders sharing one subtree",
             [](Packer::Layout& l) {
                 // The root's "sub" and sub's "deep" both lead to "deep".
                 PutBlock(l, Place(l, "sub").entryOffset + EntryDataOffset(l), Place(l, "deep").dataOffset);
             }},
            {"member extent past the image",
             [](Packer::Layout& l) { PutBlock(l, Place(l, "z.bin").entryOffset + EntryDataOffset(l), l.bytes.size()); }},
            {"member overlapping the header block",
             [](Packer::Layout& l) {
                 // Data offsets count from the data start, so this puts z.bin's extent 10 bytes
                 // before the header block, running into it.
                 PutBlock(l, Place(l, "z.bin").entryOffset + EntryDataOffset(l), l.headerStart - l.dataStart - 10);
             }},
            {"subdirectory link outside the block",
             [](Packer::Layout& l) { PutBlock(l, Place(l, "sub").entryOffset + EntryDataOffset(l), 1u << 30); }},
            {"entry range past the block", [](Packer::Layout& l) { PutBlock(l, DirField(l, Place(l, "sub").dataOffset, 3), 1u << 30); }},
        };
        for (const auto& c : cases) {
            SCOPED_TRACE(c.name);
            const Bytes bytes = Damaged(v, c.damage);
            for (int copy : {0, 1}) {
                Bytes image = bytes;
                Archive a{};
                const int rc = a.AttachImage(image.data(), static_cast<int32_t>(image.size()), copy, 0, nullptr, nullptr);
                // Damage the walk never reaches may still attach, but nothing under "sub\deep" may
                // then be found. The image must match in both copy modes.
                if (rc == 0) {
                    // Only the damage that the walk never meets may attach;
                    // then nothing under it is found.
                    Bytes out;
                    EXPECT_FALSE(ReadMember(a, "sub\\deep\\c.txt", out));
                    a.Release();
                }
                EXPECT_EQ(image, bytes);
            }
        }
    }
}

// Here the attach must succeed; the damage shows only at lookup, as "not found", except for the
// count case named below.
TEST(CorruptArchive, MalformedTablesGiveNotFound) {
    const struct {
        const char* name;
        const char* path;
        std::function<void(Packer::Layout&)> damage;
    } cases[] = {
        {"root entry range past the block", "a.txt", [](Packer::Layout& l) { PutBlock(l, DirField(l, 0, 3), 0x7FFFFFF0u); }},
        {"entry count 0x80000000", "a.txt", [](Packer::Layout& l) { PutBlock(l, DirField(l, 0, 2), 0x80000000u); }},
        {"entry count far beyond the table", "z.bin",
         [](Packer::Layout& l) { PutBlock(l, DirField(l, 0, 2), 0x7FFFFFFFu); }},  // later entries still found
        {"name offset past the block", "a.txt",
         [](Packer::Layout& l) { PutBlock(l, Place(l, "a.txt").entryOffset, l.headerSize + 100); }},
        {"word count running past the block", "a.txt",
         [](Packer::Layout& l) { Store<uint16_t>(l.bytes.data() + l.headerStart, 0xFFFF); }},
        {"subdirectory link outside the block", "sub\\b.txt",
         [](Packer::Layout& l) { PutBlock(l, Place(l, "sub").entryOffset + EntryDataOffset(l), ~0u); }},
        {"member extent past the file", "z.bin",
         [](Packer::Layout& l) { PutBlock(l, Place(l, "z.bin").entryOffset + EntryDataOffset(l), 1ull << 31); }},
        {"member size past the file", "z.bin",
         [](Packer::Layout& l) { PutBlock(l, Place(l, "z.bin").entryOffset + EntryDataSize(l), 0xFFFFFFFFu); }},
    };
    for (int v : {4, 6}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(testing::Message() << v << " " << c.name);
            const Bytes bytes = Damaged(v, c.damage);
            Bytes image = bytes;
            Archive a{};
            ASSERT_EQ(a.AttachImage(image.data(), static_cast<int32_t>(image.size()), 0, 1, nullptr, nullptr), 0);
            Bytes out;
            const bool found = ReadMember(a, c.path, out);
            // A count far past the table must not hide members: z.bin is still found.
            if (std::string(c.name) == "entry count far beyond the table") {
                EXPECT_TRUE(found);
            } else {
                EXPECT_FALSE(found);
            }
            // Failed lookups leave the current folder at the root.
            EXPECT_EQ(a.currentDir, a.dirTable);
            a.Release();
        }
    }
}

TEST(CorruptArchive, ParentLinkOutsideTheBlockMakesDotDotFail) {
    // Field 1 of sub's record is its parent link, set to 2^40.
    const Bytes bytes = Damaged(6, [](Packer::Layout& l) { PutBlock(l, DirField(l, Place(l, "sub").dataOffset, 1), 1ull << 40); });
    Bytes image = bytes;
    Archive a{};
    ASSERT_EQ(a.AttachImage(image.data(), static_cast<int32_t>(image.size()), 0, 1, nullptr, nullptr), 0);
    ASSERT_EQ(a.MoveToDir("sub", 0, nullptr), 0);
    uint8_t* sub = a.currentDir;
    // The failed ".." leaves the record inside sub, not half moved.
    EXPECT_EQ(a.MoveToDir("..", 0, nullptr), -1);
    EXPECT_EQ(a.currentDir, sub);
    a.Release();
}

// b.txt is the compressed member; its block header starts with two 32-bit fields, originalSize and
// then packedSize, at the same place in every version.
TEST(CorruptArchive, BrokenLzMembersFailToOpen) {
    const struct {
        const char* name;
        std::function<void(Packer::Layout&)> damage;
    } cases[] = {
        {"originalSize differs from dataSize",
         [](Packer::Layout& l) { Store<uint32_t>(l.bytes.data() + Place(l, "b.txt").fileOffset, 2999); }},
        {"block's packedSize beyond the entry's",
         [](Packer::Layout& l) {
             auto& m = Place(l, "b.txt");
             Store<uint32_t>(l.bytes.data() + m.fileOffset + 4, static_cast<uint32_t>(m.storedSize + 1));
         }},
        {"stream cut short",
         [](Packer::Layout& l) {
             auto& m = Place(l, "b.txt");
             Store<uint32_t>(l.bytes.data() + m.fileOffset + 4, static_cast<uint32_t>(m.storedSize - 5));
         }},
        {"entry packedSize below 9", [](Packer::Layout& l) { PutBlock(l, Place(l, "b.txt").entryOffset + EntryPacked(l), 8); }},
        {"dataSize no block could reach",
         [](Packer::Layout& l) { PutBlock(l, Place(l, "b.txt").entryOffset + EntryDataSize(l), 0xFFFFFFF0u); }},
    };
    const auto dir = ScratchDir("corrupt-lz");
    for (int v : {4, 5, 6}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(testing::Message() << v << " " << c.name);
            const Bytes bytes = Damaged(v, c.damage);
            WriteBytes(dir / "lz.dxa", bytes);
            // Mode 0 attaches the file and must succeed; mode 1 attaches the image with keep 0,
            // mode 2 with keep 1.
            for (int mode = 0; mode < 3; ++mode) {
                Bytes image = bytes;
                Archive a{};
                if (mode == 0) {
                    ASSERT_EQ(a.AttachFile(Wide((dir / "lz.dxa").string()).c_str(), nullptr), 0);
                } else if (a.AttachImage(image.data(), static_cast<int32_t>(image.size()), 0, mode == 2, nullptr, nullptr) != 0) {
                    continue;  // the in-place walk may already refuse the damage
                }
                MemberStream m{};
                EXPECT_EQ(m.Open(&a, "sub\\b.txt", 0), -1);
                MemberStream z{};
                // A failed Open leaves the stream byte for byte equal to a zeroed one.
                EXPECT_EQ(0, std::memcmp(&m, &z, sizeof m));
                Bytes out;
                // Only b.txt is damaged, so a.txt must still read.
                EXPECT_TRUE(ReadMember(a, "a.txt", out));  // the rest of the archive still reads
                a.Release();
                EXPECT_EQ(image, bytes);
            }
        }
    }
}

TEST(CorruptArchive, EmptyCompressedMemberInPlaceOpensEmpty) {
    for (int v : {5, 6}) {
        Packer::Options o = Version(v);
        // forceCompress makes even the empty member compressed, which is the edge case here.
        o.forceCompress = true;
        Bytes image = Packer::BuildArchive({File("empty.bin", {}), File("x.bin", Text("xyz"))}, o);
        const Bytes before = image;
        Archive a{};
        ASSERT_EQ(a.AttachImage(image.data(), static_cast<int32_t>(image.size()), 0, 0, nullptr, nullptr), 0);
        MemberStream m{};
        ASSERT_EQ(m.Open(&a, "empty.bin", 0), 0);
        char buf[8];
        // A read of an empty member gives 0 bytes and AtEnd then reports -1; the next member still
        // reads as "xyz" and the image is left as given.
        EXPECT_EQ(m.ReadData(buf, 8), 0);
        EXPECT_EQ(m.AtEnd(), -1);
        m.Close();
        Bytes out;
        EXPECT_TRUE(ReadMember(a, "x.bin", out));
        EXPECT_EQ(out, Text("xyz"));
        a.Release();
        EXPECT_EQ(image, before);
    }
}

}  // namespace
