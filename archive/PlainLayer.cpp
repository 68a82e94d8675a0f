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
}  // namespace ArchivePlain
