/*
 * Holds the file operation table the archive reader calls, published with release and read with
 * acquire, and falls back to the kit's plain files whenever none is set.
 */
#include "archive/PlainLayer.h"

#include <atomic>

namespace ArchivePlain {
namespace {
std::atomic<const FileOperationTable*> inUse{nullptr};
}

const FileOperationTable& Ops() {
    const FileOperationTable* t = inUse.load(std::memory_order_acquire);
    return t ? *t : PlainFileOperations();
}

bool IsHostFiles() { return &Ops() == &PlainFileOperations(); }

void Use(const FileOperationTable* table) { inUse.store(table, std::memory_order_release); }

bool SeekTo(FileHandle file, int64_t offset) {
    const FileOperationTable& ops = Ops();
    if (ops.getPosition(file) == offset) return true;
    return ops.setPosition(file, offset, 0) == 0 && ops.getPosition(file) == offset;
}
}  // namespace ArchivePlain
