// One open archive, its lookups, member streams and archive searches.
//
// Three ways to open an archive: stream mode (AttachFile: the file stays
// open, the header block is read into memory), a memory image (AttachImage:
// decoded in place and keyed again at release, a private copy, or kept
// encoded), and a whole-file load (LoadWholeFile).
//
// Nothing in an archive is trusted: every offset, count and size is checked
// in 64-bit arithmetic against the header block or the archive's real
// length before it is used, so a damaged or hostile archive fails cleanly
// (-1, null, or a short read) instead of reading or writing outside a
// buffer. Well-formed archives behave exactly as the format describes.
#pragma once

#include <cstdint>
#include <type_traits>

#include "archive/ArchiveFormat.h"
#include "archive/ArchiveKey.h"
#include "archive/Lz.h"
#include "platform/system/CodePage.h"
#include "platform/system/FileLayer.h"

// A path component in the form of a stored upper-case name: a to z
// upper-cased, NUL-filled to whole 4-byte words.
struct LookupName {
    uint8_t name[1024];
    uint16_t parity;     // byte sum mod 65536
    uint16_t wordCount;  // (L + 4) / 4
};

// A file entry read out of either layout.
struct ArchiveEntryInfo {
    uint64_t nameOffset;
    uint64_t attributes;
    uint64_t creationTime;
    uint64_t lastWriteTime;
    uint64_t dataOffset;
    uint64_t dataSize;
    uint64_t packedSize;  // meaningful only when compressed
    bool compressed;
    bool IsDirectory() const { return (attributes & kAttrDirectory) != 0; }
    uint64_t StoredSize() const { return compressed ? packedSize : dataSize; }
};

// A directory entry read out of either layout.
struct ArchiveDirInfo {
    bool isRoot;
    uint64_t parentOffset;
    uint64_t entryCount;
    uint64_t firstEntryOffset;
};

struct ArchiveSearch;

struct Archive {
    uint32_t narrowLayout;  // 1: versions 0 to 5; 0: version 6
    uint8_t header[48];     // the fixed header, key removed
    int32_t codePage;
    FileHandle file;        // stream mode
    uint8_t* image;         // memory modes
    uint8_t* headerBlock;
    uint8_t* fileTable;
    uint8_t* dirTable;      // the root directory entry
    uint8_t* nameTable;
    uint8_t* currentDir;
    char16_t path[1024];
    ArchiveKey key;
    uint32_t inMemory;
    uint32_t fromCallerImage;
    uint64_t imageSize;
    uint32_t ownsCopy;
    uint32_t keepEncoded;
    uint32_t loadPending;
    FileHandle loadFile;
    // The archive's real length: the file's length in stream mode, the image
    // size otherwise. Every member extent is checked against it.
    uint64_t archiveLength;

    int Reset();
    int AttachFile(const char16_t* path, const char* keyString);
    int AttachImage(void* image, int32_t size, int copy, int keepEncoded, const char* keyString,
                    const char16_t* path);
    int LoadWholeFile(const char16_t* path, const char* keyString, int noWait);
    int PollLoad();
    void* ImageAddress();
    int ApplyKeyToTree32(const uint8_t* dirEntry);
    int ApplyKeyToTree64(const uint8_t* dirEntry);
    int Release();
    int Dispose();

    int MakeLookupName(LookupName& out, const void* component, uint64_t* outLength) const;
    int EnterSubdir(const LookupName& name);
    int MoveToDir(const void* path, int restore, LookupName* out);
    const uint8_t* LookUpEntry32(const void* path);
    const uint8_t* LookUpEntry64(const void* path);
    int LocateMember(int32_t nameCodePage, const void* name, int32_t* offset, int32_t* size);

    // Searching inside the archive: an ArchiveSearch's address, or -1.
    intptr_t OpenSearch(const void* path, FileFindInfo* info);
    int SplitPath(const void* path, void* last, uint64_t lastSize, void* dir,
                  uint64_t dirSize) const;
    int MatchPattern(const void* name, const void* pattern) const;

    // Field access by layout, for the reader and its tests.
    uint32_t Version() const { return Load<uint16_t>(header + 2); }
    uint64_t HeaderSize() const { return Load<uint32_t>(header + 4); }
    uint64_t DataStart() const;
    uint64_t HeaderStart() const;
    uint64_t FileTableOffset() const;
    uint64_t DirTableOffset() const;
    ArchiveEntryInfo ReadEntry(const uint8_t* fileEntry) const;
    ArchiveDirInfo ReadDir(const uint8_t* dirEntry) const;
    // Entries of a directory that really lie in the header block: a
    // negative count is none, and a count reaching past the block is cut.
    int32_t EntryCount(const ArchiveDirInfo& dir) const;
    const uint8_t* EntryAt(const ArchiveDirInfo& dir, int32_t index) const;
    // A directory entry at an offset of the directory table, or null when
    // it does not lie whole in the header block.
    uint8_t* DirAt(uint64_t offset) const;
    // A name entry whose both names lie in the header block, or null.
    const uint8_t* NameEntryAt(uint64_t nameOffset) const;
    void CompleteLoad();

   private:
    bool HeaderFits(uint64_t length) const;
    // Layout and code page from the fixed header, once it is decoded.
    void TakeLayout();
    void SetTables();
    bool ReadHeaderFromFile(FileHandle f, uint64_t length);
    bool WalkMembers(const uint8_t* root, bool apply);
    int ApplyKeyToTree(const uint8_t* dirEntry);
    int MoveToDirImpl(const void* path, int restore, LookupName* out, bool* failedAtLast);
    bool TrailingSeparator(const uint8_t* at, const CharAt& d) const;
    const uint8_t* LookUpEntry(const void* path);
    const uint8_t* FindFile(const LookupName& name) const;
    bool NameMatches(const uint8_t* nameEntry, const LookupName& name) const;
};
static_assert(std::is_trivially_copyable_v<Archive>, "archives are copied byte for byte");

// Reads one member of an open archive like a file.
struct MemberStream {
    Archive* archive;
    const uint8_t* entry;
    uint8_t* decoded;   // a compressed member, decoded whole
    uint8_t* packed;    // its LZ block while it is read
    FileHandle file;    // own handle in stream mode
    int32_t atEnd;
    int64_t position;
    int32_t async;
    int32_t pending;    // 0 none, 1 the LZ block read, 2 a data read
    int64_t readOffset;
    void* pendingBuffer;
    int64_t pendingSize;
    // Set when an asynchronous open found the member's LZ block broken: the
    // stream then acts as an empty member at its end.
    int32_t broken;

    int Open(Archive* archive, const void* path, int async);
    int32_t ReadData(void* buffer, uint64_t count);
    int SetPosition(int64_t offset, int origin);
    int64_t GetPosition();
    int AtEnd();
    int IsIdle();
    int Close();

   private:
    uint64_t DataSize() const;
    uint64_t KeyPosition(uint64_t at) const;
    void Complete();
    bool DecodePacked(const uint8_t* block, uint64_t blockLength);
};

struct ArchiveSearch {
    Archive* archive;
    uint8_t pattern[1536];
    const uint8_t* dir;
    int32_t nextIndex;

    int Advance(FileFindInfo* info);
};

// Code-page helpers the reader needs beyond the kit's.
namespace ArchiveText {
// The character at s, or length -1 when it is malformed: a zero length, or
// bytes that would swallow the terminator or run past `bound` bytes.
CharAt DecodeSafe(const void* s, int32_t cp, uint64_t bound = UINT64_MAX);
// Converts the whole string or nothing: false when it does not fit
// dstBytes with its terminator (a cut name could name another file).
bool ConvertWhole(const void* src, int32_t srcCp, void* dst, int32_t dstCp, uint64_t dstBytes);
inline bool IsSeparator(uint32_t code) { return code == '\\' || code == '/'; }
}  // namespace ArchiveText
