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
// Moves `file` to `offset` unless it stands there already; true only when
// it stands there afterwards. A seek's 0 is not enough: the plain layer
// clamps a seek past the end to the size the file has at that moment, and
// an archive rewritten in place may be short at the seek and whole again by
// the read, which would then take bytes from elsewhere in the file.
bool SeekTo(FileHandle file, int64_t offset);
}  // namespace ArchivePlain
