// The archive reader's file layer: path mapping onto archives, the table of
// open archives, and the thirteen file operations the kit installs.
//
// Paths. The rules for making a path absolute are those of Windows-form
// paths (drives, UNC, '\' and '/'), and they hold as such whenever the work
// directory is Windows-form (tests set C:\Work, for example). On Linux the
// kit gives the work directory as \home\ann\quorin, and then:
//  - a path starting with one separator is "\" + its components: the root
//    plays the drive root's part with an empty drive name, and ".." never
//    removes it;
//  - when mapping, a single leading separator starts the prefix, as the two
//    of UNC do, so the candidates for graphics\x.png are \home.dxa,
//    \home\ann.dxa, ... \home\ann\quorin\GRAPHICS.dxa;
//  - only the caller's components are upper-cased, never the POSIX work
//    directory (folding the whole absolute path would be slow and could be
//    ambiguous). The plain layer finds the archive files case-insensitively.
#include "archive/ArchiveFiles.h"

#include <atomic>
#include <iterator>
#include <cstring>
#include <mutex>
#include <string>

#include "archive/PlainLayer.h"
#include "platform/system/CodePage.h"
#include "platform/system/Services.h"

namespace ArchiveFiles {
namespace {

constexpr int kPathUnits = 1536;      // the 3072-byte path buffers
constexpr uint64_t kNameBytes = 1536;  // member names and patterns
constexpr int kSlotPathUnits = 520;

ArchiveSlot* archiveSlots[kArchiveSlots];
int32_t archiveCount = 0;
char16_t archiveExtension[64];
int32_t archiveExtensionLength = 0;
char16_t lastArchivePath[kPathUnits];
int32_t lastPrefixLength = 0;  // bytes
int32_t lastArchiveIndex = 0;

struct OpenFileRecord {
    int32_t inArchive;
    FileHandle plainFile;
    int32_t archiveIndex;
    MemberStream stream;
};
OpenFileRecord* openFiles[kOpenFileSlots];
int32_t openFileCount = 0;
TaggedLock archiveLock;
// The lazy start in OpenFile may race another thread's: it runs once,
// under its own guard, and everyone else sees the finished start.
std::atomic<int32_t> archiveLayerStarted{0};
std::mutex startGuard;

char16_t workDirOverride[kPathUnits];
std::atomic<bool> useWorkDirOverride{false};

inline bool IsSep(char16_t c) { return c == u'\\' || c == u'/'; }
inline char16_t UpperUnit(char16_t c) { return c >= u'a' && c <= u'z' ? static_cast<char16_t>(c - 32) : c; }

uint64_t WideLength(const char16_t* s) {
    uint64_t n = 0;
    while (s[n]) ++n;
    return n;
}
bool WideEqual(const char16_t* a, const char16_t* b) {
    while (*a && *a == *b) ++a, ++b;
    return *a == *b;
}

// A wide string being built in a fixed buffer; any overflow is remembered
// and fails the whole operation instead of cutting.
struct WideBuilder {
    char16_t* out;
    uint64_t capacity;  // units, terminator included
    uint64_t length = 0;
    bool overflow = false;
    void Push(char16_t c) {
        if (length + 1 >= capacity) {
            overflow = true;
            return;
        }
        out[length++] = c;
        out[length] = 0;
    }
    void Append(const char16_t* s, uint64_t n) {
        for (uint64_t i = 0; i < n; ++i) Push(s[i]);
    }
    void Cut(uint64_t n) {
        length = n;
        out[length] = 0;
    }
};

// The work directory, whole or not at all.
bool WorkDir(char16_t* buffer) {
    if (useWorkDirOverride.load()) return CopyWideBounded(buffer, workDirOverride, kPathUnits * 2);
    char16_t wide[kPathUnits + 2];
    if (GetProcessWorkDir(wide, sizeof wide) != 0) return false;
    // The kit cuts a directory that does not fit; a cut one names another
    // folder, so it is refused.
    if (WideLength(wide) >= kPathUnits) return false;
    return CopyWideBounded(buffer, wide, kPathUnits * 2);
}

// The archive file's path as the host names it. Candidates are upper-cased,
// so on a case-sensitive file system every open of them searches the
// folders for a case-insensitive match; each member stream opens the
// archive again, so the archive is attached under the name found once. The
// slot keeps the candidate, by which it is found again.
// Empty when the real plain layer finds no such file, so that a walk past
// folders without archives costs one search per candidate, not two.
std::u16string HostPathFor(const char16_t* candidate) {
    if (&ArchivePlain::Ops() != &PlainFileOperations()) return candidate;
    const std::string host = ResolveHostPath(Utf16ToUtf8(candidate));
    return host.empty() ? std::u16string() : Utf8ToUtf16(host);
}

int CountQuestionMarks(const void* s, int32_t cp) {
    const auto* p = static_cast<const uint8_t*>(s);
    int count = 0;
    for (;;) {
        const CharAt c = ArchiveText::DecodeSafe(p, cp);
        if (c.code == 0 || c.length <= 0) return count;
        count += c.code == '?';
        p += c.length;
    }
}

// Whether every ASCII character is a single byte of its own value in the
// page, both ways. Then an ASCII name converts by narrowing each unit, and
// comes out with the same '?' it went in with. Worked out once per page.
bool AsciiIsItself(int32_t cp) {
    static constexpr int32_t kPages[] = {932, 936, 949, 950, 1252, 1200, 1201, 65001, 32764, 32766, 32767};
    static std::atomic<int8_t> known[std::size(kPages)];  // 0 not yet, 1 yes, 2 no
    size_t at = 0;
    while (at < std::size(kPages) && kPages[at] != cp) ++at;
    if (at == std::size(kPages)) return false;
    if (const int8_t k = known[at].load(std::memory_order_relaxed)) return k == 1;
    bool itself = UnitSize(cp) == 1;
    for (uint32_t c = 1; itself && c < 0x80; ++c) {
        uint8_t bytes[8] = {};
        const uint8_t one[2] = {static_cast<uint8_t>(c), 0};
        const CharAt back = DecodeCharAt(one, cp);
        itself = EncodeCharInto(c, cp, bytes, sizeof bytes) == 1 && bytes[0] == c && back.code == c &&
                 back.length == 1;
    }
    known[at].store(itself ? 1 : 2, std::memory_order_relaxed);
    return itself;
}

// The member's name in the archive's page, whole; false when it does not
// fit or a character the page cannot hold would come out as '?', which a
// search would take for a wildcard.
bool MemberName(const char16_t* member, int32_t cp, void* out, uint64_t outSize) {
    uint64_t n = 0;
    while (member[n] && member[n] < 0x80) ++n;
    if (!member[n] && AsciiIsItself(cp)) {
        if (n + 1 > outSize) return false;
        auto* o = static_cast<uint8_t*>(out);
        for (uint64_t i = 0; i <= n; ++i) o[i] = static_cast<uint8_t>(member[i]);
        return true;
    }
    return ArchiveText::ConvertWhole(member, CP_UTF16LE, out, cp, outSize) &&
           CountQuestionMarks(member, CP_UTF16LE) == CountQuestionMarks(out, cp);
}

void GiveBackUse(int32_t index) {
    ArchiveSlot* slot = index >= 0 && index < kArchiveSlots ? archiveSlots[index] : nullptr;
    if (slot && slot->useCount > 0) --slot->useCount;
}

}  // namespace

void UseExtension(const char16_t* extension) {
    const uint64_t n = extension ? WideLength(extension) : 0;
    if (n >= 1 && n <= 63) {
        std::memcpy(archiveExtension, extension, (n + 1) * sizeof(char16_t));
        archiveExtensionLength = static_cast<int32_t>(n);
    } else {
        archiveExtension[0] = 0;
        archiveExtensionLength = 0;
    }
}

int BuildFullPath(const char16_t* path, char16_t* out, uint64_t outSize, bool upperCase) {
    if (!out || outSize < sizeof(char16_t)) return -1;
    out[0] = 0;
    char16_t cwd[kPathUnits];
    if (!WorkDir(cwd)) return -1;
    const bool posixCwd = IsSep(cwd[0]) && !IsSep(cwd[1]);
    if (!posixCwd)
        for (char16_t* c = cwd; *c; ++c) *c = UpperUnit(*c);
    WideBuilder b{out, outSize / sizeof(char16_t)};
    if (!path) {
        b.Append(cwd, WideLength(cwd));
        return b.overflow ? -1 : 0;
    }
    const char16_t c1 = path[0];
    const char16_t c2 = c1 ? path[1] : 0;
    const char16_t* rest;
    uint64_t root;       // what ".." never removes
    bool unc = false;
    if (IsSep(c1) && c2 == c1) {
        unc = true;
        b.Push(u'\\');
        root = 1;
        rest = path + 2;
    } else if (IsSep(c1)) {
        if (posixCwd) {
            b.Push(u'\\');
            root = 1;
        } else {
            b.Append(cwd, cwd[0] && cwd[1] ? 2 : WideLength(cwd));
            root = b.length;
        }
        rest = path + 1;
    } else if (c2 == u':') {
        b.Push(upperCase ? UpperUnit(c1) : c1);
        b.Push(u':');
        root = 2;
        rest = path + 2;
        if (IsSep(*rest)) ++rest;
    } else {
        b.Append(cwd, WideLength(cwd));
        root = cwd[0] && cwd[1] == u':' ? 2 : IsSep(cwd[0]) ? 1 : 0;
        rest = path;
    }

    auto appendComponent = [&](const char16_t* comp, uint64_t n) {
        // A directory that already ends in a separator (a drive's root, or
        // the POSIX root) gives it to the first component; the lone '\' of
        // a UNC path does not.
        const bool endsInSep = b.length > 0 && IsSep(out[b.length - 1]) && !(unc && b.length == 1);
        if (b.length > 0 && !endsInSep) b.Push(u'\\');
        b.Append(comp, n);
    };
    char16_t comp[kPathUnits];
    uint64_t n = 0;
    for (const char16_t* p = rest;; ++p) {
        const char16_t c = *p;
        if (c == 0 || IsSep(c)) {
            if (c == 0) {
                if (n > 0) appendComponent(comp, n);  // a last "." or ".." stays as it is
                break;
            }
            if (n == 0) {
            } else if (n == 1 && comp[0] == u'.') {
            } else if (n == 2 && comp[0] == u'.' && comp[1] == u'.') {
                if (b.length > root) {
                    uint64_t cut = b.length;
                    while (cut > root && !IsSep(out[cut - 1])) --cut;
                    // Drop the separator before the component too, but never
                    // the root itself.
                    if (cut > root) --cut;
                    b.Cut(cut < root ? root : cut);
                }
            } else {
                appendComponent(comp, n);
            }
            n = 0;
            continue;
        }
        if (n + 1 >= kPathUnits) return out[0] = 0, -1;
        comp[n++] = upperCase ? UpperUnit(c) : c;
    }
    if (b.overflow) {
        out[0] = 0;
        return -1;
    }
    return 0;
}

ArchiveSlot* SlotAt(int32_t index) {
    return index >= 0 && index < kArchiveSlots ? archiveSlots[index] : nullptr;
}
int32_t ArchiveCount() { return archiveCount; }

void ReleaseIdleArchives() {
    const int32_t occupied = archiveCount;
    int32_t seen = 0;
    for (int32_t i = 0; i < kArchiveSlots && seen < occupied; ++i) {
        ArchiveSlot* slot = archiveSlots[i];
        if (!slot) continue;
        ++seen;
        if (slot->useCount < 1) {
            slot->archive.Release();
            FreeTagged(slot);
            archiveSlots[i] = nullptr;
            --archiveCount;
        }
    }
}

int AcquireArchive(const char16_t* path, int32_t hint) {
    // A path longer than the slot's field would never compare equal again,
    // and each open would take another slot: it is simply not archived.
    if (WideLength(path) >= kSlotPathUnits) return -1;
    if (hint >= 0 && hint < kArchiveSlots && archiveSlots[hint] && WideEqual(archiveSlots[hint]->path, path)) {
        ++archiveSlots[hint]->useCount;
        return hint;
    }
    int32_t seen = 0, lastEmpty = -1;
    for (int32_t i = 0; i < kArchiveSlots && seen < archiveCount; ++i) {
        ArchiveSlot* slot = archiveSlots[i];
        if (!slot) {
            lastEmpty = i;
            continue;
        }
        ++seen;
        if (WideEqual(slot->path, path)) {
            ++slot->useCount;
            return i;
        }
    }
    if (archiveCount == kArchiveSlots) {
        ReleaseIdleArchives();
        if (archiveCount == kArchiveSlots) return -1;
    }
    int32_t index = lastEmpty;
    if (index < 0 || archiveSlots[index])
        for (index = 0; index < kArchiveSlots && archiveSlots[index]; ++index) {
        }
    Archive record;
    record.Reset();
    const std::u16string hostPath = HostPathFor(path);
    if (hostPath.empty() || record.AttachFile(hostPath.c_str(), nullptr) != 0) return -1;
    auto* slot = static_cast<ArchiveSlot*>(AllocateTagged(sizeof(ArchiveSlot), __FILE__, __LINE__));
    if (!slot) {
        record.Release();
        return -1;
    }
    std::memcpy(static_cast<void*>(&slot->archive), &record, sizeof record);
    slot->useCount = 1;
    CopyWideBounded(slot->path, path, sizeof slot->path);
    archiveSlots[index] = slot;
    ++archiveCount;
    return index;
}

int MapPathToArchive(const char16_t* path, int32_t* outIndex, void* outName, uint64_t outNameSize) {
    char16_t full[kPathUnits];
    if (BuildFullPath(path, full, sizeof full, true) != 0) return -1;
    const uint64_t fullLength = WideLength(full);
    int32_t index = -1;
    const char16_t* member = nullptr;

    const uint64_t cached = static_cast<uint64_t>(lastPrefixLength) / sizeof(char16_t);
    if (cached != 0 && fullLength > cached && std::memcmp(full, lastArchivePath, cached * sizeof(char16_t)) == 0 &&
        IsSep(full[cached])) {
        index = AcquireArchive(lastArchivePath, lastArchiveIndex);
        if (index < 0) return -1;
        member = full + cached + 1;
    } else {
        const char16_t* ext = archiveExtensionLength ? archiveExtension : u"DXA";
        const uint64_t extLength = WideLength(ext);
        char16_t candidate[kPathUnits];
        uint64_t prefix = 0;  // units of full taken into the prefix
        if (IsSep(full[0]) && IsSep(full[1])) {
            prefix = 2;
        } else if (IsSep(full[0])) {
            prefix = 1;
        }
        for (;;) {
            uint64_t end = prefix;
            while (full[end] && !IsSep(full[end])) ++end;
            if (!full[end] || end == prefix) return -1;  // the file's own name is never a candidate
            // The candidate is the prefix, '.', and the extension; one that
            // does not fit ends the walk, as every deeper one is longer.
            if (end + 1 + extLength >= kPathUnits) return -1;
            std::memcpy(candidate, full, end * sizeof(char16_t));
            for (uint64_t i = 0; i < prefix; ++i)
                if (IsSep(candidate[i])) candidate[i] = u'\\';
            candidate[end] = u'.';
            std::memcpy(candidate + end + 1, ext, (extLength + 1) * sizeof(char16_t));
            index = AcquireArchive(candidate, -1);
            if (index >= 0) {
                std::memcpy(lastArchivePath, candidate, (end + 2 + extLength) * sizeof(char16_t));
                lastPrefixLength = static_cast<int32_t>(end * sizeof(char16_t));
                lastArchiveIndex = index;
                member = full + end + 1;
                break;
            }
            prefix = end + 1;
        }
    }
    if (outName) {
        const int32_t cp = archiveSlots[index]->archive.codePage;
        // A cut name could open another member whose name is the prefix,
        // and a '?' that was not there would be a wildcard: either way the
        // path is not archived.
        if (!MemberName(member, cp, outName, outNameSize)) {
            GiveBackUse(index);
            return -1;
        }
    }
    *outIndex = index;
    return 0;
}

// --- Start-up, shut-down and the open-file table ----------------------------

namespace {
void StartLocked() {
    TaggedLock::Initialize(archiveLock);
    ReleaseIdleArchives();
    archiveLayerStarted.store(1, std::memory_order_release);
}

void EnsureStarted() {
    if (archiveLayerStarted.load(std::memory_order_acquire)) return;
    std::lock_guard<std::mutex> guard(startGuard);
    if (!archiveLayerStarted.load(std::memory_order_relaxed)) StartLocked();
}

// The record behind a handle, or null. Only handles of the form
// slot | 0xF0000000 with a slot inside the table pass; bits above the low
// 32 are ignored, as a handle carried through a signed int may have them.
OpenFileRecord* Record(FileHandle handle) {
    const uint32_t low = static_cast<uint32_t>(handle);
    if ((low & 0xF0000000u) != 0xF0000000u) return nullptr;
    const uint32_t slot = low & 0x0FFFFFFFu;
    return slot < static_cast<uint32_t>(kOpenFileSlots) ? openFiles[slot] : nullptr;
}
}  // namespace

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
        if (record->stream.Open(&archiveSlots[record->archiveIndex]->archive, name, asyncFlag) == 0) {
            record->inArchive = 1;
            ++openFileCount;
            TaggedLock::Leave(archiveLock);
            return static_cast<FileHandle>(static_cast<uint32_t>(slot) | 0xF0000000u);
        }
        // Not in the archive that stands for its folder: the loose file is
        // tried, and no deeper archive.
        GiveBackUse(record->archiveIndex);
    }
    record->inArchive = 0;
    record->plainFile = ArchivePlain::Ops().openFile(path, cacheFlag, 1, asyncFlag);
    if (!record->plainFile) {
        FreeTagged(record);
        openFiles[slot] = nullptr;
        TaggedLock::Leave(archiveLock);
        return 0;
    }
    ++openFileCount;
    TaggedLock::Leave(archiveLock);
    return static_cast<FileHandle>(static_cast<uint32_t>(slot) | 0xF0000000u);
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
    openFiles[static_cast<uint32_t>(handle) & 0x0FFFFFFFu] = nullptr;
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
    // until they are met or a call comes back short.
    uint64_t total = 0;
    auto* out = static_cast<uint8_t*>(buffer);
    while (total < want) {
        const uint64_t ask = want - total < 0x7FFFFFFFu ? want - total : 0x7FFFFFFFu;
        const int32_t got = r->stream.ReadData(out + total, ask);
        if (got <= 0) break;
        total += static_cast<uint64_t>(got);
        if (static_cast<uint64_t>(got) < ask) break;
    }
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

namespace Testing {
void UseWorkDir(const char16_t* dir) {
    if (dir && CopyWideBounded(workDirOverride, dir, sizeof workDirOverride)) {
        useWorkDirOverride.store(true);
    } else {
        useWorkDirOverride.store(false);
    }
}
void ForgetLastArchive() {
    lastPrefixLength = 0;
    lastArchivePath[0] = 0;
    lastArchiveIndex = 0;
}
}  // namespace Testing

// --- Searching ---------------------------------------------------------------

namespace {
struct FindRecord {
    int32_t inArchive;
    int32_t archiveIndex;
    intptr_t search;
};
}  // namespace

intptr_t BeginSearch(const char16_t* pattern, FileFindInfo* info) {
    EnsureStarted();
    TaggedLock::Enter(archiveLock, __FILE__, __LINE__);
    auto* record = static_cast<FindRecord*>(AllocateTagged(sizeof(FindRecord), __FILE__, __LINE__));
    if (!record) {
        TaggedLock::Leave(archiveLock);
        return -1;
    }
    std::memset(record, 0, sizeof *record);
    uint8_t name[kNameBytes];
    if (MapPathToArchive(pattern, &record->archiveIndex, name, sizeof name) != 0) {
        record->inArchive = 0;
        record->search = ArchivePlain::Ops().beginSearch(pattern, info);
    } else {
        record->inArchive = 1;
        record->search = archiveSlots[record->archiveIndex]->archive.OpenSearch(name, info);
    }
    if (record->search == -1) {
        if (record->inArchive) GiveBackUse(record->archiveIndex);
        FreeTagged(record);
        TaggedLock::Leave(archiveLock);
        return -1;
    }
    TaggedLock::Leave(archiveLock);
    return reinterpret_cast<intptr_t>(record);
}

int ContinueSearch(intptr_t search, FileFindInfo* info) {
    if (search == -1 || search == 0) return -1;
    auto* record = reinterpret_cast<FindRecord*>(search);
    if (!record->inArchive) return ArchivePlain::Ops().continueSearch(record->search, info);
    auto* s = reinterpret_cast<ArchiveSearch*>(record->search);
    if (s->Advance(info) == -1) return -1;
    ++s->nextIndex;
    return 0;
}

int EndSearch(intptr_t search) {
    if (search == -1 || search == 0) return 0;
    TaggedLock::Enter(archiveLock, __FILE__, __LINE__);
    auto* record = reinterpret_cast<FindRecord*>(search);
    if (record->inArchive) {
        FreeTagged(reinterpret_cast<void*>(record->search));
        GiveBackUse(record->archiveIndex);
    } else {
        ArchivePlain::Ops().endSearch(record->search);
    }
    FreeTagged(record);
    TaggedLock::Leave(archiveLock);
    return 0;
}

}  // namespace ArchiveFiles
