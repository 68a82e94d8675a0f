// Until the archive mapping is in place every file is a plain file.
#include "archive/ArchiveFiles.h"

namespace ArchiveFiles {
namespace {
bool started = false;
}

void UseExtension(const char16_t*) {}

int StartUp() {
    if (started) return -1;
    started = true;
    return 0;
}

int ShutDown() {
    started = false;
    return 0;
}

FileHandle OpenFile(const char16_t* path, int cacheFlag, int blockFlag, int asyncFlag) {
    return PlainFiles::OpenFile(path, cacheFlag, blockFlag, asyncFlag);
}
int CloseFile(FileHandle h) { return PlainFiles::CloseFile(h); }
int64_t GetPosition(FileHandle h) { return PlainFiles::GetPosition(h); }
int SetPosition(FileHandle h, int64_t offset, int origin) {
    return PlainFiles::SetPosition(h, offset, origin);
}
int64_t ReadData(void* buffer, uint64_t size, uint64_t count, FileHandle h) {
    return PlainFiles::ReadData(buffer, size, count, h);
}
int AtEnd(FileHandle h) { return PlainFiles::AtEnd(h); }
int IsIdle(FileHandle h) { return PlainFiles::IsIdle(h); }
int SetWorkDir(const char16_t* path) { return PlainFiles::SetWorkDir(path); }
int GetWorkDir(char16_t* buffer) { return PlainFiles::GetWorkDir(buffer); }
int GetWorkDirBounded(char16_t* buffer, uint64_t size) {
    return PlainFiles::GetWorkDirBounded(buffer, size);
}
intptr_t BeginSearch(const char16_t* pattern, FileFindInfo* info) {
    return PlainFiles::BeginSearch(pattern, info);
}
int ContinueSearch(intptr_t s, FileFindInfo* info) { return PlainFiles::ContinueSearch(s, info); }
int EndSearch(intptr_t s) { return PlainFiles::EndSearch(s); }

const FileOperationTable& Operations() {
    static const FileOperationTable table = {
        OpenFile,  CloseFile,  GetPosition,       SetPosition, ReadData,       AtEnd,    IsIdle,
        SetWorkDir, GetWorkDir, GetWorkDirBounded, BeginSearch, ContinueSearch, EndSearch,
    };
    return table;
}
}  // namespace ArchiveFiles
