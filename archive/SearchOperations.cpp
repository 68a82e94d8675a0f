// The file layer's search operations: a pattern whose folder lies in an
// archive lists the archive's entries, any other the host's.
#include <cstring>

#include "archive/FileLayerShared.h"
#include "archive/PlainLayer.h"

namespace ArchiveFiles {
using namespace Shared;

namespace {
// The address of this record is the handle callers receive; inArchive says which back end owns the
// inner search handle, and archiveIndex means something only when inArchive is 1.
struct FindRecord {
    int32_t inArchive;
    int32_t archiveIndex;
    intptr_t search;
};
}  // namespace

// Runs entirely under archiveLock and returns -1 if the record cannot be allocated or the chosen
// back end cannot start a search; on success it returns the record's address.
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
    // A non-zero result means the pattern's folder is not inside an archive, so the host search
    // gets the untouched pattern.
    if (MapPathToArchive(pattern, &record->archiveIndex, name, sizeof name) != 0) {
        record->inArchive = 0;
        record->search = ArchivePlain::Ops().beginSearch(pattern, info);
    } else {
        record->inArchive = 1;
        record->search = SlotAt(record->archiveIndex)->archive.OpenSearch(name, info);
    }
    if (record->search == -1) {
        // An archive search that fails to open gives back the slot use, which EndSearch would
        // otherwise return.
        if (record->inArchive) GiveBackUse(record->archiveIndex);
        FreeTagged(record);
        TaggedLock::Leave(archiveLock);
        return -1;
    }
    TaggedLock::Leave(archiveLock);
    return reinterpret_cast<intptr_t>(record);
}

int ContinueSearch(intptr_t search, FileFindInfo* info) {
    // Neither 0 nor -1 can be a record address from BeginSearch, so both are refused.
    if (search == -1 || search == 0) return -1;
    auto* record = reinterpret_cast<FindRecord*>(search);
    if (!record->inArchive) return ArchivePlain::Ops().continueSearch(record->search, info);
    auto* s = reinterpret_cast<ArchiveSearch*>(record->search);
    if (s->Advance(info) == -1) return -1;
    // Bumped only after Advance has filled info, so the next call asks for the following entry.
    ++s->nextIndex;
    return 0;
}

int EndSearch(intptr_t search) {
    // An invalid handle is reported as success, the same as a real close.
    if (search == -1 || search == 0) return 0;
    TaggedLock::Enter(archiveLock, __FILE__, __LINE__);
    auto* record = reinterpret_cast<FindRecord*>(search);
    if (record->inArchive) {
        // The archive side's search object is freed directly, then the slot use taken in
        // BeginSearch is returned.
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
