#include "archive/Archive.h"
#include "archive/PlainLayer.h"

#include <cstddef>
#include <cstring>
#include <vector>

#include "platform/system/Services.h"

#define ALLOCATE(n) static_cast<uint8_t*>(AllocateTagged((n), __FILE__, __LINE__))

int Archive::Reset() {
    std::memset(static_cast<void*>(this), 0, sizeof *this);
    return 0;
}

// Both layouts keep the same fields in the same order; only the width of
// offsets and sizes differs, so each field is read at its place in the
// format record of the layout at hand.
#define FIELD(p, Record, name) Load<decltype(Record::name)>((p) + offsetof(Record, name))
#define HEADER_FIELD(name)                                        \
    (narrowLayout ? uint64_t{FIELD(header, ArchiveHeader32, name)} \
                  : FIELD(header, ArchiveHeader64, name))

uint64_t Archive::DataStart() const { return HEADER_FIELD(dataStart); }
uint64_t Archive::HeaderStart() const { return HEADER_FIELD(headerStart); }
uint64_t Archive::FileTableOffset() const { return HEADER_FIELD(fileTableOffset); }
uint64_t Archive::DirTableOffset() const { return HEADER_FIELD(dirTableOffset); }

namespace {
template <class Entry>
ArchiveEntryInfo ReadEntryOf(const uint8_t* e, bool hasPackedSize) {
    ArchiveEntryInfo info{};
    info.nameOffset = FIELD(e, Entry, nameOffset);
    info.attributes = FIELD(e, Entry, attributes);
    info.creationTime = Load<uint64_t>(e + offsetof(Entry, creationTime));
    info.lastWriteTime = Load<uint64_t>(e + offsetof(Entry, lastWriteTime));
    info.dataOffset = FIELD(e, Entry, dataOffset);
    info.dataSize = FIELD(e, Entry, dataSize);
    if (hasPackedSize) {
        const auto packed = FIELD(e, Entry, packedSize);
        info.compressed = packed != static_cast<decltype(packed)>(~0ull);
        info.packedSize = packed;
    }
    return info;
}

template <class Dir>
ArchiveDirInfo ReadDirOf(const uint8_t* d) {
    ArchiveDirInfo info{};
    const auto parent = FIELD(d, Dir, parentOffset);
    info.isRoot = parent == static_cast<decltype(parent)>(~0ull);
    info.parentOffset = parent;
    info.entryCount = FIELD(d, Dir, entryCount);
    info.firstEntryOffset = FIELD(d, Dir, firstEntryOffset);
    return info;
}
}  // namespace

ArchiveEntryInfo Archive::ReadEntry(const uint8_t* e) const {
    // Versions 0 and 1 end their entries before the packed size.
    return narrowLayout ? ReadEntryOf<ArchiveFileEntry32>(e, Version() >= 2)
                        : ReadEntryOf<ArchiveFileEntry64>(e, true);
}

ArchiveDirInfo Archive::ReadDir(const uint8_t* d) const {
    return narrowLayout ? ReadDirOf<ArchiveDirEntry32>(d) : ReadDirOf<ArchiveDirEntry64>(d);
}

int32_t Archive::EntryCount(const ArchiveDirInfo& dir) const {
    // The count is the low 32 bits taken as signed; a negative one is no
    // entries. Then only the entries that fit before the end of the block.
    int32_t count = static_cast<int32_t>(static_cast<uint32_t>(dir.entryCount));
    if (count <= 0) return 0;
    uint64_t first;
    if (!AddU64(FileTableOffset(), dir.firstEntryOffset, first) || first > HeaderSize()) return 0;
    const uint64_t fit = (HeaderSize() - first) / FileEntrySize(Version());
    return fit < static_cast<uint64_t>(count) ? static_cast<int32_t>(fit) : count;
}

const uint8_t* Archive::EntryAt(const ArchiveDirInfo& dir, int32_t index) const {
    return fileTable + dir.firstEntryOffset + static_cast<uint64_t>(index) * FileEntrySize(Version());
}

uint8_t* Archive::DirAt(uint64_t offset) const {
    uint64_t at;
    if (!AddU64(DirTableOffset(), offset, at) || !ExtentFits(at, DirEntrySize(Version()), HeaderSize()))
        return nullptr;
    return headerBlock + at;
}

const uint8_t* Archive::NameEntryAt(uint64_t nameOffset) const {
    if (!ExtentFits(nameOffset, 4, HeaderSize())) return nullptr;
    const uint64_t words = Load<uint16_t>(nameTable + nameOffset);
    if (!ExtentFits(nameOffset, 4 + 8 * words, HeaderSize())) return nullptr;
    return nameTable + nameOffset;
}

bool Archive::HeaderFits(uint64_t length) const {
    // The header block must lie in the archive, and the two tables must
    // start inside it (the root directory entry whole), before any pointer
    // is formed from these offsets.
    uint64_t dirEnd;
    return ExtentFits(HeaderStart(), HeaderSize(), length) && FileTableOffset() <= HeaderSize() &&
           AddU64(DirTableOffset(), DirEntrySize(Version()), dirEnd) && dirEnd <= HeaderSize();
}

void Archive::TakeLayout() {
    const uint32_t version = Version();
    narrowLayout = version < 6 ? 1 : 0;
    // Before version 4 the header has no code page: names are in 932.
    if (version < 4) {
        Store<uint32_t>(header + 24, 932);
        codePage = 932;
    } else {
        codePage = ArchiveCodePage(HEADER_FIELD(codePage));
    }
}

void Archive::SetTables() {
    nameTable = headerBlock;
    fileTable = headerBlock + FileTableOffset();
    dirTable = currentDir = headerBlock + DirTableOffset();
}

bool Archive::ReadHeaderFromFile(FileHandle f, uint64_t length) {
    std::memset(header, 0, sizeof header);
    if (!ReadAndApplyKey(header, 4, f, key, 0)) return false;
    if (Load<uint16_t>(header) != kArchiveMagic) {
        key = ArchiveKeyValues::kAlternative;
        if (ArchivePlain::Ops().setPosition(f, 0, 0) != 0) return false;
        if (!ReadAndApplyKey(header, 4, f, key, 0)) return false;
        if (Load<uint16_t>(header) != kArchiveMagic) return false;
    }
    const uint32_t version = Version();
    if (version > 6) return false;
    if (!ReadAndApplyKey(header + 4, FixedHeaderSize(version) - 4, f, key, 4)) return false;
    TakeLayout();
    if (!HeaderFits(length)) return false;
    headerBlock = ALLOCATE(HeaderSize());
    if (!headerBlock) return false;
    if (!ArchivePlain::SeekTo(f, static_cast<int64_t>(HeaderStart()))) return false;
    if (!ReadAndApplyKey(headerBlock, static_cast<int64_t>(HeaderSize()), f, key,
                         version >= 5 ? 0 : HeaderStart()))
        return false;
    SetTables();
    return true;
}

namespace {
// The length of a plain file, leaving it at offset 0; -1 when unknown.
int64_t FileLength(FileHandle f) {
    if (ArchivePlain::Ops().setPosition(f, 0, 2) != 0) return -1;
    const int64_t length = ArchivePlain::Ops().getPosition(f);
    if (ArchivePlain::Ops().setPosition(f, 0, 0) != 0) return -1;
    return length;
}
}  // namespace

int Archive::AttachFile(const char16_t* filePath, const char* keyString) {
    if (file || image) return -1;
    std::memset(header, 0, sizeof header);
    file = ArchivePlain::Ops().openFile(filePath, 0, 1, 0);
    if (!file) return -1;
    int64_t length = -1;
    // Under a stand-in plain layer member streams reopen the archive by this
    // path: a cut path could name another file, so a path that does not fit
    // fails the attach.
    if (!CopyWideBounded(path, filePath, sizeof path)) goto fail;
    DeriveKey(keyString, key);
    length = FileLength(file);
    if (length < 0 || !ReadHeaderFromFile(file, static_cast<uint64_t>(length))) goto fail;
    inMemory = fromCallerImage = ownsCopy = keepEncoded = 0;
    archiveLength = static_cast<uint64_t>(length);
    return 0;
fail:
    ArchivePlain::Ops().closeFile(file);
    FreeTagged(headerBlock);
    Reset();
    return -1;
}

int Archive::AttachImage(void* callerImage, int32_t size, int copy, int keepEncodedFlag,
                         const char* keyString, const char16_t* imagePath) {
    if (file || image) return -1;
    // Everything about the fixed header is decided from local copies, so a
    // refused image is never touched.
    if (!callerImage || size < 4) return -1;
    DeriveKey(keyString, key);
    if (!imagePath || !CopyWideBounded(path, imagePath, sizeof path)) path[0] = 0;
    const int k = copy ? 0 : keepEncodedFlag;
    auto* src = static_cast<uint8_t*>(callerImage);

    uint8_t probe[4];
    std::memcpy(probe, src, 4);
    ApplyKey(probe, 4, 0, key);
    if (Load<uint16_t>(probe) != kArchiveMagic) {
        key = ArchiveKeyValues::kAlternative;
        std::memcpy(probe, src, 4);
        ApplyKey(probe, 4, 0, key);
        if (Load<uint16_t>(probe) != kArchiveMagic) {
            Reset();
            return -1;
        }
    }
    const uint32_t version = Load<uint16_t>(probe + 2);
    if (version > 6 || static_cast<uint32_t>(size) < FixedHeaderSize(version)) {
        Reset();
        return -1;
    }
    std::memset(header, 0, sizeof header);
    std::memcpy(header, src, FixedHeaderSize(version));
    ApplyKey(header, FixedHeaderSize(version), 0, key);
    TakeLayout();
    if (!HeaderFits(static_cast<uint64_t>(size))) {
        Reset();
        return -1;
    }

    if (copy) {
        image = ALLOCATE(static_cast<uint64_t>(size));
        if (!image) {
            Reset();
            return -1;
        }
        std::memcpy(image, src, static_cast<size_t>(size));
        ownsCopy = 1;
    } else {
        image = src;
    }
    if (k) {
        headerBlock = ALLOCATE(HeaderSize());
        if (!headerBlock) {
            Reset();
            return -1;
        }
        std::memcpy(headerBlock, image + HeaderStart(), HeaderSize());
        ApplyKey(headerBlock, static_cast<int64_t>(HeaderSize()), version >= 5 ? 0 : HeaderStart(), key);
    } else if (version < 5) {
        // One keyed stream over the whole image; nothing after this can fail.
        ApplyKey(image, size, 0, key);
        headerBlock = image + HeaderStart();
    } else {
        headerBlock = image + HeaderStart();
        ApplyKey(headerBlock, static_cast<int64_t>(HeaderSize()), 0, key);
    }
    SetTables();
    inMemory = 1;
    fromCallerImage = 1;
    imageSize = static_cast<uint64_t>(size);
    archiveLength = imageSize;
    keepEncoded = static_cast<uint32_t>(k);
    if (version >= 5 && !k) {
        // The member walk writes into the image: the tree is checked whole
        // first, and a bad one puts the header block's key back so that the
        // caller's bytes are as given.
        if (!WalkMembers(dirTable, false)) {
            if (ownsCopy) {
                FreeTagged(image);
            } else {
                ApplyKey(headerBlock, static_cast<int64_t>(HeaderSize()), 0, key);
            }
            Reset();
            return -1;
        }
        WalkMembers(dirTable, true);
    }
    return 0;
}

bool Archive::WalkMembers(const uint8_t* root, bool apply) {
    // An explicit stack rather than recursion: a deep but honest tree must
    // not overflow the call stack. A tree visits each directory once, so a
    // directory met twice means a cycle or a shared subtree, and the walk
    // is refused before it could key anything twice or loop.
    const uint64_t dirArea = HeaderSize() - DirTableOffset();
    const uint64_t blockStart = HeaderStart();
    const uint64_t blockEnd = HeaderStart() + HeaderSize();
    std::vector<bool> seen(dirArea, false);
    std::vector<const uint8_t*> stack;
    stack.push_back(root);
    while (!stack.empty()) {
        const uint8_t* dirEntry = stack.back();
        stack.pop_back();
        if (dirEntry < dirTable || dirEntry + DirEntrySize(Version()) > headerBlock + HeaderSize())
            return false;
        const uint64_t at = static_cast<uint64_t>(dirEntry - dirTable);
        if (seen[at]) return false;
        seen[at] = true;
        const ArchiveDirInfo dir = ReadDir(dirEntry);
        const int32_t count = EntryCount(dir);
        for (int32_t i = 0; i < count; ++i) {
            const ArchiveEntryInfo e = ReadEntry(EntryAt(dir, i));
            if (e.IsDirectory()) {
                const uint8_t* sub = DirAt(e.dataOffset);
                if (!sub) return false;
                stack.push_back(sub);
                continue;
            }
            if (e.dataSize == 0) continue;  // never keyed, never touched
            uint64_t start;
            const uint64_t length = e.StoredSize();
            if (!AddU64(DataStart(), e.dataOffset, start) || !ExtentFits(start, length, archiveLength))
                return false;
            // Keying a member that overlaps the tables would change them
            // under the walk.
            if (start < blockEnd && start + length > blockStart) return false;
            if (apply) ApplyKey(image + start, static_cast<int64_t>(length), e.dataSize, key);
        }
    }
    return true;
}

int Archive::ApplyKeyToTree(const uint8_t* dirEntry) {
    if (!WalkMembers(dirEntry, false)) return -1;
    WalkMembers(dirEntry, true);
    return 0;
}

int Archive::ApplyKeyToTree32(const uint8_t* dirEntry) {
    if (!inMemory) return -1;
    if (!narrowLayout || Version() < 5) return 0;
    return ApplyKeyToTree(dirEntry);
}

int Archive::ApplyKeyToTree64(const uint8_t* dirEntry) {
    if (!inMemory) return -1;
    if (narrowLayout) return 0;
    return ApplyKeyToTree(dirEntry);
}

int Archive::PollLoad() {
    if (!loadPending) return 1;
    if (ArchivePlain::Ops().isIdle(loadFile) == 0) return 0;
    ArchivePlain::Ops().closeFile(loadFile);
    loadFile = 0;
    if (Version() == 6) {
        ApplyKeyToTree64(dirTable);
    } else if (Version() == 5) {
        ApplyKeyToTree32(dirTable);
    } else {
        ApplyKey(image, static_cast<int64_t>(imageSize), 0, key);
    }
    loadPending = 0;
    return 1;
}

void Archive::CompleteLoad() {
    while (PollLoad() != 1) SleepMs(0);
}

void* Archive::ImageAddress() {
    CompleteLoad();
    return inMemory ? image : nullptr;
}

int Archive::LoadWholeFile(const char16_t* filePath, const char* keyString, int noWait) {
    if (file || image) return -1;
    DeriveKey(keyString, key);
    loadFile = ArchivePlain::Ops().openFile(filePath, 0, 1, 0);
    if (!loadFile) {
        Reset();
        return -1;
    }
    // Never reopened by this path, so a path too long for the field is
    // simply not kept.
    if (!CopyWideBounded(path, filePath, sizeof path)) path[0] = 0;
    const int64_t length = FileLength(loadFile);
    if (length < 0 || static_cast<uint64_t>(length) > SIZE_MAX) goto fail;
    image = ALLOCATE(static_cast<uint64_t>(length));
    if (!image) goto fail;
    archiveLength = static_cast<uint64_t>(length);
    if (!ReadHeaderFromFile(loadFile, archiveLength)) goto fail;
    if (Version() >= 5 && !WalkMembers(dirTable, false)) goto fail;
    if (ArchivePlain::Ops().setPosition(loadFile, 0, 0) != 0) goto fail;
    if (ArchivePlain::Ops().readData(image, archiveLength, 1, loadFile) != 1) goto fail;
    imageSize = archiveLength;
    loadPending = 1;
    inMemory = 1;
    fromCallerImage = ownsCopy = keepEncoded = 0;
    // The handle is synchronous, so the read is over already; with noWait
    // the key is still on the image, and the first operation that needs
    // the image takes it off.
    if (!noWait) CompleteLoad();
    return 0;
fail:
    ArchivePlain::Ops().closeFile(loadFile);
    FreeTagged(image);
    FreeTagged(headerBlock);
    Reset();
    return -1;
}

int Archive::Release() {
    if (!file && !image) return 0;
    CompleteLoad();
    if (!inMemory) {
        ArchivePlain::Ops().closeFile(file);
        FreeTagged(headerBlock);
    } else if (!fromCallerImage) {
        FreeTagged(headerBlock);
        FreeTagged(image);
    } else if (ownsCopy) {
        FreeTagged(image);
    } else if (keepEncoded) {
        FreeTagged(headerBlock);
    } else if (Version() >= 5) {
        // The walk was validated at attach and the tables cannot have
        // changed, so it puts every member's key back.
        if (Version() == 6) {
            ApplyKeyToTree64(dirTable);
        } else {
            ApplyKeyToTree32(dirTable);
        }
        ApplyKey(headerBlock, static_cast<int64_t>(HeaderSize()), 0, key);
    } else {
        ApplyKey(image, static_cast<int64_t>(imageSize), 0, key);
    }
    Reset();
    return 0;
}

int Archive::Dispose() {
    Release();
    Reset();
    return 0;
}
