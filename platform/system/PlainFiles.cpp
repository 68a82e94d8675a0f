// Plain files on the host, read through the same thirteen operations as
// archive members, and the operation table in force.
#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <new>
#include <string>

#include "platform/system/CodePage.h"
#include "platform/system/FileLayer.h"
#include "platform/system/HostPath.h"

namespace {

struct PlainFile {
    int fd = -1;
    int64_t position = 0;
    bool atEnd = false;
    // The file as it was when opened, so that a second open of the same
    // path can tell whether the path still names it.
    dev_t device = 0;
    ino_t inode = 0;
};

PlainFile* FromHandle(FileHandle handle) {
    return reinterpret_cast<PlainFile*>(handle);
}

// The size now: another program may still be writing the file.
bool CurrentSize(const PlainFile& file, int64_t& size) {
    struct stat st;
    if (fstat(file.fd, &st) != 0) return false;
    size = st.st_size;
    return true;
}

// Reads exactly `bytes` at `offset` unless the file ends first; the bytes
// read, or -1 on an error. A single read() moves at most about 2 GiB.
int64_t ReadFully(int fd, void* buffer, uint64_t bytes, int64_t offset) {
    constexpr uint64_t kChunk = 1u << 30;
    uint8_t* out = static_cast<uint8_t*>(buffer);
    uint64_t done = 0;
    while (done < bytes) {
        size_t want = static_cast<size_t>(std::min(bytes - done, kChunk));
        ssize_t got = pread(fd, out + done, want, offset + static_cast<int64_t>(done));
        if (got < 0) {
            if (errno == EINTR) continue;
            return -1;
        }
        if (got == 0) break;
        done += static_cast<uint64_t>(got);
    }
    return static_cast<int64_t>(done);
}

// Opens an existing regular file read-only; -1 otherwise. Non-blocking so
// that a FIFO or a device swapped in after the resolver looked can never
// hold the open; fstat then keeps only regular files.
int OpenRegular(const std::string& utf8Path, struct stat* opened = nullptr) {
    std::string host;
    if (!ResolveHost(utf8Path, HostKind::File, host)) return -1;
    int fd = open(host.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return -1;
    struct stat st;
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        close(fd);
        return -1;
    }
    if (opened) *opened = st;
    return fd;
}

FileHandle NewHandle(int fd, dev_t device, ino_t inode) {
    PlainFile* file = new (std::nothrow) PlainFile;
    if (!file) {
        close(fd);
        return 0;
    }
    file->fd = fd;
    file->device = device;
    file->inode = inode;
    return reinterpret_cast<FileHandle>(file);
}

bool ToHostPath(const char16_t* path, HostKind kind, std::string& host) {
    std::string utf8;
    if (!path || !StrictUtf16ToUtf8(path, utf8)) return false;
    return ResolveHost(utf8, kind, host);
}

} // namespace

namespace PlainFiles {

FileHandle OpenFile(const char16_t* path, int cacheFlag, int blockFlag, int asyncFlag) {
    // Reads are always synchronous and never cached by us.
    (void)cacheFlag;
    (void)blockFlag;
    (void)asyncFlag;
    std::string utf8;
    if (!path || !StrictUtf16ToUtf8(path, utf8)) return 0;
    struct stat st;
    int fd = OpenRegular(utf8, &st);
    if (fd < 0) return 0;
    return NewHandle(fd, st.st_dev, st.st_ino);
}

FileHandle Duplicate(FileHandle original, int64_t position) {
    // Member streams each want a handle of their own on an archive that is
    // open already. A duplicate descriptor reaches the very file the
    // archive's tables were read from, whatever its path names by now;
    // reads are positional, so the two never move each other's offset.
    const PlainFile* known = FromHandle(original);
    if (!known) return 0;
    const int fd = fcntl(known->fd, F_DUPFD_CLOEXEC, 0);
    if (fd < 0) return 0;
    const FileHandle h = NewHandle(fd, known->device, known->inode);
    if (h && SetPosition(h, position, 0) != 0) {
        CloseFile(h);
        return 0;
    }
    return h;
}

FileIdentity IdentityOf(FileHandle handle) {
    const PlainFile* file = FromHandle(handle);
    if (!file) return {};
    return {true, static_cast<uint64_t>(file->device), static_cast<uint64_t>(file->inode)};
}

int CloseFile(FileHandle handle) {
    PlainFile* file = FromHandle(handle);
    if (!file) return -1;
    close(file->fd);
    delete file;
    return 0;
}

int64_t GetPosition(FileHandle handle) {
    PlainFile* file = FromHandle(handle);
    return file ? file->position : -1;
}

int SetPosition(FileHandle handle, int64_t offset, int origin) {
    PlainFile* file = FromHandle(handle);
    if (!file) return -1;
    int64_t size = 0;
    if (!CurrentSize(*file, size)) return -1;
    int64_t base;
    switch (origin) {
    case 0:
        base = 0;
        break;
    case 1:
        base = file->position;
        break;
    case 2:
        base = size;
        break;
    default:
        return -1;
    }
    int64_t target;
    if (__builtin_add_overflow(base, offset, &target)) target = offset < 0 ? 0 : size;
    file->position = std::clamp<int64_t>(target, 0, size);
    file->atEnd = false;
    return 0;
}

int64_t ReadData(void* buffer, uint64_t elementSize, uint64_t elementCount, FileHandle handle) {
    PlainFile* file = FromHandle(handle);
    if (!file) return -1;
    if (elementSize == 0 || elementCount == 0) return 0;
    int64_t size = 0;
    if (!CurrentSize(*file, size)) return -1;
    uint64_t left = size > file->position ? static_cast<uint64_t>(size - file->position) : 0;
    uint64_t whole = std::min(elementCount, left / elementSize);
    if (whole == 0) {
        // Not even one whole element: nothing is read, and the buffer keeps
        // what it held, even when a few bytes remain.
        file->atEnd = true;
        return 0;
    }
    if (!buffer) return -1;
    int64_t got = ReadFully(file->fd, buffer, whole * elementSize, file->position);
    if (got < 0) return -1;
    // Should the file shrink under us, only whole elements count.
    uint64_t elements = static_cast<uint64_t>(got) / elementSize;
    file->position += static_cast<int64_t>(elements * elementSize);
    if (elements == 0) file->atEnd = true;
    return static_cast<int64_t>(elements);
}

int AtEnd(FileHandle handle) {
    PlainFile* file = FromHandle(handle);
    if (!file) return -1;
    return file->atEnd ? -1 : 0;
}

int IsIdle(FileHandle handle) {
    return handle ? 1 : -1;
}

int SetWorkDir(const char16_t* path) {
    std::string host;
    if (!ToHostPath(path, HostKind::Directory, host)) return -1;
    return chdir(host.c_str());
}

int GetWorkDir(char16_t* buffer) {
    return GetProcessWorkDir(buffer, 0x7FFFFFFF);
}

int GetWorkDirBounded(char16_t* buffer, uint64_t sizeBytes) {
    return GetProcessWorkDir(buffer, sizeBytes);
}

} // namespace PlainFiles

// --- The table in force -----------------------------------------------------

const FileOperationTable& PlainFileOperations() {
    static const FileOperationTable table = {
        PlainFiles::OpenFile,    PlainFiles::CloseFile,
        PlainFiles::GetPosition, PlainFiles::SetPosition,
        PlainFiles::ReadData,    PlainFiles::AtEnd,
        PlainFiles::IsIdle,      PlainFiles::SetWorkDir,
        PlainFiles::GetWorkDir,  PlainFiles::GetWorkDirBounded,
        PlainFiles::BeginSearch, PlainFiles::ContinueSearch,
        PlainFiles::EndSearch,
    };
    return table;
}

FileOperationTable& FileOperations() {
    static FileOperationTable inForce = PlainFileOperations();
    return inForce;
}

void InstallFileOperations(const FileOperationTable& table) {
    FileOperations() = table;
}

FileIdentity HostFileIdentity(const std::string& hostPath) {
    struct stat st;
    if (hostPath.empty() || stat(hostPath.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return {};
    return {true, static_cast<uint64_t>(st.st_dev), static_cast<uint64_t>(st.st_ino)};
}

// --- Text files for stdio ---------------------------------------------------

std::FILE* OpenHostTextFile(const std::string& utf8Path) {
    int fd = OpenRegular(utf8Path);
    if (fd < 0) return nullptr;
    // Regular files never block; the flag only guarded the open itself.
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    std::FILE* f = fdopen(fd, "r");
    if (!f) close(fd);
    return f;
}
