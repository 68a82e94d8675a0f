// What the file layer's parts share among themselves: the layer's lock and
// start, the table of open archives as its operations reach it, and a few
// small helpers on wide strings. Not for use outside archive/.
#pragma once

#include <cstdint>

#include "archive/ArchiveFiles.h"
#include "platform/system/Services.h"

namespace ArchiveFiles::Shared {

inline constexpr int kPathUnits = 1536;       // the 3072-byte path buffers
inline constexpr uint64_t kNameBytes = 1536;  // member names and search patterns

inline bool IsSep(char16_t c) { return c == u'\\' || c == u'/'; }
inline char16_t UpperUnit(char16_t c) { return c >= u'a' && c <= u'z' ? static_cast<char16_t>(c - 32) : c; }

inline uint64_t WideLength(const char16_t* s) {
    uint64_t n = 0;
    while (s[n]) ++n;
    return n;
}
inline bool WideEqual(const char16_t* a, const char16_t* b) {
    while (*a && *a == *b) ++a, ++b;
    return *a == *b;
}

// Serialises opening and closing files and searches, and with them the
// path mapping, the archive table and every use count.
extern TaggedLock archiveLock;
// Starts the layer when the kit has not (the first open does it).
void EnsureStarted();

// Gives back one use of an archive, never below 0. Under the lock.
void GiveBackUse(int32_t index);

}  // namespace ArchiveFiles::Shared
