// Memory, the log file, the tagged lock, sleeping, the working directory and
// file dates.
#include "platform/system/Services.h"

#include <errno.h>
#include <sched.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/system/CodePage.h"
#include "platform/system/FileLayer.h"

// --- Tagged memory ----------------------------------------------------------

namespace {
std::atomic<int64_t> liveAllocations{0};

// Sizes no allocation of ours can honestly need. Linux overcommits, so a
// request for more than the machine's memory could "succeed" and fail only
// when touched; we refuse it up front instead.
uint64_t AllocationCap() {
    static const uint64_t cap = [] {
        uint64_t limit = static_cast<uint64_t>(SIZE_MAX) / 2;
        long pages = sysconf(_SC_PHYS_PAGES);
        long pageSize = sysconf(_SC_PAGESIZE);
        if (pages > 0 && pageSize > 0) {
            uint64_t physical = static_cast<uint64_t>(pages) * static_cast<uint64_t>(pageSize);
            limit = std::min(limit, physical);
        }
        return limit;
    }();
    return cap;
}
} // namespace

void* AllocateTagged(uint64_t size, const char* srcFile, int line) {
    (void)srcFile;
    (void)line;
    if (size > AllocationCap()) return nullptr;
    // A zero-sized block is still a block: callers take nullptr as failure.
    void* p = std::malloc(size == 0 ? 1 : static_cast<size_t>(size));
    if (p) liveAllocations.fetch_add(1, std::memory_order_relaxed);
    return p;
}

void FreeTagged(void* p) {
    if (!p) return;
    liveAllocations.fetch_sub(1, std::memory_order_relaxed);
    std::free(p);
}

int64_t LiveTaggedAllocations() {
    return liveAllocations.load(std::memory_order_relaxed);
}

// --- The log file -----------------------------------------------------------

namespace {
std::mutex logMutex;
FILE* logFile = nullptr;
bool logTried = false;     // the first write of the run opens (and truncates) it
bool logTruncated = false; // later reopenings append

void AppendLog(const char* text, size_t length) {
    std::lock_guard<std::mutex> guard(logMutex);
    if (!logFile && !logTried) {
        logTried = true;
        logFile = std::fopen("Log.txt", logTruncated ? "ab" : "wb");
        if (logFile) logTruncated = true;
    }
    // A log that cannot be written must never stop the game: the text goes
    // to the standard error stream instead.
    FILE* out = logFile ? logFile : stderr;
    if (length > 0) std::fwrite(text, 1, length, out);
    std::fflush(out);
}
} // namespace

void WriteLog(const char16_t* text) {
    if (!text) return;
    std::string utf8 = Utf16ToUtf8(std::u16string(text));
    AppendLog(utf8.data(), utf8.size());
}

void WriteLogUtf8(const char* text) {
    if (!text) return;
    AppendLog(text, std::strlen(text));
}

void CloseLog() {
    std::lock_guard<std::mutex> guard(logMutex);
    if (logFile) std::fclose(logFile);
    logFile = nullptr;
    logTried = false;
}

// --- The tagged lock --------------------------------------------------------

void TaggedLock::Initialize(TaggedLock& lock) {
    lock.holderFile = nullptr;
    lock.holderLine = 0;
    lock.holder = std::thread::id();
}

void TaggedLock::Enter(TaggedLock& lock, const char* srcFile, int line) {
    lock.mutex.lock();
    lock.holderFile = srcFile;
    lock.holderLine = line;
    lock.holder = std::this_thread::get_id();
}

void TaggedLock::Leave(TaggedLock& lock) {
    lock.holderFile = nullptr;
    lock.holderLine = 0;
    lock.holder = std::thread::id();
    lock.mutex.unlock();
}

void TaggedLock::Delete(TaggedLock& lock) {
    Initialize(lock);
}

// --- Sleeping ---------------------------------------------------------------

void SleepMs(int milliseconds) {
    if (milliseconds <= 0) {
        sched_yield();
        return;
    }
    timespec left{milliseconds / 1000, static_cast<long>(milliseconds % 1000) * 1000000L};
    while (nanosleep(&left, &left) != 0 && errno == EINTR) {
    }
}

// --- The working directory --------------------------------------------------

int GetProcessWorkDir(char16_t* buffer, uint64_t sizeBytes) {
    if (!buffer || sizeBytes < sizeof(char16_t)) return -1;
    char* cwd = getcwd(nullptr, 0);
    if (!cwd) {
        buffer[0] = 0;
        return -1;
    }
    std::u16string wide = Utf8ToUtf16(cwd);
    std::free(cwd);
    std::replace(wide.begin(), wide.end(), u'/', u'\\');

    uint64_t room = sizeBytes / sizeof(char16_t) - 1; // units before the terminator
    size_t length = wide.size();
    if (length > room) {
        length = static_cast<size_t>(room);
        // Never leave half of a surrogate pair at the cut.
        if (length > 0 && wide[length - 1] >= 0xD800 && wide[length - 1] <= 0xDBFF) --length;
    }
    std::memcpy(buffer, wide.data(), length * sizeof(char16_t));
    buffer[length] = 0;
    return 0;
}

int SetProcessWorkDir(const char16_t* path) {
    return PlainFiles::SetWorkDir(path);
}

// --- File dates -------------------------------------------------------------

namespace {
// Seconds between 1601-01-01 and 1970-01-01.
constexpr int64_t kEpochGap = 11644473600LL;
constexpr int64_t kTicksPerSecond = 10000000LL;
} // namespace

FileDate UnixTimeToDate(int64_t seconds) {
    FileDate date;
    time_t t = static_cast<time_t>(seconds);
    tm local{};
    if (!localtime_r(&t, &local)) return date;
    date.year = local.tm_year + 1900;
    date.month = local.tm_mon + 1;
    date.day = local.tm_mday;
    date.hour = local.tm_hour;
    date.minute = local.tm_min;
    date.second = local.tm_sec;
    return date;
}

FileDate FileTimeToDate(uint64_t fileTime) {
    // The tick count is unsigned, so the division already rounds down.
    int64_t seconds = static_cast<int64_t>(fileTime / kTicksPerSecond) - kEpochGap;
    return UnixTimeToDate(seconds);
}

uint64_t UnixTimeToFileTime(int64_t seconds) {
    if (seconds < -kEpochGap) return 0;
    if (seconds > INT64_MAX - kEpochGap) return UINT64_MAX;
    uint64_t sinceGap = static_cast<uint64_t>(seconds + kEpochGap);
    if (sinceGap > UINT64_MAX / kTicksPerSecond) return UINT64_MAX;
    return sinceGap * kTicksPerSecond;
}

// --- Block copies -----------------------------------------------------------

void CopyBytes(void* dst, const void* src, uint64_t n) {
    if (n == 0) return;
    std::memmove(dst, src, static_cast<size_t>(n));
}

void FillBytes(void* dst, uint8_t byte, uint64_t n) {
    if (n == 0) return;
    std::memset(dst, byte, static_cast<size_t>(n));
}

bool CopyWideBounded(char16_t* dst, const char16_t* src, uint64_t sizeBytes) {
    if (!dst || sizeBytes < sizeof(char16_t)) return false;
    uint64_t room = sizeBytes / sizeof(char16_t); // units including the terminator
    uint64_t length = 0;
    if (src) {
        while (src[length] != 0) {
            ++length;
            if (length >= room) {
                // A cut path would never compare equal to the real one again,
                // so it is refused whole.
                dst[0] = 0;
                return false;
            }
        }
        std::memmove(dst, src, static_cast<size_t>(length) * sizeof(char16_t));
    }
    dst[length] = 0;
    return true;
}
