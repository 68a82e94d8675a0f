// The archive writer: the one producer of the game's archives, outside the
// game itself. It packs a list of entries (or a folder) into an archive of
// any version 0 to 6, each member stored or, from version 2, LZ-compressed
// when that makes it smaller. Keys come from archive/ArchiveKey.h, the
// values the reader shares.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "archive/ArchiveKey.h"

namespace Packer {

struct Entry {
    // Path inside the archive, components separated by '/'; UTF-8, or bytes
    // already in the archive's code page when Options::rawNames is set.
    std::string path;
    std::vector<uint8_t> data;
    bool directory = false;
    uint32_t attributes = 0;  // 0x10 is added for directories
    uint64_t creationTime = 0;
    uint64_t lastAccessTime = 0;
    uint64_t lastWriteTime = 0;
};

enum class KeyChoice { Derived, Alternative };

struct Options {
    int version = 6;
    int32_t codePage = 932;   // versions 0 to 3 are always 932
    bool compress = true;     // versions 2 and up
    bool forceCompress = false;  // compress even when it does not pay (tests)
    // Compress a member only when its LZ form is at least this many percent
    // smaller; 0 takes any saving. Decoding costs a pass over the member at
    // every open, which a saving of a few bytes does not repay.
    int minSavingPercent = 0;
    KeyChoice key = KeyChoice::Derived;
    std::string keyString;    // for the derived key; empty: none
    bool rawNames = false;
};

// A region of the file keyed from its own key position.
struct Region {
    uint64_t offset;
    uint64_t length;
    uint64_t keyPosition;
};

// Where things went, for tests that damage archives on purpose.
struct MemberPlace {
    std::string path;
    uint64_t fileOffset;   // dataStart + dataOffset
    uint64_t storedSize;
    uint64_t dataSize;
    bool compressed;
    uint64_t entryOffset;  // the file entry's offset in the header block
    bool directory;        // then dataOffset is its directory entry's offset
    uint64_t dataOffset;
};

struct Layout {
    uint32_t version = 0;
    std::vector<uint8_t> bytes;  // the whole archive without its key
    std::vector<Region> regions;
    uint64_t headerStart = 0, headerSize = 0, dataStart = 0;
    uint64_t fileTableOffset = 0, dirTableOffset = 0;
    std::vector<MemberPlace> members;  // every file entry, in table order
};

ArchiveKey KeyFor(const Options& options);
// Builds the archive's bytes without the key; false with a message on error.
bool BuildLayout(const std::vector<Entry>& entries, const Options& options, Layout& out,
                 std::string* error);
// XORs the key into (or out of) every region of the layout's bytes.
void KeyLayout(Layout& layout, const ArchiveKey& key);
// Both steps: the finished archive, or empty on error.
std::vector<uint8_t> BuildArchive(const std::vector<Entry>& entries, const Options& options,
                                  std::string* error = nullptr);

// Reads a folder's tree (sorted by name) as entries; its own name is not
// part of the paths.
bool ReadFolder(const std::string& folder, std::vector<Entry>& out, std::string* error);
bool PackFolder(const std::string& folder, const std::string& archivePath, const Options& options,
                std::string* error);

// A whole LZ block for the data, escape byte chosen as the rarest byte.
std::vector<uint8_t> CompressLz(const uint8_t* data, size_t size);

}  // namespace Packer
