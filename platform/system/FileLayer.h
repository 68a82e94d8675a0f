// The kit's file layer: a table of 13 operations through which every image
// and sound is opened and read. InitKit fills it with the archive reader's
// operations when archive lookup is on, else with the plain ones.
//
// Paths are the wide form (UTF-16, '\' or '/' separators). A handle is
// pointer-sized; 0 means failure.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

#include "platform/system/Services.h"

using FileHandle = uintptr_t;

struct FileFindInfo {
    char16_t name[260] = {};
    int32_t isDirectory = 0;
    uint64_t size = 0;
    FileDate creationTime;
    FileDate lastWriteTime;
};

struct FileOperationTable {
    FileHandle (*openFile)(const char16_t* path, int cacheFlag, int blockFlag, int asyncFlag);
    int (*closeFile)(FileHandle handle);
    int64_t (*getPosition)(FileHandle handle);
    int (*setPosition)(FileHandle handle, int64_t offset, int origin);  // 0 start, 1 current, 2 end
    int64_t (*readData)(void* buffer, uint64_t elementSize, uint64_t elementCount,
                        FileHandle handle);  // whole elements read, or -1
    int (*atEnd)(FileHandle handle);       // -1 at the end, else 0
    int (*isIdle)(FileHandle handle);      // 1 idle, 0 a read is pending
    int (*setWorkDir)(const char16_t* path);
    int (*getWorkDir)(char16_t* buffer);
    int (*getWorkDirBounded)(char16_t* buffer, uint64_t sizeBytes);
    intptr_t (*beginSearch)(const char16_t* pattern, FileFindInfo* info);  // -1 on failure
    int (*continueSearch)(intptr_t search, FileFindInfo* info);            // 0 or -1
    int (*endSearch)(intptr_t search);
};

// The table in force. Starts out with the plain operations.
FileOperationTable& FileOperations();
// Installs a table (the kit does this at InitKit and EndKit).
void InstallFileOperations(const FileOperationTable& table);
// The plain operations as one table.
const FileOperationTable& PlainFileOperations();

// Which file on the host a handle or path reaches: two spellings of one
// file (a relative and an absolute path, say) give equal identities.
struct FileIdentity {
    bool known;  // false: the layer cannot tell (a stand-in, or no such file)
    uint64_t device;
    uint64_t inode;
    bool operator==(const FileIdentity&) const = default;
};

// Plain files on the host: the same contract for files outside archives.
// '\' and '/' both separate; each component is found by its exact name
// first, then by an ASCII-case-insensitive match.
namespace PlainFiles {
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
// A second handle on the file `original` holds, with a position and end
// flag of its own, placed as SetPosition(position, 0) would place it. It
// reaches that file even after its path is renamed, replaced or removed.
// 0 when the handle cannot be duplicated.
FileHandle Duplicate(FileHandle original, int64_t position);
// The file an open handle holds.
FileIdentity IdentityOf(FileHandle handle);
}  // namespace PlainFiles

// Resolves a path written with '\' or '/' to an existing host path (exact
// name first, then case-insensitively per component). Empty when nothing
// matches. Used by the plain layer and by OpenTextStream.
#include <string>
std::string ResolveHostPath(const std::string& utf8Path);
// The regular file a host path (as ResolveHostPath gives it) names now.
FileIdentity HostFileIdentity(const std::string& hostPath);

// Opens a text file for stdio reading ("r") through the same resolver, but
// only when it is a regular file: a FIFO or a folder of that name gives
// nullptr at once instead of blocking the open or failing later.
std::FILE* OpenHostTextFile(const std::string& utf8Path);

// POSIX paths in the wide form: the root stands where a drive root would,
// with an empty drive name, so /home/ann/quorin reads \home\ann\quorin, and a
// leading separator (or a run of them) opens from '/'. Drive forms such as
// C:\WORK name nothing here; they keep their meaning only in the archive
// reader's path rules.
