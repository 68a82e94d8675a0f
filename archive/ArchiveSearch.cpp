// Listing the entries of an archive directory that match a wildcard pattern.
#include <cstring>

#include "archive/Archive.h"
#include "platform/system/Services.h"

using ArchiveText::DecodeSafe;

namespace {
// True when the string has a terminator (a whole zero unit) within its
// first `bytes` bytes; names in an archive are trusted no further.
bool TerminatedWithin(const uint8_t* s, uint64_t bytes, int32_t cp) {
    const uint64_t unit = static_cast<uint64_t>(UnitSize(cp));
    for (uint64_t at = 0; at + unit <= bytes; at += unit) {
        bool zero = true;
        for (uint64_t i = 0; i < unit; ++i) zero = zero && s[at + i] == 0;
        if (zero) return true;
    }
    return false;
}

bool IsSplitSeparator(uint32_t code) { return code == '\\' || code == '/' || code == ':'; }
}  // namespace

int Archive::SplitPath(const void* path, void* last, uint64_t lastSize, void* dir, uint64_t dirSize) const {
    const auto* s = static_cast<const uint8_t*>(path);
    const uint64_t unit = static_cast<uint64_t>(UnitSize(codePage));
    int64_t sep = -1;
    uint64_t sepLength = 0, at = 0;
    for (;;) {
        const CharAt c = DecodeSafe(s + at, codePage);
        if (c.code == 0) break;
        if (c.length < 0) return -1;
        if (IsSplitSeparator(c.code)) {
            sep = static_cast<int64_t>(at);
            sepLength = static_cast<uint64_t>(c.length);
        }
        at += static_cast<uint64_t>(c.length);
    }
    // Neither part is ever cut: a cut pattern would match more names, and a
    // cut folder could name another folder.
    if (last) {
        const uint64_t from = sep < 0 ? 0 : static_cast<uint64_t>(sep) + sepLength;
        const uint64_t n = at - from;
        if (n + unit > lastSize) return -1;
        std::memcpy(last, s + from, n);
        std::memset(static_cast<uint8_t*>(last) + n, 0, unit);
    }
    if (dir) {
        const uint64_t n = sep < 0 ? 0 : static_cast<uint64_t>(sep);
        if (n + unit > dirSize) return -1;
        std::memcpy(dir, s, n);
        std::memset(static_cast<uint8_t*>(dir) + n, 0, unit);
    }
    return 0;
}

int Archive::MatchPattern(const void* name, const void* pattern) const {
    const auto* n = static_cast<const uint8_t*>(name);
    const auto* p = static_cast<const uint8_t*>(pattern);
    for (;;) {
        const CharAt cn = DecodeSafe(n, codePage);
        CharAt cp = DecodeSafe(p, codePage);
        // Either string ending is a match: a pattern matches every name it
        // starts, and a name every pattern it starts.
        if (cn.code == 0 || cp.code == 0) return 0;
        if (cn.length < 0 || cp.length < 0) return -1;
        if (cp.code == '*') {
            while (cp.code == '*') {
                p += cp.length;
                cp = DecodeSafe(p, codePage);
                if (cp.length < 0 && cp.code != 0) return -1;
            }
            if (cp.code == 0) return 0;
            // No backtracking: only the first such character is tried, and
            // a '?' here is looked for as itself.
            for (;;) {
                const CharAt c = DecodeSafe(n, codePage);
                if (c.code == 0 || c.length < 0) return -1;
                n += c.length;
                if (c.code == cp.code) break;
            }
            p += cp.length;
            continue;
        }
        if (cp.code != '?' && cp.code != cn.code) return -1;
        n += cn.length;
        p += cp.length;
    }
}

intptr_t Archive::OpenSearch(const void* path, FileFindInfo* info) {
    CompleteLoad();
    auto* s = static_cast<ArchiveSearch*>(AllocateTagged(sizeof(ArchiveSearch), __FILE__, __LINE__));
    if (!s) return -1;
    std::memset(static_cast<void*>(s), 0, sizeof *s);
    s->archive = this;
    uint8_t folder[1536];
    if (SplitPath(path, s->pattern, sizeof s->pattern, folder, sizeof folder) != 0) {
        FreeTagged(s);
        return -1;
    }
    // Character by character, so that a trail byte in a to z stays as it is.
    UpperAscii(s->pattern, codePage);
    UpperAscii(folder, codePage);
    uint8_t* const saved = currentDir;
    if (MeasureString(folder, codePage) == 0) {
        s->dir = currentDir;
    } else {
        const int moved = MoveToDir(folder, 0, nullptr);
        s->dir = currentDir;
        currentDir = saved;
        if (moved != 0) {
            FreeTagged(s);
            return -1;
        }
    }
    s->nextIndex = 0;
    if (s->Advance(info) == -1) {
        FreeTagged(s);
        return -1;
    }
    ++s->nextIndex;
    return reinterpret_cast<intptr_t>(s);
}

int ArchiveSearch::Advance(FileFindInfo* info) {
    Archive& a = *archive;
    const int32_t cp = a.codePage;
    const ArchiveDirInfo d = a.ReadDir(dir);
    // The count as it really fits the block: never negative, and small
    // enough that n + 2 cannot overflow.
    const int32_t n = a.EntryCount(d);
    const int32_t end = d.isRoot ? n + 1 : n + 2;
    if (nextIndex < 0 || nextIndex >= end) return -1;

    uint8_t dot[16] = {}, dotDot[16] = {};
    const int w = EncodeCharInto('.', cp, dot, sizeof dot);
    EncodeCharInto('.', cp, dotDot, sizeof dotDot);
    EncodeCharInto('.', cp, dotDot + w, sizeof dotDot - static_cast<size_t>(w));

    int32_t pos = nextIndex;
    const uint8_t* storedName = nullptr;
    ArchiveEntryInfo entry{};
    for (; pos < end; ++pos) {
        if (pos < n) {
            entry = a.ReadEntry(a.EntryAt(d, pos));
            const uint8_t* ne = a.NameEntryAt(entry.nameOffset);
            if (!ne) continue;
            const uint64_t bytes = 4ull * Load<uint16_t>(ne);
            // Both copies must end inside their words, or the entry is
            // skipped: nothing is ever read past a name.
            if (!TerminatedWithin(ne + 4, bytes, cp) || !TerminatedWithin(ne + 4 + bytes, bytes, cp)) continue;
            if (a.MatchPattern(ne + 4, pattern) == 0) {
                storedName = ne + 4 + bytes;
                break;
            }
        } else if (a.MatchPattern(pos == n ? dot : dotDot, pattern) == 0) {
            break;
        }
    }
    nextIndex = pos;
    if (pos >= end) return -1;
    if (!info) return 0;
    *info = FileFindInfo{};
    if (storedName) {
        // Cut at a character boundary to fit; only a damaged archive holds
        // names longer than 259 units.
        ConvertString(storedName, cp, info->name, CP_UTF16LE, sizeof info->name);
        info->isDirectory = entry.IsDirectory() ? 1 : 0;
        info->size = entry.dataSize;
        info->creationTime = FileTimeToDate(entry.creationTime);
        info->lastWriteTime = FileTimeToDate(entry.lastWriteTime);
    } else {
        info->name[0] = u'.';
        if (pos == n + 1) info->name[1] = u'.';
        info->isDirectory = 1;
    }
    return 0;
}
