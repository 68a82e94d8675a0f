// The file layer's start and end, the table of open files and the
// thirteen operations the kit installs: an open tries the archive that
// stands for a folder of the path first and falls back to the plain file.
#include "archive/ArchiveFiles.h"

#include <atomic>
#include <cstring>
#include <mutex>

#include "archive/FileLayerShared.h"
#include "archive/PlainLayer.h"

namespace ArchiveFiles {
using namespace Shared;

TaggedLock Shared::archiveLock;

namespace {
struct OpenFileRecord {
    int32_t inArchive;
    FileHandle plainFile;
    int32_t archiveIndex;
    MemberStream stream;
};
OpenFileRecord* openFiles[kOpenFileSlots];
int32_t openFileCount = 0;
// The lazy start in OpenFile may race another thread's: it runs once,
// under its own guard, and everyone else sees the finished start.
std::atomic<int32_t> archiveLayerStarted{0};
std::mutex startGuard;

void StartLocked() {
    TaggedLock::Initialize(archiveLock);
    ReleaseIdleArchives();
    archiveLayerStarted.store(1, std::memory_order_release);
}

// A handle is slot | 0xF0000000. Bits above the low 32 are ignored, as a
// handle carried through a signed int may have them.
constexpr uint32_t kHandleTag = 0xF0000000u;
FileHandle HandleOf(int32_t slot) { return static_cast<FileHandle>(static_cast<uint32_t>(slot) | kHandleTag); }
uint32_t SlotOf(FileHandle handle) { return static_cast<uint32_t>(handle) & ~kHandleTag; }

// The record behind a handle, or null. Only handles with the tag and a
// slot inside the table pass.
OpenFileRecord* Record(FileHandle handle) {
    if ((static_cast<uint32_t>(handle) & kHandleTag) != kHandleTag) return nullptr;
    const uint32_t slot = SlotOf(handle);
    return slot < static_cast<uint32_t>(kOpenFileSlots) ? openFiles[slot] : nullptr;
}
}  // namespace

void Shared::EnsureStarted() {
    if (archiveLayerStarted.load(std::memory_order_acquire)) return;
    std::lock_guard<std::mutex> guard(startGuard);
    if (!archiveLayerStarted.load(std::memory_order_relaxed)) StartLocked();
}

int StartUp() {
    std::lock_guard<std::mutex> guard(startGuard);
    if (archiveLayerStarted.load()) return -1;
    StartLocked();
    return 0;
}

int ShutDown() {
    std::lock_guard<std::mutex> guard(startGuard);
    if (!archiveLayerStarted.load()) return -1;
    ReleaseIdleArchives();
    TaggedLock::Delete(archiveLock);
    archiveLayerStarted.store(0);
    return 0;
}

FileHandle OpenFile(const char16_t* path, int cacheFlag, int blockFlag, int asyncFlag) {
    (void)blockFlag;  // the plain layer is always asked to block
    EnsureStarted();
    TaggedLock::Enter(archiveLock, __FILE__, __LINE__);
    if (openFileCount == kOpenFileSlots) {
        TaggedLock::Leave(archiveLock);
        WriteLog(u"同時に開けるファイルの数が限界を超えました\n");
        return 0;
    }
    int32_t slot = 0;
    while (openFiles[slot]) ++slot;
    auto* record = static_cast<OpenFileRecord*>(AllocateTagged(sizeof(OpenFileRecord), __FILE__, __LINE__));
    if (!record) {
        TaggedLock::Leave(archiveLock);
        WriteLog(u"ファイルの情報を格納するメモリの確保に失敗しました\n");
        return 0;
    }
    std::memset(static_cast<void*>(record), 0, sizeof *record);
    openFiles[slot] = record;

    uint8_t name[kNameBytes];
    if (MapPathToArchive(path, &record->archiveIndex, name, sizeof name) == 0) {
        if (record->stream.Open(&SlotAt(record->archiveIndex)->archive, name, asyncFlag) == 0) {
            record->inArchive = 1;
        } else {
            // Not in the archive that stands for its folder: the loose file
            // is tried, and no deeper archive.
            GiveBackUse(record->archiveIndex);
        }
    }
    if (!record->inArchive) {
        record->plainFile = ArchivePlain::Ops().openFile(path, cacheFlag, 1, asyncFlag);
        if (!record->plainFile) {
            FreeTagged(record);
            openFiles[slot] = nullptr;
            TaggedLock::Leave(archiveLock);
            return 0;
        }
    }
    ++openFileCount;
    TaggedLock::Leave(archiveLock);
    return HandleOf(slot);
}

int CloseFile(FileHandle handle) {
    TaggedLock::Enter(archiveLock, __FILE__, __LINE__);
    OpenFileRecord* record = Record(handle);
    if (!record) {
        TaggedLock::Leave(archiveLock);
        return -1;
    }
    if (record->inArchive) {
        GiveBackUse(record->archiveIndex);
        record->stream.Close();
    } else {
        ArchivePlain::Ops().closeFile(record->plainFile);
    }
    FreeTagged(record);
    openFiles[SlotOf(handle)] = nullptr;
    --openFileCount;
    TaggedLock::Leave(archiveLock);
    return 0;
}

int64_t GetPosition(FileHandle handle) {
    OpenFileRecord* r = Record(handle);
    if (!r) return -1;
    return r->inArchive ? r->stream.GetPosition() : ArchivePlain::Ops().getPosition(r->plainFile);
}

int SetPosition(FileHandle handle, int64_t offset, int origin) {
    OpenFileRecord* r = Record(handle);
    if (!r) return -1;
    return r->inArchive ? r->stream.SetPosition(offset, origin)
                        : ArchivePlain::Ops().setPosition(r->plainFile, offset, origin);
}

int64_t ReadData(void* buffer, uint64_t elementSize, uint64_t elementCount, FileHandle handle) {
    OpenFileRecord* r = Record(handle);
    if (!r) return -1;
    if (!r->inArchive) return ArchivePlain::Ops().readData(buffer, elementSize, elementCount, r->plainFile);
    if (elementSize == 0) return 0;
    // A product that overflows asks for everything that is left.
    uint64_t want;
    if (__builtin_mul_overflow(elementSize, elementCount, &want)) want = UINT64_MAX;
    // A stream gives at most 2 GiB - 1 per call; larger requests go on
    // until they are met or a call comes back short. A request of no bytes
    // still asks the stream once: at the member's end that sets the end
    // flag, as any read there does.
    uint64_t total = 0;
    auto* out = static_cast<uint8_t*>(buffer);
    do {
        const uint64_t ask = want - total < 0x7FFFFFFFu ? want - total : 0x7FFFFFFFu;
        const int32_t got = r->stream.ReadData(out + total, ask);
        if (got <= 0) break;
        total += static_cast<uint64_t>(got);
        if (static_cast<uint64_t>(got) < ask) break;
    } while (total < want);
    return static_cast<int64_t>(total / elementSize);
}

int AtEnd(FileHandle handle) {
    OpenFileRecord* r = Record(handle);
    if (!r) return -1;
    return r->inArchive ? r->stream.AtEnd() : ArchivePlain::Ops().atEnd(r->plainFile);
}

int IsIdle(FileHandle handle) {
    OpenFileRecord* r = Record(handle);
    if (!r) return -1;
    return r->inArchive ? r->stream.IsIdle() : ArchivePlain::Ops().isIdle(r->plainFile);
}

int SetWorkDir(const char16_t* path) {
    SetProcessWorkDir(path);
    return 0;
}

int GetWorkDir(char16_t* buffer) {
    GetProcessWorkDir(buffer, 0x7FFFFFFF);
    return 0;
}

int GetWorkDirBounded(char16_t* buffer, uint64_t sizeBytes) {
    GetProcessWorkDir(buffer, sizeBytes);
    return 0;
}

const FileOperationTable& Operations() {
    static const FileOperationTable table = {
        OpenFile,  CloseFile,  GetPosition,       SetPosition, ReadData,       AtEnd,    IsIdle,
        SetWorkDir, GetWorkDir, GetWorkDirBounded, BeginSearch, ContinueSearch, EndSearch,
    };
    return table;
}

}  // namespace ArchiveFiles
