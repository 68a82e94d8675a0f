// The archive reader's file layer: the operations the kit installs into its
// FileOperationTable when archive lookup is on. A path is first mapped onto
// an archive standing in for one of its folders; a file that no archive
// holds is opened as a plain file.
#pragma once

#include <cstdint>

#include "archive/Archive.h"
#include "platform/system/FileLayer.h"

namespace ArchiveFiles {
// Sets the archive extension (1 to 63 characters, case kept; else "DXA").
void UseExtension(const char16_t* extension);
int StartUp();   // 0, or -1 when already started
int ShutDown();  // 0, or -1 when not started

FileHandle OpenFile(const char16_t* path, int cacheFlag, int blockFlag, int asyncFlag);
int CloseFile(FileHandle handle);
int64_t GetPosition(FileHandle handle);
int SetPosition(FileHandle handle, int64_t offset, int origin);
int64_t ReadData(void* buffer, uint64_t elementSize, uint64_t elementCount, FileHandle handle);
int AtEnd(FileHandle handle);
int IsIdle(FileHandle handle);
int SetWorkDir(const char16_t* path);
int GetWorkDir(char16_t* buffer);
int GetWorkDirBounded(char16_t* buffer, uint64_t sizeBytes);
intptr_t BeginSearch(const char16_t* pattern, FileFindInfo* info);
int ContinueSearch(intptr_t search, FileFindInfo* info);
int EndSearch(intptr_t search);

// The thirteen operations as one table.
const FileOperationTable& Operations();

// --- Path mapping and the table of open archives ---------------------------

// One open archive of the table, shared by every member opened from it.
struct ArchiveSlot {
    int32_t useCount;
    Archive archive;
    char16_t path[520];  // 519 characters and the terminator
    // The archive file the host opened: another spelling of its path finds
    // this slot by it. Not known over a stand-in plain layer.
    FileIdentity hostFile;
};
inline constexpr int kArchiveSlots = 4096;
inline constexpr int kOpenFileSlots = 32768;

// The absolute, normalised form of a path (upper-cased a to z when asked).
// 0, or -1 when it does not fit outSize bytes: such a path is never mapped
// into an archive, so a cut one can never name the wrong archive.
int BuildFullPath(const char16_t* path, char16_t* out, uint64_t outSize, bool upperCase);
// 0 with an archive index (one use taken) and the member's name in the
// archive's code page; -1 when the path lies in no archive.
int MapPathToArchive(const char16_t* path, int32_t* outIndex, void* outName, uint64_t outNameSize);
int AcquireArchive(const char16_t* path, int32_t hint);
void ReleaseIdleArchives();
// The table as it stands, for tests and diagnostics.
ArchiveSlot* SlotAt(int32_t index);
int32_t ArchiveCount();

// --- Seams for tests --------------------------------------------------------
namespace Testing {
// Paths are made absolute against this directory instead of the process's
// (a Windows-form one such as C:\Work, say); nullptr goes back.
void UseWorkDir(const char16_t* dir);
// Forgets the archive found last, so a test starts without a cached prefix.
void ForgetLastArchive();
}  // namespace Testing
}  // namespace ArchiveFiles
