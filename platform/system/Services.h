// System services shared by the kit and the archive reader: tagged memory,
// the log file, a lock that remembers its holder, sleeping, the process's
// working directory in the wide form, and file dates.
//
// The wide form is UTF-16 (char16_t), NUL-terminated, sizes in bytes, with
// '\' as the separator (a POSIX path /home/ann reads \home\ann).
#pragma once

#include <cstddef>
#include <cstdint>
#include <mutex>
#include <thread>

// Memory or nullptr on failure, never an exception. Size 0 gives a valid
// pointer. The source location only labels the allocation.
void* AllocateTagged(uint64_t size, const char* srcFile, int line);
void FreeTagged(void* p);  // nullptr: nothing

// Appends a wide text to Log.txt in the current directory (UTF-8 there).
// Safe from any thread; never fails the caller.
void WriteLog(const char16_t* text);
// The same for a UTF-8 text (the kit's own lines).
void WriteLogUtf8(const char* text);

// A critical section that records who holds it, for diagnostics.
struct TaggedLock {
    std::mutex mutex;
    const char* holderFile = nullptr;
    int holderLine = 0;
    std::thread::id holder;

    static void Initialize(TaggedLock& lock);
    static void Enter(TaggedLock& lock, const char* srcFile, int line);
    static void Leave(TaggedLock& lock);
    static void Delete(TaggedLock& lock);
};

// Sleeps the calling thread; 0 only yields.
void SleepMs(int milliseconds);

// The current directory in the wide form, cut to fit sizeBytes at a
// character boundary. 0, or -1 when it cannot be read.
int GetProcessWorkDir(char16_t* buffer, uint64_t sizeBytes);
// Sets the current directory ('\' and '/' both separate). 0 or -1.
int SetProcessWorkDir(const char16_t* path);

struct FileDate {
    int32_t year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
};
// A Windows file time (100 ns ticks since 1601-01-01 UTC) in local time;
// all zero when it cannot be converted.
FileDate FileTimeToDate(uint64_t fileTime);
// The other way, for tools that write archives: seconds since 1970 UTC.
uint64_t UnixTimeToFileTime(int64_t seconds);

void CopyBytes(void* dst, const void* src, uint64_t n);
void FillBytes(void* dst, uint8_t byte, uint64_t n);
// Copies a wide string; false (and dst emptied) when it does not fit.
bool CopyWideBounded(char16_t* dst, const char16_t* src, uint64_t sizeBytes);

// --- Additions for the kit and tests ---------------------------------------

// Blocks handed out by AllocateTagged and not yet freed (for leak checks).
int64_t LiveTaggedAllocations();
// Closes Log.txt (the kit does this at EndKit). A later write opens it again
// and appends: the log is truncated only once per run.
void CloseLog();
// Seconds since 1970 UTC as a local date; all zero when it cannot be converted.
FileDate UnixTimeToDate(int64_t seconds);
