// The table of open archives and the mapping of a path onto one of them:
// every folder prefix of the full path is tried as an archive, shallowest
// first, and the archive found last is remembered so that its further
// members need no walk.
//
// On Linux a single leading separator starts the prefix, as the two of UNC
// do, so the candidates for graphics\x.png are \home.dxa, \home\ann.dxa,
// ... \home\ann\quorin\GRAPHICS.dxa.
#include <atomic>
#include <cstring>
#include <iterator>
#include <string>

#include "archive/FileLayerShared.h"
#include "archive/PlainLayer.h"
#include "platform/system/CodePage.h"

namespace ArchiveFiles {
using namespace Shared;

namespace {
constexpr int kSlotPathUnits = 520;

ArchiveSlot* archiveSlots[kArchiveSlots];
int32_t archiveCount = 0;
char16_t archiveExtension[64];
int32_t archiveExtensionLength = 0;
char16_t lastArchivePath[kPathUnits];
int32_t lastPrefixLength = 0;  // bytes
int32_t lastArchiveIndex = 0;

// The archive file as the host names it, and which file that is.
struct HostFile {
    std::u16string path;
    FileIdentity identity;
};

// Candidates are upper-cased, so on a case-sensitive file system every open
// of them searches the folders for a case-insensitive match; the archive is
// attached under the name found once. The slot keeps the candidate, by which
// it is found again.
// An empty path when the real plain layer finds no such file, so that a
// walk past folders without archives costs one search per candidate, not
// two. A stand-in layer is given the candidate as it is.
HostFile FindHostFile(const char16_t* candidate) {
    if (!ArchivePlain::IsHostFiles()) return {candidate, {}};
    const std::string host = ResolveHostPath(Utf16ToUtf8(candidate));
    if (host.empty()) return {};
    return {Utf8ToUtf16(host), HostFileIdentity(host)};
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
}  // namespace

void Shared::GiveBackUse(int32_t index) {
    ArchiveSlot* slot = SlotAt(index);
    if (slot && slot->useCount > 0) --slot->useCount;
}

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
    const HostFile host = FindHostFile(path);
    if (host.path.empty()) return -1;
    // Another spelling of an archive that is open already (the game's
    // folder reached by a relative and by an absolute path, say) is the same
    // file: it shares that slot rather than holding the file open twice.
    if (host.identity.known) {
        seen = 0;
        for (int32_t i = 0; i < kArchiveSlots && seen < archiveCount; ++i) {
            ArchiveSlot* slot = archiveSlots[i];
            if (!slot) continue;
            ++seen;
            if (slot->hostFile == host.identity) {
                ++slot->useCount;
                return i;
            }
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
    if (record.AttachFile(host.path.c_str(), nullptr) != 0) return -1;
    auto* slot = static_cast<ArchiveSlot*>(AllocateTagged(sizeof(ArchiveSlot), __FILE__, __LINE__));
    if (!slot) {
        record.Release();
        return -1;
    }
    std::memcpy(static_cast<void*>(&slot->archive), &record, sizeof record);
    slot->useCount = 1;
    CopyWideBounded(slot->path, path, sizeof slot->path);
    // The file the attach opened, which may differ from the one looked at
    // above if it was replaced in between.
    slot->hostFile = host.identity.known ? PlainFiles::IdentityOf(record.file) : FileIdentity{};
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

namespace Testing {
void ForgetLastArchive() {
    lastPrefixLength = 0;
    lastArchivePath[0] = 0;
    lastArchiveIndex = 0;
}
}  // namespace Testing

}  // namespace ArchiveFiles
