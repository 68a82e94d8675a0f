// Reading one member of an open archive like a file.
#include <cstring>

#include "archive/Archive.h"
#include "archive/PlainLayer.h"
#include "platform/system/Services.h"

namespace {
// No single call reads 2 GiB or more: the count comes back as a signed
// 32-bit value, so larger requests are split by the caller's loop.
constexpr uint64_t kMaxRead = 0x7FFFFFFF;
// The densest LZ token is 3 bytes for 8195 output bytes: no block of
// packedSize bytes can decode to more than this, so a larger dataSize is a
// lie and never gets an allocation.
bool PlausibleDecodedSize(uint64_t packedSize, uint64_t dataSize) {
    const uint64_t tokens = packedSize - kLzHeaderSize;
    if (tokens > UINT64_MAX / 8195) return true;
    return dataSize <= (tokens * 8195 + 2) / 3;
}
}  // namespace

uint64_t MemberStream::DataSize() const { return archive->ReadEntry(entry).dataSize; }

// The key position of member byte `at`: its file offset in versions 0 to 4,
// dataSize + at from version 5 on.
uint64_t MemberStream::KeyPosition(uint64_t at) const {
    const ArchiveEntryInfo e = archive->ReadEntry(entry);
    if (archive->Version() >= 5) return e.dataSize + at;
    return archive->DataStart() + e.dataOffset + at;
}

bool MemberStream::DecodePacked(const uint8_t* block, uint64_t blockLength) {
    // A member is served only when its block decodes to exactly its
    // dataSize: a short or overlong block would hand out heap bytes that
    // were never written.
    const uint64_t dataSize = DataSize();
    const LzHeader h = ReadLzHeader(block);
    if (h.originalSize != dataSize || h.packedSize > blockLength) return false;
    const LzDecodeResult r = DecodeLzBounded(block, blockLength, decoded, dataSize);
    return r.ok && r.produced == dataSize;
}

int MemberStream::Open(Archive* a, const void* path, int asyncFlag) {
    a->CompleteLoad();
    std::memset(static_cast<void*>(this), 0, sizeof *this);
    archive = a;
    async = asyncFlag;
    // With the kit's plain files in force the stream's own handle is a
    // duplicate of the archive's, had once the member is found and placed
    // at its start: it reads the very file the tables came from, whatever
    // the archive's path names by now. Only a stand-in layer, whose handles
    // cannot be duplicated, opens the path again, and sees that open first.
    const bool fromArchiveHandle = !a->inMemory && ArchivePlain::IsHostFiles();
    if (!a->inMemory && !fromArchiveHandle) {
        file = ArchivePlain::Ops().openFile(a->path, 0, 1, 0);
        if (!file) {
            Close();
            return -1;
        }
    }
    entry = a->narrowLayout ? a->LookUpEntry32(path) : a->LookUpEntry64(path);
    if (!entry) {
        Close();
        return -1;
    }
    const ArchiveEntryInfo e = a->ReadEntry(entry);
    uint64_t start;
    if (!AddU64(a->DataStart(), e.dataOffset, start) || !ExtentFits(start, e.StoredSize(), a->archiveLength)) {
        Close();
        return -1;
    }
    if (fromArchiveHandle) {
        file = PlainFiles::Duplicate(a->file, static_cast<int64_t>(start));
        if (!file) {
            Close();
            return -1;
        }
    }
    // An empty member opens empty, whatever its stored bytes say: there is
    // nothing to decode, and in an image its block was never un-keyed.
    if (!e.compressed || e.dataSize == 0) return 0;

    if (e.packedSize < kLzHeaderSize || !PlausibleDecodedSize(e.packedSize, e.dataSize) ||
        e.dataSize > SIZE_MAX || e.packedSize > SIZE_MAX) {
        Close();
        return -1;
    }
    decoded = static_cast<uint8_t*>(AllocateTagged(e.dataSize, __FILE__, __LINE__));
    if (!decoded) {
        Close();
        return -1;
    }
    if (a->inMemory && !a->keepEncoded) {
        if (!DecodePacked(a->image + start, e.packedSize)) {
            Close();
            return -1;
        }
        return 0;
    }
    packed = static_cast<uint8_t*>(AllocateTagged(e.packedSize, __FILE__, __LINE__));
    if (!packed) {
        Close();
        return -1;
    }
    if (a->inMemory) {
        std::memcpy(packed, a->image + start, e.packedSize);
        ApplyKey(packed, static_cast<int64_t>(e.packedSize), KeyPosition(0), a->key);
    } else {
        readOffset = static_cast<int64_t>(start);
        if (!ArchivePlain::SeekTo(file, readOffset)) {
            Close();
            return -1;
        }
        if (async) {
            // The handle is synchronous, so the read's count is known now; a
            // short one fails the open at once.
            if (ArchivePlain::Ops().readData(packed, e.packedSize, 1, file) != 1) {
                Close();
                return -1;
            }
            pending = 1;
            return 0;
        }
        if (!ReadAndApplyKey(packed, static_cast<int64_t>(e.packedSize), file, a->key, KeyPosition(0))) {
            Close();
            return -1;
        }
    }
    const bool ok = DecodePacked(packed, e.packedSize);
    FreeTagged(packed);
    packed = nullptr;
    if (!ok) {
        Close();
        return -1;
    }
    return 0;
}

void MemberStream::Complete() {
    if (!async || pending == 0) return;
    while (ArchivePlain::Ops().isIdle(file) == 0) SleepMs(1);
    if (pending == 1) {
        const ArchiveEntryInfo e = archive->ReadEntry(entry);
        ApplyKey(packed, static_cast<int64_t>(e.packedSize), KeyPosition(0), archive->key);
        if (!DecodePacked(packed, e.packedSize)) broken = 1;
        FreeTagged(packed);
        packed = nullptr;
    } else {
        const uint64_t at = static_cast<uint64_t>(readOffset) - archive->DataStart() -
                            archive->ReadEntry(entry).dataOffset;
        ApplyKey(pendingBuffer, pendingSize, KeyPosition(at), archive->key);
        pendingBuffer = nullptr;
        pendingSize = 0;
    }
    pending = 0;
}

int MemberStream::IsIdle() {
    if (!async || pending == 0) return 1;
    if (ArchivePlain::Ops().isIdle(file) == 0) return 0;
    Complete();
    return 1;
}

int32_t MemberStream::ReadData(void* buffer, uint64_t count) {
    Complete();
    if (atEnd) return 0;
    const uint64_t dataSize = DataSize();
    const uint64_t pos = static_cast<uint64_t>(position);
    if (broken || pos >= dataSize) {
        atEnd = 1;
        return 0;
    }
    uint64_t k = dataSize - pos;
    if (count < k) k = count;
    if (k > kMaxRead) k = kMaxRead;
    if (k == 0) {
        // Nothing asked for: no copy, and no file read that could fail.
        atEnd = 0;
        return 0;
    }
    const ArchiveEntryInfo e = archive->ReadEntry(entry);
    const uint64_t start = archive->DataStart() + e.dataOffset;  // checked at the open
    if (decoded) {
        std::memcpy(buffer, decoded + pos, k);
    } else if (archive->inMemory) {
        std::memcpy(buffer, archive->image + start + pos, k);
        if (archive->keepEncoded) ApplyKey(buffer, static_cast<int64_t>(k), KeyPosition(pos), archive->key);
    } else {
        readOffset = static_cast<int64_t>(start + pos);
        // A seek that does not land where the read must begin, or a short
        // read (the file shrank, or lies about its length), is no data:
        // nothing is counted and the buffer is not un-keyed.
        if (!ArchivePlain::SeekTo(file, readOffset)) {
            atEnd = 1;
            return 0;
        }
        if (async) {
            if (ArchivePlain::Ops().readData(buffer, k, 1, file) != 1) {
                atEnd = 1;
                return 0;
            }
            pendingBuffer = buffer;
            pendingSize = static_cast<int64_t>(k);
            pending = 2;
        } else if (!ReadAndApplyKey(buffer, static_cast<int64_t>(k), file, archive->key, KeyPosition(pos))) {
            atEnd = 1;
            return 0;
        }
    }
    position = static_cast<int64_t>(pos + k);
    atEnd = 0;
    return static_cast<int32_t>(k);
}

int MemberStream::SetPosition(int64_t offset, int origin) {
    Complete();
    const int64_t dataSize = static_cast<int64_t>(DataSize());
    int64_t base = origin == 1 ? position : origin == 2 ? dataSize : 0;
    int64_t target;
    if (__builtin_add_overflow(offset, base, &target)) target = offset > 0 ? INT64_MAX : INT64_MIN;
    atEnd = 0;
    position = target < 0 ? 0 : target > dataSize ? dataSize : target;
    return 0;
}

int64_t MemberStream::GetPosition() {
    Complete();
    return position;
}

int MemberStream::AtEnd() {
    Complete();
    return atEnd ? -1 : 0;
}

int MemberStream::Close() {
    Complete();
    FreeTagged(decoded);
    FreeTagged(packed);
    if (file) ArchivePlain::Ops().closeFile(file);
    std::memset(static_cast<void*>(this), 0, sizeof *this);
    return 0;
}
