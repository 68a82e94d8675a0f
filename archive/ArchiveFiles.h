// The archive reader's file layer: the operations the kit installs into its
// FileOperationTable when archive lookup is on. A path is first mapped onto
// an archive standing in for one of its folders; a file that no archive
// holds is opened as a plain file.
#pragma once

#include <cstdint>

#include "platform/system/FileLayer.h"

namespace ArchiveFiles {
// Sets the archive extension (1 to 63 characters, case kept; else "DXA").
void UseExtension(const char16_t* extension);
int StartUp();   // 0, or -1 when already started
int ShutDown();  // 0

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
}  // namespace ArchiveFiles
