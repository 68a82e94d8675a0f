// The plain file layer as the archive reader sees it. It is the kit's
// PlainFiles unless a test puts a stand-in in its place (an in-memory file
// system, say, to open more files than the process may hold descriptors).
#pragma once

#include "platform/system/FileLayer.h"

namespace ArchivePlain {
const FileOperationTable& Ops();
// Whether Ops() is the kit's own plain files, whose handles and paths are
// host files (no stand-in is in place).
bool IsHostFiles();
// nullptr goes back to the kit's plain files.
void Use(const FileOperationTable* table);
}  // namespace ArchivePlain
