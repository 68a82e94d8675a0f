// The records of the archive file format. Two layouts: 32-bit fields for
// versions 0 to 5, 64-bit fields for version 6. Every integer is
// little-endian, and table entries may sit at any byte offset, so fields
// are always read with byte copies (Load) rather than through a cast.
#pragma once

#include <bit>
#include <cstdint>
#include <cstring>

static_assert(std::endian::native == std::endian::little,
              "the archive reader reads little-endian fields straight into host integers");

inline constexpr uint16_t kArchiveMagic = 0x5844;  // "DX"
inline constexpr uint32_t kAttrDirectory = 0x10;

struct FileTime {  // a Windows FILETIME, kept as two halves so it packs
    uint32_t low, high;
};

struct ArchiveHeader32 {  // versions 0 to 5; 24 bytes before version 4
    uint16_t magic;
    uint16_t version;
    uint32_t headerSize;
    uint32_t dataStart;
    uint32_t headerStart;
    uint32_t fileTableOffset;
    uint32_t dirTableOffset;
    uint32_t codePage;  // versions 4 and 5 only
};
static_assert(sizeof(ArchiveHeader32) == 28);

struct ArchiveHeader64 {  // version 6
    uint16_t magic;
    uint16_t version;
    uint32_t headerSize;  // still 32 bits
    uint64_t dataStart;
    uint64_t headerStart;
    uint64_t fileTableOffset;
    uint64_t dirTableOffset;
    uint64_t codePage;
};
static_assert(sizeof(ArchiveHeader64) == 48);

struct ArchiveNameEntry {  // followed by two names of wordCount words each
    uint16_t wordCount;
    uint16_t parity;
};

struct ArchiveFileEntry32 {  // 40 bytes in versions 0 and 1 (no packedSize)
    uint32_t nameOffset;
    uint32_t attributes;
    FileTime creationTime;
    FileTime lastAccessTime;
    FileTime lastWriteTime;
    uint32_t dataOffset;
    uint32_t dataSize;
    uint32_t packedSize;  // 0xFFFFFFFF: stored
};
static_assert(sizeof(ArchiveFileEntry32) == 44);

struct ArchiveFileEntry64 {
    uint64_t nameOffset;
    uint64_t attributes;
    FileTime creationTime;
    FileTime lastAccessTime;
    FileTime lastWriteTime;
    uint64_t dataOffset;
    uint64_t dataSize;
    uint64_t packedSize;  // all ones: stored
};
static_assert(sizeof(ArchiveFileEntry64) == 64);

struct ArchiveDirEntry32 {
    uint32_t leadWord;
    uint32_t parentOffset;  // 0xFFFFFFFF for the root
    uint32_t entryCount;
    uint32_t firstEntryOffset;
};
static_assert(sizeof(ArchiveDirEntry32) == 16);

struct ArchiveDirEntry64 {
    uint64_t leadWord;
    uint64_t parentOffset;
    uint64_t entryCount;
    uint64_t firstEntryOffset;
};
static_assert(sizeof(ArchiveDirEntry64) == 32);

template <class T>
inline T Load(const void* p) {
    T v;
    std::memcpy(&v, p, sizeof v);
    return v;
}
template <class T>
inline void Store(void* p, T v) {
    std::memcpy(p, &v, sizeof v);
}

// Fixed header length by version: 24, 28 or 48 bytes.
inline uint32_t FixedHeaderSize(uint32_t version) {
    return version >= 6 ? 48 : version >= 4 ? 28 : 24;
}
inline uint32_t FileEntrySize(uint32_t version) {
    return version >= 6 ? 64 : version >= 2 ? 44 : 40;
}
inline uint32_t DirEntrySize(uint32_t version) { return version >= 6 ? 32 : 16; }

// The code page an archive's names are read in: the stored number when it is
// one the format lists, else 932. 32765 is the kit's literal page and is
// refused as an archive's page.
inline int32_t ArchiveCodePage(uint64_t stored) {
    switch (stored) {
        case 932: case 936: case 949: case 950: case 1252: case 1200: case 1201:
        case 65001: case 32764: case 32766: case 32767:
            return static_cast<int32_t>(stored);
        default:
            return 932;
    }
}

// a + b, false on overflow.
inline bool AddU64(uint64_t a, uint64_t b, uint64_t& out) { return !__builtin_add_overflow(a, b, &out); }
// True when [start, start + length) lies within [0, limit), computed without
// overflow.
inline bool ExtentFits(uint64_t start, uint64_t length, uint64_t limit) {
    uint64_t end;
    return AddU64(start, length, end) && end <= limit;
}
